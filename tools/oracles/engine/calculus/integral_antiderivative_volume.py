"""Volume check of indefinite integrals: rational functions (repeated,
biquadratic and cubic denominators), square roots of linear and quadratic
polynomials, the table of linear arguments, polynomials times exp, trig,
hyperbolic, logarithms and inverse functions, substitutions, trigonometric
powers and products, half-angle integrands, exponential quotients, chain
powers, hyperbolic powers, sums of these and fractional powers, in Real,
Complex, Assistant, Decimal and Degree modes.  Each answer is differentiated
(sympy) and compared with the integrand at random points.

usage: python3 integral_antiderivative_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
"""
import argparse, os, random, re, subprocess, sys, time
from concurrent.futures import ThreadPoolExecutor
import sympy as sp
import mpmath as mp

from _shared import *  # the runner and reader these scripts share


def lin(rng, nonzero_const=False):
    a = rng.choice([1, 1, 2, 3, -1, -2, sp.Rational(1, 2), 5])
    b = rng.choice([0, 1, -1, 2, -3, 4]) if not nonzero_const else rng.choice([1, -1, 2, -3, 4])
    return a * X + b


def quad_irr(rng):
    b = rng.randint(-3, 3)
    return rng.choice([1, 1, 2, 3]) * (X ** 2 + b * X) + rng.randint(1, 5) + b * b


def quad_any(rng):
    return rng.choice([quad_irr(rng), (X - rng.randint(-3, 3)) * (X - rng.randint(-3, 3)), -X ** 2 + rng.randint(1, 9),
                       X ** 2 - rng.randint(1, 9), rng.randint(1, 4) * X ** 2 + rng.randint(-3, 3) * X])


def rpoly(rng, deg):
    p = sum(rng.randint(-4, 4) * X ** i for i in range(deg + 1))
    return p if p != 0 else sp.Integer(1)


