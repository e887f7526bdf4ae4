"""Volume check of the sum and product signs: polynomial, geometric,
telescoping, hypergeometric and trigonometric terms with symbolic upper
bounds (checked at n = 3, 7, 12, 20 against explicit sums), numeric bounds
(short, long, reversed, non-integer lengths) against exact explicit sums
with the calculator's conventions, convergent sums and products to infinity
against sympy, bounds n..n+d, and upper bounds 2n, n^2.

usage: python3 sum_product_volume.py --bin DIR [--out FILE] [--seed N] [--count N]

With --against OLD_DIR: sums and products between numbers of terms with a
typed decimal in them (k^m q^k for a decimal q, 1/(k + d), (q k + c)^j,
q k/(k + 1), 1 - q^k, c + k/1000), through both builds in Decimal Real and
Complex (radians and degrees) and as approx(...) in Standard, each answer
held to the exact sum or product of the typed values rounded once to 13
digits (thirteen_digit_volume.py: counts, regressions, summary in
--summary DIR); --vectors FILE writes the lines the new build mends and a
sample of the others.
"""
import argparse, os, random, re, subprocess, sys, time
from fractions import Fraction
from concurrent.futures import ThreadPoolExecutor
import sympy as sp
import mpmath as mp
from _shared import *  # the runner and reader these scripts share


import signal

K, Nn = sp.Symbol('k', integer=True), sp.Symbol('n', integer=True)
LOC['k'] = K
LOC['n'] = Nn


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


def kpoly(rng, deg):
    return sum(sp.Rational(rng.randint(-5, 5), rng.choice([1, 1, 2, 3])) * K ** i for i in range(deg + 1)) + K ** deg


def sum_between(t, lo, hi):
    """the calculator's convention: b < a gives minus the sum from b+1 to a-1
    (the range is turned first); then a non-integer length is cut to its floor"""
    if hi < lo:
        return -sum_between(t, hi + 1, lo - 1) if hi + 1 <= lo - 1 else sp.Integer(0)
    if hi - lo != int(hi - lo):
        hi = lo + sp.floor(hi - lo)
    s = sp.Integer(0)
    v = lo
    while v <= hi:
        s += t.subs(K, v)
        v += 1
    return s


def prod_between(t, lo, hi):
    if hi < lo:
        return 1 / prod_between(t, hi + 1, lo - 1) if hi + 1 <= lo - 1 else sp.Integer(1)
    if hi - lo != int(hi - lo):
        hi = lo + sp.floor(hi - lo)
    s = sp.Integer(1)
    v = lo
    while v <= hi:
        s *= t.subs(K, v)
        v += 1
    return s


DEC_TEXT = {}


