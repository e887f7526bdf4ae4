#!/usr/bin/env python3
"""Inflection (G-Solve 3072) through kitdemo as a person uses it: draw y1,
choose Inflection, then step right past the last point and back left,
printing xc/yc after each key (xc seeded to a mark first: a search that
finds nothing must leave it, one that steps past the last point must keep
the last point; the polepair family has poles among its candidates). Judged against mpmath (40 digits): every
point shown must be a sign change of f'' inside the view with f finite
there, every such point of the view must be reached, and yc must be f at
the shown xc.

Classes: right; ulp (every point and value right but a 13th digit off by
more than 0.6 of its unit); ynoise (a yc beside 0 whose every digit is
wrong while the error stays below 1E-10 absolute); wrong (a point that is no inflection, a missed
inflection, a "Not Found" where the view holds one, a yc that is not f(xc));
honest (an error box other than a false Not Found); hang (timeout/crash).

Run: python3 inflection_not_found_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
(--out gets every run, one JSON line each.)
"""
import argparse
import json
import os
import random
import shutil
import sys
from collections import Counter

import mpmath as mp

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kitdemo_script_run import UNSET, box_text_hash, calc_text, run, traces  # noqa: E402

mp.mp.dps = 40
ERROR_TITLE = "2c987fdca9"
BOXES = {"a1ef4d26bd": "Not Found", "d4be466beb": "Can't Solve!", "28af9cd12b": "Undefined Variable",
         "83a3afde6c": "Invalid Data Type", "e5796b3e70": "Incorrect Argument"}


def frac_text(rng):
    kind = rng.random()
    if kind < 0.55:
        v = rng.choice([i for i in range(-6, 7) if i != 0])
        return str(v), mp.mpf(v)
    if kind < 0.8:
        p = rng.choice([1, 2, 3, 5, 7])
        q = rng.choice([2, 3, 4, 5, 7])
        s = rng.choice([-1, 1])
        return "%s(%d/%d)" % ("-" if s < 0 else "", p, q), mp.mpf(s * p) / q
    v = rng.choice([0.1, 0.2, 0.3, 0.25, 1.5, 2.5, 0.7, 1.2, 3.1]) * rng.choice([-1, 1])
    return repr(v), mp.mpf(repr(v))


