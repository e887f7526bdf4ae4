#!/usr/bin/env python3
"""fMin and fMax against mpmath: the value, every point where it is taken,
and only true digits in each point shown.

Kinds of lines (random, fixed seeds):

  kinks       sums of k |sin(r x)| and k |cos(r x)| (r = p/q) plus a
              constant, over 1 to 50 of their periods: fMin at the kinks,
              fMax at the smooth tops between (or their mirrors)
  abs_sum     |sin(a x) + cos(b x)| and |sin(a x) - sin(b x)| over a few
              periods: fMax at the smooth tops
  spike       1/(1 + 10^w (x - c)^2) over [0, 1000] or [-1000, 1000], alone
              or beside sin(x)/10 or x^2/10^5; its mirror for fMin
  two_spikes  two equal spikes of width 10^-3 far apart: both points
  smooth      neighbours the exact method answers: sin(m x)^2 and
              cos(x) + cos(2 x) over a range, cubics on a range
  close_spikes  two equal peaks of width 10^-2 to 10^-3, 0.05 to 0.3
              apart, at a centre up to 990 (or their mirror)
  shared_zeros  k1 |sin(r1 x)| + k2 |sin(r2 x)| + c (or cos), whose kinks
              vanish together: fMin there (or the mirror)
  near_cap    periodic points over 95 to 105 periods, around the 100 an
              answer lists
  precise     the five-operand form with 4 to 9 places: smooth tops, tops
              on an end, cubics

Each kind runs in radians and degrees (kinks and abs_sum) or in Standard
and Decimal mode (the rest).

The truth: the function at 30 digits on a grid of at least 4000 steps and
200 per period over the range, each grid top near the best refined by
golden sections, the range's ends and each spike's centre scored too; the
best value, and every refined point within 1E-12 (relative) of it,
distinct by 1E-7.

A line is right when its value agrees to 2E-9 (relative to 1 at least),
each point shown lies within one unit of its last digit of a true point
(a decimal point claims at least the search's 4 places while it has room
among 10 digits; an exact form claims 1E-12), no true point is shown
twice, and every true point is shown (one at least when more than 100
take the value: an answer lists at most 100).

  extremum_points_digits_oracle.py --vectors
      writes tools/oracles/numeric/extremum_points_digits.txt, the rows
      the casline tests read: "--" lines set the modes, each row is
      "line => value @ point @ point ...".
  extremum_points_digits_oracle.py --volume NEW [OLD] [--show N] [--kind K]
      runs some 2000 lines through casline NEW (and OLD) and prints, per
      kind and mode, the wrong lines, and the lines right with OLD and
      wrong with NEW; --kind runs one kind alone.
"""

import math
import multiprocessing
import os
import random
import re
import sys
from fractions import Fraction

import mpmath

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from extremum_points_volume_check import run, split_list  # noqa: E402

mpmath.mp.dps = 30
MP = mpmath.mpf
PI = mpmath.pi

HERE = os.path.dirname(os.path.abspath(__file__))
VECTORS = os.path.join(HERE, "numeric", "extremum_points_digits.txt")
MOST_LISTED = 100


# ---- the lines ----

class Case:
    def __init__(self, kind, line, is_min, f, lo, hi, period, named=(), degrees=False):
        # period: the shortest wave's, which sets the grid's density
        self.kind, self.line, self.is_min, self.f = kind, line, is_min, f
        self.lo, self.hi, self.period, self.named, self.degrees = lo, hi, period, list(named), degrees


def ratio_text(r):
    p, q = r.numerator, r.denominator
    top = "x" if p == 1 else "%d*x" % p
    return top if q == 1 else "%s/%d" % (top, q)


def wave_period(rates, unit_half):
    """The common period (in the line's units) of waves of the given rates,
    over which |wave| repeats too: 2 half-units divided by the rates' gcd."""
    g = rates[0]
    for r in rates[1:]:
        g = Fraction(math.gcd(g.numerator * r.denominator, r.numerator * g.denominator),
                     g.denominator * r.denominator)
    return 2 * unit_half / g


