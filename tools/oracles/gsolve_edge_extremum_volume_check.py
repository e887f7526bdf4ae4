#!/usr/bin/env python3
"""Volume check of Max and Min with turning points on, near and just
outside both edges of the view, Radian and Degree, against mpmath (40
digits): kitdemo (new) against kitdemo (old).

Truth: every turning point of the right kind in [xmin, xmax], edges
included (a top on an edge is offered, one outside the view is not).
Judging (right / wrong / honest) and the runs come from
gsolve_readout_volume_check.py.

--wide draws instead polynomials, rational functions and trig texts in
both angle units, in Standard or Decimal and Real or Complex mode, with an
edge on a turning point (typed to 15 digits where no decimal holds it),
beside it by 1E-14 ... 0.3 either way, or on the grid point a half pixel
from it; its truth comes from sympy's real zeros of the exact slope.

--double draws turning points on a double root ((x-a)^2 (x-b), its
negative, the same plus a constant, (x-a)^2 (x-b)^2, Degree 1 - cos x,
sin x^2, 1 - sin x ...) over views that put them anywhere on the grid or
on an edge, in every mode; it judges them strictly: x right to the digits
it shows (half a unit of its last digit) and y 0 where the turning
point's value is 0 (sympy decides) and a 13-digit x holds the turning
point (else 0 or the value at the x shown, to 13 digits). Its rows are in
gsolve_edge_extremum_double_volume_vectors.jsonl (default seed, 900 runs).

--tops draws turning points whose value is not 0 (x (x - a)^2, cubics and
quartics with a constant, rational functions, sin x + x/k in both units)
over views that put them anywhere on the grid, in every mode, and judges
y to 13 digits: the value at the x shown is the turning point's to far
more than 13 digits, so a last digit of the compiled steps' noise (256/27
read 9.481481481482) is wrong. Its rows are in
gsolve_edge_extremum_tops_volume_vectors.jsonl (default seed, 600 runs).

Views are typed without an exponent (the seed lines read no "e").

Run: python3 tools/oracles/gsolve_edge_extremum_volume_check.py NEW/kitdemo OLD/kitdemo [--seed N] [--runs N]
     [--vectors FILE] [--tiny | --wide | --double | --tops]
The rows beside it (gsolve_edge_extremum_volume_vectors.jsonl) come from
the default seed and 480 runs; gsolve_edge_extremum_tiny_volume_vectors.jsonl
from --tiny, the default seed and 600 runs;
gsolve_edge_extremum_wide_volume_vectors.jsonl from --wide, the default
seed and 900 runs.
"""
import argparse
import json
import os
import random
import sys
from collections import Counter
from concurrent.futures import ThreadPoolExecutor

import mpmath as m
import sympy as sp

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gsolve_readout_volume_check as rv  # noqa: E402


def turning_closed(f, lo, hi, want_max, candidates):
    """The candidates (where f' is 0) in [lo, hi], edges included, that
    are a top (or a bottom) of f: mpmath's values beside them decide."""
    out = []
    for t in sorted(set(candidates)):
        if not lo <= t <= hi:
            continue
        h = m.mpf("1e-8") * max(1, abs(t))
        ft, fl, fr = f(t), f(t - h), f(t + h)
        if (fl < ft > fr) if want_max else (fl > ft < fr):
            out.append(t)
    return out


# Where the edge stands against a turning point: on it, a hair inside, or
# a hair outside; with --tiny within the last digits of x, where the
# values' 13 digits put a turning point outside on the edge itself.
OFFSETS = ["0", "0", "0.01", "-0.01", "0.0001", "-0.0001", "0.3", "-0.3"]
TINY_OFFSETS = ["0", "1e-13", "-1e-13", "3e-14", "-3e-14", "1e-12", "-1e-12", "5e-15", "-5e-15"]


def plain(v, digits=15):
    """v to 15 significant digits, written without an exponent."""
    return m.nstr(m.mpf(v), digits, min_fixed=-m.inf, max_fixed=m.inf)


# --wide: texts with rational coefficients whose exact slope sympy solves.
# Each entry: text as typed, whether it is a trig text, and the sympy form.
WIDE_RADIAN = ["(x-({a}))^2*(x-({b}))", "-(x-({a}))^4+{c}*(x-({a}))^2", "(x-({a}))^4", "-(x-({a}))^2*(x-({b}))^2+1",
               "x^3-{c}*x", "x/(x^2+{c})", "(x-({a}))/((x-({b}))^2+1)", "1/((x-({a}))^2+{c})",
               "sin(x-({a}))", "cos(2*x)", "sin(x)+cos(x)", "sin(x)^2"]