def case(rng):
    deg = rng.random() < 0.25
    fam = rng.choice(["poly3", "poly4", "poly5", "shifted", "trig", "rational", "gauss", "xexp", "xlog", "pole",
                      "tan", "poly3", "poly4", "trigsum", "polepair", "polepair"])
    if deg and fam not in ("trig", "tan", "trigsum", "poly3", "poly4", "polepair"):
        fam = "trig"
    angle = (mp.pi / 180) if deg else mp.mpf(1)
    if fam == "poly3":
        (at, a), (bt, b), (ct, c) = frac_text(rng), frac_text(rng), frac_text(rng)
        text = "%s*x^3+%s*x^2+%s*x" % (at, bt, ct)
        f = lambda x, a=a, b=b, c=c: a * x ** 3 + b * x ** 2 + c * x
        span = abs(b / (3 * a)) * 2 + rng.choice([1, 3, 8])
    elif fam == "poly4":
        (at, a), (bt, b), (ct, c) = frac_text(rng), frac_text(rng), frac_text(rng)
        text = "%s*x^4+%s*x^3+%s*x^2+x" % (at, bt, ct)
        f = lambda x, a=a, b=b, c=c: a * x ** 4 + b * x ** 3 + c * x ** 2 + x
        span = rng.choice([2, 4, 8, 20])
    elif fam == "poly5":
        (at, a), (bt, b), (ct, c) = frac_text(rng), frac_text(rng), frac_text(rng)
        text = "%s*x^5+%s*x^3+%s*x" % (at, bt, ct)
        f = lambda x, a=a, b=b, c=c: a * x ** 5 + b * x ** 3 + c * x
        span = rng.choice([2, 4, 8])
    elif fam == "shifted":
        (pt, p), (qt, q) = frac_text(rng), frac_text(rng)
        text = "(x-%s)^3+%s*(x-%s)" % (pt, qt, pt)
        f = lambda x, p=p, q=q: (x - p) ** 3 + q * (x - p)
        span = abs(p) + rng.choice([1, 4])
    elif fam == "trig":
        b = rng.choice([1, 2, 3, "0.5", "1/3"])
        c = rng.choice([0, 1, "1/2"] if not deg else [0, 30, 45, 60, 90])
        d = rng.choice([0, 1, "0.1", "-1/2"])
        fn = rng.choice(["sin", "cos"])
        text = "%s(%s*x+%s)+%s*x" % (fn, b, c, d)
        bv = mp.mpf(1) / 3 if str(b) == "1/3" else mp.mpf(str(b))
        cv = mp.mpf(1) / 2 if str(c) == "1/2" else mp.mpf(str(c))
        dv = mp.mpf(-1) / 2 if str(d) == "-1/2" else mp.mpf(str(d))
        g = mp.sin if fn == "sin" else mp.cos
        f = lambda x, bv=bv, cv=cv, dv=dv, g=g: g((bv * x + cv) * angle) + dv * x
        span = rng.choice([3, 8, 20]) if not deg else rng.choice([100, 400, 800])
    elif fam == "trigsum":
        text = "sin(x)+sin(2*x)" if rng.random() < 0.5 else "x*sin(x)"
        if text.startswith("x*"):
            f = lambda x: x * mp.sin(x * angle)
        else:
            f = lambda x: mp.sin(x * angle) + mp.sin(2 * x * angle)
        span = rng.choice([3, 8]) if not deg else rng.choice([200, 400])
    elif fam == "tan":
        text = "tan(x)"
        f = lambda x: mp.tan(x * angle)
        span = rng.choice([3, 8]) if not deg else rng.choice([200, 400])
    elif fam == "rational":
        bt, bv = rng.choice([("1", 1), ("2", 2), ("3", 3), ("1/4", mp.mpf(1) / 4), ("0.5", mp.mpf("0.5"))])
        if rng.random() < 0.35:
            # poles: x/(x^2-b) turns at 0 only, 1/(x^2-b) nowhere
            if rng.random() < 0.5:
                text = "x/(x^2-%s)" % bt
                f = lambda x, bv=bv: x / (x ** 2 - bv) if x ** 2 != bv else mp.nan
            else:
                text = "1/(x^2-%s)" % bt
                f = lambda x, bv=bv: 1 / (x ** 2 - bv) if x ** 2 != bv else mp.nan
        elif rng.random() < 0.5:
            text = "1/(x^2+%s)" % bt
            f = lambda x, bv=bv: 1 / (x ** 2 + bv)
        else:
            text = "x/(x^2+%s)" % bt
            f = lambda x, bv=bv: x / (x ** 2 + bv)
        span = rng.choice([2, 4, 8])
    elif fam == "gauss":
        st, sv = rng.choice([("1", 1), ("2", 2), ("1/2", mp.mpf(1) / 2), ("3", 3)])
        text = "exp(-x^2/(%s))" % st
        f = lambda x, sv=sv: mp.exp(-x ** 2 / sv)
        span = rng.choice([2, 4, 8])
    elif fam == "xexp":
        at, av = rng.choice([("1", 1), ("2", 2), ("-1", -1), ("1/2", mp.mpf(1) / 2), ("-3", -3)])
        text = "x*exp(%s*x)" % at
        f = lambda x, av=av: x * mp.exp(av * x)
        span = rng.choice([3, 6, 10])
    elif fam == "xlog":
        k = rng.choice([2, 3])
        text = "x^%d*ln(x)" % k
        f = lambda x, k=k: x ** k * mp.log(x) if x > 0 else mp.nan
        span = rng.choice([1, 2, 5])
    elif fam == "polepair":
        # poles at +-sqrt(b), each a root of the denominator of f''
        bt, bv = rng.choice([("1/2", mp.mpf(1) / 2), ("2", 2), ("3", 3), ("1/3", mp.mpf(1) / 3), ("0.8", mp.mpf("0.8"))])
        (at, a), = [frac_text(rng)]
        kind = rng.randrange(3)
        if kind == 0:
            text = "%s/(x^2-%s)" % (at, bt)
            f = lambda x, a=a, bv=bv: a / (x ** 2 - bv) if x ** 2 != bv else mp.nan
        elif kind == 1:
            text = "%s/(x^2-%s)+x" % (at, bt)
            f = lambda x, a=a, bv=bv: a / (x ** 2 - bv) + x if x ** 2 != bv else mp.nan
        else:
            text = "x/(x^2-%s)+%s" % (bt, at)
            f = lambda x, a=a, bv=bv: x / (x ** 2 - bv) + a if x ** 2 != bv else mp.nan
        span = rng.choice([2, 4, 8])
    else:  # pole
        (ct, c), = [frac_text(rng)]
        text = "1/(x-%s)+x" % ct
        f = lambda x, c=c: 1 / (x - c) + x if x != c else mp.nan
        span = abs(c) + 3
    centre = mp.mpf(rng.choice([0, 0, 0, 1, -1, "0.5"])) * (span / 4)
    lo = centre - span * mp.mpf(rng.choice(["1", "0.8", "1.3"]))
    hi = centre + span * mp.mpf(rng.choice(["1", "0.7", "1.2"]))
    if fam == "xlog" and rng.random() < 0.7:
        lo = mp.mpf("0.01") if rng.random() < 0.5 else -1
    lo = mp.mpf(mp.nstr(lo, 6))
    hi = mp.mpf(mp.nstr(hi, 6))
    return dict(fam=fam, deg=deg, text=text, f=f, lo=lo, hi=hi)


