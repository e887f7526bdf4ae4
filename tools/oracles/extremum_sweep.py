#!/usr/bin/env python3
"""A volume check of fMin and fMax against mpmath, through casline.

Not a vector writer: it generates many lines of one family, runs them
through a casline binary (Standard and Decimal mode, Real), and compares
each answer with mpmath's extremum at 50 digits. Families:

  cusp     real odd roots with a cusp where their base is 0
           ((x-a)^(2/3), -(x^3-b)^(2/3), x^(2/3)*(x-c), |x-a|^(1/3), ...)
           and smooth neighbours that must keep their answers;
  spike    narrow peaks 1/(1+k*(x-c)^2) and e^(-k*(x-c)^2), alone and
           beside a wave that sends them to the numeric search;
  pair     two kinks close together, |x-a|+|x-a-d|;
  equal    cusps that take the extremum at two or three points, equal
           weights or a product of bases (one without a closed-form
           zero, x^3-2x-5, among them), also beside a wave that sends
           them to the numeric search, and unequal neighbours.

mpmath's extremum: the ends of a closed range, every zero of the
derivative found by findroot from a grid of 4000 starts and from the
hints of the family (a spike's centre), and every zero of a kink (the
base of a root, an argument of abs) found by bisection where it changes
sign on the grid or at its hint; the best of them. A line is right when
the shown value is within 1E-7 of the true one (relative, at least 1)
and each shown point within 2E-3 of a point where it is attained, with
every such point shown (within 2E-3); "none"
(the list holding only the expression) is no answer, counted apart; an
error is counted apart too. Anything else is wrong.

    python3 tools/oracles/extremum_sweep.py --family cusp --casline build/bin/casline --out /tmp/new.txt

writes one result line per case to --out, for comparing two binaries
line by line (--compare OLD NEW prints the lines whose verdict changed).
"""

import argparse
import fractions
import math
import random
import subprocess
import sys

import mpmath

mpmath.mp.dps = 50
GRID = 4000
REACH = 20


def real_root_power(u, p, q):
    """u^(p/q) for an odd q as a real number: the real q-th root, then p."""
    if u == 0:
        return mpmath.mpf(0) if p > 0 else mpmath.inf
    r = abs(u) ** (mpmath.mpf(1) / q)
    if u < 0:
        r = -r
    return r ** p


class Case:
    def __init__(self, line, is_min, f, lo, hi, kinks=(), hints=()):
        self.line = line
        self.is_min = is_min
        self.f = f
        self.lo = lo
        self.hi = hi
        self.kinks = list(kinks)
        self.hints = list(hints)


def bisect_zero(g, a, b):
    ga, gb = g(a), g(b)
    if ga == 0:
        return a
    if gb == 0:
        return b
    if (ga < 0) == (gb < 0):
        return None
    for _ in range(200):
        m = (a + b) / 2
        gm = g(m)
        if gm == 0:
            return m
        if (gm < 0) == (ga < 0):
            a, ga = m, gm
        else:
            b = m
    return (a + b) / 2


def golden(g, lo, hi):
    """The point of [lo, hi] where g is greatest, g taken as unimodal."""
    r = (mpmath.sqrt(5) - 1) / 2
    c, d = hi - r * (hi - lo), lo + r * (hi - lo)
    gc, gd = g(c), g(d)
    for _ in range(160):
        if gc >= gd:
            hi, d, gd = d, c, gc
            c = hi - r * (hi - lo)
            gc = g(c)
        else:
            lo, c, gc = c, d, gd
            d = lo + r * (hi - lo)
            gd = g(d)
    return (lo + hi) / 2


