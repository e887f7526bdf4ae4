#!/usr/bin/env python3
"""The applications' decimal number: rounding, degree angles and the
reduction of an angle to one turn, against exact decimals and mpmath.

Writes backup/framework/tests/data/bcd_number_vectors.txt, read by
backup/framework/tests/bcd_number.cpp. Kinds of line:

  round <x> <n> = <value>  x rounded to n significant digits, the integer
                           digits always kept (so at least to an integer),
                           half away from zero, in exact decimal; "err16"
                           where the fraction would keep 15 digits or more
  tandeg <x> = +inf        tangent of x degrees converted to radians: odd
                           multiples of 90 are poles
  sindeg <x> = <value>     sine and cosine of x degrees (mpmath, exact
  cosdeg <x> = <value>     angle), to within 1E-11
  norm <x> = <value>       x modulo the true 2 pi (mpmath), to within 1E-11

Rounding rows include exact ties at the rounding place (k + c/100 with c
ending in 5, to one decimal). Run without arguments:
python3 tools/oracles/bcd_number_oracle.py
"""

import os
import random
from decimal import Decimal, ROUND_HALF_UP, getcontext

import mpmath

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "backup", "framework", "tests", "data",
                   "bcd_number_vectors.txt")
getcontext().prec = 60
mpmath.mp.dps = 50


def text(d):
    d = Decimal(d)
    if d == 0:
        return "0"
    return "%sE%d" % (str(d.scaleb(-d.adjusted()).normalize()), d.adjusted())


def rounded(x, n):
    whole = Decimal(int(x))
    f = x - whole
    if f == 0:
        return x
    if whole != 0:
        places = max(n - (whole.copy_abs().adjusted() + 1), 0)
    else:
        places = n - f.copy_abs().adjusted() - 1
    kept = places + f.copy_abs().adjusted() + 1  # significant digits of the fraction kept
    if kept >= 15:
        return "err16"
    step = Decimal(1).scaleb(-places)
    return whole + f.quantize(step, rounding=ROUND_HALF_UP)


def r13(v):
    v = mpmath.mpf(v)
    if v == 0:
        return Decimal(0)
    d = Decimal(mpmath.nstr(v, 30, strip_zeros=False).replace("e", "E"))
    return d.quantize(Decimal(1).scaleb(d.adjusted() - 12), rounding=ROUND_HALF_UP)


def main():
    rng = random.Random(160)
    lines = ["# rounding: sweep of k + c/100 to one decimal, then random decimals"]
    fixed = [("7.06", 2), ("123.056", 4), ("9.0089652602489", 3), ("1902.087", 5), ("3980.1", 5), ("-7.06", 2),
             ("9.96", 2), ("0.96", 1), ("-0.0456", 2), ("12345.6", 3),
             ("154.15", 4), ("-0.0065", 2), ("123456789.05", 10), ("0.123", 15), ("9.99", 2), ("0.0961", 1)]
    cases = [(Decimal(v), n) for v, n in fixed]
    for _ in range(300):
        k = rng.randint(1, 999)
        c = rng.randint(1, 99)
        cases.append((Decimal("%d.%02d" % (k, c)), len(str(k)) + 1))
    for _ in range(100):
        k = rng.randint(1, 99999)
        cases.append((Decimal("%d.%d5" % (k, rng.randint(0, 9))) * rng.choice([-1, 1]), len(str(k)) + 1))
    for _ in range(300):
        digits = rng.randint(1, 12)
        m = rng.randint(1, 10 ** digits - 1)
        x = Decimal(m).scaleb(rng.randint(-digits - 2, 2)) * rng.choice([-1, 1])
        cases.append((x, rng.randint(1, 14)))
    for x, n in cases:
        r = rounded(x, n)
        lines.append("round %s %d = %s" % (text(x), n, r if r == "err16" else text(r)))
    lines.append("# degree angles: poles of the tangent and exact turns up to 200 turns")
    for k in range(-801, 802, 2):
        if rng.random() < 0.25:
            lines.append("tandeg %d = +inf" % (k * 90))
    for k in range(-2400, 2401):
        if rng.random() < 0.08:
            x = k * 30
            rad = mpmath.mpf(x) * mpmath.pi / 180
            lines.append("sindeg %d = %s" % (x, text(r13(mpmath.sin(rad)))))
            lines.append("cosdeg %d = %s" % (x, text(r13(mpmath.cos(rad)))))
    lines.append("# one turn: x modulo the true 2 pi, from 1E-2 to 1E19")
    norm = [Decimal("3600.5"), Decimal("-1E12"), Decimal("1000"), Decimal("6092.308120789"), Decimal("-1")]
    for e in range(-2, 20):
        for _ in range(8):
            digits = rng.randint(1, 13)
            m = rng.randint(10 ** (digits - 1), 10 ** digits - 1)
            norm.append(Decimal(m).scaleb(e - digits + 1) * rng.choice([-1, 1]))
    for x in norm:
        v = mpmath.fmod(mpmath.mpf(str(x)), 2 * mpmath.pi)
        if v < 0:
            v += 2 * mpmath.pi
        lines.append("norm %s = %s" % (text(x), text(r13(v))))
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("%d lines written to %s" % (len(lines), os.path.normpath(OUT)))


if __name__ == "__main__":
    main()
