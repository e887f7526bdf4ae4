#!/usr/bin/env python3
"""Volume check of G-Solve readouts and searches against mpmath (40
digits): kitdemo (new) against kitdemo (old), in Radian and Degree,
Standard and Decimal.

Families (random, from the seed):
  touch   Intersect of (x-a)^2+K with K, of K with (x-a)^2+K, and of a
          parabola with a line tangent to it. Truth: a.
  ycal    y-Cal of texts whose 13-digit values cancel ((x+p/q)q-xq,
          (x+10^k)-10^k, (x+10^8)^(1/2)-10^4 ...), and plain neighbours
          (x^2-1, sin x, 1/(x-a)). Truth: f at the typed decimal, shown
          to 13 digits (Undefined where f has no value).
  xcal    x-Cal of x^3+10^k at 10^k+c, of e^x+K, and of plain
          neighbours (x^2, sin x). Truth: the crossings in view.
  edge    Root and x-Cal 0 of sin x, cos x, 2 sin x - 1 in Degree views
          whose edges lie on roots, and of x^2-4, x-a in Radian views
          ending on a root. Truth: every root in [xmin, xmax].
  jump    Root of signum(x-c)*(J+k*abs(x-c)) (+ a small continuous part)
          at irrational c, J from 10^-14 to 10^-2, in views from 7.7 down
          to 10^-7 around c (truth: none, a jump is no root), and of the
          continuous signum(x-c)*abs(x-c)(+(x-c)^2) (truth: c).
  extremum  Max and Min of x^3-3x, sin x + x/k, (x-a)^2+b (Radian and
          Degree). Truth: mpmath's turning points in view.
A root is right within 0.6 units of its 13th digit (5E-12 relative
beside a jump's neighbours), an extremum's x within 1E-5 relative with y
to 1E-9, a y-Cal value when it is the truth to 13 digits. A run is right
when its shown points are the truth's, in order, none missed; an honest
error (nothing shown where the truth has a point) counts apart.
Prints counts per family for both builds and every run right in old and
not right in new. With --vectors FILE, writes the runs wrong in either
build and a small sample of the rest (one JSON object a line).

Run: python3 tools/oracles/gsolve_readout_volume_check.py NEW/kitdemo OLD/kitdemo [--seed N] [--runs N]
     [--vectors FILE] [--trig] [--degree] [--trace] [--edge15] [--listtrace] [--paramlist] [--jobs N]
--trig makes the ycal runs radian trig texts whose terms cancel beside a
turn (sin 2x, 1 - sin x, cos x + 1, tan x - 1, sin x, 1 - cos x), typed to
14 digits within 1E-6 .. 1E-13 of it (rows in
gsolve_readout_trig_volume_vectors.jsonl: the default seed, 1200 runs).
--degree does the same in Degree (1 - sin x, cos x + 1, tan x - 1,
sin x - 1/2, 1 - cos x, sin 2x, sin x typed within 1E-1 .. 1E-9 of a
turn, to 15 digits), with x-Cal of sin, cos, tan and their shifts at
targets whose crossings are whole or cancel beside a turn (rows in
gsolve_readout_degree_volume_vectors.jsonl: the default seed, 1200 runs).
--trace makes every run a Trace moved to a typed point beside a turn, in
Degree and Radian, Standard and Decimal: y=f(x) (1 - sin x, cos x + 1,
tan x - 1, sin x^3, x sin x), parametric (1 - cos t, t - sin t; cos^3 t,
sin^3 t; cos t + 1, sin 2t) and polar (1 - sin theta, 1 + cos theta,
cos 3 theta, 1 - cos theta, 2 sin 2 theta). Truth: the stored xc and yc
are the point's x and y to 13 digits (rows in
gsolve_readout_trace_volume_vectors.jsonl: the default seed, 1200 runs).
--edge15 makes every run a Root, Intersect or x-Cal whose crossing lies on
an edge typed to 15 digits, or 1E-15 .. 1E-12 (relative) inside or
outside it, at the near or the far edge, Radian and Degree, Standard and
Decimal, Real and Complex, stepping right and (in some) back left to the
first crossing; a quarter of them end the view on a crossing at 0 (or
90, 180 degrees ...), or a hair inside it, where the grid's last point is
set to 0 or falls short of the edge: the walk's first point is the edge
as typed
(rows in gsolve_readout_edge15_volume_vectors.jsonl: the default seed,
1200 runs).
--listtrace makes every run a Trace of a list graph ({1,2}-sin(x) and
the like) moved to a typed point beside a turn, then to its next member
(key 607): each member's stored yc to 13 digits, as a single graph's
(rows in gsolve_readout_listtrace_volume_vectors.jsonl: the default
seed, 600 runs).
--paramlist does the same for parametric and polar list graphs
({1,2} - cos t with t - sin t + {0,1}, {1,2} - sin theta, ...; a
parametric list's x and y are lists of one length): each member's
stored xc and yc to 13 digits (rows in
gsolve_readout_paramlist_volume_vectors.jsonl: the default seed, 600
runs).
The rows beside it (gsolve_readout_volume_vectors.jsonl) come from the
default seed and 1200 runs.
"""
import argparse
import json
import os
import random
import re
import subprocess
import tempfile
from collections import Counter
from concurrent.futures import ThreadPoolExecutor

import mpmath as m

m.mp.dps = 40
PI = "\xee\x04"
THETA = "\xed\x6e"
# xc and yc before a command: a run that shows nothing leaves them.
UNSET = "-987.654321"


