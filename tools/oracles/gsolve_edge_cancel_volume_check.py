#!/usr/bin/env python3
"""Volume check of G-Solve crossings a hair from the view's edges, of
Intersect beside a large part both graphs share, and of x-Cal with
targets typed to 14 digits or more, Radian and Degree, against mpmath
(40 digits): kitdemo (new) against kitdemo (old).

Families (random, from the seed):
  edge    Root, and x-Cal of a target, of sin x, cos x, 2 sin x - 1,
          x^2 - 2, x^3 - 5, x - c: one edge of the view 1E-10 .. 1E-15
          (times 1..9) inside or outside a root, on the left or the right
          (Degree: sin, cos, 2 sin - 1 beside 180k, 30, 150).
  common  Intersect of C + q and C, of C + q and C + l, either order: C a
          large part both share (x^3/3, 1000x^2, 10^6 x, x^4/100, 10^8 +
          x^2, sin(x)*10^5), q a quadratic or a line with roots of 10 to
          15 digits, some in view.
  typed   x-Cal of lines a x + b, of x^2, x^3 and sin x, with targets typed
          to 14, 15 or 16 digits, some a hair from f(0) (a root near 0).
  plain   neighbours: Root of x^2-1, sin x, Intersect of x^2 and x+1,
          x-Cal of x^2 at short targets.
Truth: every crossing in [xmin, xmax] of the texts as typed (the view's
edges as seeded). Judging (right / wrong / honest: nothing shown where
the truth has a point) and the runs come from gsolve_readout_volume_check.py:
a crossing is right within 0.6 units of its 13th digit.

Run: python3 tools/oracles/gsolve_edge_cancel_volume_check.py NEW/kitdemo OLD/kitdemo [--seed N] [--runs N]
     [--vectors FILE]
The rows beside it (gsolve_edge_cancel_volume_vectors.jsonl) come from the
default seed and 720 runs.
"""
import argparse
import json
import os
import random
import sys
from collections import Counter
from concurrent.futures import ThreadPoolExecutor

import mpmath as m

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gsolve_readout_volume_check as rv  # noqa: E402

m.mp.dps = 40
# A root at 0 comes from the judge's halving as 1E-50 or so: 0 shown is
# right there.
_unit13 = rv.unit13
rv.unit13 = lambda v: max(_unit13(v), m.mpf("1e-30"))


def digits_text(v, digits):
    t = m.nstr(m.mpf(v), digits, strip_zeros=True, min_fixed=-30, max_fixed=30)
    return t[:-2] if t.endswith(".0") else t


def edge_case(rng):
    c = {"family": "edge", "decimal": False, "typed": None, "steps": 8}
    if rng.random() < 0.35:
        c["deg"] = True
        text, roots = rng.choice([("sin(x)", [0, 180, 360, -180]), ("cos(x)", [90, 270, -90]),
                                  ("2*sin(x)-1", [30, 150, 390])])
        root = m.mpf(rng.choice(roots))
        span = m.mpf(rng.choice([90, 200, 360]))
        cand = [m.mpf(k) for k in range(-720, 721, 30)]
    else:
        c["deg"] = False
        k = rng.randint(1, 3)
        a = rv.rnd(rng, 0.3, 4, rng.choice([3, 7, 11]))
        text, root = rng.choice([("sin(x)", k * m.pi), ("cos(x)", (2 * k - 1) * m.pi / 2), ("x^2-2", m.sqrt(2)),
                                 ("x^3-5", m.cbrt(5)), ("x-%s" % a, m.mpf(a))])
        span = m.mpf(rng.choice(["1", "3", "7.7"]))
        cand = [root, -root] + [j * m.pi / 2 for j in range(-12, 13)]
    # 1E-10 .. 1E-15 of the root's own scale (180 holds 15 digits to 1E-12)
    scale = m.mpf(10) ** m.floor(m.log10(abs(root))) if c["deg"] else 1
    delta = rng.randint(1, 9) * scale * m.mpf(10) ** -rng.randint(10, 15)
    inside = rng.random() < 0.6
    if rng.random() < 0.5:  # the right edge beside the root
        hi = root + delta if inside else root - delta
        lo = hi - span
    else:
        lo = root - delta if inside else root + delta
        hi = lo + span
    c["view"] = (digits_text(lo, 15), digits_text(hi, 15))
    c["texts"] = [text]
    if rng.random() < 0.3:
        c.update(command=3067, typed="0")
    else:
        c["command"] = 3060
    c["truth"] = ("roots", text, cand)
    return c


COMMON = ["x^3/3", "1000*x^2", "1000000*x", "x^4/100", "100000000+x^2", "sin(x)*100000"]


def common_case(rng):
    c = {"family": "common", "deg": False, "decimal": False, "typed": None, "command": 3064, "steps": 4}
    big = rng.choice(COMMON)
    a = rv.rnd(rng, -45, 45, rng.randint(8, 13))
    b = rv.rnd(rng, -45, 45, rng.randint(8, 13))
    if rng.random() < 0.5:
        # as in the view -40..77: one crossing left of it, one in it
        a, b = rv.rnd(rng, 40.5, 48, rng.randint(8, 13)), rv.rnd(rng, 5, 39, rng.randint(10, 14))
    quad = rng.random() < 0.6
    part = "(x+%s)*(x+%s)" % (a, b) if quad else "%s*(x+%s)" % (rv.rnd(rng, 0.2, 9, 2), a)
    part = part.replace("+-", "-")
    if rng.random() < 0.3:
        line = "%s*x" % rv.rnd(rng, 0.1, 3, 1)
        texts = ["%s+%s" % (big, part), "%s+%s" % (big, line)]
        diff = "(%s)-(%s)" % (part, line)
    else:
        texts = ["%s+%s" % (big, part), big]
        diff = part
    if rng.random() < 0.5:
        texts.reverse()
    roots = [-m.mpf(a), -m.mpf(b)]
    lo = rng.choice([-50, -40, -20, -7.7]) if float(a) < 40 else -40
    hi = rng.choice([77, 50, 20, 7.7]) if float(a) < 40 else rng.choice([77, 60, 100])
    c.update(texts=texts, view=(str(lo), str(hi)), truth=("roots", diff, roots))
    return c


