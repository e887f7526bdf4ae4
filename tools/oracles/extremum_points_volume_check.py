#!/usr/bin/env python3
"""Volume check of fMin and fMax: the value and every point where it is
taken, against mpmath, for the kinds of lines whose points are easy to lose.

Each kind is a list of random lines (a fixed seed), run through casline in
Standard and Decimal mode (Degree mode for the kinds in degrees):

  spike       a peak 1/(1 + 10^w (x - c)^2), w 6 to 12, beside a slope, a
              wave or nothing, over [0, 1] up to [0, 100]; the centre near
              an end too; fMax, and fMin of its mirror
  spike_deg   sin(x) beside such a peak over [0, 360] in degrees
  two_spikes  two equal peaks: both points
  flat_iso    min(|x - p| + |x - p - 1|, (x - q)^2 + k): a flat bottom
              beside an isolated minimum, equal (k = 1: one point of the
              stretch and q) or not (k = 1/2, 2)
  flat        |x - a| + |x - b| alone: one point of the stretch
  periodic    k |sin(m x)| + c or k |cos(m x)| + c over a finite range, and
              the fMax of their mirrors: every zero of the wave
  periodic_deg the same in degrees
  cusps       x^(2/3) + (x - a)^(2/3): both cusps, however far apart
  smooth      neighbours the exact method answers: quartics with two equal
              minima, sin(m x)^2 over a range, polynomials on a range

The truth: the function in mpmath at 40 digits, on a grid of 4000 steps
over the range (its infinite ends cut at +-30) and at every point that a
kind names (spike centres, kink zeros, also past a cut infinite end); each
grid peak and spike centre is refined by golden sections; the best value, and every refined point within
1E-10 (relative) of it, distinct by 1E-6. A flat bottom is named as an
interval, of which the answer must show one point.

A line is right when the value agrees to 1E-7 (relative, at least 1E-9
absolute), every point shown lies within 1E-6 (relative to 1 at least) of
a true point or inside a flat interval, every true point is shown, and no
true point or flat interval is shown twice.

Prints, for each kind and mode, the lines and the wrong ones; with a
second casline (the one before a change) the lines wrong there, the lines
right there and wrong now (each named), and those wrong in both.

Run:  python3 tools/oracles/extremum_points_volume_check.py build/bin/casline [old/casline] [--show N] [--kind K]
"""

import math
import random
import re
import subprocess
import sys

import mpmath

mpmath.mp.dps = 40
MP = mpmath.mpf
PI = mpmath.pi


def lorentz(w, c):
    return lambda x: 1 / (1 + MP(10) ** w * (x - c) ** 2)


def golden(f, a, b, sign, steps=160):
    """The top of sign * f on [a, b], by golden sections."""
    r = (mpmath.sqrt(5) - 1) / 2
    a, b = MP(a), MP(b)
    for _ in range(steps):
        c, d = b - r * (b - a), a + r * (b - a)
        if sign * f(c) >= sign * f(d):
            b = d
        else:
            a = c
    return (a + b) / 2


def truth(is_min, f, lo, hi, named=(), flats=()):
    """(value, points, flats): the extremum, every isolated point taking it,
    and the flat intervals given that take it."""
    sign = -1 if is_min else 1
    a = MP(-30) if lo is None else MP(lo)
    b = MP(30) if hi is None else MP(hi)
    n = 4000
    grid = [a + (b - a) * i / n for i in range(n + 1)]

    def g(t):
        try:
            v = f(t)
        except (ZeroDivisionError, ValueError):
            return -mpmath.inf
        if isinstance(v, mpmath.mpc):
            if abs(mpmath.im(v)) > MP(10) ** -30:
                return -mpmath.inf
            v = mpmath.re(v)
        return sign * v

    vals = [g(t) for t in grid]
    cands = []
    if lo is not None:
        cands.append(a)
    if hi is not None:
        cands.append(b)
    for i in range(1, n):
        if vals[i] >= vals[i - 1] and vals[i] >= vals[i + 1]:
            cands.append(golden(g, grid[i - 1], grid[i + 1], 1))
    for t, half in named:
        t = MP(t)
        if half == 0:
            # a named point past a cut infinite end counts as well
            if (lo is None or t >= a) and (hi is None or t <= b):
                cands.append(t)
            continue
        lo_n, hi_n = max(a, t - half), min(b, t + half)
        if lo_n < hi_n:
            cands.append(golden(g, lo_n, hi_n, 1, 240))
    scored = [(g(t), t) for t in cands]
    best = max(v for v, _ in scored)
    same = MP(10) ** -10 * max(1, abs(best))
    points = []
    for v, t in sorted(scored, key=lambda p: p[1]):
        if best - v <= same and not any(abs(t - p) <= MP(10) ** -6 * max(1, abs(t)) for p in points):
            if not any(fa - MP(10) ** -6 <= t <= fb + MP(10) ** -6 for fa, fb in flats):
                points.append(t)
    return sign * best, points, list(flats)


