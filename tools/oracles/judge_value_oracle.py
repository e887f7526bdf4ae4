#!/usr/bin/env python3
"""Real constants that are exactly zero in disguise, and their neighbours
off by 10^-3 or by 10^-14 to 10^-30, valued by mpmath at 80 digits.

The zeros are identities between pi, e, roots, logarithms, trig of rational
multiples of pi and hyperbolic functions, and (a+b)^n minus its expansion
written term by term. A 13-digit approximation of such a zero is noise of
about 1E-12, so judge and piecewise must not read a sign from it.

Output: tools/oracles/judge_value/judge_value.txt, one case per line,

    <zero|near|far> | <expression> | <value to 20 significant digits>

judge(<expression>) must be FALSE for a zero and TRUE otherwise;
piecewise(<expression>,1,2,3) must be 2 for a zero and 1 otherwise, and
the value put in for x by a with must be decided by its sign. Read by
tools/casline/tests/judge_value_vectors.cpp.

Run:  python3 tools/oracles/judge_value_oracle.py [count] [out]
(count random expansions, 40 by default.)
"""

import itertools
import os
import random
import sys

import mpmath

mpmath.mp.dps = 80

PI, E = mpmath.pi, mpmath.e
ATOMS = [
    ("π", PI), ("_e", E), ("√(2)", mpmath.sqrt(2)), ("√(3)", mpmath.sqrt(3)), ("ln(2)", mpmath.log(2)),
    ("sin(1)", mpmath.sin(1)), ("(1/3)", mpmath.mpf(1) / 3), ("5^(1/3)", mpmath.cbrt(5)),
]

FIXED = [
    ("sin(1)^2+cos(1)^2-1", mpmath.sin(1) ** 2 + mpmath.cos(1) ** 2 - 1),
    ("cos(π/12)-(√(6)+√(2))/4", mpmath.cos(PI / 12) - (mpmath.sqrt(6) + mpmath.sqrt(2)) / 4),
    ("sin(π/12)-(√(6)-√(2))/4", mpmath.sin(PI / 12) - (mpmath.sqrt(6) - mpmath.sqrt(2)) / 4),
    ("cos(π/5)-(1+√(5))/4", mpmath.cos(PI / 5) - (1 + mpmath.sqrt(5)) / 4),
    ("tan(π/8)-(√(2)-1)", mpmath.tan(PI / 8) - (mpmath.sqrt(2) - 1)),
    ("cos(π/8)-√(2+√(2))/2", mpmath.cos(PI / 8) - mpmath.sqrt(2 + mpmath.sqrt(2)) / 2),
    ("√(5+2√(6))-√(2)-√(3)", mpmath.sqrt(5 + 2 * mpmath.sqrt(6)) - mpmath.sqrt(2) - mpmath.sqrt(3)),
    ("ln(6)-ln(2)-ln(3)", mpmath.log(6) - mpmath.log(2) - mpmath.log(3)),
    ("ln(8)-3ln(2)", mpmath.log(8) - 3 * mpmath.log(2)),
    ("tan⁻¹(1)-π/4", mpmath.atan(1) - PI / 4),
    ("sin(2)-2sin(1)cos(1)", mpmath.sin(2) - 2 * mpmath.sin(1) * mpmath.cos(1)),
    ("cos(2)-(cos(1)^2-sin(1)^2)", mpmath.cos(2) - (mpmath.cos(1) ** 2 - mpmath.sin(1) ** 2)),
    ("1/(√(2)-1)-√(2)-1", 1 / (mpmath.sqrt(2) - 1) - mpmath.sqrt(2) - 1),
    ("sinh(1)^2-cosh(1)^2+1", mpmath.sinh(1) ** 2 - mpmath.cosh(1) ** 2 + 1),
    ("cosh(1)-(_e+1/_e)/2", mpmath.cosh(1) - (E + 1 / E) / 2),
    ("sinh(2)-2sinh(1)cosh(1)", mpmath.sinh(2) - 2 * mpmath.sinh(1) * mpmath.cosh(1)),
    ("(π-2)(π+2)-(π^2-4)", (PI - 2) * (PI + 2) - (PI ** 2 - 4)),
    ("(π+1)^2-(π^2+2π+1)", (PI + 1) ** 2 - (PI ** 2 + 2 * PI + 1)),
]

# Zeros the bounds cannot follow or come near to: hyperbolic functions of
# exact arguments, and cancelling powers of two transcendentals.
LATER = [
    ("sinh(ln(2))-3/4", mpmath.sinh(mpmath.log(2)) - mpmath.mpf(3) / 4),
    ("cosh(2)-2cosh(1)^2+1", mpmath.cosh(2) - 2 * mpmath.cosh(1) ** 2 + 1),
    ("tanh(1)-sinh(1)/cosh(1)", mpmath.tanh(1) - mpmath.sinh(1) / mpmath.cosh(1)),
    ("(_e-2)×(_e+2)-(_e^2-4)", (E - 2) * (E + 2) - (E ** 2 - 4)),
    ("(_e+π)^3-(_e^3+3_e^2×π+3_e×π^2+π^3)", (E + PI) ** 3 - (E ** 3 + 3 * E ** 2 * PI + 3 * E * PI ** 2 + PI ** 3)),
]

