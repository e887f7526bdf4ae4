#!/usr/bin/env python3
"""z values of 3D surfaces in degree mode, for the 3D window's z-Cal.

Writes backup/apps/graph/graph3d/tests/data/graph3d_degree_vectors.txt,
read by graph3d_degree_test.cpp. Each surface is evaluated by mpmath at
30 digits with its angles in degrees; points are random decimals with up
to two places in -400..400, plus whole and right angles where the exact
value is 0 or 1.

    FUNCTION | X | Y | Z

Z is printed with 15 significant digits, or "undef" where a tangent has
its pole.

Run without arguments: python3 tools/oracles/graph3d_degree_oracle.py
"""

import os
import random

import mpmath

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "backup", "apps", "graph", "graph3d",
                   "tests", "data", "graph3d_degree_vectors.txt")

mpmath.mp.dps = 30


def sin_deg(d):
    # sinpi and cospi are exact at whole and half turns.
    return mpmath.sinpi(mpmath.mpf(d) / 180)


def cos_deg(d):
    return mpmath.cospi(mpmath.mpf(d) / 180)


def tan_deg(d):
    c = cos_deg(d)
    if c == 0:
        raise ZeroDivisionError
    return sin_deg(d) / c


# Calculator text and its value with the angles in degrees.
SURFACES = [
    ("sin(x)", lambda x, y: sin_deg(x)),
    ("sin(x)*cos(y)", lambda x, y: sin_deg(x) * cos_deg(y)),
    ("sin(x*y/10)", lambda x, y: sin_deg(mpmath.mpf(x) * mpmath.mpf(y) / 10)),
    ("cos(x)+sin(y)^2", lambda x, y: cos_deg(x) + sin_deg(y) ** 2),
    ("tan(x/2)*y/100", lambda x, y: tan_deg(mpmath.mpf(x) / 2) * mpmath.mpf(y) / 100),
    ("x/100+cos(x-y)", lambda x, y: mpmath.mpf(x) / 100 + cos_deg(mpmath.mpf(x) - mpmath.mpf(y))),
]

SPECIAL = [("90", "0"), ("180", "45"), ("-270", "90"), ("360", "180"), ("45", "-45"), ("0", "0"), ("540", "-90")]


def value_text(v):
    if v == 0:
        return "0"
    return mpmath.nstr(v, 15, min_fixed=-1, max_fixed=-1)


def main():
    rng = random.Random(20261215)
    lines = []
    for text, f in SURFACES:
        points = list(SPECIAL)
        for _ in range(12):
            points.append((str(round(rng.uniform(-400, 400), 2)), str(round(rng.uniform(-400, 400), 2))))
        for x, y in points:
            try:
                z = value_text(f(x, y))
            except ZeroDivisionError:
                z = "undef"
            lines.append(f"{text} | {x} | {y} | {z}")
    with open(OUT, "w") as out:
        out.write("# z in degree mode by mpmath; tools/oracles/graph3d_degree_oracle.py\n")
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