def kinks(rng, count, degrees):
    out = []
    unit = PI / 180 if degrees else MP(1)
    half = MP(180) if degrees else PI
    rates = [Fraction(1), Fraction(2), Fraction(3), Fraction(1, 2), Fraction(1, 3), Fraction(2, 3), Fraction(3, 2)]
    while len(out) < count:
        n = rng.choice([1, 1, 2])
        terms, texts, rs = [], [], []
        for _ in range(n):
            w = rng.choice(["sin", "cos"])
            r = rng.choice(rates)
            k = rng.choice([1, 1, 2])
            fn = mpmath.sin if w == "sin" else mpmath.cos
            terms.append((fn, MP(r.numerator) / r.denominator, k))
            texts.append("%sabs(%s(%s))" % ("" if k == 1 else "%d*" % k, w, ratio_text(r)))
            rs.append(r)
        c = rng.choice([0, 0, 1, -2])
        body = "+".join(texts) + ("" if c == 0 else "%+d" % c)
        period = wave_period(rs, half)
        shortest = min(2 * half * r.denominator / r.numerator for r in rs)
        periods = rng.randint(1, 50)
        lo = rng.randint(-10, 5) * (30 if degrees else 1)
        hi = lo + max(1, int(mpmath.nint(periods * period / 2)))
        f = (lambda terms, c: lambda x: sum(k * abs(fn(r * x * unit)) for fn, r, k in terms) + c)(terms, c)
        is_min = rng.random() < 0.5
        mirror = rng.random() < 0.25
        if mirror:
            g = (lambda h: lambda x: -h(x))(f)
            line = "f%s(-(%s),x,%d,%d)" % ("Max" if is_min else "Min", body, lo, hi)
            out.append(Case("kinks", line, not is_min, g, lo, hi, shortest, degrees=degrees))
        else:
            line = "f%s(%s,x,%d,%d)" % ("Min" if is_min else "Max", body, lo, hi)
            out.append(Case("kinks", line, is_min, f, lo, hi, shortest, degrees=degrees))
    return out


def abs_sum(rng, count, degrees):
    out = []
    unit = PI / 180 if degrees else MP(1)
    half = MP(180) if degrees else PI
    while len(out) < count:
        a, b = rng.choice([(1, 1), (1, 2), (2, 1), (1, 3), (2, 3)])
        shape = rng.choice(["sin(%s)+cos(%s)", "sin(%s)-sin(%s)", "cos(%s)+cos(%s)"])
        if shape == "sin(%s)-sin(%s)" and a == b:
            continue
        fa = mpmath.sin if shape.startswith("sin") else mpmath.cos
        fb = mpmath.cos if "+cos" in shape else (mpmath.sin if "-sin" in shape else mpmath.cos)
        sign = -1 if "-" in shape else 1
        f = (lambda a, b, fa, fb, s: lambda x: abs(fa(a * x * unit) + s * fb(b * x * unit)))(a, b, fa, fb, sign)
        period = wave_period([Fraction(a), Fraction(b)], half)
        shortest = 2 * half / max(a, b)
        lo = rng.randint(-5, 3) * (30 if degrees else 1)
        hi = lo + max(1, int(mpmath.nint(rng.randint(1, 6) * period)))
        body = "abs(" + shape % (ratio_text(Fraction(a)), ratio_text(Fraction(b))) + ")"
        out.append(Case("abs_sum", "fMax(%s,x,%d,%d)" % (body, lo, hi), False, f, lo, hi, shortest, degrees=degrees))
    return out


def lorentz(w, c):
    return lambda x: 1 / (1 + MP(10) ** w * (x - c) ** 2)


def spike(rng, count):
    backs = {"0": lambda x: 0, "sin(x)/10": lambda x: mpmath.sin(x) / 10, "x^2/10^5": lambda x: x ** 2 / 10 ** 5}
    out = []
    while len(out) < count:
        lo, hi = rng.choice([(0, 1000), (-1000, 1000), (0, 100)])
        w = rng.choice([8, 10, 12])
        c = round(rng.uniform(lo + 1, hi - 1), rng.choice([1, 2]))
        back = rng.choice(list(backs))
        peak = lorentz(w, MP(str(c)))
        bf = backs[back]
        text = "1/(1+10^%d*(x-%s)^2)" % (w, c) if c >= 0 else "1/(1+10^%d*(x+%s)^2)" % (w, -c)
        named = [(MP(str(c)), 30 * MP(10) ** (-w / 2))]
        if rng.random() < 0.3:
            f = (lambda p, q: lambda x: -p(x) - q(x))(peak, bf)
            line = "fMin(-%s%s,x,%d,%d)" % (text, "" if back == "0" else "-" + back, lo, hi)
            out.append(Case("spike", line, True, f, lo, hi, None, named))
        else:
            f = (lambda p, q: lambda x: p(x) + q(x))(peak, bf)
            line = "fMax(%s%s,x,%d,%d)" % (text, "" if back == "0" else "+" + back, lo, hi)
            out.append(Case("spike", line, False, f, lo, hi, None, named))
    return out