def sum_case(rng):
    kind = rng.randrange(10)
    if kind == 9:   # typed decimal bases, long numeric ranges (exact value of the typed decimal as truth)
        qs = rng.choice(['0.5', '0.3', '0.25', '0.9', '0.99', '1.001', '1.5', '0.75', '1.0001', '2.5'])
        q = sp.Rational(qs)
        m = rng.randint(0, 3)
        t = K ** m * q ** K
        lo = rng.choice([0, 1, 2, 5])
        hi = lo + rng.choice([10, 20, 30, 50, 100, 200, 500, 1000])
        DEC_TEXT[t] = calc(K ** m) + '*' + qs + '^k' if m else qs + '^k'
        return t, lo, hi, 'num', None
    if kind == 0:   # polynomial, symbolic upper bound
        t = kpoly(rng, rng.randint(0, 5))
        lo = rng.choice([0, 1, 1, 2, -3, 5])
        return t, lo, Nn, 'sym', lambda nv: sum_between(t, lo, nv)
    if kind == 1:   # numeric bounds, short and long, reversed, non-integer length
        t = rng.choice([kpoly(rng, rng.randint(0, 3)), 1 / (K + sp.Rational(1, 2)), sp.Rational(rng.randint(1, 4), 3) ** K,
                        K * 2 ** K, 1 / (K * (K + rng.randint(1, 4))) if True else 0, K ** 2 / (K ** 2 + 1)])
        lo = rng.choice([1, 2, 3, -4, 0, 10, sp.Rational(1, 2), 7])
        ln = rng.choice([0, 1, 3, 8, 9, 10, 11, 40, 100, 250, 300, -1, -2, -5, sp.Rational(5, 2), sp.Rational(-7, 3)])
        hi = lo + ln
        if t.has(1 / K) or (t.as_numer_denom()[1] != 1):
            den = t.as_numer_denom()[1]
            rts = sp.solve(den, K)
            lo_, hi_ = min(lo, hi), max(lo, hi)
            if any(r.is_real and lo_ - 1 <= r <= hi_ + 1 for r in rts):
                t = kpoly(rng, 2)
        return t, lo, hi, 'num', None
    if kind == 2:   # geometric times polynomial, symbolic upper bound
        c = rng.choice([2, 3, sp.Rational(1, 2), -2, sp.Rational(-1, 3), 5])
        t = c ** K * kpoly(rng, rng.randint(0, 2))
        lo = rng.choice([0, 1, 2])
        return t, lo, Nn, 'sym', lambda nv: sum_between(t, lo, nv)
    if kind == 3:   # telescoping rational, symbolic
        a, b = rng.sample([0, 1, 2, 3, 4], 2)
        t = sp.Integer(rng.randint(1, 5)) / ((K + a + 1) * (K + b + 1))
        lo = rng.choice([0, 1, 2])
        return t, lo, Nn, 'sym', lambda nv: sum_between(t, lo, nv)
    if kind == 4:   # to infinity, convergent with closed forms
        a, b = rng.sample([1, 2, 3, 4, 5], 2)
        c = rng.choice([sp.Rational(1, 2), sp.Rational(1, 3), sp.Rational(-1, 2), sp.Rational(2, 3)])
        t = rng.choice([sp.Integer(1) / ((K + a) * (K + b)), c ** K, K * c ** K, K ** 2 * c ** K, (K + a) * c ** K,
                        sp.Integer(1) / ((2 * K + 1) * (2 * K + 3))])
        lo = rng.choice([0, 1, 2])
        return t, lo, sp.oo, 'inf', None
    if kind == 5:   # hypergeometric: Gosper
        t = rng.choice([K * sp.factorial(K), (K ** 2 + K + 1) * sp.factorial(K) if False else K * sp.factorial(K) + sp.factorial(K),
                        sp.factorial(K) / sp.factorial(K + 2) if False else sp.Integer(1) / ((K + 1) * (K + 2)),
                        K / sp.factorial(K + 1), 2 ** K / ((K + 1) * (K + 2)) * K, (K - 1) * 2 ** K / (K * (K + 1)),
                        sp.binomial(K, 2) if False else K * (K - 1) / 2])
        lo = rng.choice([1, 2])
        return t, lo, Nn, 'sym', lambda nv: sum_between(t, lo, nv)
    if kind == 6:   # trigonometric, symbolic
        a = rng.choice([1, 2, sp.Rational(1, 2)])
        t = rng.choice([sp.sin(a * K), sp.cos(a * K), K * sp.sin(K), sp.sin(K) ** 2, sp.cos(K) * 2 ** K])
        lo = rng.choice([0, 1])
        return t, lo, Nn, 'sym', lambda nv: sum_between(t, lo, nv)
    if kind == 7:   # symbolic lower and upper bound differing by an integer
        d = rng.randint(-4, 12)
        t = kpoly(rng, rng.randint(0, 3))
        return t, Nn, Nn + d, 'shift', lambda nv: sum_between(t, nv, nv + d)
    # upper bound an expression in n
    t = kpoly(rng, rng.randint(0, 3))
    up = rng.choice([2 * Nn, Nn ** 2, Nn + 3, 2 * Nn + 1])
    return t, 1, up, 'sym', lambda nv: sum_between(t, 1, up.subs(Nn, nv))


