#!/usr/bin/env python3
"""Derivative cells of the number table in volume, against mpmath.

Drives kitdemo's number table (a script seeding one function, the range
and the modes, then a dump of the table) for random functions with breaks
(frac, mod, int-like parts, signum, max), abs, signum, max and min of sin
and cos, smooth ones (sin, cos, x^(1/3)), each beside a large constant
K = 10^8 .. 10^18, x = g(y), r = f(theta)
and parametric pairs (typed in the editor) the same, and neighbours without
K; Standard and Decimal, Radian and Degree, Real and Complex. Each
derivative cell is judged against mpmath at 60 digits: right when the
shown digits are the truth's, rounded (one in the last digit where the
dump cuts a long number), a shown 0 only where the truth is 0, and at a
jump or cusp right only when undefined. Given two kitdemo binaries
(before, after) it prints, per family, the counts and every cell right
before and not right after.

    python3 tools/oracles/derivative_cells_volume.py OLD_KITDEMO NEW_KITDEMO [seed] [tables per family] [jobs]
"""

import concurrent.futures
import os
import random
import re
import subprocess
import sys
import tempfile
from collections import Counter
from fractions import Fraction as F

import mpmath

mpmath.mp.dps = 60
ROWS = 12
KIND_FLAG = {3123: 0, 3124: 1, 3125: 2, 3126: 3}


def table(binary, kind, text, start, end, step, degree, decimal, complex_mode=0):
    script = ["demo graph", "seed flag 2 %d" % (0 if degree else 1), "seed flag 3 %d" % complex_mode,
              "seed flag 4 %d" % decimal, "seed flag 8 0",
              "seed flag 22 1", "seed flag 31 %d" % KIND_FLAG[kind], "seed real E42C %s" % start,
              "seed real E42D %s" % end, "seed real E42E %s" % step]
    if kind == 3124:
        # A parametric pair, typed into the editor as a user would.
        xt, yt = text
        script += ["command 208", "command 3124", "type " + xt, "key 13", "type " + yt, "key 13"]
    else:
        if kind == 3125:
            text = re.sub(r"(?<![a-z])x(?![a-z])", "\xed\x6e", text)  # theta, as the calculator spells it
        script.append("seed function 1 %d %s" % (kind, text))
    script += ["command 3102", "command 9001"]
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "s.txt")
        with open(path, "wb") as f:
            f.write(("\n".join(script) + "\n").encode("latin-1"))
        run = subprocess.run([binary, "--script", path, "--png", os.path.join(tmp, "x.png")], capture_output=True,
                             timeout=600)
    out = run.stdout.decode("latin-1").replace("\xee\x01", "-").replace("\xee\x03", "E").replace("\xee\x02", "E")
    return [line.split() for line in out.splitlines() if line.strip()]


def trunc(v):
    return mpmath.floor(v) if v >= 0 else mpmath.ceil(v)


ENV = {"frac": lambda v: v - trunc(v), "mod": lambda v, m: v - m * mpmath.floor(v / m), "signum": mpmath.sign,
       "max": max, "min": min, "abs": abs, "exp": mpmath.exp, "int": trunc, "intg": mpmath.floor,
       "cbrt": lambda v: mpmath.sign(v) * abs(v) ** (mpmath.mpf(1) / 3)}


def evaluator(text, var, degree):
    code = text.replace("^(1/3)", "**(1/3)").replace("^", "**")
    code = re.sub(r"\(([a-z0-9*+\-.]+)\)\*\*\(1/3\)", r"cbrt(\1)", code)
    code = re.sub(r"\b([a-z])\*\*\(1/3\)", r"cbrt(\1)", code)
    code = re.sub(r"\d+\.\d+", lambda m: "mpf('%s')" % m.group(0), code)
    scale = mpmath.pi / 180 if degree else 1
    env = dict(ENV, mpf=mpmath.mpf, sin=lambda v: mpmath.sin(v * scale), cos=lambda v: mpmath.cos(v * scale))

    def f(v):
        return eval(code, {"__builtins__": {}}, dict(env, **{var: v}))  # noqa: S307 - our own texts

    return f