def d2(f, x):
    return mp.diff(f, x, 2)


def truth(c):
    """Inflection points of f in [lo, hi] (sign changes of f'' where f is finite and continuous)."""
    f, lo, hi = c["f"], c["lo"], c["hi"]
    n = 3000
    pts = []
    prev_x, prev_s = None, None
    for i in range(n + 1):
        x = lo + (hi - lo) * i / n
        try:
            v = d2(f, x)
            s = 0 if abs(v) < mp.mpf(10) ** -30 else (1 if v > 0 else -1)
            if not mp.isfinite(v):
                s = None
        except (ZeroDivisionError, ValueError):
            s = None
        if s == 0:
            pts.append(x)
            s = None
        if s is not None and prev_s is not None and s != prev_s:
            try:
                r = mp.findroot(lambda t: d2(f, t), (prev_x, x), solver="anderson")
            except Exception:
                r = None
            if r is not None and prev_x <= r <= x:
                pts.append(r)
        prev_x, prev_s = x, s
    out = []
    for r in pts:
        try:
            y = f(r)
        except (ZeroDivisionError, ValueError):
            continue
        if not mp.isfinite(y) or mp.im(y) != 0:
            continue
        h = max(abs(r), 1) * mp.mpf(10) ** -8
        try:
            a, b = d2(f, r - h), d2(f, r + h)
        except (ZeroDivisionError, ValueError):
            continue
        if not (a * b < 0) or abs(d2(f, r)) > 1e-10 * max(1, abs(y)):
            continue  # a pole of f'' or no sign change
        if all(abs(r - o) > 1e-12 * max(1, abs(r)) for o in out):
            out.append(r)
    return sorted(out)


def near13(shown, true):
    if abs(true) < mp.mpf(10) ** -30:
        return shown == 0
    e = mp.floor(mp.log10(abs(true)))
    return abs(shown - true) <= mp.mpf("0.6") * mp.mpf(10) ** (e - 12)


