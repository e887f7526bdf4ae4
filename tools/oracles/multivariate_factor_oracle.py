#!/usr/bin/env python3
"""Writes tools/oracles/factor/multivariate.txt.

Products of two to four irreducible polynomials in three (and a few in
four) names, each expanded, with SymPy's factor list: the factor command's
answers are checked against it by tools/casline/tests/factor_vectors.cpp,
which runs every line through casline. Lines:
  mfac <expanded product> | <m1>: <F1> ; <m2>: <F2> ...
in the calculator's input syntax (^ and *), the factors Fi with positive
leading term in SymPy's order and their multiplicities mi (the numeric
content is left out: the test compares factors up to units and checks the
product separately). Before a line is written SymPy checks that the factors
multiply back to the product (up to the content) and that each factor is
irreducible. The products are of the size that sends the factoriser
through its leading-coefficient distribution: a leading coefficient in the
main name that is itself a product of names. The first lines are one such
product under all six orders of its names, then one whose image has a
content sharing a prime with a leading-coefficient factor's value, then
a product whose true split a lifting loop one step short once hid (every
order), then products with a content and a repeated factor. A section of
its own (lifting_lines) adds square-free products without content whose
splits once lifted until the pool was full, and a random set of such
products. The last sections hold products whose images always have a
content with a square, under every order, a product whose first main
name finds no point, products whose coefficient bound passes the double
range, a content of coefficients in two names, and square-free products
whose square-free test has a constant gcd. Fixed seeds; run without
arguments:
  python3 tools/oracles/multivariate_factor_oracle.py
"""
import itertools
import os
import random

import sympy

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "factor", "multivariate.txt")
X, Y, Z, W = sympy.symbols("x y z w")


def text(expr):
    return str(sympy.expand(expr)).replace("**", "^").replace(" ", "")


def random_factor(rng, names, terms, degree):
    """A polynomial of the given number of terms in the names, with small
    coefficients and total degree at most degree."""
    while True:
        monomials = set()
        while len(monomials) < terms:
            exps = [rng.randint(0, degree) for _ in names]
            if sum(exps) > degree:
                continue
            monomials.add(tuple(exps))
        poly = 0
        for exps in monomials:
            c = rng.choice([1, 1, 1, -1, -1, 2, -2, 3])
            term = c
            for n, e in zip(names, exps):
                term *= n ** e
            poly += term
        p = sympy.Poly(poly, *names)
        # at least two names and irreducible (a shared name factor is not)
        if len([n for n in names if p.degree(n) > 0]) < 2:
            continue
        _, factors = sympy.factor_list(poly, *names)
        if len(factors) == 1 and factors[0][1] == 1:
            return poly


def oracle_line(factors, names):
    product = sympy.expand(sympy.Mul(*factors))
    content, listed = sympy.factor_list(product, *names)
    # multiplies back, each listed factor irreducible
    back = content * sympy.Mul(*[f ** m for f, m in listed])
    assert sympy.expand(back - product) == 0, product
    parts = []
    for f, m in listed:
        _, inner = sympy.factor_list(f, *names)
        assert len(inner) == 1 and inner[0][1] == 1, f
        p = sympy.Poly(f, *names)
        if p.LC() < 0:
            f = -f
        parts.append("%d: %s" % (m, text(f)))
    return "mfac %s | %s" % (text(product), " ; ".join(parts))


