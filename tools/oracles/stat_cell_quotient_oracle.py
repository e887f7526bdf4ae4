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
read by list_editor_test.cpp.

Also writes cal_quotient_vectors.txt beside it: pairs A B typed into list1
and list2, with A/B and A/3. rounded the same way, for Cal formulas that
divide the lists element by element (list1/list2, list1/3.). No
arguments; the samples are seeded.
"""

import decimal
import os
import random

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "backup", "apps", "statistics", "windows",
                    "tests", "data")
OUT = os.path.join(DATA, "cell_quotient_vectors.txt")
CAL_OUT = os.path.join(DATA, "cal_quotient_vectors.txt")

# Pairs first seen with a wrong last digit in a Cal formula's list.
CAL_FIXED = [("0.3", "6."), ("674.", "6."), ("53.", "996.875164"), ("1.77", "7.2")]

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
    cal = random.Random(172)
    pairs = list(CAL_FIXED)
    while len(pairs) < 30:
        a, b = literal(cal), literal(cal)
        q, third = decimal.Decimal(a) / decimal.Decimal(b), decimal.Decimal(a) / 3
        if q == 0 or not decimal.Decimal("0.01") <= abs(q) < decimal.Decimal("1e6"):
            continue
        if not decimal.Decimal("0.01") <= abs(third) < decimal.Decimal("1e6"):
            continue
        pairs.append((a, b))
    with open(CAL_OUT, "w") as out:
        out.write("# list1 list2 => list1/list2 list1/3., rounded half up to 13 digits (stat_cell_quotient_oracle.py)\n")
        for a, b in pairs:
            out.write("%s %s => %s %s\n" % (a, b, rounded13(decimal.Decimal(a) / decimal.Decimal(b)),
                                             rounded13(decimal.Decimal(a) / 3)))


if __name__ == "__main__":
    main()