def oracle(case):
    """(value, [points]) of the true extremum, or None when the family's
    range holds none (the search reaches past REACH)."""
    infinite = case.lo is None or case.hi is None
    a = mpmath.mpf(-REACH if case.lo is None else case.lo)
    b = mpmath.mpf(REACH if case.hi is None else case.hi)
    sign = -1 if case.is_min else 1
    grid = [a + (b - a) * mpmath.mpf(i) / GRID for i in range(GRID + 1)]

    def val(t):
        try:
            v = case.f(t)
        except (ZeroDivisionError, ValueError):
            return None
        if isinstance(v, mpmath.mpc):
            if abs(mpmath.im(v)) > mpmath.mpf(10) ** -25:
                return None
            v = mpmath.re(v)
        return v

    cands = []
    if case.lo is not None:
        cands.append(a)
    if case.hi is not None:
        cands.append(b)
    values = [val(t) for t in grid]
    # A hint is a point of the range as good as any: a spike narrower
    # than findroot's difference step is found at its centre only.
    starts = list(case.hints)
    cands += [h for h in case.hints if a <= h <= b]
    for i in range(1, GRID):
        if values[i] is None or values[i - 1] is None or values[i + 1] is None:
            continue
        if sign * values[i] >= sign * values[i - 1] and sign * values[i] >= sign * values[i + 1]:
            starts.append(grid[i])
            cands.append(grid[i])
    for s in starts:
        try:
            root = mpmath.findroot(lambda t: mpmath.diff(case.f, t), mpmath.mpf(s))
        except (ValueError, ZeroDivisionError, TypeError):
            continue
        if isinstance(root, mpmath.mpc):
            if abs(mpmath.im(root)) > mpmath.mpf(10) ** -20:
                continue
            root = mpmath.re(root)
        if a <= root <= b:
            cands.append(root)
    # findroot can leave a peak for a far zero of the derivative: each grid
    # peak is also searched by golden sections between its neighbours, and
    # each hint at every scale from 1E-2 down to 1E-20.
    step = (b - a) / GRID
    brackets = [(t - step, t + step) for t in starts[len(case.hints):]]
    brackets += [(h - mpmath.mpf(10) ** -k, h + mpmath.mpf(10) ** -k) for h in case.hints for k in range(2, 21, 2)]
    for lo_b, hi_b in brackets:
        if not max(a, lo_b) < min(b, hi_b):
            continue  # a hint outside the range
        t = golden(lambda u: sign * val(u) if val(u) is not None else -mpmath.inf, max(a, lo_b), min(b, hi_b))
        cands.append(t)
    for g, hint in case.kinks:
        gv = [g(t) for t in grid]
        for i in range(GRID):
            z = bisect_zero(g, grid[i], grid[i + 1]) if (gv[i] < 0) != (gv[i + 1] < 0) or gv[i] == 0 else None
            if z is not None:
                cands.append(z)
        if hint is not None and a <= hint <= b:
            try:
                z = mpmath.findroot(g, mpmath.mpf(hint))
                if a <= z <= b:
                    cands.append(z)
            except (ValueError, ZeroDivisionError):
                pass
    scored = [(sign * v, t) for t in cands for v in [val(t)] if v is not None]
    best = max(s for s, _ in scored)
    tie = mpmath.mpf(10) ** -20 * max(1, abs(best))
    points = sorted({t for s, t in scored if best - s <= tie})
    if infinite and any(abs(t) > REACH - 1 for t in points):
        return None
    # Points whose value is the best one to the shown digits may be listed
    # too; those that take it exactly must be.
    shown = mpmath.mpf(10) ** -9 * max(1, abs(best))
    case.near_points = sorted({t for s, t in scored if best - s <= shown})
    return sign * best, points


def engine_number(text):
    text = text.strip().replace("\u1d07", "e").replace("\u2212", "-")
    if text == "\u221e":
        return mpmath.inf
    if text == "-\u221e":
        return -mpmath.inf
    try:
        return mpmath.mpf(text)
    except (ValueError, TypeError):
        return None


def run_casline(binary, lines, decimal):
    args = [binary, "--real", "--decimal" if decimal else "--standard"]
    feed = []
    for line in lines:
        feed.append(line)
        feed.append("approx(ans)")
    done = subprocess.run(["taskset", "-c", "2-7"] + args, input="\n".join(feed) + "\n", capture_output=True,
                          text=True, timeout=3600)
    out = done.stdout.split("\n")
    return [(out[2 * i], out[2 * i + 1]) for i in range(len(lines))]


