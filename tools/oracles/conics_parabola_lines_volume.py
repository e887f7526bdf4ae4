#!/usr/bin/env python3
"""Directrix and axis of symmetry of random parabolas through kitdemo,
judged against the lines of an independent model.

Each run stores a parabola A x^2 + B xy + C y^2 + D x + E y + F = 0 (axis-
parallel ones and turned ones whose quadratic part is a perfect square),
draws it in the conics graph window (3098) in Radian or Degree mode, runs
Directrix (3084) or Symmetry (3083) and reads the message line (the edit
line, id 2600) through an expect step that fails on purpose.

Truth: the parabola turned onto its axis (eigenvectors of the quadratic
part), its vertex V and focus F; the axis is the line through V and F, the
directrix the line through V - (F - V) perpendicular to it.  A shown line
("y=..." or "x=...") is right when it is the same line within 1E-9.

    python3 conics_parabola_lines_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
"""
import argparse
import json
import os
import random
import re
import subprocess
import tempfile

import mpmath as mp
import sympy as sp

mp.mp.dps = 40
XS = sp.Symbol("x")


def parse_line(text, degree=False):
    t = text.replace("\xee\x10", "*").replace("\xee\x92", "*").replace("\xee\x03", "E").replace("\xee\x04", "pi")
    t = t.replace("\xed\xfc", "__inv__").replace("\xee\x50", "sqrt")
    t = re.sub(r"(sin|cos|tan)__inv__", r"a\1", t)
    if re.search(r"[\x80-\xff]", t) or "=" not in t:
        return None
    var, rhs = t.split("=", 1)
    rhs = rhs.replace("^", "**")
    rhs = re.sub(r"(\d|\))\s*(?=[a-z(])", r"\1*", rhs)
    names = {"x": XS, "pi": sp.pi}
    if degree:
        a = sp.Symbol("a")
        names.update({"sin": sp.Lambda(a, sp.sin(a * sp.pi / 180)), "cos": sp.Lambda(a, sp.cos(a * sp.pi / 180)),
                      "tan": sp.Lambda(a, sp.tan(a * sp.pi / 180)), "atan": sp.Lambda(a, sp.atan(a) * 180 / sp.pi),
                      "asin": sp.Lambda(a, sp.asin(a) * 180 / sp.pi), "acos": sp.Lambda(a, sp.acos(a) * 180 / sp.pi)})
    try:
        e = sp.sympify(rhs, locals=names)
    except (sp.SympifyError, SyntaxError, TypeError):
        return None
    return var.strip(), e


FAMILIES = [(1, 2, 1), (1, -2, 1), (4, 4, 1), (1, -4, 4), (1, 6, 9), (1, -6, 9), (1, 8, 16), (1, -8, 16),
            (4, 12, 9), (9, -12, 4), (16, 8, 1), (1, 0, 0), (0, 0, 1), (2, 0, 0), (0, 0, 3)]


def parabola(rng):
    while True:
        A, B, C = rng.choice(FAMILIES)
        D, E, F = (rng.randint(-4, 4) for _ in range(3))
        Q = mp.matrix([[A, mp.mpf(B) / 2], [mp.mpf(B) / 2, C]])
        ev, V = mp.eigsy(Q)
        i = 0 if abs(ev[0]) > abs(ev[1]) else 1
        lam = ev[i]
        u = (V[0, i], V[1, i])
        w = (V[0, 1 - i], V[1, 1 - i])
        Dp = D * u[0] + E * u[1]
        Dq = D * w[0] + E * w[1]
        if abs(Dq) < mp.mpf("1e-20"):
            continue
        p0 = -Dp / (2 * lam)
        q0 = -(lam * p0 ** 2 + Dp * p0 + F) / Dq
        a = -lam / Dq
        fq = q0 + 1 / (4 * a)
        dq = q0 - 1 / (4 * a)
        vert = (p0 * u[0] + q0 * w[0], p0 * u[1] + q0 * w[1])
        # the axis: direction w through the vertex; the directrix: direction u through q = dq
        axis = (vert, w)
        dpt = (p0 * u[0] + dq * w[0], p0 * u[1] + dq * w[1])
        directrix = (dpt, u)
        return (A, B, C, D, E, F), axis, directrix


