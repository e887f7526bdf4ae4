"""Volume check of long trigonometric sums that used to run out of memory and
of taylor of inverse-function difference quotients, beside neighbours that
were right before (short sums, polynomial sums, plain taylor lines).

usage: python3 sum_taylor_room_volume_check.py BASE_CASLINE NEW_CASLINE [N]

A sum line is right when casline neither fails nor prints a wrong value: the
sign left as typed is right (no closed form), a value must agree with mpmath
(approx of the line, relative 1e-6). A taylor line is right when its result,
with rational points put in for x and h, agrees with SymPy's series there.
Prints the counts and every line right on BASE and not on NEW.
"""
import random
import re
import subprocess
import sys
from multiprocessing import Pool

import mpmath as mp
import sympy as sp

mp.mp.dps = 40


def run(binary, line):
    try:
        out = subprocess.run([binary, line], capture_output=True, text=True, timeout=60).stdout.strip()
    except subprocess.TimeoutExpired:
        return "TIMEOUT"
    return out


def number(text):
    text = text.replace("ᴇ", "E").replace("−", "-")
    try:
        return mp.mpf(text)
    except Exception:
        return None


def trig(rng):
    f = rng.choice(["sin", "cos"])
    a = rng.randint(1, 13)
    b = rng.choice([0, 0, 1, 2, -3])
    arg = f"{a}*j" + (f"+{b}" if b > 0 else (f"{b}" if b < 0 else ""))
    return f, a, b, f"{f}({arg})"


def sum_case(rng):
    kind = rng.random()
    if kind < 0.6:  # the family: k*j^m*trig, or a product of two trig terms
        k = rng.randint(1, 5)
        m = rng.randint(0, 2)
        f, a, b, t = trig(rng)
        n = rng.choice([rng.randint(256, 2000), rng.randint(2000, 20000)])
        if rng.random() < 0.3:
            g, c, d, u = trig(rng)
            term = f"{t}*{u}"
            fn = lambda j, f=f, a=a, b=b, g=g, c=c, d=d: getattr(mp, f)(a * j + b) * getattr(mp, g)(c * j + d)
        else:
            term = f"{k}*j^{m}*{t}" if m else f"{k}*{t}"
            fn = lambda j, k=k, m=m, f=f, a=a, b=b: k * j**m * getattr(mp, f)(a * j + b)
        return f"Σ({term},j,1,{n})", fn, n
    if kind < 0.8:  # shorter sums of the same shapes
        k = rng.randint(1, 5)
        f, a, b, t = trig(rng)
        n = rng.randint(11, 200)
        return f"Σ({k}*j*{t},j,1,{n})", (lambda j, k=k, f=f, a=a, b=b: k * j * getattr(mp, f)(a * j + b)), n
    m = rng.randint(1, 4)  # polynomial sums
    n = rng.randint(10, 20000)
    return f"Σ(j^{m}+{m}*j,j,1,{n})", (lambda j, m=m: j**m + m * j), n


def sum_truth(fn, n):
    if n <= 20000:
        return mp.fsum(fn(mp.mpf(j)) for j in range(1, n + 1))


FUNCS = [("sin⁻¹", sp.asin, 10), ("cos⁻¹", sp.acos, 10), ("tan⁻¹", sp.atan, 1), ("sinh⁻¹", sp.asinh, 1),
         ("tanh⁻¹", sp.atanh, 10)]


def taylor_case(rng):
    x, h = sp.symbols("x h")
    if rng.random() < 0.75:
        name, f, div = rng.choice(FUNCS)
        a, b = rng.sample([-3, -2, -1, 0, 1, 2, 3], 2)
        order = rng.randint(1, 4)
        inner = (lambda c: f"x/{div}" + (f"+{c}*h" if c > 0 else (f"-{-c}*h" if c < 0 else "")))
        line = f"taylor(({name}({inner(a)})-{name}({inner(b)}))/({a - b}*h),h,{order})"
        expr = (f(x / div + a * h) - f(x / div + b * h)) / ((a - b) * h)
    else:  # plain taylor lines
        name, f, div = rng.choice(FUNCS + [("sin", sp.sin, 1), ("ln", lambda u: sp.log(1 + u * u), 1)])
        order = rng.randint(1, 5)
        line = f"taylor({name}(x/{div}+h),h,{order})" if name != "ln" else f"taylor(ln(1+(x+h)^2),h,{order})"
        expr = f(x / div + h)
    series = sp.series(expr, h, 0, order + 1).removeO()
    pts = [(sp.Rational(rng.randint(-9, 9), 10), sp.Rational(rng.randint(-9, 9), 10)) for _ in range(2)]
    values = [complex(sp.N(series.subs({x: px, h: ph}), 30)) for px, ph in pts]
    return line, pts, values


def taylor_right(binary, line, pts, values):
    out = run(binary, line)
    if out.startswith("ERROR") or "taylor" in out or out == "TIMEOUT":
        return False, out
    for (px, ph), want in zip(pts, values):
        text = re.sub(r"\bx\b", f"({px})", out)
        text = re.sub(r"\bh\b", f"({ph})", text)
        got = number(run(binary, f"approx({text})"))
        if got is None or abs(complex(got) - want) > 1e-8 * max(1, abs(want)):
            return False, out
    return True, out


def sum_right(binary, line, truth):
    out = run(binary, line)
    if out.startswith("ERROR") or out == "TIMEOUT":
        return False, out
    if "∑" in out:
        return True, out
    got = number(run(binary, f"approx({line})"))
    return got is not None and abs(got - truth) <= 1e-6 * max(1, abs(truth)), out


def check(job):
    base, new, kind, case = job
    if kind == "sum":
        line, truth = case
        return line, sum_right(base, line, truth)[0], sum_right(new, line, truth)[0]
    line, pts, values = case
    return line, taylor_right(base, line, pts, values)[0], taylor_right(new, line, pts, values)[0]


def main():
    base, new = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 500
    rng = random.Random(20261216)
    jobs = []
    for i in range(count):
        if i % 5 < 3:
            line, fn, n = sum_case(rng)
            jobs.append((base, new, "sum", (line, sum_truth(fn, n))))
        else:
            jobs.append((base, new, "taylor", taylor_case(rng)))
    with Pool(6) as pool:
        results = pool.map(check, jobs)
    for kind in ("sum", "taylor"):
        rows = [(r, job) for r, job in zip(results, jobs) if job[2] == kind]
        wrong_before = sum(1 for (line, b, n), _ in rows if not b)
        wrong_now = sum(1 for (line, b, n), _ in rows if not n)
        print(f"{kind}: {len(rows)} lines, not right before {wrong_before}, now {wrong_now}")
    worse = [line for line, b, n in results if b and not n]
    print(f"right before and not now: {len(worse)}")
    for line in worse:
        print("  WORSE", line)
    for line, b, n in results:
        if not n:
            print("  still not right:", line)


if __name__ == "__main__":
    main()