def two_spikes(rng, count):
    out = []
    while len(out) < count:
        lo, hi = rng.choice([(0, 1000), (0, 100), (-500, 500)])
        a, b = sorted(rng.sample(range(lo + 1, hi), 2))
        if b - a < 3:
            continue
        f = (lambda p, q: lambda x: p(x) + q(x))(lorentz(6, MP(a)), lorentz(6, MP(b)))
        ta = "(x-%d)" % a if a >= 0 else "(x+%d)" % -a
        tb = "(x-%d)" % b if b >= 0 else "(x+%d)" % -b
        line = "fMax(1/(1+10^6*%s^2)+1/(1+10^6*%s^2),x,%d,%d)" % (ta, tb, lo, hi)
        out.append(Case("two_spikes", line, False, f, lo, hi, None, [(MP(a), MP(10) ** -2), (MP(b), MP(10) ** -2)]))
    return out


def smooth(rng, count):
    out = []
    while len(out) < count:
        r = rng.random()
        is_min = rng.random() < 0.5
        lo, hi = rng.choice([(0, 10), (-3, 7), (0, 20)])
        name = "fMin" if is_min else "fMax"
        if r < 0.4:
            m = rng.choice([1, 2, 3])
            f = (lambda m: lambda x: mpmath.sin(m * x) ** 2)(m)
            line = "%s(sin(%s)^2,x,%d,%d)" % (name, ratio_text(Fraction(m)), lo, hi)
            out.append(Case("smooth", line, is_min, f, lo, hi, PI / m))
        elif r < 0.7:
            f = lambda x: mpmath.cos(x) + mpmath.cos(2 * x)
            out.append(Case("smooth", "%s(cos(x)+cos(2*x),x,%d,%d)" % (name, lo, hi), is_min, f, lo, hi, 2 * PI))
        else:
            p = [rng.randint(-5, 5) for _ in range(3)]
            lo, hi = -rng.randint(1, 4), rng.randint(1, 4)
            f = (lambda p: lambda x: x ** 3 + p[0] * x ** 2 + p[1] * x + p[2])(p)
            line = "%s(x^3%+d*x^2%+d*x%+d,x,%d,%d)" % (name, p[0], p[1], p[2], lo, hi)
            out.append(Case("smooth", line, is_min, f, lo, hi, None))
    return out


def close_spikes(rng, count):
    """Two equal narrow peaks close together at a centre of some size: the
    derivative's numerator is ill-conditioned there."""
    out = []
    while len(out) < count:
        w = rng.choice([4, 5, 6])
        d = rng.choice(["0.05", "0.1", "0.2", "0.3"])
        c = rng.randint(10, 990) if rng.random() < 0.7 else round(rng.uniform(10, 990), 1)
        a, b = MP(str(c)), MP(str(c)) + MP(d)
        if rng.random() < 0.7:
            lo, hi = int(c) - 5, int(c) + 5
        else:
            lo, hi = 0, 1000
        half = min(30 * MP(10) ** (-MP(w) / 2), MP(d) / 2)
        body = "1/(1+10^%d*(x-%s)^2)+1/(1+10^%d*(x-%s)^2)" % (w, c, w, mpmath.nstr(b, 8))
        peaks = (lambda p, q: lambda x: p(x) + q(x))(lorentz(w, a), lorentz(w, b))
        named = [(a, half), (b, half)]
        if rng.random() < 0.3:
            f = (lambda h: lambda x: -h(x))(peaks)
            out.append(Case("close_spikes", "fMin(-(%s),x,%d,%d)" % (body, lo, hi), True, f, lo, hi, None, named))
        else:
            out.append(Case("close_spikes", "fMax(%s,x,%d,%d)" % (body, lo, hi), False, peaks, lo, hi, None, named))
    return out


