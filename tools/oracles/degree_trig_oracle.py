#!/usr/bin/env python3
"""sin, cos and tan of angles in degrees, from mpmath at 40 digits.

Writes backup/algebra/kernel/tests/data/degree_trig_vectors.txt, read by
degree_trig_vectors.cpp (the decimal routine that reduces a degree angle
exactly before it becomes radians). Each value is rounded half up to 13
significant digits, the engine's decimal precision; a value whose 13-digit
rounding lies within 1E-3 of a unit of the last digit from a tie is left
out (double arithmetic may round it either way).

Angles: every third degree from -720 to 720 and every degree from 0 to
90; whole and right angles and points 1E-9 and 1E-12 beside them; random
decimals of up to 12 significant digits up to 1E4 and a few up to 8E9;
tiny angles. sinpi and cospi make
the whole and right angles exact. A pole of the tangent is "pole".

Line format:  <function> <angle> = <value>

Run without arguments: python3 tools/oracles/degree_trig_oracle.py
"""

import decimal
import os
import random

import mpmath

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "backup", "algebra", "kernel", "tests",
                   "data", "degree_trig_vectors.txt")
mpmath.mp.dps = 40
CTX = decimal.Context(prec=13, rounding=decimal.ROUND_HALF_UP)


def value(function, angle):
    x = mpmath.mpf(angle) / 180
    s, c = mpmath.sinpi(x), mpmath.cospi(x)
    if function == "sin":
        return s
    if function == "cos":
        return c
    return None if c == 0 else s / c


def rounded(v):
    """13-digit text, or None near a tie."""
    if v == 0:
        return "0"
    d = decimal.Decimal(mpmath.nstr(v, 30, min_fixed=-10**6, max_fixed=10**6))
    r = CTX.plus(d)
    ulp = decimal.Decimal(1).scaleb(r.adjusted() - 12)
    distance = abs(abs(d - r) - ulp / 2)
    if distance < ulp / 1000:
        return None
    return "{:E}".format(r).replace("E+", "E")


def angles():
    out = [str(i) for i in range(-720, 721, 3)] + [str(i) for i in range(0, 91) if i % 3 != 0]
    for k in range(-8, 9):
        for d in ["0.000000001", "0.000000000001"]:
            base = decimal.Decimal(90 * k)
            out += [str(base + decimal.Decimal(d)), str(base - decimal.Decimal(d))]
    rnd = random.Random(20261215)
    for _ in range(150):
        digits = rnd.randint(1, 12)
        v = decimal.Decimal(rnd.randint(1, 10**digits - 1)).scaleb(-rnd.randint(0, digits))
        if v > 10000:
            v = v.scaleb(-v.adjusted() + 3)
        out.append(str(-v if rnd.random() < 0.5 else v))
    for _ in range(20):
        out.append(str(decimal.Decimal(rnd.randint(10**9, 8 * 10**9)) + decimal.Decimal(rnd.randint(0, 99)) / 100))
    out += ["1E-20", "-3.5E-7", "2.5E-15"]
    return out


def main():
    lines = []
    for angle in angles():
        for function in ("sin", "cos", "tan"):
            v = value(function, angle)
            text = "pole" if v is None else rounded(v)
            if text is not None:
                lines.append("%s %s = %s" % (function, angle, text))
    with open(OUT, "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
