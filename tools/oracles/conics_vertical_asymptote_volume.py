#!/usr/bin/env python3
"""Asymptotes of random hyperbolas through kitdemo, judged against the
lines through the centre.

Each run stores a hyperbola A x^2 + B xy + C y^2 + D x + E y + F = 0 with
small integer coefficients (axis-parallel and turned ones, C = 0 among them,
which have a vertical asymptote), draws it in the conics graph window
(3098) in Radian or Degree mode, runs Asymptotes (3079) and reads the
message line (the edit line, id 2600) through an expect step that fails on
purpose.  Each shown line ("y=..." or "x=...", separated by ",") is turned
into a SymPy expression.

Truth: the asymptotes pass through the centre (h, k) with the slopes m of
C m^2 + B m + A = 0; with C = 0 one of them is the vertical line x = h.  A
shown line is right when it is the same line (slope and intercept within
1E-9, or x = h within 1E-9); a vertical asymptote must be shown as "x=".

    python3 conics_vertical_asymptote_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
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


def hyperbola(rng):
    while True:
        A, B, C, D, E, F = (rng.randint(-4, 4) for _ in range(6))
        if rng.random() < 0.35:
            C = 0
        if B * B - 4 * A * C <= 0:
            continue
        det = 4 * A * C - B * B
        h = mp.mpf(B * E - 2 * C * D) / det
        k = mp.mpf(B * D - 2 * A * E) / det
        fc = A * h * h + B * h * k + C * k * k + D * h + E * k + F
        if abs(fc) < mp.mpf("1e-20"):
            continue
        return (A, B, C, D, E, F), (h, k)


def truth_lines(coef, centre):
    A, B, C, D, E, F = coef
    h, k = centre
    lines = []
    if C == 0:
        lines.append(("x", h))
        m = mp.mpf(-A) / B
        lines.append(("y", m, k - m * h))
    else:
        disc = mp.mpf(B * B - 4 * A * C)
        for s in (1, -1):
            m = (-B + s * mp.sqrt(disc)) / (2 * C)
            lines.append(("y", m, k - m * h))
    return lines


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


def judge(truth, shown, degree):
    if shown is None:
        return "wrong", "nothing read"
    parts = [p for p in re.split(r",(?=[xy]=)", shown) if p]
    lines = []
    for p in parts:
        q = parse_line(p, degree)
        if q is None:
            return "unreadable", "unreadable %r" % p
        lines.append(q)
    if len(lines) != len(truth):
        return "wrong", "%d lines shown %r" % (len(lines), shown)
    used = set()
    for t in truth:
        found = False
        for n, (var, e) in enumerate(lines):
            if n in used:
                continue
            try:
                if t[0] == "x" and var == "x":
                    v = mp.mpf(str(sp.N(e, 30)))
                    if abs(v - t[1]) <= mp.mpf("1e-9") * (1 + abs(t[1])):
                        found = True
                elif t[0] == "y" and var == "y":
                    b = mp.mpf(str(sp.N(e.subs(XS, 0), 30)))
                    m = mp.mpf(str(sp.N(e.subs(XS, 1), 30))) - b
                    if abs(m - t[1]) <= mp.mpf("1e-9") * (1 + abs(t[1])) and abs(b - t[2]) <= mp.mpf("1e-9") * (1 + abs(t[2])):
                        found = True
            except (TypeError, ValueError):
                pass
            if found:
                used.add(n)
                break
        if not found:
            desc = ("x=%s" % mp.nstr(t[1], 12)) if t[0] == "x" else ("y=%s*x+%s" % (mp.nstr(t[1], 12), mp.nstr(t[2], 12)))
            return "wrong", "no shown line is %s; shown %r" % (desc, shown)
    return "right", ""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--out", default="conics_vertical_asymptote_volume.failures.jsonl")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--count", type=int, default=300)
    a = ap.parse_args()
    rng = random.Random(a.seed)
    binary = os.path.join(a.bin, "kitdemo")
    counts = {}
    with tempfile.TemporaryDirectory() as tmp, open(a.out, "w") as outf:
        for i in range(a.count):
            coef, centre = hyperbola(rng)
            degree = rng.random() < 0.4
            A, B, C, D, E, F = coef
            terms = [(A, "x^2"), (B, "x*y"), (C, "y^2"), (D, "x"), (E, "y"), (F, "")]
            eq = "+".join(("%d*%s" % (c, t)) if t else "%d" % c for c, t in terms if c != 0).replace("+-", "-") + "=0"
            script = "\n".join(["demo graph", "seed conic " + eq, "seed flag 2 %d" % (0 if degree else 1),
                                "seed real E41A -7.7", "seed real E41B 7.7", "seed real E41E -3.8",
                                "seed real E41F 3.8", "command 3098", "command 3079",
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
                    status, why = judge(truth_lines(coef, centre), shown, degree)
            except subprocess.TimeoutExpired:
                status, why, shown = "hang", "over 60 s", None
            counts[status] = counts.get(status, 0) + 1
            if status != "right":
                outf.write(json.dumps({"i": i, "status": status, "why": why, "equation": eq, "degree": degree,
                                       "script": script}) + "\n")
                outf.flush()
    print(" ".join("%s=%d" % (k, counts.get(k, 0)) for k in ["right", "wrong", "unreadable", "hang", "crash"]))


if __name__ == "__main__":
    main()
