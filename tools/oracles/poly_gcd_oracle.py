#!/usr/bin/env python3
"""Writes backup/algebra/simplify/polynomial/tests/data/poly_gcd_vectors.txt.

SymPy's gcd and square-free decomposition of integer polynomials in x, for
the engine's subresultant gcd and square-free factorisation. Lines:
  gcd <A> | <B> | <G>
  sqf <A> | <c> | <m1>: <F1> ; <m2>: <F2> ...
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
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
