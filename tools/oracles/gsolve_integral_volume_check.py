#!/usr/bin/env python3
"""Volume check of the G-Solve integral commands (dx and the volume pi *
integral of f^2) against mpmath at 50 digits: two kitdemo binaries (new and
old) draw a y=f(x) graph, take command 3069 or 3074, and get both bounds
typed into the value dialog as a person types them; the value is read from
the window's edit line.

Families (random, from the seed), each in Radian or Degree, Standard or
Decimal, Real or Complex:
  cancel  integrands whose terms cancel over the bounds: 1 - cos x and
          cos 2x - 1 beside 0, 1 - sin x beside a quarter turn, cos x + 1
          beside a half turn, tan x - 1 beside 45 degrees (pi/4), x - sin x,
          sin x - x pi/180 in degrees, e^x - 1 - x, over widths 1E-4 .. 2
          (a degree, or a radian a hundredth as wide), and cos^2 + sin^2 - 1.
  plain   integrands that do not cancel (sin x, cos x, x sin x, x^2 - 3x,
          1/(x^2 + 1), e^x, sin^2 x) over random bounds: their digits must
          stay.
  exp     (with --exp, every run) integrands with e to a power whose terms
          cancel beside 0 (e^x - 1 - x, e^(2x) - 1 - 2x, e^(-x) - 1 + x,
          e^x - 1, x e^x - x - x^2) over widths 1E-6 .. 0.3, and e^(-x^2),
          e^(-x/3) over ranges of 1 .. 60: the exact answer holds e to a
          fractional power (e^(1/100) - 20201/20000), which the bounds must
          read.
A run is right when every digit shown is right (within half a unit of the
last shown digit of the truth), an honest error when no value is shown
(an error message, or a value that is no number), wrong otherwise.
Prints counts per family and mode for both builds and every run right in
old and not right in new (a regression). The truth is
graph_integral_oracle.integrate, which also writes the committed rows
(graph_integral_cancel_vectors.txt).

Run: python3 tools/oracles/gsolve_integral_volume_check.py NEW/kitdemo OLD/kitdemo [--seed N] [--runs N]
     [--jobs N] [--exp] [-v]
"""
import argparse
import os
import random
import re
import subprocess
import sys
import tempfile
from collections import Counter
from concurrent.futures import ThreadPoolExecutor

import mpmath as m

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from graph_integral_oracle import integrate  # noqa: E402

EDIT_LINE = 2600


def run(kitdemo, lines):
    fd, path = tempfile.mkstemp(suffix=".txt")
    os.write(fd, ("\n".join(lines) + "\n").encode("latin-1"))
    os.close(fd)
    try:
        out = subprocess.run(["taskset", "-c", "2-7", kitdemo, "--script", path, "--png", path + ".png"],
                             capture_output=True, timeout=600)
    finally:
        for p in (path, path + ".png"):
            if os.path.exists(p):
                os.unlink(p)
    text = (out.stdout + out.stderr).decode("latin-1")
    # The last step asks the edit line for a text it never holds: the
    # failure names what it holds.
    found = re.search(r'the text is "(.*)"', text)
    if found is None:
        return None
    shown = found.group(1).replace("\xee\x01", "-")
    return re.sub("\xee[\x02-\x06]", "E", shown)


def script(case):
    lo, hi = m.mpf(case["lower"]), m.mpf(case["upper"])
    pad = max(1, abs(hi - lo))
    s = ["demo graph", "seed function 1 3123 " + case["f"], "seed flag 2 %d" % (0 if case["deg"] else 1),
         "seed flag 3 %d" % (2 if case["cplx"] else 1), "seed flag 4 %d" % (1 if case["dec"] else 0),
         "seed flag 25 0", "seed flag 16 1", "seed flag 15 0", "seed flag 14 1",
         "seed real E41A %s" % m.nstr(min(lo, hi) - pad, 12), "seed real E41B %s" % m.nstr(max(lo, hi) + pad, 12),
         "seed real E41E -3.8", "seed real E41F 3.8", "command 3097",
         "command %d" % (3074 if case["kind"] == "volume" else 3069),
         "type " + case["lower"], "key 13", "type " + case["upper"], "key 13", "key 13",
         "expect text %d ?" % EDIT_LINE]
    return s


def judge(shown, truth):
    if shown is None or "=" not in shown:
        return "honest"
    value = shown.rsplit("=", 1)[1]
    mt = re.match(r"^-?(\d+)(?:\.(\d*))?(?:E([+-]?\d+))?$", value)
    if mt is None:
        return "honest"
    places = len(mt.group(2) or "")
    exponent = int(mt.group(3) or 0)
    half = m.mpf("0.5") * m.mpf(10) ** (exponent - places)
    return "right" if abs(m.mpf(value) - truth) <= half * m.mpf("1.0001") else "wrong"


CANCEL = [
    # (f, centre in degrees, centre in radians): the bounds lie around it.
    ("1-cos(x)", "0", "0"),
    ("cos(2*x)-1", "0", "0"),
    ("1-sin(x)", "90", "1.5707963267949"),
    ("cos(x)+1", "180", "3.14159265358979"),
    ("tan(x)-1", "45", "0.785398163397448"),
    ("x-sin(x)", None, "0"),
    ("sin(x)-x*17453292519943/10^15", "0", None),
    ("exp(x)-1-x", "0", "0"),
    ("cos(x)^2+sin(x)^2-1", "30", "0.5"),
]
PLAIN = ["sin(x)", "cos(x)", "x*sin(x)", "x^2-3*x", "1/(x^2+1)", "exp(x)", "sin(x)^2"]
EXP_CANCEL = ["exp(x)-1-x", "exp(2*x)-1-2*x", "exp(-x)-1+x", "exp(x)-1", "x*exp(x)-x-x^2"]
EXP_WIDE = ["exp(-x^2)", "exp(-x/3)", "x*exp(-x)"]


