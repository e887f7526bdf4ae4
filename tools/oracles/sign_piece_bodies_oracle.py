#!/usr/bin/env python3
"""Sums, products and seq whose bodies take the index in pieces (mod of the
index, a piecewise on it), under a with too, in Standard, Decimal and
Assistant modes, valued by exact integer arithmetic (sympy's floored Mod).

Output: tools/oracles/judge_value/sign_piece_bodies.txt, a moded vector file
(tools/casline/tests/moded_vector_file.h): "--" lines set the modes, "# "
lines name groups, "> " lines set up the lines after them, and each case is

    <casline line> => <want> <kind>

with kind
    exact  the line prints want;
    near   a Decimal number within a unit of its 13th digit of want;
    value  Assistant: the line prints a worked value (no sign, seq, mod or
           piecewise left) that a Standard session prints as want;
    held   a product past the range worked term by term whose factors grow
           with the index: the sign stays, with its body's function; want
           is "<sign>|<function>".

Read by tools/casline/tests/value_body_vectors.cpp. The cases of one mode
come from cases(rng, count).

Run:  python3 tools/oracles/sign_piece_bodies_oracle.py [count] [out] [seed]
(count cases of each family, 6 by default; a volume check takes more, with
another seed.)
"""

import math
import os
import random
import sys

import sympy as sp

# The widest range whose terms are worked out one at a time: both bounds
# within a byte, or a length within one. Longer ranges are summed piece by
# piece.
BYTE = 255

PIECE_OPS = [(">", lambda a, b: a > b), ("<", lambda a, b: a < b), (">=", lambda a, b: a >= b),
             ("<=", lambda a, b: a <= b), ("=", lambda a, b: a == b), ("<>", lambda a, b: a != b)]
# Branch values: text with k, and its value at k.
BRANCHES = [("k", lambda k: k), ("k^2", lambda k: k * k), ("1", lambda k: 1), ("0", lambda k: 0),
            ("-k", lambda k: -k), ("2*k+1", lambda k: 2 * k + 1)]


def floored_mod(a, m):
    return int(sp.Mod(a, m))


def worked(lo, hi):
    """True when the range from lo to hi is worked term by term."""
    return (abs(lo) <= BYTE and abs(hi) <= BYTE) or hi - lo <= BYTE


def mod_body(rng):
    p, q, m = rng.randint(1, 9), rng.randint(-9, 9), rng.randint(2, 9)
    return "mod(%d*k+(%d),%d)" % (p, q, m), (lambda k: floored_mod(p * k + q, m)), "mod"


def piece_body(rng):
    c = rng.randint(-5, 40)
    op, holds = rng.choice(PIECE_OPS)
    (a, fa), (b, fb) = rng.sample(BRANCHES, 2)
    return ("piecewise(k%s%d,%s,%s)" % (op, c, a, b), (lambda k: fa(k) if holds(k, c) else fb(k)), "piecewise")


def sign_case(rng, body, lo, hi, product):
    text, f, name = body
    if product:
        # Factors of 1 to 3 (or 0 where a mod is 0 in the plain form): the
        # product stays a modest integer over a few hundred values.
        line = "Π(%s+1,k,%d,%d)" % (text, lo, hi) if name == "mod" else "Π(%s,k,%d,%d)" % (text, lo, hi)
        g = (lambda k: f(k) + 1) if name == "mod" else f
        value = math.prod(g(k) for k in range(lo, hi + 1))
    else:
        line = "Σ(%s,k,%d,%d)" % (text, lo, hi)
        value = sum(f(k) for k in range(lo, hi + 1))
    if not worked(lo, hi) and product and not steady(text):
        return line, ("held", "∏", name)
    return line, value


def steady(text):
    """True when the body holds the index only inside mods and conditions:
    along each residue class of its period, between the conditions'
    breakpoints, its value repeats, and a product over any range is a
    product of powers."""
    return text.startswith("mod(") or all("k" not in branch for branch in text.split(",")[1:])


def long_range(rng):
    lo = rng.randint(-5, 40)
    return lo, lo + rng.randint(10, 254)


def short_range(rng):
    lo = rng.randint(-5, 30)
    return lo, lo + rng.randint(0, 9)


def mod_sums(rng):
    lo, hi = long_range(rng)
    product = rng.random() < 0.4
    # Products of factors up to 10 over at most 80 values.
    return sign_case(rng, mod_body(rng), lo, min(hi, lo + 80) if product else hi, product)


def mod_short(rng):
    lo, hi = short_range(rng)
    return sign_case(rng, mod_body(rng), lo, hi, rng.random() < 0.4)


def piece_sums(rng):
    lo, hi = long_range(rng) if rng.random() < 0.6 else short_range(rng)
    text, f, name = piece_body(rng)
    if rng.random() < 0.3:
        # Products of the piecewise on small factors only.
        hi = min(hi, lo + 60)
        c = (lo + hi) // 2
        text, f = "piecewise(k>%d,2,1)" % c, (lambda k: 2 if k > c else 1)
        return sign_case(rng, (text, f, name), lo, hi, True)
    return sign_case(rng, (text, f, name), lo, hi, False)


def past_range(rng):
    lo = rng.randint(1, 40)
    hi = rng.randint(lo + BYTE + 1, max(lo + BYTE + 1, 300))
    body = mod_body(rng) if rng.random() < 0.5 else piece_body(rng)
    return sign_case(rng, body, lo, hi, rng.random() < 0.3)