def judge(case, shown, approx):
    """'right', 'wrong ...', 'none' or 'error ...'."""
    if not hasattr(case, "truth"):
        case.truth = oracle(case)
    truth = case.truth
    if not shown.startswith("{"):
        return "error " + shown
    if "=" not in shown:
        return "none" if truth is not None else "right (none)"
    if truth is None:
        return "wrong: an answer where there is none: " + shown
    value, points = truth
    body = approx.strip()[1:-1]
    parts = [p.split("=", 1) for p in body.split(",")]
    try:
        got = engine_number(parts[0][1])
        where = [engine_number(p[1]) for p in parts[1:]]
    except IndexError:
        return "wrong: unreadable " + approx
    if got is None or any(w is None for w in where):
        return "wrong: unreadable " + approx
    tol = mpmath.mpf(10) ** -7 * max(1, abs(value))
    if mpmath.isinf(value) or mpmath.isinf(got):
        if got != value:
            return "wrong: value %s, true %s" % (mpmath.nstr(got, 13), mpmath.nstr(value, 13))
        return "right"
    if abs(got - value) > tol:
        return "wrong: value %s, true %s @ %s" % (mpmath.nstr(got, 13), mpmath.nstr(value, 13),
                                                    mpmath.nstr(points[0], 13))
    for w in where:
        if not any(abs(w - p) <= 2e-3 * max(1, abs(p)) for p in case.near_points):
            return "wrong: point %s, true %s" % (mpmath.nstr(w, 13), mpmath.nstr(points[0], 13))
    # Every point where the value is attained is listed (the points of a
    # flat stretch narrower than the tolerance count as one).
    for p in points:
        if not any(abs(w - p) <= 2e-3 * max(1, abs(p)) for w in where):
            return "wrong: missing point %s of %s" % (mpmath.nstr(p, 13), ", ".join(mpmath.nstr(q, 13) for q in points))
    strict = mpmath.mpf(10) ** -12 * max(1, abs(value))
    return "right" if abs(got - value) <= strict else "right (to 1E-7 only)"


def rational(rng, lo, hi, den_max=9):
    q = rng.randint(1, den_max)
    while math.ceil(lo * q) > math.floor(hi * q):  # no multiple of 1/q inside
        q = rng.randint(1, den_max)
    r = fractions.Fraction(rng.randint(math.ceil(lo * q), math.floor(hi * q)), q)
    text = "%d/%d" % (r.numerator, r.denominator) if r.denominator != 1 else "%d" % r.numerator
    return text, mpmath.mpf(r.numerator) / r.denominator


def decimal_point(rng, lo, hi):
    v = round(rng.uniform(lo, hi), rng.randint(1, 4))
    return repr(v), mpmath.mpf(repr(v))


def number(rng, lo, hi):
    return rational(rng, lo, hi) if rng.random() < 0.6 else decimal_point(rng, lo, hi)


def slope(rng):
    text, m = rational(rng, -2, 2, 4)
    return ("1/2", mpmath.mpf(1) / 2) if m == 0 else (text, m)


def wrapped(text):
    return "(%s)" % text if "/" in text or text.startswith("-") else text


def bounds(rng, around, spread=3):
    """Closed bounds holding `around` (half the time), or the real line."""
    if rng.random() < 0.3:
        return "", None, None
    lo_t, lo = rational(rng, float(around) - spread, float(around) - 0.1)
    hi_t, hi = rational(rng, float(around) + 0.1, float(around) + spread)
    if lo >= hi:
        return "", None, None
    return ",%s,%s" % (lo_t, hi_t), lo, hi


