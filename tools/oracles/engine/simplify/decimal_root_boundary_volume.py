#!/usr/bin/env python3
from _shared import *  # the runner and reader these scripts share

# ---- Decimal mode: roots of x^2=c joined with a relation whose bound is the same root written exactly ----


def main():
    ap = common_args('x^2=c joined by and/or with x compared against sqrt(c), in Decimal and Standard mode, judged at the roots.')
    a = ap.parse_args()
    tally = Tally(a.out)
    lines = []
    for c in range(2, 2 + a.count):
        if int(mp.sqrt(c)) ** 2 == c:
            continue
        for conn in ('and', 'or'):
            for op in ('<', '>', '<=', '>='):
                for sg in (1, -1):
                    lines.append((c, conn, op, sg))
    for flags in (['--real', '--decimal'], ['--real']):
        r = Runner(os.path.join(a.bin, 'casline'), flags)
        DEC = '--decimal' in flags
        for c, conn, op, sg in lines:
            bound = 'sqrt(%d)' % c if sg > 0 else '(-sqrt(%d))' % c
            line = '(x^2=%d) %s (x%s%s)' % (c, conn, op, bound)
            got, _ = r.run(line)
            root = mp.sqrt(c)
            bv = sg * root
            pts = [root, -root, root + 1, -root - 1, (root + bv) / 2 + mp.mpf('0.3'), mp.mpf(0)]

            def truth(x):
                eq = abs(x * x - c) < mp.mpf('1e-30')
                rel = {'<': x < bv - mp.mpf('1e-30'), '>': x > bv + mp.mpf('1e-30'),
                       '<=': x <= bv + mp.mpf('1e-30'), '>=': x >= bv - mp.mpf('1e-30')}[op]
                return (eq and rel) if conn == 'and' else (eq or rel)
            if got == 'HANG':
                tally.add('hang', flags, line, got)
                continue
            if got.startswith('CRASH') or 'Internal' in got:
                tally.add('wrong', flags, line, got, 'crash')
                continue
            if got in ('FALSE', 'No Solution'):
                ans = ('bool', False)
            elif is_error(got):
                tally.add('honest', flags, line, got)
                continue
            else:
                try:
                    ans = read_answer(got)
                except ParseError:
                    tally.add('honest', flags, line, got, 'unread')
                    continue
            bad = None
            for x in pts:
                EQ_TOL[0] = mp.mpf('1e-9') if DEC else mp.mpf('1e-35')
                EQ_ABS[0] = mp.mpf('1e-8') * (1 + abs(x)) if DEC else mp.mpf(0)
                try:
                    v = ev(ans, {'x': x})
                except Undef:
                    bad = 'unevaluable'
                    break
                if v != truth(x):
                    bad = 'x=%s: answer %s, truth %s' % (mp.nstr(x, 15), v, truth(x))
                    break
            if bad:
                tally.add('wrong', flags, line, got, bad)
            else:
                tally.add('right', flags, line, got)
        r.stop()
    tally.finish()


if __name__ == '__main__':
    main()
