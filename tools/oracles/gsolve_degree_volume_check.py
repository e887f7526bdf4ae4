#!/usr/bin/env python3
"""Volume check of Degree-mode graph readouts against mpmath (40 digits):
kitdemo (new) against kitdemo (old), Standard and Decimal, Real and
Complex.

Families (random, from the seed), all in Degree mode:
  trace     Trace (3008) and 20 to 60 right keys on a view whose x dot is a
            whole number (xc exact). Truth: f at each xc shown.
  ycal      y-Cal of a typed angle: multiples of 15, whole numbers, short
            decimals, angles beside a pole and whole turns far out. Truth:
            f at the typed decimal.
  table     The number table (3102) over FStart..FEnd by FStep, every
            stored digit (9005). Truth: f at each row's x.
  root      Root of texts with roots on multiples of 7.5 (and some not),
            views whose edges lie on roots or not.
  xcal      x-Cal of sin, cos and tan at typed targets.
  intersect Intersect of two trig graphs, or a graph and a constant.
  extremum  Max and Min of trig sums and multiples.
A value is right when it is the truth rounded to 13 digits (half a unit of
the 13th digit; a zero exactly; Undefined where f has no value), or the
value of the compiled evaluation's 13-digit steps (Step: each sin, cos and
tan of its exactly reduced angle rounded to 13 digits, each operation in
double arithmetic rounded to 13 digits half up), which a compound text
keeps in either angle unit; "ulp" is a unit of the 13th digit off both. A root
or crossing is right within 0.6 units of its 13th digit (an exact 0 for
a root at 0), every one in view, in order; an extremum's x within 1E-5
relative and exact where the truth is a multiple of 7.5 (as the Part's
snapping makes it), y to 1E-9. "honest" is nothing shown where a point
was due; "wrong" anything else that is not right.
Prints the counts per family for both builds, every run right in old and
not right in new, and with -v every run not right in new.

Run: python3 tools/oracles/gsolve_degree_volume_check.py NEW/kitdemo OLD/kitdemo [--seed N] [--runs N]
     [--jobs N] [--cores LIST] [-v]
"""
import argparse
import decimal as dec
import os
import random
import re
import subprocess
import tempfile
from collections import Counter
from concurrent.futures import ThreadPoolExecutor

import mpmath as m

from gsolve_readout_volume_check import num, points, unit13

m.mp.dps = 40
UNSET = "-987.654321"


def run(kitdemo, lines, cores):
    fd, path = tempfile.mkstemp(suffix=".txt")
    os.write(fd, ("\n".join(lines) + "\n").encode("latin-1"))
    os.close(fd)
    try:
        r = subprocess.run(["taskset", "-c", cores, "nice", "-n", "10", kitdemo, "--script", path, "--png",
                            path + ".png"], capture_output=True, timeout=900)
        out = r.stdout.decode("latin-1")
        if r.returncode < 0:
            out += "\nCRASH %d\n" % r.returncode
    except subprocess.TimeoutExpired:
        out = "TIMEOUT"
    finally:
        for p in (path, path + ".png"):
            if os.path.exists(p):
                os.unlink(p)
    out = out.replace("\xee\x01", "-")
    return re.sub("\xee[\x02-\x06]", "E", out)


class NoValue(Exception):
    pass


def dtan(v):
    c = m.cospi(v / 180)
    if c == 0:
        raise NoValue()
    return m.sinpi(v / 180) / c


def div(a, b):
    if b == 0:
        raise NoValue()
    return a / b


def dcot(v):
    s = m.sinpi(v / 180)
    if s == 0:
        raise NoValue()
    return m.cospi(v / 180) / s


def code_of(text, literal):
    # 1/tan(u) is the cotangent: 0 on the tangent's poles, as Main gives it.
    text = text.replace("1/tan(", "cot(")
    return re.sub(r"\d+\.\d+|\d+", lambda t: "%s('%s')" % (literal, t.group(0)), text).replace("^", "**")


