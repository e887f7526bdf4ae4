#!/usr/bin/env python3
"""Writes backup/algebra/simplify/polynomial/tests/data/poly_gcd_vectors.txt.

SymPy's gcd and square-free decomposition of integer polynomials in x, for
the engine's subresultant gcd and square-free factorisation. Lines:
  gcd <A> | <B> | <G>
  sqf <A> | <c> | <m1>: <F1> ; <m2>: <F2> ...
  gcd2 <A> | <B> | <G>
  gcd3 <A> | <B> | <G>
where gcd2 lines hold polynomials in x and y as prefix trees of the
engine's tests ("(+ (* 3 (^ x 2) y) ...)") and G is SymPy's gcd; gcd3
lines the same in x, y and z, A and B primitive in x (the gcd by
evaluation asks it), with a seed of their own;
where each polynomial is its dense coefficient list, leading first, numbers
separated by spaces; G is SymPy's gcd (positive leading coefficient); c is
the content and Fi the square-free factor of multiplicity mi (sympy's
sqf_list). The pairs share a random common factor, so the gcds are not
trivial. Run without arguments:
  python3 tools/oracles/poly_gcd_oracle.py
"""
import os
import random

import sympy

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "backup", "algebra", "simplify", "polynomial", "tests", "data",
                   "poly_gcd_vectors.txt")
x = sympy.symbols("x")


def random_poly(rng, degree, bound):
    coeffs = [rng.choice([1, -1]) * rng.randint(1, bound)] + [rng.randint(-bound, bound) for _ in range(degree)]
    return sympy.Poly(coeffs, x)


def dense(p):
    return " ".join(str(c) for c in sympy.Poly(p, x).all_coeffs())


def prefix(expr, names=None):
    """A polynomial in x and y (or the names given) as a prefix tree text."""
    names = names or (x, sympy.symbols("y"))
    terms = []
    for exps, c in sympy.Poly(expr, *names).terms():
        factors = [str(c)]
        for name, e in zip(names, exps):
            if e:
                factors.append(str(name) if e == 1 else "(^ %s %d)" % (name, e))
        terms.append(factors[0] if len(factors) == 1 else "(* %s)" % " ".join(factors))
    if not terms:
        return "0"
    return terms[0] if len(terms) == 1 else "(+ %s)" % " ".join(terms)


def random_poly2(rng, degree, bound):
    y = sympy.symbols("y")
    expr = 0
    for _ in range(rng.randint(1, 4)):
        i = rng.randint(0, degree)
        j = rng.randint(0, degree - i)
        expr += rng.choice([1, -1]) * rng.randint(1, bound) * x**i * y**j
    return sympy.expand(expr)


def gcd3_lines():
    """Pairs in three names sharing a factor of degree 1 to 3 in x, every
    other one a square-free step's pair (a product with a square and its
    derivative in x), then coprime pairs."""
    y, z = sympy.symbols("y z")
    names = (x, y, z)
    rng = random.Random(61)

    def poly(degree, terms):
        expr = 0
        for _ in range(terms):
            exps = [rng.randint(0, degree) for _ in names]
            expr += rng.choice([1, -1, 2, -2, 3]) * x ** exps[0] * y ** exps[1] * z ** exps[2]
        return sympy.expand(expr)

    def primitive_in_x(p):
        return sympy.Poly(p, x, domain="ZZ[y,z]").content() in (1, -1)

    lines = []
    while len(lines) < 16:
        g = poly(2, rng.randint(2, 3))
        if sympy.Poly(g, *names).degree(x) < 1:
            continue
        if len(lines) % 2 == 0:
            a = sympy.expand(g * poly(2, rng.randint(2, 3)))
            b = sympy.expand(g * poly(2, rng.randint(2, 3)))
        else:
            a = sympy.expand(g ** 2 * poly(2, 2))
            b = sympy.diff(a, x)
        if a == 0 or b == 0 or sympy.Poly(b, *names).degree(x) < 1:
            continue
        if not (primitive_in_x(a) and primitive_in_x(b)):
            continue
        lines.append("gcd3 %s | %s | %s" % (prefix(a, names), prefix(b, names), prefix(sympy.gcd(a, b), names)))
    # and pairs without a common factor: the gcd is an integer
    coprime = 0
    while coprime < 3:
        a, b = poly(3, 4), poly(3, 4)
        if sympy.Poly(a, *names).degree(x) < 1 or sympy.Poly(b, *names).degree(x) < 1:
            continue
        if not (primitive_in_x(a) and primitive_in_x(b)) or sympy.gcd(a, b).free_symbols:
            continue
        lines.append("gcd3 %s | %s | %s" % (prefix(a, names), prefix(b, names), prefix(sympy.gcd(a, b), names)))
        coprime += 1
    return lines


def main():
    rng = random.Random(20261213)
    lines = []
    for _ in range(40):
        g = random_poly(rng, rng.randint(0, 4), 9)
        a = g * random_poly(rng, rng.randint(0, 5), 9)
        b = g * random_poly(rng, rng.randint(0, 5), 9)
        if rng.random() < 0.3:
            b = b * rng.randint(2, 6)
        gcd = sympy.gcd(a.as_expr(), b.as_expr())
        gp = sympy.Poly(gcd, x)
        if gp.LC() < 0:
            gp = -gp
        lines.append("gcd %s | %s | %s" % (dense(a), dense(b), dense(gp)))
    for _ in range(30):
        p = sympy.Poly(rng.choice([1, 2, 3, 6]), x)
        for multiplicity in range(1, 4):
            if rng.random() < 0.6:
                p = p * random_poly(rng, rng.randint(1, 2), 5) ** multiplicity
        if p.degree() < 1:
            p = p * sympy.Poly([1, rng.randint(-5, 5)], x) ** 2
        content, factors = sympy.sqf_list(p.as_expr(), x)
        parts = ["%d: %s" % (m, dense(f)) for f, m in factors]
        lines.append("sqf %s | %s | %s" % (dense(p), content, " ; ".join(parts)))
    for _ in range(25):
        g = random_poly2(rng, 2, 4)
        a = sympy.expand(g * random_poly2(rng, 2, 4))
        b = sympy.expand(g * random_poly2(rng, 2, 4))
        if a == 0 or b == 0:
            continue
        lines.append("gcd2 %s | %s | %s" % (prefix(a), prefix(b), prefix(sympy.gcd(a, b))))
    lines.extend(gcd3_lines())
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
