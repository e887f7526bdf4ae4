#!/usr/bin/python3
"""Volume check of fMin and fMax of polynomials against an exact oracle.

Kinds of lines (a fixed seed), fMin of a polynomial or fMax of its mirror:

  sparse   x^n plus one to three terms c x^k, n even 2..60
  wells    near-tie double wells: ((x-a)(x-a-d))^2 (x^2+c) + k x d^2/10,
           d 1E-3..1E-9, and two far wells (x^2-a^2)^2 + e x whose depths
           differ by about e a, e 1E-10..1E-16
  dense    every power up to n (even, 2..14), small integer coefficients
  range    any of the above, or an odd degree, over a rational interval

The truth (sympy, exact): the real zeros of the derivative isolated to
1E-60 and the polynomial evaluated there in rationals, with the ends of an
interval; the best value and every candidate within 1E-40 (relative) of
it. A line is right when the value shown agrees to 2E-9 (relative; exact 0
must show 0), every point shown lies within 2E-9 (relative, 1E-20
absolute) of a true point and every true point is shown once. An error,
or the list holding only the expression, is an honest answer; a line that
runs past the time limit is counted apart.

Each line runs in Real and Complex, Standard and Decimal mode through both
builds; printed: counts right / wrong / honest / slow per build and mode,
the lines right in the old build and not in the new (regressions), and
the new build's wrong lines.

usage: extremum_poly_volume_check.py OLD_CASLINE NEW_CASLINE [SEED] [COUNT] [--rows OUT] [--workers N]
                                    [--binomial-slopes]
OUT gets every line not right in either build, the named lines and a small
sample, as `line => value @ point ...` for the unit test
(backup/algebra/calculus/tests/data/extremum_poly_vectors.txt).

--binomial-slopes tries instead x^n + c x^k (fMin, or fMax of the mirror;
n 20..60, now and then over a range), whose slope is x^(k-1) times a
binomial: its real zeros are plain powers, so a Standard answer must be
exact; a right value shown in decimals there is counted apart ("decimal").
With --rows its lines are added to OUT (the lines there are kept).

--quartics tries instead random quartics and quintics with small integer,
fraction and zero coefficients (a quintic, and now and then a quartic,
over a rational range). Where every irreducible factor of the slope has
degree 1 or 2 the solver gives its zeros exactly, so a Standard answer
must be exact: a right value shown in decimals there is counted apart
("decimal"). A slope with an irreducible cubic or quartic factor has its
zeros from the numeric root finder, and decimals are its answer.
"""
import json
import os
import pickle
import random
import re
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor
from fractions import Fraction

import mpmath as mp
import sympy

mp.mp.dps = 60
X = sympy.Symbol("x")
MODES = {"RS": ["--real", "--standard"], "RD": ["--real", "--decimal"],
         "CS": ["--complex", "--standard"], "CD": ["--complex", "--decimal"]}
LINE_SECONDS = 60


def text(p):
    return sympy.sstr(sympy.expand(p)).replace("**", "^")


def sparse(rnd):
    n = rnd.choice([2, 4, 6, 8, 10, 12, 20, 30, 32, 36, 40, 44, 50, 56, 60])
    f = X**n
    for _ in range(rnd.randint(1, 3)):
        f += rnd.choice([-9, -7, -5, -3, -2, -1, 1, 2, 3, 5, 7, 9]) * X**rnd.randint(1, n - 1)
    return f


def wells(rnd):
    if rnd.random() < 0.6:
        a = sympy.Rational(rnd.randint(-9, 9), rnd.randint(1, 9))
        d = sympy.Rational(1, 10**rnd.randint(3, 9))
        return ((X - a) * (X - a - d))**2 * (X**2 + rnd.randint(0, 3)) + rnd.randint(-3, 3) * X * d**2 / 10
    a = sympy.Rational(rnd.randint(1, 9), rnd.randint(1, 4))
    e = rnd.choice([-1, 1]) * sympy.Rational(rnd.randint(1, 9), 10**rnd.randint(10, 16))
    return (X**2 - a**2)**2 + e * X


def dense(rnd):
    n = rnd.choice([2, 4, 6, 8, 10, 12, 14])
    return rnd.randint(1, 5) * X**n + sum(rnd.randint(-9, 9) * X**j for j in range(n))


