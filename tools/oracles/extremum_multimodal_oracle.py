#!/usr/bin/env python3
"""fMin and fMax of sums of two waves, from mpmath.

Writes tools/oracles/numeric/extremum_multimodal.txt, run through casline's
line road in Standard and Decimal mode by
tools/casline/tests/extremum_vectors.cpp (same line format as
extremum_oscillating_oracle.py). The derivative of these sums has no zeros
the exact method can write, so the numeric search answers:

  - on a finite range with up to a hundred local peaks (cos(x) + sin(pi x)
    over [-1, 99]) the answer is the highest peak (or an end), never a
    lower one; mpmath samples 200 points per unit and refines every peak of
    the grid to a zero of the derivative at 30 digits; ranges whose two best
    peaks are closer than 1E-6 are skipped, as their point is a coin toss;
  - sin(b x)/(x^2 + c) over the real line, with c large: the peak at the
    origin's side beats the next one by a few parts in 10^7 only;
  - over an infinite range, a sum of two waves whose periods have no common
    multiple comes arbitrarily close to the sum of the two waves' best
    values and, unless both reach it at one point, never reaches it: no
    extremum ("none"). Where both reach it at one point (cos(x) +
    cos(sqrt(2) x) at 0) that point is the extremum.

Further sections, appended after those:

  - waves with a common period over an infinite range (sin(x) +
    sin(2/3 x), period 6 pi): the extremum is attained in every period;
    the search runs over the one period next to the finite end (around 0
    when there is none), so mpmath names the best point of that period, or
    "*" where two points of it tie; a finite range far out has the same
    peaks as near 0, and its values the same digits. These rows are held to
    the tolerance of their directive line ("tolerance 1e-8"): values met
    far out carry errors from the 7th digit;
  - waves that all turn about one point far from 0 (cos(x - 3000) +
    cos(sqrt(2) (x - 3000))): both peak together there, the only point
    where the sum reaches its bound; with different turning points they
    never do ("none");
  - a finite range with an end where x^x is undefined (0): the extremum
    inside, or at the other end; or "none" when the best is the limit
    toward the undefined end, which is not attained.
  - a finite range whose best is its upper end, which the answer must
    name exactly, not a point short of it;
  - a peak at a point that is no round number, held to 1E-9 ("tolerance
    1e-9"): the value is the one at the peak itself, not at the point as
    shown (rounded to 4 places), which falls short by half the curvature
    times the rounding squared (6E-9 for sin(x) + 2 sin(3/2 x); 1E-2 of
    the value for a peak 1E-3 wide); at peaks 1E-6 and 3E-5 wide a reading
    beside the peak falls short as well; a peak 3E-5 wide or narrower
    centred on a whole number has its finite value there, though from a
    step away it rises like a pole;
  - a pole inside the range (1/(x - 1/3) over [0, 1], tan(x) + sin(2/3 x)),
    also on top of a large constant (10^10) and at 6 or 9 places: the
    function grows without bound toward it, so there is no extremum
    ("none"); mpmath finds the zero of the denominator inside the range and
    checks that the numerator is not 0 there; likewise ln|g| toward a zero
    of g, which falls without bound however slowly, also where g is a sum
    of two waves with a double zero (its value beside the zero is below
    the last digit of its terms);
  - waves that turn about one point s (cos(x - s) + cos(sqrt(2) (x - s)))
    for the s whose derivative the exact solver cannot reduce: the peak 2
    at s, over the real line and over a finite range holding s;
  - a decimal frequency ratio close to a small fraction (0.3333333333):
    the waves share no period within reach and come near the bound 2
    far out, so there is no extremum ("none").

Run without arguments: python3 tools/oracles/extremum_multimodal_oracle.py
"""

import os
import random

import mpmath
import numpy
from scipy.optimize import minimize_scalar

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "numeric", "extremum_multimodal.txt")
mpmath.mp.dps = 30
FINITE = 40
PER_UNIT = 200

FACTORS = [("\u221a(2)", mpmath.sqrt(2)), ("\u221a(3)", mpmath.sqrt(3)), ("\u03c0", mpmath.pi),
           ("\u221a(5)", mpmath.sqrt(5)), ("3", mpmath.mpf(3)), ("1/2", mpmath.mpf(1) / 2)]


def trig(name):
    return mpmath.sin if name == "sin" else mpmath.cos


def peaks(is_min, f, a, b, steps):
    """Every peak of the grid refined, and the ends, best first."""
    sign = -1 if is_min else 1
    grid = [a + (b - a) * mpmath.mpf(i) / steps for i in range(steps + 1)]
    values = [sign * f(t) for t in grid]
    found = [(values[0], grid[0]), (values[-1], grid[-1])]
    for i in range(1, steps):
        if values[i] >= values[i - 1] and values[i] >= values[i + 1]:
            try:
                root = mpmath.findroot(lambda t: mpmath.diff(f, t), grid[i])
            except (ValueError, ZeroDivisionError):
                continue
            if not isinstance(root, mpmath.mpc) and a <= root <= b:
                found.append((sign * f(root), root))
    found.sort(key=lambda p: -p[0])
    return [(sign * v, t) for v, t in found]


def text(v):
    return mpmath.nstr(v, 13, min_fixed=-5, max_fixed=5)


# Ranges once answered with a lower peak.
FIXED = [(False, "cos", "sin", "\u03c0", mpmath.pi, -1, 99), (False, "cos", "sin", "3", mpmath.mpf(3), 3, 13),
         (True, "cos", "sin", "\u03c0", mpmath.pi, -4, 96), (True, "sin", "sin", "\u221a(3)", mpmath.sqrt(3), -3, 97)]


