#!/usr/bin/env python3
"""Writes tools/oracles/solve/biquadratics.txt: solve lines of
a*x^4 + b*x^2 + c = 0 (and a few quadratics) with their roots, found as +-sqrt(y) of the quadratic in
y = x^2 with mpmath at 600 digits, each root put back into the quartic.

Families:
  - Complex mode, x^4 + b*x^2 + c with small integers b and c whose roots
    in x^2 are both negative, among them the pairs whose nested roots
    denest (x^4 + 10*x^2 + 1: +-(sqrt(3) +- sqrt(2))*i); every complex root
    as {re|im};
  - Real mode (Decimal and Standard), x^4 - 10^k*x^2 - 1 and lines whose
    other pair of roots is non-real while its exact form holds no i (the
    x^2 root is p - sqrt(n), just below 0): only the real roots, or none;
    and x^4 - 2*10^k*x^2 + 1, whose small roots cancel over two radicands;
  - Decimal mode, quadratics whose exact roots (-b +- sqrt(n))/D have a
    part past 1E308 while the roots are in range (10^40*x^2 + x/10^280 - 1:
    +-1E-20), every digit;
  - Complex Decimal mode, x^4 + 10^k*x^2 + 1, whose small imaginary pair
    +-(sqrt(10^k + 2) - sqrt(10^k - 2))*i/2 cancels over two radicands, a
    few biquadratics whose small pair cancels over one, and
    x^2 + 10^k*i*x + 1, whose small root is (-b/2 + sqrt(n))*i: every
    digit of every root;
  - Complex Decimal mode, quadratics with a non-real pair whose exact
    parts pass 1E308 while the roots are in range (10^40*x^2 + x/10^280 + 1:
    +-1E-20*i), every digit.
Line format (as tools/oracles/solve/fraction_powers.txt):
    <casline input> => {v} ; {v} ...
an empty right side: no solution; a complex value is written {re|im}.
"#! decimal", "#! complex" and "#! standard" set casline's mode for the
lines after them; "digits" asks every printed root to be within 2e-9 of
its own size. Values to 15 digits.
tools/casline/tests/solve_set_vectors.cpp runs each input in approx(...)
and compares the printed values with these.
Run with python3-mpmath:  python3 tools/oracles/solve_biquadratic_oracle.py
"""
import math
import os

import mpmath as mp

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "solve", "biquadratics.txt")
mp.mp.dps = 60  # the roots themselves are found at 600
UNDERFLOW = mp.mpf("2.2250738585072014e-308")


def roots(a, b, c):
    """Every root of a*x^4 + b*x^2 + c: x = +-sqrt(y) for the two roots y of
    a*y^2 + b*y + c at 600 digits, each checked by putting it back."""
    with mp.workdps(600):
        a, b, c = mp.mpf(a), mp.mpf(b), mp.mpf(c)
        root = mp.sqrt(mp.mpc(b * b - 4 * a * c))
        found = []
        for y in ((-b + root) / (2 * a), (-b - root) / (2 * a)):
            found += [mp.sqrt(y), -mp.sqrt(y)]
        for z in found:
            scale = max(abs(a * z ** 4), abs(b * z ** 2), abs(c))
            assert abs(a * z ** 4 + b * z ** 2 + c) <= mp.mpf(10) ** -40 * scale, (a, b, c, z)
        return [mp.mpc(z) for z in found]


def complex_text(z):
    return "{%s|%s}" % (mp.nstr(z.real, 15, min_fixed=-4, max_fixed=15), mp.nstr(z.imag, 15, min_fixed=-4, max_fixed=15))


def real_text(z):
    return "{%s}" % mp.nstr(z.real, 15)


def real_roots(found):
    return sorted(z.real for z in found if z.imag == 0)


def coefficient(v):
    if isinstance(v, str):
        return v
    return "(%d)" % v


def value(v):
    if isinstance(v, str):
        with mp.workdps(600):
            return mp.mpf(eval(v.replace("^", "**").replace("/", "*mp.mpf(1)/"), {"mp": mp}, {}))
    return mp.mpf(v)


def line(a, b, c):
    return "solve(%s*x^4+%s*x^2+%s=0,x)" % (coefficient(a), coefficient(b), coefficient(c))


def complex_rows():
    rows = []
    for b in range(1, 13):
        for c in range(1, 13):
            d = b * b - 4 * c
            if d <= 0:
                continue
            # Both x^2 roots negative; keep the pairs that denest and a few that do not.
            denests = math.isqrt(c) ** 2 == c and math.isqrt(d) ** 2 != d
            if not denests and (b + c) % 5:
                continue
            rows.append("%s => %s" % (line(1, b, c), " ; ".join(complex_text(z) for z in roots(1, b, c))))
    return rows


