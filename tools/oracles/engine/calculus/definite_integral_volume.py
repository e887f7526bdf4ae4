"""Volume check of definite integrals: the integrand families of the
antiderivative check over random bounds (integers, fractions, multiples of
pi, roots, typed decimals, symmetric and reversed ranges) where the
integrand is finite, periodic integrands whose antiderivatives jump over
long ranges, absolute values with zeros inside, convergent improper
integrals, and divergent ones (poles inside or at a bound, infinite ranges)
whose answer must be +-infinity or Undefined; values against mpmath.

usage: python3 definite_integral_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
"""
import argparse, os, random, re, subprocess, sys, time
from concurrent.futures import ThreadPoolExecutor
import sympy as sp
import mpmath as mp

from _shared import *  # the runner and reader these scripts share
from integral_antiderivative_volume import lin, quad_irr, quad_any, rpoly, integrand  # the integrand families
import signal


class Slow(Exception):
    pass


def _alarm(*a):
    raise Slow()


signal.signal(signal.SIGALRM, _alarm)


def with_time(f, secs=15):
    signal.alarm(secs)
    try:
        return f()
    finally:
        signal.alarm(0)


def bnd(rng):
    return rng.choice([sp.Integer(rng.randint(-4, 4)), sp.Rational(rng.randint(-9, 9), rng.randint(2, 5)), sp.pi * sp.Rational(rng.randint(-2, 2), rng.choice([1, 2, 3, 4])),
                       sp.sqrt(rng.randint(2, 7)), sp.Float(round(rng.uniform(-3, 3), 3), 15)])


def finite_on(f, a, b):
    fn = sp.lambdify(X, f, 'mpmath')
    lo, hi = float(min(a, b)), float(max(a, b))
    try:
        den = sp.denom(sp.together(f))
        if den.has(X) and den.is_polynomial(X):
            for r in sp.Poly(den, X).nroots(n=20):
                r = complex(r)
                if abs(r.imag) < 1e-9 and lo - 1e-6 <= r.real <= hi + 1e-6:
                    return False
    except Exception:
        return False
    for i in range(401):
        t = lo + (hi - lo) * i / 400.0
        try:
            v = fn(mp.mpf(t))
            if abs(mp.im(v)) > 1e-15 or not mp.isfinite(v) or abs(v) > 1e7:
                return False
        except Exception:
            return False
    return True


def improper(rng):
    a = rng.randint(1, 4)
    c = rng.choice([
        (sp.exp(-a * X), 0, sp.oo), (1 / (X ** 2 + a ** 2), -sp.oo, sp.oo), (1 / sp.sqrt(X), 0, a), (sp.log(X), 0, a),
        (X ** a * sp.exp(-X), 0, sp.oo), (1 / (X ** 2 + a) ** sp.Rational(3, 2), 0, sp.oo), (1 / sp.sqrt(1 - X ** 2), -1, 1),
        (1 / ((X + 1) * sp.sqrt(X)), 0, sp.oo), (1 / X ** 2, a, sp.oo), (X * sp.exp(-X ** 2), -sp.oo, sp.oo),
        (sp.exp(X), -sp.oo, 0), (1 / (X ** 2 - 1), a + 1, sp.oo), (sp.log(X) / X ** 2, 1, sp.oo), (1 / (1 + sp.exp(X)), 0, sp.oo),
        (sp.atan(X) / (1 + X ** 2), 0, sp.oo), (1 / (X * (X + a)), 1, sp.oo), (X / (X ** 2 + 1) ** 2, 0, sp.oo),
        (1 / (X - a) ** sp.Rational(1, 3), a, a + 1), (sp.log(X) ** 2, 0, 1), (X * sp.log(X), 0, a)])
    return c