def finite_row(is_min, t1, t2, c_text, c, a, b):
    f = lambda t: trig(t1)(t) + trig(t2)(c * t)
    found = peaks(is_min, f, mpmath.mpf(a), mpmath.mpf(b), (b - a) * PER_UNIT)
    line = "%s(%s(x)+%s(%s*x),x,%d,%d)" % ("fMin" if is_min else "fMax", t1, t2, c_text, a, b)
    return found, "%s => %s @ %s" % (line, text(found[0][0]), text(found[0][1]))


def finite_rows(rng):
    rows = [finite_row(*fixed)[1] for fixed in FIXED]
    while len(rows) < FINITE + len(FIXED):
        t1, t2 = rng.choice(["sin", "cos"]), rng.choice(["sin", "cos"])
        c_text, c = rng.choice(FACTORS)
        a = rng.randint(-5, 5)
        length = rng.choice([5, 10, 20, 50, 100])
        is_min = rng.random() < 0.5
        found, row = finite_row(is_min, t1, t2, c_text, c, a, a + length)
        (v1, p1), (v2, p2) = found[0], found[1]
        if abs(v1 - v2) < 1e-6 and abs(p1 - p2) > 1e-3:
            continue
        rows.append(row)
    return rows


def narrow_rows():
    rows = []
    for tr, b, c in [("sin", 1, 10**8), ("sin", 1, 10**6), ("cos", 2, 10**7)]:
        f = lambda t, tr=tr, b=b, c=c: trig(tr)(b * t) / (t * t + c)
        # cos is even: its least value is taken at two points.
        for is_min in [False] if tr == "cos" else [False, True]:
            v, p = peaks(is_min, f, mpmath.mpf(-40), mpmath.mpf(40), 80 * PER_UNIT)[0]
            line = "%s(%s(%d*x)/(x^2+%d),x)" % ("fMin" if is_min else "fMax", tr, b, c)
            rows.append("%s => %s @ %s" % (line, text(v), text(p)))
    return rows


def infinite_rows():
    rows = []
    # Two waves that never peak together: no extremum.
    never = [("sin(x)+sin(\u221a(2)*x)", ""), ("cos(x)+sin(\u221a(5)*x)", ",-3,\u221e"),
             ("cos(x)+sin(\u03c0*x)", ",2,\u221e"), ("sin(x)+cos(\u221a(3)*x)", ""),
             ("sin(2*x)+sin(\u221a(2)*x)", ",0,\u221e"), ("2*sin(x)+cos(\u03c0*x)", ""),
             ("sin(x)+sin(\u221a(2)*x)+1", ",-\u221e,5")]
    for expression, bounds in never:
        for name in ["fMin", "fMax"]:
            rows.append("%s(%s,x%s) => none" % (name, expression, bounds))
    # Two waves that peak together once.
    together = [("fMax", "cos(x)+cos(\u221a(2)*x)", lambda t: mpmath.cos(t) + mpmath.cos(mpmath.sqrt(2) * t), 0),
                ("fMin", "-cos(x)-cos(\u03c0*x)", lambda t: -mpmath.cos(t) - mpmath.cos(mpmath.pi * t), 0),
                ("fMax", "cos(x-1)+cos(\u221a(3)*(x-1))",
                 lambda t: mpmath.cos(t - 1) + mpmath.cos(mpmath.sqrt(3) * (t - 1)), 1)]
    for name, expression, f, p in together:
        rows.append("%s(%s,x) => %s @ %s" % (name, expression, text(f(mpmath.mpf(p))), text(mpmath.mpf(p))))
    return rows


def products_rows():
    """Products of waves without a common period over an infinite range."""
    rows = []
    never = [("sin(x)*sin(\u221a(2)*x)", ""), ("sin(x)+2*sin(x)*cos(\u221a(2)*x)", ""),
             ("cos(x)*sin(\u221a(3)*x)", ",0,\u221e")]
    for expression, bounds in never:
        for name in ["fMin", "fMax"]:
            rows.append("%s(%s,x%s) => none" % (name, expression, bounds))
    # Both peak together at 0 only: the product reaches 1 there.
    rows.append("fMax(cos(x)*cos(\u221a(2)*x),x) => %s @ %s" % (text(mpmath.mpf(1)), text(mpmath.mpf(0))))
    return rows


LONG = [(False, "cos", "cos", "\u221a(3)", -39, 9961), (False, "sin", "sin", "\u221a(2)", 0, 30000),
        (True, "sin", "cos", "1/\u221a(2)", 0, 10000)]
LONG_FACTORS = [("\u221a(2)", mpmath.sqrt(2)), ("\u221a(3)", mpmath.sqrt(3)), ("\u03c0", mpmath.pi),
                ("1/\u221a(2)", 1 / mpmath.sqrt(2))]
LONG_PER_UNIT = 40


