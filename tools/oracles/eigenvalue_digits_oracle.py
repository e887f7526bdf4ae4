#!/usr/bin/env python3
"""Writes tools/oracles/matrix/eigenvalues.txt: eigenvalues of 4 x 4 to
8 x 8 integer matrices to every digit eigVl shows.

Draws: random matrices, symmetric ones, ones with a zero row or column,
permutation matrices, block-diagonal matrices of all-ones blocks, integer
similarity transforms U*J*U^-1 of Jordan-like matrices with repeated
eigenvalues (U unimodular), and companion matrices of products of small
polynomials with repeated factors. The oracle: SymPy's characteristic
polynomial, its square-free factors (exact multiplicities), and each
factor's roots by mpmath's polyroots at 50 digits, written to 16. The
test (tools/casline/tests/eigenvalue_vectors.cpp) runs eigVl(A) through
casline in Complex mode and checks that the list has n values, matched
one to one with the oracle's, every shown part within 0.6 units of its
10th significant digit; values of the scaled draws (below) that the
polishing cannot confirm may show fewer digits, each right to its last.
Lines:
  eigvl <matrix> | <re> <im> ; <re> <im> ; ...   (each root as often as
                                                  its multiplicity)

The same draws times sqrt(2) or pi (no rational matrix: the numeric
iteration, then polishing against the characteristic polynomial) are
judged alike, their roots the scaled roots. The file holds the draws that
casline got wrong before the mend (FOUND and FOUND_SCALED, found with
--check against such a build) and a sample of the others.

Run:  python3 tools/oracles/eigenvalue_digits_oracle.py
      python3 tools/oracles/eigenvalue_digits_oracle.py --check build/bin/casline
      python3 tools/oracles/eigenvalue_digits_oracle.py --check-mixed build/bin/casline
The second form writes nothing: it prints the indices of the wrong draws.

Matrices that mix two kinds of entries (k*sqrt(2), k*pi, k/7+sqrt(3),
k.25, e^k, integers k), 4 x 4 to 8 x 8, are no rational multiple of one
number: their exact characteristic polynomial swells, and the values come
from the iteration polished on the matrix. Their oracle is mpmath's eig
at 40 digits, written to 16; the test runs each in Standard and in
Decimal mode and wants every value within 1e-9 of its size (at least 1).

Conjugate pairs of a real matrix are shown with equal real parts, a+bi
first: 3 x 3 integer matrices with a real eigenvalue and a non-real pair
(the test checks the order of every section).

Values near whole numbers and small matrices, 2 x 2 to 6 x 6 rational
matrices judged like the first draws (every shown digit): integer
matrices divided by 10^5 to 10^9 (eigenvalues of that size, none of them
0 unless the matrix is singular), matrices with whole eigenvalues moved
by 1e-7 to 9e-7 (d*I added, or one value of a similar diagonal matrix
moved), and pairs a +- d*i with d of 1e-7 (a rotation block moved by an
integer similarity); their oracle is the same exact polynomial, its
coefficients rational. NEAR_FOUND are the draws shown wrongly before
(found with --check-near; an absolute tolerance of 1e-6 made them whole).
"""
import math
import os
import random
import re
import subprocess
import sys

import mpmath
import sympy

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "matrix", "eigenvalues.txt")

DRAWS = 300
# 110 of the 300 draws.
FOUND = [1, 2, 5, 6, 7, 12, 13, 14, 16, 17, 21, 24, 25, 26, 27, 29, 32, 34, 36, 37, 39, 41, 48, 52, 55, 56,
         57, 60, 66, 67, 69, 71, 75, 77, 79, 81, 87, 90, 92, 94, 95, 98, 100, 101, 107, 110, 114, 117, 119,
         122, 123, 132, 134, 137, 139, 141, 151, 152, 156, 163, 165, 167, 170, 172, 175, 178, 181, 182, 183,
         184, 187, 189, 194, 203, 204, 206, 207, 209, 210, 211, 212, 214, 215, 218, 222, 228, 230, 231, 232,
         233, 234, 235, 245, 247, 249, 251, 252, 253, 257, 260, 263, 264, 266, 271, 278, 280, 283, 288, 294,
         298]