def divergent(rng):
    c = rng.randint(-2, 2)
    n = rng.randint(1, 4)
    k = rng.choice([1, -1, 2, -3])
    a, b = c - rng.randint(1, 3), c + rng.randint(1, 3)
    where = rng.choice(['in', 'lo', 'hi'])
    if where == 'lo':
        a = c
    if where == 'hi':
        b = c
    f = k / (X - c) ** n
    if where == 'in':
        expect = 'Undefined' if n % 2 else ('∞' if k > 0 else '-∞')
    elif where == 'lo':
        expect = '∞' if k > 0 else '-∞'
    else:
        expect = ('∞' if k > 0 else '-∞') if n % 2 == 0 else ('-∞' if k > 0 else '∞')
    if rng.random() < 0.3:
        f, a, b, expect = rng.choice([(1 / X, 1, sp.oo, '∞'), (sp.exp(X), 0, sp.oo, '∞'), (X, 0, sp.oo, '∞'),
                                      (1 / sp.sqrt(X), 1, sp.oo, '∞'), (-X ** 2, -sp.oo, 0, '-∞'), (sp.tan(X), 0, 3, 'Undefined'),
                                      (1 / X ** 2, -1, 1, '∞'), (1 / sp.sin(X), -1, 2, 'Undefined'), (sp.log(X) / X, 0, 1, '-∞')])
    return f, a, b, expect