def make(text):
    """f of an mpf x from a text of sin, cos, tan (degrees), + - * / ^."""
    code = code_of(text, "mpf")
    names = {"sin": lambda v: m.sinpi(v / 180), "cos": lambda v: m.cospi(v / 180), "tan": dtan, "cot": dcot,
             "mpf": m.mpf, "abs": abs}

    def f(v):
        names["x"] = v
        try:
            return eval(code, {"__builtins__": {}}, names)  # noqa: S307 - our own case table
        except ZeroDivisionError:
            raise NoValue()

    return f


class Step:
    """A decimal real of the compiled point evaluation: each operation is
    done in double arithmetic and its result rounded to 13 digits, half up
    (Python's float with a 13-digit decimal context is the independent
    oracle of the engine's decimal arithmetic)."""

    def __init__(self, value):
        self.v = round13(value)

    def _f(self, o):
        return o.v if isinstance(o, Step) else round13(o)

    def __add__(self, o): return Step(float(self.v) + float(self._f(o)))
    def __radd__(self, o): return Step(float(self._f(o)) + float(self.v))
    def __sub__(self, o): return Step(float(self.v) - float(self._f(o)))
    def __rsub__(self, o): return Step(float(self._f(o)) - float(self.v))
    def __mul__(self, o): return Step(float(self.v) * float(self._f(o)))
    def __rmul__(self, o): return Step(float(self._f(o)) * float(self.v))
    def __neg__(self): return Step(-float(self.v))

    def __truediv__(self, o):
        d = float(self._f(o))
        if d == 0:
            raise NoValue()
        return Step(float(self.v) / d)

    def __rtruediv__(self, o):
        if float(self.v) == 0:
            raise NoValue()
        return Step(float(self._f(o)) / float(self.v))

    def __pow__(self, o): return Step(float(self.v) ** float(self._f(o)))


def round13(value):
    with dec.localcontext() as ctx:
        ctx.prec, ctx.rounding = 13, dec.ROUND_HALF_UP
        if isinstance(value, m.mpf):
            value = m.nstr(value, 30, min_fixed=-400, max_fixed=400)
        return +dec.Decimal(value)


def make_steps(text):
    """f as the compiled point evaluation works it: each sin, cos and tan
    of its exactly reduced angle rounded to 13 digits, then 13-digit steps."""
    code = code_of(text, "Step")

    def trig(fn):
        return lambda a: Step(fn(m.mpf(str(a.v if isinstance(a, Step) else a))))

    def cot(a):
        u = m.mpf(str(a.v if isinstance(a, Step) else a))
        return Step(0) if m.cospi(u / 180) == 0 else Step(1) / Step(dtan(u))

    names = {"sin": trig(lambda v: m.sinpi(v / 180)), "cos": trig(lambda v: m.cospi(v / 180)), "tan": trig(dtan),
             "cot": cot, "Step": Step, "abs": abs}

    def f(v):
        names["x"] = Step(m.nstr(v, 20, min_fixed=-400, max_fixed=400))
        try:
            r = eval(code, {"__builtins__": {}}, names)  # noqa: S307 - our own case table
        except (ZeroDivisionError, OverflowError):
            raise NoValue()
        return m.mpf(str(r.v if isinstance(r, Step) else r))

    return f


def value_right(shown, f, x, steps=None):
    """right (the truth rounded to 13 digits, or the value of 13-digit
    steps), ulp (a unit of the 13th digit off) or wrong for a value shown
    at x."""
    try:
        want = f(x)
    except NoValue:
        want = None
    if want is None:
        return "right" if num(shown) is None else "wrong"
    got = num(shown)
    if got is None:
        return "wrong"
    off = abs(got - want) / unit13(want)
    if off <= m.mpf("0.5000001"):
        return "right"
    if steps is not None:
        try:
            if got == steps(x):
                return "right"
        except NoValue:
            pass
    return "ulp" if off <= m.mpf("1.5") and want != 0 else "wrong"


def worst(verdicts):
    return "wrong" if "wrong" in verdicts else "ulp" if "ulp" in verdicts else "right"


def safe(f):
    def g(v):
        try:
            return f(v)
        except NoValue:
            raise ZeroDivisionError()
    return g