def long_row(is_min, t1, t2, c_text, c, a, b):
    sign = -1 if is_min else 1
    np_trig = {"sin": numpy.sin, "cos": numpy.cos}
    cf = float(c)
    g = lambda t: sign * (np_trig[t1](t) + np_trig[t2](cf * t))
    xs = numpy.linspace(a, b, (b - a) * LONG_PER_UNIT + 1)
    v = g(xs)
    inner = numpy.nonzero((v[1:-1] >= v[:-2]) & (v[1:-1] >= v[2:]))[0] + 1
    top = v[inner].max() if len(inner) else -numpy.inf
    refined = [(float(g(numpy.float64(a))), float(a)), (float(g(numpy.float64(b))), float(b))]
    h = (b - a) / (len(xs) - 1)
    for i in inner[v[inner] >= top - 1e-3]:
        r = minimize_scalar(lambda t: -g(t), bounds=(xs[i] - h, xs[i] + h), method="bounded",
                            options={"xatol": 1e-12})
        refined.append((-r.fun, r.x))
    refined.sort(key=lambda p: -p[0])
    f = lambda t: trig(t1)(t) + trig(t2)(c * t)
    polished = []
    for _, t in refined[:8]:
        t = mpmath.mpf(t)
        if a < t < b:
            try:
                t = mpmath.findroot(lambda q: mpmath.diff(f, q), t)
            except (ValueError, ZeroDivisionError):
                pass
        if a <= t <= b:
            polished.append((sign * f(t), t))
    polished.sort(key=lambda p: -p[0])
    (v1, p1) = polished[0]
    rival = [p for p in polished[1:] if abs(p[1] - p1) > 1e-3]
    tie = rival and v1 - rival[0][0] < 1e-9
    line = "%s(%s(x)+%s(%s*x),x,%d,%d)" % ("fMin" if is_min else "fMax", t1, t2, c_text, a, b)
    return "%s => %s @ %s" % (line, text(sign * v1), "*" if tie else text(p1))


def long_rows(rng):
    rows = []
    for is_min, t1, t2, c_text, a, b in LONG:
        c = dict(LONG_FACTORS)[c_text]
        rows.append(long_row(is_min, t1, t2, c_text, c, a, b))
    for _ in range(3):
        t1, t2 = rng.choice(["sin", "cos"]), rng.choice(["sin", "cos"])
        c_text, c = rng.choice(LONG_FACTORS)
        a = rng.randint(-50, 50)
        rows.append(long_row(rng.random() < 0.5, t1, t2, c_text, c, a, a + rng.choice([10000, 20000])))
    return rows


PERIODIC_TOLERANCE = "1e-8"
# (command, expression, f, denominator q of the frequency ratio, bounds):
# the waves' common period is 2 pi q.
PERIODIC = [
    ("fMin", "cos(x)+1/2*sin(2/3*x)", lambda t: mpmath.cos(t) + mpmath.sin(2 * t / 3) / 2, 3, None, None),
    ("fMax", "sin(x)+sin(2/3*x)", lambda t: mpmath.sin(t) + mpmath.sin(2 * t / 3), 3, None, None),
    ("fMin", "3*sin(x)+sin(2/3*x)", lambda t: 3 * mpmath.sin(t) + mpmath.sin(2 * t / 3), 3, None, None),
    ("fMax", "sin(x)+1/2*sin(5/3*x)", lambda t: mpmath.sin(t) + mpmath.sin(5 * t / 3) / 2, 3, None, None),
    ("fMin", "cos(x)+2*sin(2/3*x)", lambda t: mpmath.cos(t) + 2 * mpmath.sin(2 * t / 3), 3, None, None),
    ("fMax", "sin(x)+sin(9/7*x)", lambda t: mpmath.sin(t) + mpmath.sin(9 * t / 7), 7, None, None),
    ("fMax", "sin(x)*sin(2/3*x)", lambda t: mpmath.sin(t) * mpmath.sin(2 * t / 3), 3, None, None),
    ("fMax", "sin(x)+sin(1/3*x)", lambda t: mpmath.sin(t) + mpmath.sin(t / 3), 3, None, None),
    ("fMax", "sin(x)+1/2*sin(5/4*x)", lambda t: mpmath.sin(t) + mpmath.sin(5 * t / 4) / 2, 4, 100000, None),
    ("fMin", "cos(x)+sin(4/3*x)", lambda t: mpmath.cos(t) + mpmath.sin(4 * t / 3), 3, None, -2500),
    # A finite range far out, searched as the same range moved near 0.
    ("fMax", "sin(x)+sin(2/3*x)", lambda t: mpmath.sin(t) + mpmath.sin(2 * t / 3), 3, 9000000, 9000010),
]


def periodic_rows():
    rows = ["tolerance " + PERIODIC_TOLERANCE]
    for name, expression, f, q, lo, hi in PERIODIC:
        period = 2 * mpmath.pi * q
        if lo is not None and hi is not None:
            a, bounds, period = mpmath.mpf(lo), ",%d,%d" % (lo, hi), mpmath.mpf(hi - lo)
        elif lo is not None:
            a, bounds = mpmath.mpf(lo), ",%d,\u221e" % lo
        elif hi is not None:
            a, bounds = mpmath.mpf(hi) - period, ",-\u221e,%d" % hi
        else:
            a, bounds = -period / 2, ""
        found = peaks(name == "fMin", f, a, a + period, int(period * PER_UNIT))
        (v1, p1) = found[0]
        tie = any(abs(p - p1) > 1e-3 and abs(v - v1) < 1e-9 for v, p in found[1:])
        rows.append("%s(%s,x%s) => %s @ %s" % (name, expression, bounds, text(v1), "*" if tie else text(p1)))
    return rows


