#!/usr/bin/env python3
"""Sums and products inside seq or a sum whose piecewise compares the inner
index with the outer one (or holds a mod of the inner index by the outer
one), three levels deep too, and neighbours whose piecewise holds one index
only, in Standard, Decimal and Assistant modes, valued by exact integer
arithmetic (sympy's floored Mod).

Output: tools/oracles/judge_value/nested_piece_bodies.txt, in the format and
with the kinds of sign_piece_bodies_oracle.py, whose helpers it shares.
Read by tools/casline/tests/value_body_vectors.cpp.

Run:  python3 tools/oracles/nested_piece_bodies_oracle.py [count] [out] [seed]
(count cases of each family, 5 by default; a volume check takes more, with
another seed.)
"""

import math

from sign_piece_bodies_oracle import PIECE_OPS, floored_mod, write_family_rows

# Branch values over the inner index k and the outer index j.
BRANCHES = [("1", lambda k, j: 1), ("0", lambda k, j: 0), ("k", lambda k, j: k), ("k+j", lambda k, j: k + j),
            ("2*k-j", lambda k, j: 2 * k - j), ("-3", lambda k, j: -3)]


def compare(rng):
    """piecewise(k REL j, A, B): text and value at (k, j)."""
    op, holds = rng.choice(PIECE_OPS)
    (ta, fa), (tb, fb) = rng.sample(BRANCHES, 2)
    return ("piecewise(k%sj,%s,%s)" % (op, ta, tb), (lambda k, j: fa(k, j) if holds(k, j) else fb(k, j)))


def mod_piece(rng):
    """A piecewise whose condition or branch is a mod of k by j (j > 0)."""
    if rng.random() < 0.5:
        c = rng.randint(0, 1)
        return ("piecewise(mod(k,j)=%d,1,0)" % c, (lambda k, j: 1 if floored_mod(k, j) == c else 0))
    return ("piecewise(k>j,mod(k,j),2)", (lambda k, j: floored_mod(k, j) if k > j else 2))


def inner_bounds(rng):
    """Inner bounds as text over j and as a function of j."""
    kind = rng.randrange(3)
    if kind == 0:
        lo, hi = rng.randint(-3, 2), rng.randint(8, 24)
        return str(lo), str(hi), (lambda j: (lo, hi))
    if kind == 1:
        hi = rng.randint(6, 20)
        return "j", str(hi), (lambda j: (j, hi))
    w = rng.randint(4, 16)
    return "j", "j+%d" % w, (lambda j: (j, j + w))


def seq_of_sign(rng):
    lo, hi, at = inner_bounds(rng)
    text, f = compare(rng) if rng.random() < 0.8 else mod_piece(rng)
    a = rng.randint(1, 3)
    b = a + rng.randint(0, 3)
    if rng.random() < 0.3:
        # Factors of 1 or 2 keep the products small.
        op, holds = rng.choice(PIECE_OPS)
        text = "piecewise(k%sj,2,1)" % op
        return ("seq(Π(%s,k,%s,%s),j,%d,%d)" % (text, lo, hi, a, b),
                [math.prod(2 if holds(k, j) else 1 for k in range(at(j)[0], at(j)[1] + 1)) for j in range(a, b + 1)])
    return ("seq(Σ(%s,k,%s,%s),j,%d,%d)" % (text, lo, hi, a, b),
            [sum(f(k, j) for k in range(at(j)[0], at(j)[1] + 1)) for j in range(a, b + 1)])


def sum_of_sign(rng):
    lo, hi, at = inner_bounds(rng)
    text, f = compare(rng) if rng.random() < 0.8 else mod_piece(rng)
    a = rng.randint(1, 3)
    b = a + rng.randint(0, 4)
    return ("Σ(Σ(%s,k,%s,%s),j,%d,%d)" % (text, lo, hi, a, b),
            sum(f(k, j) for j in range(a, b + 1) for k in range(at(j)[0], at(j)[1] + 1)))


def three_levels(rng):
    """Σ over j of Σ over i of Σ over k, the piecewise comparing k and j."""
    op, holds = rng.choice(PIECE_OPS)
    # Inner ranges of under ten values too, which are expanded first.
    n, w = rng.randint(10, 14), rng.randint(5, 14)
    lo = rng.randint(-3, 0)
    a = rng.randint(1, 3)
    line = "Σ(Σ(Σ(piecewise(k%sj,k+i,2*i-j),k,%d,%d),i,1,%d),j,%d,%d)" % (op, lo, lo + w, n, a, a + 1)
    value = sum(k + i if holds(k, j) else 2 * i - j for j in range(a, a + 2) for i in range(1, n + 1)
                for k in range(lo, lo + w + 1))
    if rng.random() < 0.5:
        line = "seq(%s,j,%d,%d)" % (line[2:line.rindex(",j,")], a, a + 1)
        value = [sum(k + i if holds(k, j) else 2 * i - j for i in range(1, n + 1) for k in range(lo, lo + w + 1))
                 for j in range(a, a + 2)]
    return line, value


def outer_mod_beside_piece(rng):
    """An inner sum of a mod by i, beside a piecewise comparing i and j."""
    op, holds = rng.choice(PIECE_OPS)
    c = rng.randint(1, 3)
    n = rng.randint(10, 15)
    line = "seq(Σ(Σ(mod(%d*j+k,i),k,2,12)+piecewise(i%sj,i+j,i-j),i,1,%d),j,1,3)" % (c, op, n)
    values = [sum(sum(floored_mod(c * j + k, i) for k in range(2, 13)) + (i + j if holds(i, j) else i - j)
                  for i in range(1, n + 1)) for j in range(1, 4)]
    return line, values


def with_into_piece(rng):
    """A with whose value goes into a piecewise beside the index."""
    op, holds = rng.choice(PIECE_OPS)
    c, n = rng.randint(-2, 14), rng.randint(10, 30)
    return "Σ(piecewise(k%sc,k,1),k,1,%d)|c=%d" % (op, n, c), sum(k if holds(k, c) else 1 for k in range(1, n + 1))


def neighbours(rng):
    """Nested signs whose piecewise holds one index alone."""
    op, holds = rng.choice(PIECE_OPS)
    m = rng.randint(-2, 12)
    a = rng.randint(1, 3)
    b = a + rng.randint(0, 3)
    hi = rng.randint(10, 20)
    if rng.random() < 0.5:
        return ("seq(Σ(piecewise(k%s%d,k,j),k,1,%d),j,%d,%d)" % (op, m, hi, a, b),
                [sum(k if holds(k, m) else j for k in range(1, hi + 1)) for j in range(a, b + 1)])
    return ("Σ(Σ(piecewise(j%s%d,k,1),k,1,%d),j,%d,%d)" % (op, m, hi, a, b),
            sum(k if holds(j, m) else 1 for j in range(a, b + 1) for k in range(1, hi + 1)))


FAMILIES = [("seq of a sum or product whose piecewise compares the two indices", seq_of_sign),
            ("A sum of a sum whose piecewise compares the two indices", sum_of_sign),
            ("Three levels, the innermost piecewise comparing with the outermost index", three_levels),
            ("An inner sum of a mod by the middle index beside a piecewise of two", outer_mod_beside_piece),
            ("A with whose value goes into a piecewise on the index", with_into_piece),
            ("Neighbours: nested signs whose piecewise holds one index", neighbours)]


def main():
    write_family_rows("nested_piece_bodies_oracle.py", "nested_piece_bodies.txt", 5, 29, FAMILIES)


if __name__ == "__main__":
    main()
