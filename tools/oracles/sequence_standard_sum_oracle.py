#!/usr/bin/env python3
"""Sums of sequences as the Sequence history shows them in Standard mode,
in exact rational arithmetic (Python's Fraction, checked against sympy's
summation for the explicit ones).

Each line:  <kind> <formula> <start value> <lower> <upper>: <exact sum>
kind 3136 is a_{n+1} from a_n (the formula in a_n, "a" below), 3140 an
explicit a_nE (the formula in n). The calculator's text of the formula is
made by the test from the ASCII here (a for a_n).

Run:  /usr/bin/python3 tools/oracles/sequence_standard_sum_oracle.py
"""

import os
import re
from fractions import Fraction

import sympy

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "backup", "apps", "graph", "sequence", "tests", "data",
                   "standard_sum_vectors.txt")

CASES = [
    # Whole terms whose sum passes 13 digits: 13-digit additions end it in
    # zeros (20236502253000).
    ("3140", "n^3+1", "0", 1, 2999),
    ("3140", "n^4", "0", 1, 900),
    # Terms a 13-digit real rounds: the sum is approximate.
    ("3136", "a+1/3", "0", 0, 3),
    ("3136", "a*1.1", "1", 0, 30),
    ("3136", "a/3+1", "2", 0, 40),
    # Whole terms whose sum fits: exact as before.
    ("3136", "a+2", "1", 0, 4),
]


def exact(kind, formula, start, lo, hi):
    if kind == "3140":
        n = sympy.Symbol("n", integer=True)
        expr = sympy.sympify(formula.replace("^", "**"), locals={"n": n})
        total = sympy.summation(expr, (n, lo, hi))
        check = sum(Fraction(int(expr.subs(n, k))) for k in range(lo, hi + 1))
        assert Fraction(str(total)) == check
        return check
    code = formula.replace("^", "**")
    terms = [Fraction(start)]
    while len(terms) <= hi:
        a = terms[-1]
        # Every number exactly, as a fraction of its written digits.
        exact_code = re.sub(r"\d+(\.\d+)?", lambda m: "Fraction('%s')" % m.group(0), code)
        terms.append(eval(exact_code, {"Fraction": Fraction}, {"a": a}))
    return sum(terms[lo:hi + 1])


def main():
    lines = []
    for kind, formula, start, lo, hi in CASES:
        value = exact(kind, formula, start, lo, hi)
        lines.append("%s %s %s %d %d: %s" % (kind, formula, start, lo, hi, value))
    with open(OUT, "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
