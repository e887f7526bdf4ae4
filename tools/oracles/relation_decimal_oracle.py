#!/usr/bin/env python3
"""Relations between a logarithm, a root, pi or e and the 15- to 17-digit
rational next to it, or a typed real of 12 to 15 digits next to it, in
Decimal mode, against SymPy at 60 digits.

The two sides differ by 10^-15 to 10^-19, far below the 13-digit
approximation, so only the constant's guaranteed bounds decide them. Rows
are kept where the difference is at least 2^-57 of the constant: four times
the widest margin the bounds give a logarithm, so each row is decidable and
the relation must come out right (a standing name-free relation shows as
TRUE in Decimal mode, so undecided is no way out here).

Output: tools/oracles/constant_sign/relation_decimal.txt, in the format of
constant_sign.txt:

    rel | (<x>)<0 | true

Also tools/oracles/constant_sign/relation_decimal_near.txt: the same
constants against rationals of 17 to 20 digits (mpmath at 60 digits),
which the bounds often cannot separate: there the relation may stand, and
only a wrong truth value is a fault.

Read by tools/casline/tests/constant_sign_vectors.cpp.

Run:  python3 tools/oracles/relation_decimal_oracle.py [count]   (60 by default)
"""

import os
import random
import sys

import sympy as sp

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from constant_sign_oracle import value  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "constant_sign", "relation_decimal.txt")
NEAR_OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "constant_sign", "relation_decimal_near.txt")
# The margin the bounds allow a logarithm or an exponential (relative),
# times four.
DECIDABLE = sp.Rational(1, 2 ** 57)


def near_rows(rng):
    c = rng.choice(["ln(%d)" % rng.randint(2, 9), "sqrt(%d)" % rng.choice([2, 3, 5, 7, 10, 11]), "pi", "_e"])
    d = rng.randint(15, 17)
    v = value(c)
    r = int(sp.floor(v * 10 ** d + sp.Rational(1, 2))) + rng.choice([-1, 0, 1])
    x = "%s-%d/10^%d" % (c, r, d)
    diff = value(x)
    if diff == 0 or abs(diff) < DECIDABLE * abs(v):
        return []
    return ["rel | (%s)%s0 | %s" % (x, op, "true" if (diff < 0) == (op == "<") else "false") for op in ("<", ">")]


def typed_rows(rng):
    """A constant against a typed real of 12 to 15 digits next to it, as a
    person writes it: c-d>0, c-d<0, c-d>=0, c-d=0, and c>d. The typed real is
    its own value; the 13-digit difference of the two is 0 or noise."""
    c = rng.choice(["ln(%d)" % rng.randint(2, 20), "sqrt(%d)" % rng.choice([2, 3, 5, 6, 7, 10, 11, 13]), "pi", "_e",
                    "2*pi", "3*sqrt(2)"])
    v = value(c)
    digits = rng.randint(12, 15)
    e = int(sp.floor(sp.log(abs(v), 10)))
    q = int(sp.floor(v * sp.Integer(10) ** (digits - 1 - e) + sp.Rational(1, 2))) + rng.choice([-2, -1, 0, 0, 1, 2])
    text = str(q)
    point = len(text) - (digits - 1 - e)
    typed = text[:point] + "." + text[point:]
    diff = v - sp.Rational(typed)
    if diff == 0 or abs(diff) < DECIDABLE * abs(v):
        return []
    above = diff > 0
    rows = [("%s-%s>0", above), ("%s-%s<0", not above), ("%s-%s>=0", above), ("%s-%s=0", False),
            ("%s>%s", above)]
    return ["rel | %s | %s" % (f % (c, typed), "true" if t else "false") for f, t in rows]


def too_near_rows(rng):
    """A root, pi or e against the rational of 17 to 20 digits next to it:
    they differ by 1E-17 to 1E-21, often closer than the bounds can tell.
    Valued by mpmath at 60 digits. Such a relation may stand, undecided;
    a truth value read from it must be the truth."""
    import mpmath
    mpmath.mp.dps = 60
    constants = {"pi": mpmath.pi, "_e": mpmath.e}
    for n in (2, 3, 5, 7, 10, 11):
        constants["sqrt(%d)" % n] = mpmath.sqrt(n)
    c = rng.choice(sorted(constants))
    d = rng.randint(17, 20)
    r = int(mpmath.floor(constants[c] * 10 ** d + mpmath.mpf(1) / 2)) + rng.choice([-1, 0, 1])
    diff = constants[c] - mpmath.mpf(r) / mpmath.mpf(10) ** d
    if diff == 0:
        return []
    x = "%s-%d/10^%d" % (c, r, d)
    truth = {"<": diff < 0, ">": diff > 0, ">=": diff >= 0, "=": False}
    return ["rel | (%s)%s0 | %s" % (x, op, "true" if truth[op] else "false") for op in ("<", ">", ">=", "=")]