SAMPLE_EVERY = 15

X = sympy.Symbol("x")


def mat_text(m):
    return "[[" + "],[".join(",".join(str(v) for v in row) for row in m) + "]]"


def matmul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(len(b))) for j in range(len(b[0]))] for i in range(len(a))]


def unimodular(rng, n):
    # Products of elementary row additions: integer, determinant 1.
    u = [[int(i == j) for j in range(n)] for i in range(n)]
    for _ in range(n + 2):
        i, j = rng.sample(range(n), 2)
        k = rng.choice([1, -1, 2])
        u = [[u[r][c] + (k * u[j][c] if r == i else 0) for c in range(n)] for r in range(n)]
    return u


def draw(rng):
    n = rng.choice([4, 4, 5, 5, 6, 6, 7, 8])
    kind = rng.choice(["rand", "sym", "zero", "perm", "ones", "similar", "similar", "companion"])
    m = [[rng.randint(-5, 5) for _ in range(n)] for _ in range(n)]
    if kind == "sym":
        m = [[m[min(i, j)][max(i, j)] for j in range(n)] for i in range(n)]
    elif kind == "zero":
        k = rng.randrange(n)
        if rng.random() < 0.5:
            m[k] = [0] * n
        else:
            for row in m:
                row[k] = 0
    elif kind == "perm":
        n = rng.choice([6, 7, 8])
        p = list(range(n))
        rng.shuffle(p)
        m = [[int(p[i] == j) for j in range(n)] for i in range(n)]
    elif kind == "ones":
        n = rng.choice([6, 7, 8])
        first = rng.randint(1, n - 1)
        sizes = [first, n - first]
        m = [[0] * n for _ in range(n)]
        start = 0
        for size in sizes:
            for i in range(start, start + size):
                for j in range(start, start + size):
                    m[i][j] = 1
            start += size
        shift = rng.choice([0, 0, 1, -1, 2])
        for i in range(n):
            m[i][i] += shift
    elif kind == "similar":
        values = [rng.randint(-3, 3) for _ in range(rng.randint(1, 3))]
        diagonal = [rng.choice(values) for _ in range(n)]
        j = [[diagonal[r] if r == c else 0 for c in range(n)] for r in range(n)]
        for r in range(n - 1):
            if diagonal[r] == diagonal[r + 1] and rng.random() < 0.4:
                j[r][r + 1] = 1
        u = unimodular(rng, n)
        inverse = sympy.Matrix(u).inv()
        m = [[int(v) for v in row] for row in (sympy.Matrix(matmul(u, j)) * inverse).tolist()]
    elif kind == "companion":
        pieces = [X - rng.randint(-2, 2), X**2 + rng.randint(0, 2) * X + 1, X**3 + X + 1, X**2 - 2]
        p = sympy.Integer(1)
        while sympy.degree(p, X) < 4:
            p *= rng.choice(pieces) ** rng.choice([1, 1, 2])
        coefficients = sympy.Poly(sympy.expand(p), X).all_coeffs()
        n = len(coefficients) - 1
        if n > 8:
            return draw(rng)
        m = [[0] * n for _ in range(n)]
        for i in range(1, n):
            m[i][i - 1] = 1
        for i in range(n):
            m[i][n - 1] = -int(coefficients[n - i])
    return m


def draws():
    rng = random.Random(7110)
    return [draw(rng) for _ in range(DRAWS)]


