"""Volume check of fMin and fMax: polynomials on intervals and on the whole
line, rational functions, trigonometric sums, absolute values, exp/log
products, roots, near-tied local extrema and scaled polynomials, in Standard,
Decimal, Complex, Degree and Assistant modes.  The value is compared with a
dense sampling refined by a bounded scalar search, and every point the answer
gives must lie in the interval and attain the value (periodic points tried
at several integers).

usage: python3 extremum_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
"""
import argparse, os, random, re, subprocess, sys, time
from concurrent.futures import ThreadPoolExecutor
import sympy as sp
import mpmath as mp

from _shared import *  # the runner and reader these scripts share


import numpy as np
from scipy.optimize import minimize_scalar


def rpoly(rng, deg, lead=None):
    p = sum(rng.randint(-6, 6) * X ** i for i in range(deg))
    return p + (lead if lead is not None else rng.choice([1, 2, -1, 3, sp.Rational(1, 2)])) * X ** deg


def case(rng):
    k = rng.randrange(9)
    lo, hi = sorted(rng.sample([-5, -3, -2, -1, 0, 1, 2, 3, 4, 6, sp.Rational(1, 2), sp.Rational(-7, 3)], 2))
    if k == 0:
        return rpoly(rng, rng.randint(1, 6)), lo, hi
    if k == 1:
        d = rng.choice([2, 4, 6])
        return rpoly(rng, d, rng.choice([1, 2, 3])), None, None      # fMin over the line (fMax negated below)
    if k == 2:
        a, b = rng.randint(-3, 3), rng.randint(1, 4)
        return rng.choice([(X ** 2 + a) / (X ** 2 + b), (X + a) / (X ** 2 + b), X / (X ** 2 + X + b),
                           (X ** 2 - a * X) / (X ** 2 + 1)]), rng.choice([lo, None]), rng.choice([hi, None])
    if k == 3:
        a, b = rng.randint(-3, 3), rng.randint(1, 3)
        return rng.choice([a * sp.sin(X) + b * sp.cos(X), sp.sin(X) + sp.sin(2 * X) / 2, sp.sin(X) ** 2 + a * sp.cos(X),
                           sp.cos(b * X) + a, sp.sin(X) * sp.cos(X)]), lo, hi
    if k == 4:
        a, b = rng.randint(-4, 4), rng.randint(-4, 4)
        return rng.choice([sp.Abs(X - a) + sp.Abs(X - b), sp.Abs(X ** 2 - abs(a)), sp.Abs(X ** 2 - 2 * X + a),
                           2 * sp.Abs(X - a), sp.Abs(X - a) * sp.Abs(X - b)]), rng.choice([lo, None]), rng.choice([hi, None])
    if k == 5:
        b = rng.choice([1, 2, 3, 5])
        return rng.choice([X * sp.exp(-X), X ** 2 * sp.exp(-X), X * sp.log(X), X ** 2 - sp.log(X), sp.exp(X) - 2 * X,
                           sp.log(X) / X, X ** X]), sp.Rational(1, 10), b
    if k == 6:
        a = rng.randint(1, 4)
        return rng.choice([sp.sqrt(X ** 2 + a) - X / 2, sp.sqrt(a - X ** 2) + X, X * sp.sqrt(a - X) if False else X ** 2 * sp.sqrt(a + X)]), \
            rng.choice([-1, 0, sp.Rational(-1, 2)]), rng.choice([1, sp.Rational(3, 2)])
    if k == 7:
        # many local minima with close values
        a = rng.randint(2, 5)
        return rng.choice([sp.sin(a * X) + X / 50, X ** 4 - a * X ** 2 + X / 100, sp.cos(X) + sp.cos(a * X) / a ** 2]), lo - 3, hi + 3
    # wide intervals and large scales
    s = rng.choice([1000, 10 ** 6, sp.Rational(1, 1000)])
    return rpoly(rng, rng.randint(2, 4)).subs(X, X / s), lo * s, hi * s


def oracle(f, lo, hi, is_min, deg_mode):
    g = to_degree(f) if deg_mode else f
    fn = sp.lambdify(X, g if is_min else -g, 'mpmath')
    a = float(lo) if lo is not None else -60.0
    b = float(hi) if hi is not None else 60.0
    xs = np.linspace(a, b, 40001)
    ff = sp.lambdify(X, g if is_min else -g, 'numpy')
    with np.errstate(all='ignore'):
        ys = np.array(ff(xs), dtype=complex)
    ys = np.where(np.abs(ys.imag) > 1e-12, np.inf, ys.real)
    ys = np.where(np.isnan(ys), np.inf, ys)
    order = np.argsort(ys)[:40]
    best = (np.inf, None)
    h = (b - a) / 40000
    cands = [a, b] + [xs[i] for i in order]
    for c in cands:
        l, r = max(a, c - 2 * h), min(b, c + 2 * h)
        try:
            if r > l:
                res = minimize_scalar(lambda t: float(mp.re(fn(t))), bounds=(l, r), method='bounded',
                                      options={'xatol': 1e-13 * max(1, abs(c))})
                pts = [res.x, c]
            else:
                pts = [c]
            for p in pts:
                v = fn(mp.mpf(p))
                if abs(mp.im(v)) > 1e-20:
                    continue
                v = float(mp.re(v))
                if v < best[0]:
                    best = (v, p)
        except Exception:
            pass
    return best[0] if is_min else -best[0]


