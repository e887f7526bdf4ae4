#!/usr/bin/python3
"""Volume check of QuartReg (and CubicReg) on extreme data sets: x values
far from 0 with a small spread, or spanning many magnitudes.

The oracle and the yardstick are those of regression_volume_check.py
(exact least squares on the data as typed, in Python fractions; a
coefficient is right within 1e-7 relative or when its error times
max|x|^power stays below 1e-9 of max|y|). An ERROR is an honest error.

usage: quartreg_extreme_volume_check.py OLD_PRGLINE NEW_PRGLINE [SEED] [COUNT] [OUT]
OUT gets the sets wrong in either build (JSON lines).
"""
import json
import os
import random
import sys
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import regression_volume_check as rv  # noqa: E402


def draw(rng):
    kind = rng.choice(["far", "far", "magnitudes", "far-tiny"])
    n = rng.randint(6, 14)
    if kind == "far":
        base = rng.choice([1e3, 1e4, 5e4, 1e5, 1e6, -1e4, -2e5]) * rng.uniform(1, 9)
        step = rng.choice([0.01, 0.1, 1, 10])
        xs = [rv.dec(base + i * step * rng.uniform(0.5, 1.5), 2) for i in range(n)]
    elif kind == "far-tiny":
        base = rng.choice([10, 100, 1000]) * rng.uniform(1, 9)
        xs = [rv.dec(base + i * 0.001 * rng.randint(1, 9), 4) for i in range(n)]
    else:
        xs = [rv.dec(rng.choice([1, -1]) * 10 ** rng.uniform(-3, 4), 4) for _ in range(n)]
    if len(set(Fraction(x) for x in xs)) < 6:
        return None
    return kind, xs


def case(rng, k):
    d = draw(rng)
    if d is None:
        return None
    kind, xs = d
    coef = [rng.randint(-9, 9) or 1 for _ in range(k + 1)]
    ys = []
    shift = Fraction(xs[0])
    for x in xs:
        t = Fraction(x) - shift
        v = sum(Fraction(c) * t ** (k - j) for j, c in enumerate(coef))
        v += Fraction(rng.uniform(-1, 1)) * (1 + abs(v)) * Fraction(1, 1000)
        ys.append(rv.dec(float(v), 4))
    return kind, xs, ys


def main():
    old, new = sys.argv[1], sys.argv[2]
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    count = int(sys.argv[4]) if len(sys.argv) > 4 else 700
    outpath = sys.argv[5] if len(sys.argv) > 5 else None
    rng = random.Random(seed)
    tally = {}
    regressions = 0
    rows = []
    for name, k in (("QuartReg", 4), ("CubicReg", 3)):
        made = 0
        while made < count:
            c = case(rng, k)
            if c is None:
                continue
            made += 1
            kind, xs, ys = c
            names = ["aCoef", "bCoef", "cCoef", "dCoef", "eCoef"][:k + 1] + ["MSe"]
            verdict = []
            for prg in (old, new):
                os.environ["LD_LIBRARY_PATH"] = os.path.dirname(os.path.abspath(prg))
                got, err = rv.run(prg, xs, ys, name, names)
                if got is None:
                    verdict.append("error")
                    continue
                bad, _ = rv.judge_poly(got, xs, ys, k)
                verdict.append("wrong" if bad else "right")
            for who, v in zip(("base", "new"), verdict):
                tally[(name, who, v)] = tally.get((name, who, v), 0) + 1
            if verdict[0] == "right" and verdict[1] != "right":
                regressions += 1
                print("REGRESSION", name, xs, ys)
            if "wrong" in verdict or verdict[0] != verdict[1]:
                print(name, kind, verdict, xs, ys)
                rows.append({"reg": name, "x": xs, "y": ys, "before": verdict[0], "after": verdict[1]})
    for key in sorted(tally):
        print(key, tally[key])
    print("regressions", regressions)
    if outpath:
        with open(outpath, "w") as fh:
            for r in rows:
                fh.write(json.dumps(r) + "\n")


if __name__ == "__main__":
    main()