def roots_in(f, lo, hi, extra):
    """Zeros of f in [lo, hi]: sign changes f runs into on both sides (no
    pole), grid zeros and the candidates where f is 0."""
    n = 1440
    xs = [lo + (hi - lo) * i / n for i in range(n + 1)]
    vals = []
    for x in xs:
        try:
            vals.append(f(x))
        except NoValue:
            vals.append(None)
    found = [x for x, v in zip(xs, vals) if v == 0]
    for i in range(n):
        a, b = vals[i], vals[i + 1]
        if a is None or b is None or a == 0 or b == 0 or (a < 0) == (b < 0):
            continue
        u, w, fu = xs[i], xs[i + 1], a
        for _ in range(160):
            c = (u + w) / 2
            try:
                fc = f(c)
            except NoValue:
                break
            if fc == 0:
                u = w = c
                break
            if (fc < 0) == (fu < 0):
                u, fu = c, fc
            else:
                w = c
        r = (u + w) / 2
        eps = m.mpf("1e-30") * max(1, abs(r))
        try:
            if all(abs(f(t)) < m.mpf("1e-22") for t in (r - eps, r + eps)):
                found.append(r)
        except NoValue:
            pass
    for c in extra:
        try:
            if lo <= c <= hi and abs(f(c)) < m.mpf("1e-30"):
                found.append(c)
        except NoValue:
            pass
    # A halved crossing on a candidate is the candidate (0, not 1E-50).
    found = sorted(next((c for c in extra if abs(r - c) < m.mpf("1e-25")), r) for r in found)
    out = []
    for r in found:
        if not out or abs(r - out[-1]) > m.mpf("1e-9") * max(1, abs(r)):
            out.append(r)
    return out


def turning(f, lo, hi, want_max):
    n = 1440
    xs = [lo + (hi - lo) * i / n for i in range(n + 1)]
    d = lambda x: m.diff(f, x)  # noqa: E731
    ds = [d(x) for x in xs]
    out = []
    for i in range(n):
        a, b = ds[i], ds[i + 1]
        if b == 0 and i + 1 < n:
            a2 = ds[i + 2]
            if (a > 0 > a2 and want_max) or (a < 0 < a2 and not want_max):
                out.append(xs[i + 1])
            continue
        if (a > 0 > b and want_max) or (a < 0 < b and not want_max):
            u, w = xs[i], xs[i + 1]
            for _ in range(120):
                mid = (u + w) / 2
                if (d(mid) > 0) == (a > 0):
                    u = mid
                else:
                    w = mid
            out.append((u + w) / 2)
    # A turning point on an edge belongs to the search.
    for edge, inward in ((lo, 1), (hi, -1)):
        if abs(d(edge)) < m.mpf("1e-25"):
            step = inward * (hi - lo) / 10000
            inside = f(edge + step) - f(edge)
            if ((inside < 0 and want_max) or (inside > 0 and not want_max)) and all(abs(edge - t) > m.mpf("1e-20") for t in out):
                out.append(edge)
    return sorted(out)


VALUE_TEXTS = ["sin(x)", "cos(x)", "tan(x)", "2*sin(x)-1", "sin(2*x)", "cos(x/3)", "tan(x/2)", "sin(x+30)",
               "cos(x-45)", "sin(x)^2", "sin(x)*cos(x)", "1/sin(x)", "1/cos(x)", "1/tan(x)", "tan(x)^2", "tan(3*x)",
               "x*sin(x)", "sin(0.5*x)", "cos(1.5*x+15)", "sin(x)-0.5", "3*cos(x)+2", "tan(x+45)", "-sin(x)",
               "cos(x)^3", "sin(x)/2", "sin(x)+x/100",
               # Angles that are whole numbers at x = 0, or always.
               "tan(x+90)", "cos(x-90)", "1/tan(x+90)", "sin(x+1/3)", "x+sin(180)", "cos(x)+cos(90)",
               "tan(45)*x", "sin(2*x+30)", "tan(x-45)^2"]
TRACE_VIEWS = [(-385, 385), (-77, 77), (0, 770), (-770, 0), (-154, 616), (-231, 231), (-462, 462), (-693, 693),
               (-1540, 1540), (77, 385)]


