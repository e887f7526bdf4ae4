#!/usr/bin/python3
"""Oracle vectors for the statistics calculations, from scipy and numpy
(Debian's python3-scipy, python3-numpy) and Python's fractions.

Writes backup/apps/statistics/calc/tests/data/distributions.txt and
backup/apps/statistics/calc/tests/data/tests.txt. One case a line:

    NAME ARG ... = EXPECTED ... TOL

ARG and EXPECTED are decimal numbers, inf or -inf; "err N" as the whole
expectation is the error number N. TOL is the absolute tolerance of a
probability, or the relative one of other values ("rel" before it). Lines
starting with # are comments.

Run without arguments: /usr/bin/python3 tools/oracles/stats_oracle.py
"""
import math
import os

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
    for c, df in [(0.95, 10), (0.95, 1), (0.95, 5), (0.9, 2), (0.99, 30), (0.5, 7)]:
        q = t.ppf(0.5 + c / 2, df)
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


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "distributions.txt"), "w") as fh:
        fh.write("\n".join(distributions()) + "\n")


if __name__ == "__main__":
    main()