def quotient_rows(rng):
    """A constant over a typed real (then times a whole number, or not)
    against the 13-digit value next to that quotient, one unit either way
    or the rounding itself: the typed real divides exactly, so the bounds
    decide it (e/3.0 taken as e times 0.3333333333333 read
    0.9060939428196<e/3.0 as false)."""
    kinds = [("pi", sp.pi), ("_e", sp.E)]
    kinds += [("sqrt(%d)" % n, sp.sqrt(n)) for n in (2, 3, 5, 7, 11)]
    kinds += [("pi^(%d)" % k, sp.pi ** k) for k in (2, 3, 4)] + [("_e^(%d)" % k, sp.E ** k) for k in (2, -3)]
    text, c = rng.choice(kinds)
    places = rng.randint(0, 2)
    digits = str(rng.randint(11, 999))
    r = (digits[:-places] or "0") + "." + digits[len(digits) - places:] if places else digits + ".0"
    times = rng.choice([1, 1, 2, 3])
    side = "%s/%s" % (text, r) + ("*%d" % times if times != 1 else "")
    v = c / sp.Rational(r) * times
    e = int(sp.floor(sp.log(abs(v), 10)))
    q = int(sp.floor(v * sp.Integer(10) ** (12 - e) + sp.Rational(1, 2))) + rng.choice([-1, 0, 1])
    typed = sp.Rational(q, 1) / sp.Integer(10) ** (12 - e)
    diff = sp.N(v - typed, 60)
    if diff == 0 or abs(diff) < DECIDABLE * abs(sp.N(v, 60)):
        return []
    shown = sp.Float(typed, 30)
    t = ("%.12e" % float(typed)).replace("e", "_E") if e < -3 or e > 8 else format(shown, "f").rstrip("0")
    if sp.Rational(t.replace("_E", "e")) != typed:
        return []
    below = diff > 0
    return ["rel | %s<%s | %s" % (t, side, "true" if below else "false"),
            "rel | %s>%s | %s" % (t, side, "false" if below else "true")]


def exact_side_rows(rng):
    """A side that is exact though written with a constant: e^0 or sqrt(k/k)
    (1 in disguise), a root of a fraction, or a typed real over sqrt(n),
    divided by a typed real (then times 2, or not), or a typed real times
    such a root, against a typed real of 13 to 15 digits next to it. The
    side's reals are exact as typed, so only a decision on bounds (or on
    the exact side) is sound; its 13-digit value flipped the answer."""
    k = rng.randint(1, 9)
    p, q = rng.randint(1, 9), rng.choice([2, 3, 5, 7])
    n = rng.choice([2, 3, 5, 6, 7, 11])
    r = "%d.%s" % (rng.randint(0, 999), str(rng.randint(0, 999)).rstrip("0") or "0")
    if sp.Rational(r) == 0:
        return []
    kinds = [("_e^(0)/%s" % r, 1 / sp.Rational(r)), ("sqrt(%d/%d)/%s*2" % (k, k, r), 2 / sp.Rational(r)),
             ("sqrt(%d/%d)/%s" % (p, q, r), sp.sqrt(sp.Rational(p, q)) / sp.Rational(r)),
             ("%s/sqrt(%d)" % (r, n), sp.Rational(r) / sp.sqrt(n)),
             ("sqrt(%d/%d)*%s" % (p, q, r), sp.sqrt(sp.Rational(p, q)) * sp.Rational(r))]
    side, v = rng.choice(kinds)
    if v == 0:
        return []
    digits = rng.randint(13, 15)
    e = int(sp.floor(sp.log(abs(v), 10)))
    t = int(sp.floor(v * sp.Integer(10) ** (digits - 1 - e) + sp.Rational(1, 2))) + rng.choice([-1, 0, 0, 1])
    typed = sp.Rational(t, 1) / sp.Integer(10) ** (digits - 1 - e)
    diff = sp.N(v - typed, 60)
    if diff == 0 or abs(diff) < DECIDABLE * abs(sp.N(v, 60)) or e < -3 or e > 8:
        return []
    text = format(sp.Float(typed, 40), "f").rstrip("0")
    if sp.Rational(text) != typed:
        return []
    below = diff > 0
    return ["rel | %s<%s | %s" % (text, side, "true" if below else "false"),
            "rel | %s>=%s | %s" % (text, side, "false" if below else "true"),
            "rel | %s!=%s | true" % (side, text)]


def typed_abs_rows(rng):
    """abs of a typed real of 12 to 15 digits minus a constant or a fraction
    next to it, either way round, against the powers of ten either side of
    the difference: the typed real is its own value, so abs of the
    difference is that value's size (abs(1.4142135623731-sqrt(2)) is
    4.95E-15), never the 13-digit difference of the two (1E-13 or 0)."""
    c = rng.choice(["sqrt(%d)" % rng.choice([2, 3, 5, 7, 10]), "pi", "_e", "ln(%d)" % rng.randint(2, 9),
                    "%d/%d" % rng.choice([(1, 3), (2, 3), (2, 7), (5, 11), (10, 3), (1, 7)])])
    v = value(c)
    digits = rng.randint(12, 15)
    e = int(sp.floor(sp.log(abs(v), 10)))
    q = int(sp.floor(v * sp.Integer(10) ** (digits - 1 - e) + sp.Rational(1, 2))) + rng.choice([-2, -1, 0, 0, 1, 2])
    text = str(q)
    point = len(text) - (digits - 1 - e)
    typed = text[:point] + "." + text[point:]
    size = abs(sp.N(sp.Rational(typed) - v, 60))
    if size == 0:
        return []
    k = int(sp.floor(sp.log(size, 10)))
    rows = []
    for power in (k, k + 1):
        if abs(size - sp.Integer(10) ** power) < DECIDABLE * abs(sp.N(v, 60)):
            return []
        below = size < sp.Integer(10) ** power
        rows.append("rel | abs(%s-%s)<10^%d | %s" % (typed, c, power, "true" if below else "false"))
        rows.append("rel | abs(%s-%s)>=10^%d | %s" % (c, typed, power, "false" if below else "true"))
    return rows

