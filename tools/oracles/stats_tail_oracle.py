#!/usr/bin/env python3
"""Oracle vectors for the far tails of the statistics distributions and the
fits on clustered x, from mpmath alone (50 digits, each value checked
against a second evaluation at 80 digits; no double arithmetic in the
chain):

- TCD: Student's t tails P(T > t) = I_{df/(df+t^2)}(df/2, 1/2) / 2 for
  |t| from 1E-6 to 1E6 and df from 1 to 1E6, whole and fractional, the
  lower tails and the central intervals, and small areas near 0 to their
  relative digits (from ½·I_x(½, df/2), x = t²/(df + t²));
- TPD at large df from the log-gamma ratio;
- ChiCD upper tails from Q(df/2, x/2) and ChiTest p-values far out;
- the T tests with large t (OneSampleTTest, TwoSampleTTest, LinRegTTest):
  t and df from the exact sums, p from the same tail, every alternative;
- InvNorm in its far tails (areas down to 1E-300) and at levels near 1;
- NormCD with an infinite bound while sigma or |mu| nears the number
  range (the standardized bounds as NormCDZ rows), and InvNorm's left and
  right tails with the area near 1/2, dense and random;
- BinomialCD of a short tail at n from 1E4 to 2E9, summed term by term;
- Binomial and Poisson probabilities past the largest exact count whose
  answer is settled (0 or 1 after the flush below 1E-99), and some that
  are not (error 53);
- quadratic to quartic fits on x clustered far from 0 (r² and MSe of the
  exact weighted least squares).

Writes backup/apps/statistics/calc/tests/data/tails.txt in the format of
stats_oracle.py (NAME ARG ... = EXPECTED ... TOL; "rel" before a relative
tolerance; "err N" for an error number; lists comma-separated). In the
test rows the alternative is -1 for ">", 0 for "!=", 1 for "<".

Run: python3 tools/oracles/stats_tail_oracle.py
"""
import os

import mpmath as mp

from stats_far_tail_oracle import binom_pd

mp.mp.dps = 50

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "backup/apps/statistics/calc/tests/data/tails.txt")


def num(v):
    return mp.nstr(mp.mpf(v), 17, strip_zeros=True).replace("e+", "e")


def twice(f, *args):
    """f at 50 digits, checked against 80."""
    with mp.workdps(50):
        a = f(*args)
    with mp.workdps(80):
        b = f(*args)
    if abs(a) < mp.mpf("1e-100") and abs(b) < mp.mpf("1e-100"):
        return mp.mpf(0)  # below the flush: only its smallness counts
    if a != 0 and abs(a - b) > abs(b) * mp.mpf("1e-30"):
        raise RuntimeError(f"{f.__name__}{args}: {a} against {b}")
    return +b


def beta_series(a, b, x):
    """I_x(a, b) as x^a (1-x)^b / (a B(a, b)) * 2F1(a+b, 1; a+1; x), the
    series summed term by term (x well below 1 here)."""
    front = mp.exp(a * mp.log(x) + b * mp.log1p(-x) - mp.log(a) - mp.log(mp.beta(a, b)))
    total, term, n = mp.mpf(0), mp.mpf(1), 0
    while abs(term) > mp.eps * abs(total):
        total += term
        term *= (a + b + n) / (a + 1 + n) * x
        n += 1
    return front * total


def t_upper(t, df):
    """P(T > t), t >= 0: the smaller of z = df/(df+t^2) and 1 - z keeps its
    digits, each formed by its own quotient."""
    # mpmath's betainc differs between 50 and 80 digits in the 11th digit
    # at t 15, df 499; the plain series agrees with itself. Where z > 1/2
    # the tail is 1 less the complement's series, which cancels: 130 more
    # digits keep every tail above the flush at 1E-99.
    with mp.workdps(mp.mp.dps + 130):
        t, df = mp.mpf(t), mp.mpf(df)
        z, z1 = df / (df + t * t), t * t / (df + t * t)
        h = mp.mpf(1) / 2
        if z < z1:
            v = beta_series(df / 2, h, z) / 2
        else:
            v = (1 - beta_series(h, df / 2, z1)) / 2
    return +v


