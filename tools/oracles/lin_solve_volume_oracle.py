#!/usr/bin/env python3
"""Writes backup/algebra/kernel/tests/data/lin_solve_volume_vectors.txt.

Square systems A x = b with n = 2..10 in four kinds of data: integers
-9..9, decimals with 1 to 6 places, complex integers, and decimals scaled
by powers of ten near the ends of the double range (rows and columns of
1E-300 .. 1E300). Each kind comes regular and singular (one row a multiple
of another: the negation, i times it, or for integers the sum of two other
rows). SymPy solves the regular ones exactly; their condition number is
kept below 1E6 so that a 13-digit solver reaches the answer within the
relative tolerance written on the line.

  <solve|singular> kind n tol | A (re im, row by row) | b | x (re im, 17 digits)

`singular` lines carry no x: the solver must end with code 18.
Run: python3 tools/oracles/lin_solve_volume_oracle.py [--per N] [--seed S] [--out FILE]
"""
import argparse
import os
import random

import mpmath
import sympy as sp
from sympy.polys.matrices import DomainMatrix

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "backup", "algebra", "kernel", "tests", "data",
                   "lin_solve_volume_vectors.txt")


def decimal_text(q):
    """Exact decimal text of a rational with a terminating expansion."""
    q = sp.Rational(q)
    if q == 0:
        return "0"
    sign = "-" if q < 0 else ""
    q = abs(q)
    k = 0
    while (q * 10 ** k).q != 1:
        k += 1
    digits = str(q * 10 ** k)
    if k == 0:
        t = digits
    else:
        digits = digits.rjust(k + 1, "0")
        t = digits[:-k] + "." + digits[-k:]
    return sign + t


def sci_text(mant, e):
    """mant (a short decimal rational) times 10^e, as 'mE+e' text."""
    t = decimal_text(mant)
    return t if e == 0 else "%sE%d" % (t, e)


def rand_decimal(rng):
    places = rng.randint(1, 6)
    return sp.Rational(rng.randint(-100 * 10 ** places, 100 * 10 ** places), 10 ** places)


def entry(rng, kind):
    if kind == "integer":
        return sp.Integer(rng.randint(-9, 9))
    if kind == "complex":
        return sp.Integer(rng.randint(-9, 9)) + sp.Integer(rng.randint(-9, 9)) * sp.I
    return rand_decimal(rng)


def make_singular(rng, A, kind):
    n = A.rows
    i, j = rng.sample(range(n), 2)
    if kind == "complex":
        A[j, :] = A[i, :] * sp.I
    elif kind == "integer" and n >= 3 and rng.random() < 0.5:
        k = rng.choice([r for r in range(n) if r not in (i, j)])
        A[j, :] = A[i, :] + A[k, :]
    else:
        A[j, :] = -A[i, :]


def cond(A):
    M = mpmath.matrix([[complex(v) for v in A.row(r)] for r in range(A.rows)])
    try:
        return float(mpmath.norm(M, 1) * mpmath.norm(mpmath.inverse(M), 1))
    except ZeroDivisionError:
        return float("inf")


def cell(v, e=0):
    re, im = sp.re(v), sp.im(v)
    return "%s %s" % (sci_text(re, e), sci_text(im, e))


def system(rng, n, kind, singular):
    base = "decimal" if kind == "range" else kind
    while True:
        A = sp.Matrix(n, n, lambda i, j: entry(rng, base))
        b = sp.Matrix(n, 1, lambda i, j: entry(rng, base))
        if singular:
            make_singular(rng, A, base)
        dA = DomainMatrix.from_Matrix(A)
        if singular:
            if dA.rank() == n - 1:
                break
            continue
        if dA.det() != 0 and cond(A) < 1e6:
            break
    rows = [0] * n
    cols = [0] * n
    if kind == "range":
        # Row i times 10^r_i, column j times 10^c_j, every element within
        # 1E-300..1E300 and so is every element of x = x0 / 10^c.
        big = rng.choice([150, 200, 280])
        rows = [rng.choice([-big, 0, big // 2]) for _ in range(n)]
        cols = [rng.choice([-big // 2, 0, big // 2]) if rows[0] >= 0 else 0 for _ in range(n)]
        cols = [c if abs(c + r) <= 300 else 0 for c, r in zip(cols, rows)]
        cols = [c if all(abs(c + r) <= 300 for r in rows) else 0 for c in cols]
    cells_a = [cell(A[i, j], rows[i] + cols[j]) for i in range(n) for j in range(n)]
    cells_b = [cell(b[i], rows[i]) for i in range(n)]
    x_text = ""
    tol = 0
    if not singular:
        x = dA.to_field().lu_solve(DomainMatrix.from_Matrix(b).convert_to(dA.to_field().domain)).to_Matrix()
        c = cond(A)
        tol = max(1e-10, 1e-12 * c)
        parts = []
        for j in range(n):
            v = complex(sp.N(x[j], 30))
            scale = 10.0 ** (-cols[j])
            parts.append("%.17g %.17g" % (v.real * scale, v.imag * scale))
        x_text = " ".join(parts)
    return "%s %s %d %.3g | %s | %s | %s" % ("singular" if singular else "solve", kind, n, tol,
                                          " ".join(cells_a), " ".join(cells_b), x_text)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--per", type=int, default=3, help="systems per kind, size and regularity")
    parser.add_argument("--seed", type=int, default=5122)
    parser.add_argument("--out", default=OUT)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    lines = []
    for kind in ("integer", "decimal", "complex", "range"):
        for n in range(2, 11):
            for singular in (False, True):
                for _ in range(args.per):
                    lines.append(system(rng, n, kind, singular))
    with open(args.out, "w") as f:
        f.write("# Generated by tools/oracles/lin_solve_volume_oracle.py (SymPy exact solutions).\n")
        f.write("# <solve|singular> kind n tol | A (re im, row by row) | b | x (re im)\n")
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
