#!/usr/bin/env python3
"""Sums, products, seq and integrals of a piecewise whose condition joins
relations of the index with and, or, not and xor, Decimal sums and seq of
int, intg and frac of the index over a stored whole number, sums of mod and
piecewise of the index beside a stored whole number, mod of expressions
holding a stored name, seq of products of -1 up to the outer index, and a
piecewise whose condition holds a stored name, with neighbours (one
relation, a typed divisor) in Standard, Decimal and Assistant modes, valued
in exact Fractions (floored mod); then, in Decimal mode only, number parts
of the index over a stored name beside pi, e, roots and factorials, and in
sums and seq nested over them, valued with mpmath at 30 digits.

Output: tools/oracles/judge_value/logic_piece_quotient.txt, a moded vector
file in the format and with the kinds of sign_piece_bodies_oracle.py.
Read by tools/casline/tests/value_body_vectors.cpp.

Run:  python3 tools/oracles/logic_piece_quotient_oracle.py [count] [out] [seed]
(count cases of each family, 6 by default and 10 for the rows appended after
them; a volume check takes more, with
another seed.)
"""

import decimal
import math
import os
import random
import sys
from fractions import Fraction

import mpmath

from sign_piece_bodies_oracle import PIECE_OPS, shown, want_of, write_family_rows

LOGIC = [("or", lambda a, b: a or b), ("and", lambda a, b: a and b), ("xor", lambda a, b: a != b)]
BRANCHES = [("1", lambda k: 1), ("0", lambda k: 0), ("k", lambda k: k), ("2*k-3", lambda k: 2 * k - 3),
            ("-2", lambda k: -2)]


def relation(rng, name="k"):
    op, holds = rng.choice(PIECE_OPS)
    c = rng.randint(-3, 25)
    return "%s%s%d" % (name, op, c), (lambda k: holds(k, c))


def condition(rng, name="k"):
    """Two relations joined by a logic operator, sometimes under not."""
    (ta, fa), (tb, fb) = relation(rng, name), relation(rng, name)
    word, join = rng.choice(LOGIC)
    text, f = "%s %s %s" % (ta, word, tb), (lambda k: join(fa(k), fb(k)))
    if rng.random() < 0.2:
        return "not(%s)" % text, (lambda k: not f(k))
    return text, f


def logic_sums(rng):
    text, holds = condition(rng)
    (a, fa), (b, fb) = rng.sample(BRANCHES, 2)
    lo = rng.randint(-5, 10)
    hi = lo + rng.randint(0, 40)
    if rng.random() < 0.3:
        g = lambda k: 2 if holds(k) else 1
        return "Π(piecewise(%s,2,1),k,%d,%d)" % (text, lo, hi), math.prod(g(k) for k in range(lo, hi + 1))
    if rng.random() < 0.15:
        # A range written downward: minus the sum from hi+1 to lo-1.
        return ("Σ(piecewise(%s,%s,%s),k,%d,%d)" % (text, a, b, hi + 1, lo - 1),
                -sum(fa(k) if holds(k) else fb(k) for k in range(lo, hi + 1)))
    return "Σ(piecewise(%s,%s,%s),k,%d,%d)" % (text, a, b, lo, hi), sum(fa(k) if holds(k) else fb(k)
                                                                        for k in range(lo, hi + 1))


def logic_seq(rng):
    text, holds = condition(rng)
    lo = rng.randint(-3, 10)
    hi = lo + rng.randint(1, 8)
    return "seq(piecewise(%s,k,0),k,%d,%d)" % (text, lo, hi), [k if holds(k) else 0 for k in range(lo, hi + 1)]


def logic_integral(rng):
    """A 0/1 or x/1 piecewise of x over [0,20]: the length (or the integral of x)
    where the condition holds, cut at whole breakpoints."""
    ops = [(">", lambda a, b: a > b), ("<", lambda a, b: a < b)]
    c1, c2 = sorted(rng.sample(range(1, 20), 2))
    (o1, h1), (o2, h2) = rng.choice(ops), rng.choice(ops)
    word, join = rng.choice(LOGIC[:2])
    text = "x%s%d %s x%s%d" % (o1, c1, word, o2, c2)
    body = rng.choice(["1", "x"])
    value = Fraction(0)
    for n in range(20):  # condition constant on each (n, n+1) when the cuts are whole
        mid = Fraction(2 * n + 1, 2)
        if join(h1(mid, c1), h2(mid, c2)):
            value += 1 if body == "1" else Fraction(2 * n + 1, 2)
    return "∫(piecewise(%s,%s,0),x,0,20)" % (text, body), value


