#!/usr/bin/env python3
"""Values of the graph's integral commands, from mpmath quad at 30 digits.

Writes backup/apps/graph/tests/data/graph_integral_vectors.txt, read by the
graph integral tests (graph_integral_test.cpp):

    dx <f>|<lower>|<upper>: <value>      integral of f from lower to upper
    volume <f>|<lower>|<upper>: <value>  pi * integral of f^2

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


def main():
    lines = []
    for text, lo, hi, f in CASES:
        a, b = mpmath.mpf(lo), mpmath.mpf(hi)
        dx = mpmath.quad(f, [a, b])
        vol = mpmath.pi * mpmath.quad(lambda x: f(x) ** 2, [a, b])
        lines.append(f"dx {text}|{lo}|{hi}: {mpmath.nstr(dx, 20)}")
        lines.append(f"volume {text}|{lo}|{hi}: {mpmath.nstr(vol, 20)}")
    with open(OUT, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
