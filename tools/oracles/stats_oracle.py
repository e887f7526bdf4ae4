#!/usr/bin/python3
"""Oracle vectors for the statistics calculations, from scipy and numpy
(Debian's python3-scipy, python3-numpy), the two-way analysis checked
against statsmodels (python3-statsmodels).

Writes backup/apps/statistics/calc/tests/data/distributions.txt and
backup/apps/statistics/calc/tests/data/tests.txt (tests, intervals and
the analyses of variance; lists as comma-separated numbers) and
backup/apps/statistics/calc/tests/data/regressions.txt and nist.txt (the
NIST StRD certified values of the ANOVA and Norris files that scipy
ships), and commands.txt (one- and two-variable sums by Python fractions,
the list forms of the Z and T commands and the F test, run as command
lines by prgline's tests). One case a
line:

    NAME ARG ... = EXPECTED ... TOL

ARG and EXPECTED are decimal numbers, inf or -inf; "err N" as the whole
expectation is the error number N. TOL is the absolute tolerance of a
probability, or the relative one of other values ("rel" before it). Lines
starting with # are comments.

Run without arguments: /usr/bin/python3 tools/oracles/stats_oracle.py
"""
import math
import os
from fractions import Fraction

import numpy as np
from scipy import stats

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "backup/apps/statistics/calc/tests/data")


def fmt(v):
    if isinstance(v, str):
        return v
    if math.isinf(v):
        return "inf" if v > 0 else "-inf"
    return repr(float(v))


def line(name, args, expected, tol):
    exp = " ".join(fmt(e) for e in expected)
    return f"{name} {' '.join(fmt(a) for a in args)} = {exp} {tol}"


def t_quantile(upper_area, df):
    """The t with the given upper tail. scipy's t.ppf is off by about 1e-8
    for small df; its sf and pdf are accurate, so two Newton steps on them
    refine it."""
    t = stats.t.isf(upper_area, df)
    for _ in range(3):
        t += (stats.t.sf(t, df) - upper_area) / stats.t.pdf(t, df)
    return t


def t_interval(c, df, loc, scale):
    q = t_quantile((1 - c) / 2, df)
    return loc - q * scale, loc + q * scale


