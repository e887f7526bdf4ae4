#!/usr/bin/env python3
"""Bodies whose names get their values afterwards: piecewise and judge under
a with that gives their name a value, mod of the index in seq, sums and
products, and piecewise and judge of the index in seq, valued by sympy and
by Python's comparisons.

Output: tools/oracles/judge_value/value_bodies.txt, one case per line,

    <casline line> | <value as casline shows it>

and, for Decimal mode, tools/oracles/judge_value/decimal_with_bodies.txt in
the same form: piecewise under a with that puts in a constant near zero
(values by mpmath at 80 digits). Read by
tools/casline/tests/value_body_vectors.cpp.

Run:  python3 tools/oracles/value_bodies_oracle.py [count] [out]
(count cases of each kind, 12 by default.)
"""

import os
import random
import sys

import mpmath
import sympy as sp

mpmath.mp.dps = 80


def shown(value):
    if isinstance(value, list):
        return "{" + ",".join(shown(v) for v in value) + "}"
    if isinstance(value, str):
        return value
    return str(sp.Integer(value))


def piecewise_with(rng):
    c, v = rng.randint(-5, 5), rng.randint(-6, 6)
    op, holds = rng.choice([(">", v > c), ("<", v < c), (">=", v >= c), ("<=", v <= c)])
    x = sp.Integer(v)
    if rng.random() < 0.5:
        return "piecewise(x%s%d,x^2,-x)|x=%d" % (op, c, v), x ** 2 if holds else -x
    return "3×piecewise(x%s%d,x+1,2x,7)-1|x=%d" % (op, c, v), 3 * (x + 1 if holds else 2 * x) - 1


def index_mod(rng):
    p, q, m = rng.randint(1, 9), rng.randint(-9, 9), rng.randint(2, 7)
    lo = rng.randint(-4, 3)
    hi = lo + rng.randint(1, 8)
    body = "mod(%d×k+(%d),%d)" % (p, q, m)
    values = [int(sp.Mod(p * k + q, m)) for k in range(lo, hi + 1)]
    kind = rng.choice(["seq", "sum", "product"])
    if kind == "seq":
        return "seq(%s,k,%d,%d)" % (body, lo, hi), values
    if kind == "sum":
        return "Σ(%s,k,%d,%d)" % (body, lo, hi), sum(values)
    return "Π(%s+1,k,%d,%d)" % (body, lo, hi), sp.prod([v + 1 for v in values])


def seq_piecewise(rng):
    c = rng.randint(-3, 5)
    lo = rng.randint(-3, 2)
    hi = lo + rng.randint(1, 7)
    return "seq(piecewise(k>%d,k,0),k,%d,%d)" % (c, lo, hi), [k if k > c else 0 for k in range(lo, hi + 1)]


def truth(holds):
    return "TRUE" if holds else "FALSE"


def judge_with(rng):
    c, v = rng.randint(-5, 5), rng.randint(-6, 6)
    op, holds = rng.choice([(">", v > c), ("<", v < c), ("=", v == c), ("<>", v != c)])
    return "judge(x%s%d)|x=%d" % (op, c, v), truth(holds)


def seq_judge(rng):
    c = rng.randint(-3, 5)
    lo = rng.randint(-3, 2)
    hi = lo + rng.randint(1, 7)
    return "seq(judge(k>%d),k,%d,%d)" % (c, lo, hi), [truth(k > c) for k in range(lo, hi + 1)]


# Constants that are exactly rational, which the exact road decides: a body
# that scales one by the index must not take the sign of its rounding.
RATIONAL_ZEROS = [
    ("sinh(ln(3))-4/3", mpmath.sinh(mpmath.log(3)) - mpmath.mpf(4) / 3),
    ("cosh(ln(3))-5/3", mpmath.cosh(mpmath.log(3)) - mpmath.mpf(5) / 3),
    ("tanh(ln(3))-4/5", mpmath.tanh(mpmath.log(3)) - mpmath.mpf(4) / 5),
    ("log(2)+log(5)-1", mpmath.log10(2) + mpmath.log10(5) - 1),
    ("(π^2-1)/(π-1)-π-1", (mpmath.pi ** 2 - 1) / (mpmath.pi - 1) - mpmath.pi - 1),
    ("1/(√(3)+√(2))-(√(3)-√(2))", 1 / (mpmath.sqrt(3) + mpmath.sqrt(2)) - (mpmath.sqrt(3) - mpmath.sqrt(2))),
]