# Waves with a common period over a range holding tens of their best
# points: the exact answer lists them all and would not fit the room of a
# command's answer, so the numeric search names one of them ("*").
MANY_POINTS = [
    ("fMin", "-cos(x)+cos(3*x)", lambda t: -mpmath.cos(t) + mpmath.cos(3 * t), 11, 111),
    ("fMin", "-cos(x)+cos(3*x)", lambda t: -mpmath.cos(t) + mpmath.cos(3 * t), 11, 60),
    ("fMax", "cos(x)*sin(2*x)", lambda t: mpmath.cos(t) * mpmath.sin(2 * t), 11, 111),
    ("fMin", "sin(x)+sin(3*x)", lambda t: mpmath.sin(t) + mpmath.sin(3 * t), 2, 102),
    ("fMax", "sin(x)+sin(3*x)", lambda t: mpmath.sin(t) + mpmath.sin(3 * t), 0, 100),
    ("fMin", "sin(3/2*x+\u03c0/3)+sin(3/2*(x-3000))+sin(3/2*x+1)",
     lambda t: mpmath.sin(3 * t / 2 + mpmath.pi / 3) + mpmath.sin(3 * (t - 3000) / 2) + mpmath.sin(3 * t / 2 + 1),
     None, None),
]


def many_points_rows():
    rows = []
    for name, expression, f, lo, hi in MANY_POINTS:
        if lo is None:
            a, b, bounds = -2 * mpmath.pi, 2 * mpmath.pi, ""
        else:
            a, b, bounds = mpmath.mpf(lo), mpmath.mpf(hi), ",%d,%d" % (lo, hi)
        found = peaks(name == "fMin", f, a, b, int((b - a) * PER_UNIT))
        (v1, p1) = found[0]
        ties = sum(1 for v, p in found[1:] if abs(p - p1) > 1e-3 and abs(v - v1) < 1e-9)
        if ties < 1:
            raise SystemExit("%s: expected many best points" % expression)
        rows.append("%s(%s,x%s) => %s @ *" % (name, expression, bounds, text(v1)))
    return rows


# Kinks: the least value sits where the argument of abs, or the base of a
# root, changes sign; mpmath finds that zero and the value there (0, or the
# smooth part's value beside it). (line, f, kink, a start for the zero)
KINKS = [
    ("fMin(\u221a(sin(x)+sin(2/3*x)),x)", lambda t: mpmath.sqrt(max(0, mpmath.sin(t) + mpmath.sin(2 * t / 3))),
     lambda t: mpmath.sin(t) + mpmath.sin(2 * t / 3), 3 * mpmath.pi, -20, 20),
    ("fMin(\u221a(abs(x-73/3)),x,23,24.47619)", lambda t: mpmath.sqrt(abs(t - mpmath.mpf(73) / 3)),
     lambda t: t - mpmath.mpf(73) / 3, 24, 23, "24.47619"),
    ("fMin((abs(x-46/3))^(1/3),x,15,15.904762,6)", lambda t: mpmath.cbrt(abs(t - mpmath.mpf(46) / 3)),
     lambda t: t - mpmath.mpf(46) / 3, 15, 15, "15.904762"),
    ("fMin(abs(sin(x)+sin(2/3*x)),x,-60.918579,-60.018579)", lambda t: abs(mpmath.sin(t) + mpmath.sin(2 * t / 3)),
     lambda t: mpmath.sin(t) + mpmath.sin(2 * t / 3), -60.3, "-60.918579", "-60.018579"),
    ("fMin(\u221a(abs(x+32/13))+sin(x)^2/1000,x,-3.128205,-2.318681,4)",
     lambda t: mpmath.sqrt(abs(t + mpmath.mpf(32) / 13)) + mpmath.sin(t) ** 2 / 1000,
     lambda t: t + mpmath.mpf(32) / 13, -2.5, "-3.128205", "-2.318681"),
    ("fMax(-\u221a(abs(x-7/3)),x,0,5)", lambda t: -mpmath.sqrt(abs(t - mpmath.mpf(7) / 3)),
     lambda t: t - mpmath.mpf(7) / 3, 2, 0, 5),
    # one zero written two ways: both arguments are 0 there
    ("fMin(\u221a(abs(x-1/3))+\u221a(abs(3*x-1))+sin(x)/1000,x,0,1)",
     lambda t: mpmath.sqrt(abs(t - mpmath.mpf(1) / 3)) + mpmath.sqrt(abs(3 * t - 1)) + mpmath.sin(t) / 1000,
     lambda t: t - mpmath.mpf(1) / 3, 0.3, 0, 1),
    # two kinks 10^-6 apart: the lower value is at the zero of the heavier one
    ("fMin(\u221a(abs(x-5/2))+2*\u221a(abs(x-5/2-10^(-6)))+sin(x)/1000,x,1/2,11/2)",
     lambda t: mpmath.sqrt(abs(t - mpmath.mpf(5) / 2)) + 2 * mpmath.sqrt(abs(t - mpmath.mpf(5) / 2 - mpmath.mpf(10)**-6))
     + mpmath.sin(t) / 1000, lambda t: t - mpmath.mpf(5) / 2 - mpmath.mpf(10)**-6, 2.5, 0.5, 5.5),
]


# A smooth minimum a hair beside a kink: the kink's value is higher and
# must not replace it. (line, f, a start for the zero of f' on the side
# where f is smooth)
BESIDE_KINK = [
    ("fMin(10^(-6)*abs(x-1/3)+(x-1/3-10^(-5))^2,x,0,1)",
     lambda t: abs(t - mpmath.mpf(1) / 3) / 10**6 + (t - mpmath.mpf(1) / 3 - mpmath.mpf(10)**-5) ** 2,
     mpmath.mpf(1) / 3 + mpmath.mpf(10)**-5),
]


def beside_kink_rows():
    rows = []
    for line, f, start in BESIDE_KINK:
        point = mpmath.findroot(lambda t: mpmath.diff(f, t), start)
        rows.append("%s => %s @ %s" % (line, text(f(point)), text(point)))
    return rows