def shared_zeros(rng, count):
    """k1 |sin(r1 x)| + k2 |sin(r2 x)| (or cos) + c, whose kinks vanish
    together at some points: fMin there, or the mirror."""
    out = []
    rates = [Fraction(1), Fraction(2), Fraction(3), Fraction(1, 2), Fraction(1, 3), Fraction(2, 3)]
    while len(out) < count:
        r1, r2 = rng.sample(rates, 2)
        w1, w2 = rng.choice([("sin", "sin"), ("sin", "sin"), ("sin", "cos")])
        k1, k2 = rng.choice([1, 1, 2]), rng.choice([1, 2])
        c = rng.choice([0, 0, 1, -2])
        f1 = mpmath.sin if w1 == "sin" else mpmath.cos
        f2 = mpmath.sin if w2 == "sin" else mpmath.cos
        body = "%sabs(%s(%s))+%sabs(%s(%s))%s" % ("" if k1 == 1 else "%d*" % k1, w1, ratio_text(r1),
                                                  "" if k2 == 1 else "%d*" % k2, w2, ratio_text(r2),
                                                  "" if c == 0 else "%+d" % c)
        g = (lambda a, b, k1, k2, f1, f2, c: lambda x: k1 * abs(f1(a * x)) + k2 * abs(f2(b * x)) + c)(
            MP(r1.numerator) / r1.denominator, MP(r2.numerator) / r2.denominator, k1, k2, f1, f2, c)
        period = wave_period([r1, r2], PI)
        shortest = min(2 * PI * r.denominator / r.numerator for r in (r1, r2))
        lo = rng.randint(-3, 3)
        hi = lo + max(2, int(mpmath.nint(rng.randint(1, 12) * period / 2)))
        if rng.random() < 0.3:
            f = (lambda h: lambda x: -h(x))(g)
            out.append(Case("shared_zeros", "fMax(-(%s),x,%d,%d)" % (body, lo, hi), False, f, lo, hi, shortest))
        else:
            out.append(Case("shared_zeros", "fMin(%s,x,%d,%d)" % (body, lo, hi), True, g, lo, hi, shortest))
    return out


def near_cap(rng, count):
    """Periodic points over ranges of 95 to 105 periods, around the 100 a
    list holds."""
    out = []
    while len(out) < count:
        shape = rng.choice(["cusp", "square", "flat"])
        if shape == "cusp":
            body = "-(abs(sin(x/3))+1/2*abs(cos(2*x/3+1))+1/2)"
            f = lambda x: -(abs(mpmath.sin(x / 3)) + abs(mpmath.cos(2 * x / 3 + 1)) / 2 + MP(1) / 2)
            own, shortest, is_min = 3 * PI, 3 * PI, True
        elif shape == "square":
            m = rng.choice([1, 2])
            body = "sin(%s)^2" % ratio_text(Fraction(m))
            f = (lambda m: lambda x: mpmath.sin(m * x) ** 2)(m)
            own, shortest, is_min = PI / m, PI / m, True
        else:
            body = "abs(cos(x))-1"
            f = lambda x: abs(mpmath.cos(x)) - 1
            own, shortest, is_min = PI, PI, False
        lo = rng.randint(0, 3)
        hi = lo + int(mpmath.nint(rng.uniform(95, 105) * own))
        line = "%s(%s,x,%d,%d)" % ("fMin" if is_min else "fMax", body, lo, hi)
        out.append(Case("near_cap", line, is_min, f, lo, hi, shortest))
    return out


def precise(rng, count):
    """The five-operand form with 4 to 9 places: smooth tops, tops on an
    end, and neighbours."""
    out = []
    shapes = [
        ("abs(sin(x))", lambda x: abs(mpmath.sin(x)), False),
        ("abs(sin(2*x+1))", lambda x: abs(mpmath.sin(2 * x + 1)), False),
        ("abs(sin(x))+abs(cos(x))", lambda x: abs(mpmath.sin(x)) + abs(mpmath.cos(x)), False),
        ("abs(cos(x/3))+1", lambda x: abs(mpmath.cos(x / 3)) + 1, False),
        ("cos(x)+cos(2*x)", lambda x: mpmath.cos(x) + mpmath.cos(2 * x), None),
        ("sin(x)", lambda x: mpmath.sin(x), None),
    ]
    while len(out) < count:
        places = rng.randint(4, 9)
        if rng.random() < 0.3:
            p = [rng.randint(-5, 5) for _ in range(2)]
            body = "x^3%+d*x^2%+d*x" % (p[0], p[1])
            f = (lambda p: lambda x: x ** 3 + p[0] * x ** 2 + p[1] * x)(p)
            lo, hi, is_min, period = -rng.randint(1, 4), rng.randint(1, 4), rng.random() < 0.5, None
        else:
            body, f, fixed = rng.choice(shapes)
            lo = rng.randint(0, 2) if "cos(x/3)" not in body else 0
            hi = lo + rng.choice([10, 20, 30])
            is_min = (rng.random() < 0.5) if fixed is None else fixed
            period = 2 * PI
        line = "%s(%s,x,%d,%d,%d)" % ("fMin" if is_min else "fMax", body, lo, hi, places)
        out.append(Case("precise", line, is_min, f, lo, hi, period))
    return out


