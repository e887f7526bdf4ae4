#!/usr/bin/env python3
"""Writes tools/oracles/matrix/qr.txt: QR of matrices with dependent columns.

Integer matrices of 3 to 5 rows and 2 to 6 columns in which some columns
are zero, repeat another or combine earlier ones, with SymPy's rank. The
test (tools/casline/tests/matrix_vectors.cpp) runs QR(A,q,r) through
casline and checks exactly: trn(q)*q is the identity (Q has orthonormal
columns), q times the first min(m,n) rows of r is A (r keeps the m rows
of A, its rows past n zero), q has min(m,n) columns, r is upper triangular where
the columns keep their order, and rref(r) has as many non-zero rows as A
has rank. Lines:
  qr <matrix> | <rank>

The file holds the draws that casline got wrong (FOUND: indices into the
fixed-seed draws, found with --check against a build before the mend) and
a sample of the others.

It also writes tools/oracles/matrix/qr_modes.txt: Gaussian integer
matrices of 1 to 4 rows and columns for Complex mode (columns such as
(1, i), whose squares cancel, multiples of other columns by Gaussian
integers, zero columns), and matrices of decimals for Decimal mode whose
columns lie within 10^-6 to 10^-12 of a combination of earlier ones. The
same test runs them in their mode: in Complex mode conjg(trn(q))*q is
exactly the identity and q times the first min(m,n) rows of r is exactly
A (Q unitary); in Decimal mode every entry of trn(q)*q - I and of
q*r - A is below 1E-11 (times A's largest entry; the decimal
subtraction itself rounds to 13 digits). Lines:
  qrc <matrix> | <rank>        (Complex)
  qrd <matrix> | <rank>        (Decimal; the rank of the typed decimals)

Run:  python3 tools/oracles/qr_dependent_oracle.py
      python3 tools/oracles/qr_dependent_oracle.py --check build/bin/casline
      python3 tools/oracles/qr_dependent_oracle.py --check-modes build/bin/casline
The second and third forms write nothing: they print the indices of the
draws whose Q is not orthonormal (unitary) or whose Q*R is not A.
"""
import decimal
import os
import random
import subprocess
import sys

import sympy

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "matrix", "qr.txt")

DRAWS = 240
# The first 30 of the draws answered wrongly before the mend (170 of 240).
FOUND = [0, 2, 3, 6, 7, 8, 10, 11, 12, 16, 17, 18, 19, 20, 21, 22, 24, 25, 26, 27, 28, 29, 30, 32, 34, 35, 37, 38,
         39, 41]
SAMPLE_EVERY = 24


def mat_text(m):
    return "[[" + "],[".join(",".join(str(v) for v in row) for row in m) + "]]"


def draws():
    rng = random.Random(7108)
    out = []
    for _ in range(DRAWS):
        rows = rng.choice([3, 3, 4, 4, 5])
        cols = rng.choice([2, 3, 3, 4, 4, 5, 6])
        columns = []
        for c in range(cols):
            kind = rng.random()
            if c > 0 and kind < 0.25:
                a = rng.choice(columns)
                k = rng.choice([1, -1, 2, 3])
                columns.append([k * v for v in a])
            elif c > 1 and kind < 0.45:
                a, b = rng.sample(columns, 2)
                s, t = rng.choice([1, -1, 2]), rng.choice([1, -2, 3])
                columns.append([s * x + t * y for x, y in zip(a, b)])
            elif kind < 0.55:
                columns.append([0] * rows)
            else:
                columns.append([rng.randint(-4, 4) for _ in range(rows)])
        m = [[columns[c][r] for c in range(cols)] for r in range(rows)]
        out.append(m)
    return out


def rank(m):
    return sympy.Matrix(m).rank()


def run(casline, lines):
    done = subprocess.run([casline], input="\n".join(lines) + "\n", capture_output=True, text=True, timeout=600)
    return done.stdout.splitlines()


def check(casline):
    wrong = []
    for index, m in enumerate(draws()):
        rows, cols = len(m), len(m[0])
        k = min(rows, cols)
        ident = mat_text([[1 if i == j else 0 for j in range(k)] for i in range(k)])
        out = run(casline, ["QR(%s,q,r)" % mat_text(m), "trn(q)*q", "q*subMat(r,1,1,%d,%d)" % (k, cols)])
        if out != ["done", ident, mat_text(m)]:
            wrong.append(index)
    print(wrong)