def t_between(lo, hi, df):
    """P(lo < T < hi) (negative for lo > hi), every tail taken directly:
    P(T > t) for t >= 0, P(T < t) for t <= 0."""
    def val(v):
        return mp.inf if v == "inf" else (-mp.inf if v == "-inf" else mp.mpf(v))

    def tail(t):
        # The mass beyond |t|, 0 at an infinite bound.
        return mp.mpf(0) if mp.isinf(t) else t_upper(abs(t), df)

    def value(a, b):  # a < b
        if a >= 0:
            return tail(a) - tail(b)
        if b <= 0:
            return tail(b) - tail(a)
        return 1 - tail(a) - tail(b)

    a, b = val(lo), val(hi)
    return value(a, b) if a <= b else -value(b, a)


def pnum(v):
    """A probability as text: 0 below the flush."""
    return "0" if v < mp.mpf("1e-99") else num(v)


def prob(value, tol_rel="1e-9"):
    """A probability's expected text and tolerance: relative for the small
    ones, absolute near 1, 0 below the flush."""
    if value < mp.mpf("1e-99"):
        return "0 1e-99"
    if value < mp.mpf("0.5"):
        return f"{num(value)} rel {tol_rel}"
    return f"{num(value)} 1e-12"


def t_rows():
    out = ["# TCD: upper and lower tails and central intervals"]
    dfs = ["1", "2", "3", "5", "10", "15", "28", "29", "30", "100", "499", "500", "999", "1000", "2.5", "10.5",
           "123.4", "1e4", "1e5", "1e6"]
    ts = ["1e-6", "0.001", "0.5", "2", "5", "15", "30", "100", "1000", "1e6"]
    for df in dfs:
        for t in ts:
            p = twice(t_upper, t, df)
            out.append(f"TCD {t} inf {df} = {prob(p)}")
            out.append(f"TCD -inf -{t} {df} = {prob(p)}")
            # The middle is 1 less two tails: to the 10 digits shown.
            out.append(f"TCD -{t} {t} {df} = {num(1 - 2 * p)} 1e-10")
    # The cases seen failing, and bounds off the axis.
    for lo, hi, df in (("15", "inf", "30"), ("1000", "inf", "30"), ("10", "inf", "499"), ("10", "inf", "500"),
                       ("1e6", "inf", "3"), ("40", "inf", "11"), ("30.7", "inf", "28"), ("-inf", "-30.7", "28"),
                       ("12", "40", "7"), ("-40", "-12", "7"), ("-3", "1e4", "4"), ("2", "-2", "5")):
        pr = twice(t_between, lo, hi, df)
        out.append(f"TCD {lo} {hi} {df} = {num(pr)} 1e-12" if pr < 0 else f"TCD {lo} {hi} {df} = {prob(pr)}")
    return out


def t_central(t, df):
    """P(0 < T < t), t >= 0, from the central beta: ½·I_x(½, df/2) with
    x = t²/(df + t²), which keeps a small area's digits."""
    with mp.workdps(mp.mp.dps + 30):
        t, df = mp.mpf(t), mp.mpf(df)
        return +(mp.betainc(mp.mpf(1) / 2, df / 2, 0, t * t / (df + t * t), regularized=True) / 2)


def t_near_zero(lo, hi, df):
    """P(lo < T < hi) for bounds near 0, from the central areas (negative
    for lo > hi)."""
    a, b = mp.mpf(lo), mp.mpf(hi)
    sign = 1 if a < b else -1
    a, b = min(a, b), max(a, b)
    c = lambda v: t_central(abs(v), df)
    if a <= 0 <= b:
        v = c(a) + c(b)
    else:
        v = abs(c(b) - c(a))
    return sign * v


def t_density(t, df):
    """The t density from the log-gamma ratio at 50 digits."""
    t, df = mp.mpf(t), mp.mpf(df)
    return mp.exp(mp.loggamma((df + 1) / 2) - mp.loggamma(df / 2) - mp.log(df * mp.pi) / 2
                  - (df + 1) / 2 * mp.log1p(t * t / df))


