#!/usr/bin/env python3
from _shared import *  # the runner and reader these scripts share

# ---- dense sweep: (a/x)^(p/q) and ((x-b)/(x-c))^(p/q) under a sign condition on x ----
from fractions import Fraction


def main():
    ap = common_args('Powers of quotients under one inequality, swept over numerators, exponents, operators and bounds.')
    a = ap.parse_args()
    rng = random.Random(a.seed)
    tally = Tally(a.out)
    nums = [-3, -1, 1, 2]
    exps = [Fraction(1, 2), Fraction(1, 3), Fraction(2, 3), Fraction(3, 4), Fraction(-1, 2), Fraction(1, 5)]
    ops = ['<', '>', '<=', '>=']
    bounds = [-3, -1, 1, 3]
    cases = []
    for n in nums:
        for p in exps:
            for op in ops:
                for c in bounds:
                    cases.append(('(%d/x)^(%s)' % (n, p), (lambda n: lambda x: mp.mpf(n) / x)(n), p, op, c))
    for b in (-2, 2):
        for d in (-1, 4):
            for p in exps:
                for op in ops:
                    for c in bounds:
                        cases.append(('((x-(%d))/((%d)-x))^(%s)' % (b, d, p), (lambda b, d: lambda x: (x - b) / (d - x))(b, d), p, op, c))
    rng.shuffle(cases)
    cases = cases[:a.count] if a.count < len(cases) else cases
    for flags in (['--real'], ['--complex']):
        real = flags == ['--real']
        r = Runner(os.path.join(a.bin, 'casline'), flags)
        for text, f, p, op, c in cases:
            line = '%s|x%s%d' % (text, op, c)
            got, _ = r.run(line)
            pts = []
            for k in range(40):
                x = mp.mpf(c) + (mp.mpf(k + 1) / 7 if op in ('>', '>=') else -mp.mpf(k + 1) / 7)
                pts.append(x)
            truths = []
            for x in pts:
                try:
                    u = f(x)
                    if u == 0:
                        truths.append('U')
                        continue
                    if real and u < 0 and p.denominator % 2 == 0:
                        truths.append(None)
                        continue
                    if real and u < 0:
                        v = mp.root(-u, p.denominator) ** p.numerator
                        truths.append(-v if p.numerator % 2 else v)
                    else:
                        truths.append(mp.power(mp.mpc(u) if not real else u, mp.mpf(p.numerator) / p.denominator))
                except ZeroDivisionError:
                    truths.append('U')
            if got == 'HANG':
                tally.add('hang', flags, line, got)
                continue
            if got.startswith('CRASH') or 'Internal' in got:
                tally.add('wrong', flags, line, got, 'crash')
                continue
            if is_error(got):
                if 'Non-Real' in got and any(t is None for t in truths):
                    tally.add('honest', flags, line, got)
                elif 'Non-Real' in got:
                    tally.add('wrong', flags, line, got, 'Non-Real Result where every value is real')
                else:
                    tally.add('honest', flags, line, got)
                continue
            try:
                ans = read_answer(got)
            except ParseError:
                tally.add('honest', flags, line, got, 'unread')
                continue
            bad = None
            for x, t in zip(pts, truths):
                if t == 'U' or t is None:
                    continue
                try:
                    w = ev(ans, {'x': x}, real=real)
                except Undef:
                    bad = 'x=%s: answer undefined, value %s' % (mp.nstr(x, 8), mp.nstr(t, 12))
                    break
                if not close(w, t, mp.mpf('1e-25')):
                    bad = 'x=%s: answer %s, value %s' % (mp.nstr(x, 8), mp.nstr(w, 12), mp.nstr(t, 12))
                    break
            if bad:
                tally.add('wrong', flags, line, got, bad)
            else:
                tally.add('right', flags, line, got)
        r.stop()
    tally.finish()


if __name__ == '__main__':
    main()