def judge(c, text, rc, snapdir):
    if rc == "hang" or (isinstance(rc, int) and rc < 0):
        return "hang", "rc=%s" % rc
    tr = traces(text)
    pts = truth(c)
    c["truth"] = [mp.nstr(p, 15) for p in pts]
    if not tr:
        return "hang", "no output"
    first = tr[0]
    if first[0] == UNSET:
        th, bh = box_text_hash(os.path.join(snapdir, "s0.png"))
        msg = BOXES.get(bh, "box " + bh) if th == ERROR_TITLE else "no box, nothing shown"
        if msg == "Not Found":
            return ("right", msg) if not pts else ("wrong", "Not Found, truth %s" % c["truth"])
        if not pts and msg == "Can't Solve!":
            return "honest", msg
        return "honest", msg
    shown = []
    for xs, ys in tr:
        xv, yv = mp.mpf(calc_text(xs).replace("\x87", "-")), None
        try:
            yv = mp.mpf(calc_text(ys).replace("\x87", "-"))
        except Exception:
            yv = None
        shown.append((xs, ys, xv, yv))
    worst = "right"
    notes = []
    seen = set()
    for xs, ys, xv, yv in shown:
        if xs in seen:
            continue
        seen.add(xs)
        match = [p for p in pts if abs(p - xv) <= mp.mpf(10) ** -9 * max(1, abs(p))]
        if not match:
            return "wrong", "xc=%s is no inflection; truth %s" % (xs, c["truth"])
        if not near13(xv, match[0]):
            worst = "ulp" if worst == "right" else worst
            notes.append("xc=%s truth %s" % (xs, mp.nstr(match[0], 16)))
        fy = c["f"](xv)
        if yv is None or abs(yv - fy) > mp.mpf(10) ** -9 * max(1, abs(fy)):
            return "wrong", "yc=%s at xc=%s, f there %s" % (ys, xs, mp.nstr(fy, 15))
        if not near13(yv, fy) and not (abs(yv - fy) < mp.mpf(10) ** -13 * max(1, abs(xv))):
            if abs(yv - fy) > mp.mpf(10) ** -10 * abs(fy):
                # beside 0: every digit of yc wrong, though small beside x's own grain
                worst = "ynoise" if worst != "ynoise" else worst
                notes.append("yc=%s f(xc)=%s (every digit)" % (ys, mp.nstr(fy, 16)))
            else:
                worst = "ulp" if worst == "right" else worst
                notes.append("yc=%s f(xc)=%s" % (ys, mp.nstr(fy, 16)))
    reached = {min(pts, key=lambda p: abs(p - xv)) for _, _, xv, _ in shown}
    missed = [p for p in pts if p not in reached]
    if missed:
        return "wrong", "missed %s (shown %s)" % ([mp.nstr(p, 13) for p in missed], sorted(seen))
    return worst, "; ".join(notes)


def script(c, nright, nleft):
    s = ["demo graph", "seed function 1 3123 " + c["text"], "seed flag 2 %d" % (0 if c["deg"] else 1),
         "seed flag 25 0", "seed flag 16 1", "seed flag 15 0",
         "seed real E41A %s" % mp.nstr(c["lo"], 8), "seed real E41B %s" % mp.nstr(c["hi"], 8),
         "seed real E41E -3.8", "seed real E41F 3.8", "seed real E430 " + UNSET,
         "command 3097", "command 3072", "snapshot s0", "command 9000"]
    for _ in range(nright):
        s += ["key 609", "command 9000"]
    for _ in range(nleft):
        s += ["key 608", "command 9000"]
    return s


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--out", default="inflection_not_found_volume.rows.jsonl")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--count", type=int, default=100)
    a = ap.parse_args()
    rng = random.Random(a.seed)
    kitdemo = os.path.join(a.bin, "kitdemo")
    counts = Counter()
    fams = Counter()
    with open(a.out, "w") as out:
        for i in range(a.count):
            c = case(rng)
            pts = truth(c)
            k = len(pts) + 2
            text, rc, tmp = run(kitdemo, script(c, k, k))
            verdict, why = judge(c, text, rc, tmp)
            shutil.rmtree(tmp, ignore_errors=True)
            counts[verdict] += 1
            fams[(c["fam"], verdict)] += 1
            row = dict(i=i, verdict=verdict, why=why, text=c["text"], deg=c["deg"], lo=mp.nstr(c["lo"], 8),
                       hi=mp.nstr(c["hi"], 8), truth=c.get("truth"), shown=traces(text)[:6])
            out.write(json.dumps(row) + "\n")
            out.flush()
            if verdict != "right":
                print(verdict, why[:200], "|", c["text"], "deg" if c["deg"] else "rad", row["lo"], row["hi"])
    print("families:", dict(fams))
    print("right %d / wrong %d / honest %d / hang %d / ulp (13th digit only) %d / ynoise (yc beside 0 wrong in "
          "every digit, below 1E-10 absolute) %d" % (counts["right"], counts["wrong"], counts["honest"],
                                                      counts["hang"], counts["ulp"], counts["ynoise"]))


if __name__ == "__main__":
    main()
