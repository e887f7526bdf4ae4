#!/usr/bin/env python3
"""Meaning vectors of taylor on high powers of sums.

Writes tools/oracles/algebra/taylor_powers.txt in the format of the other
meaning vectors there (see algebra_oracle.py), so that
tools/casline/tests/oracle_vectors.cpp checks it: each line is a casline
input and the value of the Taylor polynomial it asks for at three points,

    taylor((x+1)^300,x,2) => (x=1/3) 5887/9 ; (x=-2/5) 6181/5 ; ...

The cases are powers of sums with exponents of 256 and more (and one of
100 whose whole expansion is large), alone, in sums and products, around 0
and other points, with a second name, beside negative powers of (x - a)
that cancel, and at the infinite points (a polynomial in 1/x). Each
polynomial is SymPy's series truncated at the order, checked against the
sum of the derivatives f^(k)(a)/k! (x-a)^k (of f(1/x) at 0 for an
infinite point); the run stops when the two differ. Values are exact
rationals "p/q" or 15-digit decimals. Run without arguments:
  python3 tools/oracles/taylor_powers_oracle.py
"""

import os
import sys

import sympy

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "algebra", "taylor_powers.txt")
x, y = sympy.symbols("x y")
XS = (sympy.Rational(1, 3), sympy.Rational(-2, 5), sympy.Rational(3, 4))
YS = (sympy.Rational(2, 3), sympy.Rational(-1, 2), sympy.Rational(5, 4))

# (casline input, expression (SymPy text), order, point)
CASES = [
    ("taylor((x+1)^300,x,2)", "(x+1)**300", 2, 0),
    ("taylor(x^300,x,2,1)", "x**300", 2, 1),
    ("taylor(x^256,x,2,1)", "x**256", 2, 1),
    ("taylor((x+1)^256,x,1)", "(x+1)**256", 1, 0),
    ("taylor(x^300+x,x,1,2)", "x**300+x", 1, 2),
    ("taylor((1+x)^1000,x,2)", "(1+x)**1000", 2, 0),
    ("taylor((1+2x)^300,x,1)", "(1+2*x)**300", 1, 0),
    ("taylor((x^2+x+1)^100,x,2)", "(x**2+x+1)**100", 2, 0),
    ("taylor((x^2+x+1)^100,x,3,-1)", "(x**2+x+1)**100", 3, -1),
    ("taylor((x^3+1)^300,x,4)", "(x**3+1)**300", 4, 0),
    ("taylor((x-1)^2×(x+1)^300,x,3,1)", "(x-1)**2*(x+1)**300", 3, 1),
    ("taylor(x^3×(x-1)^400,x,2,1)", "x**3*(x-1)**400", 2, 1),
    ("taylor((2x-1)^500+x,x,3,1/2)", "(2*x-1)**500+x", 3, sympy.Rational(1, 2)),
    ("taylor(x^300×sin(x),x,2,1)", "x**300*sin(x)", 2, 1),
    ("taylor((x+y)^300,x,2)", "(x+y)**300", 2, 0),
    ("taylor((x+y)^260,x,2,1)", "(x+y)**260", 2, 1),
    # Negative powers of (x - a) beside the high powers: the pole cancels
    # or is multiplied away, so the Taylor polynomial exists.
    ("taylor(((x+1)^300-1)/x,x,2)", "((x+1)**300-1)/x", 2, 0),
    ("taylor(((x+1)^300+x^(-1))×x,x,2)", "((x+1)**300+1/x)*x", 2, 0),
    ("taylor(((x+1)^300-1-300x)/x^2,x,2)", "((x+1)**300-1-300*x)/x**2", 2, 0),
    ("taylor(x^(-2)×((1+x)^256-1)^2,x,1)", "((1+x)**256-1)**2/x**2", 1, 0),
    ("taylor(((x+1)^400-1)^2/x^2,x,3)", "((x+1)**400-1)**2/x**2", 3, 0),
    ("taylor(((x+1)^300-(x-1)^300)/x,x,3)", "((x+1)**300-(x-1)**300)/x", 3, 0),
    ("taylor((x^(-1)+x)^300×x^300,x,4)", "(1/x+x)**300*x**300", 4, 0),
    ("taylor((x+x^(-1))^257×x^257,x,3)", "(x+1/x)**257*x**257", 3, 0),
    ("taylor((x^300-1)/(x-1),x,2,1)", "(x**300-1)/(x-1)", 2, 1),
    ("taylor((x^256-1)/(x-1)^2-256/(x-1),x,1,1)", "(x**256-1)/(x-1)**2-256/(x-1)", 1, 1),
    ("taylor(((x+y)^300-y^300)/x,x,1)", "((x+y)**300-y**300)/x", 1, 0),
    # High powers beside factors that are no polynomial (analytic at the
    # point): the power's terms are built to the order, not multiplied out.
    ("taylor((x+1)^200/(x-1),x,2)", "(x+1)**200/(x-1)", 2, 0),
    ("taylor((x+1)^200/(x-1),x,4,1/2)", "(x+1)**200/(x-1)", 4, sympy.Rational(1, 2)),
    ("taylor((x+1)^200/(1+x^2),x,4,1)", "(x+1)**200/(1+x**2)", 4, 1),
    ("taylor((x^2+x+1)^100×cos(x),x,3)", "(x**2+x+1)**100*cos(x)", 3, 0),
    ("taylor((x+1)^200×ℯ^x/(x-3),x,2)", "(x+1)**200*exp(x)/(x-3)", 2, 0),
    ("taylor(ln(1+x)×(x+1)^120/(x+2),x,2,1)", "log(1+x)*(x+1)**120/(x+2)", 2, 1),
    ("taylor((x+1)^100×(x-1)^100/(x-2),x,3,-1)", "(x+1)**100*(x-1)**100/(x-2)", 3, -1),
    # At an infinite point the polynomial is in powers of 1/x, cut at the
    # order: several negative powers of x, and a high power over a higher one.
    ("taylor(x^-1+x^-5+x^-7,x,5,_inf)", "1/x+x**-5+x**-7", 5, sympy.oo),
    ("taylor(x^-1+x^-5+x^-7,x,5,-_inf)", "1/x+x**-5+x**-7", 5, -sympy.oo),
    ("taylor(3+x^-2,x,1,_inf)", "3+x**-2", 1, sympy.oo),
    ("taylor((x+1)^300/x^301,x,3,_inf)", "(x+1)**300/x**301", 3, sympy.oo),
    ("taylor((x+1)^300/x^301,x,3,-_inf)", "(x+1)**300/x**301", 3, -sympy.oo),
]