MODES_OUT = os.path.join(HERE, "matrix", "qr_modes.txt")
MODE_DRAWS = 200
# The first 30 of the complex draws answered wrongly before the mend (146
# of 200: Q*R not A, or Q not unitary), and the first 30 of the decimal
# draws whose Q was not orthonormal or Q*R not A to 11 digits (141 of 200);
# indices into the fixed-seed draws.
FOUND_COMPLEX = [1, 2, 4, 5, 7, 8, 9, 10, 12, 15, 16, 19, 21, 22, 24, 25, 26, 27, 28, 30, 31, 33, 34, 36, 39, 40, 41, 42, 43, 45]
FOUND_DECIMAL = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 14, 15, 16, 17, 18, 21, 24, 25, 26, 27, 28, 29, 30, 33, 34, 35, 36, 38]
MODE_SAMPLE_EVERY = 10


def gaussian_text(re, im):
    if im == 0:
        return str(re)
    unit = "_i" if abs(im) == 1 else "%d*_i" % abs(im)
    if re == 0:
        return ("-" if im < 0 else "") + unit
    return "%d%s%s" % (re, "-" if im < 0 else "+", unit)


def complex_draws():
    """Gaussian integer matrices as (text rows, sympy matrix)."""
    rng = random.Random(7109)
    out = []
    for _ in range(MODE_DRAWS):
        rows = rng.choice([1, 2, 2, 3, 3, 4])
        cols = rng.choice([1, 2, 2, 3, 3, 4])
        columns = []
        for c in range(cols):
            kind = rng.random()
            if kind < 0.25 and rows >= 2:
                # squares that cancel: entries z and i*z in pairs
                col = [0] * rows
                for k in range(0, rows - 1, 2):
                    z = (rng.randint(-3, 3), rng.randint(-3, 3)) if rng.random() < 0.5 else (1, 0)
                    col[k], col[k + 1] = z, (-z[1], z[0])
                if rows % 2 == 1:
                    col[-1] = (0, 0)
                columns.append(col)
            elif c > 0 and kind < 0.45:
                a = rng.choice(columns)
                w = rng.choice([(1, 0), (0, 1), (1, 1), (2, -1)])
                columns.append([(x[0] * w[0] - x[1] * w[1], x[0] * w[1] + x[1] * w[0]) for x in a])
            elif kind < 0.5:
                columns.append([(0, 0)] * rows)
            else:
                columns.append([(rng.randint(-3, 3), rng.randint(-2, 2)) for _ in range(rows)])
        cells = [[columns[c][r] for c in range(cols)] for r in range(rows)]
        text = "[[" + "],[".join(",".join(gaussian_text(*z) for z in row) for row in cells) + "]]"
        matrix = sympy.Matrix([[z[0] + z[1] * sympy.I for z in row] for row in cells])
        out.append((text, matrix))
    return out


def decimal_text(value):
    """The value's 15 significant digits written out without an exponent
    (casline reads 1e-09 as 1*e-09, e a name)."""
    text = format(decimal.Decimal("%.15g" % value), "f")
    return text if "." in text else text + "."


def decimal_draws():
    """Matrices of decimals with nearly dependent columns, as (text, sympy matrix of the typed values)."""
    rng = random.Random(7110)
    out = []
    for _ in range(MODE_DRAWS):
        rows = rng.choice([2, 2, 3, 3, 4])
        cols = rng.choice([2, 2, 3, 3, 4])
        columns = []
        for c in range(cols):
            if c > 0 and rng.random() < 0.6:
                a = rng.choice(columns)
                k = rng.choice([1, 2, -1, 3])
                col = [k * x for x in a]
                if c > 1 and rng.random() < 0.5:
                    b = rng.choice(columns)
                    col = [x + y for x, y in zip(col, b)]
                col[rng.randrange(rows)] += rng.choice([1, -1]) * 10.0 ** -rng.randint(6, 12)
                columns.append(col)
            else:
                columns.append([round(rng.uniform(-9, 9), 1) for _ in range(rows)])
        texts = [[decimal_text(columns[c][r]) for c in range(cols)] for r in range(rows)]
        text = "[[" + "],[".join(",".join(row) for row in texts) + "]]"
        matrix = sympy.Matrix([[sympy.Rational(t.rstrip(".") or "0") for t in row] for row in texts])
        out.append((text, matrix))
    return out


