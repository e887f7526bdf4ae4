#!/usr/bin/env python3
"""Sums and products of mods, int, intg, frac and piecewise choices of the
index over ranges past 255 values (up to a million, reversed ones too), and their neighbours
within a byte, in Standard, Decimal and Assistant modes, valued term by term
in exact arithmetic (sympy's floored Mod, Python fractions).

Output: tools/oracles/judge_value/long_range_pieces.txt, in the format and
with the kinds of sign_piece_bodies_oracle.py, whose helpers it shares.
Read by tools/casline/tests/value_body_vectors.cpp.

Run:  python3 tools/oracles/long_range_pieces_oracle.py [count] [out] [seed]
(count cases of each family, 4 by default; a volume check takes more, with
another seed.)
"""

import decimal
import math
from fractions import Fraction

from sign_piece_bodies_oracle import PIECE_OPS, floored_mod, want_of, write_family_rows


def fmod(a, m):
    """Floored mod of fractions."""
    return a - m * math.floor(a / m)


def long_bounds(rng):
    """Bounds of 256 to a few thousand values; a fifth reversed (the sign
    then runs from hi + 1 to lo - 1 and is negated or inverted)."""
    lo = rng.randint(-400, 300)
    hi = lo + rng.randint(256, rng.choice([400, 3000]))
    if rng.random() < 0.2:
        return hi, lo, -1
    return lo, hi, 1


def values(lo, hi, sign):
    return range(lo, hi + 1) if sign > 0 else range(hi + 1, lo)


def mod_term(rng):
    """A mod of a linear form by an integer or fraction of either sign."""
    p, q = rng.randint(-9, 9) or 1, rng.randint(-9, 9)
    m = Fraction(rng.choice([2, 3, 5, 7, 9, 12, -3, -7]), rng.choice([1, 1, 1, 2, 3]))
    ptext = "%d" % p if rng.random() < 0.7 else "%d/%d" % (p, 2)
    pv = Fraction(p) if "/" not in ptext else Fraction(p, 2)
    mtext = str(m.numerator) if m.denominator == 1 else "%d/%d" % (m.numerator, m.denominator)
    return "mod(%s*k+(%d),%s)" % (ptext, q, mtext), (lambda k: fmod(pv * k + q, m))


def piece_term(rng, lo, hi):
    """A piecewise on a linear form of k, a breakpoint inside the range."""
    op, holds = rng.choice(PIECE_OPS)
    a = rng.choice([1, 2, 3, -1, -2])
    c = rng.randint(min(lo, hi), max(lo, hi)) * a + rng.randint(-1, 1)
    branches = [("k", lambda k: k), ("1", lambda k: 1), ("-2", lambda k: -2), ("k^2", lambda k: k * k),
                ("3*k-1", lambda k: 3 * k - 1)]
    (ta, fa), (tb, fb) = rng.sample(branches, 2)
    return ("piecewise(%d*k%s%d,%s,%s)" % (a, op, c, ta, tb), (lambda k: fa(k) if holds(a * k, c) else fb(k)))


def sums_of_mods(rng):
    lo, hi, sign = long_bounds(rng)
    text, f = mod_term(rng)
    if rng.random() < 0.4:
        text, g = "k*%s" % text, f
        f = lambda k: k * g(k)
    return "Σ(%s,k,%d,%d)" % (text, lo, hi), sign * sum(f(k) for k in values(lo, hi, sign))


def sums_of_pieces(rng):
    lo, hi, sign = long_bounds(rng)
    text, f = piece_term(rng, lo, hi)
    kind = rng.randrange(3)
    if kind == 1:
        inner, g = mod_term(rng)
        text, h = "%s+%s" % (text, inner), f
        f = lambda k: h(k) + g(k)
    elif kind == 2:
        m = rng.randint(2, 6)
        r = rng.randint(0, m - 1)
        text = "piecewise(mod(k,%d)=%d,k,-1)" % (m, r)
        f = lambda k: k if k % m == r else -1
    return "Σ(%s,k,%d,%d)" % (text, lo, hi), sign * sum(f(k) for k in values(lo, hi, sign))