SCALED_DRAWS = 120
# 56 of the 120 draws.
FOUND_SCALED = [
                0, 2, 4, 5, 8, 12, 13, 15, 17, 24, 27, 28, 30, 31, 32, 33, 40, 41, 42, 44, 46, 48, 49, 51, 53, 54,
                55, 56, 58, 59, 60, 63, 64, 65, 70, 73, 74, 75, 78, 81, 82, 85, 86, 87, 88, 95, 98, 100, 101, 105,
                107, 108, 109, 112, 113, 115]
SCALES = {"sqrt(2)": lambda: mpmath.sqrt(2), "pi": lambda: +mpmath.pi}


def scaled_draws():
    """Draws times sqrt(2) or pi: no rational matrix, so the numeric
    iteration finds the values and the polishing must confirm them."""
    rng = random.Random(7111)
    return [(rng.choice(sorted(SCALES)), draw(rng)) for _ in range(SCALED_DRAWS)]


def scaled_truth(scale, m):
    mpmath.mp.dps = 50
    factor = SCALES[scale]()
    return [z * factor for z in truth(m)]


def truth(m):
    mpmath.mp.dps = 50
    p = sympy.Matrix(m).charpoly(X).as_expr()
    roots = []
    for factor, multiplicity in sympy.sqf_list(p, X)[1]:
        coefficients = [int(c) for c in sympy.Poly(factor, X).all_coeffs()]
        if len(coefficients) == 2:
            found = [mpmath.mpf(-coefficients[1]) / coefficients[0]]
        else:
            found = mpmath.polyroots(coefficients, maxsteps=500, extraprec=400)
        for z in found:
            z = mpmath.mpc(z)
            roots += [z] * multiplicity
    return roots


def root_text(z):
    re_part = mpmath.nstr(z.real, 16, min_fixed=-300, max_fixed=300) if abs(z.real) > mpmath.mpf(10) ** -40 else "0"
    im_part = mpmath.nstr(z.imag, 16, min_fixed=-300, max_fixed=300) if abs(z.imag) > mpmath.mpf(10) ** -40 else "0"
    return re_part + " " + im_part


# ---- --check: the same judgement as the test ----

def shown_part(text):
    text = text.replace("\u1d07", "e")
    return float(text)


def shown_values(line):
    if not line.startswith("{"):
        return None
    out = []
    for element in line[1:-1].split(","):
        element = element.replace("\u1d07", "e")
        imag = 0.0
        real = 0.0
        if element.endswith("\u2148"):
            body = element[:-1]
            if body.endswith("\u00d7"):
                body = body[:-1]
            cut = max(body.rfind("+"), body.rfind("-"))
            while cut > 0 and body[cut - 1] == "e":
                cut = max(body.rfind("+", 0, cut - 1), body.rfind("-", 0, cut - 1))
            head, tail = (body[:cut], body[cut:]) if cut > 0 else ("", body)
            real = float(head) if head else 0.0
            imag = float(tail + "1") if tail in ("", "+", "-") else float(tail)
        else:
            real = float(element)
        out.append(complex(real, imag))
    return out


def part_ok(shown, true):
    if true == 0:
        return abs(shown) < 1e-6
    unit = 10.0 ** (math.floor(math.log10(abs(true))) - 9)
    return abs(shown - true) <= 0.6 * unit


def last_digit_unit(text):
    """The place of the last digit of a shown part ("4.24" -> 0.01)."""
    text = text.replace("\u1d07", "e").lstrip("+-")
    mantissa, _, exponent = text.partition("e")
    decimals = len(mantissa.partition(".")[2])
    return 10.0 ** (-decimals + (int(exponent) if exponent else 0))


def element_unit(element):
    element = element.replace("\u00d7\u2148", "").replace("\u2148", "")
    parts = re.split(r"(?<=[0-9.])(?=[+-])", element)
    return max(last_digit_unit(part) for part in parts if part not in ("", "+", "-"))


