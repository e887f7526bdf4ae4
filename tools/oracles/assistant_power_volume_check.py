#!/usr/bin/python3
"""Negative bases to typed fractions and zero/non-zero vectors, through the
old and new casline in Assistant/Algebra x Real/Complex. Oracle for the
powers: in Real mode (-a)^(p/q) is real exactly when the reduced q is odd
(an error Non-Real Result is right only when it is even). Vectors: unitV and
angle of a zero vector are Undefined; other lines must print the same before
and after. Counts right->not right (regressions) and wrong->right."""
import random
import subprocess
import sys
from fractions import Fraction
from math import gcd

OLD, NEW = sys.argv[1], sys.argv[2]
rng = random.Random(7)


def run(prg, mode, lines):
    out = subprocess.run([prg] + mode + lines, capture_output=True, text=True).stdout.splitlines()
    return out


lines, judges = [], []
for _ in range(600):
    a = rng.randint(1, 80)
    p, q = rng.randint(1, 12), rng.randint(1, 12)
    lines.append(f"(-{a})^({p}/{q})")
    f = Fraction(p, q)
    judges.append(("pow", f.denominator % 2 == 1))
vec = []
for _ in range(150):
    n = rng.choice([2, 3])
    u = [rng.choice([0, 0, 1, -2, 3]) for _ in range(n)]
    v = [rng.choice([0, 1, -1, 2]) for _ in range(n)]
    su, sv = "[[" + ",".join(map(str, u)) + "]]", "[[" + ",".join(map(str, v)) + "]]"
    lines += [f"unitV({su})", f"angle({su},{sv})", f"crossP({su},{sv})" if n == 3 else f"dotP({su},{sv})"]
    zu, zv = all(x == 0 for x in u), all(x == 0 for x in v)
    judges += [("zero" if zu else "same", None), ("zero" if zu or zv else "same", None), ("same", None)]
tally = {}
for mode in (["--display", "assistant"], ["--display", "assistant", "--complex"], [], ["--complex"], ["--display", "assistant", "--angle", "deg"]):
    old, new = [], []
    for i in range(0, len(lines), 50):
        old += run(OLD, mode, lines[i:i + 50])
        new += run(NEW, mode, lines[i:i + 50])
    for line, (kind, real), o, n in zip(lines, judges, old, new):
        def ok(text):
            if kind == "pow":
                if "--complex" in mode:
                    return "ERROR" not in text
                return ("Non-Real" in text) != real
            if kind == "zero":
                return "Undefined" in text and "/" not in text
            return None
        if kind == "same":
            key = (" ".join(mode), kind, "same" if o == n else "changed")
            if o != n:
                print("CHANGED", mode, line, o, "->", n)
        else:
            key = (" ".join(mode), kind, "right" if ok(o) else "wrong", "right" if ok(n) else "wrong")
            if ok(o) and not ok(n):
                print("REGRESSION", mode, line, o, "->", n)
        tally[key] = tally.get(key, 0) + 1
for k in sorted(tally):
    print(*k, tally[k])