def t_small_rows():
    out = ["# TCD: small areas near 0, to relative digits; TPD at large df"]
    for lo, hi, df in (("-1e-10", "1e-10", "5"), ("0", "1e-10", "30"), ("-1e-12", "2e-12", "2.5"),
                       ("-1e-6", "1e-6", "499"), ("1e-10", "3e-10", "7"), ("-3e-10", "-1e-10", "7"),
                       ("1e-8", "-1e-8", "10"), ("-1e-9", "1e-9", "1e4"), ("-2e-9", "1e-9", "123.4"),
                       ("-1e-9", "2e-9", "3e6"), ("0.3", "0.31", "4"), ("-0.5", "1e-9", "3"), ("0", "0.2", "1"),
                       ("-1e-40", "1e-40", "1")):
        v = twice(t_near_zero, lo, hi, df)
        out.append(f"TCD {lo} {hi} {df} = {num(v)} rel 1e-10")
    for t, df in (("15", "1e4"), ("3", "499"), ("3", "1e4"), ("0.5", "1e5"), ("12", "1e5"), ("2", "123.4"),
                  ("1", "1e6"), ("8", "2000")):
        # exp of a kernel near -112 keeps about 11 digits in 13-digit arithmetic.
        out.append(f"TPD {t} {df} = {num(twice(t_density, t, df))} rel 1e-10")
    return out


def chi_upper(lo, hi, df):
    """P(lo < X < hi) for chi-square df, lo and hi above the mean: the
    difference of the upper tails."""
    k = mp.mpf(df) / 2
    q = lambda v: mp.mpf(0) if v == "inf" else mp.gammainc(k, mp.mpf(v) / 2, mp.inf, regularized=True)
    return q(lo) - q(hi)


def chi_rows():
    out = ["# ChiCD upper tails and the ChiTest p far out: lower upper df; rows cells = chi2 p df expected"]
    for lo, hi, df in (("50", "inf", "1"), ("50", "inf", "2"), ("100", "inf", "30"), ("100", "inf", "5"),
                       ("300", "inf", "100"), ("60", "80", "1"), ("20", "inf", "10"), ("1000", "inf", "500"),
                       ("10.5", "inf", "10"), ("30", "40", "3"), ("2000", "inf", "1"), ("1.5e4", "inf", "1e4"),
                       ("1e15", "inf", "3")):
        out.append(f"ChiCD {lo} {hi} {df} = {prob(twice(chi_upper, lo, hi, df))}")
    out.append(f"ChiCD 80 60 1 = {num(-twice(chi_upper, '60', '80', '1'))} rel 1e-9")
    for cells in (("80", "20", "20", "80"), ("100", "1", "1", "100"), ("30", "10", "5", "10", "30", "10")):
        n = [mp.mpf(c) for c in cells]
        columns = 2 if len(n) == 4 else 3
        rows = len(n) // columns
        rs = [sum(n[i * columns:(i + 1) * columns]) for i in range(rows)]
        cs = [sum(n[j::columns]) for j in range(columns)]
        tot = sum(rs)
        e = [rs[i] * cs[j] / tot for i in range(rows) for j in range(columns)]
        chi2 = sum((o - x) ** 2 / x for o, x in zip(n, e))
        df = (rows - 1) * (columns - 1)
        p = twice(lambda c, d: mp.gammainc(mp.mpf(d) / 2, c / 2, mp.inf, regularized=True), chi2, df)
        vals = " ".join([num(chi2), pnum(p), str(df)] + [num(x) for x in e])
        out.append(f"ChiTest {rows} {','.join(cells)} = {vals} rel 1e-9")
    return out


def p_of(alternative, t, df):
    upper = twice(t_upper, t, df)
    if alternative == 0:
        return 2 * upper
    tail_above = upper if t > 0 else 1 - upper  # P(T > t)
    return tail_above if alternative == -1 else 1 - tail_above