def judge(line, roots, own_digits=False):
    """Each shown part right to its 10th significant digit; with own_digits
    (values the iteration could not confirm may show fewer digits) each
    value right to the last digit it shows."""
    got = shown_values(line)
    if got is None or len(got) != len(roots):
        return False
    elements = line[1:-1].split(",")
    left = [complex(z) for z in roots]
    for g, element in zip(got, elements):
        k = min(range(len(left)), key=lambda i: abs(left[i] - g))
        t = left.pop(k)
        if own_digits:
            if abs(g - t) > 0.6 * element_unit(element) * 1.5:
                return False
        elif not (part_ok(g.real, t.real if abs(t.real) > 1e-40 else 0) and
                  part_ok(g.imag, t.imag if abs(t.imag) > 1e-40 else 0)):
            return False
    return True


def check(casline):
    all_draws = draws()
    lines = ["eigVl(%s)" % mat_text(m) for m in all_draws]
    done = subprocess.run([casline, "--complex"], input="\n".join(lines) + "\n", capture_output=True, text=True,
                          timeout=1200)
    out = done.stdout.splitlines()
    wrong = [k for k, m in enumerate(all_draws) if k >= len(out) or not judge(out[k], truth(m))]
    print("rational:", wrong)
    scaled = scaled_draws()
    lines = ["eigVl(%s*%s)" % (scale, mat_text(m)) for scale, m in scaled]
    done = subprocess.run([casline, "--complex"], input="\n".join(lines) + "\n", capture_output=True, text=True,
                          timeout=1200)
    out = done.stdout.splitlines()
    wrong = [k for k, (scale, m) in enumerate(scaled)
             if k >= len(out) or not judge(out[k], scaled_truth(scale, m), own_digits=True)]
    print("scaled:", wrong)


MIXED_DRAWS = 120
MIXED_SAMPLE_EVERY = 4
# Entry kinds: the text casline reads and the exact value.
MIXED_KINDS = [
    ("%d*sqrt(2)", lambda k: k * mpmath.sqrt(2)),
    ("%d*pi", lambda k: k * mpmath.pi),
    ("%d/7+sqrt(3)", lambda k: mpmath.mpf(k) / 7 + mpmath.sqrt(3)),
    ("%d.25", None),
    ("_e^%d", lambda k: mpmath.e ** k),
    ("%d", lambda k: mpmath.mpf(k)),
]


def mixed_draws():
    """(text, values) of matrices whose entries mix two kinds."""
    mpmath.mp.dps = 40
    rng = random.Random(7112)
    out = []
    while len(out) < MIXED_DRAWS:
        n = rng.choice([4, 4, 5, 5, 6, 6, 7, 8])
        kinds = rng.sample(MIXED_KINDS, 2)
        texts, values = [], []
        for _ in range(n):
            text_row, value_row = [], []
            for _ in range(n):
                form, value = rng.choice(kinds)
                k = rng.randint(-4, 4)
                if value is None:
                    text_row.append(("%d.25" % k) if k >= 0 else ("-%d.25" % -k))
                    value_row.append(mpmath.mpf(4 * k + (1 if k >= 0 else -1)) / 4)
                else:
                    text_row.append("(" + form % k + ")")
                    value_row.append(value(k))
            texts.append(text_row)
            values.append(value_row)
        if all(v == 0 for row in values for v in row):
            continue
        out.append(("[[" + "],[".join(",".join(row) for row in texts) + "]]", values))
    return out


def mixed_truth(values):
    mpmath.mp.dps = 40
    eigenvalues = mpmath.eig(mpmath.matrix(values), left=False, right=False)
    return [mpmath.mpc(z) for z in eigenvalues]


ORDER_FOUND = [
    [[0, 0, -1], [1, -3, -2], [4, -1, 2]],
    [[0, 0, -1], [1, 0, -1], [0, 1, -3]],
]
ORDER_DRAWS = 40


