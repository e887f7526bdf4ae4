"""Volume check of sequence and sumSeq: random polynomials of degree 0 to 10
with rational coefficients sampled at 1..n or at random distinct integer and
fractional abscissae (up to +-1000), with extra points, named variables and
modes; the answer must be the interpolating polynomial (sequence) or the
polynomial of its partial sums from index 1 (sumSeq).

usage: python3 sequence_interpolation_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
"""
import argparse, os, random, re, subprocess, sys, time
from concurrent.futures import ThreadPoolExecutor
import sympy as sp
import mpmath as mp

from _shared import *  # the runner and reader these scripts share


def main():
    args = cli(400, 'sequence_interpolation_volume.failing.txt')
    rng = random.Random(args.seed)
    V = sp.Symbol('v')
    LOC['v'] = V
    cases = []
    while len(cases) < args.count:
        deg = rng.choice([0, 1, 2, 3, 4, 5, 6, 7, 8, 10])
        coeffs = [sp.Rational(rng.randint(-9, 9), rng.choice([1, 1, 1, 2, 3, 7])) for _ in range(deg + 1)]
        P = sum(c * X ** i for i, c in enumerate(coeffs))
        npts = deg + 1 + rng.choice([0, 0, 0, 1, 2])
        form = rng.randrange(4)
        cmd = rng.choice(['sequence', 'sequence', 'sumSeq'])
        var = rng.choice(['x', 'v', ''])
        if form == 0:
            xs = list(range(1, npts + 1))
            vals = [P.subs(X, a) for a in xs]
            line = '%s({%s}%s)' % (cmd, ','.join(calc(v) for v in vals), (',' + var) if var else '')
        else:
            pool = set()
            while len(pool) < npts:
                pool.add(rng.choice([sp.Integer(rng.randint(-20, 20)), sp.Rational(rng.randint(-40, 40), rng.choice([2, 3, 4, 5])),
                                     sp.Integer(rng.randint(-1000, 1000))]))
            xs = list(pool)
            rng.shuffle(xs)
            vals = [P.subs(X, a) for a in xs]
            line = '%s({%s},{%s}%s)' % (cmd, ','.join(calc(a) for a in xs), ','.join(calc(v) for v in vals),
                                        (',' + var) if var else '')
        opts = rng.choice([(), (), (), ('--decimal',), ('--complex',), ('--display', 'assistant')])
        Q = sp.interpolate(list(zip(xs, vals)), X) if True else P
        if cmd == 'sumSeq':
            # partial sums from index 1, interpolated at degree + 2 points
            d = sp.degree(Q, X) if Q.has(X) else 0
            acc, pts = sp.Integer(0), []
            for i in range(1, d + 3):
                acc += Q.subs(X, i)
                pts.append((i, acc))
            tr = sp.expand(sp.interpolate(pts, X))
        else:
            tr = sp.expand(Q)
        cases.append((opts, line, tr, var or 'x'))
    answers = run_lines(args.bin, [(c[0], [], c[1]) for c in cases], args.batch, args.workers)
    tally = Tally()
    for (opts, line, tr, var), ans in zip(cases, answers):
        if ans.startswith('<<HANG'):
            tally.add('hang', line, ans, opts=opts)
            continue
        if is_fault(ans):
            tally.add('wrong', line, ans, 'crash', opts=opts)
            continue
        if ans.startswith('ERROR'):
            tally.add('honest', line, ans, opts=opts)
            continue
        try:
            got = parse(ans)
            if var == 'v':
                got = got.subs(V, X)
            ok = not (got.free_symbols - {X})
            tol = 2e-9 if '--decimal' in opts else 1e-14
            if ok and '--decimal' in opts:
                r = poly_close(got, tr, X, 1e-9)
                if r is not None:
                    tally.add('right' if r else 'wrong', line, ans, 'truth %s' % tr, opts)
                    continue
            for p in (0.37, -2.3, 5.5, 11.0):
                if not ok:
                    break
                gv, tv = complex(sp.N(got.subs(X, p), 40)), complex(sp.N(tr.subs(X, p), 40))
                if not close(gv, tv, tol, tol * 10):
                    ok = False
            tally.add('right' if ok else 'wrong', line, ans, 'truth %s' % tr, opts)
        except Exception as ex:
            tally.add('wrong', line, ans, 'unparsed %s' % ex, opts)
    tally.finish(args.out)


if __name__ == '__main__':
    main()
