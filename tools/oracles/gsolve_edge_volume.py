#!/usr/bin/python3
"""G-Solve roots / x-Cal / Intersect a hair from the view's edges, own functions.

usage: SEED COUNT OUT [mixed]
The edges are typed to 15 digits, or with "mixed" to 13, 14 or 15.
"""
import json, random, sys
from collections import Counter
from concurrent.futures import ThreadPoolExecutor
import mpmath as m
import importlib.util
spec = importlib.util.spec_from_file_location("gc", __import__("os").path.join(__import__("os").path.dirname(__import__("os").path.abspath(__file__)), "gsolve_edge_check.py"))
gc = importlib.util.module_from_spec(spec); spec.loader.exec_module(gc)
m.mp.dps = 40
FUNS = [("x^2-3", lambda: m.sqrt(3), False), ("ln(x)-1", lambda: m.e, False), ("x^3-2", lambda: m.cbrt(2), False),
        ("2^(x)-3", lambda: m.log(3, 2), False), ("cos(x)", lambda: m.pi / 2, False), ("sin(x)-0.5", lambda: m.pi / 6, False),
        ("x^2-10", lambda: m.sqrt(10), False), ("7-x^2", lambda: m.sqrt(7), False), ("cos(x)", lambda: m.mpf(90), True),
        ("2*cos(x)-1", lambda: m.mpf(60), True), ("sin(x)-0.5", lambda: m.mpf(150), True), ("x-1/3", lambda: m.mpf(1) / 3, False),
        ("x^2-2", lambda: -m.sqrt(2), False), ("1/x-0.3", lambda: m.mpf(10) / 3, False)]
MIXED = len(sys.argv) > 4 and sys.argv[4] == "mixed"


def case(rng):
    text, rf, deg = rng.choice(FUNS)
    r = rf()
    fam = rng.choice(["root", "root", "xcal", "intersect"])
    delta = rng.randint(1, 9) * m.mpf(10) ** (-rng.randint(11, 15)) * (10 ** int(m.floor(m.log10(abs(r)))))
    inside = rng.random() < 0.6
    digits = rng.choice([13, 14, 15]) if MIXED else 15
    span = m.mpf(rng.choice([1, 2, 0.5])) * (60 if deg else 1)
    if rng.random() < 0.5:
        hi = r + delta if inside else r - delta; hi = m.mpf(m.nstr(hi, digits)); lo = hi - span
    else:
        lo = r - delta if inside else r + delta; lo = m.mpf(m.nstr(lo, digits)); hi = lo + span
    c = {"fam": fam, "deg": deg, "f": [text], "lo": lo, "hi": hi, "steps": 3}
    if fam == "xcal":
        k = rng.choice(["5", "1", "0.25", "12345"])
        c["f"] = ["(%s)+%s" % (text, k)]; c["target"] = k
    if fam == "intersect":
        big = rng.choice(["x^3/3", "1000*x^2", "10^6*x", "x^4/100"])
        c["f"] = ["%s+(%s)" % (big, text), big]
    return c
def main():
    seed, count, outp = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    rng = random.Random(seed)
    cases = [case(rng) for _ in range(count)]
    truths = [gc.truth(c) for c in cases]
    jobs = [(b, i) for i in range(count) for b in gc.BUILDS]
    with ThreadPoolExecutor(3) as pool:
        outs = list(pool.map(lambda j: gc.run(j[0], cases[j[1]], (9000 if MIXED else 5000) + j[1]), jobs))
    res = {}
    for (b, i), o in zip(jobs, outs):
        res.setdefault(i, {})[b] = gc.judge(cases[i], o, truths[i]) + (o[-300:],)
    rows = [{"fam": cases[i]["fam"], "deg": cases[i]["deg"], "f": cases[i]["f"], "lo": gc.txt(cases[i]["lo"]),
             "hi": gc.txt(cases[i]["hi"]), "truth": [m.nstr(t, 17) for t in truths[i]], **{b: r[b] for b in gc.BUILDS}}
            for i, r in res.items()]
    json.dump(rows, open(outp, "w"), indent=0, default=str)
    for b in gc.BUILDS:
        print(b, Counter(r[b][0] for r in rows))
        for fam in ("root", "xcal", "intersect"):
            print("   ", fam, Counter(r[b][0] for r in rows if r["fam"] == fam))
    # A run the script ended before it answered ("crash") is no answer of
    # the build's: it is left out of the comparison.
    for old in ("base", "lead"):
        reg = [r for r in rows if r[old][0] == "right" and r["mine"][0] not in ("right", "crash")]
        print("right in %s, not right in mine:" % old, len(reg))
        for r in reg: print(" ", r["fam"], r["deg"], r["f"], r["lo"], r["hi"], r["truth"], r["mine"][:2])
    print("mine not right:")
    for r in rows:
        if r["mine"][0] != "right":
            print(" ", r["fam"], r["deg"], r["f"], r["lo"], r["hi"], r["truth"], r["mine"][:2], "| base", r["base"][0],
                  "| lead", r["lead"][0])
main()