def angle(rng):
    kind = rng.randint(0, 5)
    if kind == 0:
        return str(15 * rng.randint(-48, 48))
    if kind == 1:
        return str(rng.randint(-720, 720))
    if kind == 2:
        return str(round(rng.uniform(-720, 720), rng.choice([1, 2, 3])))
    if kind == 3:
        near = 90 * rng.randint(-8, 8) + m.mpf(rng.choice(["0.0001", "-0.0001", "0.000001", "1e-9", "-1e-9"]))
        return m.nstr(near, 15, min_fixed=-20, max_fixed=20)
    if kind == 4:
        return str(360 * rng.randint(1, 3000) * rng.choice([1, -1]) + 15 * rng.randint(0, 23))
    return str(rng.choice([359, 1, 179, 181, 89, 91, 269, 271, -1, -359, 0.5, 30.5]))


def cases(rng, count):
    fams = ["trace", "ycal", "table", "root", "xcal", "intersect", "extremum"]
    out = []
    for i in range(count):
        fam = fams[i % len(fams)]
        c = {"family": fam, "decimal": rng.random() < 0.5, "complex": rng.random() < 0.25, "typed": None,
             "view": ("-360", "360"), "steps": 8}
        if fam == "trace":
            lo, hi = rng.choice(TRACE_VIEWS)
            c.update(texts=[rng.choice(VALUE_TEXTS)], view=(str(lo), str(hi)), steps=rng.randint(20, 60))
        elif fam == "ycal":
            x = angle(rng)
            span = max(1000, abs(m.mpf(x)) + 10)
            c.update(texts=[rng.choice(VALUE_TEXTS)], typed=x, view=(m.nstr(-span, 15), m.nstr(span, 15)))
        elif fam == "table":
            step = rng.choice(["15", "1", "7.5", "0.5", "22.5", "45", "0.1", "90", "3"])
            start = m.mpf(rng.choice([-720, -360, -180, -90, 0, 45, 85, 170, 265, 355]))
            rows = rng.randint(5, 40)
            end = start + m.mpf(step) * (rows - 1)
            c.update(texts=[rng.choice(VALUE_TEXTS)], table=(m.nstr(start, 15), m.nstr(end, 15), step))
        elif fam in ("root", "xcal"):
            lo = rng.choice([-720, -360, -360, -180, -90, 0, 30, -330, 90, 45, -135])
            hi = lo + rng.choice([360, 720, 540, 450, 180, 390])
            if rng.random() < 0.25:
                lo += rng.choice([0.5, -1, 7, 13.3])
                hi += rng.choice([0.5, 1, -7, 2.9])
            c["view"] = (m.nstr(m.mpf(lo), 15), m.nstr(m.mpf(hi), 15))
            if fam == "root":
                c["texts"] = [rng.choice(["sin(x)", "cos(x)", "2*sin(x)-1", "sin(2*x)", "cos(x)+0.5", "tan(x)",
                                          "tan(x)-1", "sin(x)*cos(x)", "sin(x+30)", "cos(3*x)", "sin(x)^2-0.25",
                                          "2*cos(x)-3^(1/2)", "tan(x/2)-1", "sin(x)-x/200", "cos(x/2)",
                                          "1-2*sin(x)^2", "sin(x)+cos(x)", "cos(x+90)", "sin(x-180)",
                                          "tan(x+180)", "2*cos(x-60)-1"])]
                c["command"] = 3060
            else:
                text, typed = rng.choice([("sin(x)", "0.5"), ("sin(x)", "-0.5"), ("cos(x)", "0.5"), ("cos(x)", "-1"),
                                          ("sin(x)", "1"), ("tan(x)", "1"), ("tan(x)", "-1"), ("cos(x)", "0"),
                                          ("sin(x)", "0.3"), ("tan(x)", "2"), ("2*sin(x)", "1"), ("sin(2*x)", "0.5"),
                                          ("cos(x)", "0.8660254037844")])
                c.update(texts=[text], typed=typed, command=3067)
        elif fam == "intersect":
            lo = rng.choice([-360, -180, 0, -720, 45])
            c["view"] = (str(lo), str(lo + rng.choice([360, 720, 540])))
            c["texts"] = list(rng.choice([("sin(x)", "cos(x)"), ("sin(x)", "0.5"), ("tan(x)", "1"),
                                          ("sin(2*x)", "sin(x)"), ("cos(x)", "x/200"), ("2*sin(x)", "1"),
                                          ("cos(x)", "-0.5"), ("sin(x+45)", "cos(x+45)")]))
            c["command"] = 3064
        else:
            lo = rng.choice([-360, -180, 0, -720, 45, -90])
            c["view"] = (str(lo), str(lo + rng.choice([360, 720, 540])))
            c["texts"] = [rng.choice(["sin(x)", "cos(x)", "cos(2*x)", "sin(x)+cos(x)", "2*sin(x+30)", "sin(x)^2",
                                      "sin(x)+x/1000", "3*cos(x/2)", "cos(x+360)", "sin(x+90)"])]
            c.update(command=rng.choice([3061, 3062]), steps=5)
        out.append(c)
    return out


