#!/usr/bin/env python3
"""Sums, products and seq whose index names hold stored values (3->k, 2->i,
7->j first), whose piecewise waits for a seq, a with or an outer sum;
middle sums of int, intg or frac of k over the middle index beside a
piecewise of the outer one, over up to 255 inner values; long products of
repeating factors with a zero among them. In Standard, Decimal and
Assistant modes, valued by exact integer arithmetic (floored mod,
int truncating, intg flooring).

Output: tools/oracles/judge_value/stored_index_bodies.txt, in the format and
with the kinds of sign_piece_bodies_oracle.py, whose helpers it shares with
nested_piece_bodies_oracle.py. Read by tools/casline/tests/value_body_vectors.cpp.

Run:  python3 tools/oracles/stored_index_bodies_oracle.py [count] [out] [seed]
(count cases of each family, 6 by default; a volume check takes more, with
another seed.)
"""

import math
import os
import random
import sys

from nested_piece_bodies_oracle import seq_of_sign, sum_of_sign, three_levels
from sign_piece_bodies_oracle import MODES, PIECE_OPS, floored_mod, want_of

# The values stored under the index names before the lines run.
STORED = [("k", 3), ("i", 2), ("j", 7)]


def with_on_index(rng):
    """Σ or Π over k of a piecewise comparing k with a with's j, short or
    past 255 values."""
    op, holds = rng.choice(PIECE_OPS)
    v = rng.randint(-3, 14)
    lo = rng.randint(-3, 2)
    hi = lo + (rng.randint(0, 12) if rng.random() < 0.6 else rng.randint(256, 420))
    if rng.random() < 0.3 and hi - lo < 40:
        return ("Π(piecewise(k%sj,2,1),k,%d,%d)|j=%d" % (op, lo, hi, v),
                math.prod(2 if holds(k, v) else 1 for k in range(lo, hi + 1)))
    return ("Σ(piecewise(k%sj,k,1),k,%d,%d)|j=%d" % (op, lo, hi, v),
            sum(k if holds(k, v) else 1 for k in range(lo, hi + 1)))


def seq_past_range(rng):
    """seq over j of a sum over k past 255 values of mod(k,j) or a
    piecewise comparing k with j."""
    n = rng.randint(256, 500)
    a = rng.randint(1, 4)
    if rng.random() < 0.5:
        op, holds = rng.choice(PIECE_OPS)
        return ("seq(Σ(piecewise(k%sj,1,0),k,1,%d),j,%d,%d)" % (op, n, a, a + 2),
                [sum(1 for k in range(1, n + 1) if holds(k, j)) for j in range(a, a + 3)])
    return ("seq(Σ(mod(k,j),k,1,%d),j,%d,%d)" % (n, a, a + 2),
            [sum(floored_mod(k, j) for k in range(1, n + 1)) for j in range(a, a + 3)])


def own_index(rng):
    """Neighbours: a single sign over a stored index with no other name, and
    the stored value read back."""
    if rng.random() < 0.3:
        return "k", 3
    op, holds = rng.choice(PIECE_OPS)
    c, n = rng.randint(-2, 12), rng.randint(1, 20)
    return "Σ(piecewise(k%s%d,k,2),k,1,%d)" % (op, c, n), sum(k if holds(k, c) else 2 for k in range(1, n + 1))


# int, intg and frac of q = k/i (i > 0, k > 0), kept whole: frac times i.
STEPS = [("int(k/i)", lambda k, i: k // i), ("intg(k/i)", lambda k, i: k // i),
         ("i*frac(k/i)", lambda k, i: k % i)]


def middle_step_sum(rng):
    """seq or Σ over j of a sum over i of an inner sum of int, intg or frac
    of k/i, beside a piecewise comparing i with j."""
    text, f = rng.choice(STEPS)
    op, holds = rng.choice(PIECE_OPS)
    n = rng.randint(200, 255)
    m = rng.randint(1, 3)
    a = rng.randint(1, 3)
    inner = [sum(f(k, i) for k in range(1, n + 1)) for i in range(1, m + 1)]
    values = [sum(inner[i - 1] + (i if holds(i, j) else 0) for i in range(1, m + 1)) for j in range(a, a + 2)]
    body = "Σ(Σ(%s,k,1,%d)+piecewise(i%sj,i,0),i,1,%d)" % (text, n, op, m)
    if rng.random() < 0.7:
        return "seq(%s,j,%d,%d)" % (body, a, a + 1), values
    return "Σ(%s,j,%d,%d)" % (body, a, a + 1), sum(values)


def zero_factor_product(rng):
    """A product past 255 values of repeating factors, one of them 0."""
    m = rng.randint(2, 7)
    e = rng.randint(1, 3)
    lo = rng.randint(-40000, 0)
    hi = lo + rng.randint(300, 40000)
    c = rng.randint(0, m - 1)
    if rng.random() < 0.5:
        return "Π((mod(k,%d)-%d)^%d,k,%d,%d)" % (m, c, e, lo, hi), 0
    z = rng.randint(lo, hi)
    return "Π(piecewise(k=%d,0,mod(k,%d)+2),k,%d,%d)" % (z, m, lo, hi), 0


# Run first, in every mode, while no name holds a value.
FREE_FAMILIES = [("A middle sum of int, intg or frac of the inner index by it", middle_step_sum),
                 ("A long product of repeating factors, one of them 0", zero_factor_product)]
# Run after the stores.
STORED_FAMILIES = [("seq of a sum or product whose piecewise compares the two stored indices", seq_of_sign),
                   ("A sum of a sum whose piecewise compares the two stored indices", sum_of_sign),
                   ("Three levels over stored indices", three_levels),
                   ("A with into a piecewise on a stored index", with_on_index),
                   ("seq over a stored index of a sum past 255 values", seq_past_range),
                   ("Neighbours: one sign over a stored index, and its value", own_index),
                   ("A middle sum of int, intg or frac over stored indices", middle_step_sum)]


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 6
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "judge_value", "stored_index_bodies.txt")
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 41)
    with open(out, "w", encoding="utf-8") as fh:
        fh.write("# Generated by tools/oracles/stored_index_bodies_oracle.py; do not edit.\n")
        for stored, families in ((False, FREE_FAMILIES), (True, STORED_FAMILIES)):
            for directive, mode in MODES:
                fh.write("%s\n" % directive)
                # Stored values stay from one mode to the next.
                if stored and mode == MODES[0][1]:
                    for name, value in STORED:
                        fh.write("> %d->%s\n" % (value, name))
                for group, make in families:
                    fh.write("# %s (%s)\n" % (group, mode))
                    for _ in range(count):
                        line, value = make(rng)
                        want, kind = want_of(value, mode)
                        fh.write("%s => %s %s\n" % (line, want, kind))


if __name__ == "__main__":
    main()