def run_mode(casline, option, lines):
    done = subprocess.run([casline, option], input="\n".join(lines) + "\n", capture_output=True, text=True,
                          timeout=600)
    return done.stdout.splitlines()


def shown_number(text):
    text = text.replace("\u1d07", "e")
    return complex(text.replace("\u2148", "j")) if "\u2148" in text else float(text)


def check_modes(casline):
    wrong = []
    for index, (text, m) in enumerate(complex_draws()):
        rows, cols = m.shape
        k = min(rows, cols)
        ident = mat_text([[1 if i == j else 0 for j in range(k)] for i in range(k)])
        out = run_mode(casline, "--complex", [text, "QR(%s,q,r)" % text, "conjg(trn(q))*q",
                                              "q*subMat(r,1,1,%d,%d)" % (k, cols)])
        if out[1:] != ["done", ident, out[0]]:
            wrong.append(index)
    print("complex", wrong)
    wrong = []
    for index, (text, m) in enumerate(decimal_draws()):
        rows, cols = m.shape
        k = min(rows, cols)
        out = run_mode(casline, "--decimal", ["QR(%s,q,r)" % text, "trn(q)*q-ident(%d)" % k,
                                              "q*subMat(r,1,1,%d,%d)-%s" % (k, cols, text)])
        size = max(abs(float(x)) for x in m)
        try:
            ok = out[0] == "done" and all(abs(shown_number(x)) <= 1e-11 for x in out[1][2:-2].replace("],[", ",").split(",")) \
                and all(abs(shown_number(x)) <= 1e-11 * size for x in out[2][2:-2].replace("],[", ",").split(","))
        except ValueError:
            ok = False
        if not ok:
            wrong.append(index)
    print("decimal", wrong)


def write_modes():
    complex_all = complex_draws()
    decimal_all = decimal_draws()
    with open(MODES_OUT, "w") as f:
        f.write("# generated by tools/oracles/qr_dependent_oracle.py (SymPy)\n")
        f.write("# Complex: draws answered wrongly before (Q*R not A, or Q not unitary)\n")
        for index in FOUND_COMPLEX:
            text, m = complex_all[index]
            f.write("qrc %s | %d\n" % (text, m.rank()))
        f.write("# Complex: a sample of the other draws\n")
        for index in range(0, MODE_DRAWS, MODE_SAMPLE_EVERY):
            if index not in FOUND_COMPLEX:
                text, m = complex_all[index]
                f.write("qrc %s | %d\n" % (text, m.rank()))
        f.write("# Decimal: draws whose Q was not orthonormal, or Q*R not A, to 11 digits before\n")
        for index in FOUND_DECIMAL:
            text, m = decimal_all[index]
            f.write("qrd %s | %d\n" % (text, m.rank()))
        f.write("# Decimal: a sample of the other draws\n")
        for index in range(0, MODE_DRAWS, MODE_SAMPLE_EVERY):
            if index not in FOUND_DECIMAL:
                text, m = decimal_all[index]
                f.write("qrd %s | %d\n" % (text, m.rank()))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        check(sys.argv[2])
        return
    if len(sys.argv) == 3 and sys.argv[1] == "--check-modes":
        check_modes(sys.argv[2])
        return
    write_modes()
    all_draws = draws()
    with open(OUT, "w") as f:
        f.write("# generated by tools/oracles/qr_dependent_oracle.py (SymPy)\n")
        f.write("# draws answered wrongly before: Q not orthonormal, or Q*R not A\n")
        for index in FOUND:
            m = all_draws[index]
            f.write("qr %s | %d\n" % (mat_text(m), rank(m)))
        f.write("# a sample of the other draws\n")
        for index in range(0, DRAWS, SAMPLE_EVERY):
            if index in FOUND:
                continue
            m = all_draws[index]
            f.write("qr %s | %d\n" % (mat_text(m), rank(m)))


if __name__ == "__main__":
    main()