def steps(rng):
    """int (towards zero), intg (down) and frac (towards zero) of a linear
    form, times k sometimes, and mods of a square or cube."""
    lo, hi, sign = long_bounds(rng)
    p, q, m = rng.choice([1, 2, 3, -1, 5]), rng.randint(-6, 6), rng.choice([2, 3, 4, 7, 10])
    form = Fraction(1, m)
    kind = rng.randrange(4)
    if kind == 0:
        text, f = "int((%d*k+(%d))/%d)" % (p, q, m), (lambda k: math.trunc(form * (p * k + q)))
    elif kind == 1:
        text, f = "intg((%d*k+(%d))/%d)" % (p, q, m), (lambda k: math.floor(form * (p * k + q)))
    elif kind == 2:
        text, f = "frac((%d*k+(%d))/%d)" % (p, q, m), (lambda k: form * (p * k + q) - math.trunc(form * (p * k + q)))
    else:
        e = rng.choice([2, 3])
        text, f = "mod(k^%d+(%d),%d)" % (e, q, m), (lambda k: floored_mod(k ** e + q, m))
    if rng.random() < 0.3:
        text, g = "k*%s" % text, f
        f = lambda k: k * g(k)
    return "Σ(%s,k,%d,%d)" % (text, lo, hi), sign * sum(Fraction(f(k)) for k in values(lo, hi, sign))


def products(rng):
    """Products whose factors repeat along the period: powers by pieces."""
    lo, hi, sign = long_bounds(rng)
    # At most 400 factors up to 3: within Decimal's range of exponents.
    hi = lo + sign * min(abs(hi - lo), 400)
    if rng.random() < 0.5:
        m = rng.randint(2, 3)
        p, q = rng.randint(1, 5), rng.randint(-4, 4)
        text, f = "mod(%d*k+(%d),%d)+1" % (p, q, m), (lambda k: floored_mod(p * k + q, m) + 1)
    else:
        c = rng.randint(min(lo, hi), max(lo, hi))
        op, holds = rng.choice(PIECE_OPS)
        text, f = "piecewise(k%s%d,2,1)" % (op, c), (lambda k: 2 if holds(k, c) else 1)
    value = math.prod(Fraction(f(k)) for k in values(lo, hi, sign))
    value = value if sign > 0 else 1 / value
    return "Π(%s,k,%d,%d)" % (text, lo, hi), value


def million(rng):
    """A million values and more: only pieces, never term by term."""
    m = rng.randint(2, 11)
    n = rng.randint(10 ** 6, 3 * 10 ** 6)
    c = rng.randint(1, n)
    if rng.random() < 0.5:
        # sum of mod(k,m) for k = 1..n in closed form
        full, rest = divmod(n, m)
        return "Σ(mod(k,%d),k,1,%d)" % (m, n), full * m * (m - 1) // 2 + rest * (rest + 1) // 2
    return "Σ(piecewise(k>%d,1,0),k,1,%d)" % (c, n), n - c


def neighbours(rng):
    """Within a byte, and sums the change leaves to the closed forms."""
    kind = rng.randrange(3)
    lo = rng.randint(-120, 0)
    hi = lo + rng.randint(11, 250)
    if kind == 0:
        text, f = mod_term(rng)
        return "Σ(%s,k,%d,%d)" % (text, lo, hi), sum(f(k) for k in range(lo, hi + 1))
    if kind == 1:
        a, b = rng.randint(-3, 3), rng.randint(-9, 9)
        hi = lo + rng.randint(256, 2000)
        return "Σ(%d*k^2+(%d),k,%d,%d)" % (a, b, lo, hi), sum(a * k * k + b for k in range(lo, hi + 1))
    text, f = piece_term(rng, lo, hi)
    return "Σ(%s,k,%d,%d)" % (text, lo, hi), sum(f(k) for k in range(lo, hi + 1))


FAMILIES = [("Sums of mods past 255 values", sums_of_mods),
            ("Sums of piecewise choices past 255 values", sums_of_pieces),
            ("Sums of int, intg, frac and mods of powers past 255 values", steps),
            ("Products of repeating factors past 255 values", products),
            ("A million values", million),
            ("Neighbours: within a byte, and polynomial sums", neighbours)]


def want_and_kind(value, mode):
    """want_of for integers; a fraction is shown p/q, and in Decimal as its
    decimal expansion to 30 digits."""
    if isinstance(value, Fraction) and value.denominator == 1:
        value = int(value)
    if not isinstance(value, Fraction):
        return want_of(value, mode)
    if mode == "Decimal":
        with decimal.localcontext() as context:
            context.prec = 30
            return str(decimal.Decimal(value.numerator) / decimal.Decimal(value.denominator)), "near"
    return "%d/%d" % (value.numerator, value.denominator), "value" if mode == "Assistant" else "exact"


def main():
    write_family_rows("long_range_pieces_oracle.py", "long_range_pieces.txt", 4, 31, FAMILIES, want=want_and_kind)


if __name__ == "__main__":
    main()