def integrand(rng):
    fam = rng.randrange(14)
    if fam == 0:   # rational, square-free and repeated factors
        den = 1
        for _ in range(rng.randint(1, 3)):
            den *= rng.choice([lin(rng), quad_irr(rng), X]) ** rng.choice([1, 1, 1, 2, 3])
        return rpoly(rng, rng.randint(0, 4)) / den, 'rat'
    if fam == 1:   # biquadratic and degree-3 denominators
        a, b, e = rng.choice([1, 2, 4]), rng.randint(-4, 4), rng.choice([1, 2, 3, -1, 4, 9])
        num = rng.choice([1, X, X ** 2, X ** 3, X ** 2 + 1, 2 * X ** 3 - X])
        return num / rng.choice([a * X ** 4 + b * X ** 2 + e, X ** 3 + rng.randint(1, 8), X ** 3 - X + 1, a * X ** 4 + e]), 'biq'
    if fam == 2:   # square-root integrands, degree 1 or 2 under the root
        Q = rng.choice([lin(rng, True), quad_any(rng)])
        k = rng.choice([-1, -1, 1, -3, 3])
        P = rng.choice([sp.Integer(1), X, rpoly(rng, 2), 1 / lin(rng, True), X ** 2])
        return P * Q ** sp.Rational(k, 2), 'root'
    if fam == 3:   # table of linear arguments
        u = lin(rng)
        return rng.choice([sp.sin(u), sp.cos(u), sp.tan(u), sp.exp(u), sp.log(u), sp.atan(u), sp.asin(u / 7), sp.acos(u / 9),
                           sp.sinh(u), sp.cosh(u), sp.tanh(u), sp.asinh(u), sp.acosh(u + 20), sp.atanh(u / 9),
                           1 / sp.cos(u) ** 2, 1 / sp.sin(u) ** 2, 2 ** u, sp.Abs(u), sp.sign(u), sp.log(u, 10)]), 'table'
    if fam == 4:   # polynomial times exponential, trig, hyperbolic
        P = rpoly(rng, rng.randint(1, 4))
        u = rng.choice([1, 2, -1, 3, sp.Rational(1, 2)]) * X + rng.choice([0, 0, 1])
        return P * rng.choice([sp.exp(u), sp.sin(u), sp.cos(u), sp.sinh(u), sp.cosh(u), 3 ** u]), 'parts'
    if fam == 5:   # polynomial times logarithm, inverse tangent, inverse sine
        P = rpoly(rng, rng.randint(0, 3))
        return P * rng.choice([sp.log(X), sp.log(X) ** rng.randint(2, 4), sp.log(lin(rng, True)), sp.atan(X), sp.atan(2 * X),
                               sp.asin(X), sp.acos(X), sp.asinh(X), sp.atanh(X / 2), sp.log(X) / X]), 'log'
    if fam == 6:   # substitution: g' * f(g)
        g = rng.choice([X ** 2 + 1, X ** 3, sp.exp(X), sp.log(X), sp.sin(X), X ** 2, sp.sqrt(X), sp.cos(X), sp.atan(X)])
        f = rng.choice([sp.sin, sp.cos, sp.exp, lambda t: 1 / (1 + t ** 2), lambda t: t ** 3, lambda t: 1 / t,
                        lambda t: sp.sqrt(1 + t), sp.atan, lambda t: t * sp.exp(t)])
        return rng.choice([1, 2, -3]) * sp.diff(g, X) * f(g), 'subst'
    if fam == 7:   # trigonometric powers and products
        m, n = rng.randint(0, 5), rng.randint(0, 5)
        a, b = rng.randint(1, 4), rng.randint(1, 4)
        return rng.choice([sp.sin(X) ** m * sp.cos(X) ** n, sp.sin(a * X) * sp.cos(b * X), sp.tan(X) ** rng.randint(2, 5),
                           sp.sin(a * X) * sp.sin(b * X), sp.cos(X) ** n / sp.sin(X) ** 2 if n else 1 / sp.sin(X) ** 4,
                           1 / sp.cos(X) ** rng.randint(1, 4), sp.sin(X) ** m / sp.cos(X) ** (2 * n + 2)]), 'trig'
    if fam == 8:   # half angle
        a, b = rng.randint(1, 5), rng.randint(-3, 3)
        if a <= abs(b):
            a = abs(b) + 1
        return rng.choice([1 / (a + b * sp.cos(X)), 1 / (a + b * sp.sin(X)), sp.sin(X) / (a + b * sp.cos(X)),
                           1 / (a + sp.sin(X) + sp.cos(X) * 0 + 1) if a > 1 else 1 / (3 + sp.cos(X)),
                           1 / (a + b * sp.cosh(X)) if b > 0 else 1 / (a + sp.cosh(X)),
                           (1 + sp.sin(X)) / (1 + sp.cos(X) + 2)]), 'half'
    if fam == 9:   # exponential rational
        k = rng.randint(1, 4)
        return rng.choice([sp.exp(k * X) / (1 + sp.exp(X)), 1 / (1 + sp.exp(X)), sp.exp(X) / (sp.exp(2 * X) + 1),
                           sp.exp(X) * sp.sin(X), sp.exp(k * X) * sp.cos(2 * X), sp.exp(X) / (sp.exp(X) + k) ** 2,
                           sp.exp(2 * X) * sp.sinh(X)]), 'exp'
    if fam == 10:  # chain power
        u = rpoly(rng, rng.randint(1, 3))
        if not u.has(X):
            u = X ** 2 + 1
        return rng.choice([1, 2, sp.Rational(1, 3)]) * sp.diff(u, X) * u ** rng.choice([2, 3, 5, -2, -3, sp.Rational(1, 2), sp.Rational(-1, 3)]), 'chain'
    if fam == 11:  # hyperbolic
        m, n = rng.randint(0, 3), rng.randint(0, 3)
        return rng.choice([sp.sinh(X) ** m * sp.cosh(X) ** n, sp.tanh(X) ** 2, 1 / sp.cosh(X) ** 2, X * sp.cosh(X) ** 2,
                           sp.sinh(2 * X) * sp.cosh(3 * X)]), 'hyp'
    if fam == 12:  # sums of families
        a, _ = integrand(rng)
        b, _ = integrand(rng)
        return a + rng.choice([1, -1, 2]) * b, 'sum'
    # powers of x with fractional and negative exponents
    return sum(rng.randint(-3, 3) * X ** sp.Rational(rng.randint(-7, 7), rng.choice([1, 2, 3])) for _ in range(3)) + X, 'pow'


