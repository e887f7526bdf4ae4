"""Quadratic inequalities whose typed coefficients have more than 15
significant digits (read as exact fractions), next to a double root:
x^2 - 2 b x + c op 0 and its written-out neighbours, with c = b^2 + delta
for tiny delta of both signs and 0. Truth from sympy with the exact
fractions: the roots b -+ sqrt(b^2 - c)."""

from fractions import Fraction

import mpmath
import sympy as sp

from answer_sets import quadratic_set

OPS = ["<", "<=", ">", ">="]


def typed(f):
    """The exact decimal text of a fraction with a power-of-ten denominator."""
    places = 0
    while 10 ** places % f.denominator:
        places += 1
    n = abs(f.numerator) * (10 ** places // f.denominator)
    whole, rest = divmod(n, 10 ** places)
    text = "%s%d" % ("-" if f < 0 else "", whole)
    if rest:
        text += "." + ("%0*d" % (places, rest)).rstrip("0")
    return text


def long_b(rng):
    if rng.random() < 0.25:
        return Fraction(53018981104783979, 100)
    places = rng.randint(1, 4)
    digits = rng.randint(16, 19)
    n = rng.randrange(10 ** (digits - 1), 10 ** digits)
    return Fraction(n * rng.choice([1, 1, -1]), 10 ** places)


def delta(rng, b):
    kind = rng.random()
    scale = b.denominator ** 2
    if kind < 0.2:
        return Fraction(0)
    if kind < 0.6:
        return Fraction(rng.choice([-1, 1]) * rng.randint(1, 9999), scale)
    return Fraction(rng.choice([-1, 1]) * rng.randint(1, 9), rng.choice([1, 10, 100]))


def rows(rng, n):
    for _ in range(n):
        b = long_b(rng)
        c = b * b + delta(rng, b)
        op = rng.choice(OPS)
        form = rng.random()
        mode = rng.choice(["", "", "--complex"])
        sb = "-" if b > 0 else "+"
        if form < 0.4:
            line = "solve(x^2%s2*%s*x+%s%s0,x)" % (sb, typed(abs(b)), typed(c), op)
        elif form < 0.7:
            line = "solve(x^2%s%s*x+%s%s0,x)" % (sb, typed(abs(2 * b)), typed(c), op)
        elif form < 0.85:
            line = "solve(%s%s(2*%s)*x-x^2,x)" % (typed(c), op, typed(b))
        else:
            line = "solve((x%s%s)^2%s%s,x)" % (sb, typed(abs(b)), op, typed(b * b - c))
        yield "ineq", mode, line, repr((b, c, op))


def truth_set(truth):
    b, c, op = eval(truth, {"Fraction": Fraction})
    disc = b * b - c
    sign = (disc > 0) - (disc < 0)
    root = mpmath.sqrt(mpmath.mpf(disc.numerator) / disc.denominator) if disc > 0 else mpmath.mpf(0)
    mid = mpmath.mpf(b.numerator) / b.denominator
    return quadratic_set(mid - root, mid + root, sign, op)


def exact_check(truth):
    """The same set through sympy's own solver, for a sample of rows."""
    b, c, op = eval(truth, {"Fraction": Fraction})
    x = sp.Symbol("x", real=True)
    rel = {"<": sp.Lt, "<=": sp.Le, ">": sp.Gt, ">=": sp.Ge}[op]
    return sp.solve_univariate_inequality(rel(x ** 2 - 2 * sp.Rational(b) * x + sp.Rational(c), 0), x,
                                          relational=False)