def prod_case(rng):
    kind = rng.randrange(5)
    if kind == 0:
        t = rng.choice([K, K + rng.randint(1, 4), rng.randint(2, 5) * K, 2 ** K, K ** 2, (K + 1) / K, (K + 2) / (K + 1) ** 2 * K,
                        sp.Rational(rng.randint(1, 5), 3), 3 ** (2 * K), K * (K + 1), (2 * K + 2)])
        lo = rng.choice([1, 1, 2, 3])
        return t, lo, Nn, 'sym', lambda nv: prod_between(t, lo, nv)
    if kind == 1:
        t = rng.choice([K, K + 3, 1 - sp.Integer(1) / (K + 1) ** 2, (K + sp.Rational(1, 2)), K ** 2 - 7, 2 * K - 1])
        lo = rng.choice([1, 2, 3, -2, 5])
        ln = rng.choice([0, 2, 8, 9, 10, 12, 20, 40, -1, -2, -4, sp.Rational(7, 2)])
        return t, lo, lo + ln, 'num', None
    if kind == 2:  # product with a zero factor in range
        r = rng.randint(-3, 6)
        t = (K - r) * rng.choice([1, K + 10, 2])
        return t, rng.randint(-5, r), r + rng.randint(0, 30), 'num', None
    if kind == 3:  # product to infinity of (1 - 1/k^2) etc.
        t = rng.choice([1 - sp.Integer(1) / K ** 2, 1 + sp.Integer(1) / (K * (K + 2)), sp.Integer(1)])
        return t, 2, sp.oo, 'inf', None
    t = rng.choice([K, K + 1, 2 ** K, K ** 2])
    d = rng.randint(-3, 8)
    return t, Nn, Nn + d, 'shift', lambda nv: prod_between(t, nv, nv + d)


DEC_FLAGS = [('--decimal',), ('--decimal', '--complex'), ('--decimal', '--angle', 'deg'),
             ('--decimal', '--complex', '--angle', 'deg')]