def run(kitdemo, lines):
    fd, path = tempfile.mkstemp(suffix=".txt")
    os.write(fd, ("\n".join(lines) + "\n").encode("latin-1"))
    os.close(fd)
    try:
        out = subprocess.run(["taskset", "-c", "2-7", kitdemo, "--script", path, "--png", path + ".png"],
                             capture_output=True, timeout=600).stdout.decode("latin-1")
    finally:
        for p in (path, path + ".png"):
            if os.path.exists(p):
                os.unlink(p)
    out = out.replace("\xee\x01", "-")
    return re.sub("\xee[\x02-\x06]", "E", out)


def trace_script(case):
    s = ["demo graph", "seed flag 2 %d" % (0 if case["deg"] else 1), "seed flag 3 0",
         "seed flag 4 %d" % (1 if case["decimal"] else 0), "seed flag 22 1"]
    kind, texts = case["kind"], case["texts"]
    if kind == "list":
        kind = "y"
    kind = {"paramlist": "param", "polarlist": "polar"}.get(kind, kind)
    if kind == "y":
        s.append("seed function 1 3123 " + texts[0])
    elif kind == "polar":
        s.append("seed function 1 3125 " + texts[0].replace("T", THETA))
    else:
        # A parametric pair is typed into the editor as a person does.
        s += ["command 208", "command 3124", "type " + texts[0], "key enter", "type " + texts[1], "key enter"]
    at = m.mpf(case["typed"])
    wide = "400" if case["deg"] else "7"
    s += ["seed real E41A -%s" % wide, "seed real E41B %s" % wide, "seed real E41E -3", "seed real E41F 3",
          "seed real E421 %s" % m.nstr(at - 1, 15), "seed real E422 %s" % m.nstr(at + 1, 15),
          "seed real E423 0.01", "seed real E430 %s" % UNSET, "seed real E431 %s" % UNSET, "command 3097",
          "command 3008", "type " + case["typed"], "command 1002", "command 9000"]
    # A list graph's next members at the same x.
    for _ in range(case.get("members", 1) - 1):
        s += ["key 607", "command 9000"]
    return s


def script(case):
    if case["family"] in ("trace", "listtrace", "paramlisttrace"):
        return trace_script(case)
    s = ["demo graph", "seed flag 2 %d" % (0 if case["deg"] else 1), "seed flag 3 %d" % (2 if case.get("complex") else 0),
         "seed flag 4 %d" % (1 if case["decimal"] else 0), "seed flag 22 1"]
    s += ["seed function %d 3123 %s" % (i + 1, t.replace("pi", PI)) for i, t in enumerate(case["texts"])]
    s += ["seed real E41A %s" % case["view"][0], "seed real E41B %s" % case["view"][1], "seed real E41E -4",
          "seed real E41F 4", "seed real E430 %s" % UNSET, "seed real E431 %s" % UNSET, "command 3097",
          "command %d" % case["command"]]
    if case["command"] == 3064 and len(case["texts"]) > 2:
        s += ["key 13", "key 13"]
    if case.get("typed") is not None:
        s += ["type " + case["typed"], "command 1002"]
    s.append("command 9000")
    for _ in range(case.get("steps", 6)):
        s += ["key 609", "command 9000"]
    # Back to the first crossing, left from the last.
    for _ in range(case.get("back", 0)):
        s += ["key 608", "command 9000"]
    return s


def points(out):
    seen = []
    for mt in re.finditer(r"xc=(\S+) yc=(\S+)", out):
        p = (mt.group(1), mt.group(2))
        if not seen or seen[-1] != p:
            seen.append(p)
    return seen


def num(t):
    try:
        return m.mpf(t)
    except (ValueError, TypeError):
        return None


# Truth: functions of mpf x, in the angle unit of the case.
def env(deg):
    k = m.pi / 180 if deg else 1
    return {"sin": lambda v: m.sinpi(v / 180) if deg else m.sin(v), "cos": lambda v: m.cospi(v / 180) if deg else m.cos(v),
            "tan": lambda v: m.sinpi(v / 180) / m.cospi(v / 180) if deg else m.tan(v),
            "signum": m.sign, "abs": abs, "e": m.e, "pi": m.pi, "k": k, "exp": m.exp}


def make(text, deg):
    code = re.sub(r"\d+\.\d+|\d+", lambda t: "mpf('%s')" % t.group(0), text).replace("^", "**")
    code = code.replace("\xee\x04", "pi")
    names = env(deg)
    names["mpf"] = m.mpf

    def f(v):
        names["x"] = v
        return eval(code, {"__builtins__": {}}, names)  # noqa: S307 - our own case table

    return f


def unit13(v):
    return m.mpf(10) ** (m.floor(m.log10(abs(v))) - 12) if v != 0 else m.mpf(10) ** -99


