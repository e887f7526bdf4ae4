#!/usr/bin/env python3
"""Lengths, unit vectors and angles of Decimal-mode vectors near the ends
of the range, where the squares of the elements leave the double range.

For every decimal exponent k from -307 to -150 and from 150 to 306 one row
of one kind, the kinds taken in turn:
  toPol([[a,b]],1), toCyl([[a,b,z]],1), toSph([[a,b,c]],1), norm(...)
    with mantissas of at most four digits (their squares and sums are exact
    in 13 digits, so the only rounding is that of the square root);
  dotP(unitV(v),e_i), one element of a unit vector, for vectors whose
    length divides into terminating quotients (3,4,5; 7,24,25;
    44,117,125; 9,12,20,25; 12,16,15,25);
  angle(u,v)-angle(approx(u0),approx(v0)) of two such vectors at
    unrelated scales against the same vectors as decimals at scale 1: the
    angle does not depend on the scales, so the difference is 0.
A length is computed as the engine's decimals compute: each step (square,
sum) in double arithmetic, its exact result rounded half up to 13 digits,
and the root of the sum exact, rounded half up to 13 digits, on the
elements brought near 1 by the power of ten of the largest;
a unit vector's element is the exact quotient.

Writes backup/algebra/tests/cases/vector_length_range_oracle.txt, run in
Decimal mode by tools/casline/tests/case_files.cpp. Optional argument: a
seed (default 7206).
"""

import decimal
import os
import random
import sys

import mpmath

from decimal_quotient_oracle import shown

mpmath.mp.dps = 50
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "backup", "algebra", "tests", "cases",
                   "vector_length_range_oracle.txt")

TERMINATING = [(3, 4, 0, 5), (7, 24, 0, 25), (44, 117, 0, 125), (9, 12, 20, 25), (12, 16, 15, 25)]


def round13(d):
    """The exact value of the double d rounded half up to 13 digits."""
    with decimal.localcontext() as ctx:
        ctx.prec = 13
        ctx.rounding = decimal.ROUND_HALF_UP
        return +decimal.Decimal(d)


def length(values, scale=0):
    """The engine's length of the decimals values x 10^scale: each square
    and the sum in double arithmetic rounded to 13 digits, the root exact
    rounded once, on the values brought near 1, the power of ten put back
    exactly."""
    total = decimal.Decimal(0)
    for v in values:
        x = float(v)
        total = round13(float(total) + float(round13(x * x)))
    # The root of a decimal is its exact root rounded once.
    with decimal.localcontext() as ctx:
        ctx.prec = 40
        exact_root = total.sqrt()
    root = round13(exact_root)
    return mpmath.mpf(str(root.scaleb(scale)))


def typed(m, k):
    """Text of the decimal m x 10^k as typed on the calculator."""
    if m == 0:
        return "0.0"
    text = mpmath.nstr(m, 6, strip_zeros=True)
    return text if k == 0 else "%s_E%d" % (text, k)


def mantissa(rng):
    digits = rng.randint(1, 4)
    m = mpmath.mpf(rng.randint(10 ** (digits - 1), 10 ** digits - 1)) / 10 ** (digits - 1)
    return -m if rng.random() < 0.3 else m


def row(rng, kind, k):
    if kind in ("toPol", "toCyl", "toSph", "norm"):
        count = 2 if kind == "toPol" else 3 if kind in ("toCyl", "toSph") else rng.choice([2, 3])
        ms = [mantissa(rng) for _ in range(count)]
        if rng.random() < 0.15:
            ms[rng.randrange(count)] = 0
        # Elements one or two decades apart as well as alike.
        es = [k - rng.choice([0, 0, 1, 2]) for _ in range(count)]
        es[rng.randrange(count)] = k
        es = [max(e, -307) for e in es]
        vec = "[[" + ",".join(typed(m, e) for m, e in zip(ms, es)) + "]]"
        near1 = [decimal.Decimal(mpmath.nstr(m, 6)).scaleb(e - k) for m, e in zip(ms, es)]
        value = length(near1[:2] if kind == "toCyl" else near1, k)
        text = "norm(%s)" % vec if kind == "norm" else "%s(%s,1)" % (kind, vec)
        return text, value
    a, b, c, r = rng.choice(TERMINATING)
    sign = [rng.choice([1, -1]) for _ in range(3)]
    parts = [a * sign[0], b * sign[1]] + ([c * sign[2]] if c else [])
    vec = "[[" + ",".join(typed(mpmath.mpf(p), k) for p in parts) + "]]"
    if kind == "unitV":
        i = rng.randrange(len(parts))
        unit = "[[" + ",".join("1" if j == i else "0" for j in range(len(parts))) + "]]"
        return "dotP(unitV(%s),%s)" % (vec, unit), mpmath.mpf(parts[i]) / r
    # angle: the other vector, of the same size, at a scale far from k
    other = [parts[1], parts[0]] + parts[2:]
    far = -k // 2 if abs(k) > 200 else -k
    vec2 = "[[" + ",".join(typed(mpmath.mpf(p), far) for p in other) + "]]"
    plain = "[[" + ",".join(typed(mpmath.mpf(p), 0) for p in parts) + "]]"
    plain2 = "[[" + ",".join(typed(mpmath.mpf(p), 0) for p in other) + "]]"
    return "angle(%s,%s)-angle(approx(%s),approx(%s))" % (vec, vec2, plain, plain2), mpmath.mpf(0)


def main():
    rng = random.Random(int(sys.argv[1]) if len(sys.argv) > 1 else 7206)
    kinds = ["toPol", "unitV", "toSph", "angle", "norm", "toCyl"]
    lines = ["# Generated by tools/oracles/vector_length_range_oracle.py; do not edit.", "--decimal",
             "# Vectors whose squares leave the range",
             "unitV([[3_E-155,4_E-155]]) => [[0.6,0.8]]",
             "unitV([[3_E160,4_E160]]) => [[0.6,0.8]]",
             "toPol([[0.0,4.825337_E-300]],1) => 4.825337ᴇ-300",
             "toPol([[-2.797157_E-300,-3.13609_E-300]],1) => " + shown(
                 length([decimal.Decimal("2.797157"), decimal.Decimal("3.13609")], -300)),
             "", "# One row per exponent from -307 to -150 and from 150 to 306"]
    exponents = list(range(-307, -149)) + list(range(150, 307))
    for n, k in enumerate(exponents):
        text, value = row(rng, kinds[n % len(kinds)], k)
        lines.append("%s => %s" % (text, shown(value)))
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