def mod_relation(rng):
    m = rng.randint(2, 5)
    r = rng.randrange(m)
    return "mod(k,%d)=%d" % (m, r), (lambda k: k % m == r)


def logic_arithmetic(rng):
    """The piecewise inside a product, power or sum of the term, its
    condition a relation joined with a mod test, over up to 1200 values."""
    (ta, fa), (tb, fb) = relation(rng), mod_relation(rng)
    word, join = rng.choice(LOGIC[:2])
    holds = lambda k: join(fa(k), fb(k))
    lo = rng.randint(-300, 50)
    hi = lo + rng.randint(0, 1200)
    a, b, c = rng.randint(-3, 3), rng.randint(-4, 4), rng.randint(-5, 5)
    shape = rng.randrange(3)
    if shape == 0:
        g, text = (lambda k: k * (a if holds(k) else b) + c), "k*piecewise(%s %s %s,%d,%d)+(%d)"
    elif shape == 1:
        g, text = (lambda k: (k if holds(k) else b) ** 2), "piecewise(%s %s %s,k,%d)^2"
        text = text % (ta, word, tb, b)
        return "Σ(%s,k,%d,%d)" % (text, lo, hi), sum(g(k) for k in range(lo, hi + 1))
    else:
        g = lambda k: -1 if holds(k) else 1
        return ("Π(piecewise(%s %s %s,-1,1),k,%d,%d)" % (ta, word, tb, lo, hi),
                math.prod(g(k) for k in range(lo, hi + 1)))
    return "Σ(%s,k,%d,%d)" % (text % (ta, word, tb, a, b, c), lo, hi), sum(g(k) for k in range(lo, hi + 1))


def one_relation(rng):
    """Neighbour: the same bodies with a single relation."""
    text, holds = relation(rng)
    lo = rng.randint(-5, 10)
    hi = lo + rng.randint(0, 40)
    return "Σ(piecewise(%s,k,1),k,%d,%d)" % (text, lo, hi), sum(k if holds(k) else 1 for k in range(lo, hi + 1))


NUMBER_PARTS = [("int", lambda q: math.trunc(q)), ("intg", lambda q: math.floor(q)),
                ("frac", lambda q: q - math.trunc(q))]


def stored_quotient(rng, stored):
    """Σ or seq of int, intg or frac of (a*k+b)/j, j stored (or typed)."""
    name, part = rng.choice(NUMBER_PARTS)
    j = rng.choice([3, 6, 7, 9, 11, 13])
    a, b = rng.randint(1, 3), rng.randint(-5, 5)
    arg = "(%d*k+(%d))/%s" % (a, b, "j" if stored else str(j))
    lo = rng.randint(-10, 10)
    hi = lo + rng.randint(0, 30)
    values = [part(Fraction(a * k + b, j)) for k in range(lo, hi + 1)]
    setup = "> %d->j\n" % j if stored else ""
    if name != "frac" and rng.random() < 0.3 and hi - lo < 12:
        return setup + "seq(%s(%s),k,%d,%d)" % (name, arg, lo, hi), values
    return setup + "Σ(%s(%s),k,%d,%d)" % (name, arg, lo, hi), sum(values)


class ReadsList(list):
    """A list the Assistant may show in any form (see ReadsBack)."""


class ReadsBack(int):
    """A value the Assistant may show in any form (a mod of a stored name
    stays as written): what Standard mode reads from it must be the value."""


