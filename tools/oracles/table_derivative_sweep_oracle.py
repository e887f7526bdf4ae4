#!/usr/bin/env python3
"""Derivative columns of number-table sweeps, from mpmath at 40 digits.

Writes backup/apps/tables/table/tests/data/derivative_sweep_vectors.txt,
read by the number table's sweep test (number_table_sweep_test.cpp). A
sweep line names a y=f(x) function and its range; the table test builds
the whole table with derivative display on, checks that no derivative
cell of it is an error (each function is smooth everywhere) and compares
the rows listed under the sweep with mpmath:

    sweep <f> <start> <end> <step> [deg] [shown] [whole]

(deg: the angle unit is degrees; shown: the derivative cells are held to
the digits they show, not to eight; whole: the slopes lie between 1E9 and
1E10, where a stored whole number's units are digits too, and every row
of the sweep is listed)
    <x> <f(x)> <f'(x)>

Only a sample of rows is kept: every SAMPLE-th row, and the points where
the derivative was once refused (FORMERLY_REFUSED), so the file stays
small. Numbers have 20 significant digits; x is the exact decimal
start + i * step.

Run without arguments: python3 tools/oracles/table_derivative_sweep_oracle.py
"""

import os
from decimal import Decimal

import mpmath

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "backup", "apps", "tables", "table",
                   "tests", "data", "derivative_sweep_vectors.txt")
mpmath.mp.dps = 40
SAMPLE = 50

# (text, f, f', start, end, step, points once refused)
SWEEPS = [
    ("sin(x)", mpmath.sin, mpmath.cos, "0", "99.98", "0.01",
     ["2.87", "3.02", "3.26", "3.29", "3.31", "3.33", "3.53", "6.15", "6.5", "6.54", "9.56", "12.69", "15.84",
      "18.63", "18.72", "27.88", "37.95", "44.21", "53.64", "56.39", "72.86", "75.28", "75.69", "81.19", "93.98",
      "97.52"]),
    ("sin(x)+1", lambda x: mpmath.sin(x) + 1, mpmath.cos, "0", "99.95", "0.05", ["6.55", "6.85"]),
    ("cos(x)", mpmath.cos, lambda x: -mpmath.sin(x), "0", "99.98", "0.01", []),
    ("sin(x)", mpmath.sin, mpmath.cos, "12340", "12349.99", "0.01", ["12345"]),
    ("sin(1000x)", lambda x: mpmath.sin(1000 * x), lambda x: 1000 * mpmath.cos(1000 * x), "9.98", "10.03", "0.01",
     ["10.02"]),
    ("1.1^x", lambda x: mpmath.mpf("1.1") ** x, lambda x: mpmath.mpf("1.1") ** x * mpmath.log(mpmath.mpf("1.1")), "-2",
     "50", "0.013", ["3.447", "3.681"]),
    ("1.1^x", lambda x: mpmath.mpf("1.1") ** x, lambda x: mpmath.mpf("1.1") ** x * mpmath.log(mpmath.mpf("1.1")), "-40",
     "39.98", "0.02", ["-21.6"]),
]