# ---- the kinds ----

def spikes(rng, count):
    backs = {"x/10": lambda x: x / 10, "-x/10": lambda x: -x / 10, "sin(x)/10": lambda x: mpmath.sin(x) / 10,
             "sin(x)": mpmath.sin, "cos(3*x)/5": lambda x: mpmath.cos(3 * x) / 5, "0": lambda x: 0,
             "x^2/100": lambda x: x ** 2 / 100}
    ranges = [(0, 1), (-1, 2), (0, 10), (-10, 10), (0, 100)]
    out = []
    while len(out) < count:
        back = rng.choice(list(backs))
        lo, hi = rng.choice(ranges)
        w = rng.choice([6, 8, 10, 12])
        places = rng.choice([2, 3])
        if rng.random() < 0.25:
            # near an end
            c = round(rng.choice([lo, hi]) + rng.choice([1, -1]) * rng.randint(1, 3) * 10 ** -places, places)
        else:
            c = round(rng.uniform(lo, hi), places)
        if not lo < c < hi:
            continue
        mirror = rng.random() < 0.3
        spike = "1/(1+10^%d*(x-%s)^2)" % (w, c)
        bf = backs[back]
        peak = lorentz(w, MP(str(c)))
        if mirror:
            text = "-" + spike + ("" if back == "0" else "-(" + back + ")")
            f = (lambda p, q: lambda x: -p(x) - q(x))(peak, bf)
            line = "fMin(%s,x,%s,%s)" % (text, lo, hi)
        else:
            text = spike + ("" if back == "0" else "+" + back)
            f = (lambda p, q: lambda x: p(x) + q(x))(peak, bf)
            line = "fMax(%s,x,%s,%s)" % (text, lo, hi)
        out.append((line, mirror, f, lo, hi, [(MP(str(c)), 20 * MP(10) ** (-w / 2))], ()))
    return out


def spikes_deg(rng, count):
    out = []
    while len(out) < count:
        w = rng.choice([6, 8, 10, 12])
        c = rng.randint(1, 359) if rng.random() < 0.5 else round(rng.uniform(1, 359), 2)
        k = rng.choice([1, 2])
        line = "fMax(sin(x)+%d/(1+10^%d*(x-%s)^2),x,0,360)" % (k, w, c)
        f = (lambda w, c, k: lambda x: mpmath.sin(x * PI / 180) + k * lorentz(w, MP(str(c)))(x))(w, c, k)
        out.append((line, False, f, 0, 360, [(MP(str(c)), 20 * MP(10) ** (-w / 2))], ()))
    return out


def two_spikes(rng, count):
    out = []
    while len(out) < count:
        w = rng.choice([8, 10, 12])
        a = rng.randint(1, 98)
        b = rng.randint(1, 98)
        if abs(a - b) < 5:
            continue
        a, b = min(a, b), max(a, b)
        ca, cb = MP(a) / 100, MP(b) / 100
        line = "fMax(1/(1+10^%d*(x-%s)^2)+1/(1+10^%d*(x-%s)^2),x,0,1)" % (w, a / 100, w, b / 100)
        f = (lambda p, q: lambda x: p(x) + q(x))(lorentz(w, ca), lorentz(w, cb))
        half = 20 * MP(10) ** (-w / 2)
        out.append((line, False, f, 0, 1, [(ca, half), (cb, half)], ()))
    return out


