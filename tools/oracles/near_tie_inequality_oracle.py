#!/usr/bin/env python3
"""solve of a linear inequality whose root is a constant (e, pi or the
square root of 2) less a typed decimal within a few units of its 12th to
14th digit of the constant, and neighbours a thousandth or more away: the
answer is the one interval past that root, whatever its sign. mpmath (60
digits) picks decimals on both sides of the constant and checks the root's
sign, so that both signs are in the rows. Then quadratics x^2 + K against
a decimal of up to 15 digits a few units of its last from K (pi, e or ln(2)):
two roots of about 10^-7 either side of 0 when the decimal is above K, no
root when it is below; the Decimal rows show the roots to 10 digits.
Last, N ln(a) with N from 10^8 to 10^13 against an integer a few units
from it, where 13-digit values of the two keep 3 digits or none of the
difference: the linear and quadratic sets, exact (their own random stream,
so the rows above stay as they were). Then, in Decimal mode, base-10 logs:
N log(a) against a decimal of 3 places nearest it, and x^2 or (x-s)^2 +
log(7) against a decimal a few units of its 13th or 14th place, whose
13-digit values keep none of the 10 shown digits: Overflow; beside them
gaps wide enough for the 10 digits, shown (their own stream too).

Output: backup/algebra/tests/cases/near_tie_inequality_oracle.txt, a case
file (tools/casline/tests/case_files.cpp).

Run:  python3 tools/oracles/near_tie_inequality_oracle.py [count] [out] [seed]
(count rows per constant and spacing, 16 by default.)
"""

import os
import random
import sys
from fractions import Fraction

import mpmath

mpmath.mp.dps = 60
CONSTANTS = [("_e", "ⅇ^1", mpmath.e), ("pi", "π", mpmath.pi), ("sqrt(2)", "2^(1/2)", mpmath.sqrt(2))]
SHOWN = {">": ">", "<": "<", ">=": "≥", "<=": "≤"}
FLIPPED = {">": "<", "<": ">", ">=": "<=", "<=": ">="}


