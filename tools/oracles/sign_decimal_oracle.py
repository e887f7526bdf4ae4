#!/usr/bin/env python3
"""signum and arg of a constant minus the rational of 15 to 20 digits next
to it, valued by mpmath at 50 digits: the difference lies 10^-15 to 10^-21
from 0, below the 13-digit approximation, whose sign there is rounding
noise.

Rows marked "must" differ from 0 by at least 2^-57 of the constant, four
times the widest margin the guaranteed bounds give a logarithm, so the
bounds fix the sign and signum and arg must give it. Rows marked "may" lie
closer: signum and arg may stand on the exact constant, but a value shown
must be the truth; a constant within 10^-130 of its rational can only
stand. A few constants that are exactly 0 in disguise close the
file: their signum and arg are Undefined (or stand). A typed real of 12 to
15 digits next to a constant is read at its digits, not folded with the
constant's 13-digit value first (signum(sqrt(2)-1.41421356237309) was -1
for +5.05E-15), and neither is one beside a rational and a multiple of a
square root (87-33*sqrt(7)+0.309793265133 is +1.5E-12; its 13-digit sum
was -2E-11). So is one beside a rational and a square or cube root
(signum(1+sqrt(2)-2.4142135623731) in Degree mode).

Output: tools/oracles/constant_sign/sign_decimal.txt

    sign | <x> | <sign: -1, 1, or 0 for zero> | must/may

(one row per constant; the readers form signum(x) and arg(x) themselves.)
Read by tools/casline/tests/constant_sign_vectors.cpp and
tools/prgline/tests/prgline_program.cpp.

Run:  python3 tools/oracles/sign_decimal_oracle.py [count]   (48 by default)
"""

import os
import random
import sys

import mpmath

mpmath.mp.dps = 50
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "constant_sign", "sign_decimal.txt")
DECIDABLE = mpmath.mpf(2) ** -57

CONSTANTS = {"pi": mpmath.pi, "_e": mpmath.e}
for n in (2, 3, 5, 7, 10, 11, 13):
    CONSTANTS["sqrt(%d)" % n] = mpmath.sqrt(n)
for n in (2, 3, 5, 10):
    CONSTANTS["%d^(1/3)" % n] = mpmath.cbrt(n)
for n in range(2, 21):
    CONSTANTS["ln(%d)" % n] = mpmath.log(n)


def row(text, diff, scale):
    sign = 0 if diff == 0 else (1 if diff > 0 else -1)
    sure = "must" if abs(diff) >= DECIDABLE * scale else "may"
    return "sign | %s | %d | %s" % (text, sign, sure)


def neighbour(rng, constants, low, high):
    """A constant's text c and value v, and r, p with r/10^p the number of
    low to high digits next to it (off by a unit of the last digit or not)."""
    c = rng.choice(sorted(constants))
    v = constants[c]
    d = rng.randint(low, high)
    p = d - 1 - int(mpmath.floor(mpmath.log10(v)))
    r = int(mpmath.nint(v * mpmath.mpf(10) ** p)) + rng.choice([-1, 0, 1])
    return c, v, r, p


def near_row(rng):
    """c - r/10^d or r/10^d - c with r/10^d the rational of d digits next to c."""
    c, v, r, p = neighbour(rng, CONSTANTS, 15, 20)
    diff = v - mpmath.mpf(r) / mpmath.mpf(10) ** p
    if diff == 0:
        return None
    if rng.random() < 0.5:
        return row("%s-%d/10^%d" % (c, r, p), diff, v)
    return row("%d/10^%d-%s" % (r, p, c), -diff, v)