# ---- square-free products without content: the lifting of the splits ----
# Irreducible factors, each in all three names, so that no main name
# leaves a content and the product is square-free: what is tried here is
# the lifting of the image factors and their recombination alone.
LIFTING_SHAPES = [
    # false splits (the image of one factor splits further at the point)
    # whose lifting ran on until the pool was full
    ("x*y^2+x*z^3+2*y", "2*x*z-y*z^2-3*y*z+1", "2*x^2*z^2-2*x*y^3+x*y^2*z+y"),
    ("x^2*y+2*x*z^3+z", "x^2*z^2-x*y^2+x*y+z", "2*x^3*z-2*x^2*y^2-x^2*y*z-y^3*z"),
    ("x*z^3-y^3*z+1", "x^3-x*y-x-y^2*z", "x^3*y+x*z^3+y*z^3-y*z^2"),
    ("x^2-y^2*z^2+3*y*z", "x^3-2*x*y-3*x*z^2-y^2", "x^3*z-x*y^3+y*z^2+z"),
    ("x^2*y+x*y^2-x*z^3+2*y*z^3", "x^2*y^2+x*y-z^3-z^2", "2*x^2*y-x^2+2*x*y^2+z^2"),
    # a Taylor coefficient of the error vanishes before the lifting is done
    ("x+y^2-2*y+z", "x^2+y^2-2*y+z^2+3"),
    ("x+(y-1)^2*(z-1)^2+z", "x^2+(y-1)^2+(z-1)^3+x+1"),
    # larger products (45 to 64 terms) whose true split ran out of room
    ("x^2*z+x*y^2*z^2+x*y*z^2+1", "x^3*y+3*x^2*y*z-x*z^2+y^2*z^3", "2*x^3*y-2*x*y^2*z^2+x*y^2-z^3"),
    ("x^3+y^3*z+y^2*z-y^2", "x^3*y^2+2*x^2*y-2*z^2-2*z", "x^3*z-x*y^3-x*y*z^3-3*z"),
    ("x^2*y*z-x*y^2*z^2+2*x*y*z^3-1", "3*x^2*z^3-x*y^3+2*x*y^2*z+2*y", "x^3*z+3*x^3-2*y*z^3"),
    ("x^2*z-3*x*y^3+y+1", "x^2*z^3+3*y^3*z-y^2*z^2+y^2", "2*x^2*z^3+3*x^2-x*y*z+y*z^2"),
    ("x^2*y^3+2*x*y^2*z-2*x*y+z", "x^2*z-2*x*y^2-3*y^3*z-z^3", "x^2*z^3-2*x*z-y^3+y^2*z"),
]


def lifting_factor(rng, names):
    """Three or four terms, a degree of at most 3 in each name and 4 in
    all, every name present, irreducible."""
    while True:
        monomials = set()
        terms = rng.randint(3, 4)
        while len(monomials) < terms:
            exps = tuple(rng.randint(0, 3) for _ in names)
            if sum(exps) <= 4:
                monomials.add(exps)
        poly = 0
        for exps in monomials:
            term = rng.choice([1, 1, 1, -1, -1, 2, -2, 3])
            for n, e in zip(names, exps):
                term *= n ** e
            poly += term
        if any(sympy.Poly(poly, *names).degree(n) == 0 for n in names):
            continue
        _, factors = sympy.factor_list(poly, *names)
        if len(factors) == 1 and factors[0][1] == 1:
            return poly


def lifting_lines():
    names = (X, Y, Z)
    lines = ["# square-free products without content: splits that lifted into the pool's end"]
    for shape in LIFTING_SHAPES:
        lines.append(oracle_line([sympy.sympify(f.replace("^", "**")) for f in shape], names))
    lines.append("# random square-free products of three factors in all three names")
    rng = random.Random(61122)
    count = 0
    while count < 30:
        factors = [lifting_factor(rng, names) for _ in range(3)]
        product = sympy.expand(sympy.Mul(*factors))
        _, listed = sympy.factor_list(product, *names)
        if len(listed) != 3 or any(m != 1 for _, m in listed):
            continue
        lines.append(oracle_line(factors, names))
        count += 1
    return lines


def every_order(factors, names, generators=None):
    """The product under every order of its names, each order once."""
    lines = []
    seen = set()
    for order in itertools.permutations(names):
        swapped = [f.xreplace(dict(zip(names, order))) for f in factors]
        line = oracle_line(swapped, generators or names)
        if line not in seen:
            seen.add(line)
            lines.append(line)
    return lines


def content_and_square_lines():
    """Products with a content (an integer, powers of the names or both)
    and a repeated factor: the square-free step and the taking out of the
    content before the factoring. First the products that ran out of
    memory or kept a power of a name inside a factor, under every order of
    their names; then random ones of a seed of their own."""
    lines = ["# a content and a repeated factor: fixed products under every order of their names"]
    fixed = [
        [X * Z - Y ** 2 + 1, (X - Y * Z ** 2) ** 2],
        [Z ** 2, X ** 2 * Z - 1, X ** 3 * Z + Y ** 2, X ** 3 * Y ** 3 * Z - 2],
        [X * Y, (X - Y ** 3) ** 2, 2 * X + Y ** 2],
        [-X * Y ** 3 * Z, X - 2 * Y ** 2 * Z, (X * Y ** 2 * Z ** 3 + 2) ** 2, X * Y * Z ** 2 + X * Z ** 2 + 1],
        [12 * X ** 2 * Y ** 3 * Z ** 3, X * Y ** 2 - 3 * X * Y + 3 * Z, X * Y * Z ** 2 + X * Y + 3 * Z ** 2,
         (3 * X ** 3 * Y * Z ** 2 + X ** 3 * Z ** 3 + 3 * Y) ** 2],
        # two factors once came back multiplied together in two orders
        [3 * X ** 3 * Y ** 3 * Z ** 3, X * Z + 1, 3 * X * Y ** 3 * Z - 2, X ** 2 * Y ** 3 - 3 * X ** 2 + Y ** 3 * Z ** 2],
    ]
    for factors in fixed:
        names = sorted(sympy.Mul(*factors).free_symbols, key=str)
        lines.extend(every_order(factors, names, (X, Y, Z)))
    lines.append("# a content and a repeated factor: random products in three names")
    rng = random.Random(61)
    count = 0
    while count < 24:
        factors = [random_factor(rng, (X, Y, Z), rng.randint(2, 3), rng.randint(2, 3))
                   for _ in range(rng.choice([2, 2, 3]))]
        factors[0] = factors[0] ** rng.choice([2, 2, 3])
        monomial = sympy.Mul(*[n ** rng.randint(0, 3) for n in (X, Y, Z)])
        integer = rng.choice([1, 2, -3, 6, 12])
        if monomial == 1 and integer == 1:
            continue
        factors.append(integer * monomial)
        lines.append(oracle_line(factors, (X, Y, Z)))
        count += 1
    return lines