def number_text(value):
    value = sympy.nsimplify(value) if value.is_Float else value
    if value.is_Rational:
        return str(value)
    return sympy.N(value, 15).__str__().replace("e", "E")


def by_derivatives(expression, order, point):
    """The sum of f^(k)(a)/k! (x-a)^k, where f is analytic at a. Where f holds negative powers of
    (x - a), g = (x-a)^m f (m the highest such power) is a polynomial and
    f's coefficient k is g^(k+m)(a)/(k+m)!."""
    numerator, denominator = sympy.fraction(sympy.together(expression))
    if denominator.subs(x, point) != 0:
        # Analytic at the point: f's own derivatives.
        total, d = 0, numerator / denominator
        for k in range(order + 1):
            total += d.subs(x, point) / sympy.factorial(k) * (x - point) ** k
            d = sympy.diff(d, x)
        return total
    m = sympy.Poly(denominator, x).degree() if denominator.has(x) else 0
    scale = sympy.simplify(denominator / (x - point) ** m)
    if scale.has(x):
        sys.exit("%s: not a polynomial over a power of (x - a)" % expression)
    total = 0
    d = sympy.diff(numerator, x, m) if m else numerator
    for k in range(order + 1):
        total += d.subs(x, point) / sympy.factorial(k + m) / scale * (x - point) ** k
        d = sympy.diff(d, x)
    return total


def independent(expression, order, point):
    """by_derivatives at a finite point; at an infinite one, f(1/x) taken
    at 0 with 1/x put back."""
    if point not in (sympy.oo, -sympy.oo):
        return by_derivatives(expression, order, point)
    inverted = sympy.together(expression.subs(x, 1 / x))
    return by_derivatives(inverted, order, 0).subs(x, 1 / x)


def main():
    out = ["# Generated by tools/oracles/taylor_powers_oracle.py; do not edit.",
           "# taylor of powers of sums past 255 (and of a large expansion), at rational points",
           "@tol 1e-12"]
    for text, expression_text, order, point in CASES:
        expression = sympy.sympify(expression_text, locals={"x": x, "y": y})
        # SymPy's series of a quotient with a pole at the point and a high
        # power above it runs for many minutes; of the expanded quotient
        # (the same function) it takes seconds.
        denominator = sympy.fraction(sympy.together(expression))[1]
        pole = point not in (sympy.oo, -sympy.oo) and denominator.subs(x, point) == 0
        polynomial = sympy.series(sympy.expand(expression) if pole else expression, x, point, order + 1).removeO()
        if sympy.expand(polynomial - independent(expression, order, point)) != 0:
            sys.exit("%s: the series and the derivatives differ" % text)
        shown = []
        for i, at in enumerate(XS):
            values = {x: at}
            where = "x=%s" % at
            if expression.has(y):
                values[y] = YS[i]
                where += " y=%s" % YS[i]
            shown.append("(%s) %s" % (where, number_text(sympy.expand(polynomial.subs(values)))))
        out.append("%s => %s" % (text, " ; ".join(shown)))
    with open(OUT, "w") as f:
        f.write("\n".join(out) + "\n")
    print("%s: %d cases" % (OUT, len(CASES)))


if __name__ == "__main__":
    main()
