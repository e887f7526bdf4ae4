#!/usr/bin/env python3
"""Conic analyses through kitdemo, judged against an independent model.

Each run stores one conic equation (random integer general equations
A x^2 + B xy + C y^2 + D x + E y + F = 0 of every type, turned or not, and
axis-parallel ones with decimal coefficients), draws it in the conics graph
window (3098) in Radian or Degree mode, runs one analysis (Focus 3086,
Vertex 3085, Center 3081, x-Intercept 3077, y-Intercept 3063, x-Cal 3067 or
y-Cal 3066 with a typed value) and steps through its results with the right
key, printing xc and yc (9000) after each.  xc and yc are seeded with a
sentinel, so a run that marks no point is seen as such.

The model does not use the conic formulas of the program: the centre
solves the gradient equations, the axes are the eigenvectors of the
quadratic part, a parabola is turned onto its axis and its vertex and
focus read off the completed square; intercepts and Cal values are the
real roots of the quadratic in one variable.  Points are compared as sets
(relative 1E-9); every true point must appear within the steps taken.

    python3 conics_turned_points_volume.py --bin DIR [--out FILE] [--seed N] [--count N] [--turned-parabolas] [--all]
"""
import argparse
import json
import os
import random
import re
import subprocess
import tempfile

import mpmath as mp

mp.mp.dps = 40
SENTINEL = "12345"
ANALYSES = {"focus": 3086, "vertex": 3085, "center": 3081, "xint": 3077, "yint": 3063, "xcal": 3067, "ycal": 3066}


def classify(A, B, C, D, E, F):
    disc = B * B - 4 * A * C
    if A == 0 and B == 0 and C == 0:
        return None
    if disc < 0:
        M = mp.matrix([[2 * A, B], [B, 2 * C]])
        c = mp.lu_solve(M, mp.matrix([-D, -E]))
        fc = A * c[0] ** 2 + B * c[0] * c[1] + C * c[1] ** 2 + D * c[0] + E * c[1] + F
        # real ellipse: -fc has the sign of A (and C)
        if fc == 0 or (fc > 0) == (A > 0):
            return None
        return "circle" if (A == C and B == 0) else "ellipse"
    if disc > 0:
        M = mp.matrix([[2 * A, B], [B, 2 * C]])
        c = mp.lu_solve(M, mp.matrix([-D, -E]))
        fc = A * c[0] ** 2 + B * c[0] * c[1] + C * c[1] ** 2 + D * c[0] + E * c[1] + F
        if abs(fc) < mp.mpf("1e-30"):
            return None
        return "hyperbola"
    # parabola: not degenerate (the linear part not along the axis only)
    return "parabola"


def geometry(A, B, C, D, E, F):
    kind = classify(A, B, C, D, E, F)
    g = {"kind": kind}
    if kind is None:
        return g
    Q = mp.matrix([[A, B / 2], [B / 2, C]])
    if kind in ("ellipse", "circle", "hyperbola"):
        c = mp.lu_solve(mp.matrix([[2 * A, B], [B, 2 * C]]), mp.matrix([-D, -E]))
        cx, cy = c[0], c[1]
        fc = A * cx ** 2 + B * cx * cy + C * cy ** 2 + D * cx + E * cy + F
        ev, V = mp.eigsy(Q)
        axes = []
        for i in range(2):
            s2 = -fc / ev[i]
            axes.append((s2, (V[0, i], V[1, i])))
        g["center"] = [(cx, cy)]
        if kind == "circle":
            return g
        pts = []
        for s2, (vx, vy) in axes:
            if s2 > 0:
                s = mp.sqrt(s2)
                pts += [(cx + s * vx, cy + s * vy), (cx - s * vx, cy - s * vy)]
        g["vertex"] = pts
        if kind == "ellipse":
            (s2a, va), (s2b, vb) = sorted(axes, key=lambda t: -t[0])
            cf = mp.sqrt(s2a - s2b)
            g["focus"] = [(cx + cf * va[0], cy + cf * va[1]), (cx - cf * va[0], cy - cf * va[1])] if cf > 0 else [(cx, cy)]
        else:
            (s2t, vt) = [t for t in axes if t[0] > 0][0]
            (s2c, _) = [t for t in axes if t[0] < 0][0]
            cf = mp.sqrt(s2t - s2c)
            g["focus"] = [(cx + cf * vt[0], cy + cf * vt[1]), (cx - cf * vt[0], cy - cf * vt[1])]
        return g
    # parabola: turn so that the quadratic part is along u only
    ev, V = mp.eigsy(Q)
    i = 0 if abs(ev[0]) > abs(ev[1]) else 1
    lam = ev[i]
    u = (V[0, i], V[1, i])
    w = (V[0, 1 - i], V[1, 1 - i])
    # x = p*u + q*w ; equation lam p^2 + Dp p + Dq q + F = 0
    Dp = D * u[0] + E * u[1]
    Dq = D * w[0] + E * w[1]
    if abs(Dq) < mp.mpf("1e-30"):
        g["kind"] = None
        return g
    p0 = -Dp / (2 * lam)
    # q = -(lam p^2 + Dp p + F)/Dq = -(lam/Dq)(p - p0)^2 + q0
    q0 = -(lam * p0 ** 2 + Dp * p0 + F) / Dq
    a = -lam / Dq  # q - q0 = a (p - p0)^2, focus at q0 + 1/(4a)
    fq = q0 + 1 / (4 * a)
    g["vertex"] = [(p0 * u[0] + q0 * w[0], p0 * u[1] + q0 * w[1])]
    g["focus"] = [(p0 * u[0] + fq * w[0], p0 * u[1] + fq * w[1])]
    return g


