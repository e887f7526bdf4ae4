#!/usr/bin/env python3
"""Sums, products and seq inside seq or a sum whose mod holds the outer
index (the inner sign waits for each of its values), inner bounds that are
the outer index, and a with whose value goes into the mod of a sum or
product, in Standard, Decimal and Assistant modes, valued by exact integer
arithmetic (sympy's floored Mod).

Output: tools/oracles/judge_value/nested_sign_bodies.txt, in the format and
with the kinds of sign_piece_bodies_oracle.py, whose helpers it shares.
Read by tools/casline/tests/value_body_vectors.cpp.

Run:  python3 tools/oracles/nested_sign_bodies_oracle.py [count] [out] [seed]
(count cases of each family, 5 by default; a volume check takes more, with
another seed.)
"""

import math

from sign_piece_bodies_oracle import floored_mod, write_family_rows


def outer_modulus(rng):
    """A modulus the outer index runs over: never 0, sometimes negative."""
    a = rng.randint(-4, 6)
    if a > 0:
        return a, a + rng.randint(0, 3)
    a -= 1
    return a, min(-1, a + rng.randint(0, 3))


def inner_range(rng):
    # Both sides of 10 terms, where the inner sign stops being expanded first.
    lo = rng.randint(-3, 6)
    return lo, lo + rng.randint(0, 30)


def outer_mod_body(rng):
    """mod of the inner index k and the outer index j: text and value."""
    kind = rng.randrange(3)
    if kind == 0:
        p = rng.randint(1, 3)
        return "mod(%d*k,j)" % p, (lambda k, j: floored_mod(p * k, j))
    if kind == 1:
        m = rng.randint(2, 7)
        return "mod(k*j,%d)" % m, (lambda k, j: floored_mod(k * j, m))
    m = rng.randint(2, 5)
    return "mod(k+j,%d)" % m, (lambda k, j: floored_mod(k + j, m))


def seq_of_sign(rng):
    a, b = outer_modulus(rng)
    lo, hi = inner_range(rng)
    text, f = outer_mod_body(rng)
    if rng.random() < 0.35:
        hi = min(hi, lo + 14)
        values = [math.prod(f(k, j) + 1 for k in range(lo, hi + 1)) for j in range(a, b + 1)]
        return "seq(Π(%s+1,k,%d,%d),j,%d,%d)" % (text, lo, hi, a, b), values
    values = [sum(f(k, j) for k in range(lo, hi + 1)) for j in range(a, b + 1)]
    return "seq(Σ(%s,k,%d,%d),j,%d,%d)" % (text, lo, hi, a, b), values


def sum_of_sign(rng):
    a, b = outer_modulus(rng)
    lo, hi = inner_range(rng)
    text, f = outer_mod_body(rng)
    if rng.random() < 0.3:
        hi = min(hi, lo + 12)
        value = sum(math.prod(f(k, j) + 1 for k in range(lo, hi + 1)) for j in range(a, b + 1))
        return "Σ(Π(%s+1,k,%d,%d),j,%d,%d)" % (text, lo, hi, a, b), value
    value = sum(sum(f(k, j) for k in range(lo, hi + 1)) for j in range(a, b + 1))
    return "Σ(Σ(%s,k,%d,%d),j,%d,%d)" % (text, lo, hi, a, b), value


def bound_is_outer(rng):
    """The inner sum runs up to the outer index as well."""
    m, n, c = rng.randint(2, 5), rng.randint(1, 14), rng.randint(-2, 2)
    outer = rng.choice(["Σ", "seq"])
    # The mod holds the outer index too, or the inner one alone.
    t = rng.randrange(2)
    text = "Σ(mod(k+%s(%d),%d),k,1,i)" % ("i+" if t else "", c, m)
    values = [sum(floored_mod(k + t * i + c, m) for k in range(1, i + 1)) for i in range(1, n + 1)]
    if outer == "Σ":
        return "Σ(%s,i,1,%d)" % (text, n), sum(values)
    return "seq(%s,i,1,%d)" % (text, n), values


def with_into_mod(rng):
    c = rng.randint(2, 7)
    n = rng.randint(1, 40)
    kind = rng.randrange(3)
    if kind == 0:
        return "Σ(mod(k,c),k,1,%d)|c=%d" % (n, c), sum(k % c for k in range(1, n + 1))
    if kind == 1:
        n = min(n, 16)
        return "Π(mod(k,c)+1,k,1,%d)|c=%d" % (n, c), math.prod(k % c + 1 for k in range(1, n + 1))
    n = rng.randint(1, 250)
    return "Σ(mod(k,%d),k,1,n)|n=%d" % (c, n), sum(k % c for k in range(1, n + 1))


def neighbours(rng):
    """Nested signs whose mod holds the inner index alone, or none."""
    a = rng.randint(1, 4)
    b = a + rng.randint(0, 3)
    lo, hi = inner_range(rng)
    m = rng.randint(2, 7)
    kind = rng.randrange(3)
    if kind == 0:
        return ("seq(Σ(mod(k,%d)+j,k,%d,%d),j,%d,%d)" % (m, lo, hi, a, b),
                [sum(k % m + j for k in range(lo, hi + 1)) for j in range(a, b + 1)])
    if kind == 1:
        return ("Σ(Σ(k*j,k,%d,%d),j,%d,%d)" % (lo, hi, a, b),
                sum(k * j for k in range(lo, hi + 1) for j in range(a, b + 1)))
    return "seq(mod(%d*j,%d),j,%d,%d)" % (lo, m, a, b), [floored_mod(lo * j, m) for j in range(a, b + 1)]


FAMILIES = [("seq of a sum or product whose mod holds the seq's index", seq_of_sign),
            ("A sum of a sum or product whose mod holds the outer index", sum_of_sign),
            ("An inner sum up to the outer index", bound_is_outer),
            ("A with whose value goes into the mod of a sum or product", with_into_mod),
            ("Neighbours: nested signs with no outer index in a mod", neighbours)]


def main():
    write_family_rows("nested_sign_bodies_oracle.py", "nested_sign_bodies.txt", 5, 23, FAMILIES)


if __name__ == "__main__":
    main()