def script(c):
    s = ["demo graph", "seed flag 2 0", "seed flag 3 %d" % (2 if c["complex"] else 0),
         "seed flag 4 %d" % (1 if c["decimal"] else 0), "seed flag 8 0", "seed flag 22 0", "seed flag 31 0"]
    s += ["seed function %d 3123 %s" % (i + 1, t) for i, t in enumerate(c["texts"])]
    if c["family"] == "table":
        start, end, step = c["table"]
        s += ["seed real E42C %s" % start, "seed real E42D %s" % end, "seed real E42E %s" % step, "command 3102",
              "command 9005"]
        return s
    s += ["seed real E41A %s" % c["view"][0], "seed real E41B %s" % c["view"][1], "seed real E41E -4",
          "seed real E41F 4", "seed real E430 %s" % UNSET, "seed real E431 %s" % UNSET, "command 3097"]
    if c["family"] == "trace":
        s += ["command 3008", "command 9000"]
        for _ in range(c["steps"]):
            s += ["key 609", "command 9000"]
        return s
    s.append("command %d" % (3066 if c["family"] == "ycal" else c["command"]))
    if c["typed"] is not None:
        s += ["type " + c["typed"], "command 1002"]
    s.append("command 9000")
    if c["family"] != "ycal":
        for _ in range(c["steps"]):
            s += ["key 609", "command 9000"]
    return s


def exact_candidates(lo, hi):
    k = m.ceil(lo / m.mpf("7.5"))
    out = []
    while k * m.mpf("7.5") <= hi:
        out.append(k * m.mpf("7.5"))
        k += 1
    return out


