#!/usr/bin/env python3
"""fMin and fMax vectors from mpmath.

Writes backup/algebra/calculus/tests/data/extremum_vectors.txt, read by the
calculus tests (extremum_oracle.cpp). Each case is an fMin or fMax line in
the engine's ASCII input syntax and the extremum found by mpmath at 30
digits: the value and the point where it is attained, both to 13
significant digits (the engine's decimal precision):

    fMin(x^4-3*x^2+x,x) => -3.513905038934 @ -1.300839566631

and where the value is taken at several points, each of them, ascending:

    fMin(x^(2/3)+(x-1)^(2/3),x) => 1.0 @ 0.0 @ 1.0

and where it is taken on a whole interval, that interval, of which the
answer names one point:

    fMin(abs(x-1)+abs(x-3),x) => 2.0 @ 1.0..3.0

mpmath's answer: every zero of the derivative found by findroot from a
dense grid of starts inside the interval, the ends of a closed interval,
for a case that names kinks (the base of a real odd root, where the
derivative has no value) every zero of each kink where it changes sign
on the grid, found by bisection, and for one that names hints (the
centre of a spike narrower than the grid, and a half-width where it is
the only peak) its top, by golden sections; the best of them, with every
other candidate that takes the same value. At an end
where the function is undefined only the side inside the interval counts:
its limit from that side (an infinity at a pole, its sign taken just
inside); an infinite upper end (inf) is searched up
to 20 and the extremum must lie well inside.

Run without arguments: python3 tools/oracles/extremum_oracle.py
"""

import os

import mpmath

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "backup", "algebra", "calculus", "tests",
                   "data", "extremum_vectors.txt")
mpmath.mp.dps = 30
E = mpmath.e