def roots_in(f, lo, hi, extra=()):
    """Zeros of f in [lo, hi]: sign changes that f runs into on both sides,
    grid zeros, touches (f' changes sign where f is 0) and the given
    candidates where f is 0."""
    plain = f

    def f(x):
        # A pole met inside a bisection (tan at 90 degrees) is no zero.
        try:
            return plain(x)
        except ZeroDivisionError:
            return m.inf

    n = 1200
    xs = [lo + (hi - lo) * i / n for i in range(n + 1)]
    vals = []
    for x in xs:
        v = f(x)
        vals.append(None if v == m.inf else v)
    found = [x for x, v in zip(xs, vals) if v == 0]
    for i in range(n):
        a, b = vals[i], vals[i + 1]
        if a is None or b is None or a == 0 or b == 0 or (a < 0) == (b < 0):
            continue
        u, w = xs[i], xs[i + 1]
        fu = a
        for _ in range(160):
            c = (u + w) / 2
            fc = f(c)
            if fc == 0:
                u = w = c
                break
            if (fc < 0) == (fu < 0):
                u, fu = c, fc
            else:
                w = c
        r = (u + w) / 2
        eps = m.mpf("1e-30") * max(1, abs(r))
        if all(abs(f(t)) < m.mpf("1e-22") for t in (r - eps, r + eps)):
            found.append(r)
    for c in extra:
        eps = m.mpf("1e-30") * max(1, abs(c))
        if lo <= c <= hi and all(abs(f(t)) < m.mpf("1e-22") for t in (c - eps, c, c + eps)):
            found.append(c)
    # A bisection towards a root at 0 stops a hair beside it.
    found = [m.mpf(0) if abs(r) < m.mpf("1e-25") * max(1, hi - lo) else r for r in found]
    found.sort()
    out = []
    for r in found:
        if not out or abs(r - out[-1]) > m.mpf("1e-9") * max(1, abs(r)):
            out.append(r)
    return out


def turning(f, lo, hi, want_max):
    n = 1200
    xs = [lo + (hi - lo) * i / n for i in range(n + 1)]
    d = lambda x: m.diff(f, x)  # noqa: E731
    out = []
    ds = [d(x) for x in xs]
    for i in range(n):
        a, b = ds[i], ds[i + 1]
        if (a > 0 and b < 0 and want_max) or (a < 0 and b > 0 and not want_max):
            u, w = xs[i], xs[i + 1]
            for _ in range(120):
                mid = (u + w) / 2
                if (d(mid) > 0) == (a > 0):
                    u = mid
                else:
                    w = mid
            out.append((u + w) / 2)
    return out


def rnd(rng, a, b, digits):
    return str(round(rng.uniform(a, b), digits))


# Trace points beside turns: (kind, texts, turn in degrees). Texts in t
# for parametric items, T (theta) for polar ones.
TRACE_FORMS = [("y", ["1-sin(x)"], 90), ("y", ["cos(x)+1"], 180), ("y", ["tan(x)-1"], 45), ("y", ["sin(x)^3"], 90),
               ("y", ["x*sin(x)"], 180), ("param", ["1-cos(t)", "t-sin(t)"], 0),
               ("param", ["cos(t)^3", "sin(t)^3"], 45), ("param", ["cos(t)+1", "sin(2*t)"], 180),
               ("polar", ["1-sin(T)"], 90), ("polar", ["1+cos(T)"], 180), ("polar", ["cos(3*T)"], 90),
               ("polar", ["1-cos(T)"], 0), ("polar", ["2*sin(2*T)"], 90)]


def trace_case(rng):
    kind, texts, turn = rng.choice(TRACE_FORMS)
    deg = rng.random() < 0.6
    c = {"family": "trace", "kind": kind, "texts": texts, "deg": deg, "decimal": rng.random() < 0.5,
         "view": ("-7.7", "7.7"), "command": 3008}
    centre = m.mpf(turn) if deg else m.mpf(turn) * m.pi / 180
    # Within 9.9 degrees (0.99 radians) of the turn: inside the view.
    power = rng.randint(1, 9) if deg else rng.randint(2, 10)
    off = rng.choice([1, -1]) * m.mpf(rng.randint(1, 99)) / m.mpf(10) ** power
    # Typed as a person types it: no exponent (1E-7 beside the turn at 0).
    c["typed"] = m.nstr(centre + off, rng.choice([10, 12, 14]), strip_zeros=True, min_fixed=-40, max_fixed=40)
    return c


def degree_value_case(rng, c):
    # Degree texts whose terms cancel beside a turn, typed to 15 digits.
    text, turn = rng.choice([("1-sin(x)", 90), ("cos(x)+1", 180), ("tan(x)-1", 45), ("sin(x)-1/2", 30),
                             ("1-cos(x)", 360), ("sin(2*x)", 90), ("sin(x)", 180), ("cos(x)", 90)])
    k = rng.randint(1, 99) * rng.choice([1, -1])
    x = m.nstr(m.mpf(turn) + m.mpf(k) / m.mpf(10) ** rng.randint(1, 9), 15, strip_zeros=True)
    c.update(deg=True, view=("-10", "370"), texts=[text], command=3066, typed=x, steps=0,
             truth=("value", text, m.mpf(x)))


# Degree x-Cal forms: text, target, and the crossings as (function, its
# value, angle factor k) of trig(k x) = value.
DEGREE_XCAL_FORMS = [("sin(x)", "0.5", ("sin", "0.5", 1)), ("cos(x)", "-0.5", ("cos", "-0.5", 1)),
                     ("tan(x)", "1", ("tan", "1", 1)), ("sin(x)", "0", ("sin", "0", 1)),
                     ("cos(x)", "0", ("cos", "0", 1)), ("1-sin(x)", "0.0000001", ("sin", "0.9999999", 1)),
                     ("cos(x)+1", "0.000001", ("cos", "-0.999999", 1)), ("sin(2*x)", "0.5", ("sin", "0.5", 2)),
                     ("2*sin(x)-1", "0", ("sin", "0.5", 1)), ("tan(x)-1", "0.001", ("tan", "1.001", 1))]


def degree_crossings(form, lo, hi):
    """Every x in [lo, hi] (degrees) with trig(k x) = value: the grid
    misses a pair a hundredth of a degree apart beside a turn."""
    kind, value, k = form
    v = m.mpf(value)
    turn = 180 / m.pi
    if kind == "sin":
        base, period = [m.asin(v) * turn, 180 - m.asin(v) * turn], 360
    elif kind == "cos":
        base, period = [m.acos(v) * turn, -m.acos(v) * turn], 360
    else:
        base, period = [m.atan(v) * turn], 180
    out = []
    for b in base:
        for n in range(-6, 7):
            x = (b + n * period) / k
            if lo <= x <= hi:
                out.append(x)
    return out