def typed_row(rng):
    """c - t or t - c with t the typed real of 12 to 15 digits next to c."""
    c, v, r, p = neighbour(rng, CONSTANTS, 12, 15)
    scale = 10 ** p
    typed = "%d.%0*d" % (r // scale, p, r % scale)
    diff = v - mpmath.mpf(r) / scale
    if diff == 0:
        return None
    if rng.random() < 0.5:
        return row("%s-%s" % (c, typed), diff, v)
    return row("%s-%s" % (typed, c), -diff, v)


def root_row(rng):
    """p+q*n^(1/k) less the typed real of 12 to 15 digits next to it."""
    n = rng.choice([2, 3, 5, 6, 7, 10, 11, 13])
    k = rng.choice([2, 3])
    root = mpmath.sqrt(n) if k == 2 else mpmath.cbrt(n)
    q = rng.choice([-1, 1]) * rng.randint(1, 9)
    p = rng.randint(-5, 5)
    v = p + q * root
    if abs(v) < mpmath.mpf(10) ** -3:
        return None
    term = ("sqrt(%d)" if k == 2 else "%d^(1/3)") % n
    if abs(q) != 1:
        term = "%d*%s" % (abs(q), term)
    text = ("%d%s%s" % (p, "+" if q > 0 else "-", term)) if p != 0 else ("" if q > 0 else "-") + term
    digits = rng.randint(12, 15)
    e = int(mpmath.floor(mpmath.log10(abs(v))))
    scale = 10 ** (digits - 1 - e)
    r = int(mpmath.nint(abs(v) * scale)) + rng.choice([-1, 0, 1])
    typed = "%d.%0*d" % (r // scale, digits - 1 - e, r % scale) if digits - 1 - e > 0 else "%d" % r
    typed = ("(-%s)" % typed) if v < 0 else typed
    diff = v - (-1 if v < 0 else 1) * mpmath.mpf(r) / scale
    if diff == 0:
        return None
    return row("%s-%s" % (text, typed), diff, 4 * max(abs(p), abs(q * root)))


def beyond_rows():
    """A constant and the rational of 130 digits next to it: closer than
    any bounds here go (10^-120), so signum and arg may only stand."""
    rows = []
    with mpmath.workdps(200):
        for c in ("pi", "sqrt(2)", "ln(7)"):
            v = {"pi": mpmath.pi, "sqrt(2)": mpmath.sqrt(2), "ln(7)": mpmath.log(7)}[c]
            r = int(mpmath.nint(v * mpmath.mpf(10) ** 130))
            rows.append(row("%s-%d/10^130" % (c, r), v - mpmath.mpf(r) / mpmath.mpf(10) ** 130, v))
    return rows


def drawn_rows(make, rng, count):
    """count rows of make, drawing again where it gives none."""
    rows = []
    while len(rows) < count:
        r = make(rng)
        if r is not None:
            rows.append(r)
    return rows


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 48
    rng = random.Random(6133)
    lines = ["# Generated by tools/oracles/sign_decimal_oracle.py; do not edit.",
             "# signum(pi-3141592653589793238/10^18) was -1 and arg of it pi; signum(ln(7)-...) -1",
             row("pi-3141592653589793238/10^18", mpmath.pi - mpmath.mpf(3141592653589793238) / 10 ** 18, mpmath.pi),
             row("ln(7)-1945910149055313305/10^18", mpmath.log(7) - mpmath.mpf(1945910149055313305) / 10 ** 18,
                 mpmath.log(7)),
             "# a constant and the rational of 15 to 20 digits next to it"]
    made = 0
    while made < count:
        r = near_row(rng)
        if r is not None:
            lines.append(r)
            made += 1
    lines.append("# a constant and the typed real of 12 to 15 digits next to it")
    lines += drawn_rows(typed_row, random.Random(61331), 16)
    lines.append("# a rational and a multiple of a square root beside a typed real")
    for text, exact in (("87-33*sqrt(7)+0.309793265133", 87 - 33 * mpmath.sqrt(7) + mpmath.mpf("0.309793265133")),
                        ("16-7*sqrt(5)-0.3475241575017", 16 - 7 * mpmath.sqrt(5) - mpmath.mpf("0.3475241575017")),
                        ("42-24*sqrt(3)-0.4307806183467", 42 - 24 * mpmath.sqrt(3) - mpmath.mpf("0.4307806183467"))):
        lines.append(row(text, exact, 100))
    lines.append("# a rational and a square or cube root less the typed real next to them")
    for text, exact in (("1+sqrt(2)-2.4142135623731", 1 + mpmath.sqrt(2) - mpmath.mpf("2.4142135623731")),
                        ("1.4422495703074-3^(1/3)", mpmath.mpf("1.4422495703074") - mpmath.cbrt(3))):
        lines.append(row(text, exact, 4))
    lines += drawn_rows(root_row, random.Random(61332), 16)
    lines.append("# a constant and the rational of 130 digits next to it")
    lines += beyond_rows()
    lines += ["# exactly 0",
              "sign | sqrt(2)*sqrt(3)-sqrt(6) | 0 | must",
              "sign | ln(2)+ln(5)-ln(10) | 0 | must"]
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
