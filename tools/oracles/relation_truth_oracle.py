#!/usr/bin/env python3
"""Relations of a constant next to a rational or a typed real, read as truth
values: by judge, not, and, or and by program If and While conditions. The
truth of each is valued by mpmath at 60 digits.

Rows marked "must" differ by at least 2^-57 of the constant, four times the
widest margin the bounds give a logarithm, so the bounds decide them and the
reading must be that truth. Rows marked "may" lie 10^-17 to 10^-21 apart,
often beyond the bounds: there a reading may stay undecided (judge, not,
and, or give Undefined; a program condition stops with "Undefined Result in
Condition Judgment"), but a truth value read from one must be the truth.
A constant minus a typed real compared with 0 (c-d<0) is among the "must"
rows: its 13-digit difference is 0 or noise, and the bounds decide it with
the typed real exact as typed.

A name on both sides that cancels (x+c>x+d) leaves the same relation
between constants, and reads the same way; its sides settled one by one
read the 13-digit noise (x+sqrt(2)>x+1.41421356237309 came out FALSE).

tan, exp, sin and cos of rationals beside typed reals of 11 to 15 digits
follow, both ways: "must" only where they lie 1E-8 apart, since their
bounds are the approximation's own.

A rational and a multiple of a square root less a typed real next to
their sum (42-24*sqrt(3)-0.4307806183467>0, +2.4E-13) are "must" rows: a
program condition in Standard mode took the 13-digit noise's sign.

Rows of kind "degree" are read in Degree mode only: sin, cos and tan of
p/q degrees beside the rational or typed real next to them, valued with
the angle in degrees (cos(20/7)<99875692121892235/10^17 was TRUE: decided
on the 13-digit cosine). Typed reals have at most 15 digits, all kept.
tan within 10^-6 to 10^-12 degrees of its pole is among them, against a
bound 0.1% off: there the 13-digit value is off by up to 1E-3 of itself.
So is tan^-1 of a rational of 2 or more in magnitude, a whole one among
them, beside the typed real next to its value in degrees, and tan^-1 of a
rational and a square or cube root less the typed real next to them (and
of its reciprocal): its sign is the operand's, read in either unit.

Output: tools/oracles/constant_sign/relation_truth.txt

    truth | <relation> | true/false | must/may
    degree | <relation in Degree mode> | true/false | must/may

Read by tools/casline/tests/constant_sign_vectors.cpp and
tools/prgline/tests/prgline_program.cpp.

Run:  python3 tools/oracles/relation_truth_oracle.py [count]   (16 by default)
"""

import os
import random
import sys

import mpmath

mpmath.mp.dps = 60
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "constant_sign", "relation_truth.txt")
DECIDABLE = mpmath.mpf(2) ** -57

CONSTANTS = {"pi": mpmath.pi, "_e": mpmath.e}
for n in (2, 3, 5, 7, 10, 11, 13):
    CONSTANTS["sqrt(%d)" % n] = mpmath.sqrt(n)
for n in range(2, 10):
    CONSTANTS["ln(%d)" % n] = mpmath.log(n)


def truth(diff, op):
    return {"<": diff < 0, ">": diff > 0, ">=": diff >= 0, "<=": diff <= 0}[op]


def row(text, holds, sure):
    return "truth | %s | %s | %s" % (text, "true" if holds else "false", "must" if sure else "may")


def typed_next_to(rng, v):
    """The typed real of 13 to 15 digits next to v (off by a unit of the
    last digit or not)."""
    digits = rng.randint(13, 15)
    e = int(mpmath.floor(mpmath.log10(v)))
    q = int(mpmath.floor(v * mpmath.mpf(10) ** (digits - 1 - e) + mpmath.mpf(1) / 2)) + rng.choice([-1, 0, 1])
    text = str(q)
    point = len(text) - (digits - 1 - e)
    return text[:point] + "." + text[point:]