def cusp_cases(rng, n):
    out = []
    odd = [3, 5, 7]
    for i in range(n):
        kind = i % 11
        a_t, a = number(rng, -4, 4)
        q = rng.choice(odd)
        if kind == 0:  # (x-a)^(p/q), p even: least 0 at a
            p = rng.choice([2, 4]) if q > 3 else 2
            bt, lo, hi = bounds(rng, a)
            line = "fMin((x-%s)^(%d/%d),x%s)" % (wrapped(a_t), p, q, bt)
            f = lambda t, a=a, p=p, q=q: real_root_power(t - a, p, q)
            out.append(Case(line, True, f, lo, hi, [(lambda t, a=a: t - a, a)]))
        elif kind == 1:  # -(x^k-b)^(p/q): greatest 0 where x^k = b
            k = rng.choice([2, 3])
            b_t, b = rational(rng, 1, 9)
            p = 2
            root = b ** (mpmath.mpf(1) / k)
            lo_t, lo = rational(rng, -3, float(root) - 0.1)
            hi_t, hi = rational(rng, float(root) + 0.1, 4)
            line = "fMax(-(x^%d-%s)^(%d/%d),x,%s,%s)" % (k, wrapped(b_t), p, q, lo_t, hi_t)
            f = lambda t, k=k, b=b, p=p, q=q: -real_root_power(t**k - b, p, q)
            out.append(Case(line, False, f, lo, hi, [(lambda t, k=k, b=b: t**k - b, root)]))
        elif kind == 2:  # |x-a|^(p/q): least 0 at a, any p/q
            p = rng.choice([1, 2])
            bt, lo, hi = bounds(rng, a)
            line = "fMin(abs(x-%s)^(%d/%d),x%s)" % (wrapped(a_t), p, q, bt)
            f = lambda t, a=a, p=p, q=q: abs(t - a) ** (mpmath.mpf(p) / q)
            out.append(Case(line, True, f, lo, hi, [(lambda t, a=a: t - a, a)]))
        elif kind == 3:  # x^(2/3)*(x-c) on a range around 0: a cusp maximum at 0 against the ends
            c_t, c = rational(rng, 1, 5)
            lo_t, lo = rational(rng, -2, -0.2)
            hi_t, hi = rational(rng, 0.2, 2)
            s = rng.choice([1, -1])
            line = "%s(%sx^(2/3)*(x-%s),x,%s,%s)" % ("fMax" if s > 0 else "fMin", "" if s > 0 else "-",
                                                  wrapped(c_t), lo_t, hi_t)
            f = lambda t, c=c, s=s: s * real_root_power(t, 2, 3) * (t - c)
            out.append(Case(line, s < 0, f, lo, hi, [(lambda t: t, 0)]))
        elif kind == 4:  # (x-a)^(2/3)+m*x on a range: the cusp, a smooth point or an end
            m_t, m = slope(rng)
            lo_t, lo = rational(rng, float(a) - 3, float(a) - 0.2)
            hi_t, hi = rational(rng, float(a) + 0.2, float(a) + 3)
            line = "fMin((x-%s)^(2/3)+%s*x,x,%s,%s)" % (wrapped(a_t), wrapped(m_t), lo_t, hi_t)
            f = lambda t, a=a, m=m: real_root_power(t - a, 2, 3) + m * t
            out.append(Case(line, True, f, lo, hi, [(lambda t, a=a: t - a, a)]))
        elif kind == 5:  # (x-a)^(1/q) is monotone: an end
            lo_t, lo = rational(rng, float(a) - 3, float(a) - 0.2)
            hi_t, hi = rational(rng, float(a) + 0.2, float(a) + 3)
            is_min = rng.random() < 0.5
            line = "%s((x-%s)^(1/%d),x,%s,%s)" % ("fMin" if is_min else "fMax", wrapped(a_t), q, lo_t, hi_t)
            f = lambda t, a=a, q=q: real_root_power(t - a, 1, q)
            out.append(Case(line, is_min, f, lo, hi, [(lambda t, a=a: t - a, a)]))
        elif kind == 6:  # (x^2-b)^(2/3): two cusps at +-sqrt(b), and a local maximum between
            b_t, b = rational(rng, 1, 9)
            bt, lo, hi = bounds(rng, 0, 4)
            line = "fMin((x^2-%s)^(2/3),x%s)" % (wrapped(b_t), bt)
            f = lambda t, b=b: real_root_power(t * t - b, 2, 3)
            out.append(Case(line, True, f, lo, hi, [(lambda t, b=b: t * t - b, mpmath.sqrt(b)),
                                                    (lambda t, b=b: t * t - b, -mpmath.sqrt(b))]))
        elif kind == 8:  # (x-a)^(4/3)+m*x: smooth, its least value where the derivative is 0
            m_t, m = slope(rng)
            bt, lo, hi = bounds(rng, a)
            if lo is None:
                m_t, m = "0", mpmath.mpf(0)
            line = "fMin((x-%s)^(4/3)+%s*x,x%s)" % (wrapped(a_t), wrapped(m_t), bt)
            f = lambda t, a=a, m=m: real_root_power(t - a, 4, 3) + m * t
            out.append(Case(line, True, f, lo, hi, [(lambda t, a=a: t - a, a)]))
        elif kind == 9:  # x^(1/q)*(c-x): a smooth peak beside the root's vertical tangent
            c_t, c = rational(rng, 1, 5)
            lo_t, lo = rational(rng, -1, 0)
            hi_t, hi = rational(rng, float(c), float(c) + 2)
            line = "fMax(x^(1/%d)*(%s-x),x,%s,%s)" % (q, c_t, lo_t, hi_t)
            f = lambda t, c=c, q=q: real_root_power(t, 1, q) * (c - t)
            out.append(Case(line, False, f, lo, hi, [(lambda t: t, 0)]))
        elif kind == 10:  # a cusp beside a wave, which sends it to the numeric search
            bt, lo, hi = bounds(rng, a)
            w = rng.choice(["sin", "cos"])
            line = "fMin((x-%s)^(2/%d)+%s(x)/1000,x%s)" % (wrapped(a_t), q, w, bt)
            wave = mpmath.sin if w == "sin" else mpmath.cos
            f = lambda t, a=a, q=q, wave=wave: real_root_power(t - a, 2, q) + wave(t) / 1000
            out.append(Case(line, True, f, lo, hi, [(lambda t, a=a: t - a, a)]))
        else:  # two cusps of different weights: the lower one
            b_t, b = number(rng, -4, 4)
            w = rng.choice([2, 3])
            bt, lo, hi = bounds(rng, a, 5)
            line = "fMin((x-%s)^(2/3)+%d*(x-%s)^(2/3),x%s)" % (wrapped(a_t), w, wrapped(b_t), bt)
            f = lambda t, a=a, b=b, w=w: real_root_power(t - a, 2, 3) + w * real_root_power(t - b, 2, 3)
            out.append(Case(line, True, f, lo, hi, [(lambda t, a=a: t - a, a), (lambda t, b=b: t - b, b)]))
    return out


