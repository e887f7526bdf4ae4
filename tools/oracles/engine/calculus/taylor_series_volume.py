"""Volume check of the taylor command: random sums, products, quotients and
compositions of exp, ln, powers, roots, trigonometric, hyperbolic and inverse
functions, expanded around 0, around other finite points and at infinity, to
orders 0 to 7, in Standard, Decimal, Complex, Degree and Assistant modes.
Every answer is compared with sympy's series (coefficient by coefficient in
Decimal mode, at three points otherwise).

usage: python3 taylor_series_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
Prints right / wrong / honest / hang and writes the failing lines to FILE.
"""
import argparse, os, random, re, subprocess, sys, time
from concurrent.futures import ThreadPoolExecutor
import sympy as sp
import mpmath as mp

from _shared import *  # the runner and reader these scripts share


import signal


class Slow(Exception):
    pass


def _alarm(*a):
    raise Slow()


signal.signal(signal.SIGALRM, _alarm)


def with_time(f, secs=8):
    signal.alarm(secs)
    try:
        return f()
    finally:
        signal.alarm(0)


def to_degree(e):
    """the same expression read in Degree mode: trig arguments in degrees,
    inverse trig results in degrees"""
    k = sp.pi / 180
    rep = {}
    for f in (sp.sin, sp.cos, sp.tan):
        pass
    def walk(t):
        if t.is_Atom:
            return t
        args = [walk(a) for a in t.args]
        if t.func in (sp.sin, sp.cos, sp.tan):
            return t.func(k * args[0])
        if t.func in (sp.asin, sp.acos, sp.atan):
            return t.func(args[0]) / k
        return t.func(*args)
    return walk(e)


def atom(rng, a):
    """an expression analytic at the point a (a rational)"""
    c = rng.choice([1, 1, 2, 3, -1, -2, sp.Rational(1, 2), sp.Rational(-1, 3)])
    u = c * X + rng.choice([0, 0, 1, -1, 2])
    ua = u.subs(X, a)
    kinds = ['exp', 'sin', 'cos', 'poly', 'inv', 'ln', 'sqrt', 'atan', 'sinh', 'cosh',
             'tanh', 'tan', 'asin', 'acos', 'pow', 'asinh', 'atanh', 'acosh', 'const_pow']
    while True:
        k = rng.choice(kinds)
        if k == 'exp':
            return sp.exp(u)
        if k == 'sin':
            return sp.sin(u)
        if k == 'cos':
            return sp.cos(u)
        if k == 'poly':
            return sum(rng.randint(-3, 3) * X ** i for i in range(rng.randint(1, 4))) + rng.randint(1, 3) * X
        if k == 'inv' and ua != 0:
            return 1 / u
        if k == 'ln' and ua > 0:
            return sp.log(u)
        if k == 'sqrt' and ua > 0:
            return sp.sqrt(u)
        if k == 'atan':
            return sp.atan(u)
        if k == 'sinh':
            return sp.sinh(u)
        if k == 'cosh':
            return sp.cosh(u)
        if k == 'tanh':
            return sp.tanh(u)
        if k == 'tan' and abs(float(ua)) < 1.4:
            return sp.tan(u)
        if k == 'asin' and abs(float(ua)) < 0.9:
            return sp.asin(u)
        if k == 'acos' and abs(float(ua)) < 0.9:
            return sp.acos(u)
        if k == 'pow' and ua > 0:
            return u ** rng.choice([sp.Rational(3, 2), -2, sp.Rational(-1, 2), sp.Rational(1, 3), 3])
        if k == 'asinh':
            return sp.asinh(u)
        if k == 'atanh' and abs(float(ua)) < 0.9:
            return sp.atanh(u)
        if k == 'acosh' and ua > 1.2:
            return sp.acosh(u)
        if k == 'const_pow':
            return rng.choice([2, 3, sp.Rational(1, 2)]) ** u


def expr(rng, a, depth=0):
    r = rng.random()
    if depth >= 2 or r < 0.35:
        return atom(rng, a)
    if r < 0.6:
        return expr(rng, a, depth + 1) + expr(rng, a, depth + 1)
    if r < 0.8:
        return expr(rng, a, depth + 1) * expr(rng, a, depth + 1)
    if r < 0.9:
        d = expr(rng, a, depth + 1)
        try:
            if abs(complex(d.subs(X, a))) > 1e-3:
                return expr(rng, a, depth + 1) / d
        except Exception:
            pass
        return atom(rng, a)
    # composition: inner analytic function g with g(a) = a0 fed to an outer function
    inner = expr(rng, a, depth + 1)
    g = rng.choice([sp.exp, sp.sin, sp.cos, sp.atan, sp.sinh])
    return g(inner)


