#!/usr/bin/env python3
"""Volume check of G-Solve near constants and inside rounding runs, against
mpmath (40 digits): kitdemo (new) against kitdemo (old).

Families (random, from the seed):
  run     Intersect of (x-a)(x-b)s+K with K, x-Cal of it at K, for K up to
          10^14 (the roots inside one run of 13-digit values reading K),
          and neighbours: the same with K = 0 or 1000, Root of (x-a)(x-b)s.
          Truth: a and b inside the view. A touch (x-a)^2+K counts apart.
  jump    Root of signum(x-a)*(c+k*abs(x-a)) (truth: none, a jump) and
          steps intg(m x + e) - 1/2 (truth: none); neighbours k(x-a)
          (truth a) and signum(x-a)*k*abs(x-a) (truth a).
  xcal    x-Cal of x^3, e^x, tan x (Radian and Degree) at targets of 14
          to 19 digits, and of 8 to 13 digits. Truth: the crossing with
          the typed target, rounded to 13 digits.
  ycal    y-Cal of signum(x-a), (x-a)*10^k, 1/(x-a), intg(3x), sin x,
          x^2 at 13-digit x beside a, and at random x; Degree for sin.
          Truth: the value at the typed decimal; right within 1E-12
          relative, Undefined where it has none.
A run is right when every shown point is a true one rounded to 13 digits
and none is missed (the shown sequence equals the truth's).
With --vectors FILE, writes every case wrong before or after and a sample
of the rest, with both answers and the truth (one case a line).
Run: python3 tools/oracles/gsolve_rounding_volume_check.py NEW/kitdemo OLD/kitdemo [--seed N] [--runs N]
     [--vectors FILE]
"""
import argparse
import json
import os
import random
import re
import sys

import mpmath as m

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gsolve_jump_volume_check import run  # noqa: E402
from concurrent.futures import ThreadPoolExecutor  # noqa: E402
from collections import Counter  # noqa: E402

m.mp.dps = 40


def script(texts, view, command, typed=None, steps=6, deg=False):
    s = ["demo graph", "seed flag 2 %d" % (0 if deg else 1), "seed flag 3 0", "seed flag 4 0", "seed flag 22 1"]
    s += ["seed function %d 3123 %s" % (i + 1, t) for i, t in enumerate(texts)]
    s += ["seed real E41A %s" % view[0], "seed real E41B %s" % view[1], "seed real E41E -4", "seed real E41F 4",
          "command 3097", "command %d" % command]
    if typed is not None:
        s += ["type " + typed, "command 1002"]
    s.append("command 9000")
    for _ in range(steps - 1):
        s += ["key 609", "command 9000"]
    return s


def points(out):
    return [(g.group(1), g.group(2)) for g in re.finditer(r"xc=(\S+) yc=(\S+)", out)]
E = "\xee\x02"

def frac(rng, lo, hi):
    for _ in range(100):
        q = rng.choice([3, 7, 9, 11, 13, 17, 19, 21, 23, 97, 101])
        p = round(rng.uniform(lo, hi) * q)
        if lo < p / q < hi and p % q != 0:
            break
    return "(%d/%d)" % (p, q), m.mpf(p) / q

def r13(v):
    return m.mpf(m.nstr(v, 13)) if v != 0 else m.mpf(0)

def same13(shown, truth):
    """The shown x is the truth rounded to 13 digits (0 exactly)."""
    if truth == 0:
        return abs(shown) < m.mpf(10) ** -20
    return shown == r13(truth)