def kink_rows():
    rows = []
    for line, f, kink, start, lo, hi in KINKS:
        zero = mpmath.findroot(kink, start)
        # the kink is the extremum: no sample of the range beats it
        a, b = mpmath.mpf(lo), mpmath.mpf(hi)
        best = max if line.startswith("fMax") else min
        sampled = best(f(a + (b - a) * i / 4000) for i in range(4001))
        # the root of the zero at 30 digits leaves a remainder that a root
        # of it lifts to 1E-10: a value that small is the 0 at the kink
        there = f(zero)
        if (there > sampled + 1e-12) if best is min else (there < sampled - 1e-12):
            raise SystemExit("%s: the kink is not the extremum" % line)
        rows.append("%s => %s @ %s" % (line, text(mpmath.chop(there, tol=1e-9)), text(zero)))
    return rows


# (wave factor text, factor, turning point): cos(x - s) + cos(c (x - s))
# peaks at s alone.
TURNED = [("\u221a(2)", mpmath.sqrt(2), 3000), ("\u03c0", mpmath.pi, 5000), ("\u03c0", mpmath.pi, 700),
          ("\u2147", mpmath.e, -1889), ("\u221a(2)", mpmath.sqrt(2), 30000)]


def shifted(s):
    return "x-%d" % s if s > 0 else "x+%d" % -s


def turned_rows():
    rows = []
    for c_text, c, s in TURNED:
        f = lambda t: mpmath.cos(t - s) + mpmath.cos(c * (t - s))
        rows.append("fMax(cos(%s)+cos(%s*(%s)),x) => %s @ %s" % (shifted(s), c_text, shifted(s), text(f(s)), text(s)))
    # A finite end far from the turning point.
    for line, s, f in [("fMax(cos(x-3000)+cos(\u221a(2)*(x-3000)),x,0,\u221e)", 3000,
                        lambda t: mpmath.cos(t - 3000) + mpmath.cos(mpmath.sqrt(2) * (t - 3000))),
                       ("fMax(cos(x)+cos(\u221a(2)*x),x,-3000,\u221e)", 0,
                        lambda t: mpmath.cos(t) + mpmath.cos(mpmath.sqrt(2) * t))]:
        rows.append("%s => %s @ %s" % (line, text(f(s)), text(s)))
    # Turning points one unit apart: the bound 2 is never reached.
    rows.append("fMax(cos(x-3000)+cos(\u221a(2)*(x-3001)),x) => none")
    return rows


def undefined_end_rows():
    rows = []
    tiny = mpmath.mpf(10) ** -20
    for name, expression, f, b in [("fMin", "x^x-2*x", lambda t: t ** t - 2 * t, 2),
                                   ("fMax", "x^x-1/2*x", lambda t: t ** t - t / 2, 10)]:
        v, p = peaks(name == "fMin", f, tiny, mpmath.mpf(b), b * PER_UNIT)[0]
        rows.append("%s(%s,x,0,%d) => %s @ %s" % (name, expression, b, text(v), text(p)))
    # x^x - 2 x falls from its limit 1 at 0: the best of [0, 1/2] is that
    # limit, approached but not attained.
    f = lambda t: t ** t - 2 * t
    v, p = peaks(False, f, tiny, mpmath.mpf(1) / 2, 100)[0]
    if not (p == tiny and v < 1):
        raise SystemExit("x^x - 2 x: the best of (0, 1/2] is not at 0")
    rows.append("fMax(x^x-2*x,x,0,1/2) => none")
    return rows


# (command, expression, f, a, b): the best of [a, b] is its upper end b.
# The precision argument 4 sends even x to the numeric search.
UPPER_END = [
    ("fMax", "x", lambda t: t, 98, "99,4"),
    ("fMax", "sin(x)+sin(2/3*x)", lambda t: mpmath.sin(t) + mpmath.sin(2 * t / 3), -1, 0),
    ("fMax", "sin(x)+sin(2/3*x)", lambda t: mpmath.sin(t) + mpmath.sin(2 * t / 3), -8, -6),
    ("fMin", "5/4*sin(2*x)+cos(1/3*x+1)", lambda t: mpmath.sin(2 * t) * 5 / 4 + mpmath.cos(t / 3 + 1), -5, -4),
    ("fMax", "sin(x)+x/100", lambda t: mpmath.sin(t) + t / 100, 13, 14),
]


def upper_end_rows():
    rows = []
    for name, expression, f, a, bound in UPPER_END:
        b = int(str(bound).split(",")[0])
        v, p = peaks(name == "fMin", f, mpmath.mpf(a), mpmath.mpf(b), (b - a) * PER_UNIT)[0]
        if p != b:
            raise SystemExit("%s over [%d, %d]: the best is not the upper end" % (expression, a, b))
        rows.append("%s(%s,x,%d,%s) => %s @ %s" % (name, expression, a, bound, text(v), text(p)))
    return rows