# (engine line, minimum?, f, lower, upper); None bounds: the real line, where
# the search interval is [-20, 20] and the extremum must lie inside it.
CASES = [
    ("fMin(x^4-3*x^2+x,x)", True, lambda x: x**4 - 3 * x**2 + x, None, None),
    ("fMax(x*e^(-x),x)", False, lambda x: x * E**(-x), None, None),
    ("fMin(x^3-6*x^2+9*x+1,x,1/2,5)", True, lambda x: x**3 - 6 * x**2 + 9 * x + 1, mpmath.mpf(1) / 2, 5),
    ("fMin(cos(x)+x/2,x,0,10)", True, lambda x: mpmath.cos(x) + x / 2, 0, 10),
    ("fMin(x^2-4*x+ln(x),x,1/2,3)", True, lambda x: x**2 - 4 * x + mpmath.log(x), mpmath.mpf(1) / 2, 3),
    ("fMax(x^(1/3)*(1-x),x,0,1)", False, lambda x: mpmath.cbrt(x) * (1 - x), 0, 1),
    ("fMin(e^x-2*x,x)", True, lambda x: E**x - 2 * x, None, None),
    ("fMax(x^2*e^(-x^2),x,0,5)", False, lambda x: x**2 * E**(-x**2), 0, 5),
    ("fMin(x^5-5*x+1,x,-2,2)", True, lambda x: x**5 - 5 * x + 1, -2, 2),
    ("fMax(sin(x)*e^(-x/5),x,0,6)", False, lambda x: mpmath.sin(x) * E**(-x / 5), 0, 6),
    ("fMin(x^3-3*x,x,-3,3,5)", True, lambda x: x**3 - 3 * x, -3, 3),
    ("fMax(ln(x)/x,x,1,10)", False, lambda x: mpmath.log(x) / x, 1, 10),
    # a pole at a bound: only the side inside the interval counts there
    ("fMin(x+1/x,x,0,5)", True, lambda x: x + 1 / x, 0, 5),
    ("fMin(x+1/x,x,0,inf)", True, lambda x: x + 1 / x, 0, mpmath.inf),
    ("fMin(x+1/x,x,1/2,5)", True, lambda x: x + 1 / x, mpmath.mpf(1) / 2, 5),
    ("fMin(x^2+1/x^2,x,0,3)", True, lambda x: x**2 + 1 / x**2, 0, 3),
    ("fMax(x+1/x,x,-5,0)", False, lambda x: x + 1 / x, -5, 0),
    ("fMin(tan(x),x,0,pi/2)", True, mpmath.tan, 0, mpmath.pi / 2),
    # undefined at a bound: the value there is the limit from inside
    ("fMin(e^(-1/x),x,0,1)", True, lambda x: E**(-1 / x), 0, 1),
    ("fMax(e^(1/x),x,-1,0)", False, lambda x: E**(1 / x), -1, 0),
    # cusps of real odd roots, where the base is 0: no zero of the
    # derivative shows them (x^(2/3) has the derivative 2/(3 x^(1/3)))
    ("fMin((x-2)^(2/3),x)", True, lambda x: real_root(x - 2, 2, 3), None, None, [lambda x: x - 2]),
    ("fMin((x-2)^(2/3),x,0,5)", True, lambda x: real_root(x - 2, 2, 3), 0, 5, [lambda x: x - 2]),
    ("fMax(-(x^3-1)^(2/3),x,-2,2)", False, lambda x: -real_root(x**3 - 1, 2, 3), -2, 2, [lambda x: x**3 - 1]),
    ("fMax(x^(2/3)*(x-5/2),x,-1,1)", False, lambda x: real_root(x, 2, 3) * (x - mpmath.mpf(5) / 2), -1, 1,
     [lambda x: x]),
    ("fMin((x^2-7)^(2/5),x,0,4)", True, lambda x: real_root(x**2 - 7, 2, 5), 0, 4, [lambda x: x**2 - 7]),
    ("fMin((x-1/3)^(2/3)+x/2,x,-1,1)", True, lambda x: real_root(x - mpmath.mpf(1) / 3, 2, 3) + x / 2, -1, 1,
     [lambda x: x - mpmath.mpf(1) / 3]),
    ("fMin((x-1/3)^(4/5)-x/4,x,-1,2)", True, lambda x: real_root(x - mpmath.mpf(1) / 3, 4, 5) - x / 4, -1, 2,
     [lambda x: x - mpmath.mpf(1) / 3]),
    # cusps that take the extremum at several points: each is listed
    ("fMin(x^(2/3)+(x-1)^(2/3),x)", True, lambda x: real_root(x, 2, 3) + real_root(x - 1, 2, 3), None, None,
     [lambda x: x, lambda x: x - 1]),
    ("fMax(-(x+1)^(2/5)-(x-5/2)^(2/5),x,-3,3)", False,
     lambda x: -real_root(x + 1, 2, 5) - real_root(x - mpmath.mpf(5) / 2, 2, 5), -3, 3,
     [lambda x: x + 1, lambda x: x - mpmath.mpf(5) / 2]),
    ("fMin((x+1)^(2/3)*(x-1/2)^(2/3)*(x-3)^(2/3),x)", True,
     lambda x: real_root(x + 1, 2, 3) * real_root(x - mpmath.mpf(1) / 2, 2, 3) * real_root(x - 3, 2, 3), None, None,
     [lambda x: x + 1, lambda x: x - mpmath.mpf(1) / 2, lambda x: x - 3]),
    # a base whose zero has no rational form, beside another cusp
    ("fMin((x^3-2*x-5)^(2/3)*(x-1)^(2/3),x)", True,
     lambda x: real_root(x**3 - 2 * x - 5, 2, 3) * real_root(x - 1, 2, 3), None, None,
     [lambda x: x**3 - 2 * x - 5, lambda x: x - 1]),
    ("fMin((x^3-2*x-5)^(2/3)*(x-1)^(2/3),x,0,3)", True,
     lambda x: real_root(x**3 - 2 * x - 5, 2, 3) * real_root(x - 1, 2, 3), 0, 3,
     [lambda x: x**3 - 2 * x - 5, lambda x: x - 1]),
    # spikes far narrower than the search's first sampling, beside a wave
    # that sends them to the numeric search (a hint: the spike's centre)
    ("fMax(1/(1+10^12*(x-57/100)^2)+sin(x)/10,x,0,1)", False,
     lambda x: 1 / (1 + mpmath.mpf(10)**12 * (x - mpmath.mpf(57) / 100)**2) + mpmath.sin(x) / 10, 0, 1, [],
     [(mpmath.mpf(57) / 100, mpmath.mpf(10)**-5)]),
    ("fMin(x/10-1/(1+10^16*(x-4/5)^2)+sin(3*x)/1000,x,0,1)", True,
     lambda x: x / 10 - 1 / (1 + mpmath.mpf(10)**16 * (x - mpmath.mpf(4) / 5)**2) + mpmath.sin(3 * x) / 1000, 0, 1, [],
     [(mpmath.mpf(4) / 5, mpmath.mpf(10)**-7)]),
    # cusps farther apart than a power of ten past the search's point
    ("fMin(x^(2/3)+(x-11)^(2/3),x)", True, lambda x: real_root(x, 2, 3) + real_root(x - 11, 2, 3), None, None,
     [lambda x: x, lambda x: x - 11]),
    # a spike found both as a sampled peak and by zooming in: one point
    ("fMax(x/10+1/(1+10^10*(x-16/25)^2),x,0,1)", False,
     lambda x: x / 10 + 1 / (1 + mpmath.mpf(10)**10 * (x - mpmath.mpf(16) / 25)**2), 0, 1, [],
     [(mpmath.mpf(16) / 25, mpmath.mpf(10)**-4)]),
    # equal cusps beside a wave whose period is their distance
    ("fMin(x^(2/3)+(x-1)^(2/3)+cos(2*pi*x)/100,x,-1,2)", True,
     lambda x: real_root(x, 2, 3) + real_root(x - 1, 2, 3) + mpmath.cos(2 * mpmath.pi * x) / 100, -1, 2,
     [lambda x: x, lambda x: x - 1]),
    # spikes that no sampling of a wide range meets, or that stand a step
    # from an end: their centres are the real parts of the poles
    ("fMax(1/(1+10^12*(x-5)^2)+sin(x)/10,x,0,10)", False,
     lambda x: 1 / (1 + mpmath.mpf(10)**12 * (x - 5)**2) + mpmath.sin(x) / 10, 0, 10, [],
     [(mpmath.mpf(5), mpmath.mpf(10)**-5)]),
    ("fMax(1/(1+10^12*(x-1/1000)^2)+x/10,x,0,1)", False,
     lambda x: 1 / (1 + mpmath.mpf(10)**12 * (x - mpmath.mpf(1) / 1000)**2) + x / 10, 0, 1, [],
     [(mpmath.mpf(1) / 1000, mpmath.mpf(10)**-5)]),
    ("fMin(x/10-1/(1+10^12*(x-3/1000)^2),x,0,1)", True,
     lambda x: x / 10 - 1 / (1 + mpmath.mpf(10)**12 * (x - mpmath.mpf(3) / 1000)**2), 0, 1, [],
     [(mpmath.mpf(3) / 1000, mpmath.mpf(10)**-5)]),
    # two equal spikes beside a wave that takes the same value at both
    ("fMax(1/(1+10^12*(x-1/4)^2)+1/(1+10^12*(x-3/4)^2)+cos(4*pi*x)/1000,x,0,1)", False,
     lambda x: 1 / (1 + mpmath.mpf(10)**12 * (x - mpmath.mpf(1) / 4)**2) +
     1 / (1 + mpmath.mpf(10)**12 * (x - mpmath.mpf(3) / 4)**2) + mpmath.cos(4 * mpmath.pi * x) / 1000, 0, 1, [],
     [(mpmath.mpf(1) / 4, mpmath.mpf(10)**-5), (mpmath.mpf(3) / 4, mpmath.mpf(10)**-5)]),
    # the kinks of a periodic term over a finite range: every zero
    ("fMin(abs(sin(x))+1,x,0,10)", True, lambda x: abs(mpmath.sin(x)) + 1, 0, 10, [mpmath.sin]),
    ("fMax(-2*abs(cos(x))+1,x,-1,7)", False, lambda x: -2 * abs(mpmath.cos(x)) + 1, -1, 7, [mpmath.cos]),
]