def degree_xcal_case(rng, c):
    # x-Cal of Degree trig texts: crossings at whole angles, or where the
    # target cancels against a turn's value.
    text, typed, form = rng.choice(DEGREE_XCAL_FORMS)
    lo = rng.choice([-360, -180, 0, 10])
    hi = lo + rng.choice([360, 370, 540])
    c.update(deg=True, view=(str(lo), str(hi)), texts=[text], command=3067, typed=typed, steps=6,
             truth=("roots", "(%s)-(%s)" % (text, typed), degree_crossings(form, lo, hi)))


# List graphs traced beside a turn: the text, its members, the turn in
# degrees. Every member is one of TRACE_FORMS' kind.
LIST_TRACE_FORMS = [("{1,2}-sin(x)", ["1-sin(x)", "2-sin(x)"], 90), ("cos(x)+{1,2}", ["cos(x)+1", "cos(x)+2"], 180),
                    ("tan(x)-{1,2}", ["tan(x)-1", "tan(x)-2"], 45), ("{1,-1}*(1-sin(x))", ["1-sin(x)", "-(1-sin(x))"], 90),
                    ("{1,2,3}*(cos(x)+1)", ["cos(x)+1", "2*(cos(x)+1)", "3*(cos(x)+1)"], 180),
                    ("{1,0}-cos(x)", ["1-cos(x)", "0-cos(x)"], 0), ("{2,1}*sin(x)^2", ["2*sin(x)^2", "sin(x)^2"], 180)]


def list_trace_case(rng):
    text, members, turn = rng.choice(LIST_TRACE_FORMS)
    deg = rng.random() < 0.6
    c = {"family": "listtrace", "kind": "list", "texts": [text], "members_text": members, "members": len(members),
         "deg": deg, "decimal": rng.random() < 0.5, "view": ("-7.7", "7.7"), "command": 3008}
    centre = m.mpf(turn) if deg else m.mpf(turn) * m.pi / 180
    power = rng.randint(1, 9) if deg else rng.randint(2, 10)
    off = rng.choice([1, -1]) * m.mpf(rng.randint(1, 99)) / m.mpf(10) ** power
    c["typed"] = m.nstr(centre + off, rng.choice([10, 12, 14]), strip_zeros=True, min_fixed=-40, max_fixed=40)
    return c


# Parametric and polar list graphs traced beside a turn: kind, texts, each
# member's texts (x(t) and y(t), or r), the turn in degrees.
PARAM_LIST_TRACE_FORMS = [
    ("paramlist", ["{1,2}-cos(t)", "t-sin(t)+{0,1}"], [("1-cos(t)", "t-sin(t)"), ("2-cos(t)", "t-sin(t)+1")], 0),
    ("paramlist", ["cos(t)+{1,2}", "{1,-1}*sin(t)"], [("cos(t)+1", "sin(t)"), ("cos(t)+2", "-sin(t)")], 180),
    ("paramlist", ["{1,2}*(1-sin(t))", "{1,2}*cos(t)"], [("1-sin(t)", "cos(t)"), ("2*(1-sin(t))", "2*cos(t)")], 90),
    ("paramlist", ["cos(t)^3+{0,1}", "{1,2}*sin(t)^3"], [("cos(t)^3", "sin(t)^3"), ("cos(t)^3+1", "2*sin(t)^3")], 90),
    ("polarlist", ["{1,2}-sin(T)"], [("1-sin(T)",), ("2-sin(T)",)], 90),
    ("polarlist", ["{1,2}*(1+cos(T))"], [("1+cos(T)",), ("2*(1+cos(T))",)], 180),
    ("polarlist", ["cos(3*T)+{0,1}"], [("cos(3*T)",), ("cos(3*T)+1",)], 90),
    ("polarlist", ["{1,-1}*(1-cos(T))"], [("1-cos(T)",), ("-(1-cos(T))",)], 0),
]


def param_list_trace_case(rng):
    kind, texts, members, turn = rng.choice(PARAM_LIST_TRACE_FORMS)
    deg = rng.random() < 0.6
    c = {"family": "paramlisttrace", "kind": kind, "texts": texts, "members_text": members,
         "members": len(members), "deg": deg, "decimal": rng.random() < 0.5, "view": ("-7.7", "7.7"),
         "command": 3008}
    centre = m.mpf(turn) if deg else m.mpf(turn) * m.pi / 180
    power = rng.randint(1, 9) if deg else rng.randint(2, 10)
    off = rng.choice([1, -1]) * m.mpf(rng.randint(1, 99)) / m.mpf(10) ** power
    c["typed"] = m.nstr(centre + off, rng.choice([10, 12, 14]), strip_zeros=True, min_fixed=-40, max_fixed=40)
    return c


def plain15(v):
    """v to 15 significant digits, written without an exponent."""
    return m.nstr(m.mpf(v), 15, min_fixed=-m.inf, max_fixed=m.inf)


