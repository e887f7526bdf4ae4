#!/usr/bin/env python3
"""Trace of r=f(theta) and parametric graphs walked with the right and left
keys across theta (t) = 0, on parameter grids whose point beside 0 lies a
few units of the 13th digit from it (a step typed to 10 digits, or a start
typed to 13) and is shown as 0; also grids that hit 0 exactly or pass it
far away, falling steps, Radian and Degree. After every key xc and yc are
printed (kitdemo scripts, as a person keys them).

Oracle (mpmath, 40 digits): the step index k is kept; right moves to k+1,
left to k-1; t = tmin + k*step in exact decimals, set to 0 when its
exponent lies more than 8 below the step's, then clipped to the range (a
clipped point is off the grid: the next key back goes to the grid value on
its side). x, y = r cos, r sin (polar) or xt, yt (parametric) at t, to 13
digits.

Classes: right; digits (12th/13th digit only); wrong (a wrong point shown,
e.g. the cursor stuck at 0); honest (an error box, fewer points printed);
hang. Run:
python3 param_trace_through_zero_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
"""
import argparse
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
from collections import Counter
from decimal import Decimal, getcontext

import mpmath as mp

mp.mp.dps = 40
getcontext().prec = 40
UNSET = "-987.654321"
THETA = "\xed\x6e"

# u: the angle unit in radians (trigonometric functions take t*u).
POLAR = [("1+" + THETA, lambda t, u: 1 + t), ("2+sin(" + THETA + ")", lambda t, u: 2 + mp.sin(t * u)),
         ("1+cos(2*" + THETA + ")", lambda t, u: 1 + mp.cos(2 * t * u)), (THETA + "/4+1", lambda t, u: t / 4 + 1)]
PARAM = [("t", "t^2+1", lambda t, u: (t, t ** 2 + 1)),
         ("2cos(t)", "sin(t)", lambda t, u: (2 * mp.cos(t * u), mp.sin(t * u))),
         ("t+1", "t^3-t", lambda t, u: (t + 1, t ** 3 - t))]


def run(kitdemo, lines, timeout=120):
    tmp = tempfile.mkdtemp(prefix="kd_")
    path = os.path.join(tmp, "s.txt")
    with open(path, "wb") as f:
        f.write(("\n".join(lines) + "\n").encode("latin-1"))
    env = dict(os.environ, ROMWRIGHT_UPDATE_GOLDENS="1")
    try:
        r = subprocess.run(["taskset", "-c", "2-7", "nice", "-n", "10", kitdemo, "--script", path, "--png",
                            os.path.join(tmp, "end.png"), "--golden-dir", tmp], capture_output=True,
                           timeout=timeout, env=env)
        text, rc = (r.stdout + r.stderr).decode("latin-1"), r.returncode
    except subprocess.TimeoutExpired:
        text, rc = "", "hang"
    shutil.rmtree(tmp, ignore_errors=True)
    return text, rc


def num(s):
    s = s.replace("\xee\x01", "-").replace("\x87", "-")
    return mp.mpf(re.sub("\xee[\x02-\x06]", "E", s))


def ulp13(v):
    if v == 0:
        return mp.mpf(10) ** -99
    return mp.mpf(10) ** (mp.floor(mp.log10(abs(v))) - 12)


def exponent(d):
    return d.adjusted()


def typed(v, digits=13):
    """v as a person types it: `digits` significant digits, no exponent."""
    return Decimal(mp.nstr(mp.mpf(str(v)), digits, min_fixed=-30, max_fixed=30))


def plain(d):
    return format(d.normalize(), "f")


def case(rng):
    deg = rng.random() < 0.3
    polar = rng.random() < 0.5
    full = Decimal(360) if deg else Decimal(str(mp.nstr(2 * mp.pi, 30)))
    n = rng.choice([24, 36, 48, 60, 7, 100, 12, 18])
    true_step = full / n
    digits = rng.choice([10, 10, 10, 13, 9, 11, 12])
    step = typed(true_step, digits)
    k0 = rng.randint(1, 20)
    kind = rng.random()
    if kind < 0.7:
        tmin = typed(-k0 * true_step)  # a grid point beside 0
    elif kind < 0.85:
        tmin = typed(-k0 * step)  # a grid point on 0 itself where the digits allow
    else:
        tmin = typed(-(k0 + Decimal("0.37")) * true_step)  # 0 between grid points
    tmax = typed(tmin + full * Decimal(rng.choice(["1", "0.5", "0.37"])))
    if rng.random() < 0.25:
        tmin, tmax, step = -tmin, -tmax, -step  # falling: right keys lower theta
    nr = rng.randint(k0 + 1, k0 + 30)
    nl = rng.randint(0, nr + 3)
    return deg, polar, tmin, tmax, step, nr, nl