def test_rows():
    out = ["# T tests with large t: t, p (and df)"]
    # OneSampleTTest alt mu0 mean sx n = t p
    for mean, sx, n in (("1.492555785315", "1", "101"), ("3.713906763541", "1", "29"), ("3.072", "0.5388", "29"),
                        ("-3.072", "0.5388", "29"), ("12.5", "0.25", "4"), ("0.5", "0.001", "1000001")):
        m, s, k = mp.mpf(mean), mp.mpf(sx), mp.mpf(n)
        t = m / (s / mp.sqrt(k))
        for alt in (-1, 0, 1):
            p = p_of(alt, t, k - 1)
            out.append(f"OneSampleTTest {alt} 0 {mean} {sx} {n} = {num(t)} {pnum(p)} rel 1e-8")
    # TwoSampleTTest alt m1 s1 n1 m2 s2 n2 pooled = t p df
    for m1, s1, n1, m2, s2, n2 in (("10", "0.5", "12", "3", "0.7", "15"), ("1.5", "0.01", "40", "1", "0.02", "9")):
        a = [mp.mpf(v) for v in (m1, s1, n1, m2, s2, n2)]
        for pooled in (0, 1):
            if pooled:
                df = a[2] + a[5] - 2
                sp = mp.sqrt(((a[2] - 1) * a[1] ** 2 + (a[5] - 1) * a[4] ** 2) / df)
                t = (a[0] - a[3]) / (sp * mp.sqrt(1 / a[2] + 1 / a[5]))
            else:
                u1, u2 = a[1] ** 2 / a[2], a[4] ** 2 / a[5]
                t = (a[0] - a[3]) / mp.sqrt(u1 + u2)
                df = (u1 + u2) ** 2 / (u1 ** 2 / (a[2] - 1) + u2 ** 2 / (a[5] - 1))
            for alt in (-1, 0, 1):
                p = p_of(alt, t, df)
                out.append(f"TwoSampleTTest {alt} {m1} {s1} {n1} {m2} {s2} {n2} {pooled} = "
                           f"{num(t)} {pnum(p)} {num(df)} rel 1e-8")
    # LinRegTTest alt xs ys [fs] = t p df a b s r r2
    for xs, ys, fs in linreg_sets():
        x = [mp.mpf(v) for v in xs]
        y = [mp.mpf(v) for v in ys]
        w = [mp.mpf(v) for v in fs] if fs else [mp.mpf(1)] * len(x)
        n = sum(w)
        xb = sum(wi * v for wi, v in zip(w, x)) / n
        yb = sum(wi * v for wi, v in zip(w, y)) / n
        sxx = sum(wi * (v - xb) ** 2 for wi, v in zip(w, x))
        syy = sum(wi * (v - yb) ** 2 for wi, v in zip(w, y))
        sxy = sum(wi * (u - xb) * (v - yb) for wi, u, v in zip(w, x, y))
        b = sxy / sxx
        a = yb - b * xb
        r = sxy / mp.sqrt(sxx * syy)
        # s from the residuals and t as the slope over its standard error:
        # no 1 - r², whatever the code does.
        s_res = mp.sqrt(sum(wi * (v - a - b * u) ** 2 for wi, u, v in zip(w, x, y)) / (n - 2))
        t = b / (s_res / mp.sqrt(sxx))
        for alt in (-1, 0, 1):
            p = p_of(alt, t, n - 2)
            vals = " ".join([num(t), pnum(p)] + [num(v) for v in (n - 2, a, b, s_res, r, r * r)])
            lists = [",".join(xs), ",".join(ys)] + ([",".join(fs)] if fs else [])
            # The 10 digits shown, but where the residuals are 1E-6 of the
            # data: 13-digit residuals keep 7 of their digits there (t from
            # 1 - r² kept 1).
            tol = "1e-6" if 1 - r * r < mp.mpf("1e-10") else "5e-10"
            out.append(f"LinRegTTest {alt} {' '.join(lists)} = {vals} rel {tol}")
    return out