# Crossings on or beside an edge: (command, texts or text and target,
# crossings as mpmath values, degree). The crossings lie where no 13-digit
# sum of an edge and a step lands.
EDGE15_FORMS = [
    (3060, ["x-1/3"], lambda: [m.mpf(1) / 3], False),
    (3060, ["1000*(x-2/3)"], lambda: [m.mpf(2) / 3], False),
    (3060, ["10^8*(x-1/7)"], lambda: [m.mpf(1) / 7], False),
    (3060, ["x^2-2"], lambda: [m.sqrt(2), -m.sqrt(2)], False),
    (3060, ["(x-5/3)*(x+1)"], lambda: [m.mpf(5) / 3, m.mpf(-1)], False),
    (3060, ["x^3-3"], lambda: [m.cbrt(3)], False),
    (3060, ["sin(x)"], lambda: [k * m.pi for k in range(-3, 4)], False),
    (3060, ["1000*cos(x)"], lambda: [m.pi / 2 + k * m.pi for k in range(-3, 3)], False),
    (3060, ["x^5-7"], lambda: [m.root(7, 5)], False),
    (3060, ["sin(x)"], lambda: [m.mpf(180) * k for k in range(-3, 4)], True),
    (3060, ["2*sin(x)-1"], lambda: [m.mpf(30) + 360 * k for k in range(-2, 3)] + [m.mpf(150) + 360 * k for k in range(-2, 3)], True),
    (3060, ["cos(x)"], lambda: [m.mpf(90) + 180 * k for k in range(-3, 3)], True),
    (3064, ["x^2", "2"], lambda: [m.sqrt(2), -m.sqrt(2)], False),
    (3064, ["3*x+1", "2"], lambda: [m.mpf(1) / 3], False),
    (3064, ["100*(x-1/3)^3+x", "x-10^-10"], lambda: [m.mpf(1) / 3 - m.cbrt(m.mpf(10) ** -12)], False),
    (3064, ["sin(x)", "1/2"], lambda: [m.pi / 6 + 2 * k * m.pi for k in range(-2, 3)] + [5 * m.pi / 6 + 2 * k * m.pi for k in range(-2, 3)], False),
    (3064, ["sin(x)", "0.5"], lambda: [m.mpf(30) + 360 * k for k in range(-2, 3)] + [m.mpf(150) + 360 * k for k in range(-2, 3)], True),
    (3064, ["tan(x)", "1"], lambda: [m.mpf(45) + 180 * k for k in range(-3, 3)], True),
    (3067, ["x^2", "3"], lambda: [m.sqrt(3), -m.sqrt(3)], False),
    (3067, ["7*x", "1"], lambda: [m.mpf(1) / 7], False),
    (3067, ["x^3", "2"], lambda: [m.cbrt(2)], False),
    (3067, ["sin(x)", "0.5"], lambda: [m.pi / 6 + 2 * k * m.pi for k in range(-2, 3)] + [5 * m.pi / 6 + 2 * k * m.pi for k in range(-2, 3)], False),
    (3067, ["cos(x)", "0.5"], lambda: [m.mpf(60) + 360 * k for k in range(-2, 3)] + [m.mpf(-60) + 360 * k for k in range(-2, 3)], True),
    (3067, ["x^4", "5"], lambda: [m.root(5, 4), -m.root(5, 4)], False),
]
EDGE15_OFFSETS = ["0", "0", "0", "1e-15", "-1e-15", "3e-15", "-3e-15", "1e-14", "-1e-14", "1e-13", "-1e-13", "1e-12", "-1e-12"]


# Crossings on the far edge where the grid's last point is set to 0, or
# falls a hair short of the edge: (command, texts, crossing, degree).
FAR_EDGE_FORMS = [(3060, ["x"], 0, False), (3060, ["sin(x)"], 0, False), (3060, ["x^3+x"], 0, False),
                  (3064, ["2*x", "x"], 0, False), (3067, ["x+1", "1"], 0, False), (3060, ["sin(x)"], 0, True),
                  (3060, ["tan(x)"], 0, True), (3060, ["cos(x)"], 90, True), (3060, ["sin(x)"], 180, True),
                  (3067, ["cos(x)", "0.5"], 60, True), (3064, ["x^2", "4"], 2, False)]


def far_edge_case(rng, c):
    command, texts, t, deg = rng.choice(FAR_EDGE_FORMS)
    width = m.mpf(rng.choice(["1", "3", "7.7", "0.7", "2.3", "9.1", "4.4"])) * (90 if deg else 1)
    # on the edge, or 1E-13 .. 1E-11 of it inside (15 typed digits)
    off = rng.choice([0, 0, 0, 1, 3, 9, 30]) * m.mpf(10) ** (-13 + (2 if deg else 0))
    edge = m.mpf(plain15(m.mpf(t) + off))
    lo = m.mpf(plain15(edge - width))
    c.update(deg=deg, complex=rng.random() < 0.2, view=(plain15(lo), plain15(edge)), command=command, steps=8,
             back=8 if rng.random() < 0.3 else 0)
    cand = [m.mpf(t), -m.mpf(t)] + ([m.mpf(t) + k * 180 for k in range(-4, 5)] if deg else [])
    if command == 3060:
        c.update(texts=list(texts), truth=("roots", texts[0], cand))
    elif command == 3064:
        c.update(texts=list(texts), truth=("roots", "(%s)-(%s)" % tuple(texts), cand))
    else:
        if deg:
            cand = [m.mpf(t) + k * 360 for k in range(-4, 5)] + [-m.mpf(t) + k * 360 for k in range(-4, 5)]
        c.update(texts=[texts[0]], typed=texts[1], truth=("roots", "(%s)-(%s)" % tuple(texts), cand))