def stored_pieces(rng):
    """Σ of a mod or a piecewise of the index beside a stored j, over up to
    2000 values."""
    j = rng.randint(-3, 9)
    lo = rng.randint(-5, 5)
    hi = lo + rng.randint(0, 2000)
    b, m = rng.randint(-6, 6), rng.randint(2, 7)
    if rng.random() < 0.5:
        text = "Σ(mod(k+j+(%d),%d),k,%d,%d)" % (b, m, lo, hi)
        value = sum((k + j + b) % m for k in range(lo, hi + 1))
    else:
        op, holds = rng.choice(PIECE_OPS)
        text = "Σ(piecewise(k+(%d)%s2*j,k,k*j),k,%d,%d)" % (b, op, lo, hi)
        value = sum(k if holds(k + b, 2 * j) else k * j for k in range(lo, hi + 1))
    return "> %d->j\n%s" % (j, text), ReadsBack(value)


def signed_products(rng):
    """seq of a product of -1 whose upper bound holds the outer index: the
    Assistant's power of -1 to a sum of whole numbers is real. A bound below
    1 runs down: the product from 1 to -1 is 1 over the product from 0 to 0,
    so |j+c| factors of -1 in every case."""
    c = rng.randint(-2, 8)
    a = rng.randint(1, 5)
    b = a + rng.randint(0, 4)
    if rng.random() < 0.5:
        line = "seq(Π(piecewise(j-1<2*j,-1,1),k,1,j+(%d)),j,%d,%d)" % (c, a, b)
    else:
        line = "seq(Π(-1,k,1,j+(%d)),j,%d,%d)" % (c, a, b)
    return line, ReadsList([(-1) ** abs(j + c) for j in range(a, b + 1)])


def stored_mod(rng):
    """mod of an expression holding a stored j, alone or in a sum."""
    j = rng.randint(2, 9)
    a, b, m = rng.choice([-2, -1, 1, 2, 3]), rng.randint(-6, 6), rng.randint(2, 7)
    kind = rng.randrange(3)
    if kind == 0:
        text, value = "mod(%d*j+(%d),%d)" % (a, b, m), (a * j + b) % m
    elif kind == 1:
        text, value = "mod(%d-j,j)" % b, (b - j) % j
    else:
        lo = rng.randint(-3, 3)
        hi = lo + rng.randint(0, 8)
        text = "Σ(mod(k-j+(%d),j),k,%d,%d)" % (b, lo, hi)
        value = sum((k - j + b) % j for k in range(lo, hi + 1))
    return "> %d->j\n%s" % (j, text), ReadsBack(value)


def shown_value(value, mode):
    if isinstance(value, ReadsList):
        return "{%s}" % ",".join(str(v) for v in value), "reads" if mode == "Assistant" else "exact"
    if isinstance(value, ReadsBack):
        return str(int(value)), "reads" if mode == "Assistant" else ("near" if mode == "Decimal" else "exact")
    if isinstance(value, Fraction) and value.denominator != 1:
        if mode == "Decimal":
            with decimal.localcontext() as context:
                context.prec = 13
                shown13 = decimal.Decimal(value.numerator) / decimal.Decimal(value.denominator)
            return str(shown13), "near"
        if mode == "Assistant":
            return "%s/%s" % (value.numerator, value.denominator), "value"
        return "%s/%s" % (value.numerator, value.denominator), "exact"
    if isinstance(value, list):
        if any(isinstance(v, Fraction) and v.denominator != 1 for v in value):
            return "{%s}" % ",".join(str(v) for v in value), "value" if mode == "Assistant" else "exact"
        value = [int(v) for v in value]
    elif isinstance(value, Fraction):
        value = int(value)
    return want_of(value, mode)


FAMILIES = [("Sums and products of a piecewise joining relations of the index", logic_sums),
            ("seq of a piecewise joining relations of the index", logic_seq),
            ("The piecewise in arithmetic of the term, a mod test joined, up to 1200 values", logic_arithmetic),
            ("Integrals of a piecewise joining relations of x", logic_integral),
            ("Neighbours: a piecewise on one relation", one_relation),
            ("int, intg and frac of the index over a stored whole number", lambda rng: stored_quotient(rng, True)),
            ("Neighbours: the divisor typed", lambda rng: stored_quotient(rng, False)),
            ("mod of an expression holding a stored name", stored_mod),
            ("mod and piecewise of the index beside a stored whole number", stored_pieces),
            ("seq of products of -1 up to a bound holding the outer index", signed_products)]