def as_line(point, direction):
    (px, py), (dx, dy) = point, direction
    if abs(dx) < mp.mpf("1e-25"):
        return ("x", px)
    m = dy / dx
    return ("y", m, py - m * px)


def judge(truth, shown, degree):
    if shown is None:
        return "wrong", "nothing read"
    q = parse_line(shown, degree)
    if q is None:
        return "unreadable", "unreadable %r" % shown
    var, e = q
    t = truth
    try:
        if t[0] == "x":
            if var != "x":
                return "wrong", "shown %r for x=%s" % (shown, mp.nstr(t[1], 12))
            v = mp.mpf(str(sp.N(e, 30)))
            ok = abs(v - t[1]) <= mp.mpf("1e-9") * (1 + abs(t[1]))
        else:
            if var != "y":
                return "wrong", "shown %r for y=%s*x+%s" % (shown, mp.nstr(t[1], 12), mp.nstr(t[2], 12))
            b = mp.mpf(str(sp.N(e.subs(XS, 0), 30)))
            m = mp.mpf(str(sp.N(e.subs(XS, 1), 30))) - b
            ok = abs(m - t[1]) <= mp.mpf("1e-9") * (1 + abs(t[1])) and abs(b - t[2]) <= mp.mpf("1e-9") * (1 + abs(t[2]))
    except (TypeError, ValueError):
        return "unreadable", "unreadable %r" % shown
    if ok:
        return "right", ""
    want = ("x=%s" % mp.nstr(t[1], 12)) if t[0] == "x" else ("y=%s*x+%s" % (mp.nstr(t[1], 12), mp.nstr(t[2], 12)))
    return "wrong", "shown %r for %s" % (shown, want)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--out", default="conics_parabola_lines_volume.failures.jsonl")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--count", type=int, default=300)
    a = ap.parse_args()
    rng = random.Random(a.seed)
    binary = os.path.join(a.bin, "kitdemo")
    counts = {}
    with tempfile.TemporaryDirectory() as tmp, open(a.out, "w") as outf:
        for i in range(a.count):
            coef, axis, directrix = parabola(rng)
            degree = rng.random() < 0.4
            which = rng.choice([3084, 3083])
            truth = as_line(*(directrix if which == 3084 else axis))
            A, B, C, D, E, F = coef
            terms = [(A, "x^2"), (B, "x*y"), (C, "y^2"), (D, "x"), (E, "y"), (F, "")]
            eq = "+".join(("%d*%s" % (c, t)) if t else "%d" % c for c, t in terms if c != 0).replace("+-", "-") + "=0"
            script = "\n".join(["demo graph", "seed conic " + eq, "seed flag 2 %d" % (0 if degree else 1),
                                "seed real E41A -7.7", "seed real E41B 7.7", "seed real E41E -3.8",
                                "seed real E41F 3.8", "command 3098", "command %d" % which,
                                "expect text 2600 zzz"]) + "\n"
            path = os.path.join(tmp, "s.txt")
            open(path, "w", encoding="latin-1").write(script)
            try:
                p = subprocess.run([binary, "--script", path, "--png", os.path.join(tmp, "s.png")],
                                   capture_output=True, timeout=60)
                err = p.stderr.decode("latin-1")
                if "bad seed" in err:
                    raise SystemExit("harness: " + err)
                m = re.search(r'the text is "(.*)"', err)
                shown = m.group(1) if m else None
                if p.returncode < 0:
                    status, why = "crash", "signal %d" % -p.returncode
                else:
                    status, why = judge(truth, shown, degree)
            except subprocess.TimeoutExpired:
                status, why, shown = "hang", "over 60 s", None
            counts[status] = counts.get(status, 0) + 1
            if status != "right":
                outf.write(json.dumps({"i": i, "status": status, "why": why, "equation": eq, "degree": degree,
                                       "command": which, "script": script}) + "\n")
                outf.flush()
    print(" ".join("%s=%d" % (k, counts.get(k, 0)) for k in ["right", "wrong", "unreadable", "hang", "crash"]))


if __name__ == "__main__":
    main()