def linreg_sets():
    """(xs, ys, frequencies or None): points near a line, the same far from
    0, points nearer a line than r² can show (1 - r² = 1E-12), calendar
    years, and ordinary scatter."""
    import random
    rnd = random.Random(11)
    twelve = [str(i) for i in range(1, 13)]
    y1 = "2.07,3.93,6.02,8.03,9.87,12.13,13.97,15.98,18.07,20.03,21.87,24.08".split(",")
    y2 = "1.01,2.02,2.99,4.01,5,5.99,7.02,8,9.01,9.99,11.02,12".split(",")
    sets = [
        (twelve, y1, None),
        (twelve, y2, None),
        ([str(i) for i in range(1, 9)], "16,13.9,12.1,10,8.05,5.95,4,2.02".split(","), None),
        ([str(1000000 + i) for i in range(1, 13)], y1, None),
        ([str(1000000 + i) for i in range(1, 13)], [str(mp.mpf(v) + 5000) for v in y2], None),
        ([str(i) for i in range(1, 11)],
         [mp.nstr(3 * i + 7 + mp.mpf(d) * mp.mpf("1e-5"), 15) for i, d in
          zip(range(1, 11), (1, -2, 1, 0, 2, -1, -1, 2, 0, -2))], None),
        ([str(2000 + i) for i in range(12)], [mp.nstr(mp.mpf(50 - 1.5 * i + rnd.gauss(0, 0.3)), 5) for i in range(12)], None),
        ([mp.nstr(mp.mpf(rnd.uniform(0, 10)), 4) for _ in range(15)], [mp.nstr(mp.mpf(rnd.uniform(0, 10)), 4) for _ in range(15)],
         None),
        ([mp.nstr(mp.mpf(rnd.uniform(-5, 5)), 5) for _ in range(20)],
         None, None),
        (twelve, y2, "1,2,1,3,1,1,2,1,1,4,1,2".split(",")),
    ]
    # Ordinary scatter with a slope: y from x.
    xs = sets[8][0]
    sets[8] = (xs, [mp.nstr(mp.mpf(0.8 * float(v) + rnd.gauss(0, 2)), 5) for v in xs], None)
    return sets


def normal_lower_quantile(area):
    """z with P(Z < z) = area < 1/2: erfc(-z/sqrt 2) = 2 area solved on the
    logarithms (erfinv(1 - 2 area) keeps none of a tiny area's digits)."""
    a = mp.mpf(area)
    y = mp.findroot(lambda v: mp.log(mp.erfc(v)) - mp.log(2 * a), mp.sqrt(-mp.log(a)))
    return -mp.sqrt(2) * y


def norm_rows():
    out = ["# InvNorm in the far tails: tail area sigma mu = x1 [x2]"]
    for area in ("1e-5", "1e-9", "1e-12", "3e-14", "1e-15", "1e-20", "1e-50", "1e-99", "1e-150", "1e-300",
                 "0.0001234567890123", "0.15", "0.2"):
        q = twice(normal_lower_quantile, area)
        out.append(f"InvNorm -1 {area} 1 0 = {num(q)} rel 1e-11")
        out.append(f"InvNorm 1 {area} 2 3 = {num(3 - 2 * q)} rel 1e-11")
        upper = 1 - mp.mpf(area)
        if mp.mpf(area) >= mp.mpf("1e-12") and mp.nstr(upper, 13) == mp.nstr(upper, 30):
            # 1 - area as a 13-digit left area.
            out.append(f"InvNorm -1 {num(upper)} 1 0 = {num(-q)} rel 1e-11")
    for c in ("0.9999999", "0.999999999", "0.9999999999999", "0.999999999999"):
        q = twice(lambda v: -normal_lower_quantile((1 - mp.mpf(v)) / 2), c)
        out.append(f"InvNorm 0 {c} 1 0 = {num(q)} {num(-q)} rel 1e-11")
    out.append("# The t critical values at very large df rest on the same inverse")
    for c, df in (("0.999999999", "5e6"), ("0.9999999999", "1e9")):
        # The normal quantile corrected for df, exact to 1E-12 here, is not
        # an oracle: the quantile is solved for on the tail's logarithm.
        q = (1 - mp.mpf(c)) / 2
        lo = mp.findroot(lambda v: mp.log(t_upper(v, df)) - mp.log(q), -normal_lower_quantile(q))
        out.append(f"TCritical {c} {df} = {num(-lo)} {num(lo)} rel 1e-9")
    return out