def make(rng, family):
    """-> kind, text, start, step, degree"""
    K = 10 ** rng.randint(8, 18) if not family.endswith("0") else 0
    plus = "+%d" % K if K else ""
    # A third of the tables step onto the breaks (whole numbers, halves).
    x0 = F(rng.randint(-400, 400), rng.choice([100, 100, 2]))
    step = F(rng.choice([5, 10, 25, 50, 100]), 100)
    degree = 0
    kind = 3123
    base = family.rstrip("0")
    c = fmt(F(rng.randint(-30, 30), rng.choice([10, 2])))
    if base == "frac":
        text = rng.choice(["frac(x)", "x*frac(x)", "frac(2*x)", "frac(x)^2"]) + plus
    elif base == "mod":
        text = rng.choice(["mod(x,1)", "mod(x,3)", "mod(3*x,2)", "x+mod(x,0.5)"]) + plus
    elif base == "trig":
        degree = rng.choice([0, 1])
        text = rng.choice(["sin(x)", "cos(x)", "3*sin(x)", "sin(x)-cos(x)"]) + plus
        if degree:
            x0 = F(rng.randint(-400, 400), 1)
            step = F(rng.choice([5, 10, 15, 30]), 1)
    elif base == "root":
        text = rng.choice(["x^(1/3)", "(x-1)^(1/3)"]) + plus
    elif base == "signum":
        text = "signum(x-%s)*x%s" % (c, plus)
    elif base == "max":
        text = rng.choice(["max(x,%s)" % c, "min(x,%s)" % c, "abs(x-%s)" % c, "x*abs(x-%s)" % c, "abs(x^2-4)",
                           "int(x)+x", "intg(x)*x", "abs(x)^3"]) + plus
    elif base == "branch":
        # abs, signum, max and min of functions whose values are no
        # fractions: away from a switch the slope is the branch's.
        degree = rng.choice([0, 1])
        text = rng.choice(["signum(sin(x))*sin(x)", "max(sin(x),cos(x))", "min(sin(x),0.5)", "abs(sin(x))^3",
                           "x*abs(cos(x))", "abs(sin(x))+sin(x)"]) + plus
        if degree:
            x0 = F(rng.randint(-400, 400), 1)
            step = F(rng.choice([5, 10, 15, 30]), 1)
    elif base == "xfy":
        kind = 3126
        degree = rng.choice([0, 1])
        text = rng.choice(["sin(y)", "y^3", "frac(y)", "cos(y)"]) + plus
        if degree and ("sin" in text or "cos" in text):
            x0 = F(rng.randint(-400, 400), 1)
            step = F(rng.choice([5, 10, 15, 30]), 1)
    elif base == "polar":
        kind = 3125
        degree = rng.choice([0, 1])
        text = rng.choice(["x^3", "cos(x)", "x/2"]) + plus
        if degree:
            x0 = F(rng.randint(-180, 180), 1)
            step = F(rng.choice([5, 10, 15]), 1)
    elif base == "polarbreak":
        kind = 3125
        degree = rng.choice([0, 1])
        text = rng.choice(["frac(x)", "mod(x,3)", "abs(x-1)+2", "max(x,1)", "signum(x-1)*x", "x+mod(x,0.5)",
                           "int(x)+x"]) + plus
        if degree and rng.random() < 0.5:
            x0 = F(rng.randint(-180, 180), 2)
            step = F(rng.choice([1, 5, 10]), 2)
    elif base in ("param", "paramtrig"):
        kind = 3124
        if base == "paramtrig":
            degree = rng.choice([0, 1])
            if degree:
                x0 = F(rng.randint(-400, 400), 1)
                step = F(rng.choice([5, 10, 15, 30]), 1)
        pieces = ["frac(t)", "abs(t-1)+t^(1/3)", "max(t,1)", "signum(t-1)*t", "mod(t,3)", "int(t)+t", "intg(t)*t",
                  "min(t,%s)" % c, "abs(t-%s)" % c, "t*frac(t)", "t^(1/3)", "t^2", "t", "3*t-1"]
        if base == "paramtrig":
            pieces = ["abs(sin(t))", "sin(t)", "t*sin(t)", "cos(t)", "t", "t^2"]

        def one():
            return rng.choice(pieces) + ("+%d" % 10 ** rng.randint(8, 18) if K and rng.random() < 0.6 else "")

        text = (one() if rng.random() < 0.7 else "t", one())
    return kind, text, x0, step, degree


def truths(kind, text, v, degree):
    """The derivative columns' values at v (None at a jump or cusp); None
    where a function has no value at v."""
    try:
        return columns_at(kind, text, v, degree)
    except (ZeroDivisionError, ValueError, TypeError):
        return None


def columns_at(kind, text, v, degree):
    if kind == 3124:
        dx, dy = (slope(evaluator(part, "t", degree), v)[0] for part in text)
        return [dx, dy, None if dx is None or dy is None or dx == 0 else dy / dx]
    d, x, value = slope(evaluator(text, "y" if kind == 3126 else "x", degree), v)
    if kind != 3125:
        return [d]
    if d is None:
        return [None, None]
    th = x * (mpmath.pi / 180 if degree else 1)
    rp = d / (mpmath.pi / 180) if degree else d
    dx = rp * mpmath.cos(th) - value * mpmath.sin(th)
    dy = rp * mpmath.sin(th) + value * mpmath.cos(th)
    return [d, dy / dx if dx != 0 else None]


def slope(f, v):
    """f's derivative at v (None at a jump or cusp), v as mpf, and f(v)."""
    # One-sided quotients over 1E-50, at 150 digits: the constant takes 18.
    with mpmath.workdps(150):
        x = mpmath.mpf(v.numerator) / v.denominator
        h = mpmath.mpf(10) ** -50
        right = (f(x + h) - f(x)) / h
        left = (f(x) - f(x - h)) / h
        longer = (f(x + h * 10 ** 10) - f(x - h * 10 ** 10)) / (2 * h * 10 ** 10)
        value = f(x)
    # A jump or a cusp parts the sides; a vertical tangent (x^(1/3) at 0)
    # grows as the step shrinks.
    if abs(right - left) > mpmath.mpf(10) ** -30 or abs((right + left) / 2 - longer) > mpmath.mpf(10) ** -15:
        return None, x, value
    return (right + left) / 2, x, value