WIDE_DEGREE = ["sin(2*x)", "cos(x-({a}))", "sin(x)+cos(x)", "-sin(x)", "cos(x)^2", "sin(3*x)"]
WIDE_OFFSETS = ["0", "0", "1e-14", "-1e-14", "1e-13", "-1e-13", "7e-13", "-7e-13", "1e-11", "-1e-11",
                "1e-8", "-1e-8", "0.01", "-0.01", "0.3", "-0.3", "grid", "-grid"]


def wide_turning_points(text, deg, lo, hi):
    """Real zeros of the exact slope in [lo - 1, hi + 1], to 40 digits."""
    x = sp.Symbol("x", real=True)
    names = {"x": x}
    if deg:
        # the argument of each trig function in degrees
        names.update({"sin": lambda u: sp.sin(u * sp.pi / 180), "cos": lambda u: sp.cos(u * sp.pi / 180)})
    e = sp.sympify(text.replace("^", "**"), locals=names, rational=True)
    d = sp.together(sp.diff(e, x))
    num = sp.numer(d)
    a, b = sp.Rational(str(lo - 1)), sp.Rational(str(hi + 1))
    if num.has(sp.sin, sp.cos):
        sols = sp.solveset(num, x, sp.Interval(a, b))
    else:
        sols = sp.FiniteSet(*[r for r in sp.Poly(num, x).real_roots() if a <= r <= b])
    return [m.mpf(sp.N(t, 45)) for t in sols]


def wide_cases(rng, count):
    out = []
    while len(out) < count:
        deg = rng.random() < 0.35
        pick = rng.choice(WIDE_DEGREE if deg else WIDE_RADIAN)
        coef = {"a": rng.choice(["1/3", "2/7", "-1/2", "3/4", "0", "5/3", "2"]) if not deg else rng.choice(["1/3", "30", "1/7"]),
                "b": rng.choice(["-1", "1/5", "2/3", "-3/2"]), "c": rng.choice(["1", "2", "1/3", "3/4"])}
        text = pick.format(**coef)
        width = m.mpf(rng.choice(["1", "3", "7.7", "0.5"])) * (90 if deg else 1)
        try:
            near = wide_turning_points(text, deg, m.mpf(-12) * (90 if deg else 1), m.mpf(12) * (90 if deg else 1))
        except Exception:  # noqa: BLE001 - a text sympy cannot solve is drawn again
            continue
        if not near:
            continue
        t = rng.choice(near)
        off = rng.choice(WIDE_OFFSETS)
        left = rng.random() < 0.5
        step = width / 154 / 2
        if off.endswith("grid"):
            d = step if off == "grid" else -step
        else:
            d = m.mpf(off)
        # the edge t + d (left) or t - d (right): positive d puts t outside
        edge = t + d if left else t - d
        lo, hi = (m.mpf(plain(edge)), m.mpf(plain(edge + width))) if left else (m.mpf(plain(edge - width)), m.mpf(plain(edge)))
        try:
            cand = wide_turning_points(text, deg, lo, hi)
        except Exception:  # noqa: BLE001
            continue
        out.append({"family": "edge-extremum", "deg": deg, "decimal": rng.random() < 0.3, "complex": rng.random() < 0.2,
                    "view": (plain(lo), plain(hi)), "typed": None, "texts": [text],
                    "command": rng.choice([3061, 3062]), "steps": 6, "truth": ("extremum", text, None),
                    "candidates": cand})
    return out


# --double: turning points on a double root, with or without a constant
# beside them; rational coefficients whose exact slope sympy solves.
DOUBLE_RADIAN = ["(x-({a}))^2*(x-({b}))", "-(x-({a}))^2*(x-({b}))", "(x-({a}))^2*(x-({b}))+({c})",
                 "(x-({a}))^2*(x-({b}))^2", "-(x-({a}))^2*(x-({b}))^2+({c})", "(x-({a}))^2*(x^2+1)",
                 "((x-({a}))^2)*({c})", "x^2*(x-({b}))"]
DOUBLE_DEGREE = ["1-cos(x)", "sin(x)^2", "1-sin(x)", "cos(x)+1", "(1-cos(x))*({c})", "sin(2*x)^2"]


