#!/usr/bin/env python3
"""Complex-mode definite integrals of real integrands over real bounds.

No writer of vectors: draws random real integrands (narrow peaks
1/((cos x - c)^2 + 10^-m), poles, trig products, polynomials, exp times
polynomial or trig) over real bounds (fractions, and pi/3 + p/q beside a
peak), runs each in Complex Standard and Complex Decimal mode through two
caslines, and judges every answer against mpmath's quad at 50 digits
(divergent where a pole lies in the closed range): right (every shown
digit the truth's, one unit of the last allowed), wrong (a value shown
that is not), honest (an error, or the integral left as typed). Exact
answers are read back with mpmath at 50 digits.

    python3 real_integrand_complex_volume_check.py BASE NEW [N [SEED]]

prints per build and mode right / wrong / honest, the median and largest
time per line, and every line right in BASE and not in NEW (a regression).
ORACLE_WORKERS (default 2) caps the processes; ORACLE_MODES (default
"--standard,--decimal") chooses the modes.
"""

import os
import random
import re
import statistics
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

import mpmath as mp

mp.mp.dps = 50
PI = mp.pi


def frac(p, q):
    return f"{p}/{q}" if q != 1 else f"{p}"


def draw(rng):
    """(command text, integrand f, lower, upper, poles, peaks) or None."""
    kind = rng.choice(["peak", "pole", "trig", "poly", "exp", "tan"])
    lo_p, hi_p = sorted(rng.sample(range(-30, 31), 2))
    q = rng.choice([1, 2, 4, 5, 10])
    lo_t, hi_t = frac(lo_p, q), frac(hi_p, q)
    lo, hi = mp.mpf(lo_p) / q, mp.mpf(hi_p) / q
    if rng.random() < 0.3:
        lo_t, hi_t, lo, hi = hi_t, lo_t, hi, lo
    if kind == "peak":
        cn, cd = rng.choice([(-1, 2), (1, 2), (1, 3), (-1, 3), (2, 3), (1, 4)])
        m = rng.randint(6, 12)
        fn = rng.choice(["cos", "sin"])
        c = mp.mpf(cn) / cd
        g = mp.cos if fn == "cos" else mp.sin
        f = lambda x: 1 / ((g(x) - c) ** 2 + mp.mpf(10) ** -m)
        text = f"1/(({fn}(x)-({cn}/{cd}))^2+10^(-{m}))"
        if rng.random() < 0.5 and fn == "cos" and (cn, cd) == (-1, 2):
            a, b = sorted(rng.sample(range(1, 20), 2))
            lo_t, hi_t = f"2*pi/3+{a}/20", f"2*pi/3+{b}/20"
            if rng.random() < 0.5:
                lo_t = f"2*pi/3-{a}/20"
                lo = 2 * PI / 3 - mp.mpf(a) / 20
            else:
                lo = 2 * PI / 3 + mp.mpf(a) / 20
            hi = 2 * PI / 3 + mp.mpf(b) / 20
        root = mp.acos(c) if fn == "cos" else mp.asin(c)
        base = [root, -root] if fn == "cos" else [root, PI - root]
        # The peak's centre and points 1 to 10^4 half-widths either side cut
        # the range, so that quad meets no sharp turn inside a piece.
        width = mp.mpf(10) ** (-mp.mpf(m) / 2)
        offsets = [0] + [s * width * 10 ** j for s in (-1, 1) for j in range(5)]
        peaks = [r + 2 * PI * k + o for r in base for k in range(-6, 7) for o in offsets]
        return text, f, lo, hi, lo_t, hi_t, [], peaks
    if kind == "pole":
        a = rng.randint(-8, 8) + rng.choice([0, mp.mpf(1) / 2, mp.mpf(1) / 3])
        b = rng.randint(-8, 8)
        at = str(a) if a == int(a) else (f"{int(a * 2)}/2" if a * 2 == int(a * 2) else f"{int(a * 3)}/3")
        e = rng.choice([1, 2])
        f = lambda x: (x - b) / ((x - a) ** e * (x ** 2 + 1))
        text = f"(x-({b}))/((x-({at}))^{e}*(x^2+1))"
        return text, f, lo, hi, lo_t, hi_t, [mp.mpf(a)], []
    if kind == "trig":
        a, b = rng.randint(1, 5), rng.randint(0, 4)
        k = rng.randint(1, 3)
        f = lambda x: x ** k * mp.sin(a * x) * mp.cos(b * x) + 1 / (2 + mp.cos(x))
        text = f"x^{k}*sin({a}*x)*cos({b}*x)+1/(2+cos(x))"
        return text, f, lo, hi, lo_t, hi_t, [], []
    if kind == "poly":
        cs = [rng.randint(-9, 9) for _ in range(4)]
        f = lambda x: cs[0] * x ** 3 + cs[1] * x ** 2 + cs[2] * x + cs[3]
        text = f"({cs[0]})*x^3+({cs[1]})*x^2+({cs[2]})*x+({cs[3]})"
        return text, f, lo, hi, lo_t, hi_t, [], []
    if kind == "exp":
        an, ad = rng.choice([-2, -1, 1, 2]), rng.choice([1, 2, 4])
        a = mp.mpf(an) / ad
        at = frac(an, ad)
        if rng.random() < 0.5:
            f = lambda x: x ** 2 * mp.e ** (a * x)
            text = f"x^2*ℯ^(({at})*x)"
        else:
            f = lambda x: mp.e ** (a * x) * mp.sin(x)
            text = f"ℯ^(({at})*x)*sin(x)"
        return text, f, lo / 4, hi / 4, f"({lo_t})/4", f"({hi_t})/4", [], []
    # tan: poles at pi/2 + k pi
    a = rng.randint(1, 3)
    f = lambda x: mp.tan(x) ** 2 + a
    text = f"tan(x)^2+{a}"
    lo, hi = lo / 4, hi / 4
    poles = [PI / 2 + k * PI for k in range(-10, 11)]
    return text, f, lo, hi, f"({lo_t})/4", f"({hi_t})/4", poles, []