def ncd(lo, hi, sigma, mu):
    """P(lo < X < hi) for X normal(mu, sigma), negative for lo > hi; an
    infinite bound's tail is 0 or 1 whatever sigma and mu."""
    def z(v):
        return v if mp.isinf(v) else (v - mu) / sigma
    a, b = z(lo), z(hi)
    if a > b:
        return -ncd(hi, lo, sigma, mu)
    def phi(v):
        # mpmath's erfc overflows far out; Phi is 0 or 1 there to any digits.
        return mp.mpf(0) if v < -1e6 else (mp.mpf(1) if v > 1e6 else mp.ncdf(v))
    # Above the mean the upper tails, so that a far tail keeps its digits.
    return phi(-a) - phi(-b) if a >= 0 else phi(b) - phi(a)


def bound(v):
    return mp.inf if v == "inf" else (-mp.inf if v == "-inf" else mp.mpf(v))


def d13(v):
    """v as a 13-digit decimal text."""
    if v == 0:
        return "0"
    return mp.nstr(mp.mpf(v), 13, strip_zeros=True).replace("e+", "e")


def norm_range_rows():
    """NormCD with an infinite bound while sigma or |mu| nears the number
    range, where a finite stand-in for the infinity is no longer far out."""
    out = ["# NormCD near the range: lower upper sigma mu = prob; NormCDZ ... = zLower zUpper"]
    E = mp.mpf
    cases = [("-inf", "inf", "1", "9e299"), ("-inf", "inf", "1e298", "5e298"), ("-inf", "inf", "1e299", "0"),
             ("-inf", "0", "1e299", "0"), ("-inf", "-2e299", "2e298", "0"),
             ("8.266191129068e299", "inf", "2.752801952756e299", "0"), ("inf", "-inf", "9.99e299", "-9.99e299"),
             ("inf", "inf", "1e299", "0"), ("-inf", "-inf", "1", "9e299"), ("-inf", "inf", "1e-99", "-9.99e299"),
             ("inf", "-inf", "5e299", "0"), ("-inf", "-9.99e299", "1e299", "9.99e299")]
    # A dense sweep of the halves: 0.5 at every sigma.
    for j in range(0, 300, 6):
        sg = d13(E(10) ** (E(297) + E(j) / 100))
        cases += [("-inf", "0", sg, "0"), ("0", "inf", sg, "0")]
    import random
    rnd = random.Random(13)
    for _ in range(120):
        # sigma near the range, the finite bound within 12 sigma of mu.
        sg = mp.mpf(d13(E(10) ** rnd.uniform(296, 299.99)))
        mu = mp.mpf(0) if rnd.random() < 0.4 else mp.mpf(d13(sg * rnd.uniform(-50, 50)))
        b = mp.mpf(d13(mu + sg * rnd.uniform(-12, 12)))
        if abs(mu) >= E("9.99e299") or abs(b) >= E("9.99e299"):
            continue
        lo, hi = ("-inf", d13(b)) if rnd.random() < 0.5 else (d13(b), "inf")
        if rnd.random() < 0.2:
            lo, hi = hi, lo
        cases.append((lo, hi, d13(sg), d13(mu)))
    for _ in range(40):
        # mu near the range, sigma small: the bound at mu or at 0.
        sg = d13(E(10) ** rnd.uniform(-5, 5))
        mu = d13(rnd.choice([-1, 1]) * rnd.uniform(1, 9.99) * E(10) ** rnd.uniform(297, 299))
        b = rnd.choice([mu, "0"])
        cases.append(("-inf", b, sg, mu) if rnd.random() < 0.5 else (b, "inf", sg, mu))
    for lo, hi, sg, mu in cases:
        p = twice(lambda a, b, c, d: ncd(bound(a), bound(b), mp.mpf(c), mp.mpf(d)), lo, hi, sg, mu)
        if p < 0:
            out.append(f"NormCD {lo} {hi} {sg} {mu} = {num(p)} 1e-10")
        elif p < mp.mpf("1e-99"):
            out.append(f"NormCD {lo} {hi} {sg} {mu} = 0 1e-99")
        else:
            # b/sigma - mu/sigma keeps 13 digits of the larger part only.
            out.append(f"NormCD {lo} {hi} {sg} {mu} = {num(p)} rel 1e-9" if p < mp.mpf("0.5")
                       else f"NormCD {lo} {hi} {sg} {mu} = {num(p)} 1e-10")
    # The standardized bounds with mu = 0: an infinite bound's z is infinite.
    for lo, hi, sg, mu in cases:
        if mu != "0":
            continue
        zs = [b if b in ("inf", "-inf") else num(mp.mpf(b) / mp.mpf(sg)) for b in (lo, hi)]
        out.append(f"NormCDZ {lo} {hi} {sg} 0 = {zs[0]} {zs[1]} rel 1e-12")
    return out


