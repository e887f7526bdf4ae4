#!/usr/bin/env python3
"""Values of the graph's integral commands, from mpmath quad at 30 digits.

Writes backup/apps/graph/tests/data/graph_integral_vectors.txt, read by the
graph integral tests (graph_integral_test.cpp):

    dx <f>|<lower>|<upper>: <value>      integral of f from lower to upper
    volume <f>|<lower>|<upper>: <value>  pi * integral of f^2

A kind may carry modes after "+": cplx (Complex mode), deg (Degree, the
function's argument in degrees) and dec (Decimal); without them the test
runs in Real, Radian and Standard mode.

The bounds keep the user's order (a reversed pair changes the sign).
Functions are in the engine's ASCII input; the value to 20 digits.

Run without arguments: python3 tools/oracles/graph_integral_oracle.py
"""

import os

import mpmath

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "backup", "apps", "graph", "tests",
                   "data", "graph_integral_vectors.txt")
mpmath.mp.dps = 30

CASES = [
    ("x^2", "0", "1", lambda x: x**2),
    ("x^2", "1", "0", lambda x: x**2),
    ("x^3-3*x", "-2", "1.5", lambda x: x**3 - 3 * x),
    ("sin(x)", "0", "3", mpmath.sin),
    ("1/(1+x^2)", "-1", "2", lambda x: 1 / (1 + x**2)),
    ("x*cos(x)", "-1.5", "0.5", lambda x: x * mpmath.cos(x)),
]

# (kind, f, lower, upper, integrand in radians or degrees as the modes say).
# 1/x over negative bounds has a real value in every mode; the engine's
# answer then carries logarithms of negative numbers.
MODED = [
    ("dx+cplx", "1/x", "-0.5", "-1", lambda x: 1 / x),
    ("dx+cplx", "1/x", "-0.25", "-1", lambda x: 1 / x),
    ("dx+cplx", "1/x", "-5.192", "-2.03", lambda x: 1 / x),
    ("dx+cplx", "1/x", "-1", "-0.3", lambda x: 1 / x),
    ("dx+cplx+dec", "1/x", "-0.1", "-1", lambda x: 1 / x),
    ("volume+cplx", "1/x", "-0.5", "-1", lambda x: 1 / x),
    ("dx+cplx", "x^2", "-2", "1.5", lambda x: x**2),
    ("dx+cplx", "(x+8)^(1/2)", "-7.5", "-2", lambda x: mpmath.sqrt(x + 8)),
    ("dx+deg", "sin(x)", "0", "93.5065", lambda x: mpmath.sin(x * mpmath.pi / 180)),
    ("dx+cplx+deg", "sin(x)", "-120", "30", lambda x: mpmath.sin(x * mpmath.pi / 180)),
    ("volume+deg+dec", "cos(x)", "-45", "200", lambda x: mpmath.cos(x * mpmath.pi / 180)),
]


def main():
    lines = []
    for text, lo, hi, f in CASES:
        a, b = mpmath.mpf(lo), mpmath.mpf(hi)
        dx = mpmath.quad(f, [a, b])
        vol = mpmath.pi * mpmath.quad(lambda x: f(x) ** 2, [a, b])
        lines.append(f"dx {text}|{lo}|{hi}: {mpmath.nstr(dx, 20)}")
        lines.append(f"volume {text}|{lo}|{hi}: {mpmath.nstr(vol, 20)}")
    for kind, text, lo, hi, f in MODED:
        a, b = mpmath.mpf(lo), mpmath.mpf(hi)
        g = f if kind.startswith("dx") else (lambda x, f=f: mpmath.pi * f(x) ** 2)
        lines.append(f"{kind} {text}|{lo}|{hi}: {mpmath.nstr(mpmath.quad(g, [a, b]), 20)}")
    with open(OUT, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