def truth(f, lo, hi, poles, peaks):
    a, b = (lo, hi) if lo <= hi else (hi, lo)
    if any(a <= p <= b for p in poles):
        return "diverges"
    pts = [a] + sorted(p for p in peaks if a < p < b) + [b]
    pts2 = []
    for i in range(len(pts) - 1):
        pts2.append(pts[i])
        pts2.append((pts[i] + pts[i + 1]) / 2)
    pts2.append(b)
    v = mp.quad(f, pts2, maxdegree=12)
    return v if lo <= hi else -v


NUM = re.compile(r"^-?\d+(\.\d*)?(ᴇ-?\d+)?$")


def read_back(text):
    t = text.replace("×", "*").replace("^", "**").replace("π", "pi").replace("ⅇ", "e")
    t = t.replace("ⅈ", "j").replace("tan⁻¹", "atan").replace("tanh⁻¹", "atanh").replace("sin⁻¹", "asin")
    t = t.replace("cos⁻¹", "acos").replace("ᴇ", "e")
    env = {k: getattr(mp, k) for k in ("pi", "e", "atan", "atanh", "asin", "acos", "ln", "sin", "cos", "tan",
                                       "sqrt", "exp", "sinh", "cosh", "tanh")}
    env["abs"] = abs
    env["j"] = mp.mpc(0, 1)
    t = re.sub(r"(\d+)/(\d+)", r"mp.mpf(\1)/\2", t)
    env["mp"] = mp
    t = t.replace("(j)", "(1j)")
    return mp.mpmathify(eval(t, env))


def judge(out, want):
    if out in ("Undefined", "∞", "-∞") or out.startswith("ERROR") or "∫" in out or out == "TIMEOUT":
        if want == "diverges":
            return "right" if out in ("Undefined", "∞", "-∞") else "honest"
        return "honest"
    if want == "diverges":
        return "wrong"
    if NUM.match(out):
        mant = out.split("ᴇ")[0].lstrip("-")
        digits = len(mant.replace(".", "").lstrip("0"))
        v = mp.mpf(out.replace("ᴇ", "e"))
        tol = abs(v) * mp.mpf(10) ** (1 - digits) if v != 0 else mp.mpf(10) ** -12
        return "right" if abs(v - want) <= tol else "wrong"
    try:
        v = read_back(out)
    except Exception:
        return "honest"
    return "right" if abs(v - want) <= mp.mpf(10) ** -30 * max(1, abs(want)) else "wrong"


def run(binary, mode, cmd):
    args = ["taskset", "-c", "2-7", "nice", "-n", "10", binary, "--complex", mode, "--", cmd]
    t = time.time()
    try:
        p = subprocess.run(args, capture_output=True, text=True, timeout=90)
        out = (p.stdout.strip() + " " + p.stderr.strip()).strip()
    except subprocess.TimeoutExpired:
        out = "TIMEOUT"
    return out, time.time() - t


def main():
    base, new = sys.argv[1], sys.argv[2]
    n = int(sys.argv[3]) if len(sys.argv) > 3 else 500
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 35
    rng = random.Random(seed)
    rows = []
    while len(rows) < n:
        d = draw(rng)
        text, f, lo, hi, lo_t, hi_t, poles, peaks = d
        try:
            want = truth(f, lo, hi, poles, peaks)
        except Exception:
            continue
        rows.append((f"∫({text},x,{lo_t},{hi_t})", want))
    workers = int(os.environ.get("ORACLE_WORKERS", "2"))
    modes = os.environ.get("ORACLE_MODES", "--standard,--decimal").split(",")
    jobs = [(b, m, c) for m in modes for c, _ in rows for b in (base, new)]
    with ThreadPoolExecutor(workers) as pool:
        results = list(pool.map(lambda j: run(*j), jobs))
    got = dict(zip(jobs, results))
    regressions = []
    for mode in modes:
        for label, b in (("base", base), ("new", new)):
            counts = {"right": 0, "wrong": 0, "honest": 0}
            times = []
            for c, want in rows:
                out, dt = got[(b, mode, c)]
                counts[judge(out, want)] += 1
                times.append(dt)
            print(f"{mode} {label}: right {counts['right']} wrong {counts['wrong']} honest {counts['honest']}"
                  f"  median {statistics.median(times):.2f} s max {max(times):.2f} s")
        for c, want in rows:
            jb = judge(got[(base, mode, c)][0], want)
            jn = judge(got[(new, mode, c)][0], want)
            if jb == "right" and jn != "right":
                regressions.append((mode, c, got[(base, mode, c)][0], got[(new, mode, c)][0], want))
            if jn == "wrong":
                print("wrong", mode, c, got[(new, mode, c)][0], mp.nstr(want, 15) if want != "diverges" else want)
    print(f"regressions: {len(regressions)}")
    for r in regressions:
        print(" ", *r)


if __name__ == "__main__":
    main()