def flat_iso(rng, count):
    out = []
    while len(out) < count:
        p = rng.randint(-5, 10)
        q = p + rng.randint(4, 25)
        k = rng.choice(["1", "1", "1/2", "2"])
        lo = p - rng.randint(1, 5)
        hi = q + rng.randint(1, 5)
        kv = MP(1) if k == "1" else (MP(1) / 2 if k == "1/2" else MP(2))
        f = (lambda p, q, kv: lambda x: min(abs(x - p) + abs(x - p - 1), (x - q) ** 2 + kv))(p, q, kv)
        if rng.random() < 0.3:
            line = "fMax(-min(abs(x-%d)+abs(x-%d),(x-%d)^2+%s),x,%d,%d)" % (p, p + 1, q, k, lo, hi)
            g = (lambda h: lambda x: -h(x))(f)
            is_min = False
        else:
            line = "fMin(min(abs(x-%d)+abs(x-%d),(x-%d)^2+%s),x,%d,%d)" % (p, p + 1, q, k, lo, hi)
            g = f
            is_min = True
        flats = ((MP(p), MP(p + 1)),) if kv >= 1 else ()
        out.append((line, is_min, g, lo, hi, [(MP(q), 0)], flats))
    return out


def flat(rng, count):
    out = []
    while len(out) < count:
        a = rng.randint(-9, 9)
        b = a + rng.randint(1, 6)
        if rng.random() < 0.5:
            line = "fMin(abs(x-%d)+abs(x-%d),x)" % (a, b)
            lo = hi = None
        else:
            lo, hi = a - rng.randint(1, 4), b + rng.randint(1, 4)
            line = "fMin(abs(x-%d)+abs(x-%d),x,%d,%d)" % (a, b, lo, hi)
        f = (lambda a, b: lambda x: abs(x - a) + abs(x - b))(a, b)
        out.append((line, True, f, lo, hi, [], ((MP(a), MP(b)),)))
    return out


def periodic(rng, count, degrees=False):
    out = []
    unit = PI / 180 if degrees else MP(1)
    while len(out) < count:
        wave = rng.choice(["sin", "cos"])
        m = rng.choice([1, 1, 2, 3])
        k = rng.choice([1, 2, 3])
        c = rng.choice([0, 1, 2, -1])
        if degrees:
            lo, hi = rng.choice([(0, 360), (0, 720), (-90, 450), (10, 700)])
        else:
            lo, hi = rng.choice([(0, 10), (-1, 7), (0, 20), (-5, 5), (1, 12)])
        fn = mpmath.sin if wave == "sin" else mpmath.cos
        mirror = rng.random() < 0.3
        arg = "x" if m == 1 else "%d*x" % m
        term = "%s(%s)" % (wave, arg) if k == 1 else None
        kt = "" if k == 1 else "%d*" % k
        cs = "" if c == 0 else ("+%d" % c if c > 0 else "%d" % c)
        base = (lambda fn, m, k, c: lambda x: k * abs(fn(m * x * unit)) + c)(fn, m, k, c)
        if mirror:
            line = "fMax(-%sabs(%s(%s))%s,x,%d,%d)" % (kt, wave, arg, "" if c == 0 else ("%+d" % -c), lo, hi)
            f = (lambda h: lambda x: -h(x))(base)
        else:
            line = "fMin(%sabs(%s(%s))%s,x,%d,%d)" % (kt, wave, arg, cs, lo, hi)
            f = base
        del term
        # the zeros of the wave: sin at n pi / m, cos at (n + 1/2) pi / m
        zeros = []
        period = (180 if degrees else PI) / m
        shift = 0 if wave == "sin" else period / 2
        n0 = int(mpmath.floor((lo - shift) / period)) - 1
        t = shift + n0 * period
        while t <= hi + period:
            if lo <= t <= hi:
                zeros.append((t, 0))
            t += period
        out.append((line, not mirror, f, lo, hi, zeros, ()))
    return out