def distributions():
    out = ["# distributions: scipy.stats"]
    norm = stats.norm
    for x, s, m in [(0, 1, 0), (1.5, 2, 0.5), (-3, 0.5, 1), (10, 1, 0), (1e60, 1, 0), (0.3, 100, -2)]:
        out.append(line("NormPD", [x, s, m], [norm.pdf(x, m, s)], "rel 1e-11"))
    for lo, hi, s, m in [(-1.96, 1.96, 1, 0), (-math.inf, 0, 2, 0), (-math.inf, math.inf, 1, 0), (1, -1, 1, 0),
                         (2, 2, 1, 0), (-0.3, 0.2, 1, 0), (0.7, 3, 1, 0), (-5, -0.7, 1, 0), (-40, 0.1, 1, 0),
                         (-0.2, 40, 1, 0), (3, 9, 2, 1), (-2.5, math.inf, 1, 0), (0.6, 0.9, 1, 0)]:
        p = norm.cdf(hi, m, s) - norm.cdf(lo, m, s)
        out.append(line("NormCD", [lo, hi, s, m], [p], "1e-12"))
    for tail, area, s, m in [(-1, 0.5, 1, 0), (-1, 0.95, 1, 0), (1, 0.05, 2, 3), (0, 0.95, 1, 0), (0, 0.5, 1, 0),
                             (-1, 0.999, 1, 0), (1, 0.3, 1, 0), (-1, 1e-5, 1, 0)]:
        if tail == -1:
            q = [norm.ppf(area, m, s)]
        elif tail == 1:
            q = [norm.isf(area, m, s)]
        else:
            half = norm.ppf(0.5 + area / 2, m, s) - m
            q = [m + half, m - half]
        out.append(line("InvNorm", [tail, area, s, m], q, "rel 1e-9"))
    t = stats.t
    for x, df in [(0, 1), (1.5, 3), (-2, 7.5), (0.5, 100), (3, 1000)]:
        out.append(line("TPD", [x, df], [t.pdf(x, df)], "rel 1e-10"))
    for lo, hi, df in [(-2, 2, 5), (-math.inf, math.inf, 5), (2, -2, 5), (1, 1, 3), (-1, 3, 1), (0.5, 2, 2),
                       (-3, -1, 10), (-1.5, 4, 499), (0.2, 0.9, 2.5), (-2, 1, 600), (-math.inf, 1.7, 12),
                       (1, 2, 3000000)]:
        p = t.cdf(hi, df) - t.cdf(lo, df)
        tol = "1e-11" if df < 500 and df == int(df) else "1e-9"
        out.append(line("TCD", [lo, hi, df], [p], tol))
    for c, df in [(0.95, 10), (0.95, 1), (0.95, 5), (0.9, 2), (0.99, 30), (0.5, 7), (0.99, 3), (0.99, 4), (0.99, 9)]:
        q = t_quantile((1 - c) / 2, df)
        out.append(line("TCritical", [c, df], [-q, q], "rel 1e-9"))
    chi2 = stats.chi2
    for x, df in [(2, 2), (0.5, 1), (10, 7), (0, 3), (-1, 3), (150, 120)]:
        out.append(line("ChiPD", [x, df], [chi2.pdf(x, df)], "rel 1e-10"))
    for lo, hi, df in [(0, 1980, 2000), (-math.inf, math.inf, 4), (3, 1, 2), (-5, -1, 3), (0.5, 7, 3),
                       (10, 40, 25), (900, 1100, 1000), (0, 0.001, 1)]:
        p = chi2.cdf(hi, df) - chi2.cdf(lo, df)
        out.append(line("ChiCD", [lo, hi, df], [p], "1e-9"))
    f = stats.f
    for x, a, b in [(1, 1, 1), (0.5, 3, 7), (2.5, 10, 20), (1e9, 1, 1)]:
        out.append(line("FPD", [x, a, b], [f.pdf(x, a, b)], "rel 1e-10"))
    for lo, hi, a, b in [(0, math.inf, 3, 7), (2, 1, 3, 7), (-3, -1, 3, 7), (0.5, 2, 4, 9), (8, math.inf, 1, 2),
                         (0, 0.3, 12, 30), (1.2, 3.3, 100, 200)]:
        p = f.cdf(hi, a, b) - f.cdf(lo, a, b)
        out.append(line("FCD", [lo, hi, a, b], [p], "1e-9"))
    binom = stats.binom
    for x, n, p in [(3, 10, 0.5), (0, 5, 0.2), (11, 10, 0.5), (7, 20, 0.05), (40, 100, 0.43), (0, 1, 0.5)]:
        out.append(line("BinomialPD", [x, n, p], [binom.pmf(x, n, p)], "1e-11"))
    for x, n, p in [(3, 10, 0.5), (10, 10, 0.3), (-1, 5, 0.5), (20, 50, 0.4), (0, 8, 0.1), (45, 100, 0.5)]:
        out.append(line("BinomialCD", [x, n, p], [binom.cdf(x, n, p)], "1e-10"))
    # Exact sums in rationals: the cumulative probability keeps 12 of the
    # arithmetic's 13 digits along both tails and on either side of the mean.
    for n in (10, 20, 50, 120):
        for p in ("0.3", "0.5", "0.37", "0.8", "0.05"):
            for x in range(0, n, max(1, n // 5)):
                pf = Fraction(p)
                cdf = sum(math.comb(n, k) * pf ** k * (1 - pf) ** (n - k) for k in range(x + 1))
                out.append(line("BinomialCD", [x, n, float(pf)], [float(cdf)], "rel 5e-12"))
    pois = stats.poisson
    for x, mu in [(0, 2), (3, 2.5), (95, 1), (50, 45.5), (10, 0.1)]:
        out.append(line("PoissonPD", [x, mu], [pois.pmf(x, mu)], "1e-11"))
    for x, mu in [(0, 2), (989, 990), (5, 3.2), (30, 12), (2000, 2100)]:
        out.append(line("PoissonCD", [x, mu], [pois.cdf(x, mu)], "1e-9"))
    geom = stats.geom
    for x, p in [(1, 0.3), (0, 0.3), (5, 0.2), (200, 0.9), (12, 0.05)]:
        out.append(line("GeoPD", [x, p], [geom.pmf(x, p)], "1e-11"))
    for x, p in [(1, 0.3), (5, 0.2), (300, 0.9), (12, 0.05)]:
        out.append(line("GeoCD", [x, p], [geom.cdf(x, p)], "1e-11"))
    return out


ALT = {-1: "greater", 0: "two-sided", 1: "less"}


def seq(values):
    return ",".join(repr(float(v)) for v in values)


def tail_p(dist_sf, dist_cdf, stat, alt):
    if alt == 0:
        return 2 * dist_sf(abs(stat))
    return dist_cdf(stat) if alt == 1 else dist_sf(stat)


def tests():
    out = ["# tests, intervals, analysis of variance: scipy.stats and numpy",
           "# lists are comma-separated; alternative -1 greater, 0 two-sided, 1 less"]
    n01 = stats.norm
    for alt, mu0, sig, mean, n in [(0, 0, 1, 8, 1), (0, 0, 1, 0, 10), (1, 2, 3, 1.2, 25), (-1, 2, 3, 3.1, 25),
                                   (0, 10, 2.5, 10.7, 40)]:
        z = (mean - mu0) / (sig / math.sqrt(n))
        out.append(line("OneSampleZTest", [alt, mu0, sig, mean, n], [z, tail_p(n01.sf, n01.cdf, z, alt)], "1e-12"))
    for alt, s1, s2, m1, n1, m2, n2 in [(0, 1, 1, 1.5, 2, 0, 2), (1, 2, 3, 5, 20, 6, 30), (-1, 2, 3, 6.5, 20, 5, 30)]:
        z = (m1 - m2) / math.sqrt(s1 ** 2 / n1 + s2 ** 2 / n2)
        out.append(line("TwoSampleZTest", [alt, s1, s2, m1, n1, m2, n2], [z, tail_p(n01.sf, n01.cdf, z, alt)], "1e-12"))
    for alt, p0, x, n in [(0, 0.5, 30, 50), (1, 0.3, 12, 60), (-1, 0.25, 40, 120)]:
        ph = x / n
        z = (ph - p0) / math.sqrt(p0 * (1 - p0) / n)
        out.append(line("OnePropZTest", [alt, p0, x, n], [z, tail_p(n01.sf, n01.cdf, z, alt), ph], "1e-12"))
    for alt, x1, n1, x2, n2 in [(0, 30, 50, 20, 50), (1, 10, 40, 22, 60), (-1, 45, 80, 30, 70)]:
        ph = (x1 + x2) / (n1 + n2)
        z = (x1 / n1 - x2 / n2) / math.sqrt(ph * (1 - ph) * (1 / n1 + 1 / n2))
        out.append(line("TwoPropZTest", [alt, x1, n1, x2, n2], [z, tail_p(n01.sf, n01.cdf, z, alt)], "1e-12"))
    for alt, mu0, mean, sx, n in [(0, 5, 5.6, 1.2, 10), (1, 0, -0.4, 2, 15), (-1, 100, 103, 9, 30)]:
        t = (mean - mu0) / (sx / math.sqrt(n))
        dist = stats.t(n - 1)
        out.append(line("OneSampleTTest", [alt, mu0, mean, sx, n], [t, tail_p(dist.sf, dist.cdf, t, alt)], "1e-11"))
    a = [5.1, 4.9, 6.2, 5.8, 6.0, 5.5, 5.3]
    b = [6.4, 6.0, 6.9, 7.1, 6.6, 5.9]
    for alt in (0, 1, -1):
        for pooled in (0, 1):
            r = stats.ttest_ind(a, b, equal_var=bool(pooled), alternative=ALT[alt])
            n1, n2 = len(a), len(b)
            v1, v2 = np.var(a, ddof=1), np.var(b, ddof=1)
            if pooled:
                df = n1 + n2 - 2
            else:
                df = (v1 / n1 + v2 / n2) ** 2 / ((v1 / n1) ** 2 / (n1 - 1) + (v2 / n2) ** 2 / (n2 - 1))
            out.append(line("TwoSampleTTest", [alt, np.mean(a), math.sqrt(v1), n1, np.mean(b), math.sqrt(v2), n2, pooled],
                            [r.statistic, r.pvalue, df], "1e-9"))
            out.append(line("TwoSampleTTestList", [alt, seq(a), seq(b), pooled], [r.statistic, r.pvalue, df], "1e-9"))
    out.append(line("OneSampleTTestList", [0, 5.5, seq(a)], list(stats.ttest_1samp(a, 5.5)), "1e-10"))
    for x, y in [([1, 2, 3, 4, 5], [2, 4, 5, 4, 5]), ([1.5, 2, 3.5, 4, 6, 7.5], [3, 3.8, 6.1, 6.5, 9.9, 12.2])]:
        for alt in (0, 1, -1):
            lr = stats.linregress(x, y, alternative=ALT[alt])
            n = len(x)
            t = lr.rvalue * math.sqrt(n - 2) / math.sqrt(1 - lr.rvalue ** 2)
            resid = np.array(y) - (lr.intercept + lr.slope * np.array(x))
            s = math.sqrt(np.sum(resid ** 2) / (n - 2))
            out.append(line("LinRegTTest", [alt, seq(x), seq(y)],
                            [t, lr.pvalue, n - 2, lr.intercept, lr.slope, s, lr.rvalue, lr.rvalue ** 2], "1e-9"))
    for obs in ([[10, 20], [30, 40]], [[12, 5, 7], [8, 15, 3], [6, 9, 14]], [[1, 2], [2, 4]]):
        chi2, p, dof, expected = stats.chi2_contingency(obs, correction=False)
        rows = len(obs)
        out.append(line("ChiTest", [rows, seq(np.ravel(obs))], [chi2, p, dof] + list(np.ravel(expected)), "1e-9"))
    for alt, s1, n1, s2, n2 in [(0, 2, 10, 2, 10), (0, 1.5, 12, 2.5, 15), (1, 1.5, 12, 2.5, 15), (-1, 3.1, 8, 1.2, 11)]:
        f = (s1 / s2) ** 2
        lower = stats.f.cdf(f, n1 - 1, n2 - 1)
        p = {0: min(1, 2 * min(lower, 1 - lower)), 1: lower, -1: 1 - lower}[alt]
        out.append(line("TwoSampleFTest", [alt, s1, n1, s2, n2], [f, p], "1e-9"))
    groups = [([1, 1, 2, 2], [1, 3, 5, 7]),
              ([1, 1, 1, 2, 2, 2, 3, 3, 3, 3], [4.2, 3.9, 5.1, 6.3, 5.8, 6.9, 5.0, 4.4, 4.9, 5.3])]
    for factor, data in groups:
        levels = sorted(set(factor))
        f, p = stats.f_oneway(*[[d for a_, d in zip(factor, data) if a_ == lv] for lv in levels])
        out.append(line("OneWayANOVA", [seq(factor), seq(data)], [f, p], "1e-9"))
    for c, sig, mean, n in [(0.95, 1, 0, 1), (0.9, 2, 10, 25), (0, 1, 3, 4), (0.95, 1e299, 0, 1)]:
        lo, hi = stats.norm.interval(c, loc=mean, scale=sig / math.sqrt(n)) if c > 0 else (mean, mean)
        out.append(line("OneSampleZInt", [c, sig, mean, n], [lo, hi], "rel 1e-10"))
    for c, s1, s2, m1, n1, m2, n2 in [(0.95, 1, 2, 5, 10, 4, 12), (0.99, 3, 3, 0, 30, 1, 40)]:
        se = math.sqrt(s1 ** 2 / n1 + s2 ** 2 / n2)
        lo, hi = stats.norm.interval(c, loc=m1 - m2, scale=se)
        out.append(line("TwoSampleZInt", [c, s1, s2, m1, n1, m2, n2], [lo, hi], "rel 1e-10"))
    for c, x, n in [(0.95, 30, 50), (0.9, 0, 20), (0.99, 7, 9)]:
        ph = x / n
        lo, hi = stats.norm.interval(c, loc=ph, scale=math.sqrt(ph * (1 - ph) / n)) if 0 < ph < 1 else (ph, ph)
        out.append(line("OnePropZInt", [c, x, n], [lo, hi], "1e-11"))
    for c, x1, n1, x2, n2 in [(0.95, 30, 50, 20, 50), (0.9, 10, 40, 22, 60)]:
        p1, p2 = x1 / n1, x2 / n2
        se = math.sqrt(p1 * (1 - p1) / n1 + p2 * (1 - p2) / n2)
        lo, hi = stats.norm.interval(c, loc=p1 - p2, scale=se)
        out.append(line("TwoPropZInt", [c, x1, n1, x2, n2], [lo, hi], "1e-11"))
    for c, mean, sx, n in [(0.95, 5.6, 1.2, 10), (0.99, -3, 0.5, 4), (0.9, 7, 0, 5)]:
        lo, hi = t_interval(c, n - 1, mean, sx / math.sqrt(n)) if sx > 0 else (mean, mean)
        out.append(line("OneSampleTInt", [c, mean, sx, n], [lo, hi], "rel 1e-9"))
    for pooled in (0, 1):
        n1, n2 = len(a), len(b)
        v1, v2 = np.var(a, ddof=1), np.var(b, ddof=1)
        if pooled:
            df = n1 + n2 - 2
            sp2 = ((n1 - 1) * v1 + (n2 - 1) * v2) / df
            se = math.sqrt(sp2 * (1 / n1 + 1 / n2))
        else:
            se = math.sqrt(v1 / n1 + v2 / n2)
            df = se ** 4 / ((v1 / n1) ** 2 / (n1 - 1) + (v2 / n2) ** 2 / (n2 - 1))
        lo, hi = t_interval(0.95, df, np.mean(a) - np.mean(b), se)
        out.append(line("TwoSampleTInt", [0.95, np.mean(a), math.sqrt(v1), n1, np.mean(b), math.sqrt(v2), n2, pooled],
                        [lo, hi, df], "rel 1e-9"))
    return out


def check_with_statsmodels(A, B, Y, row):
    """statsmodels' anova_lm(typ=3) with Sum contrasts must agree with the
    effect-coded least squares (interaction designs only: with one
    observation per cell statsmodels has no error row)."""
    import pandas as pd
    import statsmodels.formula.api as smf
    from statsmodels.stats.anova import anova_lm
    frame = pd.DataFrame({"A": A, "B": B, "Y": Y})
    fit = smf.ols("Y ~ C(A, Sum) * C(B, Sum)", data=frame).fit()
    table = anova_lm(fit, typ=3)
    ss = [table.loc["C(A, Sum)", "sum_sq"], table.loc["C(B, Sum)", "sum_sq"],
          table.loc["C(A, Sum):C(B, Sum)", "sum_sq"], table.loc["Residual", "sum_sq"]]
    mine = [row[1], row[6], row[11], row[16]]
    for a, b in zip(ss, mine):
        assert abs(a - b) <= 1e-9 * max(1.0, abs(a)), (ss, mine)


def two_way():
    """Type III sums of squares with sum-to-zero coding, by numpy least
    squares on the effect-coded design (the same models statsmodels'
    anova_lm(typ=3) with Sum contrasts compares)."""
    out = ["# two-way analysis of variance: numpy lstsq on effect-coded designs, p from scipy.stats.f",
           "# TwoWayANOVA A B Y = dfA SSA MSA FA pA dfB SSB MSB FB pB [dfAB SSAB MSAB FAB pAB] dfErr SSErr MSErr"]

    def codes(level, count):
        return [(-1 if level == count - 1 else (1 if level == c else 0)) for c in range(count - 1)]

    def rss(cols, y):
        X = np.column_stack(cols)
        beta, *_ = np.linalg.lstsq(X, y, rcond=None)
        r = y - X @ beta
        return float(r @ r)

    rng = np.random.default_rng(7)
    cases = []
    a_levels, b_levels = [1, 2], [10, 20, 30]
    A = [a for a in a_levels for _ in b_levels]
    B = [b for _ in a_levels for b in b_levels]
    cases.append((A, B, [3.1, 4.5, 2.2, 5.9, 6.1, 4.8]))
    A2 = A + A
    B2 = B + B
    cases.append((A2, B2, [3.1, 4.5, 2.2, 5.9, 6.1, 4.8, 3.6, 4.1, 2.9, 6.4, 5.7, 5.5]))
    A3, B3 = [], []
    for i in range(3):
        for j in range(4):
            for _ in range(1 + (i + j) % 3):
                A3.append(i + 1)
                B3.append(j + 1)
    cases.append((A3, B3, list(np.round(rng.normal(10, 2, len(A3)), 3))))
    for A_, B_, Y in cases:
        la = sorted(set(A_))
        lb = sorted(set(B_))
        a, b = len(la), len(lb)
        ia = [la.index(v) for v in A_]
        ib = [lb.index(v) for v in B_]
        n = len(Y)
        y = np.array(Y, dtype=float)
        one = np.ones(n)
        ca = np.array([codes(i, a) for i in ia], dtype=float)
        cb = np.array([codes(j, b) for j in ib], dtype=float)
        cab = np.array([[ca[r][k] * cb[r][m] for m in range(b - 1) for k in range(a - 1)] for r in range(n)])
        no_inter = n == a * b
        r_add = rss([one, ca, cb], y)
        r_full = 0.0 if no_inter else rss([one, cab, ca, cb], y)
        r_no_a = rss([one, cab, cb], y)
        r_no_b = rss([one, cab, ca], y)
        if no_inter:
            df_err, ss_err = (a - 1) * (b - 1), r_add
        else:
            df_err, ss_err = n - a * b, r_full
        ms_err = ss_err / df_err
        row = []
        for ss, df in [(abs(r_no_a - r_full), a - 1), (abs(r_no_b - r_full), b - 1)] + \
                ([] if no_inter else [(abs(r_add - r_full), (a - 1) * (b - 1))]):
            ms = ss / df
            f = ms / ms_err
            row += [df, ss, ms, f, stats.f.sf(f, df, df_err)]
        row += [df_err, ss_err, ms_err]
        if not no_inter:
            check_with_statsmodels(A_, B_, Y, row)
        out.append(line("TwoWayANOVA", [seq(A_), seq(B_), seq(Y)], row, "rel 1e-8"))
    return out


def regressions():
    """Linear to quartic fits by numpy polyfit (weights as replication of
    whole frequencies), the linearised models on transformed data, with
    r, r² and MSe as the calculator defines them."""
    out = ["# regressions: numpy polyfit; Reg TYPE X Y F = coefficients... [r r2] MSe",
           "# F is 1 for no frequency list"]
    data = [([1, 2, 3], [2, 4, 7], [1]),
            ([1, 2, 3, 4, 5, 6], [1.2, 1.9, 3.2, 3.8, 5.3, 5.9], [1]),
            ([0.5, 1, 2, 3, 4.5, 6, 7], [3.1, 2.2, 1.5, 1.9, 3.7, 6.8, 9.9], [1]),
            ([1, 2, 3, 4, 5], [2.1, 3.9, 6.2, 7.8, 10.1], [2, 1, 3, 1, 2])]
    for x, y, f in data:
        freq = f if len(f) == len(x) else [1] * len(x)
        xs = np.repeat(np.array(x, dtype=float), freq)
        ys = np.repeat(np.array(y, dtype=float), freq)
        W = float(sum(freq))
        for degree, rtype in [(1, 3), (2, 5), (3, 6), (4, 7)]:
            if degree >= len(x):
                continue
            coef = np.polyfit(xs, ys, degree)
            pred = np.polyval(coef, xs)
            ssres = float(np.sum((ys - pred) ** 2))
            sstot = float(np.sum((ys - ys.mean()) ** 2))
            mse = ssres / (W - degree - 1) if W > degree + 1 else "err"
            vals = list(coef)
            if degree == 1:
                r = np.corrcoef(xs, ys)[0, 1]
                vals += [r, r * r]
            else:
                vals += [1 - ssres / sstot]
            if mse == "err":
                continue
            # The normal equations of degree 2 to 4 lose digits in 13-digit
            # arithmetic (the issue allows 1e-6 for the polynomial fits).
            tol = "rel 1e-9" if degree == 1 else "rel 1e-6"
            out.append(line("Reg", [rtype, seq(x), seq(y), seq(f)], vals + [mse], tol))
        # Linearised models: (type, transform of x, of y, back-transform of the line).
        if min(x) > 0 and min(y) > 0:
            lx, ly = np.log(xs), np.log(ys)
            for rtype, X, Y in [(8, lx, ys), (9, xs, ly), (10, xs, ly), (11, lx, ly)]:
                slope, intercept = np.polyfit(X, Y, 1)
                r = np.corrcoef(X, Y)[0, 1]
                if rtype == 8:
                    a, b = intercept, slope
                elif rtype == 10:
                    a, b = math.exp(intercept), math.exp(slope)
                else:
                    a, b = math.exp(intercept), slope
                res = Y - (slope * X + intercept)
                mse = float(np.sum(res ** 2)) / (W - 2)
                out.append(line("Reg", [rtype, seq(x), seq(y), seq(f)], [a, b, r, r * r, mse], "rel 1e-9"))
    return out


def nonlinear():
    """Sinusoidal and logistic fits: scipy's curve_fit (least squares) from
    start values near the data's curve gives the smallest residual sum of
    squares; the calculator's fit must reach it (its own coefficients are
    compared through their sum, since a phase is only fixed modulo 2π)."""
    from scipy.optimize import curve_fit
    out = ["# nonlinear fits: NAME X Y = smallest residual sum of squares (scipy curve_fit)"]
    rng = np.random.default_rng(11)

    def sin_model(x, a, b, c, d):
        return a * np.sin(b * x + c) + d

    for b_true, spaced in [(0.8, True), (1.3, False), (0.45, True)]:
        x = np.arange(1, 15, dtype=float) if spaced else np.sort(rng.uniform(0, 12, 16)).round(3)
        y = (2 * np.sin(b_true * x + 0.3) + 1 + rng.normal(0, 0.05, len(x))).round(4)
        best = None
        for b0 in np.linspace(0.2, 2.5, 24):
            try:
                popt, _ = curve_fit(sin_model, x, y, p0=[2, b0, 0, 1], maxfev=20000)
            except RuntimeError:
                continue
            ssr = float(np.sum((y - sin_model(x, *popt)) ** 2))
            if best is None or ssr < best:
                best = ssr
        out.append(line("SinReg", [seq(x), seq(y)], [best], "rel 1e-6"))

    def logistic(x, a, b, c):
        return c / (1 + a * np.exp(-b * x))

    for a, b, c in [(20, 0.9, 50), (5, 0.4, 10), (80, 1.5, 3)]:
        x = np.arange(0, 12, dtype=float)
        y = (logistic(x, a, b, c) * (1 + rng.normal(0, 0.01, len(x)))).round(4)
        popt, _ = curve_fit(logistic, x, y, p0=[a, b, c], maxfev=20000)
        ssr = float(np.sum((y - logistic(x, *popt)) ** 2))
        out.append(line("LogisticReg", [seq(x), seq(y)], [ssr], "rel 1e-6"))
    return out


NIST = "/usr/lib/python3/dist-packages/scipy/stats/tests/data"


def nist_data(path):
    """The certified table and the data rows of a NIST StRD file (the copies
    that Debian's python3-scipy ships)."""
    with open(path) as fh:
        lines = fh.read().splitlines()
    start = next(i for i, t in enumerate(lines) if t.strip().startswith("Data:") and i > 40)
    rows = [t.split() for t in lines[start + 1:] if t.strip()]
    return lines, [[float(v) for v in r] for r in rows]


def nist():
    out = ["# NIST StRD: certified values. NistANOVA LEVELS DATA = F SSbetween SSwithin;",
           "# NistANOVARuns (values beyond 13 digits) only has to run; NistLinear X Y = slope intercept r2 MSe"]
    for name in ["SiRstv", "SmLs01", "SmLs02", "SmLs03", "SmLs04", "SmLs05", "SmLs06", "AtmWtAg",
                 "SmLs07", "SmLs08", "SmLs09"]:
        lines, rows = nist_data(os.path.join(NIST, "nist_anova", name + ".dat"))
        between = next(t for t in lines if t.strip().startswith("Between")).split()
        within = next(t for t in lines if t.strip().startswith("Within")).split()
        f, ss_b, ss_w = float(between[-1]), float(between[-3]), float(within[-2])
        levels = [r[0] for r in rows]
        data = [r[1] for r in rows]
        if len(data) > 9999:
            out.append(f"# {name}: {len(data)} observations, more than a list holds (9,999)")
            continue
        kind = "NistANOVARuns" if name in ("SmLs07", "SmLs08", "SmLs09") else "NistANOVA"
        out.append(line(kind, [seq(levels), seq(data)], [f, ss_b, ss_w], "rel 1e-8"))
    lines, rows = nist_data(os.path.join(NIST, "nist_linregress", "Norris.dat"))
    b0 = float(next(t for t in lines if t.strip().startswith("B0")).split()[1])
    b1 = float(next(t for t in lines if t.strip().startswith("B1")).split()[1])
    r2 = float(next(t for t in lines if "R-Squared" in t).split()[-1])
    mse = float(next(t for t in lines if t.strip().startswith("Residual") and len(t.split()) == 4).split()[-1])
    y = [r[0] for r in rows]
    x = [r[1] for r in rows]
    out.append(line("NistLinear", [seq(x), seq(y)], [b1, b0, r2, mse], "rel 1e-8"))
    return out


def expand(values, freq):
    """The values repeated by their whole frequencies (F [1]: once each)."""
    freq = freq if len(freq) == len(values) else [1] * len(values)
    return [v for v, f in zip(values, freq) for _ in range(int(f))]


def commands():
    """Vectors for the commands' list forms and the one- and two-variable
    results, exact where the sums are (fractions of the decimal inputs)."""
    out = ["# command lines: OneVariable X F = n mean sum sum2 sigma_n sigma_n-1 min max",
           "# TwoVariable X Y F = sum_xy mean_y sum_y sum_y2 sigma_n_y; the list forms of the tests",
           "# F is 1 for no frequency list"]
    cases = [([1, 2, 3, 4], [1]), ([2.5, -1, 4.25, 0.5, 3], [1]), ([1, 2, 3, 4, 5], [2, 1, 3, 1, 2]),
             ([10.1, 9.7, 10.4, 10.0], [3, 1, 2, 4])]
    for x, f in cases:
        data = [Fraction(str(v)) for v in expand(x, f)]
        n = len(data)
        mean = sum(data) / n
        ss = sum((v - mean) ** 2 for v in data)
        vals = [n, mean, sum(data), sum(v * v for v in data), math.sqrt(ss / n), math.sqrt(ss / (n - 1)),
                min(data), max(data)]
        out.append(line("OneVariable", [seq(x), seq(f)], [float(v) for v in vals], "rel 1e-12"))
    pairs = [([1, 2, 3], [2, 4, 7], [1]), ([1, 2, 3, 4, 5], [2.1, 3.9, 6.2, 7.8, 10.1], [2, 1, 3, 1, 2])]
    for x, y, f in pairs:
        xs = [Fraction(str(v)) for v in expand(x, f)]
        ys = [Fraction(str(v)) for v in expand(y, f)]
        n = len(ys)
        my = sum(ys) / n
        vals = [sum(a * b for a, b in zip(xs, ys)), my, sum(ys), sum(v * v for v in ys),
                math.sqrt(sum((v - my) ** 2 for v in ys) / n)]
        out.append(line("TwoVariable", [seq(x), seq(y), seq(f)], [float(v) for v in vals], "rel 1e-12"))
    n01 = stats.norm
    samples = [([5.1, 4.9, 6.2, 5.8, 6.0, 5.5, 5.3], [1]), ([1, 2, 3, 4, 5], [2, 1, 3, 1, 2])]
    for alt, mu0, sig in [(0, 5, 0.6), (1, 3, 1.5), (-1, 2.5, 1.2)]:
        for x, f in samples:
            d = np.array(expand(x, f), dtype=float)
            z = (d.mean() - mu0) / (sig / math.sqrt(len(d)))
            out.append(line("OneSampleZTestList", [alt, mu0, sig, seq(x), seq(f)],
                            [z, tail_p(n01.sf, n01.cdf, z, alt)], "1e-11"))
    for c, sig in [(0.95, 0.6), (0.9, 1.5)]:
        for x, f in samples:
            d = np.array(expand(x, f), dtype=float)
            lo, hi = n01.interval(c, loc=d.mean(), scale=sig / math.sqrt(len(d)))
            out.append(line("OneSampleZIntList", [c, sig, seq(x), seq(f)], [lo, hi], "rel 1e-10"))
            sx = d.std(ddof=1)
            lo, hi = stats.t.interval(c, len(d) - 1, loc=d.mean(), scale=sx / math.sqrt(len(d)))
            out.append(line("OneSampleTIntList", [c, seq(x), seq(f)], [lo, hi], "rel 1e-9"))
    a = np.array([5.1, 4.9, 6.2, 5.8, 6.0, 5.5, 5.3])
    b = np.array([6.4, 6.0, 6.9, 7.1, 6.6, 5.9])
    for alt in (0, 1, -1):
        z = (a.mean() - b.mean()) / math.sqrt(0.5 ** 2 / len(a) + 0.4 ** 2 / len(b))
        out.append(line("TwoSampleZTestList", [alt, 0.5, 0.4, seq(a), seq(b)],
                        [z, tail_p(n01.sf, n01.cdf, z, alt)], "1e-11"))
        F = a.var(ddof=1) / b.var(ddof=1)
        dist = stats.f(len(a) - 1, len(b) - 1)
        p = 2 * min(dist.cdf(F), dist.sf(F)) if alt == 0 else tail_p(dist.sf, dist.cdf, F, alt)
        out.append(line("TwoSampleFTestList", [alt, seq(a), seq(b)], [F, p], "1e-9"))
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "distributions.txt"), "w") as fh:
        fh.write("\n".join(distributions()) + "\n")
    with open(os.path.join(OUT, "tests.txt"), "w") as fh:
        fh.write("\n".join(tests() + two_way()) + "\n")
    with open(os.path.join(OUT, "regressions.txt"), "w") as fh:
        fh.write("\n".join(regressions() + nonlinear()) + "\n")
    with open(os.path.join(OUT, "nist.txt"), "w") as fh:
        fh.write("\n".join(nist()) + "\n")
    with open(os.path.join(OUT, "commands.txt"), "w") as fh:
        fh.write("\n".join(commands()) + "\n")


if __name__ == "__main__":
    main()