def edge15_case(rng, c):
    if rng.random() < 0.25:
        far_edge_case(rng, c)
        return
    command, texts, crossings, deg = rng.choice(EDGE15_FORMS)
    cand = crossings()
    scale = 90 if deg else 1
    width = m.mpf(rng.choice(["1", "3", "7.7", "0.25"])) * scale
    t = rng.choice(cand)
    # The edge t + d t (relative: 15 typed digits), the near (left) edge
    # or the far one; a positive d puts t outside on the left.
    off = m.mpf(rng.choice(EDGE15_OFFSETS)) * max(1, abs(t))
    left = rng.random() < 0.5
    edge = m.mpf(plain15(t + off if left else t - off))
    lo, hi = (edge, m.mpf(plain15(edge + width))) if left else (m.mpf(plain15(edge - width)), edge)
    c.update(deg=deg, complex=rng.random() < 0.2, view=(plain15(lo), plain15(hi)), command=command, steps=8,
             back=8 if rng.random() < 0.3 else 0)
    if command == 3067:
        c.update(texts=[texts[0]], typed=texts[1], truth=("roots", "(%s)-(%s)" % tuple(texts), cand))
    elif command == 3064:
        c.update(texts=list(texts), truth=("roots", "(%s)-(%s)" % tuple(texts), cand))
    else:
        c.update(texts=list(texts), truth=("roots", texts[0], cand))


def cases(rng, count, trig=False, degree=False, trace=False, edge15=False, listtrace=False, paramlist=False):
    fam = ["touch", "ycal", "xcal", "edge", "jump", "extremum"]
    out = []
    for i in range(count):
        if paramlist:
            out.append(param_list_trace_case(rng))
            continue
        if trace:
            out.append(trace_case(rng))
            continue
        if listtrace:
            out.append(list_trace_case(rng))
            continue
        if edge15:
            c = {"family": "edge15", "decimal": rng.random() < 0.4, "typed": None}
            edge15_case(rng, c)
            out.append(c)
            continue
        family = fam[i % len(fam)]
        deg = rng.random() < 0.3
        decimal = rng.random() < 0.5
        c = {"family": family, "deg": False, "decimal": decimal, "view": ("-7.7", "7.7"), "typed": None}
        if degree and family in ("ycal", "xcal"):
            (degree_value_case if family == "ycal" else degree_xcal_case)(rng, c)
        elif family == "touch":
            a = rnd(rng, -6, 6, rng.choice([1, 2, 3]))
            k = rng.choice(["1", "3", "0.5", "100"])
            form = rng.randint(0, 2)
            if form == 0:
                c["texts"] = ["(x-%s)^2+%s" % (a, k), k]
            elif form == 1:
                c["texts"] = [k, "(x-%s)^2*%s+%s" % (a, rng.choice(["1", "2", "0.5"]), k)]
            else:
                # y = x^2 and its tangent at a: 2a x - a^2.
                c["texts"] = ["x^2", "2*(%s)*x-(%s)^2" % (a, a)]
            c["command"] = 3064
            c["truth"] = ("roots", "(%s)-(%s)" % tuple(c["texts"]), [m.mpf(a)])
        elif family == "ycal" and trig:
            # Radian texts whose terms cancel beside a turn, typed to 14
            # digits near it: 13-digit steps keep their noise.
            text, turn = rng.choice([("sin(2*x)", m.pi / 2), ("1-sin(x)", m.pi / 2), ("cos(x)+1", m.pi),
                                     ("tan(x)-1", m.pi / 4), ("sin(x)", m.pi), ("1-cos(x)", 2 * m.pi)])
            x = m.nstr(turn + rng.choice([0, 1, -1]) * m.mpf(10) ** -rng.randint(6, 13), 14)
            c.update(texts=[text], command=3066, typed=x, steps=0, truth=("value", text, m.mpf(x)))
        elif family == "ycal":
            c["deg"] = deg
            x = rnd(rng, -7, 7, rng.choice([1, 2, 3, 5, 9]))
            q = rng.choice(["3", "7", "9", "11"])
            big = rng.choice(["100000000", "10000000000", "1000000"])
            text = rng.choice(["(x+1/%s)*%s-x*%s" % (q, q, q), "(x+%s)-%s" % (big, big), "(x+100000000)^(1/2)-10000",
                               "x^2-1", "sin(x)", "1/(x-%s)" % x, "(x+1/%s)*%s-x*%s+2^(1/2)" % (q, q, q),
                               "x^3/%s" % q])
            c.update(texts=[text], command=3066, typed=x, steps=0, truth=("value", text, m.mpf(x)))
        elif family == "xcal":
            form = rng.randint(0, 3)
            if form == 0:
                k = rng.choice(["10000000000", "100000000", "1000000000000"])
                v = rnd(rng, 0.1, 9, rng.choice([3, 4]))
                text, typed = "x^3+%s" % k, str(m.mpf(k) + m.mpf(v))
                typed = m.nstr(m.mpf(k) + m.mpf(v), 25).rstrip("0").rstrip(".")
            elif form == 1:
                text, typed = "2^(x)+1000000", m.nstr(m.mpf(1000000) + m.mpf(rnd(rng, 0.5, 20, 3)), 25)
            elif form == 2:
                text, typed = "x^2", rnd(rng, 0.1, 30, 2)
            else:
                text, typed = "sin(x)", rnd(rng, -0.99, 0.99, 2)
            typed = typed.rstrip("0").rstrip(".") if "." in typed else typed
            c.update(texts=[text], command=3067, typed=typed,
                     truth=("roots", "(%s)-(%s)" % (text, typed), []))
        elif family == "edge":
            if rng.random() < 0.6:
                c["deg"] = True
                lo = rng.choice([-720, -360, -180, 0, 90])
                hi = lo + rng.choice([360, 540, 720, 450])
                text = rng.choice(["sin(x)", "cos(x)", "2*sin(x)-1", "sin(x)*cos(x)"])
                c["view"] = (str(lo), str(hi))
                cand = [m.mpf(t) for t in range(lo, hi + 1, 15)]
            else:
                a = rnd(rng, 0.5, 5, rng.choice([0, 1, 2]))
                text = rng.choice(["x^2-(%s)^2" % a, "x-%s" % a, "(x-%s)^3" % a])
                span = rng.choice(["7.7", "3", "10"])
                c["view"] = rng.choice([("-%s" % a, a), (str(m.mpf(a) - m.mpf(span)), a), ("-%s" % span, a)])
                cand = [m.mpf(a), -m.mpf(a)]
            if rng.random() < 0.3:
                c.update(command=3067, typed="0")
            else:
                c["command"] = 3060
            c.update(texts=[text], steps=8, truth=("roots", text, cand))
        elif family == "jump":
            cs = rng.choice(["2^(1/2)", "3^(1/2)", "pi/3", "pi/4", "5^(1/3)", "2^(1/2)/7", "(-pi/6)"])
            u = "(x-%s)" % cs
            j = "10^(-%d)" % rng.randint(2, 14)
            text = rng.choice(["signum%s*(%s+abs%s)" % (u, j, u), "signum%s*(%s+%d*abs%s)" % (u, j, rng.randint(1, 300), u),
                               "signum%s*%s+%s/%d" % (u, j, u, rng.choice([10, 1000, 100000])),
                               "signum%s*%s" % (u, j), "signum%s*abs%s" % (u, u), "signum%s*abs%s+%s^2" % (u, u, u)])
            cv = make(cs, False)(None) if "x" not in cs else None
            w = m.mpf(10) ** -rng.randint(0, 7) * rng.choice([1, 3, 7.7])
            off = m.mpf(rng.random())
            c["view"] = (m.nstr(cv - w * off, 14), m.nstr(cv + w * (1 - off), 14))
            c.update(texts=[text], command=3060, steps=4, truth=("roots", text, [cv]))
        else:
            c["deg"] = deg
            text = rng.choice(["x^3-3*x", "sin(x)+x/%d" % rng.randint(2, 9), "(x-%s)^2+%s" % (rnd(rng, -5, 5, 2), rnd(rng, -3, 3, 1)),
                               "-(x-%s)^2+%s" % (rnd(rng, -5, 5, 2), rnd(rng, -3, 3, 1))])
            if c["deg"] and "sin" in text:
                c["view"] = ("-360", "360")
            c.update(texts=[text], command=rng.choice([3061, 3062]), steps=4, truth=("extremum", text, None))
        out.append(c)
    return out


