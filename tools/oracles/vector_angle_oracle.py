#!/usr/bin/env python3
"""Angles between vectors in Decimal mode, against mpmath at 50 digits.

Families (2 and 3 elements, rows and columns, Radian and Degree):
  near      v is u with one element moved by 10^-4 .. 10^-12 (typed as the
            decimal it becomes): nearly parallel vectors;
  opposite  the same beside -u: nearly opposite vectors;
  roots     elements that are square roots, fractions and integers;
  plain     random integers and typed decimals.
The truth is atan2(|u^v|, u.v) of the exact elements, rounded half up to
13 digits (in degrees for Degree).

  python3 tools/oracles/vector_angle_oracle.py --check build/bin/casline [old/casline]
      counts right / wrong / error per mode (a unit off in the 13th digit
      counts as wrong), and with an old casline the lines right there and
      not now;
  python3 tools/oracles/vector_angle_oracle.py --write build/bin/casline old/casline
      writes backup/algebra/tests/cases/vector_angle_oracle.txt: every
      fourth line wrong in the old casline and every twentieth other line,
      each only where the new casline prints the truth.
"""

import collections
import os
import random
import subprocess
import sys
from decimal import Decimal

import mpmath

from decimal_quotient_oracle import shown

mpmath.mp.dps = 50
SEED = 7206
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "backup", "algebra", "tests", "cases",
                   "vector_angle_oracle.txt")
MODES = [("rad", ["--decimal"]), ("deg", ["--decimal", "--angle", "deg"])]


def element(rng, kind):
    """(text, exact value)."""
    if kind == "root":
        k = rng.choice([2, 3, 5, 6, 7, 10, 11, 13])
        s = rng.choice([1, -1])
        return ("sqrt(%d)" % k if s > 0 else "-sqrt(%d)" % k), s * mpmath.sqrt(k)
    if kind == "fraction":
        p, q = rng.randint(-30, 30), rng.randint(2, 9)
        return "%d/%d" % (p, q), mpmath.mpf(p) / q
    if kind == "decimal":
        d = Decimal(rng.randint(-99999, 99999)).scaleb(-rng.randint(0, 4))
        return format(d, "f"), mpmath.mpf(str(d))
    v = rng.randint(-9, 9)
    return str(v), mpmath.mpf(v)


def vector(items, column):
    if column:
        return "[" + ",".join("[%s]" % t for t, _ in items) + "]"
    return "[[" + ",".join(t for t, _ in items) + "]]"


def angle(u, v):
    dot = sum(a * b for (_, a), (_, b) in zip(u, v))
    wedge = mpmath.sqrt(sum((u[i][1] * v[j][1] - u[j][1] * v[i][1]) ** 2
                            for i in range(len(u)) for j in range(i + 1, len(u))))
    return mpmath.atan2(wedge, dot)


def nonzero(items):
    return any(x != 0 for _, x in items)


# Lines of the kinds that first showed the loss, before the drawn ones.
FIXED = [
    ([("1", 1), ("0", 0)], [("1", 1), ("0.00000001", mpmath.mpf("1e-8"))]),
    ([("1", 1), ("2", 2), ("3", 3)], [("1", 1), ("2", 2), ("3.000001", mpmath.mpf("3.000001"))]),
    ([("1", 1), ("0", 0)], [("-1", -1), ("0.0000001", mpmath.mpf("1e-7"))]),
    ([("-1", -1), ("sqrt(3)", mpmath.sqrt(3))], [("-1", -1), ("sqrt(11)", mpmath.sqrt(11))]),
    ([("11/3", mpmath.mpf(11) / 3), ("-19/6", mpmath.mpf(-19) / 6)], [("6", 6), ("-13/8", mpmath.mpf(-13) / 8)]),
]