def draw(rng, family):
    deg = rng.random() < 0.5
    case = {"family": family, "deg": deg, "dec": rng.random() < 0.5, "cplx": rng.random() < 0.3,
            "kind": "volume" if rng.random() < 0.2 else "dx"}
    if family == "exp":
        if rng.random() < 0.7:
            f = rng.choice(EXP_CANCEL)
            width = m.mpf(10) ** rng.uniform(-6, -0.5)
            lo = -width * m.mpf(rng.uniform(0, 1))
            hi = width * m.mpf(rng.uniform(0.1, 1))
        else:
            f = rng.choice(EXP_WIDE)
            lo = m.mpf(rng.uniform(-3, 3))
            hi = lo + m.mpf(10) ** rng.uniform(0, 1.8)
        if rng.random() < 0.15:
            lo, hi = hi, lo
        digits = rng.randint(3, 9)
        case.update(f=f, lower=m.nstr(lo, digits, strip_zeros=True), upper=m.nstr(hi, digits, strip_zeros=True))
    elif family == "cancel":
        f, cdeg, crad = rng.choice([c for c in CANCEL if (c[1] if deg else c[2]) is not None])
        centre = m.mpf(cdeg if deg else crad)
        width = m.mpf(10) ** rng.uniform(-4, 0.3) * (1 if deg else m.mpf("0.01"))
        shift = rng.choice([0, 0, rng.uniform(-1, 1)]) * width
        lo = centre + shift - width * rng.uniform(0, 1)
        hi = centre + shift + width * rng.uniform(0.1, 1)
        if rng.random() < 0.15:
            lo, hi = hi, lo
        digits = rng.randint(3, 9)
        case.update(f=f, lower=m.nstr(lo, digits + 2, strip_zeros=True), upper=m.nstr(hi, digits + 2, strip_zeros=True))
    else:
        f = rng.choice(PLAIN)
        span = 360 if deg else 6
        lo = rng.uniform(-span, span)
        hi = lo + rng.uniform(-span, span) / 2
        case.update(f=f, lower="%.4g" % lo, upper="%.4g" % hi)
    for k in ("lower", "upper"):
        case[k] = case[k].replace("e-", "E-").replace("e+", "E")
        if "E" in case[k]:
            case[k] = "%.12f" % float(m.mpf(case[k].replace("E", "e")))
    return case


def mode(case):
    return "%s %s %s" % ("deg" if case["deg"] else "rad", "dec" if case["dec"] else "std",
                         "cplx" if case["cplx"] else "real")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("new")
    ap.add_argument("old")
    ap.add_argument("--seed", type=int, default=20261218)
    ap.add_argument("--runs", type=int, default=600)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--exp", action="store_true")
    ap.add_argument("-v", action="store_true")
    a = ap.parse_args()
    rng = random.Random(a.seed)
    cases = [draw(rng, "exp" if a.exp else "cancel" if i % 3 else "plain") for i in range(a.runs)]
    for c in cases:
        kind = c["kind"] + ("+deg" if c["deg"] else "") + ("+dec" if c["dec"] else "") + ("+cplx" if c["cplx"] else "")
        c["truth"] = integrate(kind, c["f"], c["lower"], c["upper"])

    def both(c):
        return run(a.new, script(c)), run(a.old, script(c))

    with ThreadPoolExecutor(max_workers=a.jobs) as pool:
        shown = list(pool.map(both, cases))
    counts = {"new": Counter(), "old": Counter()}
    regressions = []
    for c, (new, old) in zip(cases, shown):
        vn, vo = judge(new, c["truth"]), judge(old, c["truth"])
        key = (c["family"], mode(c))
        counts["new"][key + (vn,)] += 1
        counts["old"][key + (vo,)] += 1
        counts["new"][("all", vn)] += 1
        counts["old"][("all", vo)] += 1
        line = "%s %s %s|%s|%s truth %s: new %s (%s) old %s (%s)" % (
            mode(c), c["kind"], c["f"], c["lower"], c["upper"], m.nstr(c["truth"], 15), new, vn, old, vo)
        if vo == "right" and vn != "right":
            regressions.append(line)
        if a.v and (vn != "right" or vo != "right"):
            print(line)
    for family in ("exp", "cancel", "plain"):
        for md in sorted({mode(c) for c in cases}):
            row = []
            for who in ("old", "new"):
                row.append("/".join(str(counts[who][(family, md, v)]) for v in ("right", "wrong", "honest")))
            print("%-6s %-16s old %-12s new %s" % (family, md, row[0], row[1]))
    for who in ("old", "new"):
        print("TOTAL %s right/wrong/honest %d/%d/%d" % (who, counts[who][("all", "right")],
                                                        counts[who][("all", "wrong")],
                                                        counts[who][("all", "honest")]))
    print("REGRESSIONS", len(regressions))
    for r in regressions:
        print("  ", r)


if __name__ == "__main__":
    main()
