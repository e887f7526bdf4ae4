#!/usr/bin/env python3
"""Decimal values of sums of multiples of pi, e, square and cube roots
beside a fraction or a typed decimal that nearly cancels them, valued by
mpmath at 60 digits.

The fraction is a continued-fraction convergent of the irrational part or
its decimal digits over a power of ten; the typed decimal is the irrational
part cut to 9 to 15 significant digits (sometimes one unit off). Either way
the sum cancels to some 1E-8 to 1E-16. Rounded term by term to 13 digits,
such a sum keeps only the digits that outlive the cancelling, or none; the
typed decimal is the exact decimal it shows, so the sum is that decimal's
distance from the irrational part. The "plain" kinds are the same forms
with a fraction or decimal that does not cancel, and "rational" sums of a
fraction and a decimal alone, which keep the 13-digit decimal arithmetic
(their value here is that arithmetic's, by Python's decimal module).

Output: tools/oracles/constant_sign/cancelling_constant.txt, one case per
line,

    <kind> | <expression> | <value to 20 significant digits>

casline shows approx(<expression>) in Standard mode and <expression> in
Decimal mode; each must be the value rounded to 13 digits, within one unit
of its 13th digit. Read by tools/casline/tests/constant_sign_vectors.cpp.

Run:  python3 tools/oracles/cancelling_constant_oracle.py [count] [out]
(8 of each kind by default; a larger count and another output file give a
set for a check by hand.)
"""

import decimal
import os
import random
import sys
from fractions import Fraction

import mpmath

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# Its import sets 300 digits; the values here are taken at 60.
from radical_sum_oracle import convergent, fraction_text, nstr, write_rows  # noqa: E402

mpmath.mp.dps = 60
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "constant_sign", "cancelling_constant.txt")
SQUARE_FREE = [2, 3, 5, 6, 7, 10, 11, 13, 14, 15, 17, 19, 21, 22, 23]
CUBES = [2, 3, 5, 7, 8, 27, 64, 10]


def multiple(rng, name, value):
    c = rng.choice([1, 1, 2, 3, 5, 7, -1, -2, -4])
    text = name if c == 1 else "-" + name if c == -1 else "%d*%s" % (c, name)
    return text, c * value


def term(rng, kind):
    if kind == "pi":
        return multiple(rng, "pi", mpmath.pi)
    if kind == "e":
        return multiple(rng, "_e", mpmath.e)
    if kind == "e2":
        k = rng.choice([2, 3, -1])
        return "_e^%d" % k if k > 0 else "_e^(%d)" % k, mpmath.e ** k
    if kind == "sqrt":
        n = rng.choice(SQUARE_FREE)
        return multiple(rng, "sqrt(%d)" % n, mpmath.sqrt(n))
    n = rng.choice(CUBES)
    return multiple(rng, "%d^(1/3)" % n, mpmath.cbrt(n))


# The irrational terms of each family: pi alone, pi and e, e alone, e
# beside roots (8^(1/3) among the cubes), roots beside pi or e.
FAMILIES = {
    "pi": ["pi"],
    "pi_e": ["pi", "e"],
    "e": ["e"],
    "e_power": ["e2", "e"],
    "e_root": ["e", "sqrt"],
    "e_cube": ["cube", "e"],
    "root_pi": ["sqrt", "pi"],
    "roots": ["sqrt", "sqrt"],
}


def irrational(rng, family):
    text, value = "", mpmath.mpf(0)
    for kind in FAMILIES[family]:
        t, v = term(rng, kind)
        text += t if not text else ("+" + t if not t.startswith("-") else t)
        value += v
    return text, value


def decimal_text(x, digits):
    """x cut to `digits` significant digits, as typed (no exponent)."""
    d = decimal.Context(prec=digits, rounding=decimal.ROUND_DOWN).create_decimal(mpmath.nstr(x, 40))
    return format(d, "f")


def near_a_tie(x):
    """Within a thousandth of a unit of the halfway point of the 13th digit:
    a double read of the printed value cannot tell its side."""
    scaled = abs(x) * mpmath.mpf(10) ** (12 - int(mpmath.floor(mpmath.log10(abs(x)))))
    return abs(scaled - mpmath.floor(scaled) - mpmath.mpf("0.5")) < mpmath.mpf("0.001")


def rational_row(rng):
    """A fraction and a decimal alone: the 13-digit decimal arithmetic."""
    p = Fraction(rng.randint(1, 999), rng.randint(2, 999))
    d = decimal.Decimal(rng.randint(1, 10**12)) / decimal.Decimal(10) ** rng.randint(8, 12)
    ctx = decimal.Context(prec=13, rounding=decimal.ROUND_HALF_UP)
    q = ctx.divide(decimal.Decimal(p.numerator), decimal.Decimal(p.denominator))
    return "rational | %s-%s | %s" % (fraction_text(p), format(d, "f"), ctx.subtract(q, d))


def row(rng, family, typed, plain):
    text, value = irrational(rng, family)
    if value <= 1:
        return None
    if typed:
        digits = rng.randint(9, 15)
        cut = decimal_text(value, digits)
        if plain:
            cut = decimal_text(value * mpmath.mpf(rng.uniform(0.3, 0.9)), digits)
        elif rng.random() < 0.25:
            # One unit higher in the last digit typed.
            step = decimal.Decimal(1).scaleb(decimal.Decimal(cut).as_tuple().exponent)
            cut = format(decimal.Decimal(cut) + step, "f")
        subtracted = mpmath.mpf(cut)
        shown = cut
    else:
        if plain:
            p = Fraction(rng.randint(1, 10**6), rng.randint(1, 10**4))
        elif rng.random() < 0.5:
            p = convergent(value, rng.randint(4, 8))[0]
        else:
            k = rng.randint(9, 15)
            p = Fraction(int(mpmath.floor(value * 10**k)), 10**k)
        subtracted = mpmath.mpf(p.numerator) / p.denominator
        shown = fraction_text(p)
    total = value - subtracted
    if total == 0 or near_a_tie(total) or (not plain and not mpmath.mpf("1E-17") < abs(total) < mpmath.mpf("1E-7")):
        return None
    line = "%s-%s" % (text, shown)
    if rng.random() < 0.2:
        line = "-(%s)" % line
        total = -total
    kind = "%s_%s%s" % (family, "decimal" if typed else "fraction", "_plain" if plain else "")
    return "%s | %s | %s" % (kind, line, nstr(total))


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 8
    out = sys.argv[2] if len(sys.argv) > 2 else OUT
    rng = random.Random(6131)
    rows = []
    for family in FAMILIES:
        for typed in (False, True):
            for plain in (False, True):
                # Roots, or pi, beside fractions alone were rounded once
                # already.
                if family in ("roots", "pi") and not typed and not plain:
                    continue
                made = 0
                wanted = count if not plain else max(1, count // 3)
                while made < wanted:
                    r = row(rng, family, typed, plain)
                    if r is not None:
                        rows.append(r)
                        made += 1
    rows += [rational_row(rng) for _ in range(max(1, count // 3))]
    write_rows(out, "cancelling_constant_oracle.py", "kind | expression | value", rows)


if __name__ == "__main__":
    main()