def script(deg, polar, ftext, tmin, tmax, step, nr, nl):
    s = ["demo graph", "seed flag 2 %d" % (0 if deg else 1), "seed flag 25 0", "seed flag 16 1", "seed flag 15 0",
         "seed real E41A -7.7", "seed real E41B 7.7", "seed real E41E -3.8", "seed real E41F 3.8",
         "seed real E430 " + UNSET, "seed real E421 " + plain(tmin), "seed real E422 " + plain(tmax),
         "seed real E423 " + plain(step)]
    if polar:
        s += ["seed function 1 3125 " + ftext[0], "command 3097"]
    else:
        s += ["seed flag 31 1", "command 208", "command 3124", "type " + ftext[0], "key 13", "type " + ftext[1],
              "key 13", "command 3097"]
    s += ["command 3008", "command 9000"]
    s += ["key 609", "command 9000"] * nr + ["key 608", "command 9000"] * nl
    return s


def expected_ts(tmin, tmax, step, nr, nl):
    rising = step > 0
    low, high = (tmin, tmax) if rising else (tmax, tmin)

    def grid(k):
        t = tmin + k * step
        if t != 0 and exponent(t) < exponent(step) - 8:
            t = Decimal(0)  # shown as 0, and 0 is this grid value
        return t

    k, t = 0, tmin
    ts = [t]
    for mv in [1] * nr + [-1] * nl:
        g = grid(k)
        # A clipped end a hair from the grid value shows as that value: on
        # the grid either way (alike to 13 digits).
        off = typed(g) != typed(t)
        if not (off and ((g > t) == ((mv > 0) == rising))):
            k += mv  # else off the grid: first to the grid value on the key's side
        t = min(max(grid(k), low), high)
        # the index of the value clipped to the range
        k = int(((t - tmin) / step).to_integral_value(rounding="ROUND_HALF_UP"))
        ts.append(t)
    return ts


def judge(kitdemo, rng):
    deg, polar, tmin, tmax, step, nr, nl = case(rng)
    pick = rng.choice(POLAR if polar else PARAM)
    ftext = pick[:1] if polar else pick[:2]
    fn = pick[-1]
    u = mp.pi / 180 if deg else mp.mpf(1)
    text, rc = run(kitdemo, script(deg, polar, ftext, tmin, tmax, step, nr, nl))
    info = dict(f="|".join(ftext).replace(THETA, "theta"), deg=deg, polar=polar, tmin=plain(tmin), tmax=plain(tmax),
                step=plain(step), right=nr, left=nl)
    if rc == "hang" or (isinstance(rc, int) and rc < 0):
        return "hang", "rc=%s" % rc, info
    tr = re.findall(r"xc=(\S+) yc=(\S+)", text)
    if len(tr) != nr + nl + 1 or tr[0][0] == UNSET:
        return "honest", "printed %d of %d points" % (len(tr), nr + nl + 1), info
    verdict, why = "right", ""
    for i, (t, (xs, ys)) in enumerate(zip(expected_ts(tmin, tmax, step, nr, nl), tr)):
        tm = mp.mpf(str(t))
        if polar:
            r = fn(tm, u)
            X, Y = r * mp.cos(tm * u), r * mp.sin(tm * u)
        else:
            X, Y = fn(tm, u)
        for shown, true in ((num(xs), X), (num(ys), Y)):
            d = abs(shown - true)
            if d <= max(mp.mpf("0.6") * ulp13(true), mp.mpf(10) ** -13):
                continue
            if d <= 1e-10 * abs(true) or d < 1e-11:
                verdict, why = "digits", "key %d t=%s: shown %s,%s truth %s,%s" % (
                    i, t, xs, ys, mp.nstr(X, 16), mp.nstr(Y, 16))
                continue
            return "wrong", "key %d t=%s: shown %s,%s truth %s,%s" % (
                i, t, xs, ys, mp.nstr(X, 16), mp.nstr(Y, 16)), info
    return verdict, why, info


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--out", default="param_trace_through_zero_volume.rows.jsonl")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--count", type=int, default=100)
    a = ap.parse_args()
    rng = random.Random(a.seed)
    kitdemo = os.path.join(a.bin, "kitdemo")
    counts = Counter()
    with open(a.out, "w") as out:
        for i in range(a.count):
            verdict, why, info = judge(kitdemo, rng)
            counts[verdict] += 1
            info.update(i=i, verdict=verdict, why=why)
            out.write(json.dumps(info) + "\n")
            out.flush()
    print(" ".join("%s=%d" % kv for kv in sorted(counts.items())))


if __name__ == "__main__":
    sys.exit(main())