def content_image_lines():
    """Products whose images at every point have a content with a square
    (8 in 7a^3(a - 1)y^2 + 8 and 4 or 8 in the other factor): no point
    passed a test that asked the content to be square-free too, and the
    product came back whole."""
    lines = ["# images whose content always has a square: every order"]
    fixed = [
        [5 * X ** 2 * Y - 8 * X + 7 * Y, 7 * X ** 4 * Y ** 2 - 7 * X ** 3 * Y ** 2 + 8],
        [5 * X ** 2 * Y - 8 * X + 7 * Y, 7 * X ** 4 * Y ** 2 - 80 * X ** 4 * Y - 7 * X ** 3 * Y ** 2 + 8],
        [-Y ** 5, 5 * X ** 2 * Y - 8 * X + 7 * Y, 4 * X ** 3 * Y ** 3 - X ** 3 - 6 * Y ** 3 - 5,
         7 * X ** 4 * Y ** 2 - 80 * X ** 4 * Y - 7 * X ** 3 * Y ** 2 + 8],
        [-X * Y ** 3, 4 * X ** 2 * Y ** 2 + 6 * X ** 2 - X * Y - 6, 37 * X ** 3 * Y + 38 * X ** 2 + X * Y + 28 * Y ** 2,
         9 * X ** 3 * Y ** 4 + 29 * X ** 2 - 5 * X * Y ** 4 - 5],
        [Y ** 2 * Z ** 2, 6 * X * Y - X * Z ** 2 + Z ** 2, 2 * X ** 2 * Y + 7 * X ** 2 * Z + 8 * Z,
         7 * X ** 2 + 8 * X * Z + 6 * Y * Z - 1],
    ]
    for factors in fixed:
        names = tuple(sorted(sympy.Mul(*factors).free_symbols, key=str))
        lines.extend(every_order(factors, names))
    # Under these two orders the leading coefficient in the name of least
    # degree is 12x^2y^4z^2(x - z) up to names: no small point gives each
    # of its factors a prime of its own, and the product of two factors
    # came back whole until another main name was tried.
    lines.append("# no point within the search for the first main name: the next name is tried")
    factors = [-6 * X * Z, 3 * W * X * Y ** 2 - 3 * W * Y ** 2 * Z - 2 * X, 9 * W ** 2 * X * Y - Y - 3,
               4 * W ** 2 * X ** 2 * Y ** 2 * Z ** 2 + 2 * W + X ** 2 * Y ** 2 * Z ** 2 + X ** 2]
    for order in [(W, X, Y, Z), (Z, X, W, Y)]:
        swapped = [f.xreplace(dict(zip((W, X, Y, Z), order))) for f in factors]
        lines.append(oracle_line(swapped, (W, X, Y, Z)))
    return lines


def bound_and_content_lines():
    """Products whose one-name image has a coefficient bound past the double
    range (its degree in the hundreds), then a product whose content in its
    name of least degree is a gcd of coefficients in the two other names,
    under every order."""
    lines = ["# one-name images whose coefficient bound passes the double range"]
    for k in (7, 8):
        lines.append(oracle_line([X * Y * Z + X + Y + Z + 1, X ** k * Y ** k * Z ** k + 2 * X * Y + 3], (X, Y, Z)))
    lines.append("# a content whose coefficients hold two names each: under every order")
    base = [8 * X ** 2 * Z ** 2 + 2 * Z ** 2 - 7, 6 * X ** 2 * Y * Z ** 2 - X + 7 * Y * Z ** 2,
            2 * X ** 2 * Y * Z ** 2 + 9 * X ** 2 * Y + 8 * Z ** 2 - 9 * Z]
    for order in itertools.permutations((X, Y, Z)):
        swap = dict(zip((X, Y, Z), order))
        lines.append(oracle_line([f.xreplace(swap) for f in base], (X, Y, Z)))
    return lines


