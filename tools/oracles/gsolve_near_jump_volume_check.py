#!/usr/bin/env python3
"""Volume check of G-Solve on roots a hair from a jump, odd roots of high
order, jumps that must stay refused, and narrow tops far out, against
mpmath (50 digits).

Families (random, from the seed):
  near   frac(x), mod(x,M) or x-int(x) meeting C = d or M-d, d = M/7*10^-k
         (k 1..10), views of width 1..15.4 centred 3..10^7; Root of body-C,
         x-Cal of body with C typed, or Intersect with y2 = 0*x+C. Truth:
         the roots j*M + C.
  odd    c*(x-a)^(1/n), n odd 3..61; Root, or x-Cal with 0 typed. Truth: a.
  jump   texts whose values approach 0 beside a jump and never reach it
         (int(x)+x-1 ...) in a view [-W, W]. Truth: the sign changes that
         mpmath halves down to values below 1E-20 on both ends.
  top    -S(x-(c+p/q))^2+5 (Max) or S(x-(c+p/q))^2+5 (Min), S 10^-6..10^6,
         c up to 10^7. Truth: the top at c+p/q, its value 5.

A shown root is right within 5E-12 (relative beyond 1) of a true one; a
point shown as a root (y at the level sought, x off the view's edges) away
from every true one is a false root. A top is right when x is within 1E-5 (relative) of it and y within
1E-9 of 5. With a second kitdemo (the one before a change), also every run
right there and wrong here.

Run:  python3 tools/oracles/gsolve_near_jump_volume_check.py NEW/kitdemo [OLD/kitdemo] [--seed N] [--runs N]
"""

import os
import random
import re
import sys

import mpmath

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gsolve_jump_volume_check import function, run, true_roots  # noqa: E402

mpmath.mp.dps = 50


def script(texts, view, command, typed=None, steps=8):
    s = ["demo graph", "seed flag 2 1", "seed flag 3 0", "seed flag 4 0", "seed flag 22 1"]
    s += ["seed function %d 3123 %s" % (i + 1, t) for i, t in enumerate(texts)]
    s += ["seed real E41A %r" % view[0], "seed real E41B %r" % view[1], "seed real E41E -4", "seed real E41F 4",
          "command 3097", "command %d" % command]
    if typed is not None:
        s += ["type " + typed, "key 13", "key 13"]
    s.append("command 9000")
    for _ in range(steps - 1):
        s += ["key 609", "command 9000"]
    return s


def points(out):
    return [(m.group(1), m.group(2)) for m in re.finditer(r"xc=(\S+) yc=(\S+)", out)]


def near(x, r):
    return abs(x - r) <= mpmath.mpf("5e-12") * max(1, abs(r))


def near_case(rng):
    body = rng.choice(["frac(x)", "mod(x,1)", "mod(x,0.5)", "x-int(x)"])
    m = "0.5" if "0.5" in body else "1"
    k = rng.randint(1, 10)
    high = rng.random() < 0.5
    d = "1/7*10^(-%d)*%s" % (k, m)
    c = "(%s-%s)" % (m, d) if high else "(%s)" % d
    cv = mpmath.mpf(m) - mpmath.mpf(m) / 7 / mpmath.mpf(10) ** k if high else mpmath.mpf(m) / 7 / mpmath.mpf(10) ** k
    centre = rng.choice([3, 13, 1000, 10 ** 4, 10 ** 5, 10 ** 6, 10 ** 7])
    width = rng.choice([15.4, 10, 5, 1])
    lo = centre + rng.choice([0.05, 0.3, -0.45])
    view = (lo, lo + width)
    command = rng.choice([3060, 3067, 3064])
    texts, typed = (["%s-%s" % (body, c)], None) if command == 3060 else ([body], c) if command == 3067 else \
        ([body, "0*x+" + c], None)
    mv = mpmath.mpf(m)
    first = mpmath.ceil((mpmath.mpf(view[0]) - cv) / mv)
    roots = []
    while first * mv + cv <= view[1]:
        roots.append(first * mv + cv)
        first += 1
    return "near", texts, view, command, typed, roots, 0 if command == 3060 else cv


def odd_case(rng):
    a = rng.choice(["1/3", "2/7", "2^(1/2)", "0.1234567890123", "(100+1/3)"])
    av = mpmath.mpf(eval(a.replace("^", "**").replace("1/3", "mpf(1)/3").replace("2/7", "mpf(2)/7"),  # noqa: S307
                         {"mpf": mpmath.mpf}))
    n = rng.choice(range(3, 62, 2))
    c = rng.choice(["", "5*", "0.2*"])
    half = rng.choice([0.05, 0.5, 7.7])
    shift = rng.uniform(-0.6, 0.6) * half
    view = (float(av) - half + shift, float(av) + half + shift)
    command = rng.choice([3060, 3067])
    return "odd", ["%s(x-%s)^(1/%d)" % (c, a, n)], view, command, "0" if command == 3067 else None, [av], 0