def rows(rng, count):
    out = []
    for u, v in FIXED:
        radians = angle(u, v)
        out.append(("fixed", "angle(%s,%s)" % (vector(u, False), vector(v, False)), shown(radians),
                    shown(radians * 180 / mpmath.pi)))
    while len(out) < count:
        family = rng.choice(["near", "near", "opposite", "roots", "plain"])
        n = rng.choice([2, 3])
        if family in ("near", "opposite"):
            u = [element(rng, "int") for _ in range(n)]
            sign = 1 if family == "near" else -1
            at = rng.randrange(n)
            v = []
            for i, (_, x) in enumerate(u):
                value = Decimal(int(sign * x))
                if i == at:
                    value += Decimal(rng.choice([1, -1]) * rng.randint(1, 9)).scaleb(-rng.randint(4, 12))
                v.append((format(value, "f"), mpmath.mpf(str(value))))
        elif family == "roots":
            u = [element(rng, rng.choice(["root", "fraction", "int"])) for _ in range(n)]
            v = [element(rng, rng.choice(["root", "fraction", "int"])) for _ in range(n)]
        else:
            u = [element(rng, rng.choice(["int", "decimal"])) for _ in range(n)]
            v = [element(rng, rng.choice(["int", "decimal"])) for _ in range(n)]
        if not nonzero(u) or not nonzero(v):
            continue
        column = rng.random() < 0.3
        line = "angle(%s,%s)" % (vector(u, column), vector(v, column))
        radians = angle(u, v)
        out.append((family, line, shown(radians), shown(radians * 180 / mpmath.pi)))
    return out


def run(exe, options, lines):
    res = subprocess.run([exe] + options, input="\n".join(lines) + "\n", capture_output=True, text=True, timeout=600)
    got = res.stdout.split("\n")[:len(lines)]
    return got + ["<<no answer>>"] * (len(lines) - len(got))


def verdicts(exe, table):
    out = {}
    for name, options in MODES:
        got = run(exe, options, [r[1] for r in table])
        truth = [r[2] if name == "rad" else r[3] for r in table]
        out[name] = [("right" if g == t else "error" if "ERROR" in g else "wrong", g) for g, t in zip(got, truth)]
    return out


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("--check", "--write"):
        sys.exit(__doc__)
    table = rows(random.Random(SEED), 1200)
    new = verdicts(sys.argv[2], table)
    old = verdicts(sys.argv[3], table) if len(sys.argv) > 3 else None
    regressions = 0
    for name, _ in MODES:
        counts = collections.Counter(v for v, _ in new[name])
        text = "%s: %d lines: right %d, wrong %d, error %d" % (name, len(table), counts["right"], counts["wrong"],
                                                               counts["error"])
        if old:
            oc = collections.Counter(v for v, _ in old[name])
            text += "   (before: right %d, wrong %d, error %d)" % (oc["right"], oc["wrong"], oc["error"])
        print(text)
        for row, (v, g) in zip(table, new[name]):
            if v != "right":
                print("  %s %s %s -> %s (truth %s)" % (v, row[0], row[1], g, row[2] if name == "rad" else row[3]))
        if old:
            for row, (v, g), (ov, og) in zip(table, new[name], old[name]):
                if ov == "right" and v != "right":
                    regressions += 1
                    print("  REGRESSION %s: %s -> %s (was %s)" % (name, row[1], g, og))
    print("regressions: %d" % regressions)
    if sys.argv[1] == "--write":
        if not old:
            sys.exit("--write needs the old casline too")
        lines = ["# Generated by tools/oracles/vector_angle_oracle.py; do not edit."]
        for name, options in MODES:
            lines.append(" ".join(options))
            lines.append("# %s: nearly parallel and opposite vectors, roots, fractions and decimals" % name)
            for k, (row, (v, _), (ov, _)) in enumerate(zip(table, new[name], old[name])):
                if v == "right" and (row[0] == "fixed" or k % (4 if ov != "right" else 20) == 0):
                    lines.append("%s => %s" % (row[1], row[2] if name == "rad" else row[3]))
        with open(OUT, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        print("%s: %d lines" % (OUT, len(lines)))


if __name__ == "__main__":
    main()
