#!/usr/bin/env python3
"""Writes the test vectors of signs and relations of real constants that
are exactly zero in disguise or lie very close to zero, computed with SymPy
at 60 digits.

The engine's decimal approximation carries 13 digits, so these are the
constants where a sign read off the approximation goes wrong: true
identities between radicals, logarithms and mixed roots (written as =, <=,
>= and as a difference = 0), the same identities off by 1/10^k (false
equations, inequalities that hold one way only), and differences of a
root, pi, e or a logarithm and a 12- to 16-digit rational next to it, under
signum, abs, arg and the relations > 0, < 0, = 0.

Needs python3-sympy and python3-mpmath (for generating only; the vectors
are committed). Output: tools/oracles/constant_sign/constant_sign.txt, one
case per line:

    rel | <casline line> | true       (the relation holds)
    rel | <casline line> | false
    signum | signum(<x>) | <sign>     (the sign of x: 1, -1 or 0)
    abs | abs(<x>) | <sign>
    arg | arg(<x>) | <sign>

Lines starting with '#' head a group. The casline lines spell pi as "pi"
and e as "_e", as casline reads them.

A second file, backup/algebra/simplify/tests/data/value_bounds_vectors.txt
(read by the simplify tests' cas_value_compare.cpp), holds 300 random
real constants (sums, products, powers, roots, ln, log, e^x, abs of
integers, fractions, decimals, pi and e) in the engine tests' prefix
notation, each with its value to 25 digits:

    (+ pi (^ 7 1/2)) | 5.787343...

Run:  python3 tools/oracles/constant_sign_oracle.py [identities] [near]
(the number of identity cases and of near-zero constants; 240 and 90 by
default, a modest sample: larger runs are for checking by hand).
"""

import os
import random
import sys

import sympy as sp

DIGITS = 60
PRIMES = [2, 3, 5, 6, 7, 10, 11, 13, 14, 15, 17, 19, 21, 22, 23]


def value(text):
    t = text.replace("_e", "E").replace("ln(", "log(").replace("^", "**")
    return sp.N(sp.sympify(t), DIGITS)


def sign(v):
    if abs(v) < sp.Float("1e-50", DIGITS):
        return 0
    return 1 if v > 0 else -1


def identity_sides(rng):
    a, b = rng.sample(PRIMES, 2)
    k = rng.random()
    if k < 0.45:
        return "sqrt(%d)+sqrt(%d)" % (a, b), "sqrt(%d+2*sqrt(%d))" % (a + b, a * b)
    if k < 0.6:
        return "(sqrt(%d)+sqrt(%d))^2" % (a, b), "%d+2*sqrt(%d)" % (a + b, a * b)
    if k < 0.75:
        return "ln(%d)+ln(%d)" % (a, b), "ln(%d)" % (a * b)
    c = rng.randint(2, 9)
    if k < 0.85:
        return "sqrt(%d)" % (a * c * c), "%d*sqrt(%d)" % (c, a)
    return "sqrt(%d)*%d^(1/3)" % (a, c), "%d^(1/6)" % (a ** 3 * c ** 2)


def relation_cases(rng, count):
    rows = []
    for _ in range(count):
        left, right = identity_sides(rng)
        op = rng.choice(["=", "<=", ">=", "=0", "<", ">"])
        if rng.random() < 0.3:
            # Off by a hair: the relation is false or holds one way only.
            right = "%s%s1/10^%d" % (right, rng.choice("+-"), rng.randint(10, 16))
        if op == "=0":
            line = "%s-(%s)=0" % (left, right)
            holds = sign(value(left) - value(right)) == 0
        else:
            line = "%s%s%s" % (left, op, right)
            s = sign(value(left) - value(right))
            holds = {"=": s == 0, "<=": s <= 0, ">=": s >= 0, "<": s < 0, ">": s > 0}[op]
        rows.append("rel | %s | %s" % (line, "true" if holds else "false"))
    return rows


def zero_form(rng):
    a, b = rng.sample([2, 3, 5, 6, 7, 10, 11], 2)
    k = rng.random()
    if k < 0.4:
        return "sqrt(%d)+sqrt(%d)-sqrt(%d+2*sqrt(%d))" % (a, b, a + b, a * b)
    if k < 0.6:
        return "sqrt(%d)*sqrt(%d)-sqrt(%d)" % (a, b, a * b)
    if k < 0.8:
        return "(sqrt(%d)+1)^2-%d-2*sqrt(%d)" % (a, a + 1, a)
    return "ln(%d)+ln(%d)-ln(%d)" % (a, b, a * b)