def typed_rows(rng):
    """c > typed and c-typed<0 with a typed real of 13 to 15 digits."""
    c = rng.choice(sorted(CONSTANTS))
    v = CONSTANTS[c]
    typed = typed_next_to(rng, v)
    diff = v - mpmath.mpf(typed)
    if diff == 0 or abs(diff) < DECIDABLE * v:
        return []
    return [row("%s>%s" % (c, typed), diff > 0, True), row("%s-%s<0" % (c, typed), diff < 0, True)]


def near_rows(rng):
    """(c - r/10^d) op 0 with r/10^d the rational of 17 to 20 digits next to c."""
    c = rng.choice(sorted(CONSTANTS))
    v = CONSTANTS[c]
    d = rng.randint(17, 20)
    r = int(mpmath.floor(v * 10 ** d + mpmath.mpf(1) / 2)) + rng.choice([-1, 0, 1])
    diff = v - mpmath.mpf(r) / mpmath.mpf(10) ** d
    if diff == 0:
        return []
    sure = abs(diff) >= DECIDABLE * v
    return [row("(%s-%d/10^%d)%s0" % (c, r, d, op), truth(diff, op), sure) for op in ("<", ">")]


# tan, exp, sin and cos of rationals: their bounds are the approximation's
# own, so relations within about 1E-10 of them may stay open.
TRIG = {}
for p, q in ((1, 1), (8, 5), (4, 7), (5, 3), (1, 3), (2, 1), (3, 4)):
    x = mpmath.mpf(p) / q
    arg = "%d/%d" % (p, q) if q != 1 else "%d" % p
    TRIG["tan(%s)" % arg] = mpmath.tan(x)
    TRIG["sin(%s)" % arg] = mpmath.sin(x)
    TRIG["cos(%s)" % arg] = mpmath.cos(x)
    TRIG["_e^(%s)" % arg] = mpmath.exp(x)
TRIG_SURE = mpmath.mpf(10) ** -8


def typed_text(v, digits, step):
    e = int(mpmath.floor(mpmath.log10(abs(v))))
    q = int(mpmath.floor(abs(v) * mpmath.mpf(10) ** (digits - 1 - e) + mpmath.mpf(1) / 2)) + step
    text = str(q).rjust(digits - e, "0") if e < 0 else str(q)
    point = len(text) - (digits - 1 - e)
    typed = text[:point] + "." + text[point:]
    if typed.startswith("."):
        typed = "0" + typed
    return ("-" if v < 0 else "") + typed


def trig_rows(rng):
    """t op typed and t-typed op 0, both ways, with a typed real of 11 to 15
    digits beside a tan, exp, sin or cos constant; shown sides once read back
    from the display's ten digits were decided on that rounding."""
    c = rng.choice(sorted(TRIG))
    v = TRIG[c]
    typed = typed_text(v, rng.randint(11, 15), rng.choice([-1, 0, 1]))
    diff = v - mpmath.mpf(typed)
    if diff == 0:
        return []
    sure = abs(diff) >= TRIG_SURE * abs(v)
    op = rng.choice(["<", ">"])
    minus = typed[1:] if typed.startswith("-") else typed
    sign = "+" if typed.startswith("-") else "-"
    return [row("%s%s%s" % (c, op, typed), truth(diff, op), sure),
            row("%s%s%s%s0" % (c, sign, minus, op), truth(diff, op), sure)]


def name_rows(rng):
    """x+c op x+d and x+c-d op x: the typed real or the rational next to c,
    with a name on both sides that cancels."""
    c = rng.choice(sorted(CONSTANTS))
    v = CONSTANTS[c]
    if rng.random() < 0.5:
        d = typed_next_to(rng, v)
        dv = mpmath.mpf(d)
    else:
        p = rng.randint(17, 20)
        r = int(mpmath.floor(v * 10 ** p + mpmath.mpf(1) / 2)) + rng.choice([-1, 0, 1])
        d = "%d/10^%d" % (r, p)
        dv = mpmath.mpf(r) / mpmath.mpf(10) ** p
    diff = v - dv
    if diff == 0:
        return []
    sure = abs(diff) >= DECIDABLE * v
    op = rng.choice(["<", ">"])
    return [row("x+%s%sx+%s" % (c, op, d), truth(diff, op), sure),
            row("x+%s-%s%sx" % (c, d, op), truth(diff, op), sure)]