# (engine line, minimum?, f, lower, upper, a, b): the extremum is taken on
# all of [a, b] (a flat bottom), where any one point is the answer; the
# row reads "value @ a..b".
FLAT = [
    ("fMin(abs(x-1)+abs(x-3),x)", True, lambda x: abs(x - 1) + abs(x - 3), None, None, 1, 3),
    ("fMin(x+abs(x-2),x,-5,5)", True, lambda x: x + abs(x - 2), -5, 5, -5, 2),
    ("fMax(-abs(x+1/2)-abs(x-5/2),x,-4,4)", False, lambda x: -abs(x + mpmath.mpf(1) / 2) - abs(x - mpmath.mpf(5) / 2),
     -4, 4, -mpmath.mpf(1) / 2, mpmath.mpf(5) / 2),
]

# (engine line, minimum?, f, lower, upper, a, b, points): a flat bottom on
# [a, b] beside isolated points that take the same value; the row reads
# "value @ a..b @ p ...".
FLAT_AND_POINTS = [
    ("fMin(min(abs(x-5)+abs(x-6),(x-25)^2+1),x,0,30)", True,
     lambda x: min(abs(x - 5) + abs(x - 6), (x - 25)**2 + 1), 0, 30, 5, 6, [25]),
    ("fMax(-min(abs(x+2)+abs(x+1),(x-9)^2+1),x,-5,12)", False,
     lambda x: -min(abs(x + 2) + abs(x + 1), (x - 9)**2 + 1), -5, 12, -2, -1, [9]),
]


