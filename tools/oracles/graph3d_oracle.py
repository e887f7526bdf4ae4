#!/usr/bin/env python3
"""The 3D graph's integer projection and the grid of z = x^2 - y^2.

Writes backup/apps/graph/graph3d/tests/data/graph3d_vectors.txt, read by
graph3d_oracle_test.cpp.

Angles: sin and cos of whole degrees by mpmath at 30 digits, times 32768,
truncated toward zero; an entry whose product lies within 1e-6 of an
integer (where the engine's 15-digit value may fall either side) is "?".
The two products cos(theta)cos(phi)/32768 and cos(phi)sin(theta)/32768 are
integer products truncated toward zero.

    angles THETA PHI: sinPhi cosPhi sinTheta cosTheta ctcp cpst

Grid: the reset 3D view (x, y, z from -3 to 3, 25 x 25 points, theta 20,
phi 70, zoom divisor 16). Every value is an exact fraction: x = i * 6/24 -
3, X = trunc((x - 0) / (6/4096)), likewise Y and Z of z = x^2 - y^2 (the
hidden flag when z lies outside -3..3), then the projection of the Part
in integers:

    column = trunc((Y cosT - X sinT) / (16 * 65536)) + 77
    row = 90 - trunc((Z sinP - X ctcp - Y cpst) / (16 * 65536))

    point I J: X Y Z HIDDEN COLUMN ROW

Run without arguments: python3 tools/oracles/graph3d_oracle.py
"""

import os
from fractions import Fraction

import mpmath

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "backup", "apps", "graph", "graph3d",
                   "tests", "data", "graph3d_vectors.txt")

mpmath.mp.dps = 30


def trunc_div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def scaled(value):
    """value * 32768 truncated toward zero, or None near an integer."""
    v = value * 32768
    if abs(v - mpmath.nint(v)) < mpmath.mpf("1e-6"):
        return None
    return int(mpmath.floor(v)) if v >= 0 else -int(mpmath.floor(-v))


def angles(theta, phi):
    rad = mpmath.pi / 180
    sp, cp = scaled(mpmath.sin(phi * rad)), scaled(mpmath.cos(phi * rad))
    st, ct = scaled(mpmath.sin(theta * rad)), scaled(mpmath.cos(theta * rad))
    ctcp = None if ct is None or cp is None else trunc_div(ct * cp, 32768)
    cpst = None if cp is None or st is None else trunc_div(cp * st, 32768)
    return [sp, cp, st, ct, ctcp, cpst]


def main():
    lines = []
    for theta, phi in [(20, 70), (-90, 0), (0, 90), (45, 45), (-135, 160), (180, 10), (-179, 1), (137, 123)]:
        vals = angles(theta, phi)
        lines.append("angles %d %d: %s" % (theta, phi, " ".join("?" if v is None else str(v) for v in vals)))
    sp, cp, st, ct, ctcp, cpst = angles(20, 70)
    unit = Fraction(6, 4096)
    step = Fraction(6, 24)
    for i in range(25):
        x = i * step - 3
        for j in range(25):
            y = j * step - 3
            z = x * x - y * y
            big_x = int(x / unit)
            big_y = int(y / unit)
            big_z = int(z / unit)
            hidden = 1 if z < -3 or z > 3 else 0
            column = trunc_div(big_y * ct - big_x * st, 16 * 65536) + 77
            row = 90 - trunc_div(big_z * sp - big_x * ctcp - big_y * cpst, 16 * 65536)
            lines.append("point %d %d: %d %d %d %d %d %d" % (i, j, big_x, big_y, big_z, hidden, column, row))
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