def quad_roots(a, b, c):
    if a == 0:
        return [] if b == 0 else [-c / b]
    d = b * b - 4 * a * c
    if d < 0:
        return []
    if d == 0:
        return [-b / (2 * a)]
    s = mp.sqrt(d)
    return [(-b + s) / (2 * a), (-b - s) / (2 * a)]


def cal_points(coef, which, v):
    A, B, C, D, E, F = coef
    if which in ("xint", "xcal"):
        y = mp.mpf(0) if which == "xint" else v
        return [(x, y) for x in quad_roots(A, B * y + D, C * y * y + E * y + F)]
    x = mp.mpf(0) if which == "yint" else v
    return [(x, y) for y in quad_roots(C, B * x + E, A * x * x + D * x + F)]


def eq_text(coef):
    A, B, C, D, E, F = coef
    parts = []
    for c, t in ((A, "x^2"), (B, "x*y"), (C, "y^2"), (D, "x"), (E, "y"), (F, "")):
        if c == 0:
            continue
        s = mp.nstr(c, 12, strip_zeros=True)
        if s.endswith(".0"):
            s = s[:-2]
        parts.append(("%s*%s" % (s, t)) if t else s)
    text = "+".join(parts).replace("+-", "-")
    return text + "=0"


TURNED_ONLY = False


def random_conic(rng):
    while True:
        if TURNED_ONLY or rng.random() < 0.15:
            # a turned parabola: the quadratic part a perfect square
            A, B, C = rng.choice([(1, 2, 1), (1, -2, 1), (4, 4, 1), (1, -4, 4), (2, 4, 2), (9, 6, 1), (1, 6, 9),
                                  (1, 8, 16), (1, -8, 16), (1, -6, 9), (4, 12, 9), (9, -12, 4), (16, 8, 1), (1, 4, 4)])
            coef = [mp.mpf(v) for v in (A, B, C, rng.randint(-4, 4), rng.randint(-4, 4), rng.randint(-4, 4))]
        elif rng.random() < 0.6:
            coef = [mp.mpf(rng.randint(-4, 4)) for _ in range(6)]
            if rng.random() < 0.3:
                coef[1] = mp.mpf(0)
        else:
            # axis-parallel with decimal coefficients
            typ = rng.choice(["e", "h", "px", "py"])
            a = mp.mpf(rng.choice(["0.5", "1.5", "2", "0.3", "3"]))
            b = mp.mpf(rng.choice(["1", "2.5", "0.7", "4"]))
            h = mp.mpf(rng.choice(["0", "1.5", "-2", "0.25"]))
            k = mp.mpf(rng.choice(["0", "-1", "2.5", "0.75"]))
            if typ == "e":
                coef = [b, 0, a, -2 * b * h, -2 * a * k, b * h * h + a * k * k - a * b * rng.choice([1, 2, 4])]
            elif typ == "h":
                coef = [b, 0, -a, -2 * b * h, 2 * a * k, b * h * h - a * k * k - a * b * rng.choice([1, -1, 2])]
            elif typ == "px":
                coef = [a, 0, 0, -2 * a * h, -1, a * h * h + k]
            else:
                coef = [0, 0, a, -1, -2 * a * k, a * k * k + h]
            coef = [mp.mpf(c) for c in coef]
        g = geometry(*coef)
        if g["kind"] is not None:
            return coef, g