# Zeros put in by a decimal with, and their neighbours 10^-20 to 10^-30
# off: the arc tangent sums are decided exactly, the nested root by its
# 13-digit value where the exact road cannot settle it.
HARD_ZEROS = [
    ("tan⁻¹(1/2)+tan⁻¹(1/3)-π/4", mpmath.atan(mpmath.mpf(1) / 2) + mpmath.atan(mpmath.mpf(1) / 3) - mpmath.pi / 4),
    ("4tan⁻¹(1/5)-tan⁻¹(1/239)-π/4", 4 * mpmath.atan(mpmath.mpf(1) / 5) - mpmath.atan(mpmath.mpf(1) / 239) - mpmath.pi / 4),
    ("√(7+4√(3))-2-√(3)", mpmath.sqrt(7 + 4 * mpmath.sqrt(3)) - 2 - mpmath.sqrt(3)),
]


def near(rng, zeros, powers):
    text, value = rng.choice(zeros)
    k = rng.choice(powers)
    if k is None:
        return text, mpmath.mpf(0) if abs(value) < mpmath.mpf(10) ** -60 else value
    sign = rng.choice([1, -1])
    return "%s%s10^(-%d)" % (text, "+" if sign > 0 else "-", k), value + sign * mpmath.mpf(10) ** -k


def sign_of(value):
    return 0 if abs(value) < mpmath.mpf(10) ** -60 else (1 if value > 0 else -1)


def scaled_body(rng):
    text, value = near(rng, RATIONAL_ZEROS, [None, 11, 12, 13, 20])
    s = sign_of(value)
    n = rng.randint(2, 4)
    kind = rng.choice(["seq-judge", "seq-piecewise", "sum"])
    if kind == "seq-judge":
        op, holds = rng.choice([(">=", s >= 0), ("<", s < 0), ("=", s == 0)])
        return "seq(judge(k×(%s)%s0),k,1,%d)" % (text, op, n), [truth(holds)] * n
    if kind == "seq-piecewise":
        return "seq(piecewise(k×(%s)>0,1,0),k,1,%d)" % (text, n), [1 if s > 0 else 0] * n
    return "Σ(piecewise((%s)×k<0,1,0),k,1,%d)" % (text, n), n if s < 0 else 0


def decimal_with(rng):
    text, value = near(rng, HARD_ZEROS, [None, 20, 25, 30])
    s = sign_of(value)
    form = rng.choice(["x/3<0", "x=0", "3x>0"])
    if form == "x/3<0":
        return "piecewise(x/3<0,1,2,3)|x=%s" % text, 1 if s < 0 else 2
    if form == "x=0":
        return "piecewise(x=0,1,2,3)|x=%s" % text, 1 if s == 0 else 2
    return "piecewise(3x>0,1,2)|x=%s" % text, 1 if s > 0 else 2


def write(out, generator, rows):
    with open(out, "w", encoding="utf-8") as fh:
        fh.write("# Generated by tools/oracles/%s; do not edit.\n" % generator)
        fh.write("# line | value\n")
        for line, value in rows:
            fh.write("%s | %s\n" % (line, shown(value)))


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 12
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "judge_value", "value_bodies.txt")
    rng = random.Random(7)
    rows = [make(rng) for make in (piecewise_with, index_mod, seq_piecewise) for _ in range(count)]
    rows += [make(rng) for make in (judge_with, seq_judge) for _ in range(count)]
    # Drawn apart, so that the rows above stay as they were.
    later = random.Random(31)
    rows += [scaled_body(later) for _ in range(3 * count)]
    write(out, "value_bodies_oracle.py", rows)
    decimal = [decimal_with(later) for _ in range(3 * count)]
    write(os.path.join(os.path.dirname(out), "decimal_with_bodies.txt"), "value_bodies_oracle.py", decimal)


if __name__ == "__main__":
    main()