def double_cases(rng, count):
    out = []
    while len(out) < count:
        deg = rng.random() < 0.3
        pick = rng.choice(DOUBLE_DEGREE if deg else DOUBLE_RADIAN)
        coef = {"a": rng.choice(["2", "1/3", "-1/2", "3/4", "0", "5/3", "-2", "7/2"]),
                "b": rng.choice(["-3/2", "-1", "1/5", "2/3", "4", "-5/2"]), "c": rng.choice(["1", "2", "1/3", "-3/4"])}
        text = pick.format(**coef)
        try:
            near = wide_turning_points(text, deg, m.mpf(-12) * (90 if deg else 1), m.mpf(12) * (90 if deg else 1))
        except Exception:  # noqa: BLE001 - a text sympy cannot solve is drawn again
            continue
        if not near:
            continue
        t = rng.choice(near)
        scale = 90 if deg else 1
        kind = rng.random()
        if kind < 0.6:
            # anywhere on the grid: a view of whole or tenth edges around t
            lo = m.floor(t / scale - rng.choice([1, 2, 3, 0.5])) * scale if rng.random() < 0.5 else \
                (t - scale * m.mpf(rng.choice(["1", "3", "0.7", "2.3"])))
            hi = lo + scale * m.mpf(rng.choice(["8", "6", "4", "7.7", "5", "3"]))
            lo, hi = m.mpf(plain(lo)), m.mpf(plain(hi))
        else:
            # an edge on t or beside it
            off = m.mpf(rng.choice(WIDE_OFFSETS[:10])) * max(1, abs(t))
            width = scale * m.mpf(rng.choice(["1", "3", "7.7"]))
            if rng.random() < 0.5:
                lo = m.mpf(plain(t + off))
                hi = m.mpf(plain(lo + width))
            else:
                hi = m.mpf(plain(t - off))
                lo = m.mpf(plain(hi - width))
        try:
            cand = wide_turning_points(text, deg, lo, hi)
        except Exception:  # noqa: BLE001
            continue
        want_max = pick.startswith("-")
        command = 3061 if want_max else 3062
        if rng.random() < 0.25:
            command = 3062 if want_max else 3061
        out.append({"family": "edge-extremum", "deg": deg, "decimal": rng.random() < 0.3, "complex": rng.random() < 0.2,
                    "view": (plain(lo), plain(hi)), "typed": None, "texts": [text], "command": command, "steps": 12,
                    "truth": ("extremum", text, None), "candidates": cand, "strict": True})
    return out


# --tops: turning points of value far from 0, with rational coefficients.
TOPS_RADIAN = ["x*(x-({a}))^2", "-(x-({a}))^2*(x-({b}))+({c})", "x^3-({c})*x+({a})", "x/(x^2+({c}))",
               "1/((x-({a}))^2+({c}))", "(x-({a}))^4-({c})*(x-({a}))^2+({b})", "(x-({a}))*(x-({b}))*(x+({c}))",
               "sin(x)+x/({k})", "(x^2+({c}))/(x-({b}))"]
TOPS_DEGREE = ["sin(x)+x/({k})", "cos(x)-x/({k})", "sin(x)*cos(x)+({c})", "2*sin(x)+cos(x)"]


def tops_cases(rng, count):
    out = []
    while len(out) < count:
        deg = rng.random() < 0.3
        pick = rng.choice(TOPS_DEGREE if deg else TOPS_RADIAN)
        coef = {"a": rng.choice(["4", "1/3", "-1/2", "3/4", "5/3", "-2", "7/2", "2/7"]),
                "b": rng.choice(["-3/2", "-1", "1/5", "2/3", "4", "-5/2"]),
                "c": rng.choice(["1", "2", "1/3", "3/4", "5", "7/3"]),
                "k": rng.choice(["5", "3", "7", "200", "450"]) if deg else rng.choice(["5", "3", "7", "2"])}
        if deg and "x/" in pick:
            coef["k"] = rng.choice(["200", "450", "300"])
        text = pick.format(**coef)
        scale = 90 if deg else 1
        try:
            near = wide_turning_points(text, deg, m.mpf(-6) * scale, m.mpf(6) * scale)
        except Exception:  # noqa: BLE001 - a text sympy cannot solve is drawn again
            continue
        f = rv.make(text, deg)
        near = [t for t in near if abs(f(t)) > m.mpf("1e-6")]
        if not near:
            continue
        t = rng.choice(near)
        lo = t - scale * m.mpf(rng.choice(["1", "3", "0.7", "2.3", "0.37"]))
        hi = lo + scale * m.mpf(rng.choice(["8", "6", "4", "7.7", "5", "3"]))
        lo, hi = m.mpf(plain(lo, 6)), m.mpf(plain(hi, 6))
        try:
            cand = wide_turning_points(text, deg, lo, hi)
        except Exception:  # noqa: BLE001
            continue
        out.append({"family": "edge-extremum", "deg": deg, "decimal": rng.random() < 0.5, "complex": rng.random() < 0.2,
                    "view": (plain(lo), plain(hi)), "typed": None, "texts": [text],
                    "command": rng.choice([3061, 3062]), "steps": 8, "truth": ("extremum", text, None),
                    "candidates": cand, "strict": True, "tops": True})
    return out


