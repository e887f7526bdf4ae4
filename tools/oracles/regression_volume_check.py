#!/usr/bin/python3
"""Volume check of the polynomial, sinusoidal and logistic regressions.

Quad/Cubic/QuartReg: coefficients and MSe against exact least squares in
mpmath (50 digits) on the decimal data as typed. A coefficient is right
when it is within 1e-7 relative of the truth, or when its error times
max|x|^power stays below 1e-9 of max|y| (its share of a fitted value is
below the data's own rounding). MSe right within 1e-6 relative or 1e-12 of
mean(y^2). Sin/LogisticReg are iterative fits; there the residual sum of
squares of the shown parameters is compared between the two builds.

usage: reg_volume.py OLD_PRGLINE NEW_PRGLINE OUTDIR [SEED] [COUNT]
"""
import json
import random
import subprocess
import sys
from fractions import Fraction

import mpmath as mp

mp.mp.dps = 50


def dec(v, places):
    s = f"{float(v):.{places}f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "", "-") else s


def run(prg, xs, ys, cmd, names):
    args = [prg, "{" + ",".join(xs) + "}->list1", "{" + ",".join(ys) + "}->list2", cmd + " list1,list2"] + names
    out = subprocess.run(args, capture_output=True, text=True, timeout=60).stdout.strip().splitlines()
    vals = out[-len(names):]
    res = []
    for v in vals:
        v = v.strip()
        if "ERROR" in v or "ERROR" in "".join(out):
            return None, "".join(l for l in out if "ERROR" in l)
        try:
            res.append(Fraction(v.replace("ᴇ", "e").replace("−", "-")))
        except ValueError:
            return None, v
    return res, None


def solve_exact(A, b):
    n = len(b)
    A = [row[:] for row in A]
    b = b[:]
    for c in range(n):
        p = next(r for r in range(c, n) if A[r][c] != 0)
        A[c], A[p] = A[p], A[c]
        b[c], b[p] = b[p], b[c]
        for r in range(c + 1, n):
            f = A[r][c] / A[c][c]
            for j in range(c, n):
                A[r][j] -= f * A[c][j]
            b[r] -= f * b[c]
    x = [Fraction(0)] * n
    for r in range(n - 1, -1, -1):
        x[r] = (b[r] - sum(A[r][j] * x[j] for j in range(r + 1, n))) / A[r][r]
    return x


def lstsq(xs, ys, k):
    """Exact least squares on the data as typed (Python fractions)."""
    X = [[Fraction(x) ** (k - j) for j in range(k + 1)] for x in xs]
    Y = [Fraction(y) for y in ys]
    A = [[sum(row[i] * row[j] for row in X) for j in range(k + 1)] for i in range(k + 1)]
    b = [sum(row[i] * y for row, y in zip(X, Y)) for i in range(k + 1)]
    c = solve_exact(A, b)
    sse = sum((y - sum(ci * xi for ci, xi in zip(c, row))) ** 2 for row, y in zip(X, Y))
    mse = sse / (len(xs) - k - 1)
    return [mp.mpf(v.numerator) / v.denominator for v in c], mp.mpf(mse.numerator) / mse.denominator


def judge_poly(got, xs, ys, k):
    truth, mse = lstsq(xs, ys, k)
    R = max(abs(mp.mpf(x)) for x in xs)
    Y = max(abs(mp.mpf(y)) for y in ys)
    my2 = sum(mp.mpf(y) ** 2 for y in ys) / len(ys)
    bad = []
    for j in range(k + 1):
        g = mp.mpf(got[j].numerator) / got[j].denominator
        t = truth[j]
        err = abs(g - t)
        power = k - j
        if not (err <= 1e-7 * abs(t) or err * max(R, 1) ** power <= 1e-9 * Y):
            bad.append(("coef", j, float(g), float(t)))
    g = mp.mpf(got[k + 1].numerator) / got[k + 1].denominator
    if not (abs(g - mse) <= 1e-6 * abs(mse) or abs(g - mse) <= 1e-12 * my2):
        bad.append(("MSe", float(g), float(mse)))
    return bad, [float(t) for t in truth] + [float(mse)]


def sse_of(kind, p, xs, ys):
    s = mp.mpf(0)
    for x, y in zip(xs, ys):
        x = mp.mpf(x)
        if kind == "SinReg":
            f = p[0] * mp.sin(p[1] * x + p[2]) + p[3]
        else:
            f = p[2] / (1 + p[0] * mp.e ** (-p[1] * x))
        s += (f - mp.mpf(y)) ** 2
    return s