# Lines named beside the random ones: two near-tie wells, slopes of degree
# 33 and 61, and a slope whose factor x^38 - 3/20 is slow to prove
# irreducible.
FIXED = [
    "fMax(-x^6-12499999*x^5/5000000-234374962500001*x^4/100000000000000-78124981250001*x^3/80000000000000"
    "-39062487500001*x^2/256000000000000-x/500000000000000,x)",
    "fMax(-x^6-19999999*x^5/5000000-599999940000001*x^4/100000000000000-199999970000001*x^3/50000000000000"
    "-99999980000001*x^2/100000000000000-x/1000000000000000,x)",
    "fMin(x^62-3*x^5+x,x)",
    "fMin(x^40-7*x^12+3*x^7,x)",
    "fMax(-x^40+3*x^2,x)",
]


def add_case(out, seen, f, is_min, bounds):
    """Appends the fMin (or fMax of -f) command of f over bounds (None: the
    whole line), unless the same line was made before."""
    g = sympy.expand(f if is_min else -f)
    head = "fMin" if is_min else "fMax"
    tail = "" if bounds is None else ",%s,%s" % (sympy.sstr(bounds[0]), sympy.sstr(bounds[1]))
    line = "%s(%s,x%s)" % (head, text(g), tail)
    if line not in seen:
        seen.add(line)
        out.append((line, is_min, g, bounds))


def binomial_slope_cases(seed, count):
    rnd = random.Random(seed)
    out = []
    seen = set()
    while len(out) < count:
        n = rnd.choice([20, 24, 30, 32, 36, 40, 44, 46, 50, 52, 56, 60])
        k = rnd.choice([1, 2, 3, 4, 5, 6, 8, 10])
        c = rnd.choice([-9, -7, -5, -4, -3, -2, -1, 1, 2, 3, 5, 7])
        f = X**n + c * X**k
        bounds = None
        if rnd.random() < 0.15:
            lo = sympy.Rational(rnd.randint(-20, 0), 10)
            bounds = (lo, lo + sympy.Rational(rnd.randint(5, 30), 10))
        is_min = rnd.random() < 0.6
        add_case(out, seen, f, is_min, bounds)
    return out


def quartic_cases(seed, count):
    rnd = random.Random(seed)
    out = []
    seen = set()
    while len(out) < count:
        n = rnd.choice([4, 4, 5])
        coeff = lambda: rnd.choice([0, sympy.Integer(rnd.randint(-6, 6)), sympy.Rational(rnd.randint(-7, 7), rnd.randint(2, 5))])
        f = sympy.Rational(rnd.randint(1, 5), rnd.choice([1, 1, 2, 3])) * X**n + sum(coeff() * X**j for j in range(n))
        bounds = None
        if n == 5 or rnd.random() < 0.15:
            lo = sympy.Rational(rnd.randint(-30, 10), 10)
            bounds = (lo, lo + sympy.Rational(rnd.randint(5, 40), 10))
        is_min = rnd.random() < 0.5
        add_case(out, seen, f, is_min, bounds)
    return out


def slope_solved_exactly(g):
    """Every irreducible factor of the slope has degree 1 or 2."""
    _, factors = sympy.factor_list(sympy.diff(g, X), X)
    return all(sympy.degree(f, X) <= 2 for f, _ in factors)


def fixed_case(line):
    head, rest = line[:4], line[5:-1]
    body, _, tail = rest.rpartition(",x")
    args = tail.lstrip(",").split(",") if tail else []
    bounds = tuple(sympy.Rational(a) for a in args) if args else None
    return (line, head == "fMin", sympy.expand(sympy.sympify(body.replace("^", "**"))), bounds)


def cases(seed, count):
    rnd = random.Random(seed)
    out = [fixed_case(line) for line in FIXED]
    while len(out) < count + len(FIXED):
        k = rnd.random()
        f = sparse(rnd) if k < 0.35 else wells(rnd) if k < 0.7 else dense(rnd)
        bounds = None
        if rnd.random() < 0.2:
            if rnd.random() < 0.5:
                f = sympy.expand(f * (X - rnd.randint(-3, 3)))  # odd degree: only a range bounds it
            lo = sympy.Rational(rnd.randint(-30, 10), 10)
            bounds = (lo, lo + sympy.Rational(rnd.randint(5, 40), 10))
        is_min = rnd.random() < 0.5
        g = sympy.expand(f if is_min else -f)
        head = "fMin" if is_min else "fMax"
        tail = "" if bounds is None else ",%s,%s" % (sympy.sstr(bounds[0]), sympy.sstr(bounds[1]))
        out.append(("%s(%s,x%s)" % (head, text(g), tail), is_min, g, bounds))
    return out