def flat_extremum(is_min, f, lo, hi, a, b):
    """The value f takes on all of [a, b], checked: the same at every point
    of a grid there, and beaten nowhere on a grid of the range, whose
    points just outside [a, b] (within the range) fall behind it."""
    sign = -1 if is_min else 1
    value = f(mpmath.mpf(a))
    inside = [a + (b - a) * mpmath.mpf(i) / 100 for i in range(101)]
    if any(abs(f(t) - value) > mpmath.mpf(10)**-25 for t in inside):
        raise SystemExit("not flat on [%s, %s]" % (a, b))
    start = mpmath.mpf(-20 if lo is None else lo)
    end = mpmath.mpf(20 if hi is None else hi)
    grid = [start + (end - start) * mpmath.mpf(i) / 4000 for i in range(4001)]
    if any(sign * (f(t) - value) > mpmath.mpf(10)**-25 for t in grid):
        raise SystemExit("beaten outside [%s, %s]" % (a, b))
    for t in (a - mpmath.mpf(10)**-3, b + mpmath.mpf(10)**-3):
        if start <= t <= end and not sign * (value - f(t)) > mpmath.mpf(10)**-6:
            raise SystemExit("[%s, %s] is not the whole flat part" % (a, b))
    return value


def isolated_points_taking(f, value, points):
    """The points, each checked to take the flat bottom's value."""
    for t in points:
        if abs(f(mpmath.mpf(t)) - value) > mpmath.mpf(10)**-25:
            raise SystemExit("%s does not take the value" % t)
    return points


def real_root(u, p, q):
    """u^(p/q) for an odd q as a real number: the real q-th root of u, to
    the power p."""
    r = abs(u) ** (mpmath.mpf(1) / q)
    return (-r if u < 0 else r) ** p


def kink_zeros(kink, a, b, steps):
    """Every zero of kink in [a, b] where it changes sign between two of
    steps + 1 grid points (or is 0 at one), by bisection."""
    grid = [a + (b - a) * mpmath.mpf(i) / steps for i in range(steps + 1)]
    zeros = []
    for lo, hi in zip(grid, grid[1:]):
        glo, ghi = kink(lo), kink(hi)
        if glo == 0:
            zeros.append(lo)
            continue
        if (glo < 0) == (ghi < 0):
            continue
        # at 90 digits, so that the root of the base left at the zero
        # (below 1E-80) is below the 13th digit of the value
        with mpmath.workdps(90):
            for _ in range(320):
                mid = (lo + hi) / 2
                if (kink(mid) < 0) == (glo < 0):
                    lo = mid
                else:
                    hi = mid
            zeros.append((lo + hi) / 2)
    return zeros


def bound_value(f, t, side):
    """f at a bound, or where f is undefined there its limit from the side
    inside the interval: +inf or -inf at a pole (which can then not be the
    extremum), else mpmath's limit."""
    try:
        return f(t)
    except ZeroDivisionError:
        near = f(t + side * mpmath.mpf(10)**-20)
        if abs(near) > mpmath.mpf(10)**15:
            return mpmath.inf if near > 0 else -mpmath.inf
        return mpmath.chop(mpmath.limit(f, t, direction=side), tol=mpmath.mpf(10)**-25)


