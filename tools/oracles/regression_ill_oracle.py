#!/usr/bin/python3
"""Oracle vectors for the quadratic to quartic regressions on ill-conditioned
data: x spread wide or far from 0, y of up to 10^12, typed with at most 4
decimals. The truth is the exact least-squares fit of the data as typed
(Python fractions), written to 15 digits.

Writes backup/apps/statistics/calc/tests/data/regressions_ill.txt, one case
a line:

    Ill DEGREE X,... Y,... = COEF ... MSE rel 1e-7

coefficients by falling power. A coefficient is right when within 1e-7 of
it relatively, or when its error times max|x|^power stays below 1e-9 of
max|y| (its share of a fitted value is below the data's own rounding); the
MSe within 1e-6 relatively or 1e-12 of mean(y^2).

The last cases are data sets on which 13-digit normal equations gave wrong
coefficients (x clustered far from 0 with a small spread, or spanning
several magnitudes about 0): tools/oracles/regression_extreme_sets.json,
drawn by quartreg_extreme_volume_check.py.

Run without arguments: /usr/bin/python3 tools/oracles/regression_ill_oracle.py
"""
import json
import os
import random
from fractions import Fraction

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "backup/apps/statistics/calc/tests/data/regressions_ill.txt")


def dec(v, places):
    s = f"{float(v):.{places}f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "", "-") else s


def solve_exact(a, b):
    n = len(b)
    a = [row[:] for row in a]
    b = b[:]
    for c in range(n):
        p = next(r for r in range(c, n) if a[r][c] != 0)
        a[c], a[p] = a[p], a[c]
        b[c], b[p] = b[p], b[c]
        for r in range(c + 1, n):
            f = a[r][c] / a[c][c]
            for j in range(c, n):
                a[r][j] -= f * a[c][j]
            b[r] -= f * b[c]
    x = [Fraction(0)] * n
    for r in range(n - 1, -1, -1):
        x[r] = (b[r] - sum(a[r][j] * x[j] for j in range(r + 1, n))) / a[r][r]
    return x


def least_squares(xs, ys, k):
    rows = [[Fraction(x) ** (k - j) for j in range(k + 1)] for x in xs]
    ys = [Fraction(y) for y in ys]
    a = [[sum(r[i] * r[j] for r in rows) for j in range(k + 1)] for i in range(k + 1)]
    b = [sum(r[i] * y for r, y in zip(rows, ys)) for i in range(k + 1)]
    c = solve_exact(a, b)
    sse = sum((y - sum(ci * xi for ci, xi in zip(c, r))) ** 2 for r, y in zip(rows, ys))
    return c, sse / (len(xs) - k - 1)


def data(rng, k, kind):
    while True:
        if kind == "ill":
            xs = [dec(rng.randint(-20, 36) + rng.choice([0, 0.25, 0.5, 0.75]), 2) for _ in range(rng.randint(6, 10))]
        elif kind == "wide":
            xs = [dec(rng.uniform(-1000, 1000), 1) for _ in range(rng.randint(6, 12))]
        else:
            base = rng.choice([100, 1000, 1990])
            xs = [dec(base + i * rng.choice([0.1, 1]), 2) for i in range(rng.randint(6, 12))]
        if len(set(Fraction(x) for x in xs)) >= 6:
            break
    coef = [rng.randint(-9, 9) or 1 for _ in range(k + 1)]
    ys = []
    for x in xs:
        v = sum(Fraction(c) * Fraction(x) ** (k - j) for j, c in enumerate(coef))
        if kind != "ill":
            v += Fraction(rng.uniform(-1, 1)) * (1 + abs(v)) / 1000
        ys.append(dec(v, 4))
    return xs, ys


def main():
    rng = random.Random(5)
    cases = [(4, ["11", "8.5", "-8.5", "-5", "32", "3.75"],
              ["68486", "23824.4375", "27509.1875", "3350", "5138432", "746.1914"])]
    for k in (3, 4):
        for kind in ("ill", "wide", "clustered"):
            for _ in range(4 if k == 4 else 2):
                cases.append((k,) + data(rng, k, kind))
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "regression_extreme_sets.json")) as sets:
        for case in json.load(sets):
            cases.append((case["degree"], case["x"], case["y"]))
    with open(OUT, "w") as out:
        out.write("# Written by tools/oracles/regression_ill_oracle.py: exact least squares.\n")
        for k, xs, ys in cases:
            c, mse = least_squares(xs, ys, k)
            truth = " ".join(f"{float(v):.15g}" for v in c + [mse])
            out.write(f"Ill {k} {','.join(xs)} {','.join(ys)} = {truth} rel 1e-7\n")


main()
