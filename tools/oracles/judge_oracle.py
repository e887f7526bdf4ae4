#!/usr/bin/env python3
"""Writes the test vectors of the engine's judge command: random relations
of polynomials of degree at most 2 in x with small integer coefficients,
each with what SymPy finds over the real numbers: true (every real x
satisfies it), false (none does) or undefined (some do, some do not).

Needs python3-sympy (for generating only; the vectors are committed).
Output: backup/algebra/functions/tests/data/judge_vectors.txt, one case per
line:

    <relation> = true|false|undefined

Relations are in the tests' prefix notation: (= l r), (!= l r), (< l r),
(> l r), (<= l r), (>= l r) over sums (+ ...), products (* ...) and powers
(^ x 2).

Run:  python3 tools/oracles/judge_oracle.py
"""

import os
import random

from sympy import Eq, Ne, S, Symbol, solveset
from sympy.logic.boolalg import BooleanFalse, BooleanTrue

X = Symbol("x", real=True)
OPS = {
    "=": lambda l, r: Eq(l, r),
    "!=": lambda l, r: Ne(l, r),
    "<": lambda l, r: l < r,
    ">": lambda l, r: l > r,
    "<=": lambda l, r: l <= r,
    ">=": lambda l, r: l >= r,
}


def polynomial(rng, degree):
    """A random polynomial as (prefix text, SymPy expression)."""
    coefficients = [rng.randint(-3, 3) for _ in range(degree + 1)]
    terms = []
    value = 0
    for power, c in enumerate(coefficients):
        if c == 0:
            continue
        value += c * X**power
        if power == 0:
            terms.append(str(c))
        elif power == 1:
            terms.append("x" if c == 1 else "(* %d x)" % c)
        else:
            terms.append("(^ x %d)" % power if c == 1 else "(* %d (^ x %d))" % (c, power))
    if not terms:
        return "0", S.Zero
    if len(terms) == 1:
        return terms[0], value
    return "(+ %s)" % " ".join(terms), value


def truth(relation):
    if isinstance(relation, BooleanTrue):
        return "true"
    if isinstance(relation, BooleanFalse):
        return "false"
    solutions = solveset(relation, X, S.Reals)
    if solutions == S.Reals:
        return "true"
    if solutions == S.EmptySet:
        return "false"
    return "undefined"


def main():
    rng = random.Random(202)
    lines = ["# judge: relations of polynomials in x, decided over the reals by SymPy"]
    seen = set()
    while len(seen) < 300:
        left, lvalue = polynomial(rng, rng.randint(0, 2))
        right, rvalue = polynomial(rng, rng.randint(0, 2))
        op = rng.choice(sorted(OPS))
        text = "(%s %s %s)" % (op, left, right)
        if text in seen:
            continue
        seen.add(text)
        lines.append("%s = %s" % (text, truth(OPS[op](lvalue, rvalue))))
    root = os.path.join(os.path.dirname(__file__), "..", "..")
    path = os.path.join(root, "backup/algebra/functions/tests/data/judge_vectors.txt")
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