JUMPS = ["int(x)+x-1", "int(x/0.5)+x-0.5", "int(x)+x-3", "int(x/0.5)+x-2", "intg(x)+x+1", "int(x/0.25)+x-1.5",
         "int(x)+x-1.5", "frac(x)-1+int(x)/1000", "int(x)+x/3-1/3", "-int(x)-x+2", "int(x)+x-0.5", "mod(x,3)-1"]


def jump_case(rng):
    text = rng.choice(JUMPS)
    width = rng.choice([7.7, 3.85, 15.4])
    roots = [mpmath.mpf(r) for r in true_roots(function(text), width, 0)]
    return "jump", [text], (-width, width), 3060, None, roots, 0


def top_case(rng):
    s = rng.choice(["1", "10^6", "10^(-6)", "10^4"])
    c = rng.choice([0, 1, 10 ** 5, 10 ** 6, 10 ** 7, -10 ** 6])
    p, q = rng.choice([(1, 3), (2, 7)])
    top = mpmath.mpf(c) + mpmath.mpf(p) / q
    width = rng.choice([1, 4, 15.4])
    lo = float(top) - width * rng.choice([0.3, 0.5, 0.7])
    command = rng.choice([3061, 3062])
    sign = "(-1)*" if command == 3061 else ""
    text = "%s%s*(x-(%s+%d/%d))^2+5" % (sign, s, "(%d)" % c if c < 0 else c, p, q)
    return "top", [text], (lo, lo + width), command, None, [top], 5


def judge(kind, view, roots, level, shown):
    """(right, false) for a run's shown points; a point is shown as a root
    when its y is the level sought."""
    if kind == "top":
        right = any(near_top(x, y, roots[0]) for x, y in shown)
        return int(right), 0
    found, false = set(), set()
    # Not Found leaves the cursor at the view's edge, Intersect's y there
    # being the level's own graph.
    edges = [mpmath.mpf(repr(v)) for v in view]
    for xs, ys in shown:
        try:
            x, y = mpmath.mpf(xs), mpmath.mpf(ys)
        except ValueError:
            continue
        hits = [i for i, r in enumerate(roots) if near(x, r)]
        if hits:
            found.add(hits[0])
        elif abs(y - level) <= mpmath.mpf("1e-9") * max(1, abs(level)) and all(abs(x - e) > 1e-9 * abs(e) for e in edges):
            false.add(xs)
    return len(found), len(false)


def near_top(xs, ys, top):
    try:
        x, y = mpmath.mpf(xs), mpmath.mpf(ys)
    except ValueError:
        return False
    return abs(x - top) <= mpmath.mpf("1e-5") * max(1, abs(top)) and abs(y - 5) <= mpmath.mpf("1e-9")


def main():
    builds, options = [], {"--seed": 20261216, "--runs": 600}
    argv = iter(sys.argv[1:])
    for a in argv:
        if a in options:
            options[a] = int(next(argv))
        else:
            builds.append(a)
    seed, count = options["--seed"], options["--runs"]
    rng = random.Random(seed)
    makers = [near_case, near_case, odd_case, jump_case, top_case]
    totals = {}
    worse = []
    better = 0
    verbose = "-v" in builds
    builds = [b for b in builds if b != "-v"]
    for _ in range(count):
        kind, texts, view, command, typed, roots, level = rng.choice(makers)(rng)
        results = []
        for kitdemo in builds:
            shown = points(run(kitdemo, script(texts, view, command, typed, steps=len(roots) + 1)))
            results.append(judge(kind, view, roots, level, shown))
        t = totals.setdefault(kind, [0, 0, 0, 0, 0, 0])
        t[0] += 1
        t[1] += 1 if kind == "top" else len(roots)
        for i, (right, false) in enumerate(results):
            t[2 + i] += right
            t[4 + i] += false
        if verbose:
            print(kind, texts, view, command, typed, results)
        if len(results) == 2:
            (new_right, new_false), (old_right, old_false) = results
            if new_right < old_right or new_false > old_false:
                worse.append((kind, texts, view, command, typed, results))
            elif new_right > old_right or new_false < old_false:
                better += 1
    print("family runs truth right(new) right(old) false(new) false(old)")
    for kind, t in sorted(totals.items()):
        print(kind, *t)
    if len(builds) == 2:
        print("runs better here:", better, " right there and wrong here:", len(worse))
        for w in worse:
            print("WORSE", *w)


if __name__ == "__main__":
    main()