def roots_case(rng, fam):
    view = rng.choice([(-7.7, 7.7), (-1, 1), (-3.85, 3.85)])
    deg = rng.random() < 0.3
    if fam == "run":
        ta, a = frac(rng, view[0] * 0.8, view[1] * 0.8)
        d = rng.choice([0.05, 0.1, 0.14, 0.3, 0.7])
        tb, b = frac(rng, float(a) + d * 0.5, float(a) + d * 1.5)
        if b <= a or b >= view[1]: tb, b = "(%s+%s)" % (ta, d), a + m.mpf(str(d))
        s = rng.choice(["1", "0.5", "3"])
        kind = rng.choice(["big", "big", "big", "small", "none", "touch"])
        K = {"big": "10^%d" % rng.randint(6, 14), "small": "1000", "none": "0", "touch": "10^%d" % rng.randint(8, 13)}[kind]
        body = "(x-%s)^2*%s" % (ta, s) if kind == "touch" else "(x-%s)*(x-%s)*%s" % (ta, tb, s)
        truth = [a] if kind == "touch" else sorted([a, b])
        cmd = rng.choice([3064, 3067, 3060]) if kind != "none" else 3060
        if cmd == 3064: texts, typed = [body + "+" + K, K], None
        elif cmd == 3067: texts, typed = [body + "+" + K], K
        else: texts, typed = [body], None
        sub = kind + ("-" + {3064: "isect", 3067: "xcal", 3060: "root"}[cmd])
        return dict(fam="run", sub=sub, texts=texts, view=view, deg=deg, cmd=cmd, typed=typed, truth=[str(t) for t in truth])
    # jump
    ta, a = frac(rng, view[0] * 0.8, view[1] * 0.8)
    if rng.random() < 0.3: ta, a = "2^(1/2)", m.sqrt(2)
    if not (view[0] < a < view[1]): ta, a = "1/13", m.mpf(1) / 13
    kind = rng.choice(["signjump", "signjump", "step", "line", "signline"])
    k = rng.choice(["1", "250", "0.001", "10^6"])
    c = rng.choice(["4*10^(-7)", "10^(-3)", "10^(-9)", "10^(-11)", "10^(-12)"])
    if kind == "signjump": text, truth = "signum(x-%s)*(%s+%s*abs(x-%s))" % (ta, c, k, ta), []
    elif kind == "step":
        mul = rng.choice(["3", "7", "10^13/3", "1/3"])
        text, truth = "intg(%s*x)-1/2" % mul, []
    elif kind == "line": text, truth = "%s*(x-%s)" % (k, ta), [a]
    else: text, truth = "signum(x-%s)*%s*abs(x-%s)" % (ta, k, ta), [a]
    return dict(fam="jump", sub=kind, texts=[text], view=view, deg=deg, cmd=3060, typed=None, truth=[str(t) for t in truth])

def xcal_case(rng):
    kind = rng.choice(["cube", "exp", "tan", "tandeg"])
    digits = rng.choice([14, 15, 16, 17, 18, 19, 8, 10, 12, 13])
    if kind == "cube": t, text, view, deg = rng.uniform(-0.9, 0.9), "x^3", (-1, 1), False
    elif kind == "exp": t, text, view, deg = rng.uniform(0.4, 2.7), E + "^x", (-1, 1), False
    elif kind == "tan": t, text, view, deg = rng.uniform(-1.5, 1.5), "tan(x)", (-1, 1), False
    else: t, text, view, deg = rng.uniform(-1.5, 1.5), "tan(x)", (-56, 56), True
    ts = m.nstr(m.mpf(t), digits, strip_zeros=False, min_fixed=-5, max_fixed=5)
    T = m.mpf(ts)
    if kind == "cube": truth = m.cbrt(T) if T >= 0 else -m.cbrt(-T)
    elif kind == "exp": truth = m.log(T)
    elif kind == "tan": truth = m.atan(T)
    else: truth = m.atan(T) * 180 / m.pi
    return dict(fam="xcal", sub=kind + ("-long" if digits > 13 else "-short"), texts=[text], view=view, deg=deg, cmd=3067, typed=ts, truth=[str(truth)])

def ycal_case(rng):
    ta, a = frac(rng, -0.9, 0.9)
    kind = rng.choice(["signum", "scaled", "pole", "intg", "sin", "sq", "exp"])
    deg = rng.random() < 0.3
    near = rng.random() < 0.7
    x = r13(a) + rng.choice([-2, -1, 0, 1, 2]) * m.mpf(10) ** (m.floor(m.log10(abs(a))) - 12) if near else m.mpf(m.nstr(m.mpf(rng.uniform(-0.9, 0.9)), 13))
    xs = m.nstr(x, 13, min_fixed=-6, max_fixed=6)
    x = m.mpf(xs)
    if kind == "signum": text, f = "signum(x-%s)" % ta, lambda v: m.sign(v - a) if v != a else None
    elif kind == "scaled": text, f = "(x-%s)*10^15" % ta, lambda v: (v - a) * m.mpf(10) ** 15
    elif kind == "pole": text, f = "1/(x-%s)" % ta, lambda v: 1 / (v - a) if v != a else None
    elif kind == "intg": text, f = "intg(3x)", lambda v: m.floor(3 * v)
    elif kind == "sin":
        text = "sin(x-%s)+1" % ta
        f = (lambda v: m.sin((v - a) * m.pi / 180) + 1) if deg else (lambda v: m.sin(v - a) + 1)
    elif kind == "sq": text, f = "x^2", lambda v: v * v
    else: text, f = E + "^x", lambda v: m.exp(v)
    y = f(x)
    return dict(fam="ycal", sub=kind + ("-near" if near else "-far"), texts=[text], view=(-1, 1), deg=deg, cmd=3066, typed=xs,
                truth=["undefined" if y is None else str(y)])