def cusps(rng, count):
    out = []
    while len(out) < count:
        a = rng.choice([rng.randint(1, 60), -rng.randint(1, 60), MP(rng.randint(1, 19)) / 2])
        a_text = str(a) if not isinstance(a, mpmath.mpf) else "%d/2" % int(a * 2)
        rr = lambda u: mpmath.cbrt(abs(u)) ** 2
        f = (lambda a: lambda x: rr(x) + rr(x - a))(MP(a))
        if rng.random() < 0.5:
            line = "fMin(x^(2/3)+(x-%s)^(2/3),x)" % a_text
            lo = hi = None
        else:
            lo = int(min(0, a)) - rng.randint(1, 5)
            hi = int(max(0, a)) + rng.randint(1, 5)
            line = "fMin(x^(2/3)+(x-%s)^(2/3),x,%d,%d)" % (a_text, lo, hi)
        out.append((line, True, f, lo, hi, [(MP(0), 0), (MP(a), 0)], ()))
    return out


def smooth(rng, count):
    out = []
    while len(out) < count:
        r = rng.random()
        if r < 0.35:
            a = rng.randint(1, 4)
            c = rng.randint(-3, 3)
            line = "fMin((x^2-%d)^2%s,x)" % (a * a, "" if c == 0 else "%+d" % c)
            f = (lambda a, c: lambda x: (x ** 2 - a * a) ** 2 + c)(a, c)
            out.append((line, True, f, None, None, [(MP(a), 0), (MP(-a), 0)], ()))
        elif r < 0.7:
            m = rng.choice([1, 2, 3])
            lo, hi = rng.choice([(0, 10), (-1, 7), (0, 5)])
            is_min = rng.random() < 0.5
            line = "%s(sin(%s)^2,x,%d,%d)" % ("fMin" if is_min else "fMax", "x" if m == 1 else "%d*x" % m, lo, hi)
            f = (lambda m: lambda x: mpmath.sin(m * x) ** 2)(m)
            named = []
            for n in range(-40, 80):
                t = n * PI / (2 * m)
                if lo <= t <= hi:
                    named.append((t, 0))
            out.append((line, is_min, f, lo, hi, named, ()))
        else:
            p = [rng.randint(-5, 5) for _ in range(3)]
            lo, hi = -rng.randint(1, 4), rng.randint(1, 4)
            is_min = rng.random() < 0.5
            line = "%s(x^3%+d*x^2%+d*x%+d,x,%d,%d)" % ("fMin" if is_min else "fMax", p[0], p[1], p[2], lo, hi)
            f = (lambda p: lambda x: x ** 3 + p[0] * x ** 2 + p[1] * x + p[2])(p)
            out.append((line, is_min, f, lo, hi, [], ()))
    return out


KINDS = [
    ("spike", lambda rng: spikes(rng, 260), ("--standard", "--decimal")),
    ("spike_deg", lambda rng: spikes_deg(rng, 40), ("--decimal --angle deg", "--standard --angle deg")),
    ("two_spikes", lambda rng: two_spikes(rng, 40), ("--standard", "--decimal")),
    ("flat_iso", lambda rng: flat_iso(rng, 60), ("--standard", "--decimal")),
    ("flat", lambda rng: flat(rng, 30), ("--standard", "--decimal")),
    ("periodic", lambda rng: periodic(rng, 100), ("--standard", "--decimal")),
    ("periodic_deg", lambda rng: periodic(rng, 30, True), ("--standard --angle deg", "--decimal --angle deg")),
    ("cusps", lambda rng: cusps(rng, 40), ("--standard", "--decimal")),
    ("smooth", lambda rng: smooth(rng, 60), ("--standard", "--decimal")),
]


# ---- reading the answers ----

def number(text):
    """The value of a printed number or exact form, or None."""
    t = text.replace("\u1d07", "e").replace("\u00d7", "*").replace("\u03c0", "pi").replace("\u2212", "-")
    t = t.replace("\u221a", "sqrt").replace("^", "**")
    if "\u221e" in t:
        return None
    if not re.fullmatch(r"[0-9a-z+\-*/().e ]*", t):
        return None
    try:
        v = eval(t, {"__builtins__": {}}, {"pi": mpmath.pi, "sqrt": mpmath.sqrt, "e": mpmath.e})
        return MP(v)
    except Exception:
        return None


def split_list(text):
    if not (text.startswith("{") and text.endswith("}")):
        return None
    parts, depth, cur = [], 0, ""
    for ch in text[1:-1]:
        if ch in "([{":
            depth += 1
        if ch in ")]}":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append(cur)
            cur = ""
        else:
            cur += ch
    parts.append(cur)
    return parts