def norm_median_rows():
    """InvNorm's left and right tails with the area near 1/2, where
    2 area - 1 cancels: the quantile from the area's exact offset."""
    out = ["# InvNorm near the median: tail area sigma mu = x1"]
    E = mp.mpf
    half = E(1) / 2

    def quantile(tail, area, sigma, mu):
        d = mp.mpf(sigma) * mp.sqrt(2) * mp.erfinv(2 * (mp.mpf(area) - half))
        return mp.mpf(mu) + d if tail < 0 else mp.mpf(mu) - d

    cases = []
    # Dense: 0.5 +- k 10^-j, j = 2 to 13, both tails.
    for j in range(2, 14):
        for k in range(1, 10):
            for sign in (1, -1):
                a = d13(half + sign * k * E(10) ** -j)
                cases.append((-1 if (j + k) % 2 else 1, a, "1", "0"))
    import random
    rnd = random.Random(17)
    for _ in range(120):
        # 13-digit areas within 1E-2 of 1/2, sigma over the decades.
        a = d13(half + rnd.choice([-1, 1]) * E(10) ** rnd.uniform(-13, -2))
        sg = "1" if rnd.random() < 0.5 else d13(E(10) ** rnd.uniform(-50, 50))
        cases.append((rnd.choice([-1, 1]), a, sg, "0"))
    for tail, a, sg, mu in cases:
        q = twice(quantile, tail, a, sg, mu)
        out.append(f"InvNorm {tail} {a} {sg} {mu} = {num(q)} rel 1e-11")
    return out


def binom_lower(x, n, p):
    n, p = mp.mpf(n), mp.mpf(p)
    return sum(binom_pd(mp.mpf(k), n, p) for k in range(int(x) + 1))


def discrete_rows():
    out = ["# BinomialCD of short lower tails at large n: x n p"]
    for x, n, p in (("0", "10000000", "1e-7"), ("0", "1000000000", "1e-9"), ("2", "2000000000", "1e-9"),
                    ("5", "10000000", "3e-7"), ("0", "10000", "0.0001"), ("3", "100000", "0.00002"),
                    ("10", "150000000", "1e-7"), ("0", "1999999999", "5e-10"), ("7", "123456789", "4e-8")):
        v = twice(binom_lower, x, n, p)
        out.append(f"BinomialCD {x} {n} {p} = {prob(v, '1e-11')}")
    out.append("# Geometric laws at tiny p, where 1 - p and (1 - p)^x cancel: x p")
    for x, p in (("2", "1e-12"), ("1000", "1e-9"), ("10", "1e-6"), ("1000000000", "1e-12"), ("3", "1e-15")):
        cd = twice(lambda x, p: 1 - (1 - mp.mpf(p)) ** mp.mpf(x), x, p)
        pd = twice(lambda x, p: mp.mpf(p) * (1 - mp.mpf(p)) ** (mp.mpf(x) - 1), x, p)
        out.append(f"GeoCD {x} {p} = {prob(cd, '1e-11')}")
        out.append(f"GeoPD {x} {p} = {prob(pd, '1e-11')}")
    out.append("# Past the largest exact count: settled answers, and 53 where nothing is settled")
    out.append("PoissonCD 1e300 5 = 1 1e-12")
    out.append("PoissonPD 1e300 5 = 0 1e-99")
    out.append("PoissonCD 2e15 1e15 = 1 1e-12")
    out.append("PoissonCD 1e16 2e16 = 0 1e-99")
    out.append("PoissonPD 1e16 2e16 = 0 1e-99")
    out.append("BinomialCD 3 1e300 0.5 = 0 1e-99")
    out.append("BinomialCD 9e15 1e16 0.5 = 1 1e-12")
    out.append("BinomialCD 4e15 1e16 0.5 = 0 1e-99")
    out.append("BinomialPD 4e15 1e16 0.5 = 0 1e-99")
    out.append("PoissonCD 2e15 2e15 = err 53")
    out.append("PoissonPD 1e300 1e300 = err 53")
    out.append("BinomialCD 5e15 1e16 0.5 = err 53")
    out.append("BinomialPD 3 1e298 0.5 = err 53")
    return out