def typed_decimal(rng, value, places, near):
    """A decimal of the given places beside value: a few units of its last
    place away (near), else a thousandth or more."""
    scale = 10 ** places
    base = int(mpmath.nint(value * scale))
    offset = rng.choice([-3, -2, -1, 1, 2, 3]) if near else rng.choice([-1, 1]) * rng.randint(10 ** (places - 3), 10 ** (places - 1))
    digits = Fraction(base + offset, scale)
    whole, fraction = divmod(abs(digits.numerator), digits.denominator)
    text = "%s%d.%0*d" % ("-" if digits < 0 else "", whole, places, fraction * scale // digits.denominator)
    return text.rstrip("0"), digits


def row(rng, typed, shown, value, near):
    places = rng.choice([11, 12, 13]) if near else rng.choice([4, 8, 12])
    text, c = typed_decimal(rng, value, places, near)
    root_sign = mpmath.sign(mpmath.mpf(c.numerator) / c.denominator - value)
    assert root_sign != 0
    op = rng.choice(list(SHOWN))
    bound = "%s-%s" % (c if c.denominator != 1 else c.numerator, shown)
    if rng.random() < 0.5:
        line = "solve(x+%s-%s%s0,x)" % (typed, text, op)
    else:
        # c OP' K + x, the same set written the other way round.
        line = "solve(%s%s%s+x,x)" % (text, FLIPPED[op], typed)
    return "%s => {x%s%s}" % (line, SHOWN[op], bound), root_sign


QUADRATIC_CONSTANTS = [("pi", mpmath.pi), ("_e", mpmath.e), ("ln(2)", mpmath.log(2))]
ALL = {"<": "No Solution", "<=": "No Solution", ">": "{x=x}", ">=": "{x=x}"}


def shown10(value):
    """A Decimal mode number below 10^-3: 10 significant digits, trailing
    zeros dropped, with the exponent mark."""
    mantissa, exponent = mpmath.nstr(value, 10, min_fixed=1, max_fixed=0).split("e")
    if "." in mantissa:
        mantissa = mantissa.rstrip("0").rstrip(".")
    return "%sᴇ%d" % (mantissa, int(exponent))


def quadratic_row(rng, typed, value):
    """(line, answer, decimal) with decimal set when the answer is for
    Decimal mode (roots shown as numbers)."""
    # At most 15 digits typed: a longer decimal is read rounded.
    places = rng.choice([12, 13, 14] if value > 1 else [13, 14, 15])
    text, c = typed_decimal(rng, value, places, True)
    gap = mpmath.mpf(c.numerator) / c.denominator - value
    op = rng.choice(list(SHOWN))
    line = ("solve(x^2+%s-%s%s0,x)" % (typed, text, op) if rng.random() < 0.5
            else "solve(x^2+%s%s%s,x)" % (typed, op, text))
    if gap < 0:
        return line, ALL[op], False
    r = shown10(mpmath.sqrt(gap))
    s = SHOWN[op]
    if op in ("<", "<="):
        return line, "{-%s%sx%s%s}" % (r, s, s, r), True
    inner = "<" if op == ">" else "≤"
    return line, "{x%s-%s,%s%sx}" % (inner, r, r, inner), True


LOG_BASES = [(2, mpmath.log(2)), (3, mpmath.log(3))]
INNER = {"<": "<", "<=": "≤", ">": "<", ">=": "≤"}


def large_log_rows(rng, count):
    """Linear and quadratic rows with a large multiple of ln(a) (truth from
    mpmath's sign of the gap)."""
    rows = []
    for a, ln in LOG_BASES:
        for _ in range(count):
            n = rng.choice([1, 125, 5, 7]) * 10 ** rng.randint(8, 12)
            d = int(mpmath.nint(n * ln)) + rng.choice([-2, -1, 1, 2])
            gap = d - n * ln
            op = rng.choice(list(SHOWN))
            term = "%d*ln(%d)" % (n, a)
            bound = "%d-%d×ln(%d)" % (d, n, a)
            rows.append("solve(x+%s-%d%s0,x) => {x%s%s}" % (term, d, op, SHOWN[op], bound))
            line = "solve(x^2+%s-%d%s0,x)" % (term, d, op)
            if gap < 0:
                rows.append("%s => %s" % (line, ALL[op]))
                continue
            r = "(%s)^(1/2)" % bound
            s = INNER[op]
            if op in ("<", "<="):
                rows.append("%s => {-%s%sx%s%s}" % (line, r, s, s, r))
            else:
                rows.append("%s => {x%s-%s,%s%sx}" % (line, s, r, r, s))
    return rows


def shown(value):
    """A Decimal mode number: 10 significant digits, trailing zeros dropped,
    with the exponent mark below 10^-3."""
    if abs(value) < mpmath.mpf("1e-3"):
        return shown10(value)
    text = mpmath.nstr(value, 10, min_fixed=-4, max_fixed=12, strip_zeros=True)
    return text[:-2] if text.endswith(".0") else text


def shown_row(line, s, g, op):
    """The set of (x-s)^2 + log(7) - c op 0 for g = c - log(7) > 0, to 10 digits."""
    lo, hi = shown(s - mpmath.sqrt(g)), shown(s + mpmath.sqrt(g))
    if op in ("<", "<="):
        return "%s => {%s%sx%s%s}" % (line, lo, SHOWN[op], SHOWN[op], hi)
    inner = "<" if op == ">" else "≤"
    return "%s => {x%s%s,%s%sx}" % (line, inner, lo, hi, inner)


# Linear rows whose root is a log of a power of a over k the bounds do not
# reach: still Overflow.
OPEN = {"solve(3*x+10000000000*log(3)-4771212547.198=0,x)"}


def linear_row(k, n, a, text, op):
    """k x + n log(a) - text op 0, its root to 10 digits."""
    root = (mpmath.mpf(text) - n * mpmath.log10(a)) / k
    line = "solve(%d*x+%d*log(%d)-%s%s0,x)" % (k, n, a, text, op)
    if line in OPEN:
        return line + " => error Overflow"
    return "%s => {x%s%s}" % (line, SHOWN.get(op, op), shown10(root) if abs(root) < 0.01 else shown(root))


def noise_rows(rng, count):
    """Decimal rows whose root the 13-digit values of the terms lose, placed
    by bounds on the exact terms, and neighbours shown to 10 digits."""
    log7 = mpmath.log10(7)
    rows = [linear_row(2, 900000000000, 2, "270926996097.583", "="),
            shown_row("solve(x^2+log(7)-0.84509804001427>0,x)", 0, mpmath.mpf("0.84509804001427") - log7, ">"),
            shown_row("solve((x-3)^2+log(7)-0.8450980400143<0,x)", 3, mpmath.mpf("0.8450980400143") - log7, "<")]
    for _ in range(count):
        a = rng.choice([2, 3, 7])
        n = rng.choice([1, 3, 9, 125]) * 10 ** rng.randint(9, 11)
        d = mpmath.nint(n * mpmath.log10(a) * 1000) + rng.choice([-2, -1, 1, 2])
        gap = d / 1000 - n * mpmath.log10(a)
        assert abs(gap) < n * mpmath.log10(a) * mpmath.mpf("1e-10")
        op = rng.choice(["=", "<", ">="])
        rows.append(linear_row(rng.choice([1, 2, 3]), n, a, mpmath.nstr(d / 1000, 20, min_fixed=-30, max_fixed=30), op))
    for _ in range(count):
        s = rng.choice([0, 1, 3, -2])
        places = rng.choice([13, 14])
        text, c = typed_decimal(rng, log7, places, True)
        gap = mpmath.mpf(c.numerator) / c.denominator - log7
        if gap < 0:
            continue
        square = "x^2" if s == 0 else "(x-(%d))^2" % s
        op = rng.choice(list(SHOWN))
        line = "solve(%s+log(7)-%s%s0,x)" % (square, text, op)
        rows.append(shown_row(line, s, gap, op))
    for _ in range(count):
        s = rng.choice([0, 1, 3, -2])
        # Wide enough that the 13-digit values keep the shown digits.
        gap = mpmath.mpf(rng.randint(1, 9)) / 10 ** (3 if s == 0 else 7)
        text = mpmath.nstr(log7 + gap, 15, strip_zeros=True)
        g = mpmath.mpf(text) - log7
        square = "x^2" if s == 0 else "(x-(%d))^2" % s
        op = rng.choice(list(SHOWN))
        rows.append(shown_row("solve(%s+log(7)-%s%s0,x)" % (square, text, op), s, g, op))
    return rows


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 16
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
        here, "..", "..", "backup", "algebra", "tests", "cases", "near_tie_inequality_oracle.txt")
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 31)
    with open(out, "w", encoding="utf-8") as fh:
        fh.write("# Generated by tools/oracles/near_tie_inequality_oracle.py; do not edit.\n")
        for near, title in ((True, "a few units of the last typed place from the constant"),
                            (False, "neighbours a thousandth or more away")):
            for typed, shown, value in CONSTANTS:
                fh.write("# x + %s against a typed decimal, %s\n" % (typed, title))
                signs = set()
                for _ in range(count):
                    line, sign = row(rng, typed, shown, value, near)
                    signs.add(sign)
                    fh.write(line + "\n")
                assert count < 4 or len(signs) == 2, "rows of one sign only"
        rows = {False: [], True: []}
        for typed, value in QUADRATIC_CONSTANTS:
            for _ in range(count):
                line, answer, decimal = quadratic_row(rng, typed, value)
                rows[decimal].append("%s => %s" % (line, answer))
        fh.write("# x^2 + a constant against a typed decimal just below it: no root\n")
        fh.writelines(r + "\n" for r in rows[False])
        fh.write("--decimal\n# x^2 + a constant against a typed decimal just above it: roots near 0\n")
        fh.writelines(r + "\n" for r in rows[True])
        fh.write("--standard\n# x or x^2 + N ln(a) against an integer a few units from it\n")
        fh.writelines(r + "\n" for r in large_log_rows(random.Random(17), count))
        fh.write("--decimal\n# N log(a), x^2 or (x-s)^2 + log(7) against a decimal the 13-digit values\n"
                 "# cannot tell from it, placed by bounds; beside them, wider gaps shown\n")
        fh.writelines(r + "\n" for r in noise_rows(random.Random(19), count))


if __name__ == "__main__":
    main()