def real_rows(with_digits):
    cases = [(1, "(-10^%d)" % k, -1) for k in (10, 12, 16, 20, 30)]
    cases += [(2, -3, "(-9/10^67)"), (1, -2, "(-1/10^30)"), (3, "(-7*10^15)", -5)]
    # The small pair (sqrt(A) - k*sqrt(B))/2 cancels over two radicands.
    cases += [(1, "(-2*10^%d)" % k, 1) for k in (4, 10, 14, 27)] + [(1, "(-10^20)", 1)]
    if not with_digits:
        cases += [(5, "(10^129)", 1), (1, "(10^20)", 1)]
    rows = []
    for a, b, c in cases:
        found = real_roots(roots(value(a), value(b), value(c)))
        rows.append("%s => %s" % (line(a, b, c), " ; ".join(real_text(z) for z in found)))
    return rows


def quadratic_rows():
    """a*x^2 + b*x + c whose exact roots have a top or bottom past 1E308
    while the roots are in range."""
    cases = [("(10^40)", "(1/10^280)", -1), ("(10^154)", "(1/10^160)", -1), ("(10^100)", "(1/10^250)", -1),
             ("(-3*10^314)", -11, "(10/15)"), ("(7*10^182)", "(9/10^136)", -2)]
    rows = []
    for a, b, c in cases:
        with mp.workdps(600):
            av, bv, cv = value(a), value(b), value(c)
            root = mp.sqrt(bv * bv - 4 * av * cv)
            found = sorted([(-bv - root) / (2 * av), (-bv + root) / (2 * av)])
            for z in found:
                assert abs(av * z * z + bv * z + cv) <= mp.mpf(10) ** -300 * max(abs(av * z * z), abs(cv))
        rows.append("solve(%s*x^2+%s*x+%s=0,x) => %s" % (coefficient(a), coefficient(b), coefficient(c),
                                                        " ; ".join(real_text(mp.mpc(z)) for z in found)))
    return rows


def imaginary_range_rows():
    """a*x^2 + b*x + c with b^2 < 4ac whose exact roots (-b +- sqrt(n)*i)/D
    have a top or bottom past 1E308 while the roots are in range."""
    cases = [("(10^40)", "(1/10^280)", 1), ("(10^154)", "(1/10^170)", 1), ("(10^116)", "(-57/10^230)", "(7/25)"),
             ("(-5*10^217)", "(-2/10^159)", -1000), ("(3*10^200)", "(7/10^150)", 5)]
    rows = []
    for a, b, c in cases:
        with mp.workdps(1300):
            av, bv, cv = value(a), value(b), value(c)
            root = mp.sqrt(mp.mpc(bv * bv - 4 * av * cv))
            assert root.real == 0
            found = [(-bv - root) / (2 * av), (-bv + root) / (2 * av)]
            for z in found:
                assert abs(av * z * z + bv * z + cv) <= mp.mpf(10) ** -300 * max(abs(av * z * z), abs(cv))
            # A part below the normal double range has underflowed: the
            # calculator shows 0 for it.
            found = [mp.mpc(0 if abs(z.real) < UNDERFLOW else z.real, z.imag) for z in found]
        rows.append("solve(%s*x^2+%s*x+%s=0,x) => %s" % (coefficient(a), coefficient(b), coefficient(c),
                                                        " ; ".join(complex_text(z) for z in found)))
    return rows


def complex_decimal_rows():
    """Pure imaginary roots whose exact forms cancel: every digit."""
    cases = [(1, "(10^%d)" % k, 1) for k in (4, 6, 9, 12, 13, 19, 23, 41, 60)]
    cases += [(1, "(10^4)", 3), (2, "(10^8)", 5)]
    rows = ["%s => %s" % (line(a, b, c), " ; ".join(complex_text(z) for z in roots(value(a), value(b), value(c))))
            for a, b, c in cases]
    for k in (8, 12, 30):
        with mp.workdps(600):
            b = mp.mpc(0, mp.mpf(10) ** k)
            root = mp.sqrt(b * b - 4)
            found = [(-b + root) / 2, (-b - root) / 2]
            for z in found:
                assert abs(z * z + b * z + 1) <= mp.mpf(10) ** -300 * abs(b * z)
        rows.append("solve(x^2+(10^%d*\u2148)*x+1=0,x) => %s" % (k, " ; ".join(complex_text(z) for z in found)))
    return rows


def main():
    lines = ["# Generated by tools/oracles/solve_biquadratic_oracle.py; do not edit.",
             "# Complex mode: both roots in x^2 negative, every complex root", "#! complex"]
    lines += complex_rows()
    lines += ["# Real mode: a non-real pair whose exact form holds no i is dropped", "#! decimal digits"]
    lines += real_rows(True)
    lines += ["#! standard"]
    lines += real_rows(False)
    lines += ["# Quadratics whose exact roots have parts past the decimal range", "#! decimal digits"]
    lines += quadratic_rows()
    lines += ["# Pure imaginary roots whose exact forms cancel", "#! complex decimal digits"]
    lines += complex_decimal_rows()
    lines += ["# Non-real roots whose exact parts pass the decimal range", "#! complex decimal digits"]
    lines += imaginary_range_rows()
    with open(OUT, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