AT_PEAK_TOLERANCE = "1e-9"
# (command, expression, f, bounds as typed, search range): the range is
# searched for the best peak as the finite ranges above are; the real
# line's sums repeat every 4 pi, the last one every 6 pi.
AT_PEAK = [
    ("fMax", "sin(x)+2*sin(3/2*x)", lambda t: mpmath.sin(t) + 2 * mpmath.sin(3 * t / 2), "", (-2 * mpmath.pi, 2 * mpmath.pi)),
    ("fMin", "sin(x)+2*sin(3/2*x)", lambda t: mpmath.sin(t) + 2 * mpmath.sin(3 * t / 2), "", (-2 * mpmath.pi, 2 * mpmath.pi)),
    ("fMax", "cos(x)+sin(\u221a(2)*x)", lambda t: mpmath.cos(t) + mpmath.sin(mpmath.sqrt(2) * t), ",0,20", (0, 20)),
    ("fMax", "sin(x)+sin(2/3*x)", lambda t: mpmath.sin(t) + mpmath.sin(2 * t / 3), ",0,5", (0, 5)),
    # Waves moved by thousands of units: each value carries the rounding
    # of their phases, and the answer must not be the best of those
    # roundings, above the peak.
    ("fMax", "(1/2*sin(9/7*(x-3)))*(3*cos(7/4*(x+12345)))+5/4*cos(5/3*(x+12345))",
     lambda t: mpmath.sin(9 * (t - 3) / 7) * 3 * mpmath.cos(7 * (t + 12345) / 4) / 2
     + 5 * mpmath.cos(5 * (t + 12345) / 3) / 4, ",0,40", (0, 40)),
    ("fMin", "2*cos(4/3*(x-3000))+2*sin(5/3*(x+20))-sin(5/3*(x+12345))",
     lambda t: 2 * mpmath.cos(4 * (t - 3000) / 3) + 2 * mpmath.sin(5 * (t + 20) / 3) - mpmath.sin(5 * (t + 12345) / 3),
     ",4,\u221e", (4, 4 + 6 * mpmath.pi)),
]
# A peak 1E-3 wide: its least denominator, at 1/3.
SHARP = ("fMax", "1/((x-1/3)^2+10^(-6))", ",0,1,4", mpmath.mpf(10) ** 6, mpmath.mpf(1) / 3)
# Peaks 1E-6 and 3E-5 wide, (c, eps, wave, its slope, bounds) for 1/((x - c)^2 +
# eps) + wave/1000: a reading 1E-9 of the point beside them falls short
# by parts in 10^6, the point rounded to 4 places by far more.
LORENTZ = [
    ("1/3", mpmath.mpf(1) / 3, 12, "", lambda t: 0, lambda t: 0, ",0,1,4"),
    ("94/3", mpmath.mpf(94) / 3, 9, "+sin(x)/1000", lambda t: mpmath.sin(t) / 1000, lambda t: mpmath.cos(t) / 1000,
     ",0,34"),
]
# A narrow peak centred on a whole number, where the search lands on the
# centre itself and reads its finite value there: seen from one step away
# it rises like a pole, but closer in it flattens.
for _c, _top, _bottom, _k, _bounds in [("4", 4, 1, 9, ",0,34"), ("11", 11, 1, 12, ",0,34"), ("4", 4, 1, 14, ",0,34"),
                                       ("11", 11, 1, 14, ",0,34"),
                                       ("33/3", 33, 3, 9, ",0,34,4"), ("28/7", 28, 7, 13, ",0,34")]:
    LORENTZ.append((_c, mpmath.mpf(_top) / _bottom, _k, "+sin(x)/1000", lambda t: mpmath.sin(t) / 1000,
                    lambda t: mpmath.cos(t) / 1000, _bounds))


def at_peak_rows():
    rows = ["tolerance " + AT_PEAK_TOLERANCE]
    for name, expression, f, bounds, (a, b) in AT_PEAK:
        a, b = mpmath.mpf(a), mpmath.mpf(b)
        found = peaks(name == "fMin", f, a, b, int((b - a) * PER_UNIT))
        (v1, p1) = found[0]
        if any(abs(p - p1) > 1e-3 and abs(v - v1) < 1e-9 for v, p in found[1:]):
            raise SystemExit("%s: two peaks tie" % expression)
        rows.append("%s(%s,x%s) => %s @ %s" % (name, expression, bounds, text(v1), text(p1)))
    name, expression, bounds, v, p = SHARP
    rows.append("%s(%s,x%s) => %s @ %s" % (name, expression, bounds, text(v), text(p)))
    for c_text, c, k, wave_text, wave, slope, bounds in LORENTZ:
        eps = mpmath.mpf(10) ** -k
        f = lambda t: 1 / ((t - c) ** 2 + eps) + wave(t)
        # The slope's zero, cleared of its steep denominator, in d = x - c.
        p = c + mpmath.findroot(lambda d: -2 * d + slope(c + d) * (d ** 2 + eps) ** 2, 0)
        if abs(p - c) > mpmath.mpf(10) ** -6:
            raise SystemExit("%s: the peak left its centre" % c_text)
        rows.append("fMax(1/((x-%s)^2+10^(-%d))%s,x%s) => %s @ %s"
                    % (c_text, k, wave_text, bounds, text(f(p)), text(p)))
    # A log well 1E-8 wide at a whole number: finite, however like a log
    # pole it looks from a step away.
    for c, k, bounds in [(4, 16, ",0,9")]:
        eps = mpmath.mpf(10) ** -k
        f = lambda t: mpmath.log((t - c) ** 2 + eps) + mpmath.sin(t) / 1000
        p = c + mpmath.findroot(lambda d: 2 * d + mpmath.cos(c + d) / 1000 * (d ** 2 + eps), 0)
        rows.append("fMin(ln((x-%d)^2+10^(-%d))+sin(x)/1000,x%s) => %s @ %s" % (c, k, bounds, text(f(p)), text(p)))
    return rows