# Functions whose terms cancel inside (their values keep about 1E-13
# absolute, far below 13 digits of a small f), in radians and in degrees
# ("deg": sin and cos take degrees): (text, f, f', start, end, step, degrees,
# points once refused or shown with a wrong digit).
RAD = mpmath.pi / 180
CANCELLING = [
    ("1-cos(x)", lambda x: 1 - mpmath.cos(x), mpmath.sin, "-0.05", "0.05", "0.0001", False, ["-0.0398"]),
    ("exp(x)-1-x", lambda x: mpmath.exp(x) - 1 - x, lambda x: mpmath.exp(x) - 1, "-0.1", "0.1", "0.0002", False,
     ["-0.0794", "-0.03", "0.0392"]),
    # Within a few hundredths of a degree of 0 some cells are still left
    # undefined (the values keep no digit of a slope near 1E-6 there).
    ("1-cos(x)", lambda x: 1 - mpmath.cos(x * RAD), lambda x: RAD * mpmath.sin(x * RAD), "-9", "-0.05", "0.01", True,
     ["-7.8", "-7.93", "-8.02"]),
    ("cos(x)-cos(2x)", lambda x: mpmath.cos(x * RAD) - mpmath.cos(2 * x * RAD),
     lambda x: RAD * (2 * mpmath.sin(2 * x * RAD) - mpmath.sin(x * RAD)), "-10", "10", "0.01", True, ["-3.66"]),
    # Beside the extremum itself the values round cos x (sin x) near 1 and
    # keep about 1E-13 of a slope of a few millionths: the short steps
    # agree by chance there, once Error at 0.01 and 89.99.
    ("1-cos(x)", lambda x: 1 - mpmath.cos(x * RAD), lambda x: RAD * mpmath.sin(x * RAD), "-0.1", "0.1", "0.0005", True,
     ["-0.0575", "-0.01", "0.01", "0.0335", "0.062"]),
    ("1-sin(x)", lambda x: 1 - mpmath.sin(x * RAD), lambda x: -RAD * mpmath.cos(x * RAD), "89.9", "90.1", "0.0005",
     True, ["89.99", "90.018", "90.0885"]),
    ("tan(x)-sin(x)", lambda x: mpmath.tan(x) - mpmath.sin(x), lambda x: mpmath.sec(x) ** 2 - mpmath.cos(x), "-0.003",
     "0.003", "0.00001", False, ["-0.00188", "-0.00036", "0.00004", "0.00016", "0.00139"]),
    # Beside its cusp at 90 degrees the slope of (1 - sin x)^(1/2) barely
    # bends: the engine's slopes a little way to either side part by a few
    # units of their 13th digit, which once read as a cusp (Undefined).
    ("(1-sin(x))^(1/2)", lambda x: mpmath.sqrt(1 - mpmath.sin(x * RAD)),
     lambda x: -RAD * mpmath.cos(x * RAD) / (2 * mpmath.sqrt(1 - mpmath.sin(x * RAD))), "89.99", "89.99999",
     "0.00001", True, ["89.99006", "89.99013", "89.99068", "89.99315", "89.99549", "89.99101"]),
]


# Slopes between 1E9 and 1E10 whose units the quotients' bound left unsure
# (exp x at 21.905 stored 3260022710 for 3260022714.7) or on the wrong
# side of a tie (x^4 at 630.3 stored 1001617520 for 1001617520.508, tan x
# at 89.999868 degrees 3288325271 for 3288325270.4995): (text, f, f',
# start, end, step, degrees).
WHOLE = [
    ("exp(x)", mpmath.exp, mpmath.exp, "21.9", "21.91", "0.001", False),
    ("exp(x)", mpmath.exp, mpmath.exp, "22.1", "22.11", "0.001", False),
    ("exp(x)", mpmath.exp, mpmath.exp, "22.68", "22.69", "0.001", False),
    ("exp(x)", mpmath.exp, mpmath.exp, "19.35", "19.351", "0.0001", False),
    ("x^4", lambda x: x**4, lambda x: 4 * x**3, "630.25", "630.35", "0.01", False),
    ("tan(x)", lambda x: mpmath.tan(x * RAD), lambda x: RAD / mpmath.cos(x * RAD) ** 2, "89.999865", "89.99987",
     "0.0000005", True),
]


def text(v):
    return mpmath.nstr(v, 20, min_fixed=-5, max_fixed=21)


def main():
    lines = ["# Generated by tools/oracles/table_derivative_sweep_oracle.py; do not edit."]
    sweeps = [s + (False,) for s in SWEEPS]
    sweeps = [(n, f, df, a, b, h, deg, refused) for n, f, df, a, b, h, refused, deg in sweeps] + CANCELLING
    sweeps += [w + (None,) for w in WHOLE]
    for name, f, df, start, end, step, degrees, refused in sweeps:
        shown = " shown" if any(name == c[0] and start == c[3] for c in CANCELLING) else ""
        if refused is None:
            shown = " shown whole"
        lines.append("sweep %s %s %s %s%s%s" % (name, start, end, step, " deg" if degrees else "", shown))
        s, e, h = Decimal(start), Decimal(end), Decimal(step)
        count = int((e - s) / h) + 1
        keep = {i for i in range(0, count, SAMPLE if refused is not None else 1)} | {count - 1}
        refused = refused or []
        keep |= {int((Decimal(x) - s) / h) for x in refused}
        for i in sorted(keep):
            x = s + h * i
            xm = mpmath.mpf(str(x))
            lines.append("%s %s %s" % (x.normalize() if x != 0 else "0", text(f(xm)), text(df(xm))))
    with open(OUT, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
