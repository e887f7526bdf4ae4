#!/usr/bin/env python3
"""Summary points, range and interval signs, from sympy.

Writes backup/apps/graph/tests/data/summary_vectors.txt, read by the
summary tests (summary_oracle_test.cpp). Each case is analysed with an
automatic View Window: the points are the real zeros of f', of f'' (when
asked for) and of the denominators of f, f' and f'' (after collecting
terms), each once, ascending, kept where f has a value or a pole there.
The range is the first point minus the mean spacing to the last point plus
it (7.7 either side of a single point). Between neighbouring points (and
beyond the ends, out to the range's bounds) f' and f'' are sampled at the
interval's midpoint; their signs are written as -, + or 0.

    case <f>|<second 0 or 1>
    points <x> ...            20 significant digits
    range <lower> <upper>
    signs <f' signs> <f'' signs>   one character per interval, left to right

Functions are in the engine's ASCII input (x^2, *, /).

Run without arguments: python3 tools/oracles/summary_oracle.py
"""

import os

import sympy

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "backup", "apps", "graph", "tests",
                   "data", "summary_vectors.txt")
x = sympy.Symbol("x", real=True)

CASES = [
    ("x^3-3*x", 1),
    ("x^3-3*x", 0),
    ("x^4-2*x^2", 1),
    ("x^5-5*x^3", 1),
    ("1/x", 0),
    ("x/(x^2-4)", 1),
    ("(x^2-1)/(x^2+1)", 1),
    ("x^3", 1),
    ("x^2", 0),
]


def real_zeros(expr):
    if not expr.has(x):
        return set()
    return {r for r in sympy.solveset(sympy.Eq(expr, 0), x, domain=sympy.S.Reals)}


def sign(v):
    if v is sympy.nan or v.has(sympy.zoo) or not v.is_finite:
        return "0"
    v = sympy.N(v, 30)
    return "-" if v < 0 else "+" if v > 0 else "0"


def case(text, second):
    f = sympy.sympify(text.replace("^", "**"), locals={"x": x})
    d1 = sympy.simplify(sympy.diff(f, x))
    d2 = sympy.simplify(sympy.diff(f, x, 2))
    candidates = real_zeros(d1)
    if second:
        candidates |= real_zeros(d2)
    for g in [f, d1] + ([d2] if second else []):
        candidates |= real_zeros(sympy.denom(sympy.together(g)))
    points = sorted(candidates, key=lambda r: sympy.N(r, 30))
    if len(points) == 1:
        lower, upper = points[0] - sympy.Rational(77, 10), points[0] + sympy.Rational(77, 10)
    else:
        d = (points[-1] - points[0]) / (len(points) - 1)
        lower, upper = points[0] - d, points[-1] + d
    ends = [lower] + points + [upper]
    s1 = s2 = ""
    for a, b in zip(ends, ends[1:]):
        m = (a + b) / 2
        s1 += sign(d1.subs(x, m))
        s2 += sign(d2.subs(x, m))
    num = lambda v: sympy.N(v, 20)
    return [f"case {text}|{second}", "points " + " ".join(str(num(p)) for p in points),
            f"range {num(lower)} {num(upper)}", f"signs {s1} {s2 if second else '-'}"]


def main():
    lines = []
    for text, second in CASES:
        lines += case(text, second)
    with open(OUT, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