# (line, numerator, denominator, a, b, start): the denominator has a zero
# inside [a, b] near start where the numerator is not 0. A constant added
# to the fraction does not move the pole, however large it is; neither
# does a place count at which the search lands next to the pole.
POLES = [
    ("fMax(1/(x^3-2)+10^10,x,0,2)", lambda t: 1, lambda t: t ** 3 - 2, 0, 2, 1.2),
    ("fMin(-1/(x-2/7)-10^11,x,0,1)", lambda t: -1, lambda t: t - mpmath.mpf(2) / 7, 0, 1, 0.3),
    ("fMax(1/(x-(22/7))+10^12,x,9/14,80/21)", lambda t: 1, lambda t: t - mpmath.mpf(22) / 7,
     mpmath.mpf(9) / 14, mpmath.mpf(80) / 21, 3.1),
    ("fMax(1/(1/2+sin(x))+10^12,x,0,10)", lambda t: 1, lambda t: mpmath.sin(t) + mpmath.mpf(1) / 2, 0, 10, 3.6),
    ("fMin(x/(x+7861/300)+x,x,-28,-77/3,9)", lambda t: t, lambda t: t + mpmath.mpf(7861) / 300, -28,
     -mpmath.mpf(77) / 3, -26.2),
    ("fMax(-x/(x-553/300),x,-3/2,25/6,6)", lambda t: -t, lambda t: t - mpmath.mpf(553) / 300, -1.5,
     mpmath.mpf(25) / 6, 1.8),
    ("fMax(1/(x-1/3),x,0,1)", lambda t: 1, lambda t: t - mpmath.mpf(1) / 3, 0, 1, 0.3),
    ("fMin(1/(x-1/3),x,0,1)", lambda t: 1, lambda t: t - mpmath.mpf(1) / 3, 0, 1, 0.3),
    ("fMax(1/(x^3-2),x,0,2)", lambda t: 1, lambda t: t ** 3 - 2, 0, 2, 1.2),
    ("fMax(1/(1/2+sin(x)),x,0,10)", lambda t: 1, lambda t: mpmath.sin(t) + mpmath.mpf(1) / 2, 0, 10, 3.6),
    ("fMax(tan(x)+sin(2/3*x),x)", mpmath.sin, mpmath.cos, -mpmath.inf, mpmath.inf, 1.5),
    ("fMax(1/(3/2+sin(x)+sin(2/3*x)),x)", lambda t: 1,
     lambda t: mpmath.mpf(3) / 2 + mpmath.sin(t) + mpmath.sin(2 * t / 3), -mpmath.inf, mpmath.inf, -1.0),
    ("fMin(1/(3/2+sin(x)+sin(2/3*x)),x)", lambda t: 1,
     lambda t: mpmath.mpf(3) / 2 + mpmath.sin(t) + mpmath.sin(2 * t / 3), -mpmath.inf, mpmath.inf, -1.0),
    ("fMax(sin(x)/(cos(x)+sin(2/3*x)),x)", mpmath.sin, lambda t: mpmath.cos(t) + mpmath.sin(2 * t / 3),
     -mpmath.inf, mpmath.inf, 4.7),
    ("fMax(1/(1/2+sin(x)+sin(3*x)),x)", lambda t: 1, lambda t: mpmath.mpf(1) / 2 + mpmath.sin(t) + mpmath.sin(3 * t),
     -mpmath.inf, mpmath.inf, -1.9),
]


def pole_rows():
    rows = []
    for line, top, bottom, a, b, start in POLES:
        p = mpmath.findroot(bottom, mpmath.mpf(start))
        if not (a < p < b) or abs(bottom(p)) > mpmath.mpf(10) ** -25 or abs(top(p)) < mpmath.mpf(10) ** -3:
            raise SystemExit("%s: no pole inside the range near %s" % (line, start))
        rows.append("%s => none" % line)
    return rows


# (line, inner, a, b, start): ln|inner| falls without bound toward a zero
# of inner inside [a, b] near start, however slowly.
LOG_POLES = [
    ("fMin(ln(abs(x-cos(x))),x,0,2)", lambda t: t - mpmath.cos(t), 0, 2, 0.7),
    ("fMax(-ln(abs(x-cos(x))),x,0,2)", lambda t: t - mpmath.cos(t), 0, 2, 0.7),
    ("fMax(-ln(abs(x-1/3)),x,0,1,4)", lambda t: t - mpmath.mpf(1) / 3, 0, 1, 0.3),
    ("fMin(ln(abs(sin(x)+sin(2/3*x))),x,1,10)", lambda t: mpmath.sin(t) + mpmath.sin(2 * t / 3), 1, 10, 9.4),
]


def _waves(k):
    return lambda t: mpmath.sin(t) + mpmath.sin(k * t)


def _waves_slope(k):
    return lambda t: mpmath.cos(t) + k * mpmath.cos(k * t)


# Double zeros of a sum of two waves (both turn there, sin(x) + sin(5/3 x)
# at 3 pi / 2): the argument's own value beside the zero is below the last
# digit of its terms. (line, inner, slope, a, b, start): the zero is the
# slope's simple zero near start, where inner vanishes too.
DOUBLE_LOG_POLES = [
    ("fMin(ln(abs(sin(x)+sin(5/3*x))),x,3.4124,5.2124)", _waves(mpmath.mpf(5) / 3), _waves_slope(mpmath.mpf(5) / 3),
     3.4124, 5.2124, 4.7),
    ("fMin(ln((sin(x)+sin(5/3*x))^2),x,84.9792,90.0792)", _waves(mpmath.mpf(5) / 3),
     _waves_slope(mpmath.mpf(5) / 3), 84.9792, 90.0792, 89.5),
    ("fMax(-ln(abs(sin(x)+sin(1/3*x))),x,134.3593,138.3593)", _waves(mpmath.mpf(1) / 3),
     _waves_slope(mpmath.mpf(1) / 3), 134.3593, 138.3593, 136.6),
    ("fMax(-ln(abs(sin(x)+sin(1/3*x))),x,78.4106,80.7106)", _waves(mpmath.mpf(1) / 3),
     _waves_slope(mpmath.mpf(1) / 3), 78.4106, 80.7106, 80.1),
]


