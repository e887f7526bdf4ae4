#!/usr/bin/python3
"""G-Solve Root / Intersect / x-Cal / y-Cal via kitdemo, both builds, mpmath truth.
usage: gs_check.py SEED COUNT OUT.json
"""
import json, os, random, subprocess, sys, tempfile
from collections import Counter
from concurrent.futures import ThreadPoolExecutor
import mpmath as m

m.mp.dps = 40
# The builds compared: BASE_BIN and LEAD_BIN name the bin folders of two
# earlier builds (both required), MINE_BIN this tree's (build/bin by default).
BUILDS = {"base": os.environ.get("BASE_BIN", ""), "lead": os.environ.get("LEAD_BIN", ""),
          "mine": os.environ.get("MINE_BIN", os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../build/bin"))}
SENT = "-987.654321"
TMP = os.environ.get("GS_TMP", "/tmp/gsolve_edge")
os.makedirs(TMP, exist_ok=True)


def rnd(rng, lo, hi, digits):
    v = rng.uniform(lo, hi)
    return m.mpf(m.nstr(m.mpf(v), digits))


def txt(v):
    s = m.nstr(v, 15, strip_zeros=True, min_fixed=-20, max_fixed=20)
    return s[:-2] if s.endswith(".0") else s


def sg(v):
    return ("+" if v >= 0 else "-") + txt(abs(v))


def f_of(text, deg):
    t = text.replace("^", "**")
    env = {"sin": (lambda z: m.sin(z * m.pi / 180)) if deg else m.sin,
           "cos": (lambda z: m.cos(z * m.pi / 180)) if deg else m.cos,
           "ln": m.log, "sqrt": m.sqrt, "abs": abs}
    return lambda x: eval(t, env, {"x": x})


def crossings(g, lo, hi, n=4000):
    """sign changes of g on [lo,hi] (and exact zeros), refined; touches ignored."""
    out = []
    xs = [lo + (hi - lo) * i / n for i in range(n + 1)]
    prev = None
    for x in xs:
        try:
            v = g(x)
            v = m.mpf(v) if not isinstance(v, m.mpc) else None
        except Exception:
            v = None
        if v is not None and prev is not None and prev[1] * v < 0:
            try:
                r = m.findroot(g, (prev[0], x), solver="anderson")
            except Exception:
                r = m.findroot(g, (prev[0], x), solver="bisect")
            out.append(r)
        if v == 0:
            out.append(x)
        prev = (x, v) if v is not None else None
    res = []
    for r in sorted(out):
        if not res or abs(r - res[-1]) > 1e-20 * (1 + abs(r)):
            res.append(r)
    return [r for r in res if lo <= r <= hi]


def case(rng, i):
    fam = ["root", "root", "rootdeg", "intersect", "xcal", "ycal"][i % 6]
    c = {"fam": fam, "deg": fam == "rootdeg" or rng.random() < 0.2, "f": [], "steps": 6}
    span = rng.choice([1, 5, 10, 50, 400])
    lo = rnd(rng, -span, span / 2, rng.choice([2, 5, 13]))
    hi = lo + rnd(rng, span / 4, 2 * span, rng.choice([2, 5, 13]))
    if fam in ("root", "xcal", "ycal", "intersect"):
        kind = rng.choice(["poly", "poly", "trig", "exp", "rat"])
        if kind == "poly":
            rs = [rnd(rng, float(lo), float(hi), rng.choice([3, 6, 13])) for _ in range(rng.randint(1, 3))]
            a = rng.choice([1, -2, "0.5", 3])
            f = "%s*" % a + "*".join("(x-(%s))" % txt(r) for r in rs)
        elif kind == "trig":
            k = rnd(rng, 0.2, 3, 3)
            f = "sin(%s*x)%s" % (txt(k), sg(-rnd(rng, -0.9, 0.9, 4)))
            if hi - lo > 60 / k:
                hi = lo + 60 / k
        elif kind == "exp":
            f = rng.choice(["2^(%s*x)-%s" % (txt(rnd(rng, -2, 2, 3)), txt(rnd(rng, 0.1, 20, 4))),
                            "ln(x)%s" % sg(rnd(rng, -3, 3, 4))])
        else:
            f = "(x^2-%s)/(x+%s)" % (txt(rnd(rng, 0.1, 50, 4)), txt(rnd(rng, -5, 5, 3)))
        c["f"].append(f)
    if fam == "rootdeg":
        k = rng.choice([1, 2, 3, "0.5"])
        c["f"].append(rng.choice(["sin(%s*x)" % k, "cos(%s*x)-0.5" % k, "2*sin(x+%d)-1" % rng.randint(-90, 90),
                                  "sin(x)-x/%d" % rng.choice([100, 200, 360])]))
        lo = m.mpf(rng.choice([-360, -200, -90, 0, 1, -1.5]))
        hi = lo + rng.choice([180, 360, 400, 720, 90])
    if fam == "intersect":
        c["f"].append(rng.choice(["x", "-x%s" % sg(rnd(rng, -5, 5, 4)), "%s" % txt(rnd(rng, -3, 3, 4)),
                                  "x^2/%d" % rng.choice([2, 10, 100])]))
    c["lo"], c["hi"] = lo, hi
    if fam == "xcal":
        g = f_of(c["f"][0], c["deg"])
        x0 = lo + (hi - lo) * m.mpf(rng.random())
        try:
            c["target"] = txt(m.mpf(m.nstr(g(x0), rng.choice([4, 10, 13]))))
        except Exception:
            c["target"] = "1"
    if fam == "ycal":
        c["xval"] = txt(rnd(rng, float(lo), float(hi), rng.choice([3, 8, 13])))
    return c


def script(c):
    L = ["demo graph", "seed flag 2 %d" % (0 if c["deg"] else 1), "seed flag 3 0", "seed flag 4 0", "seed flag 22 1"]
    for i, f in enumerate(c["f"]):
        L.append("seed function %d 3123 %s" % (i + 1, f))
    L += ["seed real E41A %s" % txt(c["lo"]), "seed real E41B %s" % txt(c["hi"]), "seed real E41E -3.8",
          "seed real E41F 3.8", "seed real E430 %s" % SENT, "command 3097"]
    if c["fam"] in ("root", "rootdeg"):
        L += ["command 3060", "command 9000"] + ["key 609", "command 9000"] * c["steps"]
    elif c["fam"] == "intersect":
        L += ["command 3064", "command 9000"] + ["key 609", "command 9000"] * c["steps"]
    elif c["fam"] == "xcal":
        L += ["command 3067", "type %s" % c["target"], "command 1002", "command 9000"] + \
             ["key 609", "command 9000"] * c["steps"]
    else:
        L += ["command 3066", "type %s" % c["xval"], "command 1002", "command 9000"]
    return "\n".join(L) + "\n"


def run(b, c, idx):
    p = "%s/s_%d.txt" % (TMP, idx)
    open(p, "w").write(script(c))
    try:
        r = subprocess.run(["taskset", "-c", "2-7", "nice", BUILDS[b] + "/kitdemo", "--script", p, "--png",
                            "%s/p_%s_%d.png" % (TMP, b, idx)], capture_output=True, timeout=120,
                           env={"LD_LIBRARY_PATH": BUILDS[b]})
    except subprocess.TimeoutExpired:
        return "TIMEOUT"
    if r.returncode < 0:
        return "CRASH %d" % r.returncode
    return r.stdout.decode("utf-8", "replace")


def num(s):
    return m.mpf(s.replace("ᴇ", "e").replace("E", "e").replace("−", "-"))


def truth(c):
    g = f_of(c["f"][0], c["deg"])
    if c["fam"] == "intersect":
        h = f_of(c["f"][1], c["deg"])
        return crossings(lambda x: g(x) - h(x), c["lo"], c["hi"])
    if c["fam"] == "xcal":
        t = m.mpf(c["target"])
        return crossings(lambda x: g(x) - t, c["lo"], c["hi"])
    if c["fam"] == "ycal":
        try:
            return [g(m.mpf(c["xval"]))]
        except Exception:
            return []
    return crossings(g, c["lo"], c["hi"])


def close(a, b, span):
    return abs(a - b) <= max(abs(b) * m.mpf("6e-13"), m.mpf("1e-13") * max(1, span), m.mpf("1e-30"))


def judge(c, out, tr):
    if out == "TIMEOUT" or out.startswith("CRASH"):
        return "crash", out
    xs = []
    for line in out.splitlines():
        if line.startswith("xc="):
            a, b = line.split()
            xs.append((a[3:], b[3:]))
    if not xs:
        return "crash", out[-100:]
    span = c["hi"] - c["lo"]
    if c["fam"] == "ycal":
        xc, yc = xs[-1]
        if xc == SENT:
            return ("honest", "not found") if not tr or isinstance(tr[0], m.mpc) else ("honest", "nothing")
        if not tr:
            return "wrong", "value where undefined: %s" % yc
        t = tr[0]
        ok = abs(num(yc) - t) <= max(abs(t) * m.mpf("1e-11"), m.mpf("1e-11"))
        return ("right", "") if ok else ("wrong", "yc %s truth %s" % (yc, m.nstr(t, 15)))
    seq = []
    for xc, yc in xs:
        if xc == SENT:
            continue
        if not seq or seq[-1] != xc:
            seq.append(xc)
    if not seq:
        return ("right", "") if not tr else ("honest", "Not Found; truth %d: %s" % (len(tr), m.nstr(tr[0], 15)))
    vals = [num(s) for s in seq]
    for v in vals:
        if not any(close(v, t, span) for t in tr):
            return "wrong", "shown %s not a crossing (truth %s)" % (m.nstr(v, 15), [m.nstr(t, 15) for t in tr])
    want = tr[:c["steps"] + 1]
    if len(vals) < len(want):
        missing = [m.nstr(t, 15) for t in want if not any(close(v, t, span) for v in vals)]
        return "missed", "missing %s" % missing
    for v, t in zip(vals, want):
        if not close(v, t, span):
            return "wrong", "order/skip: shown %s truth %s" % ([m.nstr(v, 15) for v in vals], [m.nstr(t, 15) for t in want])
    return "right", ""


def main():
    seed, count, outp = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    rng = random.Random(seed)
    cases = [case(rng, i) for i in range(count)]
    truths = []
    for c in cases:
        try:
            truths.append(truth(c))
        except Exception as e:
            truths.append(None)
    jobs = [(b, i) for i in range(count) for b in BUILDS if truths[i] is not None]
    with ThreadPoolExecutor(6) as pool:
        outs = list(pool.map(lambda j: run(j[0], cases[j[1]], j[1]), jobs))
    res = {}
    for (b, i), o in zip(jobs, outs):
        res.setdefault(i, {})[b] = judge(cases[i], o, truths[i]) + (o[-400:],)
    rows = []
    for i, r in res.items():
        c = cases[i]
        rows.append({"fam": c["fam"], "deg": c["deg"], "f": c["f"], "lo": txt(c["lo"]), "hi": txt(c["hi"]),
                     "target": c.get("target"), "xval": c.get("xval"),
                     "truth": [m.nstr(t, 15) for t in truths[i]][:8], "base": r["base"], "lead": r["lead"]})
    json.dump(rows, open(outp, "w"), indent=0, default=str)
    for b in BUILDS:
        print(b, Counter(r[b][0] for r in rows))
        for fam in ("root", "rootdeg", "intersect", "xcal", "ycal"):
            print("   ", fam, Counter(r[b][0] for r in rows if r["fam"] == fam))
    reg = [r for r in rows if r["base"][0] == "right" and r["lead"][0] != "right"]
    print("right->not right:", len(reg))
    for r in reg:
        print(" ", r["fam"], r["deg"], r["f"], r["lo"], r["hi"], r["target"], r["xval"], r["lead"][:2])


if __name__ == "__main__":
    main()