def trace_truth(c):
    """x and y of the traced point."""
    at = m.mpf(c["typed"])
    texts = [t.replace("T", "x").replace("t", "x") if c["kind"] != "y" else t for t in c["texts"]]
    # Only the parameter's letter is renamed: no form here spells another t.
    fs = [make(t, c["deg"]) for t in texts]
    with m.workdps(80):
        if c["kind"] == "y":
            return at, fs[0](at)
        if c["kind"] == "param":
            return fs[0](at), fs[1](at)
        r = fs[0](at)
        # In degrees through cospi and sinpi: cos 90 degrees is 0 exactly.
        if c["deg"]:
            return r * m.cospi(at / 180), r * m.sinpi(at / 180)
        return r * m.cos(at), r * m.sin(at)


def list_trace_truth(c):
    """y of every member at the typed x."""
    at = m.mpf(c["typed"])
    with m.workdps(80):
        return [make(t, c["deg"])(at) for t in c["members_text"]]


def param_list_trace_truth(c):
    """x and y of every member's point at the typed t."""
    out = []
    for member in c["members_text"]:
        kind = "param" if c["kind"] == "paramlist" else "polar"
        out.append(trace_truth(dict(c, kind=kind, texts=list(member))))
    return out


def right13(shown, want):
    got = num(shown)
    if got is None:
        return False
    return abs(got - want) <= m.mpf("0.5") * unit13(want) * (1 + m.mpf("1e-9")) + m.mpf("1e-90")