def surd_rows(rng):
    """p+q*sqrt(n)-d op 0 and d-(p+q*sqrt(n)) op 0: p the integer next to
    -q*sqrt(n), d a typed real of 12 to 15 digits within a few units of the
    last digit of the small sum. Its 13-digit value is noise; the sum is
    worked out with the typed real exact."""
    n = rng.choice([2, 3, 5, 6, 7, 10, 11, 13, 17])
    q = rng.choice([-1, 1]) * rng.randint(1, 400)
    p = -int(mpmath.nint(q * mpmath.sqrt(n)))
    w = p + q * mpmath.sqrt(n)
    typed = typed_text(w, rng.randint(12, 15), rng.choice([-2, -1, 1, 2]))
    diff = w - mpmath.mpf(typed)
    if diff == 0:
        return []
    sure = abs(diff) >= DECIDABLE * 4 * abs(p)
    op = rng.choice(["<", ">"])
    flip = {"<": ">", ">": "<"}[op]
    return [row("%d%+d*sqrt(%d)-(%s)%s0" % (p, q, n, typed, op), truth(diff, op), sure),
            row("(%s)-(%d%+d*sqrt(%d))%s0" % (typed, p, q, n, flip), truth(diff, op), sure)]


# Degree mode: sin, cos and tan of p/q degrees beside the rational of 17 to
# 18 digits or the typed real of 12 to 15 digits next to them. "must" where
# they lie 2^-55 of the value apart, beyond the bounds' own margins.
DEGREE_SURE = mpmath.mpf(2) ** -55


def degree_row(text, holds, sure):
    return "degree | %s | %s | %s" % (text, "true" if holds else "false", "must" if sure else "may")


def degree_rows(rng):
    """c op r, c-r op 0 in Degree mode, r the rational or typed real next to c."""
    f = rng.choice(["sin", "cos", "tan"])
    p, q = rng.randint(1, 89), rng.randint(2, 9)
    v = {"sin": mpmath.sin, "cos": mpmath.cos, "tan": mpmath.tan}[f](mpmath.mpf(p) / q * mpmath.pi / 180)
    c = "%s(%d/%d)" % (f, p, q)
    e = int(mpmath.floor(mpmath.log10(abs(v))))
    if rng.random() < 0.5:
        digits = rng.randint(17, 18)
        k = int(mpmath.nint(v * mpmath.mpf(10) ** (digits - 1 - e))) + rng.choice([-2, -1, 1, 2])
        d = "(%d/10^%d)" % (k, digits - 1 - e)
        dv = mpmath.mpf(k) / mpmath.mpf(10) ** (digits - 1 - e)
    else:
        d = typed_text(v, rng.randint(12, 15), rng.choice([-2, -1, 1, 2]))
        dv = mpmath.mpf(d)
    diff = v - dv
    if diff == 0:
        return []
    sure = abs(diff) >= DEGREE_SURE * abs(v)
    op = rng.choice(["<", ">"])
    return [degree_row("%s%s%s" % (c, op, d), truth(diff, op), sure),
            degree_row("%s-%s%s0" % (c, d, op), truth(diff, op), sure)]


