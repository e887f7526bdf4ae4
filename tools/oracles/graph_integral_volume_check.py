#!/usr/bin/env python3
"""Volume check of the graph's G-Solve integrals (the dx and the volume
command) as a person uses them: kitdemo's graph demo, the function seeded,
the command chosen, both bounds typed into the Enter Value dialog, and the
value read from the edit line. Modes: Real/Complex, Radian/Degree,
Standard/Decimal. The truth is mpmath quad at 30 digits with breakpoints.

A line is right when the shown value is within 1e-9 (relative, or absolute
below 1) of the truth; "Error" or no value is an honest error only when the
truth is not a finite real (never here), so it counts as wrong.

Prints counts; with a second kitdemo (the one before a change) also the
lines right there and not right in the first.

Run:  python3 tools/oracles/graph_integral_volume_check.py build/bin/kitdemo [old/kitdemo] [--n 520] [--seed 1]
"""

import os
import random
import re
import subprocess
import sys
import tempfile

import mpmath as mp

mp.mp.dps = 30

FUNCTIONS = [  # seed text, f(x, degrees)
    ("x^2", lambda x, d: x**2),
    ("x^3-3*x", lambda x, d: x**3 - 3 * x),
    ("sin(x)", lambda x, d: mp.sin(x * mp.pi / 180 if d else x)),
    ("cos(x)", lambda x, d: mp.cos(x * mp.pi / 180 if d else x)),
    ("1/(1+x^2)", lambda x, d: 1 / (1 + x**2)),
    ("abs(x-1)", lambda x, d: abs(x - 1)),
    ("(x+8)^(1/2)", lambda x, d: mp.sqrt(x + 8)),
    ("2^x-3", lambda x, d: 2**x - 3),
    ("x*sin(x)", lambda x, d: x * mp.sin(x * mp.pi / 180 if d else x)),
    ("1/x", lambda x, d: 1 / x),
    ("2/(x-1)", lambda x, d: 2 / (x - 1)),
    ("1/(x+3)", lambda x, d: 1 / (x + 3)),
    ("ln(x+8)", lambda x, d: mp.log(x + 8)),
]
POLES = {"1/x": 0, "2/(x-1)": 1, "1/(x+3)": -3}


def script(ftxt, a, b, cmd, deg, dec, cplx):
    view = 360 if deg else 7.7
    return "\n".join([
        "demo graph", f"seed function 1 3123 {ftxt}", f"seed flag 2 {0 if deg else 1}", f"seed flag 4 {1 if dec else 0}",
        f"seed flag 3 {2 if cplx else 1}", "seed flag 25 0", "seed flag 16 1", "seed flag 15 0", "seed flag 14 1",
        f"seed real E41A {-view}", f"seed real E41B {view}", "seed real E41E -3.8", "seed real E41F 3.8",
        "command 3097", f"command {cmd}", f"type {a}", "key 13", f"type {b}", "key 13", "key 13",
        "expect text 2600 zzz"]) + "\n"


def run(kitdemo, text, tmp):
    path = os.path.join(tmp, "s.txt")
    with open(path, "w") as f:
        f.write(text)
    env = dict(os.environ, LD_LIBRARY_PATH=os.path.dirname(os.path.abspath(kitdemo)))
    r = subprocess.run([kitdemo, "--script", path, "--png", os.path.join(tmp, "o.png")], env=env,
                       capture_output=True, timeout=60)
    m = re.search(r'the text is "(.*)"', r.stderr.decode("latin-1"))
    return m.group(1) if m else None


def parse(t):
    if t is None:
        return None
    t = t.split("=", 1)[-1].replace("\xee\x03", "e").replace("\xe1\xb4\x87", "e").replace("\xe2\x88\x92", "-")
    try:
        return mp.mpf(t)
    except (ValueError, TypeError):
        return None


def cases(n, seed):
    rnd = random.Random(seed)
    out = []
    for i in range(n):
        ftxt, f = FUNCTIONS[rnd.randrange(len(FUNCTIONS))]
        deg = rnd.random() < 0.3
        dec = rnd.random() < 0.5
        cplx = rnd.random() < 0.5
        cmd = rnd.choice([3069, 3074])
        lim = 300 if deg else 7
        a = float("%.4g" % rnd.uniform(-lim, lim))
        b = float("%.4g" % rnd.uniform(-lim, lim))
        if rnd.random() < 0.1:
            b = a
        if ftxt in POLES:
            # Both bounds on one side of the pole, often both negative.
            p = POLES[ftxt]
            side = rnd.choice([1, -1, -1])
            a = float("%.4g" % (p + side * (abs(a) % 6 + 0.1)))
            b = float("%.4g" % (p + side * (abs(b) % 6 + 0.1)))
            a, b = [max(-7.6, min(7.6, v)) for v in (a, b)]
            if (a - p) * (b - p) <= 0:
                continue
        if "(x+8)" in ftxt:
            a, b = max(a, -7.5), max(b, -7.5)
        if ftxt == "2^x-3" and deg:
            a, b = float("%.4g" % (a / 50)), float("%.4g" % (b / 50))
        out.append((ftxt, f, a, b, cmd, deg, dec, cplx))
    return out


def truth(f, a, b, cmd, deg):
    if a == b:
        return mp.mpf(0)
    g = (lambda x: f(x, deg)) if cmd == 3069 else (lambda x: mp.pi * f(x, deg) ** 2)
    lo, hi = min(a, b), max(a, b)
    pts = sorted(set([mp.mpf(lo), mp.mpf(hi)] + [mp.mpf(1)] * (lo < 1 < hi) + list(mp.linspace(lo, hi, 41))))
    return mp.quad(g, pts) * (1 if b >= a else -1)


def right(v, ref):
    return v is not None and abs(v - ref) <= mp.mpf("1e-9") * max(1, abs(ref))


def main():
    args = sys.argv[1:]
    n = int(args[args.index("--n") + 1]) if "--n" in args else 520
    seed = int(args[args.index("--seed") + 1]) if "--seed" in args else 1
    bins = [a for a in args if not a.startswith("--") and not a.isdigit()]
    rows = cases(n, seed)
    counts = {b: [0, 0] for b in bins}
    regress = 0
    with tempfile.TemporaryDirectory() as tmp:
        for ftxt, f, a, b, cmd, deg, dec, cplx in rows:
            ref = truth(f, a, b, cmd, deg)
            text = script(ftxt, a, b, cmd, deg, dec, cplx)
            oks = []
            for kd in bins:
                shown = run(kd, text, tmp)
                ok = right(parse(shown), ref)
                counts[kd][0 if ok else 1] += 1
                oks.append(ok)
                if not ok:
                    print("WRONG", kd, ftxt, a, b, cmd, "deg" if deg else "rad", "dec" if dec else "std",
                          "cplx" if cplx else "real", repr(shown), mp.nstr(ref, 15))
            if len(oks) == 2 and oks[1] and not oks[0]:
                regress += 1
    for kd in bins:
        print(f"{kd}: {counts[kd][0]} right, {counts[kd][1]} wrong, 0 honest errors")
    if len(bins) == 2:
        print(f"right in {bins[1]} and not in {bins[0]}: {regress}")


if __name__ == "__main__":
    main()