def stored_condition(rng):
    """A piecewise whose condition compares a stored j, bare, or in a sum or
    product of the index beside it."""
    j = rng.randint(-4, 9)
    op, holds = rng.choice(PIECE_OPS)
    c = rng.randint(-3, 8)
    kind = rng.randrange(3)
    if kind == 0:
        a, b = rng.sample(range(-5, 10), 2)
        text, value = "piecewise(j%s%d,%d,%d)" % (op, c, a, b), a if holds(j, c) else b
    elif kind == 1:
        lo = rng.randint(-3, 5)
        hi = lo + rng.randint(0, 25)
        text = "Σ(piecewise(k%sj+(%d),k^2,2),k,%d,%d)" % (op, c, lo, hi)
        value = sum(k * k if holds(k, j + c) else 2 for k in range(lo, hi + 1))
    else:
        lo = rng.randint(-3, 3)
        hi = lo + rng.randint(0, 8)
        text = "Π(piecewise(j%s%d,0,1)+piecewise(k>j or k<-j,1,0),k,%d,%d)" % (op, c, lo, hi)
        value = math.prod((0 if holds(j, c) else 1) + (1 if (k > j or k < -j) else 0) for k in range(lo, hi + 1))
    return "> %d->j\n%s" % (j, text), ReadsBack(value)


CONSTANT_FACTORS = [("π", lambda k: mpmath.pi), ("ℯ", lambda k: mpmath.e), ("√(2)", lambda k: mpmath.sqrt(2)),
                    ("k!", lambda k: mpmath.factorial(k)), ("1/k!", lambda k: 1 / mpmath.factorial(k)),
                    ("√(k+1)", lambda k: mpmath.sqrt(k + 1))]


def mp_of(q):
    return mpmath.mpf(q.numerator) / q.denominator if isinstance(q, Fraction) else mpmath.mpf(q)


def near_text(value):
    return mpmath.nstr(mpmath.mpf(value), 20, strip_zeros=False).replace("e", "ᴇ") if value != 0 else "0"


def stored_quotient_constants(rng, stored):
    """Σ of int, intg or frac of k/j times a constant or a factorial, j
    stored (or typed)."""
    name, part = rng.choice(NUMBER_PARTS)
    j = rng.choice([-3, 2, 3, 7, 9])
    factor, value_of = rng.choice(CONSTANT_FACTORS)
    lo = rng.randint(0, 8)
    hi = lo + rng.randint(0, 10)
    total = mpmath.fsum(mp_of(part(Fraction(k, j))) * value_of(k) for k in range(lo, hi + 1))
    line = "Σ(%s(k/%s)*%s,k,%d,%d)" % (name, "j" if stored else "(%d)" % j, factor, lo, hi)
    return ("> %d->j\n" % j if stored else "") + line, near_text(total)


def nested_quotients(rng):
    """A sum or seq over i of a sum of a number part of k/j up to i."""
    name, part = rng.choice(NUMBER_PARTS)
    j = rng.choice([-3, 2, 3, 7])
    lo = rng.randint(-2, 6)
    hi = lo + rng.randint(0, 5)
    inner = lambda i: sum((part(Fraction(k, j)) for k in range(1, i + 1)), Fraction(0)) if i >= 1 else \
        -sum((part(Fraction(k, j)) for k in range(i + 1, 1)), Fraction(0))
    setup = "> %d->j\n" % j
    if name != "frac" and rng.random() < 0.5:
        return setup + "seq(Σ(%s(k/j),k,1,i),i,%d,%d)" % (name, lo, hi), "{%s}" % ",".join(
            str(int(inner(i))) for i in range(lo, hi + 1))
    total = sum((inner(i) for i in range(lo, hi + 1)), Fraction(0))
    return setup + "Σ(Σ(%s(k/j),k,1,i),i,%d,%d)" % (name, lo, hi), near_text(mp_of(total))


# Decimal only: the want is the value to 20 digits (near) or a list of
# whole numbers (exact).
DECIMAL_FAMILIES = [("Number parts of k over a stored name beside constants", lambda rng: stored_quotient_constants(rng, True)),
                    ("Neighbours: the divisor typed, beside constants", lambda rng: stored_quotient_constants(rng, False)),
                    ("Sums and seq over i of sums of number parts of k over a stored name up to i", nested_quotients)]