def typed_decimal(rng):
    """A typed decimal of 1 to 4 places (text, exact value), not 0."""
    d = rng.randint(1, 4)
    v = 0
    while v == 0:
        v = rng.randint(-10 ** (d + 1), 10 ** (d + 1))
    return ('-' if v < 0 else '') + '%d.%0*d' % (abs(v) // 10 ** d, d, abs(v) % 10 ** d), Fraction(v, 10 ** d)


def decimal_sign_case(rng):
    """(line, exact value) of a sum or product of a term with a typed decimal."""
    lo = rng.choice([0, 1, 1, 2, 5])
    hi = lo + rng.choice([3, 10, 20, 30, 50, 100, 200, 500, 1000])
    kind = rng.randrange(6)
    if kind == 0:
        qs = rng.choice(['0.5', '0.3', '0.25', '0.9', '0.99', '1.001', '1.5', '0.75', '0.1', '2.5', '0.999'])
        q, m = Fraction(qs), rng.randint(0, 3)
        text = ('k^%d*' % m if m > 1 else 'k*' if m == 1 else '') + qs + '^k'
        return '_sum(%s,k,%d,%d)' % (text, lo, hi), lambda k: k ** m * q ** k, True, lo, hi
    if kind == 1:
        dt, dv = typed_decimal(rng)
        while dv.denominator == 1:
            dt, dv = typed_decimal(rng)
        lo = max(lo, int(-dv) + 1) if dv < 0 else lo
        text = 'k' + dt if dv < 0 else 'k+' + dt
        return '_sum(1/(%s),k,%d,%d)' % (text, lo, hi), lambda k: 1 / (k + dv), True, lo, hi
    if kind == 2:
        qt, qv = typed_decimal(rng)
        j = rng.choice([1, 2, 3])
        c = rng.randint(-5, 5)
        return '_sum((%s*k+%d)^%d,k,%d,%d)' % (qt, c, j, lo, hi), lambda k: (qv * k + c) ** j, True, lo, hi
    if kind == 3:
        qs = rng.choice(['1.001', '0.999', '1.01', '0.99', '1.5', '0.5', '1.0001'])
        q = Fraction(qs)
        hi = lo + rng.choice([3, 10, 50, 100, 300, 1000])
        return '_prod(%s*k/(k+1),k,%d,%d)' % (qs, max(lo, 1), hi), lambda k: q * k / (k + 1), False, max(lo, 1), hi
    if kind == 4:
        qs = rng.choice(['0.5', '0.25', '0.9', '0.3', '0.75'])
        q = Fraction(qs)
        hi = lo + rng.choice([3, 10, 30, 60])
        return '_prod(1-%s^k,k,%d,%d)' % (qs, max(lo, 1), hi), lambda k: 1 - q ** k, False, max(lo, 1), hi
    ct = rng.choice(['0.99', '0.5', '1.001', '0.7'])
    c = Fraction(ct)
    hi = lo + rng.choice([3, 10, 30, 100])
    return '_prod(%s+k/1000,k,%d,%d)' % (ct, lo, hi), lambda k: c + Fraction(k, 1000), False, lo, hi


# Lines once shown wrong: typed decimal bases carried through closed forms, terms
# multiplied or added in 13-digit steps, and an Overflow where the value exists.
KNOWN_SIGNS = [
    ('_sum(k*0.5^k,k,1,50)', lambda k: k * Fraction(1, 2) ** k, True, 1, 50),
    ('_sum(k*0.5^k,k,1,40)', lambda k: k * Fraction(1, 2) ** k, True, 1, 40),
    ('_sum(k*0.5^k,k,1,30)', lambda k: k * Fraction(1, 2) ** k, True, 1, 30),
    ('_sum(k^2*0.5^k,k,1,200)', lambda k: k ** 2 * Fraction(1, 2) ** k, True, 1, 200),
    ('_sum(k*0.25^k,k,1,30)', lambda k: k * Fraction(1, 4) ** k, True, 1, 30),
    ('_sum(k*0.3^k,k,1,30)', lambda k: k * Fraction(3, 10) ** k, True, 1, 30),
    ('_sum(k*0.9^k,k,1,100)', lambda k: k * Fraction(9, 10) ** k, True, 1, 100),
    ('_sum(k*1.5^k,k,2,12)', lambda k: k * Fraction(3, 2) ** k, True, 2, 12),
    ('_sum(k^2*0.25^k,k,0,200)', lambda k: k ** 2 * Fraction(1, 4) ** k, True, 0, 200),
    ('_sum(k^3*0.9^k,k,2,52)', lambda k: k ** 3 * Fraction(9, 10) ** k, True, 2, 52),
    ('_sum(1/(k+0.5),k,1,100)', lambda k: 1 / (k + Fraction(1, 2)), True, 1, 100),
    ('_prod(0.99+k/1000,k,1,100)', lambda k: Fraction(99, 100) + Fraction(k, 1000), False, 1, 100),
    ('_prod(1-0.5^k,k,1,30)', lambda k: 1 - Fraction(1, 2) ** k, False, 1, 30),
    ('_prod(1.001*k/(k+1),k,1,1000)', lambda k: Fraction(1001, 1000) * k / (k + 1), False, 1, 1000),
]


def thirteen_digit_cases(rng, count):
    import thirteen_digit_volume as volume
    cases = []
    known = list(KNOWN_SIGNS)
    while len(cases) < count:
        drawn = not known
        line, term, is_sum, lo, hi = known.pop(0) if known else decimal_sign_case(rng)
        value = Fraction(0 if is_sum else 1)
        for k in range(lo, hi + 1):
            value = value + term(k) if is_sum else value * term(k)
        if value != 0 and not mp.mpf('1e-300') < abs(volume.mpq(value)) < mp.mpf('1e300'):
            continue
        want = volume.accepted(volume.mpq(value))
        if not drawn:
            cases.append((('--decimal',), (), line, want))
        elif rng.random() < 0.2:
            cases.append((rng.choice([volume.STD_REAL, volume.STD_COMPLEX]), (), 'approx(%s)' % line, want))
        else:
            cases.append((rng.choice(DEC_FLAGS), (), line, want))
    return cases


def against(args):
    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    import thirteen_digit_volume as volume
    volume.against(args, thirteen_digit_cases,
                   'tools/oracles/engine/calculus/sum_product_volume.py')


def main():
    args = cli(600, 'sum_product_volume.failing.txt', summary='sum_product_summary')
    if args.against:
        return against(args)
    rng = random.Random(args.seed)
    cases = []
    while len(cases) < args.count:
        is_sum = rng.random() < 0.7
        t, lo, hi, kind, fn = sum_case(rng) if is_sum else prod_case(rng)
        opts = rng.choice([(), (), (), ('--decimal',), ('--complex',), ('--display', 'assistant')])
        sign = '_sum' if is_sum else '_prod'
        line = '%s(%s,k,%s,%s)' % (sign, DEC_TEXT.get(t, calc(t)), calc(lo), calc(hi))
        cases.append((opts, line, is_sum, t, lo, hi, kind, fn))
    answers = run_lines(args.bin, [(c[0], [], c[1]) for c in cases], args.batch, args.workers)
    tally = Tally()
    for (opts, line, is_sum, t, lo, hi, kind, fn), ans in zip(cases, answers):
        dec = '--decimal' in opts
        tol = 2e-9 if (dec or '.' in ans) else 1e-14
        if ans.startswith('<<HANG'):
            tally.add('hang', line, ans, opts=opts)
            continue
        if is_fault(ans):
            tally.add('wrong', line, ans, 'crash', opts=opts)
            continue
        if kind == 'num':
            trn = (sum_between if is_sum else prod_between)(t, lo, hi)
            if trn.has(sp.zoo) or trn.has(sp.nan) or trn == sp.zoo:
                tally.add('right' if (ans == 'Undefined' or ans.startswith('ERROR') or ans[:2] in ('∑(', '∏(')) else 'wrong',
                          line, ans, 'truth undefined', opts)
                continue
        if ans == 'Undefined':
            tally.add('honest', line, ans, 'Undefined', opts)
            continue
        if ans.startswith('∑(') or ans.startswith('∏(') or ans.startswith('ERROR'):
            tally.add('honest', line, ans, opts=opts)
            continue
        try:
            got = parse(ans)
            got = got.subs({sp.Symbol('k'): K, sp.Symbol('n'): Nn})
            if kind == 'num':
                tr = (sum_between if is_sum else prod_between)(t, lo, hi)
                st = shown_tol(ans)
                if st is not None:
                    ok = abs(complex(sp.N(got, 40)) - complex(sp.N(tr, 40))) <= st + 1e-15 * abs(complex(sp.N(tr, 40)))
                else:
                    ok = close(complex(sp.N(got, 40)), complex(sp.N(tr, 40)), tol, tol) if ans != 'Undefined' else False
                note = 'truth %s' % tr
            elif kind == 'inf':
                if is_sum:
                    tr = with_time(lambda: sp.summation(t, (K, lo, sp.oo)))
                else:
                    tr = with_time(lambda: sp.product(t, (K, lo, sp.oo)))
                tv = complex(sp.N(tr, 40))
                st = shown_tol(ans)
                ok = abs(complex(sp.N(got, 40)) - tv) <= st + 1e-15 * abs(tv) if st is not None else close(complex(sp.N(got, 40)), tv, tol, tol)
                note = 'truth %s' % tr
            else:
                ok = True
                note = ''
                for nv in (3, 7, 12, 20):
                    g = got.subs(Nn, nv)
                    g = g.replace(sp.factorial, lambda z: sp.factorial(z))
                    tv = fn(nv)
                    gv = complex(sp.N(g, 40))
                    if not close(gv, complex(sp.N(tv, 40)), tol, tol):
                        ok = False
                        note = 'at n=%d got %s truth %s' % (nv, gv, sp.N(tv, 20))
                        break
            tally.add('right' if ok else 'wrong', line, ans, note, opts)
        except Exception as ex:
            tally.add('wrong', line, ans, 'unparsed %s' % ex, opts)
    tally.finish(args.out)


if __name__ == '__main__':
    main()