# ---- the truth ----

def golden(g, a, b, steps=110):
    r = (mpmath.sqrt(5) - 1) / 2
    a, b = MP(a), MP(b)
    for _ in range(steps):
        c, d = b - r * (b - a), a + r * (b - a)
        if g(c) >= g(d):
            b = d
        else:
            a = c
    return (a + b) / 2


def truth(case):
    sign = -1 if case.is_min else 1
    g = lambda t: sign * case.f(t)
    a, b = MP(case.lo), MP(case.hi)
    n = 4000
    if case.period is not None:
        n = max(n, int(100 * (b - a) / case.period))
    grid = [a + (b - a) * i / n for i in range(n + 1)]
    vals = [g(t) for t in grid]
    spread = max(vals) - min(vals)
    near = max(vals) - MP("0.05") * spread
    # a top within a step of an end shows no turn on the grid
    cands = [a, b, golden(g, grid[0], grid[1]), golden(g, grid[n - 1], grid[n])]
    for i in range(1, n):
        if vals[i] >= vals[i - 1] and vals[i] >= vals[i + 1] and vals[i] >= near:
            cands.append(golden(g, grid[i - 1], grid[i + 1]))
    for t, half in case.named:
        lo_n, hi_n = max(a, t - half), min(b, t + half)
        if lo_n < hi_n:
            cands.append(golden(g, lo_n, hi_n, 200))
            cands.append(t)
    scored = sorted(((g(t), t) for t in cands), key=lambda p: p[1])
    best = max(v for v, _ in scored)
    same = MP(10) ** -12 * max(1, abs(best))
    # Of two candidates one point apart, the better stands for it: an end
    # a hair outside a top is no point where the value is taken.
    points = []
    for v, t in sorted(scored, key=lambda p: -p[0]):
        if best - v <= same and not any(abs(t - p) <= MP(10) ** -7 * max(1, abs(t)) for p in points):
            points.append(t)
    return sign * best, sorted(points)


# ---- reading and judging answers ----

DECIMAL = re.compile(r"-?(\d+)(?:\.(\d+))?(?:\u1d07([+-]?\d+))?")


def number(text):
    """(value, unit): the printed number and one unit of the last digit it
    claims; None when it is no number."""
    text = text.strip().replace("\u2212", "-")
    m = DECIMAL.fullmatch(text)
    if m:
        whole, frac, exp = m.group(1), m.group(2) or "", int(m.group(3) or 0)
        value = MP(text.replace("\u1d07", "e"))
        if m.group(3) is not None:
            return value, MP(10) ** (exp - len(frac))
        # trailing zeros are dropped: a point claims the search's places
        # while the display has room for them
        places = max(len(frac), min(4, 10 - len(whole.lstrip("0") or "0")))
        return value, MP(10) ** -places
    t = text.replace("\u00d7", "*").replace("\u03c0", "pi").replace("^", "**").replace("\u221a", "sqrt")
    t = t.replace("tan\u207b\u00b9", "atan").replace("sin\u207b\u00b9", "asin").replace("cos\u207b\u00b9", "acos")
    if not re.fullmatch(r"[0-9a-z+\-*/(). ]*", t) or "\u221e" in text:
        return None
    names = {"pi": mpmath.pi, "sqrt": mpmath.sqrt, "atan": mpmath.atan, "asin": mpmath.asin, "acos": mpmath.acos,
             "sin": mpmath.sin, "cos": mpmath.cos}
    try:
        v = MP(eval(t, {"__builtins__": {}}, names))
    except Exception:
        return None
    return v, MP(10) ** -12 * max(1, abs(v))


