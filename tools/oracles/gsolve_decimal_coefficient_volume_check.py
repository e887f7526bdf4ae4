#!/usr/bin/python3
"""Root and Intersect of quadratics, cubics and lines with one-decimal
coefficients, through kitdemo scripts of the graph window on several builds
(Radian/Degree, Standard/Decimal, Real/Complex, views where a crossing comes
first or second). Truth: mpmath polyroots at 50 digits. Prints one JSON row a
case; rows right in the old build and not in the new one are regressions.

    BINS=new:/path/kitdemo,old:/path/kitdemo SEED=5 N=150 python3 gsolve_decimal_coefficient_volume_check.py
"""
import os, re, subprocess, sys, random, tempfile, json
import mpmath as mp
mp.mp.dps = 50
D = mp.mpf

def run(kd, lines):
    fd, path = tempfile.mkstemp(suffix=".txt", dir=os.environ.get("TMPDIR", "/tmp"))
    os.write(fd, ("\n".join(lines) + "\n").encode("latin-1")); os.close(fd)
    try:
        out = subprocess.run(["taskset", "-c", "7", "nice", kd, "--script", path, "--png", path + ".png"],
                             capture_output=True, timeout=120).stdout.decode("latin-1")
    except subprocess.TimeoutExpired:
        out = "TIMEOUT"
    for p in (path, path + ".png"):
        if os.path.exists(p): os.unlink(p)
    out = out.replace("\xee\x01", "-")
    return re.sub("\xee[\x02\x03\x04\x05\x06]", "E", out)

def script(f, g, lo, hi, cmd, typed, deg, steps, decimal=0, cplx=0):
    s = ["demo graph", "seed flag 2 %d" % (0 if deg else 1), "seed flag 3 %d" % cplx, "seed flag 4 %d" % decimal,
         "seed flag 22 1", "seed function 1 3123 " + f]
    if g: s.append("seed function 2 3123 " + g)
    s += ["seed real E41A %s" % lo, "seed real E41B %s" % hi, "seed real E41E -3.8", "seed real E41F 3.8",
          "seed real E430 7777", "seed real E431 7777", "command 3097", "command %d" % cmd]
    if typed is not None: s += ["type " + typed, "command 1002"]
    s.append("command 9000")
    for _ in range(steps): s += ["key 609", "command 9000"]
    return s

def parse(out):
    pts = []
    for line in out.splitlines():
        m = re.match(r"xc=(\S+) yc=(\S+)", line)
        if m:
            p = (m.group(1), m.group(2))
            if p == ("7777", "7777"): continue
            if not pts or pts[-1] != p: pts.append(p)
    return pts

def r13(v):
    return mp.mpf(mp.nstr(v, 13, strip_zeros=False)) if v != 0 else mp.mpf(0)

def judge(case, pts):
    """returns (status, detail): status in ok / wrong / error / missed"""
    kind, truth, tol = case["kind"], case["truth"], case["tol"]
    if not pts:
        return ("error" if truth else "ok-error"), "nothing shown (error)"
    if kind in ("ycal", "yint"):
        x, y = pts[0]
        t = truth[0]
        if t is None: return "wrong", "shows y=%s where undefined" % y
        if D(y) == r13(t) or abs(D(y) - t) <= abs(t) * D("6e-13") + (0 if t != 0 else D("1e-99")):
            strict = D(y) == r13(t)
            return ("ok" if strict else "ok-digit"), "y=%s truth %s" % (y, mp.nstr(t, 16))
        return "wrong", "y=%s truth %s" % (y, mp.nstr(t, 16))
    xs = [D(p[0]) for p in pts]
    bad = []
    for (xt, yt), x in zip(pts, xs):
        near = [t for t in truth if abs(x - t) <= tol * max(1, abs(t))]
        if not near: bad.append("x=%s (no root near)" % xt); continue
        if kind == "xcal" and D(yt) != D(case["typed"]): bad.append("x=%s yc=%s not the typed target" % (xt, yt))
        if kind in ("root",) and D(yt) != 0: bad.append("x=%s yc=%s" % (xt, yt))
    if bad: return "wrong", "; ".join(bad) + " | shown %s truth %s" % ([p[0] for p in pts], [mp.nstr(t, 14) for t in truth])
    missed = [t for t in truth if not any(abs(x - t) <= tol * max(1, abs(t)) for x in xs)]
    digits = [p[0] for p, x in zip(pts, xs) if case.get("strict") and not any(x == r13(t) for t in truth)]
    if missed: return "missed", "missed %s shown %s" % ([mp.nstr(t, 14) for t in missed], [p[0] for p in pts])
    if digits: return "ok-digit", "not nearest 13 digits: %s truth %s" % (digits, [mp.nstr(t, 16) for t in truth])
    return "ok", ""