def constant_gcd_lines():
    """Square-free products (times powers of the names) whose square-free
    test's gcd, a constant, was sought at points so large that the images'
    integers passed the integer size; the remainder sequence that took over
    filled the pool. The first under every order of its names, the second
    under the three orders that reach the factoring: under the three others
    it still runs out of memory past the square-free test."""
    lines = ["# a square-free test whose gcd is a constant"]
    first = [-X ** 4 * Z ** 2, 3 * X ** 2 * Y ** 2 + 46 * X * Y ** 4 * Z - 76 * X * Z ** 3 - 8 * Y ** 4,
             9 * X ** 2 * Y ** 2 * Z - 4 * X ** 2 * Y ** 2 - X ** 2 * Z ** 2 + 88 * Y ** 3 * Z,
             87 * X ** 3 * Z ** 2 - 2 * X * Y ** 3 + 1]
    second = [-X * Y ** 4, X ** 3 * Y ** 3 * Z ** 4 + 4 * X ** 3 + 4 * X * Y ** 4 * Z ** 3 + 6 * Y ** 2 * Z ** 3,
              26 * X ** 3 * Z ** 4 + X ** 2 - 24 * X * Y * Z - 4 * Y * Z,
              51 * X ** 3 * Y * Z ** 2 + 3 * X ** 3 * Z ** 3 - 5 * Y ** 2]
    lines.extend(every_order(first, (X, Y, Z)))
    for order in [(X, Y, Z), (X, Z, Y), (Y, X, Z)]:
        lines.append(oracle_line([f.xreplace(dict(zip((X, Y, Z), order))) for f in second], (X, Y, Z)))
    return lines


def main():
    lines = ["# generated by tools/oracles/multivariate_factor_oracle.py (SymPy factor_list)"]
    lines.append("# one product under the six orders of its names")
    base = [X ** 3 * Y + 2 * Z, X * Y - Z ** 2 + 1, Y ** 2 * Z - X]
    for order in itertools.permutations((X, Y, Z)):
        swap = dict(zip((X, Y, Z), order))
        lines.append(oracle_line([f.xreplace(swap) for f in base], (X, Y, Z)))
    lines.append("# the image's content shares a prime with a leading-coefficient factor's value")
    lines.append(oracle_line([X * Y ** 2 * Z - X * Y ** 2 - Z ** 2 + 2 * Z, X * Z ** 2 - Y ** 3 - Y ** 2,
                              2 * X ** 2 * Y * Z - 2 * X * Y ** 2 + Y ** 2 * Z ** 2 + 3 * Z ** 3], (X, Y, Z)))
    lines.append("# a split lost to a lifting loop one step short: under every order")
    merged = [X + 2 * Z, 2 * X ** 2 * Y ** 3 * Z ** 2 + 2 * X ** 2 * Y ** 2 * Z + 1, 3 * X ** 3 * Y ** 3 + Y ** 2 * Z ** 2 - 2 * Z]
    for order in itertools.permutations((X, Y, Z)):
        swap = dict(zip((X, Y, Z), order))
        lines.append(oracle_line([f.xreplace(swap) for f in merged], (X, Y, Z)))
    lines.extend(content_and_square_lines())
    rng = random.Random(6122)
    lines.append("# random products in three names")
    count = 0
    while count < 24:
        factors = [random_factor(rng, (X, Y, Z), rng.randint(2, 3), rng.randint(2, 4))
                   for _ in range(rng.choice([2, 3, 3]))]
        product = sympy.expand(sympy.Mul(*factors))
        if len(product.as_ordered_terms()) < 6:
            continue
        lines.append(oracle_line(factors, (X, Y, Z)))
        count += 1
    lines.append("# random products in four names")
    count = 0
    while count < 6:
        factors = [random_factor(rng, (X, Y, Z, W), rng.randint(2, 3), rng.randint(2, 3)) for _ in range(2)]
        lines.append(oracle_line(factors, (X, Y, Z, W)))
        count += 1
    lines.extend(lifting_lines())
    lines.extend(content_image_lines())
    lines.extend(bound_and_content_lines())
    lines.extend(constant_gcd_lines())
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