def truth(f, a, n, point_inf=False):
    if point_inf:
        t = sp.Symbol('t')
        g = f.subs(X, 1 / t)
        s = sp.series(g, t, 0, n + 1).removeO()
        return sp.expand(s).subs(t, 1 / X), s
    s = sp.series(f, X, a, n + 1).removeO()
    return s, s


def main():
    args = cli(600, 'taylor_series_volume.failing.txt')
    rng = random.Random(args.seed)
    modes = [((), 'std'), ((), 'std'), ((), 'std'), (('--decimal',), 'dec'), (('--complex',), 'cpx'),
             (('--angle', 'deg'), 'deg'), (('--display', 'assistant'), 'asst')]
    cases = []
    tries = 0
    while len(cases) < args.count and tries < args.count * 5:
        tries += 1
        r = rng.random()
        opts, tag = rng.choice(modes)
        n = rng.choice([0, 1, 2, 3, 3, 4, 4, 5, 6, 7])
        if r < 0.12:
            # rational function at infinity
            num_ = sum(rng.randint(-3, 3) * X ** i for i in range(rng.randint(0, 3)))
            den = sum(rng.randint(-3, 3) * X ** i for i in range(rng.randint(1, 3))) + rng.randint(1, 3) * X ** rng.randint(2, 4)
            f = num_ / den + rng.choice([0, 0, sp.exp(1 / X), sp.atan(1 / X), sp.sin(1 / X)])
            a, inf = sp.oo, True
        else:
            a = rng.choice([0, 0, 0, 1, -1, 2, sp.Rational(1, 2), sp.Rational(-3, 2)])
            f = expr(rng, a)
            inf = False
        if not f.has(X):
            continue
        fd = to_degree(f) if tag == 'deg' else f
        try:
            tr, _ = with_time(lambda: truth(fd, a, n, inf))
        except Exception:
            continue
        if tr.has(sp.O) or tr.has(sp.log(X)) or any(p.is_Pow and p.exp.is_Rational and not p.exp.is_integer for p in sp.preorder_traversal(tr)):
            continue
        pt = '' if a == 0 and rng.random() < 0.5 else ',' + calc(a)
        line = 'taylor(%s,x,%d%s)' % (calc(f), n, pt)
        cases.append((opts, tag, line, f, a, n, tr, inf))
    items = []
    for opts, tag, line, f, a, n, tr, inf in cases:
        items.append((opts, [], line))
    answers = run_lines(args.bin, items, args.batch, args.workers)
    tally = Tally()
    kept = 0
    for (opts, tag, line, f, a, n, tr, inf), ans in zip(cases, answers):
        if ans.startswith('<<HANG'):
            tally.add('hang', line, ans, opts=opts)
            continue
        if is_fault(ans):
            tally.add('wrong', line, ans, 'crash', opts=opts)
            continue
        if ans.startswith('taylor(') or is_error(ans):
            kept += 1
            tally.add('honest', line, ans, opts=opts)
            continue
        try:
            got = parse_deg(ans) if tag == 'deg' else parse(ans)
            ok = True
            if got.free_symbols - {X}:
                ok = False
            else:
                if tag == 'dec' and not inf:
                    Tt = sp.Symbol('t_shift')
                    r = poly_close(got.subs(X, Tt + a), tr.subs(X, Tt + a), Tt, 1e-9)
                    if r is not None:
                        tally.add('right' if r else 'wrong', line, ans, '' if r else 'truth %s' % sp.sstr(tr)[:300], opts)
                        continue
                pts = [0.3, -0.45, 0.71] if not inf else [3.3, -4.1, 7.7]
                for p in pts:
                    xv = (float(a) + p) if not inf else p
                    gv = complex(sp.N(got.subs(X, xv), 30))
                    tv = complex(sp.N(tr.subs(X, xv), 30))
                    tol = 2e-9 if tag == 'dec' else 1e-11
                    if not close(gv, tv, tol, tol):
                        ok = False
                        break
            note = '' if ok else 'truth %s' % sp.sstr(tr)[:300]
            tally.add('right' if ok else 'wrong', line, ans, note, opts)
        except Exception as e:
            tally.add('wrong', line, ans, 'unparsed %s' % e, opts)
    print('kept unevaluated or error (counted honest):', kept)
    tally.finish(args.out)


if __name__ == '__main__':
    main()
