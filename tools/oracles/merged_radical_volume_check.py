#!/usr/bin/python3
"""Integer products to rational powers whose merged radicals may pass the
integer size limit: (p^a*q^b*r^c)^(m/n), through the old and new casline in
Standard (the line itself and approx of it), Decimal and Complex Decimal.
Oracle: mpmath at 40 digits; a decimal answer is right within 1e-11
relative, an exact one when its approx is; an Overflow is wrong when the
value is inside the range. Counts right->not right (regressions)."""
import random
import subprocess
import sys

import mpmath as mp

mp.mp.dps = 40
OLD, NEW = sys.argv[1], sys.argv[2]
rng = random.Random(3)
primes = [2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71, 73, 79, 83, 89, 97, 101, 103]
lines, truths = [], []
for _ in range(400):
    ps = rng.sample(primes, rng.choice([2, 3, 3, 4]))
    es = [rng.randint(1, 60) for _ in ps]
    n = rng.choice([17, 51, 85, 127, 200, 251, 255, 253, 211])
    m = rng.randint(1, 9)
    base = "*".join(f"{p}^{e}" for p, e in zip(ps, es))
    lines.append(f"({base})^({m}/{n})")
    v = mp.mpf(1)
    for p, e in zip(ps, es):
        v *= mp.mpf(p) ** e
    truths.append(v ** (mp.mpf(m) / n))


def value(text):
    try:
        return mp.mpf(text.replace("ᴇ", "e").replace("−", "-"))
    except Exception:
        return None


def right(text, t):
    v = value(text)
    return v is not None and abs(v - t) <= 1e-11 * abs(t)


tally = {}
for label, mode, wrap in (("standard-approx", [], "approx({})"), ("decimal", ["--decimal"], "{}"),
                          ("complex-decimal", ["--complex", "--decimal"], "{}"), ("standard", [], "{}")):
    ins = [wrap.format(l) for l in lines]
    old = subprocess.run([OLD] + mode + ins, capture_output=True, text=True).stdout.splitlines()
    new = subprocess.run([NEW] + mode + ins, capture_output=True, text=True).stdout.splitlines()
    for line, t, o, n in zip(ins, truths, old, new):
        if label == "standard":
            # an exact answer: right unless an error; its value is checked by standard-approx
            ro, rn = "ERROR" not in o, "ERROR" not in n
        else:
            ro, rn = right(o, t), right(n, t)
        key = (label, "right" if ro else "wrong", "right" if rn else "wrong")
        tally[key] = tally.get(key, 0) + 1
        if ro and not rn:
            print("REGRESSION", label, line, o, "->", n)
        if not rn:
            print("WRONG-AFTER", label, line, o[:60], "->", n[:60], mp.nstr(t, 15))
for k in sorted(tally):
    print(*k, tally[k])