def unit(shown):
    """The place of the shown number's last digit (a shown 0 has none)."""
    m = shown.upper().split("E")
    ex = int(m[1]) if len(m) > 1 else 0
    mant = m[0].lstrip("-")
    dd = len(mant.split(".")[1]) if "." in mant else -(len(mant) - len(mant.rstrip("0")))
    return mpmath.mpf(10) ** (ex - dd)


def judge(shown, want):
    number = re.fullmatch(r"-?[0-9.]+(E[-+]?[0-9]+)?", shown.upper()) is not None
    if want is None:
        return "right" if not number else "wrong"
    if not number:
        return "undefined"
    g = mpmath.mpf(shown.replace("E", "e"))
    if g == 0:
        # A 0 claims every digit the table could show.
        return "right" if abs(want) <= mpmath.mpf("1e-10") else "wrong"
    # The shown digits are the truth's, rounded; the dump cuts a number of
    # ten characters, which may leave its last digit one short.
    slack = mpmath.mpf("1.01") if len(shown) >= 10 else mpmath.mpf("0.51")
    return "right" if abs(g - want) <= slack * unit(shown) else "wrong"


def fmt(v):
    return ("%.6f" % float(v)).rstrip("0").rstrip(".")


def main():
    old, new = sys.argv[1], sys.argv[2]
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 12)
    per = int(sys.argv[4]) if len(sys.argv) > 4 else 10
    families = ["frac", "mod", "trig", "root", "signum", "max", "branch", "xfy", "polar", "polarbreak", "param",
                "paramtrig", "frac0", "mod0", "trig0", "root0", "max0", "branch0", "xfy0", "polar0", "polarbreak0",
                "param0", "paramtrig0"]
    jobs = []
    for family in families:
        for _ in range(per):
            kind, text, x0, step, degree = make(rng, family)
            decimal = rng.choice([0, 0, 1])
            # Complex mode where no odd root of a negative number is read.
            complex_mode = rng.choice([0, 0, 0, 1]) if "^(1/3)" not in str(text) else 0
            jobs.append((family, kind, text, x0, step, degree, decimal, complex_mode))
    with concurrent.futures.ThreadPoolExecutor(int(sys.argv[5]) if len(sys.argv) > 5 else 3) as pool:
        runs = {}
        for j in jobs:
            family, kind, text, x0, step, degree, decimal, complex_mode = j
            end = x0 + step * (ROWS - 1)
            for b in (old, new):
                runs[(j, b)] = pool.submit(table, b, kind, text, fmt(x0), fmt(end), fmt(step), degree, decimal,
                                           complex_mode)
        total = Counter()
        for family in families:
            counts = {old: Counter(), new: Counter()}
            worse, still = [], []
            breaks = 0
            for j in jobs:
                if j[0] != family:
                    continue
                _, kind, text, x0, step, degree, decimal, complex_mode = j
                rows = {b: runs[(j, b)].result() for b in (old, new)}
                columns = {3125: [2, 3], 3124: [3, 4, 5]}.get(kind, [2])
                for k in range(ROWS):
                    v = x0 + step * k
                    want = truths(kind, text, v, degree)
                    if want is None:
                        continue
                    for ci, col in enumerate(columns):
                        shown = {}
                        for b in (old, new):
                            r = rows[b]
                            ok = k < len(r) and len(r[k]) > col and re.fullmatch(r"-?[0-9.]+(E[-+]?[0-9]+)?", r[k][1])
                            shown[b] = r[k][col] if ok else None
                        if shown[old] is None or shown[new] is None:
                            continue  # no value of f in the table: no cell to judge
                        verdict = {b: judge(shown[b], want[ci]) for b in (old, new)}
                        for b in (old, new):
                            counts[b][verdict[b]] += 1
                        breaks += want[ci] is None
                        case = (text, "deg" if degree else "rad", "dec" if decimal else "std",
                                "cplx" if complex_mode else "real", fmt(v), shown[old],
                                shown[new], "none" if want[ci] is None else mpmath.nstr(want[ci], 10))
                        if verdict[old] == "right" and verdict[new] != "right":
                            worse.append(case)
                        elif verdict[new] != "right":
                            still.append(case)
            cells = sum(counts[new].values())
            total["cells"] += cells
            total["before"] += cells - counts[old]["right"]
            total["after"] += cells - counts[new]["right"]
            total["worse"] += len(worse)
            print("%-7s cells %4d (%d at breaks)  before %s  after %s  worse %d" %
                  (family, cells, breaks, dict(counts[old]), dict(counts[new]), len(worse)))
            for case in worse:
                print("   WORSE", case)
            for case in still[:6]:
                print("   still", case)
    print("TOTAL cells %d, not right before %d, after %d, right before and not after %d" %
          (total["cells"], total["before"], total["after"], total["worse"]))


if __name__ == "__main__":
    main()