def judge(c, out):
    """'right', 'wrong' or 'honest' (nothing shown where a point was due)."""
    if c["family"] == "listtrace":
        # One print a member, in order: x and that member's y.
        pts = re.findall(r"xc=(\S+) yc=(\S+)", out)
        if not pts or pts[0][0] == UNSET:
            return "honest"
        want = list_trace_truth(c)
        if len(pts) != len(want):
            return "wrong"
        at = m.mpf(c["typed"])
        return "right" if all(right13(p[0], at) and right13(p[1], w) for p, w in zip(pts, want)) else "wrong"
    if c["family"] == "paramlisttrace":
        pts = re.findall(r"xc=(\S+) yc=(\S+)", out)
        if not pts or pts[0][0] == UNSET:
            return "honest"
        want = param_list_trace_truth(c)
        if len(pts) != len(want):
            return "wrong"
        return "right" if all(right13(p[0], w[0]) and right13(p[1], w[1]) for p, w in zip(pts, want)) else "wrong"
    if c["family"] == "trace":
        pts = points(out)
        if not pts or pts[-1][0] == UNSET:
            return "honest"
        return "right" if all(right13(p, w) for p, w in zip(pts[-1], trace_truth(c))) else "wrong"
    kind, text, extra = c["truth"]
    f = make(text, c["deg"])
    pts = points(out)
    lo, hi = m.mpf(c["view"][0]), m.mpf(c["view"][1])
    if kind == "value":
        if not pts:
            return "wrong"
        try:
            # Twice the digits: 1 - sin x beside a quarter turn cancels 30 of them.
            with m.workdps(80):
                # The point read again at 80 digits: at a pole (1/(x - 6.3)
                # at 6.3) the 40-digit reading missed the text's own 6.3.
                want = f(m.mpf(c["typed"]) if c.get("typed") is not None else extra)
        except ZeroDivisionError:
            want = None
        if pts[-1][0] == UNSET:
            return "honest"
        y = pts[-1][1]
        if want is None:
            return "right" if y in ("Undefined", "Error") else "wrong"
        got = num(y)
        if got is None:
            return "wrong"
        return "right" if abs(got - want) <= m.mpf("0.5") * unit13(want) * (1 + m.mpf("1e-9")) + m.mpf("1e-90") else "wrong"
    shown = [p for p in pts if p[0] != UNSET]
    if kind == "extremum":
        truth = turning(f, lo, hi, c["command"] == 3061)
        xs = [num(p[0]) for p in shown]
        if not truth:
            return "right" if not xs else "wrong"
        if not xs:
            return "honest"
        if len(xs) != len(truth):
            return "wrong"
        for x, t, p in zip(xs, truth, shown):
            if x is None or abs(x - t) > m.mpf("1e-5") * max(1, abs(t)) or abs(num(p[1]) - f(t)) > m.mpf("1e-9") * max(1, abs(f(t))):
                return "wrong"
        return "right"
    truth = roots_in(f, lo, hi, extra)
    if c.get("back") and len(truth) > 1:
        truth = truth + truth[-2::-1]
    xs = [num(p[0]) for p in shown]
    if not truth:
        return "right" if not xs else "wrong"
    if not xs:
        return "honest"
    if len(xs) != len(truth):
        return "wrong"
    tol = lambda t: m.mpf("0.6") * unit13(t) if c["family"] not in ("jump", "touch") else m.mpf("5e-12") * max(1, abs(t))  # noqa: E731
    if c["family"] == "touch":
        tol = lambda t: m.mpf("5e-12") * max(1, abs(t))  # noqa: E731
    return "right" if all(x is not None and abs(x - t) <= tol(t) for x, t in zip(xs, truth)) else "wrong"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("new")
    ap.add_argument("old")
    ap.add_argument("--seed", type=int, default=20261217)
    ap.add_argument("--runs", type=int, default=1200)
    ap.add_argument("--vectors")
    ap.add_argument("--trig", action="store_true", help="y-Cal of radian trig texts beside a turn")
    ap.add_argument("--degree", action="store_true", help="y-Cal and x-Cal of degree trig texts beside a turn")
    ap.add_argument("--trace", action="store_true", help="Trace to a typed point beside a turn: stored xc, yc")
    ap.add_argument("--edge15", action="store_true", help="Root, Intersect and x-Cal on or beside an edge of 15 digits")
    ap.add_argument("--listtrace", action="store_true", help="Trace of a list graph beside a turn, member by member")
    ap.add_argument("--paramlist", action="store_true", help="Trace of a parametric or polar list graph, member by member")
    ap.add_argument("--jobs", type=int, default=3)
    a = ap.parse_args()
    rng = random.Random(a.seed)
    cs = cases(rng, a.runs, a.trig, a.degree, a.trace, a.edge15, a.listtrace, a.paramlist)

    def one(c):
        outs = {b: run(path, script(c)) for b, path in (("new", a.new), ("old", a.old))}
        return c, {b: (judge(c, o), points(o)) for b, o in outs.items()}

    with ThreadPoolExecutor(a.jobs) as pool:
        results = list(pool.map(one, cs))
    counts = {b: Counter() for b in ("new", "old")}
    per = {b: Counter() for b in ("new", "old")}
    regress = []
    rows = []
    for c, r in results:
        for b in ("new", "old"):
            counts[b][r[b][0]] += 1
            per[b][(c["family"], r[b][0])] += 1
        if r["old"][0] == "right" and r["new"][0] != "right":
            regress.append((c, r))
        if r["old"][0] != "right" or r["new"][0] != "right" or random.Random(len(rows)).random() < 0.03:
            rows.append({"texts": c["texts"], "command": c["command"], "view": c["view"], "typed": c["typed"],
                         "deg": c["deg"], "decimal": c["decimal"], "family": c["family"], "old": r["old"][0],
                         "new": r["new"][0], "shown_new": r["new"][1][:6]})
            if c.get("complex"):
                rows[-1]["complex"] = True
            if c["family"] == "trace":
                rows[-1]["kind"] = c["kind"]
                rows[-1]["truth"] = [m.nstr(v, 20) for v in trace_truth(c)]
            if c["family"] == "listtrace":
                rows[-1]["truth"] = [m.nstr(v, 20) for v in list_trace_truth(c)]
            if c["family"] == "paramlisttrace":
                rows[-1]["kind"] = c["kind"]
                rows[-1]["truth"] = [[m.nstr(v, 20) for v in p] for p in param_list_trace_truth(c)]
    for b in ("new", "old"):
        print(b, dict(counts[b]))
        for fam in sorted({k[0] for k in per[b]}):
            print("  %-9s %s" % (fam, {k[1]: v for k, v in per[b].items() if k[0] == fam}))
    print("right in old, not right in new:", len(regress))
    for c, r in regress:
        print("  ", c["family"], c["texts"], c["command"], c["view"], c["typed"], "deg" if c["deg"] else "rad",
              "old", r["old"], "new", r["new"])
    if a.vectors:
        with open(a.vectors, "w") as out:
            for row in rows:
                out.write(json.dumps(row) + "\n")


if __name__ == "__main__":
    main()
