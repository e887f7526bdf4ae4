#!/usr/bin/env python3
"""Quotients of decimal literals typed into statistics list cells.

Each row is a division of two decimal literals, as a person types it into a
data cell, and its value correctly rounded (half up) to the 13 significant
digits of a decimal real, from Python's decimal module at 60 digits. The
quotient must be rounded once: dividing by a rounded reciprocal changes the
last digit of many of them.

Writes backup/apps/statistics/windows/tests/data/cell_quotient_vectors.txt,
lines
    INPUT => VALUE
read by list_editor_test.cpp. No arguments; the sample is seeded.
"""

import decimal
import os
import random

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "backup", "apps", "statistics", "windows",
                   "tests", "data", "cell_quotient_vectors.txt")

# Inputs first seen with a wrong last digit.
FIXED = ["(674.)/(6.)", "1.77/7.2", "(53.)/(996.875164)"]


def literal(rng):
    digits = rng.randint(1, 7)
    mantissa = str(rng.randint(1, 10 ** digits - 1))
    point = rng.randint(0, len(mantissa))
    text = mantissa[:point] + "." + mantissa[point:]
    return text if not text.startswith(".") else "0" + text


def value(expr):
    a, b = expr.replace("(", "").replace(")", "").split("/")
    return decimal.Decimal(a) / decimal.Decimal(b)


def rounded13(v):
    ctx = decimal.Context(prec=13, rounding=decimal.ROUND_HALF_UP)
    return ctx.plus(v)


def main():
    decimal.getcontext().prec = 60
    rng = random.Random(171)
    rows = list(FIXED)
    while len(rows) < 48:
        a, b = literal(rng), literal(rng)
        expr = "(%s)/(%s)" % (a, b) if rng.random() < 0.5 else "%s/%s" % (a, b)
        v = value(expr)
        # Plain cell texts only: no exponent mark in the entry line.
        if v == 0 or not decimal.Decimal("0.01") <= abs(v) < decimal.Decimal("1e6"):
            continue
        rows.append(expr)
    with open(OUT, "w") as out:
        out.write("# typed quotient => value rounded half up to 13 digits (stat_cell_quotient_oracle.py)\n")
        for expr in rows:
            out.write("%s => %s\n" % (expr, rounded13(value(expr))))


if __name__ == "__main__":
    main()