def draw(rng, kind):
    if kind == "ordinary":
        n = rng.randint(6, 14)
        xs = [dec(rng.uniform(-20, 20), rng.choice([0, 1, 2])) for _ in range(n)]
        noise = True
    elif kind == "ill":
        n = rng.randint(6, 10)
        xs = [dec(rng.randint(-20, 36) + rng.choice([0, 0.25, 0.5, 0.75]), 2) for _ in range(n)]
        noise = False
    elif kind == "clustered":
        n = rng.randint(6, 12)
        base = rng.choice([100, 1000, 1990, 12345])
        xs = [dec(base + i * rng.choice([0.01, 0.1, 1]), 2) for i in range(n)]
        noise = True
    else:  # wide
        n = rng.randint(6, 12)
        xs = [dec(rng.uniform(-1000, 1000), 1) for _ in range(n)]
        noise = True
    if len(set(Fraction(x) for x in xs)) < 6:
        return None
    return xs, noise


def poly_case(rng, k, kind):
    d = draw(rng, kind)
    if d is None:
        return None
    xs, noise = d
    coef = [rng.randint(-9, 9) or 1 for _ in range(k + 1)]
    ys = []
    for x in xs:
        v = sum(Fraction(c) * Fraction(x) ** (k - j) for j, c in enumerate(coef))
        if noise:
            v += Fraction(rng.uniform(-1, 1)) * (1 + abs(v)) * Fraction(1, 1000)
        ys.append(dec(float(v), 4))
    return xs, ys


def main():
    old, new, outdir = sys.argv[1:4]
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    count = int(sys.argv[5]) if len(sys.argv) > 5 else 100
    rng = random.Random(seed)
    cases = []
    for name, k in (("QuadReg", 2), ("CubicReg", 3), ("QuartReg", 4)):
        for kind in ("ordinary", "ill", "clustered", "wide"):
            made = 0
            while made < count:
                c = poly_case(rng, k, kind)
                if c is None:
                    continue
                cases.append((name, k, kind) + c)
                made += 1
    cases.append(("QuartReg", 4, "given", ["11", "8.5", "-8.5", "-5", "32", "3.75"],
                  ["68486", "23824.4375", "27509.1875", "3350", "5138432", "746.1914"]))
    tally = {}
    rows = []
    for name, k, kind, xs, ys in cases:
        names = ["aCoef", "bCoef", "cCoef", "dCoef", "eCoef"][:k + 1] + ["MSe"]
        verdict = []
        for prg in (old, new):
            got, err = run(prg, xs, ys, name, names)
            if got is None:
                verdict.append(("error", err))
                continue
            bad, truth = judge_poly(got, xs, ys, k)
            verdict.append(("wrong", bad) if bad else ("right", None))
        key = (name, kind, verdict[0][0], verdict[1][0])
        tally[key] = tally.get(key, 0) + 1
        rows.append({"reg": name, "kind": kind, "x": xs, "y": ys, "before": verdict[0], "after": verdict[1]})
    # Sin and logistic: the residual sum of the shown parameters, before and after.
    for name in ("SinReg", "LogisticReg"):
        for _ in range(count):
            n = rng.randint(6, 14)
            xs = sorted(set(dec(rng.uniform(0, 20), 1) for _ in range(n)), key=float)
            if len(xs) < 5:
                continue
            if name == "SinReg":
                a, b, c, d = rng.uniform(1, 9), rng.uniform(0.2, 1.5), rng.uniform(-2, 2), rng.uniform(-5, 5)
                ys = [dec(a * mp.sin(b * float(x) + c) + d + rng.uniform(-0.05, 0.05), 3) for x in xs]
                names = ["aCoef", "bCoef", "cCoef", "dCoef"]
            else:
                a, b, c = rng.uniform(1, 50), rng.uniform(0.2, 1.5), rng.uniform(5, 100)
                ys = [dec(c / (1 + a * mp.e ** (-b * float(x))) + rng.uniform(-0.05, 0.05), 3) for x in xs]
                names = ["aCoef", "bCoef", "cCoef"]
            res = []
            for prg in (old, new):
                got, err = run(prg, xs, ys, name, names)
                res.append(None if got is None else sse_of(name, [mp.mpf(g.numerator) / g.denominator for g in got], xs, ys))
            if res[0] is None or res[1] is None:
                verdict = ("same" if res[0] is None and res[1] is None else "error-changed")
            elif abs(res[1] - res[0]) <= 1e-9 * (1 + res[0]):
                verdict = "same"
            else:
                verdict = "better" if res[1] < res[0] else "worse"
            key = (name, "iterative", verdict, "")
            tally[key] = tally.get(key, 0) + 1
            rows.append({"reg": name, "x": xs, "y": ys, "sse": [None if r is None else float(r) for r in res], "verdict": verdict})
    with open(f"{outdir}/reg_volume_{seed}.json", "w") as f:
        json.dump(rows, f, indent=0)
    for key in sorted(tally):
        print(*key, tally[key])
    regress = sum(v for k, v in tally.items() if k[2] == "right" and k[3] != "right") + \
        sum(v for k, v in tally.items() if k[2] in ("worse", "error-changed"))
    print("regressions", regress)


if __name__ == "__main__":
    main()