def wls_fit(x, y, w, deg):
    k = deg + 1
    A = mp.matrix(k, k)
    bb = mp.matrix(k, 1)
    for xi, yi, wi in zip(x, y, w):
        row = [xi ** p for p in range(deg, -1, -1)]
        for r in range(k):
            bb[r] += wi * row[r] * yi
            for c in range(k):
                A[r, c] += wi * row[r] * row[c]
    coef = mp.lu_solve(A, bb)
    pred = [sum(coef[i] * xi ** (deg - i) for i in range(k)) for xi in x]
    W = sum(w)
    ybar = sum(wi * yi for yi, wi in zip(y, w)) / W
    ssres = sum(wi * (yi - pi) ** 2 for yi, pi, wi in zip(y, pred, w))
    sstot = sum(wi * (yi - ybar) ** 2 for yi, wi in zip(y, w))
    return 1 - ssres / sstot, ssres / (W - deg - 1)


def regression_rows():
    out = ["# Fits on clustered x: RegFit TYPE X Y F = r2 MSe (3 linear, 5 quadratic, 6 cubic, 7 quartic)"]
    import random
    rnd = random.Random(7)
    sets = [
        (["1000.%03d" % i for i in range(1, 11)], "3,1,4,1,5,9,2,6,5,3".split(","), None),
        ([str(2000 + i) for i in range(21)],
         [mp.nstr(100 + 3 * i + 0.2 * i * i + rnd.gauss(0, 5), 8) for i in range(21)], None),
        (["%d.%d" % (123456, i) for i in range(12)],
         [mp.nstr(rnd.uniform(-2, 2) + 0.5 * i, 6) for i in range(12)], None),
        (["1000.%03d" % i for i in range(1, 11)], "3,1,4,1,5,9,2,6,5,3".split(","), "1,2,1,3,1,2,1,1,2,1".split(",")),
        (["-5000.%02d" % (i * 7) for i in range(9)], [mp.nstr(rnd.gauss(10, 3), 6) for _ in range(9)], None),
    ]
    # Straight lines far from 0, where a·x + b cancels.
    lines = [
        ([str(1000000 + i) for i in range(1, 13)],
         ["%.7g" % (2 + 0.75 * i + rnd.gauss(0, 0.1)) for i in range(1, 13)], None),
        ([str(2000 + i) for i in range(21)], ["%.6g" % (50 - 1.5 * i + rnd.gauss(0, 2)) for i in range(21)],
         [str(1 + i % 3) for i in range(21)]),
    ]
    with mp.workdps(120):
        for xs, ys, fs in sets:
            x = [mp.mpf(v) for v in xs]
            y = [mp.mpf(v) for v in ys]
            w = [mp.mpf(v) for v in fs] if fs else [mp.mpf(1)] * len(x)
            for deg, kind in ((2, 5), (3, 6), (4, 7)):
                r2, mse = wls_fit(x, y, w, deg)
                out.append(f"RegFit {kind} {','.join(xs)} {','.join(ys)} {','.join(fs) if fs else '1'} = "
                           f"{num(r2)} {num(mse)} rel 1e-8")
        for xs, ys, fs in sets[:1] + lines:
            x = [mp.mpf(v) for v in xs]
            y = [mp.mpf(v) for v in ys]
            w = [mp.mpf(v) for v in fs] if fs else [mp.mpf(1)] * len(x)
            r2, mse = wls_fit(x, y, w, 1)
            out.append(f"RegFit 3 {','.join(xs)} {','.join(ys)} {','.join(fs) if fs else '1'} = "
                       f"{num(r2)} {num(mse)} rel 1e-10")
    return out


def main():
    lines = (t_rows() + t_small_rows() + chi_rows() + test_rows() + norm_rows() + norm_range_rows() +
             norm_median_rows() + discrete_rows() + regression_rows())
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")
    print(f"{len(lines)} lines to {OUT}")


if __name__ == "__main__":
    main()
