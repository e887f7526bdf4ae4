#!/usr/bin/env python3
"""Tangent and normal lines of y=f(x) graphs, from sympy's diff.

Writes backup/apps/graph/tests/data/sketch_vectors.txt, read by the sketch
tests (sketch_oracle_test.cpp). One line per case:

    <f> @ <x0>: tangent <m> <b> normal <kind> <p> <q>

The tangent is y = m x + b with m = f'(x0), b = f(x0) - m x0. The normal
is "y" p q for y = p x + q (p = -1/m), or "x" p for the vertical line
x = p when f'(x0) = 0. Numbers are written to 20 significant digits.
Functions are in the engine's ASCII input (sympy reads them with ^ as
power).

Run without arguments: python3 tools/oracles/sketch_oracle.py
"""

import os

import sympy

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "backup", "apps", "graph", "tests",
                   "data", "sketch_vectors.txt")

CASES = [
    ("x^2", "1"),
    ("x^2", "0"),
    ("x^3-3*x", "2"),
    ("x^3-3*x", "-1"),
    ("sin(x)", "1"),
    ("sin(x)", "0.5"),
    ("exp(x)", "-1"),
    ("ln(x)", "2"),
    ("1/x", "0.5"),
    ("(x+4)^(1/2)", "1.25"),
    ("x^4-2*x^2+1", "-0.75"),
    ("cos(2*x)+x", "3"),
]


def num(v):
    return sympy.N(v, 20)


def main():
    x = sympy.Symbol("x")
    lines = []
    for text, point in CASES:
        f = sympy.sympify(text.replace("^", "**"), locals={"ln": sympy.log})
        x0 = sympy.Rational(point)
        y0 = f.subs(x, x0)
        m = sympy.diff(f, x).subs(x, x0)
        b = y0 - m * x0
        if m == 0:
            normal = "x %s" % num(x0)
        else:
            p = -1 / m
            normal = "y %s %s" % (num(p), num(y0 - p * x0))
        lines.append("%s @ %s: tangent %s %s normal %s" % (text, point, num(m), num(b), normal))
    with open(OUT, "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
