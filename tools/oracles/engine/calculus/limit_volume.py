"""Volume check of the lim command: removable singularities built from Taylor
remainders, rational functions at infinity and at poles (both sides), growth
comparisons, 0*infinity and 0^0 forms, abs and signum, shifted points,
quotient chains and differences of roots at plus and minus infinity, in
Standard, Decimal, Complex, Degree and Assistant modes, against sympy's limit
(two-sided limits from both one-sided ones; no common value = Undefined).

usage: python3 limit_volume.py --bin DIR [--out FILE] [--seed N] [--count N]

With --against OLD_DIR: limits at a whole point of powers of a typed decimal
(q^x, x^j q^x, q^x/x, (1 + d)^x + c), where the function is continuous and
the limit is its value, through both builds in Decimal Real and Complex
(radians and degrees) and as approx(...) in Standard, each answer held to
the exact value rounded once to 13 digits (thirteen_digit_volume.py:
counts, regressions, summary in --summary DIR); --vectors FILE writes the
lines the new build mends and a sample of the others.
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


def analytic(rng):
    c = rng.choice([1, 2, 3, -1, -2, sp.Rational(1, 2)])
    return rng.choice([sp.exp(c * X), sp.sin(c * X), sp.cos(c * X), sp.log(1 + c * X), 1 / (1 + c * X),
                       sp.sqrt(1 + c * X), sp.atan(c * X), sp.tan(c * X), sp.sinh(c * X), sp.cosh(c * X),
                       sp.tanh(c * X), sp.asin(X / 2), sp.asinh(c * X), (1 + X) ** c, 2 ** (c * X),
                       sp.exp(sp.sin(X)), sp.sin(sp.sin(X)), sp.log(sp.cos(X)), sp.exp(X) * sp.sin(X)])


def rpoly(rng, deg, lo=-4, hi=4):
    p = sum(rng.randint(lo, hi) * X ** i for i in range(deg))
    return p + rng.choice([1, 2, 3, -1, -2]) * X ** deg


def family(rng):
    k = rng.randrange(12)
    if k == 0:
        # removable: (f - T_m f)/x^(m+1) at 0
        f = analytic(rng)
        m = rng.randint(0, 3)
        t = sp.series(f, X, 0, m + 1).removeO()
        e = (f - t) / X ** (m + 1 + rng.choice([0, 0, 0, 1]))
        return e, 0, rng.choice([0, 0, 1, -1])
    if k == 1:
        # rational function at infinity
        e = rpoly(rng, rng.randint(0, 4)) / rpoly(rng, rng.randint(1, 4))
        return e, rng.choice([sp.oo, -sp.oo]), 0
    if k == 2:
        # rational function at a root of its denominator, one- or two-sided
        r = rng.randint(-3, 3)
        e = rpoly(rng, rng.randint(0, 3)) / ((X - r) ** rng.randint(1, 3) * rpoly(rng, rng.randint(0, 1), 1, 3))
        return e, r, rng.choice([0, 1, -1])
    if k == 3:
        # growth comparisons at infinity
        a, b = rng.randint(0, 4), rng.choice([1, 2, sp.Rational(1, 2)])
        return rng.choice([X ** a * sp.exp(-b * X), sp.log(X) ** a / X ** b, X ** b / sp.log(X) ** (a + 1),
                           (1 + sp.Integer(rng.randint(-3, 3)) / X) ** (b * X), X ** (1 / X),
                           (2 ** X + 3 ** X) ** (1 / X), X * (sp.exp(1 / X) - 1), X * sp.sin(a / X + 0 * X) if a else X * sp.sin(1 / X),
                           sp.sqrt(X ** 2 + a * X) - X, X ** 2 * (1 - sp.cos(b / X)), (X + a) ** b - X ** b,
                           sp.log(X + a + 1) - sp.log(X), sp.atan(X), sp.tanh(a * X + 1), sp.exp(-X) * sp.sin(X),
                           (3 * X + a) / (sp.sqrt(X ** 2 + 1) + b)]), sp.oo, 0
    if k == 4:
        # 0 * infinity and 0^0 at 0 from above
        a = rng.choice([1, 2, 3, sp.Rational(1, 2)])
        return rng.choice([X ** a * sp.log(X), X ** X, X ** (a * X), (sp.sin(X)) ** X, X * sp.log(X) ** 2,
                           X ** (1 / sp.log(X)), (1 + a * X) ** (1 / X), sp.tan(X) ** X,
                           sp.sqrt(X) * sp.log(X), sp.exp(-1 / X) / X ** 2]), 0, 1
    if k == 5:
        # abs and signum
        r = rng.randint(-2, 2)
        e = rng.choice([sp.Abs(X - r) / (X - r), sp.sign(X - r), sp.Abs(X - r), (X - r) * sp.sign(X - r),
                        sp.Abs(X ** 2 - r ** 2) / (X - r) if r else sp.Abs(X) ** 2 / X,
                        sp.Abs(sp.sin(X - r)) / (X - r), sp.sign(X ** 3 - r)])
        return e, r, rng.choice([0, 1, -1])
    if k == 6:
        # continuous at the point: substitution
        a = rng.choice([1, 2, -1, sp.Rational(1, 2), sp.pi / 4 * 0 + sp.Rational(3, 2)])
        return analytic(rng) + rpoly(rng, 2), a, rng.choice([0, 1, -1])
    if k == 7:
        # quotients of two analytic functions vanishing at 0
        f, g = analytic(rng), analytic(rng)
        f0, g0 = f.subs(X, 0), g.subs(X, 0)
        return (f - f0) / (g - g0) if g != g0 and (g - g0).diff(X).subs(X, 0) != 0 else (f - f0) / X, 0, 0
    if k == 8:
        # at -infinity
        a = rng.randint(1, 3)
        return rng.choice([X * sp.exp(X), sp.sqrt(X ** 2 + a * X) + X, (1 + sp.Integer(a) / X) ** X,
                           sp.atan(X), X / sp.sqrt(X ** 2 + a), sp.exp(X) / X ** a, X ** a * 2 ** X]), -sp.oo, 0
    if k == 9:
        # L'Hopital chains
        a = rng.randint(1, 4)
        return rng.choice([(sp.exp(X) - 1 - X) / X ** 2, (sp.tan(X) - X) / X ** 3, (X - sp.sin(X)) / (X - sp.tan(X)),
                           (1 / X - 1 / sp.sin(X)), (1 / X - 1 / (sp.exp(X) - 1)), 1 / sp.log(1 + X) - 1 / X,
                           (sp.cos(a * X) - sp.cos(X)) / X ** 2, (a ** X - 1) / X, sp.log(1 + a * X) / sp.sin(X),
                           (sp.sqrt(1 + X) - sp.sqrt(1 - X)) / X, sp.sin(a * X) / sp.sin(X),
                           (1 - sp.cos(X)) ** 2 / (X ** 3 * sp.sin(X))]), 0, rng.choice([0, 1, -1])
    if k == 10:
        # a shifted point
        a = rng.choice([1, 2, -1, 3])
        return rng.choice([(X ** 2 - a ** 2) / (X - a), sp.sin(X - a) / (X - a), (sp.sqrt(X + 1) - sp.sqrt(a + 1)) / (X - a),
                           (X ** 3 - a ** 3) / (X ** 2 - a ** 2), sp.log(X / a) / (X - a), (sp.exp(X) - sp.exp(a)) / (X - a),
                           (X - a) / sp.tan(X - a), (X ** X - a ** a) / (X - a)]), a, rng.choice([0, 1, -1])
    # polynomial sums and differences at infinity
    a = rng.randint(1, 4)
    return rng.choice([sp.sqrt(X ** 2 + a * X + 1) - sp.sqrt(X ** 2 - a * X), X - sp.sqrt(X ** 2 - a),
                       (X ** 3 + a) ** sp.Rational(1, 3) - X, X * (sp.sqrt(X ** 2 + a) - X),
                       sp.exp(X) / (sp.exp(X) + X ** 3), sp.log(X ** a + 1) / sp.log(X), sp.log(sp.exp(X) + X) - X,
                       X * sp.log(1 + sp.Integer(a) / X), (X + sp.sin(X)) / X, X ** 2 / sp.exp(sp.sqrt(X))]), sp.oo, 0


def oracle(e, a, d):
    if d == 0 and a not in (sp.oo, -sp.oo):
        lp = sp.limit(e, X, a, '+')
        lm = sp.limit(e, X, a, '-')
        if lp == lm:
            return lp
        return sp.nan
    if a in (sp.oo, -sp.oo):
        return sp.limit(e, X, a)
    return sp.limit(e, X, a, '+' if d > 0 else '-')


DEC_FLAGS = [('--decimal',), ('--decimal', '--complex'), ('--decimal', '--angle', 'deg'),
             ('--decimal', '--complex', '--angle', 'deg')]


def thirteen_digit_cases(rng, count):
    from fractions import Fraction
    import thirteen_digit_volume as volume
    cases = [(('--decimal',), (), 'lim(1.001^x,x,1000)', volume.accepted(volume.mpq(Fraction(1001, 1000) ** 1000)))]
    while len(cases) < count:
        qs = rng.choice(['1.001', '0.999', '1.01', '0.99', '1.0001', '0.9', '1.5', '2.5', '0.5', '1.00001'])
        q = Fraction(qs)
        n = rng.choice([rng.randint(2, 60), rng.randint(60, 1000), rng.randint(1000, 20000)])
        kind = rng.randrange(4)
        if kind == 0:
            line, value = 'lim(%s^x,x,%d)' % (qs, n), q ** n
        elif kind == 1:
            j = rng.randint(1, 3)
            line, value = 'lim(x^%d*%s^x,x,%d)' % (j, qs, n), n ** j * q ** n
        elif kind == 2:
            line, value = 'lim(%s^x/x,x,%d)' % (qs, n), q ** n / n
        else:
            c = rng.randint(-3, 3)
            d = q - 1
            dt = ('+%s' if d > 0 else '-%s') % format(abs(d.numerator) / d.denominator, 'f').rstrip('0')
            line, value = 'lim((1%s)^x%+d,x,%d)' % (dt, c, n), q ** n + c
        if value == 0 or not mp.mpf('1e-300') < abs(volume.mpq(value)) < mp.mpf('1e300'):
            continue
        want = volume.accepted(volume.mpq(value))
        if rng.random() < 0.2:
            cases.append((rng.choice([volume.STD_REAL, volume.STD_COMPLEX]), (), 'approx(%s)' % line, want))
        else:
            cases.append((rng.choice(DEC_FLAGS), (), line, want))
    return cases


def against(args):
    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    import thirteen_digit_volume as volume
    volume.against(args, thirteen_digit_cases,
                   'tools/oracles/engine/calculus/limit_volume.py')


def main():
    args = cli(500, 'limit_volume.failing.txt', summary='limit_summary')
    if args.against:
        return against(args)
    rng = random.Random(args.seed)
    modes = [((), 'std')] * 4 + [(('--decimal',), 'dec'), (('--complex',), 'cpx'),
                                 (('--angle', 'deg'), 'deg'), (('--display', 'assistant'), 'asst')]
    cases = []
    seen = set()
    tries = 0
    while len(cases) < args.count and tries < args.count * 6:
        tries += 1
        e, a, d = family(rng)
        opts, tag = rng.choice(modes)
        if tag == 'cpx' and (e.has(sp.Abs) or e.has(sp.sign)):
            continue
        ed = to_degree(e) if tag == 'deg' else e
        key = (str(e), a, d, tag)
        if key in seen:
            continue
        seen.add(key)
        try:
            tr = with_time(lambda: oracle(ed, a, d))
        except Exception:
            continue
        if isinstance(tr, sp.AccumBounds) or tr.has(sp.AccumBounds) or tr.has(sp.Limit):
            tr = sp.nan
        dr = '' if d == 0 and rng.random() < 0.7 else ',%d' % d
        line = 'lim(%s,x,%s%s)' % (calc(e), calc(a), dr)
        cases.append((opts, tag, line, tr))
    answers = run_lines(args.bin, [(o, [], l) for o, t, l, tr in cases], args.batch, args.workers)
    tally = Tally()
    for (opts, tag, line, tr), ans in zip(cases, answers):
        if ans.startswith('<<HANG'):
            tally.add('hang', line, ans, opts=opts)
            continue
        if is_fault(ans):
            tally.add('wrong', line, ans, 'crash', opts=opts)
            continue
        undefined_truth = tr is sp.nan or tr == sp.zoo or tr.has(sp.nan)
        if ans == 'Undefined':
            tally.add('right' if undefined_truth else 'wrong', line, ans, 'truth %s' % tr, opts)
            continue
        if ans.startswith('lim(') or ans.startswith('ERROR'):
            if 'Non-Real' in ans and tag != 'cpx':
                tally.add('honest', line, ans, opts=opts)
            else:
                tally.add('honest', line, ans, opts=opts)
            continue
        try:
            got = parse_deg(ans) if tag == 'deg' else parse(ans)
            if undefined_truth:
                tally.add('wrong', line, ans, 'truth: no limit', opts)
                continue
            if tr in (sp.oo, -sp.oo) or got in (sp.oo, -sp.oo):
                tally.add('right' if got == tr else 'wrong', line, ans, 'truth %s' % tr, opts)
                continue
            gv, tv = complex(sp.N(got, 30)), complex(sp.N(tr, 30))
            tol = 2e-9 if (tag == 'dec' or '.' in ans) else 1e-12
            st = shown_tol(ans)
            ok = abs(gv - tv) <= st + 1e-15 * abs(tv) if st is not None else close(gv, tv, tol, tol)
            tally.add('right' if ok else 'wrong', line, ans, 'truth %s = %s' % (tr, tv), opts)
        except Exception as ex:
            tally.add('wrong', line, ans, 'unparsed %s (truth %s)' % (ex, tr), opts)
    tally.finish(args.out)


if __name__ == '__main__':
    main()