def build_case(rng):
    coef, g = random_conic(rng)
    kind = g["kind"]
    choices = ["xint", "yint", "xcal", "ycal"]
    if kind == "circle":
        choices += ["center", "center"]
    elif kind in ("ellipse", "hyperbola"):
        choices += ["focus", "vertex", "center", "focus", "vertex"]
    else:
        choices += ["focus", "vertex", "focus", "vertex"]
    which = rng.choice(choices)
    value = None
    if which in ("xcal", "ycal"):
        value = rng.choice(["0", "1", "-1", "0.5", "2", "-3", "1.25", "7"])
    return {"coef": [mp.nstr(c, 20) for c in coef], "kind": kind, "which": which, "value": value,
            "degree": rng.random() < 0.4}


def truth_of(case):
    coef = [mp.mpf(c) for c in case["coef"]]
    which = case["which"]
    if which in ("xint", "yint", "xcal", "ycal"):
        v = mp.mpf(case["value"]) if case["value"] is not None else None
        return cal_points(coef, which, v)
    return geometry(*coef)[which]


def script_of(case, steps):
    coef = [mp.mpf(c) for c in case["coef"]]
    lines = ["demo graph", "seed conic " + eq_text(coef), "seed flag 2 %d" % (0 if case["degree"] else 1),
             "seed real E430 " + SENTINEL, "seed real E431 " + SENTINEL,
             "seed real E41A -7.7", "seed real E41B 7.7", "seed real E41E -3.8", "seed real E41F 3.8",
             "command 3098", "command %d" % ANALYSES[case["which"]]]
    if case["value"] is not None:
        lines += ["type " + case["value"], "command 1002"]
    lines.append("command 9000")
    for _ in range(steps):
        lines += ["key 609", "command 9000"]
    return "\n".join(lines) + "\n"


def num(t):
    t = re.sub(r"[\x80-\xff].", "e", t).replace("e+", "e")
    try:
        return mp.mpf(t)
    except (ValueError, TypeError):
        return None


def same(p, q):
    return all(a is not None and abs(a - b) <= mp.mpf("1e-9") * (1 + abs(b)) for a, b in zip(p, q))


def judge(truth, out):
    shown = []
    for line in out.splitlines():
        m = re.match(r"xc=(\S+) yc=(\S+)", line)
        if m:
            shown.append((m.group(1), m.group(2)))
    if not shown:
        return "wrong", "nothing printed"
    if shown[0] == (SENTINEL, SENTINEL):
        return ("honest", "no point") if not truth else ("wrong", "no point marked; truth %s" % fmt(truth))
    if not truth:
        return "wrong", "points %s where none exist" % shown
    vals = [(num(a), num(b)) for a, b in shown]
    for v, s in zip(vals, shown):
        if not any(same(v, t) for t in truth):
            return "wrong", "shown (%s, %s) is no true point; truth %s" % (s[0], s[1], fmt(truth))
    for t in truth:
        if not any(same(v, t) for v in vals):
            return "wrong", "true point %s never shown; shown %s" % (fmt([t]), shown)
    return "right", ""


def fmt(points):
    return "[" + ", ".join("(%s, %s)" % (mp.nstr(a, 13), mp.nstr(b, 13)) for a, b in points) + "]"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--out", default="conics_turned_points_volume.failures.jsonl")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--count", type=int, default=300)
    ap.add_argument("--all", action="store_true", help="log every case, right and honest ones too")
    ap.add_argument("--turned-parabolas", action="store_true", help="only turned parabolas (Focus, Vertex)")
    a = ap.parse_args()
    global TURNED_ONLY
    TURNED_ONLY = a.turned_parabolas
    rng = random.Random(a.seed)
    binary = os.path.join(a.bin, "kitdemo")
    counts = {}
    with tempfile.TemporaryDirectory() as tmp, open(a.out, "w") as outf:
        for i in range(a.count):
            case = build_case(rng)
            truth = truth_of(case)
            script = script_of(case, max(len(truth), 1) + 1)
            path = os.path.join(tmp, "s.txt")
            open(path, "w", encoding="latin-1").write(script)
            try:
                p = subprocess.run([binary, "--script", path, "--png", os.path.join(tmp, "s.png")],
                                   capture_output=True, timeout=60)
                text = p.stdout.decode("latin-1")
                if b"bad seed" in p.stderr:
                    raise SystemExit("harness: " + p.stderr.decode())
                status, why = ("crash", "signal %d" % -p.returncode) if p.returncode < 0 else judge(truth, text)
            except subprocess.TimeoutExpired:
                status, why, text = "hang", "over 60 s", ""
            counts[status] = counts.get(status, 0) + 1
            if a.all or status not in ("right", "honest"):
                outf.write(json.dumps({"i": i, "status": status, "why": why, "case": case,
                                       "script": script, "output": text}) + "\n")
                outf.flush()
    order = ["right", "wrong", "honest", "hang", "crash"]
    print(" ".join("%s=%d" % (k, counts.get(k, 0)) for k in order))


if __name__ == "__main__":
    main()
