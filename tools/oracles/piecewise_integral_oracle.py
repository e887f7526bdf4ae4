#!/usr/bin/env python3
"""Writes judge_value/piecewise_integrals.txt: definite integrals of a
piecewise whose condition holds the integration variable, against sympy's
exact integrals of the pieces, each checked by mpmath's quadrature of the
same Piecewise point by point (the value to 25 digits).

The conditions are linear in tt (a*tt+b R c, cut inside, outside or at an
end of the range), quadratic (tt^2 R c), an absolute value or a quotient
(1/(tt-c) > 0, whose truth turns at a pole); the values are polynomials in
tt, and some piecewise nest one in another or carry a fourth value. The
ranges run either way. Two families take a with: the cut is a name the with
gives (tt<xw), or the condition is free of tt and the with decides it. A
third group is left unevaluated: an antiderivative, and a cut on a name no
value is put in for.

Lines are run in Decimal mode, in the Assistant display, and in Standard
mode under approx. A want is the value; "held" means the integral stays.
Run: python3 tools/oracles/piecewise_integral_oracle.py
"""
import os
import random

from mpmath import mpf, quad as mpquad
from sympy.core.relational import Relational
from sympy import (Abs, Integer, Piecewise, Rational, S, fraction, integrate, lambdify,
                   piecewise_fold, solveset, symbols, together, true)

tt = symbols("tt", real=True)
REL = ["<", ">", "<=", ">="]
OPS = {"<": lambda a, b: a < b, ">": lambda a, b: a > b,
       "<=": lambda a, b: a <= b, ">=": lambda a, b: a >= b}


def rational(rng, lo=-3, hi=3, dens=(1, 2, 3, 4, 5)):
    return Rational(rng.randint(lo * 6, hi * 6), 6 * rng.choice(dens)).limit_denominator(30)


def text(q):
    q = Rational(q)
    return f"({q.p}/{q.q})" if q.q != 1 else f"({q.p})"


def value(rng):
    """A polynomial in tt, as typed and as sympy's."""
    k = rng.randint(0, 3)
    a, b = rng.randint(-4, 4), rng.randint(-4, 4)
    if k == 0:
        return str(a), Integer(a)
    if k == 1:
        return f"{a}*tt+{text(b)}", a * tt + b
    if k == 2:
        return f"tt^2+{text(b)}", tt ** 2 + b
    return f"{a}*tt^3-tt", a * tt ** 3 - tt


def condition(rng, lo, hi):
    """A condition on tt, as typed and as sympy's."""
    rel = rng.choice(REL)
    k = rng.randint(0, 5)
    if k <= 2:
        a = rng.choice([1, 2, -1, -3, Rational(1, 2)])
        # the cut inside the range, at one of its ends, or outside it
        where = rng.randint(0, 3)
        if where == 0:
            cut = lo
        elif where == 1:
            cut = hi
        elif where == 2:
            cut = lo + (hi - lo) * Rational(rng.randint(1, 9), 10)
        else:
            cut = max(lo, hi) + rng.randint(1, 3)
        b = rng.randint(-3, 3)
        c = a * cut + b
        return f"{text(a)}*tt+{text(b)}{rel}{text(c)}", OPS[rel](a * tt + b, c)
    if k == 3:
        c = Rational(rng.randint(0, 12), rng.choice([2, 3, 4]))
        return f"tt^2{rel}{text(c)}", OPS[rel](tt ** 2, c)
    if k == 4:
        c, r = rational(rng), Rational(rng.randint(1, 6), 4)
        return f"abs(tt-{text(c)}){rel}{text(r)}", OPS[rel](Abs(tt - c), r)
    c = lo + (hi - lo) * Rational(rng.randint(1, 9), 10)
    return f"1/(tt-{text(c)})>0", tt > c


def piecewise(rng, lo, hi, depth=0):
    ctext, cond = condition(rng, lo, hi)
    atext, a = value(rng)
    if depth == 0 and rng.random() < 0.2:
        btext, b = piecewise(rng, lo, hi, 1)
    else:
        btext, b = value(rng)
    return f"piecewise({ctext},{atext},{btext})", Piecewise((a, cond), (b, True))


