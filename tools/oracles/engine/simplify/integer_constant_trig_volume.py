#!/usr/bin/env python3
from _shared import *  # the runner and reader these scripts share

# ---- trigonometric functions of an arbitrary integer n (constn) ----
from fractions import Fraction


def make_case(rng, deg):
    k = rng.random()
    if k < 0.55:
        f = rng.choice(['sin', 'cos', 'tan'])
        a = Fraction(rng.choice([1, 2, 3, 4, 6, -2, -4, 1, 2]), rng.choice([1, 1, 1, 2, 3]))
        b = Fraction(rng.randint(-12, 12), rng.choice([1, 2, 3, 4, 6, 12]))
        n2 = rng.choice([1, 1, 2])
        if deg:
            A, B = a * 180, b * 180
            arg = '%s*constn(%d)+%s' % (A, n2, B)
            val = lambda n, A=A, B=B: (mp.mpf(A.numerator) / A.denominator * n + mp.mpf(B.numerator) / B.denominator) * mp.pi / 180
        else:
            arg = '(%s)*π*constn(%d)+(%s)*π' % (a, n2, b)
            if rng.random() < 0.3:
                arg = '(%s)*π*constn(%d)+%d' % (a, n2, rng.randint(-3, 3))
                bb = int(arg.split('+')[-1])
                val = lambda n, a=a, bb=bb: mp.mpf(a.numerator) / a.denominator * mp.pi * n + bb
            else:
                val = lambda n, a=a, b=b: (mp.mpf(a.numerator) / a.denominator * n + mp.mpf(b.numerator) / b.denominator) * mp.pi
        fn = {'sin': mp.sin, 'cos': mp.cos, 'tan': mp.tan}[f]

        def truth(n, fn=fn, val=val, f=f):
            u = val(n)
            if f == 'tan' and abs(mp.cos(u)) < mp.mpf('1e-40'):
                raise Undef()
            return fn(u)
        return '%s(%s)' % (f, arg), truth
    f = rng.choice(['sin⁻¹', 'cos⁻¹', 'tanh⁻¹'])
    p = rng.choice([1, 2, 3, 5, -2, -3, 1])
    q = Fraction(rng.randint(-9, 9), rng.choice([1, 2, 3, 4, 6]))
    arg = '%d*constn(1)+(%s)' % (p, q)
    fn = {'sin⁻¹': mp.asin, 'cos⁻¹': mp.acos, 'tanh⁻¹': mp.atanh}[f]

    def truth(n, fn=fn, p=p, q=q, f=f):
        u = p * n + mp.mpf(q.numerator) / q.denominator
        if f == 'tanh⁻¹':
            if u == 1:
                return mp.inf
            if u == -1:
                return -mp.inf
            if abs(u) > 1:
                raise NonReal()
        elif abs(u) > 1:
            raise NonReal()
        v = fn(u)
        return v * 180 / mp.pi if (deg and f != 'tanh⁻¹') else v
    return '%s(%s)' % (f, arg), truth


def main():
    ap = common_args('Trigonometric and inverse functions of a multiple of an arbitrary integer, judged for n from -6 to 6.')
    a = ap.parse_args()
    rng = random.Random(a.seed)
    tally = Tally(a.out)
    modes = [['--real'], ['--real', '--angle', 'deg'], ['--complex'], ['--real', '--decimal']]
    per = max(1, a.count // len(modes))
    for flags in modes:
        deg = 'deg' in flags
        real = '--complex' not in flags
        r = Runner(os.path.join(a.bin, 'casline'), flags)
        for i in range(per):
            line, truth = make_case(rng, deg)
            got, _ = r.run(line)
            if got == 'HANG':
                tally.add('hang', flags, line, got)
                continue
            if got.startswith('CRASH') or 'Internal' in got:
                tally.add('wrong', flags, line, got, 'crash')
                continue
            vals = {}
            for n in range(-6, 7):
                try:
                    v = truth(n)
                    if real and isinstance(v, mp.mpc) and abs(mp.im(v)) > 1e-40:
                        continue
                    vals[n] = v
                except NonReal:
                    if not real:
                        vals[n] = 'C'
                except Undef:
                    pass
            if is_error(got):
                if 'Non-Real' in got and real and not vals:
                    tally.add('honest', flags, line, got)
                elif vals and 'Non-Real' in got:
                    tally.add('wrong', flags, line, got, 'Non-Real but n=%s gives %s' % (list(vals)[0], mp.nstr(list(vals.values())[0], 12)))
                else:
                    tally.add('honest', flags, line, got)
                continue
            try:
                ans = read_answer(got.replace('constn(1)', 'N1').replace('constn(2)', 'N2'))
            except ParseError:
                tally.add('honest', flags, line, got, 'unread')
                continue
            bad = None
            checked = 0
            for n, v in vals.items():
                if v == 'C':
                    continue
                try:
                    w = ev(ans, {'N1': mp.mpf(n), 'N2': mp.mpf(n)}, real=real, deg=deg)
                except NonReal:
                    bad = 'n=%d: answer non-real, value %s' % (n, mp.nstr(v, 12))
                    break
                except Undef:
                    continue
                checked += 1
                tol = mp.mpf('1e-25') if '--decimal' not in flags else mp.mpf('1e-11')
                if '--decimal' in flags and 'constn' in got:
                    tol = mp.mpf('5e-9') * (1 + abs(n))
                if mp.isinf(v) or mp.isinf(w):
                    if v != w:
                        bad = 'n=%d: answer %s, value %s' % (n, w, v)
                        break
                    continue
                if '--decimal' in flags and 'constn' in got and abs(w - v) <= mp.mpf('1e-8') * (1 + abs(n)):
                    continue
                if not close(w, v, tol) and not (abs(v) < mp.mpf('1e-12') and abs(w) < mp.mpf('1e-12') and '--decimal' in flags):
                    bad = 'n=%d: answer %s, value %s' % (n, mp.nstr(w, 15), mp.nstr(v, 15))
                    break
            if bad:
                tally.add('wrong', flags, line, got, bad)
            elif not vals and real and 'constn' not in got:
                tally.add('wrong', flags, line, got, 'no integer gives a real value, a value shown')
            else:
                tally.add('right', flags, line, got)
        r.stop()
    tally.finish()


if __name__ == '__main__':
    main()
