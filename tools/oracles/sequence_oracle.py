#!/usr/bin/env python3
"""Sequence tables iterated in exact fractions.

Writes backup/apps/graph/sequence/tests/data/sequence_vectors.txt, read by
sequence_oracle_test.cpp. Each case is a recurrence (or explicit formula)
with its start values and range; every row gives n, the term, the running
sum from the kind's first index, the difference and the quotient with the
previous row's term, and the quotient of this difference by the previous
one ("?" where a value has no previous row or divides by zero).

Values are exact: integers are written as integers, others as fractions
p/q; the test compares integers exactly and the rest to 13 digits.

    case KIND SQSTART SQEND START0 START1 FORMULA
    row N TERM SUM DIFF QUOT DIFFQUOT

In FORMULA, A0 stands for a(n), A1 for a(n+1), E for a(n)E (explicit
kind), n for the index.

Run without arguments: python3 tools/oracles/sequence_oracle.py
"""

import os
from fractions import Fraction as F

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "backup", "apps", "graph", "sequence",
                   "tests", "data", "sequence_vectors.txt")

# kind, first start value, second, range, formula text, python step.
# Steps take (n, a(n), a(n+1)) and give the next term: for 3136/3137 the
# term at n+1 from a(n) with n the previous index; for 3138/3139 the term
# at n+2; for 3140 the term at n.
CASES = [
    (3136, F(1), None, 0, 10, "A0+2", lambda n, a, b: a + 2),
    (3136, F(1, 2), None, 0, 20, "-A0*3/2+n", lambda n, a, b: -a * F(3, 2) + n),
    (3137, F(2), None, 1, 20, "A0/3+1", lambda n, a, b: a / 3 + 1),
    (3137, F(5), None, 2, 7, "(A0^2+2)/(2A0)", lambda n, a, b: (a * a + 2) / (2 * a)),
    (3138, F(1), F(2), 0, 40, "A1+A0/2", lambda n, a, b: b + a / 2),
    (3138, F(0), F(1), 3, 25, "A1+A0", lambda n, a, b: b + a),
    (3139, F(0), F(1), 1, 15, "2A1-A0+1", lambda n, a, b: 2 * b - a + 1),
    (3139, F(3), F(-1), 2, 9, "A1*A0/(n+1)", lambda n, a, b: b * a / (n + 1)),
    (3140, None, None, 0, 12, "n^2/(n+1)", lambda n, a, b: F(n * n, n + 1)),
    (3140, None, None, 3, 20, "(-1)^n*n/7", lambda n, a, b: F((-1) ** n * n, 7)),
]


def terms(kind, s0, s1, end, step):
    """Every term from the kind's first index to end, by index."""
    first = 1 if kind in (3137, 3139) else 0
    out = {}
    if kind == 3140:
        for n in range(0, end + 1):
            out[n] = step(n, None, None)
        return out
    if kind in (3136, 3137):
        out[first] = s0
        for n in range(first, end):
            out[n + 1] = step(n, out[n], None)
        return out
    out[first] = s0
    out[first + 1] = s1
    for n in range(first, end - 1):
        out[n + 2] = step(n, out[n], out[n + 1])
    return out


def text(v):
    if v is None:
        return "?"
    return str(v.numerator) if v.denominator == 1 else "%d/%d" % (v.numerator, v.denominator)


def main():
    lines = []
    for kind, s0, s1, start, end, formula, step in CASES:
        t = terms(kind, s0, s1, end, step)
        first = 1 if kind in (3137, 3139) else 0
        if kind == 3140:
            first = start
        lines.append("case %d %d %d %s %s %s" % (kind, start, end, text(s0) if s0 is not None else "0",
                                                 text(s1) if s1 is not None else "0", formula))
        total = F(0)
        for n in range(first, start):
            total += t[n]
        prev = None
        prevdiff = None
        for k, n in enumerate(range(start, end + 1)):
            total += t[n]
            diff = quot = dq = None
            if k > 0:
                diff = t[n] - prev
                quot = t[n] / prev if prev != 0 else None
                if k > 1 and prevdiff is not None and prevdiff != 0:
                    dq = diff / prevdiff
            lines.append("row %d %s %s %s %s %s" % (n, text(t[n]), text(total), text(diff), text(quot), text(dq)))
            prev = t[n]
            prevdiff = diff
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