def arctan_rows(rng):
    """tan^-1(p/q) op d and tan^-1(p/q)-d op 0 in Degree mode, |p/q| >= 2
    (a whole number among them), d the typed real of 11 to 15 digits next to
    its value in degrees: tan^-1(4)<75.9637565320736 was decided on the
    13-digit value of tan^-1(4), and the fractions were left to a margin of
    1E-10."""
    q = rng.choice([1, 1, rng.randint(2, 30)])
    p = rng.choice([-1, 1]) * rng.randint(2 * q, 60 * q)
    v = mpmath.atan(mpmath.mpf(p) / q) * 180 / mpmath.pi
    d = typed_text(v, rng.randint(11, 15), rng.choice([-2, -1, 1, 2]))
    diff = v - mpmath.mpf(d)
    if diff == 0:
        return []
    arg = "%d/%d" % (p, q) if q != 1 else "(%d)" % p
    dd = "(%s)" % d if d.startswith("-") else d
    sure = abs(diff) >= DEGREE_SURE * abs(v)
    op = rng.choice(["<", ">"])
    return [degree_row("tan⁻¹(%s)%s%s" % (arg, op, dd), truth(diff, op), sure),
            degree_row("tan⁻¹(%s)-%s%s0" % (arg, dd, op), truth(diff, op), sure)]


def root_sum(rng):
    """p+q*n^(1/k) as typed, and its value: a square or cube root, p the
    integer next to -q times it or a small one."""
    n = rng.choice([2, 3, 5, 6, 7, 10, 11, 13])
    k = rng.choice([2, 3])
    root = mpmath.sqrt(n) if k == 2 else mpmath.cbrt(n)
    q = rng.choice([-1, 1]) * rng.randint(1, 9)
    p = rng.choice([-int(mpmath.nint(q * root)), rng.randint(-5, 5)])
    term = ("sqrt(%d)" if k == 2 else "%d^(1/3)") % n
    if abs(q) != 1:
        term = "%d*%s" % (abs(q), term)
    text = ("%d%s%s" % (p, "+" if q > 0 else "-", term)) if p != 0 else ("" if q > 0 else "-") + term
    return text, p + q * root, max(abs(p), abs(q * root))


def degree_surd_rows(rng):
    """tan^-1 in Degree mode of w = p+q*n^(1/k) less the typed real of 12 to
    15 digits next to it, and of 1/w, against 0; and w itself. w lies 1E-12
    to 1E-16 from 0, where its 13-digit value is noise: the sign comes from
    the bounds of the root with the typed real exact, whichever unit tan^-1
    is read in (tan^-1(1.4422495703074-3^(1/3))<0 was FALSE)."""
    text, v, scale = root_sum(rng)
    if abs(v) < mpmath.mpf(10) ** -3:
        return []
    d = typed_text(v, rng.randint(12, 15), rng.choice([-1, 0, 0, 1]))
    w = v - mpmath.mpf(d)
    if w == 0:
        return []
    dd = "(%s)" % d if d.startswith("-") else d
    e = "%s-%s" % (text, dd)
    sure = abs(w) >= DECIDABLE * 4 * scale
    op = rng.choice(["<", ">"])
    return [degree_row("tan⁻¹(%s)%s0" % (e, op), truth(w, op), sure),
            degree_row("tan⁻¹(1/(%s))>0" % e, w > 0, sure),
            degree_row("%s%s0" % (e, op), truth(w, op), sure)]


def pole_rows():
    """tan of an angle 10^-k degrees from 90, 270 or -90 against a bound
    0.1% below or above it: tan(89999999/1000000)>57295779 was FALSE (true
    by 0.51), its 13-digit value off by 1E-7 of itself there."""
    lines = []
    for base, sign, k in ((90, -1, 6), (90, -1, 8), (90, 1, 8), (270, -1, 10), (-90, 1, 7), (90, -1, 12)):
        angle = mpmath.mpf(base) + sign * mpmath.mpf(10) ** -k
        v = mpmath.tan(angle * mpmath.pi / 180)
        for factor in (mpmath.mpf("0.999"), mpmath.mpf("1.001")):
            d = mpmath.nstr(v * factor, 12, min_fixed=-mpmath.inf, max_fixed=mpmath.inf)
            d = "(%s)" % d if d.startswith("-") else d
            lines.append(degree_row("tan(%d%+d/10^%d)>%s" % (base, sign, k, d), v > mpmath.mpf(d.strip("()")), True))
    lines.append(degree_row("tan(89999999/1000000)>57295779", True, True))
    return lines