def seq_case(rng):
    lo = rng.randint(-5, 20)
    hi = lo + rng.randint(1, 12)
    text, f, _ = mod_body(rng) if rng.random() < 0.5 else piece_body(rng)
    return "seq(%s,k,%d,%d)" % (text, lo, hi), [f(k) for k in range(lo, hi + 1)]


def with_case(rng):
    c, v = rng.randint(-5, 5), rng.randint(-6, 6)
    op, holds = rng.choice(PIECE_OPS[:4])
    kind = rng.randrange(3)
    if kind == 0:
        return "3*piecewise(x%s%d,x+1,2*x,7)-1|x=%d" % (op, c, v), 3 * ((v + 1) if holds(v, c) else 2 * v) - 1
    if kind == 1:
        return "piecewise(x%s%d,x^2,-x)|x=%d" % (op, c, v), v * v if holds(v, c) else -v
    lo = rng.randint(-3, 3)
    hi = lo + rng.randint(0, 14)
    return ("Σ(piecewise(k%sc,k,1),k,%d,%d)|c=%d" % (op, lo, hi, v),
            sum(k if holds(k, v) else 1 for k in range(lo, hi + 1)))


def neighbours(rng):
    """Bodies the change leaves alone: polynomials, int, a piecewise on a
    name that is not the index (undecided: its last value)."""
    lo = rng.randint(-5, 30)
    hi = lo + rng.randint(0, 200)
    kind = rng.randrange(4)
    if kind == 0:
        a, b = rng.randint(-3, 3), rng.randint(-9, 9)
        return "Σ(%d*k^2+(%d),k,%d,%d)" % (a, b, lo, hi), sum(a * k * k + b for k in range(lo, hi + 1))
    if kind == 1:
        m = rng.randint(2, 7)
        return "Σ(int(k/%d),k,%d,%d)" % (m, lo, hi), sum(int(sp.Rational(k, m)) for k in range(lo, hi + 1))
    if kind == 2:
        lo = rng.randint(1, 5)
        hi = lo + rng.randint(0, 20)
        c = rng.randint(0, 4)
        return "Π(k+%d,k,%d,%d)" % (c, lo, hi), math.prod(k + c for k in range(lo, hi + 1))
    return "Σ(piecewise(x>0,k,1,2),k,%d,%d)" % (lo, hi), 2 * (hi - lo + 1)


FAMILIES = [("Sums and products of mod of the index over 11 to 255 values", mod_sums),
            ("Sums and products of mod of the index over up to 10 values", mod_short),
            ("Sums and products of a piecewise on the index", piece_sums),
            ("Past 255 values: sums, and products of steady factors, by pieces; other products stay", past_range),
            ("seq of mod and piecewise of the index", seq_case),
            ("piecewise under a with that gives its name a value", with_case),
            ("Neighbours: polynomial, int and undecided piecewise bodies", neighbours)]

MODES = [("--standard", "Standard"), ("--decimal", "Decimal"), ("--display assistant", "Assistant")]


def shown(value):
    if isinstance(value, list):
        return "{" + ",".join(shown(v) for v in value) + "}"
    return str(sp.Integer(value))


def want_of(value, mode):
    """The want and kind of a value in a mode."""
    if isinstance(value, tuple):
        return "%s|%s" % (value[1], value[2]), "held"
    if mode == "Assistant":
        return shown(value), "value"
    if mode == "Decimal" and not isinstance(value, list):
        return shown(value), "near"
    return shown(value), "exact"


def cases(rng, count):
    """(group, line, value) for count cases of each family."""
    return [(group, *make(rng)) for group, make in FAMILIES for _ in range(count)]


def write_family_rows(script, table, default_count, default_seed, families, modes=MODES, want=want_of):
    """Writes judge_value/<table>: count rows of each family in each mode.

    The command line may give the count, the output path and the seed.
    """
    count = int(sys.argv[1]) if len(sys.argv) > 1 else default_count
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "judge_value", table)
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else default_seed)
    with open(out, "w", encoding="utf-8") as fh:
        fh.write("# Generated by tools/oracles/%s; do not edit.\n" % script)
        for directive, mode in modes:
            fh.write("%s\n" % directive)
            for group, make in families:
                fh.write("# %s (%s)\n" % (group, mode))
                for _ in range(count):
                    line, value = make(rng)
                    rule, kind = want(value, mode)
                    fh.write("%s => %s %s\n" % (line, rule, kind))


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 6
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "judge_value", "sign_piece_bodies.txt")
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 17)
    with open(out, "w", encoding="utf-8") as fh:
        fh.write("# Generated by tools/oracles/sign_piece_bodies_oracle.py; do not edit.\n")
        for directive, mode in MODES:
            fh.write("%s\n" % directive)
            group = None
            for case_group, line, value in cases(rng, count):
                if case_group != group:
                    group = case_group
                    fh.write("# %s (%s)\n" % (group, mode))
                want, kind = want_of(value, mode)
                fh.write("%s => %s %s\n" % (line, want, kind))
            # A product stored in Decimal mode reads back as the value its
            # body gives, not as a product with the mod dropped.
            if mode == "Decimal":
                fh.write("# A stored product reads back its value (Decimal)\n")
                for lo, hi in ((1, 12), (2, 40), (1, 300)):
                    body = "mod(k,3)+1"
                    fh.write("> Π(%s,k,%d,%d)->p\n" % (body, lo, hi))
                    value = math.prod(k % 3 + 1 for k in range(lo, hi + 1))
                    want, kind = want_of(value, mode)
                    fh.write("p => %s %s\n" % (want, kind))


if __name__ == "__main__":
    main()