def append_stored_name_rows(count, out, seed):
    """Appends, with a generator of its own so that the rows above stay as
    they are, the stored-condition rows in every mode and the Decimal-only
    families."""
    rng = random.Random(seed + 1000)
    with open(out, "a", encoding="utf-8") as fh:
        for directive, mode in MODES:
            fh.write("%s\n# A piecewise whose condition holds a stored name (%s)\n" % (directive, mode))
            for _ in range(count):
                line, value = stored_condition(rng)
                rule, kind = shown_value(value, mode)
                fh.write("%s => %s %s\n" % (line, rule, kind))
        fh.write("--decimal\n")
        for group, make in DECIMAL_FAMILIES:
            fh.write("# %s (Decimal)\n" % group)
            for _ in range(count):
                line, want = make(rng)
                fh.write("%s => %s %s\n" % (line, want, "exact" if want.startswith("{") else "near"))


MODES = [("--standard", "Standard"), ("--decimal", "Decimal"), ("--display assistant", "Assistant")]

POWER_SIDES = [("k^2", lambda k: k * k), ("2*k^2", lambda k: 2 * k * k), ("k^2+k", lambda k: k * k + k)]
EQUALITY_OPS = [("=", lambda a, b: a == b), ("≠", lambda a, b: a != b)]


def power_relation(rng):
    """Σ or Π of a piecewise joining k^2 (2k^2, k^2+k) = or ≠ a stored m plus
    a whole number, often negative, with a relation of the index."""
    m = rng.randint(-8, 3)
    (side, f), (op, holds) = rng.choice(POWER_SIDES), rng.choice(EQUALITY_OPS)
    c = rng.randint(-3, 3)
    (other, g), (word, join) = rng.choice([(">", lambda a, b: a > b), ("<", lambda a, b: a < b)]), rng.choice(LOGIC[:2])
    c2 = rng.randint(-1, 6)
    lo = rng.randint(-2, 2)
    hi = lo + rng.randint(0, 4)
    cond = lambda k: join(holds(f(k), m + c), g(k, c2))
    text = "piecewise(%s%sm+(%d) %s k%s%d,2,1)" % (side, op, c, word, other, c2)
    if rng.random() < 0.5:
        return "> %d->m\nΣ(%s,k,%d,%d)" % (m, text, lo, hi), ReadsBack(sum(2 if cond(k) else 1 for k in range(lo, hi + 1)))
    return "> %d->m\nΠ(%s,k,%d,%d)" % (m, text, lo, hi), ReadsBack(math.prod(2 if cond(k) else 1 for k in range(lo, hi + 1)))


def append_power_relation_rows(count, out, seed):
    """Appends, with a generator of its own, the power relations against a
    stored name in the Assistant."""
    rng = random.Random(seed + 2000)
    with open(out, "a", encoding="utf-8") as fh:
        for directive, mode in (MODES[2],):
            fh.write("%s\n# Σ and Π of a power of the index = or ≠ a stored name (%s)\n" % (directive, mode))
            for _ in range(2 * count):
                line, value = power_relation(rng)
                rule, kind = shown_value(value, mode)
                fh.write("%s => %s %s\n" % (line, rule, kind))

if __name__ == "__main__":
    mpmath.mp.dps = 30
    write_family_rows("logic_piece_quotient_oracle.py", "logic_piece_quotient.txt", 6, 23, FAMILIES, MODES,
                      shown_value)
    append_stored_name_rows(int(sys.argv[1]) if len(sys.argv) > 1 else 10,
                            sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(os.path.abspath(
                                __file__)), "judge_value", "logic_piece_quotient.txt"),
                            int(sys.argv[3]) if len(sys.argv) > 3 else 23)
    append_power_relation_rows(int(sys.argv[1]) if len(sys.argv) > 1 else 10,
                               sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(os.path.abspath(
                                   __file__)), "judge_value", "logic_piece_quotient.txt"),
                               int(sys.argv[3]) if len(sys.argv) > 3 else 23)