def horner(coeffs, r):
    v = Fraction(0)
    for c in coeffs:
        v = v * r + c
    return v


def oracle(is_min, g, bounds):
    """(best value, points attaining it), exact where exact."""
    poly = sympy.Poly(g, X)
    coeffs = [Fraction(int(c.p), int(c.q)) for c in poly.all_coeffs()]
    sign = 1 if is_min else -1
    slope = sympy.Poly(sympy.sqf_part(poly.diff(X)), X) if poly.degree() > 1 else None
    cands = []
    if slope is not None and slope.degree() > 0:
        for (a, b), _ in slope.intervals(eps=sympy.Rational(1, 10**60)):
            r = (Fraction(int(a.p), int(a.q)) + Fraction(int(b.p), int(b.q))) / 2
            cands.append(r)
    if bounds is not None:
        lo, hi = (Fraction(int(b.p), int(b.q)) for b in bounds)
        cands = [r for r in cands if lo < r < hi] + [lo, hi]
    vals = [(sign * horner(coeffs, r), r) for r in cands]
    best = min(v for v, _ in vals)
    tol = Fraction(1, 10**40) * (1 + abs(best))
    points = sorted(set(r for v, r in vals if v - best <= tol))
    return sign * best, points


def to_number(s):
    t = (s.replace("ᴇ", "E").replace("×", "*").replace("ⅈ", "I").replace("π", "pi")
         .replace("√", "sqrt").replace("−", "-"))
    t = re.sub(r"(\d*\.?\d*)E([+-]?\d+)", lambda m: "(" + (m.group(1) or "1") + "e" + m.group(2) + ")", t)
    v = sympy.sympify(t, locals={"I": sympy.I, "pi": sympy.pi})
    z = complex(v.evalf(40))
    if abs(z.imag) > 1e-30 * max(1.0, abs(z.real)):
        raise ValueError("non-real")
    return mp.mpf(sympy.N(sympy.re(v), 50)) if not v.is_Rational else mp.mpf(v.p) / v.q


def split_top(s):
    s = s.strip()
    if not (s.startswith("{") and s.endswith("}")):
        return None
    out, depth, cur = [], 0, ""
    for ch in s[1:-1]:
        depth += ch in "([{"
        depth -= ch in ")]}"
        if ch == "," and depth == 0:
            out.append(cur)
            cur = ""
        else:
            cur += ch
    if cur:
        out.append(cur)
    return out


def close(a, b, rel, floor):
    return abs(mp.mpf(a) - mp.mpf(b)) <= rel * abs(mp.mpf(b)) + floor


def judge(out, value, points):
    if out == "SLOW":
        return "slow"
    items = split_top(out)
    if out.startswith("ERROR") or items is None or not items or not re.match(r"M(in|ax)Value=", items[0]):
        return "honest"
    try:
        shown = to_number(items[0].split("=", 1)[1])
        xs = sorted(to_number(e[2:]) for e in items[1:] if e.startswith("x="))
    except Exception:
        return "wrong"
    exact_zero = value == 0
    if exact_zero and shown != 0:
        return "wrong"
    if not exact_zero and not close(shown, mp.mpf(value.numerator) / value.denominator, 2e-9, 0):
        return "wrong"
    if len(xs) != len(points) or len(xs) != len(items) - 1:
        return "wrong"
    for got, want in zip(xs, points):
        if not close(got, mp.mpf(want.numerator) / want.denominator, 2e-9, 1e-20):
            return "wrong"
    return "right"


def run_one(casline, mode, line):
    env = dict(os.environ, LD_LIBRARY_PATH=os.path.dirname(os.path.abspath(casline)))
    args = ["taskset", "-c", "2-7", "nice", casline] + MODES[mode] + ["--", line]
    try:
        p = subprocess.run(args, capture_output=True, text=True, env=env, timeout=LINE_SECONDS)
        return p.stdout.strip() or "ERROR no output"
    except subprocess.TimeoutExpired:
        return "SLOW"


def run_all(casline, mode, lines, workers):
    with ThreadPoolExecutor(workers) as pool:
        return list(pool.map(lambda l: run_one(casline, mode, l), lines))