def order_draws():
    """3 x 3 integer matrices with one real eigenvalue and a non-real pair."""
    rng = random.Random(7113)
    out = [m for m in ORDER_FOUND]
    while len(out) < len(ORDER_FOUND) + ORDER_DRAWS:
        m = [[rng.randint(-4, 4) for _ in range(3)] for _ in range(3)]
        if sum(1 for z in truth(m) if abs(z.imag) > 1e-6) == 2:
            out.append(m)
    return out


def close(got, roots, relative=1e-9):
    if got is None or len(got) != len(roots):
        return False
    left = [complex(z) for z in roots]
    for g in got:
        k = min(range(len(left)), key=lambda i: abs(left[i] - g))
        t = left.pop(k)
        if abs(g - t) > relative * max(1.0, abs(t)):
            return False
    return True


def check_mixed(casline):
    mixed = mixed_draws() + found_draws()
    lines = ["eigVl(%s)" % text for text, _ in mixed]
    for mode in (["--complex"], ["--complex", "--decimal"]):
        done = subprocess.run([casline] + mode, input="\n".join(lines) + "\n", capture_output=True, text=True,
                              timeout=1200)
        out = done.stdout.splitlines()
        wrong = [k for k, (_, values) in enumerate(mixed)
                 if k >= len(out) or not close(shown_values(out[k]), mixed_truth(values))]
        print("mixed", " ".join(mode), len(wrong), "of", len(mixed), wrong)


# Mixed matrices the iteration alone got wrong: small entries whose
# non-real pair split into two reals, repeated values of S*D*S^-1 and of
# Jordan blocks that lost digits, and a complex 3 x 3 answered Can't Solve.
MIXED_FOUND = [
    "[[(1/2500),(1/2500),(pi/5000)],[(0),(1/5000),(1/2500)],[(sqrt(2)/5000),(1/5000),(sqrt(2)/5000)]]",
    "[[(-8+9*pi),(-8+8*pi),(18-18*pi)],[0,pi,0],[(-4+4*pi),(-4+4*pi),(9-8*pi)]]",
    "[[(sqrt(2)+6),-4,-8],[(21-6*sqrt(2)),(-14+5*sqrt(2)),(-32+10*sqrt(2))],"
    "[(-6+3*sqrt(2)),(4-2*sqrt(2)),(10-4*sqrt(2))]]",
    "[[(sqrt(2)+3),-3,0],[3,(-3+sqrt(2)),0],[2,-2,sqrt(2)]]",
    "[[(2+3*sqrt(2)*_i),(1+_i),(-3+3*_i)],[(1-3*sqrt(2)*_i),(-2+2*_i),(2-_i)],[-2,(3-3*sqrt(2)*_i),2]]",
]
FOUND_DRAWS = 24
# Draws kept out of the file (none since clusters show their means).
FOUND_LEFT = []


def found_values(text):
    """The exact entries of a matrix written as casline reads it."""
    rows = sympy.sympify(text.replace("_i", "I").replace("^", "**"), locals={"pi": sympy.pi})
    return [[mpmath.mpmathify(sympy.N(v, 50)) for v in row] for row in rows]


