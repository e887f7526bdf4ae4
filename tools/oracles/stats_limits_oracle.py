#!/usr/bin/env python3
"""Oracle vectors for the statistics computations at the edges of their
arguments:

- the four Z confidence intervals at levels C up to 0.9999999999999, the
  largest level below 1 of 13 digits (z* = sqrt(2)·erfinv(C) from mpmath at
  40 digits, with C taken as its exact decimal);
- ChiCD for df from 2E11 up to the allowed 9.999999999998E15 (its half exact in 13 digits), at and
  around the mean and in both tails (bounds beyond 1E16 among them), from
  R's pchisq (mpmath's incomplete
  gamma does not converge there; R's uses asymptotic expansions);
- ChiTest on tables whose chi2 reaches 1E16 and more (p = 0), chi2 and
  the expected counts by exact fractions.

Writes backup/apps/statistics/calc/tests/data/limits.txt in the format of
stats_oracle.py (NAME ARG ... = EXPECTED ... TOL; "rel" before a relative
tolerance).

Run: python3 tools/oracles/stats_limits_oracle.py
"""
import os
import subprocess
from fractions import Fraction

import mpmath as mp

mp.mp.dps = 40

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "backup/apps/statistics/calc/tests/data/limits.txt")

LEVELS = ["0.95", "0.999", "0.99999", "0.9999999", "0.999999999", "0.99999999999", "0.999999999999",
          "0.9999999999991", "0.9999999999992", "0.9999999999993", "0.9999999999994", "0.9999999999995",
          "0.9999999999996", "0.9999999999997", "0.9999999999998", "0.9999999999999"]


def num(v):
    return mp.nstr(mp.mpf(v), 17, strip_zeros=True).replace("e+", "e")


def zstar(level):
    return mp.sqrt(2) * mp.erfinv(mp.mpf(level))


def z_intervals():
    rows = ["# Z intervals near C = 1: lower upper"]
    for level in LEVELS:
        z = zstar(level)
        for sigma, mean, n in [(1, 0, 1), (2.5, 10, 16)]:
            e = z * sigma / mp.sqrt(n)
            rows.append(f"OneSampleZInt {level} {sigma} {mean} {n} = {num(mean - e)} {num(mean + e)} rel 1e-11")
        s1, s2, m1, n1, m2, n2 = 2, 3, 1, 3, 2, 5
        e = z * mp.sqrt(mp.mpf(s1) ** 2 / n1 + mp.mpf(s2) ** 2 / n2)
        rows.append(f"TwoSampleZInt {level} {s1} {s2} {m1} {n1} {m2} {n2} = {num(m1 - m2 - e)} {num(m1 - m2 + e)} rel 1e-11")
        x, n = 3, 10
        p = mp.mpf(x) / n
        e = z * mp.sqrt(p * (1 - p) / n)
        rows.append(f"OnePropZInt {level} {x} {n} = {num(p - e)} {num(p + e)} 1e-11")
        x1, n1, x2, n2 = 3, 10, 4, 9
        p1, p2 = mp.mpf(x1) / n1, mp.mpf(x2) / n2
        e = z * mp.sqrt(p1 * (1 - p1) / n1 + p2 * (1 - p2) / n2)
        rows.append(f"TwoPropZInt {level} {x1} {n1} {x2} {n2} = {num(p1 - p2 - e)} {num(p1 - p2 + e)} 1e-11")
    return rows


def whole12(x):
    """A whole number of 12 significant digits: its half, which ChiCD forms
    in 13-digit arithmetic, is then exact (a 13th digit rounded away moves
    an 8-deviation tail by 6E-5 of itself at df 9E15)."""
    return int(mp.mpf(mp.nstr(mp.floor(x), 12, strip_zeros=False, min_fixed=-mp.inf, max_fixed=mp.inf)))


def r_values(expressions):
    script = "options(digits=17)\n" + "\n".join(f"cat(sprintf('%.17g\\n', {e}))" for e in expressions)
    out = subprocess.run(["Rscript", "-e", script], capture_output=True, text=True, check=True).stdout
    return [float(v) for v in out.split()]


def chi_cd():
    rows = ["# ChiCD at df from 2E11 to the limit 1E16: lower upper df"]
    cases = []
    for df in [200000000000, 10 ** 13, 1200000000000000, 1500000000000000, 5 * 10 ** 15, 9 * 10 ** 15,
               9999999999998000]:
        sd = mp.sqrt(2 * df)
        cases.append((0, df, df, f"pchisq({df}, {df})"))
        cases.append((df, "inf", df, f"pchisq({df}, {df}, lower.tail=FALSE)"))
        for k in [1, 3, 8]:
            lo, hi = whole12(df - k * sd), whole12(df + k * sd)
            cases.append((lo, hi, df, f"pchisq({hi}, {df}) - pchisq({lo}, {df})"))
            cases.append((hi, "inf", df, f"pchisq({hi}, {df}, lower.tail=FALSE)"))
            cases.append((0, lo, df, f"pchisq({lo}, {df})"))
    values = r_values([c[3] for c in cases])
    for (lo, hi, df, _), v in zip(cases, values):
        if lo != "inf" and lo >= 10 ** 16:
            # Both bounds from 1E16 on: refused, as the distribution defines.
            rows.append(f"ChiCD {lo} {hi} {df} = err 53")
            continue
        # A tail this far out has no digit left in R's double answer beyond
        # its relative precision; it is compared relative to its size.
        rows.append(f"ChiCD {lo} {hi} {df} = {v!r} {'rel 1e-9' if v < 1e-6 else '1e-11'}")
    return rows


def chi_test():
    rows = ["# ChiTest with chi2 of 1E16 and more: rows cells = chi2 p df expected"]
    for cells in [[10 ** 16, 1, 1, 10 ** 16], [3 * 10 ** 16, 2, 5, 4 * 10 ** 16], [10 ** 20, 1, 1, 10 ** 20]]:
        o = [Fraction(c) for c in cells]
        rsum = [o[0] + o[1], o[2] + o[3]]
        csum = [o[0] + o[2], o[1] + o[3]]
        total = rsum[0] + rsum[1]
        expected = [rsum[i] * csum[j] / total for i in range(2) for j in range(2)]
        chi2 = sum((a - e) ** 2 / e for a, e in zip(o, expected))
        assert chi2 >= 10 ** 16
        cells_text = ",".join(str(c) for c in cells)
        exp_text = " ".join(repr(float(e)) for e in expected)
        rows.append(f"ChiTest 2 {cells_text} = {float(chi2)!r} 0 1 {exp_text} rel 1e-9")
    return rows


def main():
    lines = z_intervals() + chi_cd() + chi_test()
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")
    print(f"{OUT}: {sum(1 for l in lines if not l.startswith('#'))} rows")


if __name__ == "__main__":
    main()