def main():
    args = cli(400, 'extremum_volume.failing.txt')
    rng = random.Random(args.seed)
    cases = []
    while len(cases) < args.count:
        f, lo, hi = case(rng)
        is_min = rng.random() < 0.5
        if lo is None and hi is None and f.is_polynomial(X) and sp.degree(f, X) % 2 == 0:
            if not is_min:
                f = -f
        if (lo is None) != (hi is None):
            lo, hi = None, None
        opts = rng.choice([(), (), (), ('--decimal',), ('--complex',), ('--angle', 'deg'), ('--display', 'assistant')])
        deg_mode = 'deg' in opts
        cmd = 'fMin' if is_min else 'fMax'
        line = '%s(%s,x%s)' % (cmd, calc(f), '' if lo is None else ',%s,%s' % (calc(lo), calc(hi)))
        try:
            tv = oracle(f, lo, hi, is_min, deg_mode)
        except Exception:
            continue
        cases.append((opts, line, f, lo, hi, is_min, tv, deg_mode))
    answers = run_lines(args.bin, [(c[0], [], c[1]) for c in cases], args.batch, args.workers)
    tally = Tally()
    for (opts, line, f, lo, hi, is_min, tv, deg_mode), ans in zip(cases, answers):
        g = to_degree(f) if deg_mode else f
        if ans.startswith('<<HANG'):
            tally.add('hang', line, ans, opts=opts)
            continue
        if is_fault(ans):
            tally.add('wrong', line, ans, 'crash', opts=opts)
            continue
        if ans.startswith('ERROR') or not ('MinValue' in ans or 'MaxValue' in ans):
            tally.add('honest', line, ans, opts=opts)
            continue
        try:
            parts = split_top(ans.strip()[1:-1])
            pr = parse_deg if deg_mode else parse
            val = pr(parts[0].split('=', 1)[1])
            pts = [pr(p.split('=', 1)[1]) for p in parts[1:]]
            dec = '--decimal' in opts
            tol = 2e-9 if dec else 1e-9
            ok, note = True, ''
            if val in (sp.oo, -sp.oo):
                ok = (tv == float(val)) or (abs(tv) > 1e6)
                if not ok and lo is None:
                    far = []
                    for xv in (-1e6, 1e6, -1e4, 1e4):
                        try:
                            z = complex(sp.N(g.subs(X, xv), 20))
                            if abs(z.imag) < 1e-9:
                                far.append(z.real)
                        except Exception:
                            pass
                    side = max if val == sp.oo else min
                    ok = bool(far) and abs(side(far)) > 100 * abs(tv) + 100 and (side(far) > 0) == (val == sp.oo)
                note = 'oracle %r' % tv
            else:
                vv = complex(sp.N(val, 30)).real
                stv = shown_tol(parts[0].split('=', 1)[1])
                if stv is not None and abs(vv - tv) > stv + 1e-13 * abs(tv) and (is_min and vv > tv or (not is_min and vv < tv)):
                    ok, note = False, 'shown digits: oracle value %r' % tv
                elif not close(vv, tv, tol, 1e-9):
                    if (is_min and vv > tv) or (not is_min and vv < tv):
                        ok, note = False, 'oracle value %r' % tv
                    else:
                        note = 'better than the sampled oracle %r' % tv
                for p in pts:
                    if not ok:
                        break
                    if p.free_symbols:
                        syms = list(p.free_symbols)
                        tests = [p.subs({s: j for s in syms}) for j in (0, 1, -1, 3)]
                    else:
                        tests = [p]
                    for q in tests:
                        if q in (sp.oo, -sp.oo) or q == X:
                            continue
                        qv = complex(sp.N(q, 30)).real
                        if lo is not None and (qv < float(lo) - 1e-9 or qv > float(hi) + 1e-9):
                            if not p.free_symbols:
                                ok, note = False, 'point %s outside' % q
                            continue
                        fv = complex(sp.N(g.subs(X, q), 30))
                        if abs(fv.imag) > 1e-9 or not close(fv.real, vv, 1e-8 if dec else 1e-9, 1e-9):
                            ok, note = False, 'f(%s)=%s not the value %s' % (q, fv, vv)
                            break
            tally.add('right' if ok else 'wrong', line, ans, note, opts)
        except Exception as ex:
            tally.add('wrong', line, ans, 'unparsed %s' % ex, opts)
    tally.finish(args.out)


if __name__ == '__main__':
    main()