def found_draws():
    """(text, values): the lines above, then S*D*S^-1 with a value repeated
    (sqrt(2), 1+sqrt(2) or pi), S*J*S^-1 with a Jordan block at such a value,
    and mixed 3 x 3 to 5 x 5 matrices times 10^-3 or 10^-4 with a non-real
    pair; S unimodular, so the entries stay short."""
    mpmath.mp.dps = 40
    rng = random.Random(7114)
    out = [(text, found_values(text)) for text in MIXED_FOUND]
    values = [sympy.sqrt(2), 1 + sympy.sqrt(2), sympy.pi]
    while len(out) < len(MIXED_FOUND) + FOUND_DRAWS:
        n = rng.choice([3, 3, 4, 5])
        kind = len(out) % 3
        if kind < 2:
            s = sympy.Matrix(unimodular(rng, n))
            v = rng.choice(values)
            d = sympy.diag(*([v, v] + [rng.choice([v, 1, 2, -1]) for _ in range(n - 2)]))
            if kind == 1:
                d[0, 1] = 1
            m = s * d * s.inv()
            text = "[[" + "],[".join(",".join("(%s)" % sympy.sstr(sympy.expand(e)).replace("**", "^")
                                              for e in m.row(r)) for r in range(n)) + "]]"
            if len(text) > 600:
                continue
            out.append((text, [[mpmath.mpmathify(sympy.N(e, 50)) for e in m.row(r)] for r in range(n)]))
        else:
            scale = rng.choice([1000, 10000])
            kinds = [("sqrt(2)", mpmath.sqrt(2)), ("pi", +mpmath.pi), ("1", mpmath.mpf(1))]
            texts, vals = [], []
            for _ in range(n):
                text_row, value_row = [], []
                for _ in range(n):
                    k = rng.randint(-3, 3)
                    form, value = rng.choice(kinds)
                    text_row.append("(%d*%s/%d)" % (k, form, scale))
                    value_row.append(k * value / scale)
                texts.append(text_row)
                vals.append(value_row)
            roots = mixed_truth(vals)
            # A pair to keep, and no part that Tidy's 10^-6 would clear.
            if not any(abs(z.imag) > 1e-9 for z in roots):
                continue
            if any(0 < abs(p) < 1e-5 for z in roots for p in (z.real, z.imag)):
                continue
            out.append(("[[" + "],[".join(",".join(row) for row in texts) + "]]", vals))
    return [draw for k, draw in enumerate(out) if k not in FOUND_LEFT]


NEAR_DRAWS = 160
NEAR_FOUND = [3, 6, 7, 11, 12, 15, 19, 20, 23, 27, 28, 31, 32, 33, 35, 36, 39, 40, 43, 47, 48, 51, 54, 55, 59, 60, 63,
              64, 66, 67, 68, 70, 71, 75, 76, 77, 79, 80, 82, 83, 84, 87, 91, 92, 95, 96, 99, 103, 104, 106, 107,
              111, 115, 116, 119, 123, 124, 127, 131, 135, 136, 139, 140, 142, 143, 144, 147, 148, 150, 151, 152,
              154, 155, 156, 158, 159]
NEAR_SAMPLE_EVERY = 8


def near_draws():
    """Rational matrices whose eigenvalues are small, or near whole numbers."""
    rng = random.Random(7110)
    out = []
    for k in range(NEAR_DRAWS):
        n = rng.choice([2, 2, 3, 3, 4, 5, 6])
        kind = ["tiny", "shifted", "moved", "pair"][k % 4]
        if kind == "tiny":
            scale = sympy.Integer(10) ** rng.randint(5, 9)
            m = [[sympy.Rational(rng.randint(-9, 9), scale) for _ in range(n)] for _ in range(n)]
        elif kind == "shifted":
            d = sympy.Rational(rng.randint(1, 9), 10 ** 7) * rng.choice([1, -1])
            m = [[rng.randint(-4, 4) for _ in range(n)] for _ in range(n)]
            m = [[m[min(i, j)][max(i, j)] + (d if i == j else 0) for j in range(n)] for i in range(n)]
        else:
            u = unimodular(rng, n)
            uinv = [[int(v) for v in row] for row in sympy.Matrix(u).inv().tolist()]
            j = [[0] * n for _ in range(n)]
            for i in range(n):
                j[i][i] = rng.randint(-3, 3)
            if kind == "moved":
                i = rng.randrange(n)
                j[i][i] += sympy.Rational(rng.randint(1, 9), 10 ** 7) * rng.choice([1, -1])
            else:
                a, d = rng.randint(-3, 3), sympy.Rational(rng.randint(1, 9), 10 ** 7)
                j[0][0], j[0][1], j[1][0], j[1][1] = a, -d, d, a
            m = matmul(matmul(u, j), uinv)
        out.append([[sympy.Rational(v) for v in row] for row in m])
    return out