# Arc tangents of rationals that sum to a multiple of pi/4 (Machin-like),
# also when the whole is scaled by a fraction.
ARC_TANGENTS = [
    ("tan⁻¹(1/2)+tan⁻¹(1/3)-π/4", mpmath.atan(mpmath.mpf(1) / 2) + mpmath.atan(mpmath.mpf(1) / 3) - PI / 4),
    ("4tan⁻¹(1/5)-tan⁻¹(1/239)-π/4", 4 * mpmath.atan(mpmath.mpf(1) / 5) - mpmath.atan(mpmath.mpf(1) / 239) - PI / 4),
    ("tan⁻¹(2)+tan⁻¹(3)-3π/4", mpmath.atan(2) + mpmath.atan(3) - 3 * PI / 4),
    ("2tan⁻¹(1/3)+tan⁻¹(1/7)-π/4", 2 * mpmath.atan(mpmath.mpf(1) / 3) + mpmath.atan(mpmath.mpf(1) / 7) - PI / 4),
    ("tan⁻¹(1/2)-tan⁻¹(1/3)-tan⁻¹(1/7)", mpmath.atan(mpmath.mpf(1) / 2) - mpmath.atan(mpmath.mpf(1) / 3)
     - mpmath.atan(mpmath.mpf(1) / 7)),
    ("(tan⁻¹(1/2)+tan⁻¹(1/3)-π/4)/3", (mpmath.atan(mpmath.mpf(1) / 2) + mpmath.atan(mpmath.mpf(1) / 3) - PI / 4) / 3),
    ("tan⁻¹(1/2)+tan⁻¹(1/3)-π/5", mpmath.atan(mpmath.mpf(1) / 2) + mpmath.atan(mpmath.mpf(1) / 3) - PI / 5),
]


def expansion(rng):
    (a, va), (b, vb) = rng.sample(ATOMS, 2)
    n = rng.choice([2, 3])
    p, q = rng.randint(1, 4), rng.choice([1, -1]) * rng.randint(1, 4)
    terms = []
    for k in range(n + 1):
        c = mpmath.binomial(n, k) * p ** (n - k) * q ** k
        terms.append("(%d)×(%s)^%d×(%s)^%d" % (int(c), a, n - k, b, k))
    text = "(%d×%s+(%d)×%s)^%d-(%s)" % (p, a, q, b, n, "+".join(terms))
    return text, (p * va + q * vb) ** n - sum(
        mpmath.binomial(n, k) * p ** (n - k) * q ** k * va ** (n - k) * vb ** k for k in range(n + 1))


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 40
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "judge_value", "judge_value.txt")
    rng = random.Random(2026)
    zeros = list(FIXED) + [expansion(rng) for _ in range(count)]
    rows = []

    def neighbours(text, value, generator):
        k = generator.randint(14, 30)
        sign = generator.choice(["+", "-"])
        rows.append(("near", "%s%s10^(-%d)" % (text, sign, k), value + (1 if sign == "+" else -1) * mpmath.mpf(10) ** -k))
        rows.append(("far", "%s%s10^(-3)" % (text, sign), value + (1 if sign == "+" else -1) * mpmath.mpf(10) ** -3))

    for text, value in zeros:
        kind = "zero" if abs(value) < mpmath.mpf(10) ** -60 else "far"
        rows.append((kind, text, value))
        neighbours(text, value, rng)
    # Drawn apart, so that the rows above stay as they were: the later zeros
    # with their neighbours, and every zero 10^-13 off, above the 10^-14 a
    # rounded value may be off by yet within the noise of 13-digit steps.
    later = random.Random(13)
    for text, value in LATER:
        rows.append(("zero", text, value))
        neighbours(text, value, later)
    for text, value in list(FIXED) + LATER:
        sign = later.choice(["+", "-"])
        rows.append(("far", "%s%s10^(-13)" % (text, sign), value + (1 if sign == "+" else -1) * mpmath.mpf(10) ** -13))
    joined = random.Random(17)
    for text, value in ARC_TANGENTS:
        rows.append(("zero" if abs(value) < mpmath.mpf(10) ** -60 else "far", text, value))
        neighbours(text, value, joined)
    with open(out, "w", encoding="utf-8") as fh:
        fh.write("# Generated by tools/oracles/judge_value_oracle.py; do not edit.\n")
        fh.write("# kind | expression | value\n")
        for kind, text, value in rows:
            fh.write("%s | %s | %s\n" % (kind, text, mpmath.nstr(value, 20, min_fixed=1, max_fixed=0)))


if __name__ == "__main__":
    main()