def spike_cases(rng, n):
    out = []
    for i in range(n):
        kind = i % 4
        c_t, c = decimal_point(rng, 0.05, 0.95) if rng.random() < 0.5 else rational(rng, 0.05, 0.95, 97)
        e = rng.randint(2, 20)
        k = mpmath.mpf(10) ** e
        hint = [c]
        if kind == 0:
            line = "fMax(1/(1+10^%d*(x-%s)^2),x,0,1)" % (e, wrapped(c_t))
            f = lambda t, c=c, k=k: 1 / (1 + k * (t - c) ** 2)
        elif kind == 1:
            line = "fMax(1/(1+10^%d*(x-%s)^2)+sin(x)/10,x,0,1)" % (e, wrapped(c_t))
            f = lambda t, c=c, k=k: 1 / (1 + k * (t - c) ** 2) + mpmath.sin(t) / 10
        elif kind == 2:
            line = "fMax(e^(-10^%d*(x-%s)^2),x,0,1)" % (e, wrapped(c_t))
            f = lambda t, c=c, k=k: mpmath.exp(-k * (t - c) ** 2)
        else:
            line = "fMin(x/10-1/(1+10^%d*(x-%s)^2),x,0,1)" % (e, wrapped(c_t))
            f = lambda t, c=c, k=k: t / 10 - 1 / (1 + k * (t - c) ** 2)
        out.append(Case(line.replace("e^", "_e^"), kind == 3, f, mpmath.mpf(0), mpmath.mpf(1), hints=hint))
    return out


def pair_cases(rng, n):
    out = []
    for i in range(n):
        a_t, a = number(rng, -4, 4)
        e = rng.randint(3, 16)
        d = mpmath.mpf(10) ** -e
        bt, lo, hi = bounds(rng, a)
        line = "fMin(abs(x-%s)+abs(x-%s-10^(-%d)),x%s)" % (wrapped(a_t), wrapped(a_t), e, bt)
        f = lambda t, a=a, d=d: abs(t - a) + abs(t - a - d)
        out.append(Case(line, True, f, lo, hi, [(lambda t, a=a: t - a, a), (lambda t, a=a, d=d: t - a - d, a + d)]))
    return out