def judge(shown, value, points):
    parts = split_list(shown.strip())
    if parts is None or len(parts) < 2 or "=" not in parts[0]:
        return "no answer"
    v = number(parts[0].split("=", 1)[1])
    if v is None or abs(v[0] - value) > 2 * MP(10) ** -9 * max(1, abs(value)):
        return "value"
    hits = [0] * len(points)
    for part in parts[1:]:
        p = number(part.split("=", 1)[1]) if "=" in part else None
        if p is None:
            return "point"
        i = min(range(len(points)), key=lambda j: abs(points[j] - p[0]))
        if abs(points[i] - p[0]) > p[1] * (1 + MP(10) ** -9):
            near = abs(points[i] - p[0]) <= MP(10) ** -4 * max(1, abs(points[i]))
            return "false digits" if near else "stray point"
        hits[i] += 1
    if any(h > 1 for h in hits):
        return "point twice"
    if len(points) <= MOST_LISTED and any(h == 0 for h in hits):
        return "missing point"
    return "ok"


# ---- running ----

KINDS = [
    ("kinks", lambda rng: kinks(rng, 260, False), ["--standard", "--decimal"]),
    ("kinks_deg", lambda rng: kinks(rng, 120, True), ["--standard --angle deg", "--decimal --angle deg"]),
    ("abs_sum", lambda rng: abs_sum(rng, 60, False), ["--standard", "--decimal"]),
    ("abs_sum_deg", lambda rng: abs_sum(rng, 30, True), ["--standard --angle deg"]),
    ("spike", lambda rng: spike(rng, 100), ["--standard", "--decimal"]),
    ("two_spikes", lambda rng: two_spikes(rng, 40), ["--standard", "--decimal"]),
    ("smooth", lambda rng: smooth(rng, 60), ["--standard", "--decimal"]),
    ("close_spikes", lambda rng: close_spikes(rng, 100), ["--standard", "--decimal"]),
    ("shared_zeros", lambda rng: shared_zeros(rng, 100), ["--standard", "--decimal"]),
    ("near_cap", lambda rng: near_cap(rng, 40), ["--standard"]),
    ("precise", lambda rng: precise(rng, 100), ["--standard", "--decimal"]),
]


def all_cases():
    rng = random.Random(20261216)
    return [(name, make(rng), modes) for name, make, modes in KINDS]


_CASES = []


def _truth_of(i):
    return truth(_CASES[i])


def truths_of(cases):
    """The truths of the cases, six at a time (the workers fork with the
    cases, whose functions do not pickle)."""
    _CASES[:] = cases
    with multiprocessing.get_context("fork").Pool(6) as pool:
        return pool.map(_truth_of, range(len(cases)))


def volume(new, old, show, only=None):
    totals = {"lines": 0, "wrong": 0, "wrong_old": 0, "worse": 0}
    if True:
        for name, cases, modes in all_cases():
            if only is not None and name != only:
                continue
            truths = truths_of(cases)
            lines = [c.line for c in cases]
            for mode in modes:
                shown = run(new, mode, lines)
                verdicts = [judge(s, *t) for s, t in zip(shown, truths)]
                wrong = [i for i, v in enumerate(verdicts) if v != "ok"]
                text = "%-12s %-24s lines %4d wrong %3d" % (name, mode, len(lines), len(wrong))
                totals["lines"] += len(lines)
                totals["wrong"] += len(wrong)
                if old is not None:
                    before = run(old, mode, lines)
                    old_verdicts = [judge(s, *t) for s, t in zip(before, truths)]
                    wrong_old = [i for i, v in enumerate(old_verdicts) if v != "ok"]
                    worse = [i for i in wrong if old_verdicts[i] == "ok"]
                    totals["wrong_old"] += len(wrong_old)
                    totals["worse"] += len(worse)
                    text += "   before: wrong %3d   right before, wrong now %d" % (len(wrong_old), len(worse))
                    for i in worse:
                        text += "\n    WORSE %s | before %s | now %s (%s)" % (lines[i], before[i], shown[i], verdicts[i])
                print(text)
                for i in wrong[:show]:
                    value, points = truths[i]
                    print("    %s -> %s (%s) | truth %s @ %s" % (
                        lines[i], shown[i], verdicts[i], mpmath.nstr(value, 12),
                        ", ".join(mpmath.nstr(p, 12) for p in points[:12])))
                sys.stdout.flush()
    print("total lines %(lines)d wrong %(wrong)d" % totals +
          ("" if old is None else "; before: wrong %(wrong_old)d; right before and wrong now %(worse)d" % totals))