def main():
    args = cli(600, 'definite_integral_volume.failing.txt')
    rng = random.Random(args.seed)
    modes = [((), 'std')] * 4 + [(('--complex',), 'cpx'), (('--decimal',), 'dec'), (('--angle', 'deg'), 'deg'),
                                 (('--display', 'assistant'), 'asst')]
    cases = []
    while len(cases) < args.count:
        opts, tag = rng.choice(modes)
        r = rng.random()
        if r < 0.7:
            f, fam = integrand(rng)
            a, b = bnd(rng), bnd(rng)
            q = rng.random()
            if q < 0.12:
                # periodic integrands whose antiderivatives jump (half angle, tan) over long ranges
                k1, k2 = rng.randint(2, 6), rng.randint(-1, 1)
                f = rng.choice([1 / (k1 + sp.cos(X)), 1 / (k1 + 2 * sp.sin(X) * k2 + sp.cos(X) * 0 + 0 * X) if k2 else 1 / (k1 - sp.sin(X)),
                                sp.sin(X) ** 2 / (k1 + sp.cos(X)), 1 / (k1 + sp.cos(X) ** 2), 1 / (1 + sp.sin(X) ** 2),
                                sp.cos(X) / (k1 + sp.sin(X)) + 1 / (k1 + sp.cos(2 * X)), 1 / (k1 + sp.sin(X) + sp.cos(X))])
                a, b = sp.Integer(rng.randint(-40, 10)), sp.Integer(rng.randint(-5, 45))
                fam = 'periodic'
            elif q < 0.22:
                # absolute values with zeros inside the range
                r1, r2 = rng.randint(-3, 3), rng.randint(-3, 3)
                f = rng.choice([sp.Abs(X - r1), sp.Abs((X - r1) * (X - r2)), sp.Abs(X ** 2 - abs(r1) - 1) * X, sp.Abs(sp.sin(X)),
                                sp.Abs(X ** 3 - X), X * sp.Abs(X - r1), sp.Abs(X - r1) + sp.Abs(X - r2), sp.Abs(2 * X - 1) ** 3])
                a, b = sp.Integer(rng.randint(-5, 1)), sp.Integer(rng.randint(-1, 6))
                if rng.random() < 0.2:
                    a, b = b, a
                fam = 'abs'
            if rng.random() < 0.15:
                b = -a
            if a == b or not f.has(X):
                continue
            g = to_degree(f) if tag == 'deg' else f
            if not finite_on(g, a, b):
                continue
            fn = sp.lambdify(X, g, 'mpmath')
            lo_, hi_ = float(min(a, b)), float(max(a, b))
            brk = set(mp.linspace(lo_, hi_, 9))
            for ab in g.atoms(sp.Abs):
                u = ab.args[0]
                try:
                    if u.is_polynomial(X):
                        for r in sp.Poly(u, X).nroots(n=30):
                            if abs(sp.im(r)) < 1e-20 and lo_ < float(sp.re(r)) < hi_:
                                brk.add(mp.mpf(str(sp.re(r))))
                    elif u.has(sp.sin, sp.cos):
                        for kk in range(-20, 21):
                            for base in (0, mp.pi / 2):
                                v = base + kk * mp.pi
                                if lo_ < v < hi_:
                                    brk.add(v)
                except Exception:
                    pass
            pts = sorted(brk)
            if float(a) > float(b):
                pts = pts[::-1]
            try:
                mp.mp.dps = 25
                tv = with_time(lambda: mp.quad(fn, pts))
            except Exception:
                continue
            expect = complex(tv)
        elif r < 0.85:
            f, a, b = improper(rng)
            if tag == 'deg' and f.has(sp.atan):
                continue
            fn = sp.lambdify(X, f, 'mpmath')
            try:
                mp.mp.dps = 25
                pts = [a if a != -sp.oo else -mp.inf, b if b != sp.oo else mp.inf]
                pts = [mp.mpf(float(p)) if not isinstance(p, mp.mpf) and p not in (mp.inf, -mp.inf) else p for p in pts]
                tv = with_time(lambda: mp.quad(fn, pts))
                tr = with_time(lambda: sp.integrate(f, (X, a, b)))
                tvs = complex(sp.N(tr, 25))
                if not close(complex(tv), tvs, 1e-8, 1e-8):
                    continue
                expect = tvs
            except Exception:
                continue
            if rng.random() < 0.2:
                a, b = b, a
                expect = -expect
            fam = 'improper'
        else:
            f, a, b, expect = divergent(rng)
            fam = 'divergent'
            if tag == 'deg' and f.has(sp.tan, sp.sin):
                continue
        line = '_int(%s,x,%s,%s)' % (calc(f), calc(a), calc(b))
        cases.append((opts, tag, line, expect, fam))
    answers = run_lines(args.bin, [(c[0], [], c[2]) for c in cases], args.batch, args.workers)
    tally = Tally()
    fams = {}
    for (opts, tag, line, expect, fam), ans in zip(cases, answers):
        st = fams.setdefault(fam, [0, 0, 0])
        if ans.startswith('<<HANG'):
            tally.add('hang', line, ans, opts=opts)
            continue
        if is_fault(ans):
            tally.add('wrong', line, ans, 'crash', opts=opts)
            st[1] += 1
            continue
        if isinstance(expect, str):
            if ans == expect or (expect == 'Undefined' and ans in ('∞', '-∞') and False):
                st[0] += 1
                tally.add('right', line, ans, opts=opts)
            elif '∫' in ans or ans.startswith('ERROR') or ans == 'Undefined':
                st[2] += 1
                tally.add('honest', line, ans, 'expected %s' % expect, opts)
            else:
                st[1] += 1
                tally.add('wrong', line, ans, 'divergent: expected %s' % expect, opts)
            continue
        if '∫' in ans or ans.startswith('ERROR') or ans == 'Undefined':
            st[2] += 1
            tally.add('honest', line, ans, opts=opts)
            continue
        try:
            pg = parse_deg(ans) if tag == 'deg' else parse(ans)
            got = complex(sp.N(pg, 30))
            tol = 1.5e-9 if (tag == 'dec' or '.' in ans) else 1e-11
            stl = shown_tol(ans)
            ok = abs(got - expect) <= stl + 1e-15 * abs(expect) if stl is not None else close(got, expect, tol, tol)
            st[0 if ok else 1] += 1
            tally.add('right' if ok else 'wrong', line, ans, 'truth %r' % expect, opts)
        except Exception as ex:
            st[1] += 1
            tally.add('wrong', line, ans, 'unparsed %s' % ex, opts)
    print('by family (right, wrong, left):', fams)
    tally.finish(args.out)


if __name__ == '__main__':
    main()