def equal_cases(rng, n):
    out = []
    powers = [(2, 3), (2, 5), (4, 5), (2, 7)]
    cubics = [(2, 5), (1, 1), (3, 7), (4, 1)]  # x^3-u*x-v: one real root without a rational form
    for i in range(n):
        kind = i % 8
        a_t, a = number(rng, -3, 3)
        d_t, d = rational(rng, 0.5, 4)
        b = a + d
        b_t = str(fractions.Fraction(a_t) + fractions.Fraction(d_t)) if "." not in a_t else repr(float(a) + float(d))
        if "." in a_t:
            b = mpmath.mpf(b_t)
        p, q = rng.choice(powers)
        kinks = [(lambda t, a=a: t - a, a), (lambda t, b=b: t - b, b)]
        if kind == 0:  # equal weights: the least value at both cusps
            bt, lo, hi = bounds(rng, (a + b) / 2, 5)
            line = "fMin((x-%s)^(%d/%d)+(x-%s)^(%d/%d),x%s)" % (wrapped(a_t), p, q, wrapped(b_t), p, q, bt)
            f = lambda t, a=a, b=b, p=p, q=q: real_root_power(t - a, p, q) + real_root_power(t - b, p, q)
            out.append(Case(line, True, f, lo, hi, kinks))
        elif kind == 1:  # the same upside down, for fMax
            bt, lo, hi = bounds(rng, (a + b) / 2, 5)
            line = "fMax(-(x-%s)^(%d/%d)-(x-%s)^(%d/%d),x%s)" % (wrapped(a_t), p, q, wrapped(b_t), p, q, bt)
            f = lambda t, a=a, b=b, p=p, q=q: -real_root_power(t - a, p, q) - real_root_power(t - b, p, q)
            out.append(Case(line, False, f, lo, hi, kinks))
        elif kind == 2:  # a product of two or three bases: 0 at each
            c_t, c = rational(rng, -3, 3)
            three = rng.random() < 0.5 and c != a and c != b
            bt, lo, hi = bounds(rng, (a + b) / 2, 5)
            extra = "*(x-%s)^(2/3)" % wrapped(c_t) if three else ""
            line = "fMin((x-%s)^(2/3)*(x-%s)^(2/3)%s,x%s)" % (wrapped(a_t), wrapped(b_t), extra, bt)
            f = lambda t, a=a, b=b, c=c, three=three: (real_root_power(t - a, 2, 3) * real_root_power(t - b, 2, 3) *
                                                      (real_root_power(t - c, 2, 3) if three else 1))
            out.append(Case(line, True, f, lo, hi, kinks + ([(lambda t, c=c: t - c, c)] if three else [])))
        elif kind == 3:  # a base whose zero has no rational form, times another cusp
            u, v = rng.choice(cubics)
            s = rng.choice([1, -1])
            g = lambda t, u=u, v=v, s=s: t**3 - u * t - s * v
            root = mpmath.findroot(g, 2 * s)
            bt, lo, hi = bounds(rng, (a + root) / 2, 5)
            line = "fMin((x^3-%d*x%s%d)^(2/3)*(x-%s)^(2/3),x%s)" % (u, "-" if s > 0 else "+", v, wrapped(a_t), bt)
            f = lambda t, g=g, a=a: real_root_power(g(t), 2, 3) * real_root_power(t - a, 2, 3)
            out.append(Case(line, True, f, lo, hi, [(g, root), (lambda t, a=a: t - a, a)]))
        elif kind == 4:  # the same base in a sum, where the cusps' values differ
            u, v = rng.choice(cubics)
            g = lambda t, u=u, v=v: t**3 - u * t - v
            root = mpmath.findroot(g, 2)
            lo_t, lo = rational(rng, -1, float(root) - 0.2)
            hi_t, hi = rational(rng, float(root) + 0.2, 4)
            line = "fMin((x^3-%d*x-%d)^(2/3)+(x-%s)^2/10,x,%s,%s)" % (u, v, wrapped(a_t), lo_t, hi_t)
            f = lambda t, g=g, a=a: real_root_power(g(t), 2, 3) + (t - a) ** 2 / 10
            out.append(Case(line, True, f, lo, hi, [(g, root)]))
        elif kind == 5:  # equal cusps beside a wave whose period is their distance
            a_t, a = rational(rng, -3, 3)
            b_t, b = str(fractions.Fraction(a_t) + fractions.Fraction(d_t)), a + d
            kinks = [(lambda t, a=a: t - a, a), (lambda t, b=b: t - b, b)]
            lo_t, lo = rational(rng, float(a) - 2, float(a) - 0.2)
            hi_t, hi = rational(rng, float(b) + 0.2, float(b) + 2)
            line = "fMin((x-%s)^(2/3)+(x-%s)^(2/3)+cos(2*pi*(x-%s)/%s)/100,x,%s,%s)" % (
                wrapped(a_t), wrapped(b_t), wrapped(a_t), wrapped(d_t), lo_t, hi_t)
            f = lambda t, a=a, b=b, d=d: (real_root_power(t - a, 2, 3) + real_root_power(t - b, 2, 3) +
                                          mpmath.cos(2 * mpmath.pi * (t - a) / d) / 100)
            out.append(Case(line, True, f, lo, hi, kinks))
        elif kind == 6:  # unequal weights: one point
            w = rng.choice([2, 3])
            bt, lo, hi = bounds(rng, (a + b) / 2, 5)
            line = "fMin((x-%s)^(2/3)+%d*(x-%s)^(2/3),x%s)" % (wrapped(a_t), w, wrapped(b_t), bt)
            f = lambda t, a=a, b=b, w=w: real_root_power(t - a, 2, 3) + w * real_root_power(t - b, 2, 3)
            out.append(Case(line, True, f, lo, hi, kinks))
        else:  # smooth equal minima, and a cusp between them that is no minimum
            bt, lo, hi = bounds(rng, a, 4)
            line = "fMin((x-%s)^4-2*(x-%s)^2+abs(x-%s)^(1/3)/100,x%s)" % (wrapped(a_t), wrapped(a_t), wrapped(a_t), bt)
            f = lambda t, a=a: (t - a) ** 4 - 2 * (t - a) ** 2 + abs(t - a) ** (mpmath.mpf(1) / 3) / 100
            out.append(Case(line, True, f, lo, hi, [(lambda t, a=a: t - a, a)], hints=[a - 1, a + 1]))
    return out