# The rows the tests read: lines each of whose kind broke in its own way.
VECTOR_ROWS = [
    ("--standard", [
        "fMax(abs(sin(x)),x,0,10)",
        "fMax(abs(cos(x)),x,0,7)",
        "fMax(abs(sin(x))+abs(cos(x)),x,0,10)",
        "fMin(abs(sin(x))+abs(cos(x)),x,0,10)",
        "fMax(abs(sin(x)),x,-10,10)",
        "fMin(abs(sin(x))+1,x,-10,10)",
        "fMax(abs(sin(2*x/3))+abs(cos(x)),x,0,30)",
        "fMax(abs(sin(x)+cos(2*x)),x,0,12)",
        "fMax(1/(1+10^6*(x-672)^2)+1/(1+10^6*(x-663)^2),x,0,1000)",
        "fMax(1/(1+10^8*(x-0.63)^2)+1/(1+10^8*(x-0.69)^2),x,0,1)",
        "fMax(-(abs(cos(x/3))+abs(cos(x))-2),x,-10,894)",
        "fMin(max(sin(x),cos(x)),x,-5,10)",
        "fMin(max(sin(x),cos(x)),x,0,20)",
        "fMax(1/(1+10^4*(x-300)^2)+1/(1+10^4*(x-300.1)^2),x,295,305)",
        "fMax(1/(1+10^6*(x-78)^2)+1/(1+10^6*(x-78.1)^2),x,70,80)",
        "fMin(1/(1+10^6*(x-78)^2)+1/(1+10^6*(x-78.1)^2),x,78.04,78.06)",
        "fMax(1/(1+10^6*(x-1)^2)+1/(1+10^6*(x-2)^2),x,0,3)",
        "fMax(1/(1+10^8*(x-5000)^2)+1/(1+10^8*(x-5000.03)^2),x,4999,5001)",
        "fMin(-(abs(sin(x/3))+1/2*abs(cos(2*x/3+1))+1/2),x,0,943)",
        "fMin(sin(x)^2,x,2,316)",
        "fMax(abs(sin(x)),x,0,10,9)",
        "fMax(abs(cos(x/3))+1,x,0,10,9)",
        "fMin(x^2-2*x,x,-3,3,8)",
        "fMin(cos(x)+cos(2*x),x,2,22,9)",
        "fMax(abs(cos(x/3))+1,x,0,30,6)",
        "fMax(1/(1+10^8*(x-1)^2)+(1+10^(-10))/(1+10^8*(x-1.1)^2),x,0,3)",
        "fMax(1/(1+10^8*(x-2)^2)+(1-10^(-11))/(1+10^8*(x-2.5)^2),x,0,3)",
        "fMin(-(1/(1+10^6*(x-78)^2))-(1+10^(-10))/(1+10^6*(x-78.1)^2),x,70,80)",
        "fMax(1/(1+10^8*(x+1)^2)+(1+10^(-11))/(1+10^8*(x+1.1)^2),x,-3,0)",
        "fMax(sin(x)+10^(-11)*x,x,0,20,9)",
        "fMax(sin(x)-10^(-11)*x,x,0,20,9)",
        "fMin(sin(x),x,0,628)",
        "fMax(cos(x)^2,x,1,314.15926537)",
        "fMin(sin(x)^2,x,0,311.01767272)",
        "fMax(1/(1+10^4*(x-101)^2)+1/(1+10^4*(x-99)^2),x,95,105)",
        "fMax(1/(1+10^8*(x-1-1/100)^2)+1/(1+10^8*(x-1+1/100)^2),x,-1,3)",
        "fMax(1/(1+10^8*(x+10-1/100)^2)+1/(1+10^8*(x+10+1/100)^2),x,-12,-8)",
        "fMax(-(x-sqrt(2))^2*(x-sqrt(3))^2,x,0,3)",
        "fMin((x-sqrt(3))^2*(x-sqrt(5))^2,x,-1,4)",
        "fMin(sin(x),x,10.99557428,70.6858347057703)",
        "fMax(1/(1+10^12*(x-2)^2)+(1+2*10^(-12))/(1+10^12*(x-3)^2),x,1,8)",
        "fMax(1/(1+10^12*(x-2)^2)+(1-3*10^(-12))/(1+10^12*(x-3)^2),x,1,8)",
        "fMax(1/(1+10^8*(x-520)^2)+(1+2*10^(-12))/(1+10^8*(x-520.01)^2),x,519,526)",
        "fMax(1/(1+10^6*(x-5000)^2)+(1-3*10^(-12))/(1+10^6*(x-5000.01)^2),x,4999,5006)",
        "fMax(1/(1+10^12*(x-5000)^2)+(1+5*10^(-12))/(1+10^12*(x-5010)^2),x,4999,5011)",
        "fMin(sin(x),x,3*pi/2,3*pi/2+2*pi*97)",
        "fMin(sin(x),x,-pi/2,391*pi/2)",
        "fMax(cos(x)^2,x,1,100*pi)",
        "fMin(sin(x)^2,x,0,99*pi)",
    ]),
    ("--decimal", [
        "fMax(1/(1+10^12*(x-482.9)^2),x,0,1000)",
        "fMin(-1/(1+10^12*(x+523.3)^2),x,-1000,1000)",
        "fMax(1/(1+10^12*(x-94.33)^2)+sin(x)/10,x,0,100)",
        "fMax(1/(1+10^12*(x-4.12)^2)+x^2/100,x,-10,10)",
        "fMax(abs(sin(x))+abs(cos(x)),x,0,10)",
        "fMin(max(sin(x),cos(x)),x,-5,10)",
        "fMax(1/(1+10^8*(x-1)^2)+(1+10^(-10))/(1+10^8*(x-1.1)^2),x,0,3)",
    ]),
    ("--standard --angle deg", [
        "fMax(abs(sin(x)),x,0,1000)",
        "fMin(abs(cos(x))+abs(sin(2*x))+1,x,-100,500)",
        "fMax(abs(sin(x/2))-2,x,-180,1000)",
        "fMax(abs(sin(x)-sin(3*x)),x,0,400)",
        "fMin(abs(sin(x))+1,x,0,1000)->r",
        "fMin(abs(cos(2*x+90))+1,x,-360,3240)->r",
        "fMin(cos(x)+cos(2*x),x,0,360,8)",
        "fMax(cos(x)^2,x,0,1000,8)",
        "fMax(cos(x)^2-10^(-8)*x,x,0,1000,9)",
        "fMax(sin(x),x,0,720,6)",
        "fMax(cos(2*x)+1,x,0,720,5)",
    ]),
]