def integral_line(rng):
    lo, hi = rational(rng), rational(rng)
    if lo == hi:
        hi = lo + 1
    ptext, p = piecewise(rng, min(lo, hi), max(lo, hi))
    factor = rng.choice(["", "tt*", "2*"])
    f = {"": 1, "tt*": tt, "2*": 2}[factor] * p
    return f"∫({factor}{ptext},tt,{text(lo)},{text(hi)})", definite(f, lo, hi)


def with_cut_line(rng):
    lo, hi = rational(rng), rational(rng)
    if lo == hi:
        hi = lo + 1
    c = rational(rng)
    rel = rng.choice(REL)
    atext, a = value(rng)
    btext, b = value(rng)
    f = Piecewise((a, OPS[rel](tt, c)), (b, True))
    return (f"∫(piecewise(tt{rel}xw,{atext},{btext}),tt,{text(lo)},{text(hi)})|xw={text(c)}",
            definite(f, lo, hi))


def with_free_line(rng):
    lo, hi = rational(rng), rational(rng)
    c = Rational(rng.randint(20, 42), 10)
    atext, a = value(rng)
    btext, b = value(rng)
    f = a if c < 3.14159265358979 else b
    return (f"∫(piecewise(xw<π,{atext},{btext}),tt,{text(lo)},{text(hi)})|xw={text(c)}",
            definite(f, lo, hi))


def cuts(f, lo, hi):
    """Where a condition of f can change truth inside (lo, hi): the zeros of
    the difference of a relation's sides and of its denominator."""
    points = set()
    for p in f.atoms(Piecewise):
        for cond in [c for _, c in p.args]:
            for rel in cond.atoms(Relational):
                num, den = fraction(together(rel.lhs - rel.rhs))
                for part in (num, den):
                    if part.has(tt):
                        points |= {z for z in solveset(part, tt, S.Reals) if lo < z < hi}
    return sorted(points, key=lambda z: float(z))


def definite(f, lo, hi):
    """The integral from lo to hi: each piece between cuts integrated exactly
    with the branches its midpoint takes, checked against mpmath's quadrature
    of f point by point (sympy's own Piecewise integral left some unevaluated
    and read them wrongly)."""
    if lo > hi:
        return -definite(f, hi, lo)
    ends = [lo] + cuts(f, lo, hi) + [hi]
    folded = piecewise_fold(f)
    total = Integer(0)
    for a, b in zip(ends, ends[1:]):
        m = (a + b) / 2
        branch = folded
        if isinstance(folded, Piecewise):
            branch = next(e for e, c in folded.args if c.subs(tt, m) == true)
        total += integrate(branch, (tt, a, b))
    pointwise = lambdify(tt, f, "mpmath")
    quad = mpquad(lambda x: pointwise(x), [mpf(float(e)) for e in ends])
    assert abs(quad - total.evalf(30)) < 1e-8 * max(1, abs(quad)), (f, lo, hi, total, quad)
    return total


def want(v):
    return f"{v.evalf(25)}"


def main():
    rng = random.Random(20261217)
    rows = []
    for _ in range(150):
        rows.append(integral_line(rng))
    for _ in range(30):
        rows.append(with_cut_line(rng))
    for _ in range(20):
        rows.append(with_free_line(rng))
    held = ["∫(piecewise(tt<1/2,1,2),tt)", "∫(piecewise(tt<yw,1,2),tt,0,1)",
            "∫(piecewise(tt<1/2,1,2),tt,0,yw)"]
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "judge_value", "piecewise_integrals.txt")
    with open(out, "w", encoding="utf-8") as f:
        f.write("# Written by tools/oracles/piecewise_integral_oracle.py (sympy, exact).\n")
        f.write("# input => value to 25 digits, or held\n")
        for line, v in rows:
            f.write(f"{line} => {want(v)}\n")
        for line in held:
            f.write(f"{line} => held\n")


if __name__ == "__main__":
    main()