def shown_right(shown, want):
    """A shown x right to its own last digit: within half a unit of it."""
    mant = shown.split("E")[0].lstrip("-")
    decimals = len(mant.split(".")[1]) if "." in mant else 0
    exp = int(shown.split("E")[1]) if "E" in shown else 0
    unit = m.mpf(10) ** (exp - decimals)
    return abs(rv.num(shown) - want) <= unit / 2 * (1 + m.mpf("1e-9")) + m.mpf("1e-90")


def exact_form(text, deg):
    """The text as a sympy expression in x (sin and cos in degrees)."""
    x = sp.Symbol("x", real=True)
    names = {"x": x}
    if deg:
        names.update({"sin": lambda u: sp.sin(u * sp.pi / 180), "cos": lambda u: sp.cos(u * sp.pi / 180)})
    e = sp.sympify(text.replace("^", "**"), locals=names, rational=True)
    return e, x


def script(c):
    s = rv.script(c)
    return [("seed flag 3 2" if line == "seed flag 3 0" and c.get("complex") else line) for line in s]


def cases(rng, count, offsets=OFFSETS):
    out = []
    for _ in range(count):
        deg = rng.random() < 0.5
        command = rng.choice([3061, 3062])
        off = rng.choice(offsets)
        if deg:
            text = rng.choice(["sin(x)", "cos(x)", "2*cos(x)+1", "-sin(x)"])
            a = rng.choice([-720, -450, -360, -270, -180, -90, 0, 90])
            span = rng.choice([360, 450, 540, 720])
            left = rng.random() < 0.5
            # a turning point of every text lies on each multiple of 90
            lo, hi = (m.mpf(a) + m.mpf(off), m.mpf(a + span)) if left else (m.mpf(a), m.mpf(a + span) - m.mpf(off))
            cand = [m.mpf(k) for k in range(-900, 1000, 90)]
        elif offsets is TINY_OFFSETS:
            # Turning points no decimal holds, so that an edge a few units of
            # x's last digits away stands on one side of them.
            text, t, cand = rng.choice([("(x-1/3)^2", m.mpf(1) / 3, None), ("-(x-1/7)^2+1", m.mpf(1) / 7, None),
                                        ("(x-2^(1/2))^2-1", m.sqrt(2), None), ("cos(x)", m.pi, "cos"),
                                        ("sin(x)", m.pi / 2, "sin"), ("-cos(x)", 2 * m.pi, "cos")])
            width = m.mpf(rng.choice(["1", "3", "0.5"]))
            left = rng.random() < 0.5
            lo, hi = (t + m.mpf(off), t + width) if left else (t - width, t - m.mpf(off))
            cand = [t] if cand is None else [t + k * m.pi for k in range(-3, 4)]
        else:
            c = rv.rnd(rng, -5, 5, rng.choice([0, 1, 2]))
            text = rng.choice(["-(x-(%s))^2+1" % c, "(x-(%s))^2-2" % c, "(x-(%s))^3-3*(x-(%s))" % (c, c),
                               "cos(x-(%s))" % c, "-(x-(%s))^4+(x-(%s))^2" % (c, c)])
            width = m.mpf(rng.choice(["3", "7.7", "10", "1.5"]))
            # the turning points of these texts lie at c, c +- 1, c +- 1/2^(1/2) and c + k pi
            t = m.mpf(c) + rng.choice([0, 1, -1])
            left = rng.random() < 0.5
            lo, hi = (t + m.mpf(off), t + width) if left else (t - width, t - m.mpf(off))
            cc = m.mpf(c)
            cand = [cc, cc + 1, cc - 1, cc + 1 / m.sqrt(2), cc - 1 / m.sqrt(2)] + [cc + k * m.pi for k in range(-8, 9) if k != 0]
        view = (plain(lo), plain(hi))
        out.append({"family": "edge-extremum", "deg": deg, "decimal": False, "view": view, "typed": None,
                    "texts": [text], "command": command, "steps": 6, "truth": ("extremum", text, None),
                    "candidates": cand})
    return out