def log_pole_rows():
    rows = []
    for line, inner, slope, a, b, start in DOUBLE_LOG_POLES:
        p = mpmath.findroot(slope, mpmath.mpf(start))
        if not (a < p < b) or abs(inner(p)) > mpmath.mpf(10) ** -25:
            raise SystemExit("%s: no double zero inside the range near %s" % (line, start))
        rows.append("%s => none" % line)
    for line, inner, a, b, start in LOG_POLES:
        p = mpmath.findroot(inner, mpmath.mpf(start))
        if not (a < p < b) or abs(inner(p)) > mpmath.mpf(10) ** -25:
            raise SystemExit("%s: no zero inside the range near %s" % (line, start))
        rows.append("%s => none" % line)
    return rows


# Turning points whose derivative the exact solver cannot reduce.
TURNED_HARD = [40, 50, 64, 100, 128, 200]


def turned_hard_rows():
    rows = []
    for s in TURNED_HARD:
        f = lambda t: mpmath.cos(t - s) + mpmath.cos(mpmath.sqrt(2) * (t - s))
        rows.append("fMax(cos(x-%d)+cos(\u221a(2)*(x-%d)),x) => %s @ %s" % (s, s, text(f(mpmath.mpf(s))), text(s)))
    f = lambda t: mpmath.cos(t - 50) + mpmath.cos(mpmath.sqrt(2) * (t - 50))
    v, p = peaks(False, f, mpmath.mpf(0), mpmath.mpf(100), 100 * PER_UNIT)[0]
    if abs(p - 50) > 1e-20:
        raise SystemExit("cos(x - 50) + cos(sqrt(2) (x - 50)) over [0, 100]: the best is not at 50")
    rows.append("fMax(cos(x-50)+cos(\u221a(2)*(x-50)),x,0,100) => %s @ %s" % (text(v), text(p)))
    return rows


# (command, expression, f, x): a frequency ratio that is a decimal close to
# a small fraction but not it; near x the waves come to the bound 2 (or
# -2), beyond the best of the false period.
NEAR_FRACTION = [
    ("fMax", "sin(x)+sin(0.3333333333*x)", lambda t: mpmath.sin(t) + mpmath.sin(mpmath.mpf("0.3333333333") * t),
     mpmath.pi / 2 + 2 * mpmath.pi * 4999999999),
    ("fMax", "sin(x)-sin(1.0000000001*x)", lambda t: mpmath.sin(t) - mpmath.sin(mpmath.mpf("1.0000000001") * t),
     mpmath.pi / 2 + 2 * mpmath.pi * 5000000000),
    ("fMin", "cos(x)+cos(0.6666666667*x)", lambda t: mpmath.cos(t) + mpmath.cos(mpmath.mpf("0.6666666667") * t),
     3000000001 * mpmath.pi),
]


def near_fraction_rows():
    rows = []
    for name, expression, f, t in NEAR_FRACTION:
        if abs(f(t)) < mpmath.mpf("1.7"):
            raise SystemExit("%s: no value near the bound at %s" % (expression, t))
        rows.append("%s(%s,x) => none" % (name, expression))
    return rows


def main():
    rng = random.Random(8141)
    lines = ["# Generated by tools/oracles/extremum_multimodal_oracle.py; do not edit.",
             "# line => value @ point, 13 significant digits (mpmath at 30 digits); none: no extremum",
             "# finite ranges with many peaks"]
    lines += finite_rows(rng)
    lines.append("# a peak that beats the next by parts in 10^7")
    lines += narrow_rows()
    lines.append("# two waves over an infinite range")
    lines += infinite_rows()
    lines.append("# products of two waves over an infinite range")
    lines += products_rows()
    lines.append("# finite ranges of 10,000 units and more")
    lines += long_rows(random.Random(8142))
    lines.append("# waves that all turn about one point far from 0")
    lines += turned_rows()
    lines.append("# an end where the value is undefined (x^x at 0)")
    lines += undefined_end_rows()
    lines.append("# a best at the upper end of a finite range")
    lines += upper_end_rows()
    lines.append("# waves with a common period over an infinite range, to 1E-8")
    lines += periodic_rows()
    lines.append("# tens of best points in a range: too many to list")
    lines += many_points_rows()
    lines.append("# kinks: the value where an argument of abs or a root's base is 0")
    lines += kink_rows()
    lines += beside_kink_rows()
    lines.append("# waves that turn about one point the exact solver cannot reach")
    lines += turned_hard_rows()
    lines.append("# poles inside the range: no extremum")
    lines += pole_rows()
    lines += log_pole_rows()
    lines.append("# peaks at points that are no round number, to 1E-9")
    lines += at_peak_rows()
    lines.append("# a frequency ratio close to a fraction but not one: no period, no extremum")
    lines += near_fraction_rows()
    with open(OUT, "w") as out:
        out.write("\n".join(lines) + "\n")
    print("%s: %d lines" % (OUT, len(lines)))


if __name__ == "__main__":
    main()