def check(F, f, pts, cpx, rel=1e-8):
    dF = sp.diff(F, X)
    good = 0
    for p in pts:
        try:
            fv = complex(sp.N(f.subs(X, p), 30))
            Fv = complex(sp.N(F.subs(X, p), 30))
            if not cpx and (abs(fv.imag) > 1e-20 or abs(Fv.imag) > 1e-20):
                continue
            if any(map(lambda z: z != z or abs(z) == float('inf') or abs(z) > 1e12, [fv.real, fv.imag, Fv.real, Fv.imag])):
                continue
            dv = complex(sp.N(dF.subs(X, p), 30))
            if dv != dv:
                continue
        except Exception:
            continue
        good += 1
        if not close(dv, fv, rel, rel * 0.1):
            return False, 'at x=%s: d/dx answer %s, integrand %s' % (p, dv, fv)
    if good < 2:
        return None, 'no usable point'
    return True, ''


def main():
    args = cli(800, 'integral_antiderivative_volume.failing.txt')
    rng = random.Random(args.seed)
    modes = [((), 'std')] * 4 + [(('--complex',), 'cpx'), (('--display', 'assistant'), 'asst'), (('--decimal',), 'dec'),
                                 (('--angle', 'deg'), 'deg')]
    cases = []
    while len(cases) < args.count:
        f, fam = integrand(rng)
        if not f.has(X):
            continue
        opts, tag = rng.choice(modes)
        line = '_int(%s,x)' % calc(f)
        cases.append((opts, tag, line, f, fam))
    answers = run_lines(args.bin, [(c[0], [], c[2]) for c in cases], args.batch, args.workers)
    tally = Tally()
    fams = {}
    for (opts, tag, line, f, fam), ans in zip(cases, answers):
        st = fams.setdefault(fam, [0, 0, 0])
        if ans.startswith('<<HANG'):
            tally.add('hang', line, ans, opts=opts)
            continue
        if is_fault(ans):
            tally.add('wrong', line, ans, 'crash', opts=opts)
            continue
        if '∫' in ans or ans.startswith('ERROR'):
            st[2] += 1
            tally.add('honest', line, ans, opts=opts)
            continue
        try:
            F = parse_deg(ans) if tag == 'deg' else parse(ans)
            g = to_degree(f) if tag == 'deg' else f
            pts = [sp.Rational(rng.randint(-2900, 2900), 1000) for _ in range(6)] + [sp.Rational(rng.randint(-950, 950), 1000) for _ in range(6)] + [sp.Rational(37, 100), sp.Rational(171, 100)]
            rel = 1e-6 if (tag == 'dec' or '.' in ans) else 1e-8
            ok, note = check(F, g, pts, tag == 'cpx', rel)
            if ok is None:
                ok, note = check(F, g, [sp.Rational(rng.randint(-9000, 9000), 1000) for _ in range(12)], tag == 'cpx', rel)
            if ok is None:
                st[2] += 1
                tally.add('honest', line, ans, 'unverified: ' + note, opts)
                continue
            st[0 if ok else 1] += 1
            tally.add('right' if ok else 'wrong', line, ans, note, opts)
        except Exception as ex:
            st[1] += 1
            tally.add('wrong', line, ans, 'unparsed %s' % ex, opts)
    print('by family (right, wrong, left/unverified):', fams)
    tally.finish(args.out)


if __name__ == '__main__':
    main()