def judge(c, out):
    f = rv.make(c["texts"][0], c["deg"])
    lo, hi = m.mpf(c["view"][0]), m.mpf(c["view"][1])
    if "turning" not in c:
        c["turning"] = turning_closed(f, lo, hi, c["command"] == 3061, c["candidates"])
    truth = c["turning"]
    shown = [p for p in rv.points(out) if p[0] != rv.UNSET]
    xs = [rv.num(p[0]) for p in shown]
    if not truth:
        return "right" if not xs else "wrong"
    if not xs:
        return "honest"
    # stepping right to the end and one step back left: the last point repeats
    if len(xs) == len(truth) + 1 and len(truth) > 1:
        xs, shown = xs[:-1], shown[:-1]
    if len(xs) != len(truth):
        return "wrong"
    if c.get("strict"):
        # x right to the digits it shows (2.000000000001 is not 2; the
        # trailing zeros of a stored 2 are dropped). Where the turning
        # point's value is 0: y 0 where a 13-digit x holds the turning
        # point, else 0 or the value at the x shown to 13 digits. Any other
        # y to 1E-9, as the families above judge it.
        f_exact, sym = exact_form(c["texts"][0], c["deg"])
        for x, t, p in zip(xs, truth, shown):
            y = rv.num(p[1])
            if x is None or y is None or abs(x - t) > m.mpf("1e-5") * max(1, abs(t)) or not shown_right(p[0], t):
                return "wrong"
            t_exact = sp.nsimplify(sp.Float(m.nstr(t, 40), 45), rational=False, tolerance=sp.Rational(1, 10 ** 30))
            zero = sp.simplify(f_exact.subs(sym, t_exact)) == 0 if abs(f(t)) < m.mpf("1e-30") else False
            held = t == 0 or abs(t - m.mpf(m.nstr(t, 13))) < m.mpf("1e-35") * max(1, abs(t))
            if zero:
                if p[1] != "0" and (held or not rv.right13(p[1], f(x))):
                    return "wrong"
            elif c.get("tops"):
                if not rv.right13(p[1], f(t)):
                    return "wrong"
            elif abs(y - f(t)) > m.mpf("1e-9") * max(1, abs(f(t))):
                return "wrong"
        return "right"
    for x, t, p in zip(xs, truth, shown):
        y = rv.num(p[1])
        if x is None or y is None or abs(x - t) > m.mpf("1e-5") * max(1, abs(t)) or abs(y - f(t)) > m.mpf("1e-9") * max(1, abs(f(t))):
            return "wrong"
    return "right"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("new")
    ap.add_argument("old")
    ap.add_argument("--seed", type=int, default=20261217)
    ap.add_argument("--runs", type=int, default=480)
    ap.add_argument("--vectors")
    ap.add_argument("--tiny", action="store_true")
    ap.add_argument("--wide", action="store_true")
    ap.add_argument("--double", action="store_true")
    ap.add_argument("--tops", action="store_true")
    a = ap.parse_args()
    if a.tops:
        cs = tops_cases(random.Random(a.seed), a.runs)
    elif a.double:
        cs = double_cases(random.Random(a.seed), a.runs)
    elif a.wide:
        cs = wide_cases(random.Random(a.seed), a.runs)
    else:
        cs = cases(random.Random(a.seed), a.runs, TINY_OFFSETS if a.tiny else OFFSETS)

    def one(c):
        return c, {b: (lambda o: (judge(c, o), rv.points(o)))(rv.run(p, script(c))) for b, p in (("new", a.new), ("old", a.old))}

    with ThreadPoolExecutor(2) as pool:
        results = list(pool.map(one, cs))
    counts = {b: Counter(r[b][0] for _, r in results) for b in ("new", "old")}
    regress = [(c, r) for c, r in results if r["old"][0] == "right" and r["new"][0] != "right"]
    for b in ("new", "old"):
        print(b, dict(counts[b]))
    print("right in old, not right in new:", len(regress))
    for c, r in regress:
        print("  ", c["texts"], c["command"], c["view"], "deg" if c["deg"] else "rad", "old", r["old"], "new", r["new"])
    for c, r in results:
        if r["new"][0] == "wrong":
            print("wrong in new:", c["texts"], c["command"], c["view"], "deg" if c["deg"] else "rad", r["new"])
    if a.vectors:
        with open(a.vectors, "w") as out:
            for i, (c, r) in enumerate(results):
                if r["old"][0] != "right" or r["new"][0] != "right" or random.Random(i).random() < 0.03:
                    out.write(json.dumps({"texts": c["texts"], "command": c["command"], "view": c["view"], "deg": c["deg"],
                                          "decimal": c["decimal"], "complex": c.get("complex", False),
                                          "old": r["old"][0], "new": r["new"][0], "shown_new": r["new"][1][:6]}) + "\n")


if __name__ == "__main__":
    main()