def beyond_rows():
    """A constant against the rational of 130 digits next to it, closer
    than any bounds here go (10^-120): the relation can only stand."""
    import mpmath
    rows = []
    with mpmath.workdps(200):
        for c, v in (("pi", mpmath.pi), ("sqrt(2)", mpmath.sqrt(2)), ("ln(7)", mpmath.log(7))):
            r = int(mpmath.nint(v * mpmath.mpf(10) ** 130))
            diff = v - mpmath.mpf(r) / mpmath.mpf(10) ** 130
            rows += ["rel | (%s-%d/10^130)%s0 | %s" % (c, r, op, "true" if holds else "false")
                     for op, holds in (("<", diff < 0), (">", diff > 0))]
    return rows


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 60
    rng = random.Random(6147)
    lines = ["# Generated by tools/oracles/relation_decimal_oracle.py; do not edit.",
             "# a constant against the rational next to it"]
    fixed = ["rel | (ln(2)-6931471805599453/10^16)<0 | false", "rel | (ln(2)-6931471805599453/10^16)>0 | true",
             "rel | (ln(4)-13862943611198906/10^16)<0 | false", "rel | (ln(3)-10986122886681097/10^16)>0 | false"]
    lines += fixed
    made = 0
    while made < count:
        rows = near_rows(rng)
        lines += rows
        made += 1 if rows else 0
    lines += ["# a constant against a typed real that agrees with it to 13 digits",
              "rel | ln(3)-1.09861228866800>0 | true", "rel | ln(3)-1.098612288668=0 | false",
              "rel | sqrt(2)-1.41421356237309>0 | true", "rel | pi-3.14159265358979<0 | false",
              "rel | 2*pi-6.283185307180<0 | true"]
    made = 0
    while made < count // 2:
        rows = typed_rows(rng)
        lines += rows
        made += 1 if rows else 0
    quotients = random.Random(61472)
    lines += ["# a constant over a typed real against the 13-digit value next to it",
              "rel | 0.9060939428196<_e/3.0 | true", "rel | 0.9060939428196>_e/3.0 | false",
              "rel | pi^(4)/1.07*2>182.0730673533 | false", "rel | pi/7.39<=0.425114026196181 | false"]
    made = 0
    while made < count // 2:
        rows = quotient_rows(quotients)
        lines += rows
        made += 1 if rows else 0
    exact_sides = random.Random(61473)
    lines += ["# a side exact though written with a constant, against a typed real next to it",
              "rel | _e^(0)/25.2<0.0396825396825397 | true", "rel | 2.222222222222<sqrt(3/3)/0.9*2 | true",
              "rel | _e^(0)/0.7!=1.428571428571 | true", "rel | 224.58925471477<=389.0/sqrt(3) | false",
              "rel | sqrt(7/2)/85.0<0.022009749333962 | false", "rel | 29021.75195312<=sqrt(5/7)*34339.0 | true"]
    made = 0
    while made < count // 2:
        rows = exact_side_rows(exact_sides)
        lines += rows
        made += 1 if rows else 0
    typed_abs = random.Random(61474)
    lines += ["# abs of a typed real minus a constant next to it, against the powers of ten beside the difference",
              "rel | abs(1.4142135623731-sqrt(2))<10^-14 | true", "rel | abs(1.4142135623731-sqrt(2))>10^-15 | true",
              "rel | abs(0.3333333333333-1/3)<10^-13 | true", "rel | abs(0.3333333333333-1/3)<10^-14 | false"]
    made = 0
    while made < count // 2:
        rows = typed_abs_rows(typed_abs)
        lines += rows
        made += 1 if rows else 0
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")
    near = random.Random(61471)
    lines = ["# Generated by tools/oracles/relation_decimal_oracle.py; do not edit.",
             "# a constant against the rational of 17 to 20 digits next to it",
             "rel | (pi-3141592653589793239/10^18)>0 | false", "rel | (pi-3141592653589793239/10^18)<0 | true",
             "rel | pi>3141592653589793239/10^18 | false"]
    made = 0
    while made < 30:
        rows = too_near_rows(near)
        lines += rows
        made += 1 if rows else 0
    lines += ["# closer than any bounds go"] + beyond_rows()
    with open(NEAR_OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