def collect(make, rng, count):
    """The rows of count draws of make that give rows."""
    lines = []
    made = 0
    while made < count:
        rows = make(rng)
        lines += rows
        made += 1 if rows else 0
    return lines


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 16
    rng = random.Random(6151)
    lines = ["# Generated by tools/oracles/relation_truth_oracle.py; do not edit.",
             "# decided by the bounds, though the 13-digit values agree",
             row("pi>3.14159265358979", True, True), row("sqrt(2)>1.41421356237309", True, True),
             row("ln(3)-1.098612288668>0", True, True), row("pi-3.14159265358979<0", False, True),
             "# beyond the bounds",
             row("(pi-3141592653589793238/10^18)<0", False, False),
             row("(pi-3141592653589793238/10^18)>0", True, False),
             row("(5^(1/3)-17099759466766969895/10^19)>0", False, False)]
    for make, title in ((typed_rows, "a constant against a typed real"),
                        (near_rows, "a constant against the rational of 17 to 20 digits next to it")):
        lines.append("# " + title)
        lines += collect(make, rng, count)
    lines.append("# a name that cancels beside a constant and the number next to it")
    named = random.Random(6153)
    lines += collect(name_rows, named, count)
    lines += ["# tan, exp, sin and cos against a typed real",
              row("tan(1)<1.557407724654", False, False), row("tan(1)-1.557407724654>0", True, False),
              row("tan(1)<1.55740772463", False, False), row("tan(1)<1.55740772465", False, False),
              row("tan(1)<1.5574077246549", False, False), row("tan(8/5)>-34.232532735556", False, False),
              row("tan(8/5)+34.232532735556>0", False, False)]
    trig = random.Random(6152)
    lines += collect(trig_rows, trig, count)
    lines += ["# tan^-1 of the reciprocal of a constant beyond the bounds' reach",
              row("tan⁻¹(1/((3141592653589793238/10^18)-pi))>0", False, False),
              row("tan⁻¹(1/(_e-2718281828459045236/10^18))<0", True, False)]
    lines.append("# a rational and a multiple of a square root less a typed real next to it")
    lines += [row("42-24*sqrt(3)-(0.4307806183467)>0", True, True),
              row("16-7*sqrt(5)-(0.3475241575017)>0", False, True)]
    lines += collect(surd_rows, random.Random(6154), count // 2)
    lines += ["# Degree mode (read by the Degree readers only)",
              degree_row("cos(20/7)<(99875692121892235/10^17)", False, True),
              degree_row("cos(20/7)-(99875692121892235/10^17)>0", True, True),
              degree_row("tan(2)>0.0349207694917478", False, True)]
    lines += collect(degree_rows, random.Random(6155), count)
    lines.append("# Degree mode: tan^-1 of a rational of 2 or more in magnitude beside the typed real next to it")
    lines += collect(arctan_rows, random.Random(6156), count)
    lines.append("# Degree mode: tan within 10^-6 degrees of its pole")
    lines += pole_rows()
    lines.append("# Degree mode: tan^-1 of a root less the typed real next to it, and of its reciprocal")
    w = mpmath.mpf("1.4422495703074") - mpmath.cbrt(3)
    lines += [degree_row("tan⁻¹(1.4422495703074-3^(1/3))<0", w < 0, True),
              degree_row("tan⁻¹(1/(1.4422495703074-3^(1/3)))>0", w > 0, True),
              degree_row("tan⁻¹(1+sqrt(2)-2.4142135623731)<0", 1 + mpmath.sqrt(2) < mpmath.mpf("2.4142135623731"), True)]
    lines += collect(degree_surd_rows, random.Random(6157), count)
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
