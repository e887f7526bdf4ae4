#!/usr/bin/env python3
"""Pixel rows of y=f(x) graphs in the standard view, from mpmath.

Writes backup/apps/graph/tests/data/plot_vectors.txt, read by the graph
view's tests (plot_oracle_test.cpp). The view is the reset one (x -7.7 ..
7.7, y -3.8 .. 3.8) drawn in the tall form the redraw uses: 155 columns,
rows 0..176, y widened about its centre to -8.8 .. 8.8, dots 0.1.

Each column's x is (c - 1) * 0.1 - 7.7 in a 13-digit half-up decimal
context (the engine's decimal reals); y is f(x) by mpmath at 30 digits,
rounded to 13 digits; the row is 176 - R((y + 8.8) / 0.1), each step in
the 13-digit context, R(v) = floor(v + 0.5). A column whose
quotient lies within 1e-9 of a half (a near-tie the engine may round
either way) is written "?"; a point outside the rows 0..176 or without a
real value "-".

Line format: the function in the engine's ASCII input, a colon, then 155
entries for the columns 1..155:

    x^2-1: - - ... 112 ...

A line "mode deg LOW HIGH" puts the lines after it in degree mode with the
view's x from LOW to HIGH (y as before). The degree view -385..385 has an
x dot of 5, so its columns fall on whole and right angles, where sin, cos
and tan are exactly 0 or have a pole; they go through sinpi and cospi.

Run without arguments: python3 tools/oracles/plot_oracle.py
"""

import decimal
import os

import mpmath

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "backup", "apps", "graph", "tests",
                   "data", "plot_vectors.txt")
mpmath.mp.dps = 30
CTX = decimal.Context(prec=13, rounding=decimal.ROUND_HALF_UP)

CASES = [
    ("x^2-1", lambda x: x**2 - 1),
    ("sin(x)", mpmath.sin),
    ("x^3-3*x", lambda x: x**3 - 3 * x),
    ("1/x", lambda x: 1 / x if x != 0 else None),
    ("2*cos(x)+x/4", lambda x: 2 * mpmath.cos(x) + x / 4),
    ("(x-2)^2", lambda x: (x - 2)**2),
    # The floored modulus of the point's value: a name is no integer here.
    ("mod(x,3)", lambda x: floored_mod(x, 3)),
    ("mod(x,1)*x", lambda x: floored_mod(x, 1) * x),
    ("mod(2*x+1,2.5)-2", lambda x: floored_mod(2 * x + 1, mpmath.mpf("2.5")) - 2),
    ("mod(7,x)", lambda x: floored_mod(7, x) if x != 0 else 7),  # a mod 0 is a
]


DEGREE_CASES = [
    ("sin(x)", lambda x: mpmath.sinpi(x / 180)),
    ("3*cos(x)", lambda x: 3 * mpmath.cospi(x / 180)),
    ("tan(x)/4", lambda x: None if mpmath.cospi(x / 180) == 0 else mpmath.sinpi(x / 180) / mpmath.cospi(x / 180) / 4),
    # Only the exact zeros at whole half turns are in view: a value off by
    # 1E-13 there lands rows away.
    ("10^13*sin(x)", lambda x: 10**13 * mpmath.sinpi(x / 180)),
    ("mod(x,90)/20-4", lambda x: floored_mod(x, 90) / 20 - 4),
]


def floored_mod(a, m):
    """a - m*floor(a/m): the sign of m."""
    return a - m * mpmath.floor(a / m)


def D(text):
    return decimal.Decimal(text)


def column_x(c, low="-7.7", dot="0.1"):
    return CTX.add(CTX.multiply(D(c - 1), D(dot)), D(low))


def row_of(y):
    q = CTX.divide(CTX.add(y, D("8.8")), D("0.1"))
    frac = q - q.to_integral_value(rounding=decimal.ROUND_FLOOR)
    if abs(frac - D("0.5")) < D("1e-9") * max(D(1), abs(q)):
        return "?"
    r = CTX.add(q, D("0.5")).to_integral_value(rounding=decimal.ROUND_FLOOR)
    row = 176 - int(r)
    return str(row) if 0 <= row <= 176 else "-"


def rows(text, f, low="-7.7", dot="0.1"):
    entries = []
    for c in range(1, 156):
        x = column_x(c, low, dot)
        value = f(mpmath.mpf(str(x)))
        if value is None:
            entries.append("-")
            continue
        y = CTX.create_decimal(mpmath.nstr(value, 25, min_fixed=-1000, max_fixed=1000))
        entries.append(row_of(CTX.plus(y)))
    return text + ": " + " ".join(entries)


def main():
    lines = [rows(text, f) for text, f in CASES]
    lines.append("mode deg -385 385")
    lines.extend(rows(text, f, "-385", "5") for text, f in DEGREE_CASES)
    with open(OUT, "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