def vector_case(line, degrees):
    """The line's case, its function read from the text."""
    m = re.fullmatch(r"f(Min|Max)\((.*),x,([-\d.*/+pi]+),([-\d.*/+pi]+?)(?:,\d)?\)(->r)?", line)
    body = m.group(2)
    unit = PI / 180 if degrees else MP(1)
    text = body.replace("^", "**")
    env = {"abs": abs, "max": max, "sin": lambda t: mpmath.sin(t * unit), "cos": lambda t: mpmath.cos(t * unit),
           "sqrt": mpmath.sqrt, "pi": mpmath.pi}
    f = (lambda text: lambda x: eval(text, {"__builtins__": {}}, dict(env, x=x)))(text)
    named = [(MP(c), MP(10) ** -2) for c in re.findall(r"\(x-([\d.]+)\)", body)]
    named += [(-MP(c), MP(10) ** -2) for c in re.findall(r"\(x\+([\d.]+)\)", body)]
    period = MP(360) if degrees else 2 * PI
    if "10^" in body:
        period = None
    # an end may be a multiple of pi, taken exactly
    ends = [MP(eval(e, {"__builtins__": {}}, {"pi": mpmath.pi})) for e in (m.group(3), m.group(4))]
    return Case("row", line, m.group(1) == "Min", f, ends[0], ends[1], period, named, degrees)


def write_vectors():
    rows = ["# Generated by tools/oracles/extremum_points_digits_oracle.py --vectors; do not edit.",
            "# line => value @ point @ ...: every point where the value is taken (mpmath, 30 digits)"]
    for mode, lines in VECTOR_ROWS:
        rows.append(mode)
        for line in lines:
            value, points = truth(vector_case(line, "deg" in mode))
            rows.append("%s => %s%s" % (line, mpmath.nstr(value, 15),
                                        "".join(" @ " + mpmath.nstr(p, 15) for p in points)))
    with open(VECTORS, "w") as out:
        out.write("\n".join(rows) + "\n")


def main():
    if "--vectors" in sys.argv:
        write_vectors()
        return
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    show = 5
    if "--show" in sys.argv:
        show = int(sys.argv[sys.argv.index("--show") + 1])
        args = [a for a in args if a != str(show)]
    only = None
    if "--kind" in sys.argv:
        only = sys.argv[sys.argv.index("--kind") + 1]
        args = [a for a in args if a != only]
    volume(args[0], args[1] if len(args) > 1 else None, show, only)


if __name__ == "__main__":
    main()
