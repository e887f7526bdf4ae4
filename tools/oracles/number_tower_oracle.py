#!/usr/bin/env python3
"""Writes the test vectors of the engine's number tower: sums, products,
reciprocals, negations, comparisons and floors of integers, fractions,
decimal reals and complex numbers, mixed.

Exact values come from Python's integers and fractions. A decimal real is a
double rounded half up to 13 significant digits after every step (the
decimal-real library's rule), so float arithmetic and a 13-digit decimal
context give the expected digits independently of the C++ code.

Standard library only. Output: backup/algebra/kernel/tests/data/
number_tower_vectors.txt, one case per line:

    <op> <operand>... = <expected>

Number texts: "12", "-7/2", "r7.5E-1" (a real: mantissa without trailing
zeros, exponent left out when 0), "(re,im)" (complex). Operations: add,
mul (two operands), recip, neg, floor (one), cmp (two; 0 equal, 1 first
greater, 2 first smaller). Lines starting with '#' head a group.

Run:  python3 tools/oracles/number_tower_oracle.py
"""

import os
import random
from decimal import Decimal, Context, ROUND_HALF_UP
from fractions import Fraction

CTX = Context(prec=13, rounding=ROUND_HALF_UP, Emax=999999, Emin=-999999)


class Real:
    """A decimal real: the 13-digit value of a double."""

    def __init__(self, value):
        self.d = CTX.plus(Decimal(value)) if not isinstance(value, Decimal) else CTX.plus(value)

    def f(self):
        return float(self.d)


def R(x):
    return Real(Decimal(x))


def real_text(r):
    d = r.d
    if d == 0:
        return "r0"
    sign, digits, exp = d.as_tuple()
    digits = "".join(map(str, digits)).rstrip("0") or "0"
    # value = 0.digits... scaled: leading digit exponent
    e = exp + len("".join(map(str, d.as_tuple()[1]))) - 1
    mant = digits[0] + ("." + digits[1:] if len(digits) > 1 else "")
    return "r" + ("-" if sign else "") + mant + ("E%d" % e if e != 0 else "")


def text(x):
    if isinstance(x, tuple):
        return "(%s,%s)" % (text(x[0]), text(x[1]))
    if isinstance(x, Real):
        return real_text(x)
    if isinstance(x, Fraction):
        return str(x.numerator) if x.denominator == 1 else "%d/%d" % (x.numerator, x.denominator)
    return str(x)


def rank(x):
    if isinstance(x, tuple):
        return 3
    if isinstance(x, Real):
        return 2
    if isinstance(x, Fraction) and x.denominator != 1:
        return 1
    return 0


def to_real(x):
    if isinstance(x, Real):
        return x
    q = Fraction(x)
    # numerator and denominator each become decimal reals, then divide
    return R(float(Real(q.numerator).d) / float(Real(q.denominator).d))


def promote(x, k):
    if k == 3 and not isinstance(x, tuple):
        return (x, Real(0) if isinstance(x, Real) else 0)
    if k == 2 and not isinstance(x, (Real, tuple)):
        return to_real(x)
    return x


def exact(q):
    q = Fraction(q)
    return q.numerator if q.denominator == 1 else q


def is_zero(x):
    return (isinstance(x, Real) and x.d == 0) or (not isinstance(x, (Real, tuple)) and x == 0)


def assemble(re, im):
    return re if is_zero(im) else (re, im)


def add(a, b):
    k = max(rank(a), rank(b))
    a, b = promote(a, k), promote(b, k)
    if k == 3:
        return assemble(add(a[0], b[0]), add(a[1], b[1]))
    if k == 2:
        return R(a.f() + b.f())
    return exact(Fraction(a) + Fraction(b))


def neg(a):
    if isinstance(a, tuple):
        return assemble(neg(a[0]), neg(a[1]))
    if isinstance(a, Real):
        return Real(-a.d)
    return exact(-Fraction(a))


def mul(a, b):
    k = max(rank(a), rank(b))
    a, b = promote(a, k), promote(b, k)
    if k == 3:
        p, q = a
        r, s = b
        re = add(mul(p, r), neg(mul(q, s)))
        im = add(mul(p, s), mul(r, q))
        return assemble(re, im)
    if k == 2:
        return R(a.f() * b.f())
    return exact(Fraction(a) * Fraction(b))


def recip(a):
    if isinstance(a, tuple):
        x, y = a
        s = recip(add(mul(x, x), mul(y, y)))
        return assemble(mul(s, x), mul(neg(s), y))
    if isinstance(a, Real):
        return R(1.0 / a.f())
    return exact(1 / Fraction(a))


def cmp(a, b):
    k = max(rank(a), rank(b))
    a, b = promote(a, k), promote(b, k)
    va, vb = (a.d, b.d) if k == 2 else (Fraction(a), Fraction(b))
    return 0 if va == vb else (1 if va > vb else 2)


def floor(a):
    if isinstance(a, Real):
        return R(float(Decimal(a.f()).to_integral_value(rounding="ROUND_FLOOR")))
    q = Fraction(a)
    return q.numerator // q.denominator


def main():
    rnd = random.Random(6121)
    ints = [0, 1, -1, 2, 3, -7, 12, 255, 256, -65536, 10**12 + 7, -(2**40)]
    fracs = [Fraction(1, 2), Fraction(-1, 2), Fraction(1, 3), Fraction(-7, 2), Fraction(22, 7),
             Fraction(3, 25), Fraction(-4, 25), Fraction(255, 256)]
    reals = [R(0.25), R(-3.5), R(1.5), R(2.0), R(-0.1), R(1e10), R(3.14159265359)]
    cplx = [(1, 2), (1, -2), (3, 4), (0, 1), (Fraction(1, 2), -3), (R(1.5), R(-2.5)), (-2, Fraction(1, 3))]
    for _ in range(6):
        ints.append(rnd.randint(-10**9, 10**9))
        fracs.append(Fraction(rnd.randint(-999, 999), rnd.randint(2, 999)))
        reals.append(R(rnd.uniform(-1000, 1000)))
        cplx.append((rnd.randint(-20, 20), Fraction(rnd.randint(-20, 20) or 1, rnd.randint(2, 9))))
    fracs = [f for f in fracs if f.denominator != 1]
    pools = {"integer": ints, "fraction": fracs, "real": reals, "complex": cplx}
    out = []
    kinds = list(pools)
    for i, ka in enumerate(kinds):
        for kb in kinds[i:]:
            out.append("# %s with %s" % (ka, kb))
            for _ in range(8):
                a, b = rnd.choice(pools[ka]), rnd.choice(pools[kb])
                if rnd.random() < 0.5:
                    a, b = b, a
                out.append("add %s %s = %s" % (text(a), text(b), text(add(a, b))))
                out.append("mul %s %s = %s" % (text(a), text(b), text(mul(a, b))))
                if ka != "complex" and kb != "complex":
                    out.append("cmp %s %s = %d" % (text(a), text(b), cmp(a, b)))
    out.append("# one operand")
    for kind, pool in pools.items():
        for a in pool:
            if not is_zero(a):
                out.append("recip %s = %s" % (text(a), text(recip(a))))
            out.append("neg %s = %s" % (text(a), text(neg(a))))
            if kind != "complex":
                out.append("floor %s = %s" % (text(a), text(floor(a))))
    path = os.path.join(os.path.dirname(__file__), "..", "..", "backup", "algebra", "kernel", "tests", "data",
                        "number_tower_vectors.txt")
    with open(os.path.normpath(path), "w") as f:
        f.write("# Generated by tools/oracles/number_tower_oracle.py; do not edit.\n")
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
