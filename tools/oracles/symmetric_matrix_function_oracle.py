#!/usr/bin/env python3
"""Writes backup/algebra/simplify/tests/data/symmetric_function_vectors.txt:
square roots, logarithms and exponentials of real symmetric matrices, with
mpmath's sqrtm, logm and expm at 30 digits (every element written to 17).

Draws: symmetric positive definite integer matrices B*B^T + k*I of 3 to 5
rows, and such matrices whose elements span several sizes (a row and
column scaled so that some elements lie 10^2 to 10^4 below the largest),
where the elements of the answer much smaller than the matrix lost their
last shown digits through the eigenvectors' 10 digits and (i,j) and (j,i)
came apart. The test (cas_matrix_arith.cpp) asks every element within
1E-11 of its own size (or of the largest element, 1E-13) and the matrix
symmetric digit for digit. Lines:
  sqrt|ln|exp <matrix in prefix notation> = <elements, row by row>

FOUND are the draws whose answers had an element off in its 10th digit
(or (i,j) and (j,i) apart) before the mend, found with --check against
such a build.

Run:  python3 tools/oracles/symmetric_matrix_function_oracle.py
      python3 tools/oracles/symmetric_matrix_function_oracle.py --check build/bin/casline
"""
import os
import random
import subprocess
import sys
from fractions import Fraction

import mpmath

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "backup", "algebra", "simplify", "tests", "data", "symmetric_function_vectors.txt")
DRAWS = 120
FOUND = [0, 1, 5, 9, 15, 16, 17, 20, 21, 29, 31, 32, 35, 36, 38, 39, 45, 47, 49, 55, 57, 65, 69, 71, 73, 81, 83,
         87, 89, 90, 99, 102, 105, 107, 115, 117]
SAMPLE_EVERY = 10
# Two matrices with elements far below their size, first.
FIRST = [[[19, 9, -6, 7], [9, 13, 9, 5], [-6, 9, 28, 0], [7, 5, 0, 11]],
           [[59, 10, 0, 40], [10, 11, 11, 11], [0, 11, 28, 2], [40, 11, 2, 37]]]


def draws():
    rng = random.Random(7129)
    out = [("sqrt", FIRST[0]), ("sqrt", FIRST[1])]
    for k in range(DRAWS):
        n = rng.choice([3, 4, 4, 5])
        b = [[rng.randint(-4, 4) for _ in range(n)] for _ in range(n)]
        m = [[sum(b[i][t] * b[j][t] for t in range(n)) + (rng.randint(1, 3) if i == j else 0) for j in range(n)]
             for i in range(n)]
        if k % 2 == 1:
            # one row and column scaled up: elements of several sizes
            s = rng.choice([10, 30, 100])
            r = rng.randrange(n)
            m = [[m[i][j] * (s if i == r else 1) * (s if j == r else 1) for j in range(n)] for i in range(n)]
        kind = ["sqrt", "ln", "exp"][k % 3]
        if kind == "exp":
            # keep e^M inside the range and its elements readable
            top = max(abs(v) for row in m for v in row)
            m = [[mpmath.mpf(v) / top * 4 for v in row] for row in m]
            m = [[int(round(v * 8)) for v in row] for row in m]
            m = [[v + (8 if i == j else 0) for j, v in enumerate(row)] for i, row in enumerate(m)]
            m = [[mpmath.mpf(v) / 8 for v in row] for row in m]
        out.append((kind, m))
    return out


def entry_text(v):
    q = Fraction(int(mpmath.mpf(v) * 8), 8)
    return str(q.numerator) if q.denominator == 1 else "%d/%d" % (q.numerator, q.denominator)


def prefix(m):
    return "(mat " + " ".join("(row " + " ".join(entry_text(v) for v in row) + ")" for row in m) + ")"


def typed(m):
    return "[[" + "],[".join(",".join(entry_text(v) for v in row) for row in m) + "]]"


def value(kind, m):
    mpmath.mp.dps = 30
    a = mpmath.matrix([[mpmath.mpf(v) for v in row] for row in m])
    f = {"sqrt": mpmath.sqrtm, "ln": mpmath.logm, "exp": mpmath.expm}[kind]
    r = f(a)
    return [[mpmath.re(r[i, j]) for j in range(r.cols)] for i in range(r.rows)]


def command(kind, m):
    return {"sqrt": "%s^(1/2)", "ln": "ln(%s)", "exp": "_e^(%s)"}[kind] % typed(m)


def shown_ok(text, truth):
    """Every shown element right to its 10th digit (half a unit), and the matrix symmetric."""
    rows = [r.split(",") for r in text[2:-2].split("],[")] if text.startswith("[[") else []
    if len(rows) != len(truth):
        return False
    for i, row in enumerate(rows):
        for j, cell in enumerate(row):
            if cell != rows[j][i]:
                return False
            got = float(cell.replace("\u1d07", "e"))
            want = float(truth[i][j])
            unit = 10.0 ** (mpmath.floor(mpmath.log10(abs(want))) - 9) if want != 0 else 1e-300
            if abs(got - want) > 0.5 * unit * 1.0001:
                return False
    return True


def check(casline):
    all_draws = draws()
    lines = [command(kind, m) for kind, m in all_draws]
    done = subprocess.run([casline], input="\n".join(lines) + "\n", capture_output=True, text=True, timeout=600)
    out = done.stdout.splitlines()
    print([k for k, (kind, m) in enumerate(all_draws) if k >= len(out) or not shown_ok(out[k], value(kind, m))])


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        check(sys.argv[2])
        return
    all_draws = draws()
    with open(OUT, "w") as f:
        f.write("# generated by tools/oracles/symmetric_matrix_function_oracle.py (mpmath)\n")
        f.write("# draws shown wrongly before: an element off in its 10th digit, or (i,j) and (j,i) apart\n")
        for index in FOUND:
            kind, m = all_draws[index]
            f.write("%s %s = %s\n" % (kind, prefix(m), " ".join(mpmath.nstr(v, 17) for row in value(kind, m) for v in row)))
        f.write("# a sample of the other draws\n")
        for index in range(0, len(all_draws), SAMPLE_EVERY):
            if index not in FOUND:
                kind, m = all_draws[index]
                f.write("%s %s = %s\n" % (kind, prefix(m), " ".join(mpmath.nstr(v, 17) for row in value(kind, m) for v in row)))


if __name__ == "__main__":
    main()