def extremum(is_min, f, lo, hi, kinks=(), hints=()):
    a = mpmath.mpf(-20 if lo is None else lo)
    b = mpmath.mpf(20 if hi is None else min(hi, 20))
    candidates = [] if lo is None else [a]
    if hi is not None and hi != mpmath.inf:
        candidates.append(b)
    steps = 120
    for i in range(1, steps):
        start = a + (b - a) * i / steps
        try:
            root = mpmath.findroot(lambda t: mpmath.diff(f, t), start)
        except (ValueError, ZeroDivisionError):
            continue
        if isinstance(root, mpmath.mpc):
            if abs(mpmath.im(root)) > mpmath.mpf(10)**-20:
                continue
            root = mpmath.re(root)
        if a < root < b:
            candidates.append(root)
    for kink in kinks:
        candidates += kink_zeros(kink, a, b, steps)
    # a spike narrower than the grid's steps: its top, by golden sections
    # of a bracket around its centre where it is the only peak
    tops = []
    for centre, half in hints:
        sign = -1 if is_min else 1
        lo_g, hi_g = centre - half, centre + half
        r = (mpmath.sqrt(5) - 1) / 2
        for _ in range(200):
            c, d = hi_g - r * (hi_g - lo_g), lo_g + r * (hi_g - lo_g)
            if sign * f(c) >= sign * f(d):
                hi_g = d
            else:
                lo_g = c
        if a < (lo_g + hi_g) / 2 < b:
            candidates.append((lo_g + hi_g) / 2)
            tops.append((lo_g + hi_g) / 2)
    def value(t):
        if t == a and lo is not None:
            return mpmath.re(bound_value(f, t, 1))
        if t == b and hi is not None:
            return mpmath.re(bound_value(f, t, -1))
        with mpmath.workdps(90):
            return +mpmath.re(f(t))
    best = min(candidates, key=value) if is_min else max(candidates, key=value)
    # every kink or spike that takes the best value as well (two equal
    # cusps or spikes), each
    # point once; a kink's value carries the root of the base left at its
    # zero, below 1E-30
    points = [best]
    kink_points = [t for kink in kinks for t in kink_zeros(kink, a, b, steps)]
    # and every spike's top that takes it (two equal spikes)
    kink_points += tops
    for t in kink_points:
        if abs(value(t) - value(best)) <= mpmath.mpf(10)**-25 and \
                all(abs(t - p) > mpmath.mpf(10)**-12 * max(1, abs(t)) for p in points):
            points.append(t)
    points.sort()
    if (lo is None or hi == mpmath.inf) and not (best < b - 1):
        raise SystemExit("no interior extremum found")
    # 0 at 13 digits
    if kinks and abs(value(best)) < mpmath.mpf(10)**-25:
        return mpmath.mpf(0), points
    if mpmath.isinf(value(best)):
        raise SystemExit("the extremum is an infinity")
    return value(best), points


def main():
    lines = ["# Generated by tools/oracles/extremum_oracle.py; do not edit.",
             "# line => value @ point, 13 significant digits (mpmath at 30 digits)"]
    for line, is_min, f, lo, hi, *extras in CASES:
        value, points = extremum(is_min, f, lo, hi, *extras)
        lines.append("%s => %s @ %s" % (line, mpmath.nstr(value, 13, min_fixed=-5, max_fixed=5),
                                          " @ ".join(mpmath.nstr(p, 13, min_fixed=-5, max_fixed=5) for p in points)))
    for line, is_min, f, lo, hi, a, b in FLAT:
        value = flat_extremum(is_min, f, lo, hi, a, b)
        lines.append("%s => %s @ %s..%s" % (line, mpmath.nstr(value, 13, min_fixed=-5, max_fixed=5),
                                            mpmath.nstr(a, 13, min_fixed=-5, max_fixed=5),
                                            mpmath.nstr(b, 13, min_fixed=-5, max_fixed=5)))
    for line, is_min, f, lo, hi, a, b, points in FLAT_AND_POINTS:
        value = flat_extremum(is_min, f, lo, hi, a, b)
        lines.append("%s => %s @ %s..%s @ %s" % (line, mpmath.nstr(value, 13, min_fixed=-5, max_fixed=5),
                                                 mpmath.nstr(a, 13, min_fixed=-5, max_fixed=5),
                                                 mpmath.nstr(b, 13, min_fixed=-5, max_fixed=5),
                                                 " @ ".join(mpmath.nstr(p, 13, min_fixed=-5, max_fixed=5)
                                                            for p in isolated_points_taking(f, value, points))))
    with open(OUT, "w") as out:
        out.write("\n".join(lines) + "\n")
    print("%s: %d cases" % (OUT, len(CASES)))


if __name__ == "__main__":
    main()