FAMILIES = {"cusp": cusp_cases, "spike": spike_cases, "pair": pair_cases, "equal": equal_cases}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--family", choices=sorted(FAMILIES))
    parser.add_argument("--casline", default="build/bin/casline")
    parser.add_argument("--count", type=int, default=400)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--out")
    parser.add_argument("--compare", nargs=2)
    args = parser.parse_args()
    if args.compare:
        old = dict(l.split("\t", 1) for l in open(args.compare[0]).read().splitlines())
        new = dict(l.split("\t", 1) for l in open(args.compare[1]).read().splitlines())
        worse = better = 0
        for key in old:
            o, n = old[key], new.get(key, "")
            if o.startswith("right") and not n.startswith("right"):
                worse += 1
                print("WORSE", key, "|", o, "->", n)
            elif n.startswith("right") and not o.startswith("right"):
                better += 1
        print("better %d, worse %d" % (better, worse))
        return
    rng = random.Random(args.seed)
    cases = FAMILIES[args.family](rng, args.count)
    tally = {}
    rows = []
    for decimal in (False, True):
        answers = run_casline(args.casline, [c.line for c in cases], decimal)
        for case, (shown, approx) in zip(cases, answers):
            verdict = judge(case, shown, approx)
            kind = verdict.split(" ")[0].rstrip(":")
            tally[kind] = tally.get(kind, 0) + 1
            mode = "decimal" if decimal else "standard"
            rows.append("%s %s\t%s | %s" % (mode, case.line, verdict, shown))
    if args.out:
        with open(args.out, "w") as out:
            out.write("\n".join(rows) + "\n")
    for row in rows:
        if not row.split("\t")[1].startswith("right"):
            print(row)
    print("lines %d: %s" % (len(rows), ", ".join("%s %d" % kv for kv in sorted(tally.items()))))


if __name__ == "__main__":
    sys.exit(main())