def judge(c, out):
    """(verdict, detail) with verdict right, wrong, honest or crash."""
    if "CRASH" in out or out == "TIMEOUT":
        return "crash", out[-80:]
    f = make(c["texts"][0] if len(c["texts"]) == 1 else "(%s)-(%s)" % tuple(c["texts"]))
    steps = make_steps(c["texts"][0])
    if c["family"] == "table":
        rows = [ln.split() for ln in out.splitlines() if ln and (ln[0].isdigit() or ln[0] == "-")]
        if not rows:
            return "honest", "no table"
        bad = []
        verdicts = []
        for r in rows:
            x = num(r[0])
            v = "wrong" if x is None or len(r) < 2 else value_right(r[1], f, x, steps)
            verdicts.append(v)
            if v != "right":
                bad.append("%s: %s" % (r[0], " ".join(r[1:])))
        return worst(verdicts), "; ".join(bad[:4])
    pts = points(out)
    if c["family"] == "trace":
        shown = [p for p in pts if p[0] != UNSET]
        if not shown:
            return "honest", "no trace"
        verdicts = ["wrong" if num(p[0]) is None else value_right(p[1], f, num(p[0]), steps) for p in shown]
        bad = ["%s: %s" % p for p, v in zip(shown, verdicts) if v != "right"]
        return worst(verdicts), "; ".join(bad[:4])
    if c["family"] == "ycal":
        if not pts or pts[-1][0] == UNSET:
            return "honest", "nothing"
        xc, yc = pts[-1]
        v = value_right(yc, f, m.mpf(c["typed"]), steps)
        return v, "" if v == "right" else "x %s yc %s" % (c["typed"], yc)
    lo, hi = m.mpf(c["view"][0]), m.mpf(c["view"][1])
    shown = [p for p in pts if p[0] != UNSET]
    xs = [num(p[0]) for p in shown]
    detail = " ".join(p[0] for p in shown)
    if c["family"] == "extremum":
        truth = turning(f, lo, hi, c["command"] == 3061)
        if not truth:
            return ("right", "") if not xs else ("wrong", detail)
        if not xs:
            return "honest", "truth %s" % truth[:3]
        if len(xs) != len(truth):
            return "wrong", "%s; truth %s" % (detail, [m.nstr(t, 15) for t in truth])
        for x, t, p in zip(xs, truth, shown):
            exact = (t / m.mpf("7.5")) == m.nint(t / m.mpf("7.5")) and abs(t - m.nint(t)) < m.mpf("1e-20")
            if x is None or (exact and x != m.nint(t)) or abs(x - t) > m.mpf("1e-5") * max(1, abs(t)):
                return "wrong", "%s; truth %s" % (detail, [m.nstr(t, 15) for t in truth])
            if abs(num(p[1]) - f(t)) > m.mpf("1e-9") * max(1, abs(f(t))):
                return "wrong", "y %s at %s" % (p[1], p[0])
        return "right", ""
    g = f
    if c["family"] == "xcal":
        g = make("(%s)-(%s)" % (c["texts"][0], c["typed"]))
    truth = roots_in(g, lo, hi, exact_candidates(lo, hi))
    if not truth:
        return ("right", "") if not xs else ("wrong", detail)
    if not xs:
        return "honest", "truth %s" % [m.nstr(t, 15) for t in truth[:3]]
    want = truth[:c["steps"] + 1]
    ok = len(xs) == len(want) and all(x is not None and abs(x - t) <= m.mpf("0.6") * unit13(t)
                                      for x, t in zip(xs, want))
    if ok and c["family"] != "xcal":
        for p in shown:
            if value_right(p[1], make(c["texts"][0]), num(p[0])) != "right" and abs(num(p[1])) > m.mpf("1e-12"):
                return "wrong", "y %s at %s" % (p[1], p[0])
    return ("right", "") if ok else ("wrong", "%s; truth %s" % (detail, [m.nstr(t, 15) for t in want]))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("new")
    ap.add_argument("old")
    ap.add_argument("--seed", type=int, default=20261217)
    ap.add_argument("--runs", type=int, default=700)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--cores", default="2-7")
    ap.add_argument("--family")
    ap.add_argument("-v", action="store_true")
    a = ap.parse_args()
    rng = random.Random(a.seed)
    cs = [c for c in cases(rng, a.runs) if a.family is None or c["family"] == a.family]

    def one(c):
        return c, {b: judge(c, run(path, script(c), a.cores)) for b, path in (("new", a.new), ("old", a.old))}

    with ThreadPoolExecutor(a.jobs) as pool:
        results = list(pool.map(one, cs))
    per = {b: Counter() for b in ("new", "old")}
    for c, r in results:
        for b in ("new", "old"):
            per[b][(c["family"], r[b][0])] += 1
    for b in ("new", "old"):
        print(b, dict(Counter(r[b][0] for _, r in results)))
        for fam in sorted({k[0] for k in per[b]}):
            print("  %-9s %s" % (fam, {k[1]: v for k, v in per[b].items() if k[0] == fam}))

    def line(c, r):
        return "  %s %s %s view %s typed %s%s%s: %s | old %s" % (
            c["family"], c["texts"], c.get("command", ""), c.get("table", c["view"]), c["typed"],
            " decimal" if c["decimal"] else "", " complex" if c["complex"] else "", r["new"], r["old"][0])

    regress = [(c, r) for c, r in results if r["old"][0] == "right" and r["new"][0] not in ("right", "crash")]
    print("right in old, not right in new:", len(regress))
    for c, r in regress:
        print(line(c, r))
    if a.v:
        print("not right in new:")
        for c, r in results:
            if r["new"][0] != "right":
                print(line(c, r))


if __name__ == "__main__":
    main()