def judge(kit, c):
    steps = 1 if c["cmd"] == 3066 else (1 if c["fam"] == "xcal" else 5)
    out = run(kit, script(c["texts"], c["view"], c["cmd"], c["typed"], steps=steps, deg=c["deg"]))
    pts = points(out)
    if c["cmd"] == 3066:
        if not pts: return "none", ""
        y = pts[0][1]
        t = c["truth"][0]
        if t == "undefined": return ("right" if y == "Undefined" else "wrong"), y
        if y == "Undefined": return "wrong", y
        T = m.mpf(t); Y = m.mpf(y)
        ok = abs(Y - T) <= abs(T) * m.mpf("1e-12") if T != 0 else Y == 0
        return ("right" if ok else "wrong"), y
    shown = []
    for x, y in pts:
        if x == "0" and y == "0" and not shown and c["cmd"] != 3066:
            break  # nothing found (the demo prints xc=0 yc=0 after Not Found)
        if not shown or shown[-1] != x: shown.append(x)
    truth = [m.mpf(t) for t in c["truth"]]
    truth = [t for t in truth if m.mpf(c["view"][0]) * (1) <= t <= m.mpf(c["view"][1])]
    if c["deg"] and c["fam"] != "xcal": pass
    got = [m.mpf(s) for s in shown]
    ok = len(got) == len(truth) and all(same13(g, t) for g, t in zip(got, truth))
    return ("right" if ok else "wrong"), " ".join(shown)

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("new"); ap.add_argument("old")
    ap.add_argument("--seed", type=int, default=1); ap.add_argument("--runs", type=int, default=200)
    ap.add_argument("--out", default=None)
    ap.add_argument("--vectors", default=None)
    a = ap.parse_args()
    rng = random.Random(a.seed)
    cases = []
    for i in range(a.runs):
        cases.append(roots_case(rng, "run")); cases.append(roots_case(rng, "jump"))
        cases.append(xcal_case(rng)); cases.append(ycal_case(rng))
    with ThreadPoolExecutor(3) as ex:  # gentle on the shared cores
        new = list(ex.map(lambda c: judge(a.new, c), cases))
        old = list(ex.map(lambda c: judge(a.old, c), cases))
    cnt = Counter(); rows = []
    for c, o, n in zip(cases, old, new):
        cnt[(c["fam"], c["sub"], o[0], n[0])] += 1
        rows.append(dict(case=c, old=o, new=n))
        if o[0] == "right" and n[0] != "right":
            print("REGRESSION", c["fam"], c["sub"], c["texts"], c["typed"], c["view"], "deg" if c["deg"] else "rad", "old:", o[1], "new:", n[1], "truth:", [m.nstr(m.mpf(t), 15) if t != "undefined" else t for t in c["truth"]])
    if a.out:
        with open(a.out, "w") as f:
            json.dump(rows, f, indent=0)
    if a.vectors:
        with open(a.vectors, "w", encoding="latin-1") as f:
            f.write("# family sub | texts | typed | view | mode | old | new | truth\n")
            for i, r in enumerate(rows):
                c = r["case"]
                if r["old"][0] == "right" and r["new"][0] == "right" and i % 10:
                    continue
                f.write(" | ".join([c["fam"] + " " + c["sub"], " ; ".join(c["texts"]).replace(E, "e"), str(c["typed"]),
                                    "%s %s" % c["view"], "deg" if c["deg"] else "rad",
                                    "%s %s" % tuple(r["old"]), "%s %s" % tuple(r["new"]),
                                    " ".join(t[:22] for t in c["truth"])]) + "\n")
    fams = {}
    for (f, s, o, n), v in sorted(cnt.items()):
        print("%-6s %-16s old=%-5s new=%-5s %d" % (f, s, o, n, v))
    tot = Counter()
    for (f, s, o, n), v in cnt.items():
        tot[(o == "right", n == "right")] += v
    print("total right->right %d, wrong->right %d, wrong->wrong %d, right->wrong %d" % (tot[(True, True)], tot[(False, True)], tot[(False, False)], tot[(True, False)]))
main()