def near_form(rng):
    c = rng.choice(["sqrt(%d)" % rng.choice([2, 3, 5, 7, 10, 11]), "pi", "_e", "ln(%d)" % rng.randint(2, 9)])
    d = rng.randint(12, 16)
    r = int(sp.floor(value(c) * 10 ** d + sp.Rational(1, 2))) + rng.choice([-1, 0, 1])
    return "%s-%d/10^%d" % (c, r, d)


def sign_cases(rng, count):
    rows = []
    for _ in range(count):
        x = zero_form(rng) if rng.random() < 0.4 else near_form(rng)
        s = sign(value(x))
        for f in ("signum", "abs", "arg"):
            rows.append("%s | %s(%s) | %d" % (f, f, x, s))
        for op, holds in ((">0", s > 0), ("<0", s < 0), ("=0", s == 0)):
            rows.append("rel | (%s)%s | %s" % (x, op, "true" if holds else "false"))
    return rows


def random_constant(rng, depth):
    """A random real constant as (tree text, SymPy expression): the tree
    text is the engine tests' prefix notation."""
    k = rng.random()
    if depth == 0 or k < 0.3:
        leaf = rng.choice(["int", "frac", "pi", "e", "real"])
        if leaf == "int":
            n = rng.randint(-50, 50)
            return str(n), sp.Integer(n)
        if leaf == "frac":
            p, q = rng.randint(-99, 99), rng.randint(2, 97)
            r = sp.Rational(p, q)
            if r.q == 1:
                return str(r.p), r
            return "%d/%d" % (r.p, r.q), r
        if leaf == "pi":
            return "pi", sp.pi
        if leaf == "e":
            return "e", sp.E
        m = rng.randint(1, 99999)
        return "r%d.%03d" % (m // 1000, m % 1000), sp.Rational(m, 1000)
    if k < 0.5:
        (ta, a), (tb, b) = random_constant(rng, depth - 1), random_constant(rng, depth - 1)
        return "(+ %s %s)" % (ta, tb), a + b
    if k < 0.65:
        (ta, a), (tb, b) = random_constant(rng, depth - 1), random_constant(rng, depth - 1)
        return "(* %s %s)" % (ta, tb), a * b
    ta, a = random_constant(rng, depth - 1)
    f = rng.choice(["sqrt", "root", "intpow", "ln", "log", "exp", "abs"])
    if f == "intpow":
        n = rng.choice([-3, -2, -1, 2, 3, 5])
        if a == 0 and n < 0:
            n = 2
        return "(^ %s %d)" % (ta, n), a ** n
    if f == "exp":
        if abs(sp.N(a)) > 50:
            return ta, a
        return "(^ e %s)" % ta, sp.exp(a)
    if f == "abs":
        return "(abs %s)" % ta, sp.Abs(a)
    # The rest need a positive argument: use |a| + 1/2.
    ta, a = "(+ 1/2 (abs %s))" % ta, sp.Rational(1, 2) + sp.Abs(a)
    if f == "sqrt":
        return "(^ %s 1/2)" % ta, sp.sqrt(a)
    if f == "root":
        return "(^ %s 2/3)" % ta, a ** sp.Rational(2, 3)
    if f == "ln":
        return "(ln %s)" % ta, sp.log(a)
    return "(log %s)" % ta, sp.log(a, 10)


def bounds_cases(rng, count):
    rows = []
    while len(rows) < count:
        tree, expr = random_constant(rng, 3)
        v = sp.N(expr, 40)
        if not v.is_real or abs(v) > 1e300:
            continue
        rows.append("%s | %s" % (tree, sp.N(expr, 25)))
    return rows


def main():
    rng = random.Random(20261216)
    rows = bounds_cases(rng, 300)
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = os.path.join(root, "backup", "algebra", "simplify", "tests", "data", "value_bounds_vectors.txt")
    with open(out, "w") as f:
        f.write("# Generated by tools/oracles/constant_sign_oracle.py; do not edit.\n")
        f.write("# random real constants: tree | value to 25 digits\n")
        f.write("\n".join(rows) + "\n")
    identities = int(sys.argv[1]) if len(sys.argv) > 1 else 240
    near = int(sys.argv[2]) if len(sys.argv) > 2 else 90
    rng = random.Random(20261215)
    lines = ["# Generated by tools/oracles/constant_sign_oracle.py; do not edit.", "# identities and near misses"]
    lines += relation_cases(rng, identities)
    lines.append("# constants at or near zero")
    lines += sign_cases(rng, near)
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "constant_sign", "constant_sign.txt")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("%d cases written to %s" % (len(lines) - 3, out))


if __name__ == "__main__":
    main()