def judge(shown, case_truth):
    value, points, flats = case_truth
    parts = split_list(shown.strip())
    if parts is None or len(parts) < 2 or "=" not in parts[0]:
        return "no answer"
    v = number(parts[0].split("=", 1)[1])
    if v is None or abs(v - value) > max(MP(10) ** -9, MP(10) ** -7 * abs(value)):
        return "value"
    hit_points = [0] * len(points)
    hit_flats = [0] * len(flats)
    for part in parts[1:]:
        if "=" not in part:
            return "point"
        p = number(part.split("=", 1)[1])
        if p is None:
            return "point"
        tol = MP(10) ** -4 * max(1, abs(p))
        matched = False
        for i, t in enumerate(points):
            if abs(p - t) <= tol:
                hit_points[i] += 1
                matched = True
                break
        if not matched:
            for i, (a, b) in enumerate(flats):
                if a - tol <= p <= b + tol:
                    hit_flats[i] += 1
                    matched = True
                    break
        if not matched:
            return "stray point"
    if any(h == 0 for h in hit_points) or any(h == 0 for h in hit_flats):
        return "missing point"
    if any(h > 1 for h in hit_points) or any(h > 1 for h in hit_flats):
        return "point twice"
    return "ok"


def run(casline, options, lines):
    result = subprocess.run(["taskset", "-c", "0-7", casline] + options.split(), input="\n".join(lines) + "\n",
                            capture_output=True, text=True, timeout=3000)
    out = result.stdout.split("\n")
    if len(out) < len(lines):
        raise SystemExit("%s %s: %d answers for %d lines" % (casline, options, len(out), len(lines)))
    return out[:len(lines)]


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    show = 5
    if "--show" in sys.argv:
        show = int(sys.argv[sys.argv.index("--show") + 1])
        args = [a for a in args if a != str(show)]
    only = None
    if "--kind" in sys.argv:
        only = sys.argv[sys.argv.index("--kind") + 1]
        args = [a for a in args if a != only]
    new = args[0]
    old = args[1] if len(args) > 1 else None
    rng = random.Random(20261216)
    totals = {"lines": 0, "wrong": 0, "wrong_old": 0, "worse": 0}
    for name, make, modes in KINDS:
        cases = make(rng)
        if only is not None and name != only:
            continue
        truths = [truth(is_min, f, lo, hi, named, flats) for (_, is_min, f, lo, hi, named, flats) in cases]
        lines = [c[0] for c in cases]
        for mode in modes:
            shown = run(new, mode, lines)
            verdicts = [judge(s, t) for s, t in zip(shown, truths)]
            wrong = [i for i, v in enumerate(verdicts) if v != "ok"]
            text = "%-13s %-24s lines %4d wrong %3d" % (name, mode, len(lines), len(wrong))
            totals["lines"] += len(lines)
            totals["wrong"] += len(wrong)
            if old is not None:
                before = run(old, mode, lines)
                verdicts_old = [judge(s, t) for s, t in zip(before, truths)]
                wrong_old = [i for i, v in enumerate(verdicts_old) if v != "ok"]
                worse = [i for i in wrong if verdicts_old[i] == "ok"]
                totals["wrong_old"] += len(wrong_old)
                totals["worse"] += len(worse)
                text += "   before: wrong %3d   right before, wrong now %d" % (len(wrong_old), len(worse))
                for i in worse:
                    text += "\n    WORSE %s | before %s | now %s (%s)" % (lines[i], before[i], shown[i], verdicts[i])
            print(text)
            for i in wrong[:show]:
                t = truths[i]
                print("    %s -> %s (%s) | truth %s @ %s%s" % (
                    lines[i], shown[i], verdicts[i], mpmath.nstr(t[0], 10),
                    ", ".join(mpmath.nstr(p, 10) for p in t[1]),
                    "".join(" [%s..%s]" % (mpmath.nstr(a, 6), mpmath.nstr(b, 6)) for a, b in t[2])))
    print("total lines %(lines)d wrong %(wrong)d" % totals +
          ("" if old is None else "; before: wrong %(wrong_old)d; right before and wrong now %(worse)d" % totals))


if __name__ == "__main__":
    main()