def typed_case(rng):
    c = {"family": "typed", "decimal": False, "command": 3067, "steps": 4, "deg": False, "view": ("-7.7", "7.7")}
    digits = rng.choice([14, 15, 16])
    form = rng.randint(0, 5)
    if form <= 1:
        a = rng.choice(["1", "2", "3", "0.5", "-4", "7", "10", "1000"])
        b = rng.choice(["0", "1", "-2.5", "100", "3"])
        text = ("%s*x+%s" % (a, b) if b != "0" else "%s*x" % a).replace("+-", "-")
        if form == 0:
            # a root near 0: the target a hair from b
            value = m.mpf(b) + m.mpf(a) * rng.choice([1, -1]) * rng.randint(1, 9) * m.mpf(10) ** -rng.randint(9, 15)
        else:
            value = m.mpf(b) + m.mpf(a) * m.mpf(rv.rnd(rng, -7, 7, 17))
    elif form == 2:
        text, value = "x^2", m.mpf(rv.rnd(rng, 0.01, 50, 18))
    elif form == 3:
        text, value = "x^3", m.mpf(rv.rnd(rng, -300, 300, 18))
    elif form == 4:
        c["deg"] = rng.random() < 0.5
        text, value = "sin(x)", m.mpf(rv.rnd(rng, -0.99, 0.99, 18))
        if c["deg"]:
            c["view"] = ("-360", "360")
    else:
        text, value = "x+3", 3 + rng.choice([1, -1]) * rng.randint(1, 9) * m.mpf(10) ** -rng.randint(11, 15)
    typed = digits_text(value, digits)
    c.update(texts=[text], typed=typed, truth=("roots", "(%s)-(%s)" % (text, typed), []))
    return c


def plain_case(rng):
    c = {"family": "plain", "decimal": False, "typed": None, "steps": 4, "deg": False, "view": ("-7.7", "7.7")}
    form = rng.randint(0, 3)
    if form == 0:
        c.update(texts=["x^2-1"], command=3060, truth=("roots", "x^2-1", []))
    elif form == 1:
        c["deg"] = rng.random() < 0.5
        if c["deg"]:
            c["view"] = ("-360", "360")
        c.update(texts=["sin(x)"], command=3060, truth=("roots", "sin(x)", [m.mpf(k) * 180 for k in range(-2, 3)]))
    elif form == 2:
        c.update(texts=["x^2", "x+1"], command=3064, truth=("roots", "(x^2)-(x+1)", []))
    else:
        t = rv.rnd(rng, 0.1, 30, 2)
        c.update(texts=["x^2"], command=3067, typed=t, truth=("roots", "(x^2)-(%s)" % t, []))
    return c


def cases(rng, count):
    makers = [edge_case, edge_case, common_case, typed_case, typed_case, plain_case]
    return [makers[i % len(makers)](rng) for i in range(count)]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("new")
    ap.add_argument("old")
    ap.add_argument("--seed", type=int, default=20261217)
    ap.add_argument("--runs", type=int, default=720)
    ap.add_argument("--vectors")
    a = ap.parse_args()
    cs = cases(random.Random(a.seed), a.runs)

    def one(c):
        return c, {b: (lambda o: (rv.judge(c, o), rv.points(o)))(rv.run(p, rv.script(c))) for b, p in (("new", a.new), ("old", a.old))}

    with ThreadPoolExecutor(5) as pool:
        results = list(pool.map(one, cs))
    per = {b: Counter((c["family"], r[b][0]) for c, r in results) for b in ("new", "old")}
    regress = [(c, r) for c, r in results if r["old"][0] == "right" and r["new"][0] != "right"]
    for b in ("new", "old"):
        print(b, dict(Counter(r[b][0] for _, r in results)))
        for fam in sorted({k[0] for k in per[b]}):
            print("  %-7s %s" % (fam, {k[1]: v for k, v in per[b].items() if k[0] == fam}))
    print("right in old, not right in new:", len(regress))
    for c, r in regress:
        print("  ", c["family"], c["texts"], c["command"], c["view"], c["typed"], "deg" if c["deg"] else "rad",
              "old", r["old"], "new", r["new"])
    if a.vectors:
        with open(a.vectors, "w") as out:
            for i, (c, r) in enumerate(results):
                if r["old"][0] != "right" or r["new"][0] != "right" or random.Random(i).random() < 0.03:
                    out.write(json.dumps({"family": c["family"], "texts": c["texts"], "command": c["command"],
                                          "view": c["view"], "typed": c["typed"], "deg": c["deg"], "old": r["old"][0],
                                          "new": r["new"][0], "shown_new": r["new"][1][:6]}) + "\n")


if __name__ == "__main__":
    main()