def near_truth(m):
    mpmath.mp.dps = 50
    p = sympy.Matrix(m).charpoly(X).as_expr()
    roots = []
    for factor, multiplicity in sympy.sqf_list(p, X)[1]:
        coefficients = [sympy.Rational(c) for c in sympy.Poly(factor, X).all_coeffs()]
        values = [mpmath.mpf(c.p) / c.q for c in coefficients]
        if len(values) == 2:
            found = [-values[1] / values[0]]
        else:
            found = mpmath.polyroots(values, maxsteps=500, extraprec=400)
        for z in found:
            roots += [mpmath.mpc(z)] * multiplicity
    return roots


def check_near(casline):
    all_draws = near_draws()
    lines = ["eigVl(%s)" % mat_text(m) for m in all_draws]
    done = subprocess.run([casline, "--complex"], input="\n".join(lines) + "\n", capture_output=True, text=True,
                          timeout=1200)
    out = done.stdout.splitlines()
    print("near:", [k for k, m in enumerate(all_draws) if k >= len(out) or not judge(out[k], near_truth(m))])


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--check-near":
        check_near(sys.argv[2])
        return
    if len(sys.argv) == 3 and sys.argv[1] == "--check-mixed":
        check_mixed(sys.argv[2])
        return
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        check(sys.argv[2])
        return
    all_draws = draws()
    with open(OUT, "w") as f:
        f.write("# generated by tools/oracles/eigenvalue_digits_oracle.py (SymPy, mpmath)\n")
        f.write("# draws answered wrongly before: wrong digits, split double roots, Can't Solve, memory\n")
        for index in FOUND:
            m = all_draws[index]
            f.write("eigvl %s | %s\n" % (mat_text(m), " ; ".join(root_text(z) for z in truth(m))))
        f.write("# a sample of the other draws\n")
        for index in range(0, DRAWS, SAMPLE_EVERY):
            if index in FOUND:
                continue
            m = all_draws[index]
            f.write("eigvl %s | %s\n" % (mat_text(m), " ; ".join(root_text(z) for z in truth(m))))
        scaled = scaled_draws()
        f.write("# draws times sqrt(2) or pi answered wrongly before, or running out of memory\n")
        for index in FOUND_SCALED:
            scale, m = scaled[index]
            f.write("eigvl %s*%s | %s\n" % (scale, mat_text(m), " ; ".join(root_text(z) for z in scaled_truth(scale, m))))
        f.write("# 3 x 3 matrices with a conjugate pair: equal real parts, a+bi first\n")
        for m in order_draws():
            f.write("eigvl %s | %s\n" % (mat_text(m), " ; ".join(root_text(z) for z in truth(m))))
        f.write("# entries of two kinds mixed (no rational multiple of one number), to 1e-9\n")
        for index, (text, values) in enumerate(mixed_draws()):
            if index % MIXED_SAMPLE_EVERY == 0:
                f.write("eigvl %s | %s\n" % (text, " ; ".join(root_text(z) for z in mixed_truth(values))))
        f.write("# mixed entries with repeated values, small scales or complex entries, to 1e-9\n")
        for text, values in found_draws():
            f.write("eigvl %s | %s\n" % (text, " ; ".join(root_text(z) for z in mixed_truth(values))))
        near = near_draws()
        f.write("# small matrices and values near whole numbers: shown wrongly before, and a sample\n")
        for index in range(NEAR_DRAWS):
            if index in NEAR_FOUND or index % NEAR_SAMPLE_EVERY == 0:
                m = near[index]
                f.write("eigvl %s | %s\n" % (mat_text(m), " ; ".join(root_text(z) for z in near_truth(m))))


if __name__ == "__main__":
    main()