def main():
    args = [a for a in sys.argv[1:]]
    rows_out = None
    if "--rows" in args:
        i = args.index("--rows")
        rows_out = args[i + 1]
        del args[i:i + 2]
    workers = 3
    if "--workers" in args:
        i = args.index("--workers")
        workers = int(args[i + 1])
        del args[i:i + 2]
    slopes = "--binomial-slopes" in args
    if slopes:
        args.remove("--binomial-slopes")
    quartics = "--quartics" in args
    if quartics:
        args.remove("--quartics")
    old, new = args[0], args[1]
    seed = int(args[2]) if len(args) > 2 else 32
    count = int(args[3]) if len(args) > 3 else 200
    cs = (binomial_slope_cases(seed, count) if slopes else quartic_cases(seed, count) if quartics
          else cases(seed, count))
    # The exact oracle takes minutes at degree 60: kept between runs.
    kind = "slopes_" if slopes else "quartics_" if quartics else ""
    cache = os.path.join("/tmp", "extremum_poly_truths_%s%d_%d.pickle" % (kind, seed, count))
    if os.path.exists(cache):
        with open(cache, "rb") as fh:
            truths = pickle.load(fh)
    else:
        truths = [oracle(is_min, g, b) for _, is_min, g, b in cs]
        with open(cache, "wb") as fh:
            pickle.dump(truths, fh)
    lines = [c[0] for c in cs]
    tally, verdicts, outs = {}, {}, {}
    for build, casline in (("old", old), ("new", new)):
        for mode in MODES:
            start = time.time()
            got = run_all(casline, mode, lines, workers)
            for line, out, (value, points) in zip(lines, got, truths):
                v = judge(out, value, points)
                if slopes and v == "right" and MODES[mode][1] == "--standard" and re.search(r"\d\.\d", out):
                    v = "decimal"
                if (quartics and v == "right" and MODES[mode][1] == "--standard" and re.search(r"\d\.\d", out)
                        and slope_solved_exactly(cs[lines.index(line)][2])):
                    v = "decimal"
                verdicts[(build, mode, line)] = v
                outs[(build, mode, line)] = out
                tally.setdefault((build, mode), {}).setdefault(v, 0)
                tally[(build, mode)][v] += 1
            print("%s %s: %s (%.0fs)" % (build, mode, tally[(build, mode)], time.time() - start), flush=True)
    regressions = [(m, l) for l in lines for m in MODES
                   if verdicts[("old", m, l)] == "right" and verdicts[("new", m, l)] != "right"]
    print("lines per build:", len(lines) * len(MODES))
    for build in ("old", "new"):
        total = {}
        for mode in MODES:
            for k, n in tally[(build, mode)].items():
                total[k] = total.get(k, 0) + n
        print(build, "total:", total)
    print("REGRESSIONS", len(regressions))
    for m, l in regressions:
        print("  %s %s\n    old %s\n    new %s" % (m, l, outs[("old", m, l)], outs[("new", m, l)]))
    wrong = [(m, l) for l in lines for m in MODES if verdicts[("new", m, l)] in ("wrong", "slow")]
    print("NEW WRONG OR SLOW", len(wrong))
    for m, l in wrong[:40]:
        value, points = truths[lines.index(l)]
        print("  %s %s\n    -> %s\n    want %s at %s" % (m, l, outs[("new", m, l)][:160], mp.nstr(mp.mpf(value.numerator) / value.denominator, 12),
                                                  [mp.nstr(mp.mpf(p.numerator) / p.denominator, 12) for p in points]))
    if rows_out:
        rnd = random.Random(seed + 1)
        kept = 0
        with open(rows_out, "a" if slopes else "w") as fh:
            if slopes:
                fh.write("# --binomial-slopes %d %d\n" % (seed, count))
            else:
                fh.write("# Generated by tools/oracles/extremum_poly_volume_check.py; do not edit.\n")
                fh.write("# line => value @ point ... (exact oracle, 20 digits): lines wrong in a build, and a sample\n")
            for i, l in enumerate(lines):
                bad = any(verdicts[(b, m, l)] != "right" for b in ("old", "new") for m in MODES)
                if not (bad or l in FIXED or rnd.random() < 0.05):
                    continue
                value, points = truths[i]
                shown = [mp.nstr(mp.mpf(value.numerator) / value.denominator, 20)]
                shown += [mp.nstr(mp.mpf(p.numerator) / p.denominator, 20) for p in points]
                fh.write(l + " => " + " @ ".join(shown) + "\n")
                kept += 1
        print("rows written:", kept)

if __name__ == "__main__":
    main()