def num(rng, a, b, dec):
    return D(rng.randint(int(a * 10**dec), int(b * 10**dec))) / 10**dec

def s(v):
    t = mp.nstr(v, 20, strip_zeros=True, min_fixed=-30, max_fixed=30)
    t = t.rstrip(".") if "." in t else t
    if t.endswith(".0"): t = t[:-2]
    return t

def p(v):  # parenthesised for the text
    t = s(v); return "(" + t + ")" if t.startswith("-") else t

seed = int(os.environ.get("SEED", "5")); n = int(os.environ.get("N", "200"))
rng = random.Random(seed)
BINS = dict(b.split(":", 1) for b in os.environ.get("BINS", "new:build/bin/kitdemo").split(","))
def realroots(co):
    while co and co[0] == 0: co = co[1:]
    if len(co) < 2: return []
    rs = mp.polyroots(co, maxsteps=200, extraprec=200)
    return sorted({mp.re(r) for r in rs if abs(mp.im(r)) < D('1e-30')})
for i in range(n):
    fam = i % 5
    a = rng.choice([D(1), D(-1), D("0.5"), D(2), D("-0.5")]); m = num(rng, -3, 3, 1); q = num(rng, -4, 4, 1)
    lo = rng.choice(["-7.7", "0", "-3.85", "-7.7"]); hi = "7.7" if lo != "-3.85" else "3.85"
    deg = rng.random() < 0.3; dec = 1 if rng.random() < 0.3 else 0; cx = 2 if rng.random() < 0.25 else 0
    if fam == 0: f, g, co = "%s*x^2-(%s*x+%s)" % (p(a), s(m), s(q)), None, [a, -m, -q]
    elif fam == 1: f, g, co = "%s*x^2-%s*x-%s" % (p(a), p(m), p(q)), None, [a, -m, -q]
    elif fam == 2: f, g, co = "%s*x^2" % p(a), "%s*x+%s" % (p(m), p(q)), [a, -m, -q]
    elif fam == 3:
        b = num(rng, -4, 4, 1); c = num(rng, -4, 4, 1)
        f, g, co = "%s*x^2+%s*x+%s" % (p(a), p(b), p(c)), "%s*x+%s" % (p(m), p(q)), [a, b - m, c - q]
    else:
        f, g, co = "x^3+%s*x" % p(m), "%s*x+%s" % (p(q), p(a)), [D(1), D(0), m - q, -a]
    if g and rng.random() < 0.5: f, g = g, f
    tr = [t for t in realroots(co) if D(lo) <= t <= D(hi)]
    case = dict(kind="root" if g is None else "intersect", truth=tr, tol=D("1e-9"))
    lines = script(f, g, lo, hi, 3060 if g is None else 3064, None, deg, 4, dec, cx)
    row = dict(fam="fam%d" % fam, f=f, g=g, view=lo + ".." + hi, deg=deg, dec=dec, cx=cx)
    for tag, kd in BINS.items():
        row[tag] = judge(case, parse(run(kd, lines)))
    print(json.dumps(row), flush=True)
