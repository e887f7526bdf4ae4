#!/usr/bin/python3
"""Volume check of solve on polynomials whose real roots lie close together,
of degree up to 31, and on x +- cos/sin/e^ equations with large constants.

Polynomials (integer and rational coefficients, degree 2 to 31): random
dense and sparse ones, expanded products with a cluster of two or three
real roots 1e-6 to 1e-12 apart, and the families x^n - k(ax - 1)^2. Each
is solved by casline in Real and Complex mode, Standard and Decimal.
Oracles: sympy's exact isolation of the distinct real roots (Poly.intervals
on the square-free part, each narrowed by bisection at 60 digits) and mpmath.polyroots at 60 digits for the others.

A polynomial line is right when it lists every distinct root once (in Real
mode the real ones; two distinct roots that print alike still count as
two) and each printed value lies within 1e-9 relative (1e-13 absolute near
0) of its root. An ERROR line, or the equation left unsolved, is an honest
error; anything else (a root missing, merged, extra or off) is wrong.

Equations a*x + b*f(x) = c with f in cos, sin (|b| <= a, so the left side
is monotone and the root unique), x + e^x = c and x - e^(-x) = c, c up to
1e12 in size: mpmath.findroot at 40 digits; right when the one value
listed lies within 1e-9 relative of the root.

usage: exact_real_roots_volume_check.py OLD_CASLINE NEW_CASLINE [SEED] [POLYS] [EQUATIONS] [OUT]
OUT gets the lines wrong in either build and a small sample, as rows
`mode|command|root;root;...` (re:im each).

With --cosine COUNT [ROWS] in place of the counts, only the sweep of
a*x - cos(x) = c runs: a from +-0.1 to +-1000 (whole, fractions and
decimals), c from +-1 to +-1E12, Real mode, Standard and Decimal. Every
root lies where |a*x - c| <= 1; mpmath finds them all there (a grid of
steps far below the turns of cos, each sign change bisected at 40 digits,
each dip of |f| that touches 0 split at its turning point). A line is
right when it lists one value within 1e-9 relative of a root (for
|a| >= 1 the only one); an ERROR line or the equation left unsolved is an
honest error. Counted apart: lines whose roots lie inside 5E7*pi (where
a command's radian cos has a value), past it up to 1E12 (where only the
numeric solve's has) and past that (no value: an error is right there).
ROWS gets every line not right in either build beside a sample, as
`mode|command|root;root;...` (real values), for the unit test.

With --cosine-far COUNT [ROWS] the sweep takes |a| < 1 and c from 1E8 to
1E11, every root between 5E7*pi and 1E12, where one unit in the 13th digit
of x is up to 0.1 rad; its rows (every line not right in either build and
a sample) are added to ROWS.
"""
import math
import os
import random
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from fractions import Fraction

import mpmath as mp
import sympy

from high_degree_roots_volume_check import poly_text

mp.mp.dps = 60
X = sympy.Symbol("x")


def expand(factors):
    c = [Fraction(1)]
    for f in factors:  # each highest power first
        out = [Fraction(0)] * (len(c) + len(f) - 1)
        for i, a in enumerate(c):
            for j, b in enumerate(f):
                out[i + j] += a * b
        c = out
    return c


def integral(c):
    den = 1
    for a in c:
        d = Fraction(a).denominator
        den = den * d // math.gcd(den, d)
    return [int(a * den) for a in c]


def cluster_poly(rng):
    r = Fraction(rng.randint(-30, 30), rng.choice([1, 2, 4, 5, 10, 20]))
    gaps = [Fraction(1, 10 ** rng.randint(6, 12))]
    if rng.random() < 0.25:
        gaps.append(gaps[0] * rng.choice([2, 3, -1]))
    factors = [[1, -r]] + [[1, -(r + g)] for g in gaps]
    for _ in range(rng.randint(0, 4)):
        kind = rng.random()
        if kind < 0.5:
            factors.append([1, -Fraction(rng.randint(-9, 9))])
        elif kind < 0.8:
            factors.append([1, 0, rng.randint(1, 9)])
        else:
            factors.append([1, rng.randint(-3, 3), rng.randint(-5, 5)])
    return integral(expand(factors))


def random_poly(rng):
    n = rng.randint(2, 31)
    if rng.random() < 0.5:
        c = [rng.randint(-9, 9) for _ in range(n + 1)]
    else:
        c = [0] * (n + 1)
        for _ in range(rng.randint(1, 4)):
            c[rng.randint(1, n)] = rng.randint(-99, 99)
    c[0] = rng.choice([1, 1, 2, 3, -1])
    if c[-1] == 0:
        c[-1] = rng.choice([-3, -1, 1, 2])
    if rng.random() < 0.2:
        c = [Fraction(a, rng.choice([1, 2, 3, 7])) for a in c]
    return c


def family_poly(rng):
    n = rng.randint(5, 31)
    a = rng.choice([2, 3, 4, 5, 10, 20, 50])
    k = rng.choice([1, 2, 3, 5, 100, 800, 1200, 5000])
    c = [0] * (n + 1)
    c[0] = 1
    c[n - 2] -= k * a * a
    c[n - 1] += 2 * k * a
    c[n] -= k
    if rng.random() < 0.3:
        c[rng.randint(1, n - 3)] += rng.choice([-1, 1])
    return c


def polys(seed, count):
    rng = random.Random(seed)
    fixed = [[1, 0, 0, 0, 0, 0, 0, 0, -1200, 120, -3], [1] + [0] * 29 + [-1, -1], [1] + [0] * 38 + [-3, 1]]
    out = list(fixed)
    while len(out) < count:
        u = rng.random()
        out.append(cluster_poly(rng) if u < 0.4 else random_poly(rng) if u < 0.75 else family_poly(rng))
    return out


def real_oracle(c):
    """The distinct real roots: sympy isolates them exactly on the square-free
    part, and bisection at 60 digits narrows each interval."""
    p = sympy.Poly([sympy.Rational(str(a)) for a in c], X).sqf_part()
    coeffs = [mp.mpf(a.p) / a.q for a in p.all_coeffs()]
    out = []
    for (a, b), _ in p.intervals():
        lo, hi = mp.mpf(a.p) / a.q, mp.mpf(b.p) / b.q
        if a != b:
            # an end may be another, exact root: the sign is read just inside
            below = mp.sign(mp.polyval(coeffs, lo + (hi - lo) * mp.mpf(2) ** -100))
            for _ in range(200):
                mid = (lo + hi) / 2
                s = mp.sign(mp.polyval(coeffs, mid))
                if s == 0:
                    lo = hi = mid
                    break
                if s == below:
                    lo = mid
                else:
                    hi = mid
        out.append(complex((lo + hi) / 2, 0))
    return out


def complex_oracle(c, reals):
    roots = mp.polyroots([mp.mpf(Fraction(a).numerator) / Fraction(a).denominator for a in c],
                         maxsteps=3000, extraprec=500)
    out = list(reals)
    for r in roots:
        if abs(mp.im(r)) > mp.mpf(10) ** -20 * max(1, abs(r)):
            z = complex(r)
            if not any(abs(z - d) <= 1e-18 * max(1, abs(z)) for d in out):
                out.append(z)
    return out


def value(text):
    t = text.replace("×", "*").replace("^", "**").replace("ⅈ", "1j").replace("ᴇ", "e").replace("−", "-")
    try:
        return complex(eval(t, {"__builtins__": {}}, {}))
    except Exception:
        return None


def parse(line):
    body = line.strip()[1:-1]
    if body == "":
        return []
    out = []
    for part in body.split(",x="):
        v = value(part.replace("x=", "", 1))
        if v is None:
            return None
        out.append(v)
    return out


def near(v, r):
    return abs(v - r) <= max(1e-9 * abs(r), 1e-13)


def judge(line, want, any_one=False):
    if line.startswith("ERROR") or not (line.startswith("{x=") or line == "{}"):
        return "error"
    got = parse(line)
    if any_one:
        # one root of several is the numeric search's whole answer
        return "right" if got is not None and len(got) == 1 and any(near(got[0], r) for r in want) else "wrong"
    if got is None or len(got) != len(want):
        return "wrong"
    left = list(want)
    for v in sorted(got, key=lambda z: (z.real, z.imag)):
        hits = [r for r in left if near(v, r)]
        if not hits:
            return "wrong"
        left.remove(min(hits, key=lambda r: abs(v - r)))
    return "right"


def equations(seed, count):
    rng = random.Random(seed + 1)
    out = []
    while len(out) < count:
        kind = rng.choice(["cos", "sin", "exp", "expm"])
        c = rng.choice([1, -1]) * rng.choice([1, 2, 5]) * 10 ** rng.choice([2, 3, 4, 5, 6, 6, 7, 8, 9, 12])
        if kind in ("cos", "sin"):
            a = rng.choice([1, 2, 3])
            b = rng.choice([-1, 1]) * rng.randint(1, a)
            lhs = "%s%s%s(x)" % ("x" if a == 1 else "%d*x" % a, "+" if b > 0 else "-",
                                 ("" if abs(b) == 1 else "%d*" % abs(b)) + kind)
            f = (lambda a, b, g: lambda x: a * x + b * g(x) - c)(a, b, mp.cos if kind == "cos" else mp.sin)
            guess = mp.mpf(c) / a
        elif kind == "exp":
            if c < 0:
                c = -c
            lhs, f, guess = "x+e^(x)", (lambda c: lambda x: x + mp.e ** x - c)(c), mp.log(c)
        else:
            lhs, f, guess = "x-e^(-x)", (lambda c: lambda x: x - mp.e ** (-x) - c)(c), mp.mpf(c) if c > 0 else -mp.log(-c)
        mp.mp.dps = 40
        root = mp.findroot(f, guess)
        mp.mp.dps = 60
        out.append(("solve(%s=%s,x)" % (lhs, c if c > 0 else "-%d" % -c), [complex(root)]))
    return out


def coefficient_text(rng):
    """A coefficient a with 0.1 <= |a| <= 1000 as typed and as a Fraction."""
    kind = rng.random()
    if kind < 0.35:
        a = Fraction(rng.choice([1, 1, 1, 2, 3, 5, 7, 10, 20, 50, 100, 250, 999, 1000]))
        text = str(a)
    elif kind < 0.6:
        q = rng.choice([2, 3, 4, 5, 7, 10])
        p = rng.randint(1, 30 * q)
        a = Fraction(p, q)
        if a < Fraction(1, 10) or a.denominator == 1:
            a = Fraction(p + q, q) if (p + q) % q else Fraction(2 * p + 1, 2 * q)
        text = "(%d/%d)" % (a.numerator, a.denominator)
    else:
        digits = rng.randint(1, 4)
        e = rng.randint(-1, 3)
        m = rng.randint(10 ** (digits - 1), 10 ** digits - 1)
        a = Fraction(m) * Fraction(10) ** e / 10 ** (digits - 1)
        if a < Fraction(1, 10) or a > 1000:
            a = Fraction(m, 10 ** digits)
        if a < Fraction(1, 10):
            a = Fraction(1, 10)
        text = ("%.6f" % float(a)).rstrip("0").rstrip(".")
        a = Fraction(text)
    if rng.random() < 0.35:
        return -a, "-" + text + "*x" if text != "1" else "-x"
    return a, ("x" if text == "1" else text + "*x")


def cosine_roots(a, c):
    """Every root of a*x - cos(x) - c, which lie where |a*x - c| <= 1."""
    mp.mp.dps = 40
    af, cf = mp.mpf(a.numerator) / a.denominator, mp.mpf(c)
    f = lambda x: af * x - mp.cos(x) - cf
    lo, hi = sorted(((cf - 1) / af, (cf + 1) / af))

    def bisect(u, v):
        fu = f(u)
        for _ in range(200):
            m = (u + v) / 2
            fm = f(m)
            if fm == 0 or v - u <= abs(m) * mp.mpf(10) ** -36:
                return m
            if (fm < 0) == (fu < 0):
                u, fu = m, fm
            else:
                v = m
        return (u + v) / 2

    if abs(a) >= 1:
        roots = [bisect(lo, hi)]
    else:
        steps = int((hi - lo) / mp.mpf("0.01")) + 2
        xs = [lo + (hi - lo) * i / steps for i in range(steps + 1)]
        fs = [f(x) for x in xs]
        roots = []
        for i in range(steps):
            if fs[i] == 0:
                roots.append(xs[i])
            elif (fs[i] < 0) != (fs[i + 1] < 0) and fs[i + 1] != 0:
                roots.append(bisect(xs[i], xs[i + 1]))
            elif 0 < i and abs(fs[i]) < abs(fs[i - 1]) and abs(fs[i]) <= abs(fs[i + 1]) and abs(fs[i]) < mp.mpf("1e-3"):
                # a dip toward 0 between grid points: split at the turning
                # point, where a + sin(x) = 0
                try:
                    t = mp.findroot(lambda x: af + mp.sin(x), xs[i])
                except (ValueError, ZeroDivisionError):
                    continue
                if xs[i - 1] < t < xs[i + 1] and (f(t) < 0) != (fs[i] < 0):
                    roots += [bisect(xs[i - 1], t), bisect(t, xs[i + 1])]
                elif xs[i - 1] < t < xs[i + 1] and f(t) == 0:
                    roots.append(t)
        if fs[-1] == 0:
            roots.append(xs[-1])
    mp.mp.dps = 60
    return [complex(r) for r in roots]


def cosine_sweep(seed, count):
    rng = random.Random(seed + 2)
    out = []
    seen = set()
    while len(out) < count:
        a, lhs = coefficient_text(rng)
        k = rng.randint(0, 12)
        c = rng.choice([1, -1]) * (rng.choice([1, 2, 3, 5]) * 10 ** k if rng.random() < 0.5
                                   else rng.randint(10 ** k, 10 ** (k + 1) - 1))
        cmd = "solve(%s-cos(x)=%d,x)" % (lhs, c)
        if cmd in seen:
            continue
        seen.add(cmd)
        out.append((cmd, cosine_roots(a, c)))
    return out


RADIAN_LIMIT = 1.57079632679489e8
SOLVE_RADIAN_LIMIT = 1e12


def zone(roots):
    """inside 5E7*pi (the radian limit of commands), wide (inside the numeric
    solve's limit of 1E12), or past it."""
    top = max(abs(r.real) for r in roots)
    return "inside-" if top < RADIAN_LIMIT else "wide-" if top < SOLVE_RADIAN_LIMIT else "past-"


# One row in so many of each group is committed, so that the unit test
# stays within its time: most of a group are the lines the base left
# unsolved, all alike.
ROW_STRIDES = {"inside-standard": 2, "inside-decimal": 6, "wide-standard": 12, "wide-decimal": 12}


def thinned(rows):
    seen = {}
    out = []
    for r in rows:
        tag = r.split("|", 1)[0]
        if tag not in ROW_STRIDES:
            continue
        seen[tag] = seen.get(tag, 0) + 1
        if (seen[tag] - 1) % ROW_STRIDES[tag] == 0:
            out.append(r.split("-", 1)[1])
    return out


def cosine_far_sweep(seed, count):
    """a*x - cos(x) = c with |a| < 1 and roots from 5E7*pi to 1E12, where a
    sign change may lie between neighbouring 13-digit values."""
    rng = random.Random(seed + 5)
    out = []
    seen = set()
    while len(out) < count:
        a = Fraction(rng.choice([1, 2, 3, 5, 7, 9]), 10) if rng.random() < 0.6 else Fraction(rng.randint(100, 999), 1000)
        a = a if rng.random() < 0.5 else -a
        c = rng.choice([1, -1]) * (rng.choice([1, 2, 3, 5]) * 10 ** rng.randint(8, 10) if rng.random() < 0.5
                                   else rng.randint(10 ** 8, 10 ** 11))
        if not RADIAN_LIMIT < abs(c / a) < SOLVE_RADIAN_LIMIT - 10:
            continue
        text = ("%s" % (float(abs(a)))) if a.denominator in (10, 100, 1000) else "(%s)" % abs(a)
        lhs = ("-" if a < 0 else "") + text + "*x"
        cmd = "solve(%s-cos(x)=%d,x)" % (lhs, c)
        if cmd in seen:
            continue
        seen.add(cmd)
        out.append((cmd, cosine_roots(a, c)))
    return out


def cosine_main(old, new, seed, count, outpath, far=False):
    eqs = (cosine_far_sweep if far else cosine_sweep)(seed, count)
    rows = []
    regressions = 0
    for part in ("inside-", "wide-", "past-"):
        group = [e for e in eqs if zone(e[1]) == part]
        if not group:
            continue
        for form in ("standard", "decimal"):
            regressions += compare(part + form, ["--real", "--" + form], [e[0] for e in group],
                                   [e[1] for e in group], old, new, rows, any_one=True)
    print("regressions", regressions)
    if outpath and far:
        with open(outpath, "a") as f:
            f.write("# roots from 5E7*pi to 1E12 with |a| < 1 (--cosine-far)\n")
            f.write("\n".join(r.split("-", 1)[1] for r in rows) + "\n")
    elif outpath:
        with open(outpath, "w") as f:
            f.write("# mode|command|every real root (mpmath at 40 digits): the answer lists one of them;\n"
                    "# written by tools/oracles/exact_real_roots_volume_check.py --cosine\n")
            f.write("\n".join(thinned(rows)) + "\n")


def run(casline, flags, cmds, workers=2):
    env = dict(os.environ, LD_LIBRARY_PATH=os.path.dirname(casline))

    def one(cmd):
        try:
            p = subprocess.run([casline] + flags + ["--", cmd], capture_output=True, text=True, env=env, timeout=30)
            return p.stdout.strip() or "ERROR :no output"
        except subprocess.TimeoutExpired:
            return "ERROR :timeout"

    with ThreadPoolExecutor(workers) as pool:
        return list(pool.map(one, cmds))


def compare(tag, flags, cmds, wants, old, new, rows, any_one=False):
    results = {}
    for name, prog in (("base", old), ("new", new)):
        lines = run(prog, flags, cmds)
        results[name] = [judge(lines[i], wants[i], any_one) for i in range(len(cmds))]
        if name == "new":
            shown = lines
    regressions = 0
    for i, cmd in enumerate(cmds):
        b, n = results["base"][i], results["new"][i]
        if b == "right" and n != "right":
            regressions += 1
            print("REGRESSION", tag, cmd, shown[i])
        if "wrong" in (b, n) or (any_one and "right" != b) or i % 40 == 0:
            if "wrong" in (b, n) or (any_one and b != n):
                print(tag, b, "->", n, cmd, shown[i][:200])
            rows.append("%s|%s|%s" % (tag, cmd, ";".join("%.17g:%.17g" % (r.real, r.imag) for r in wants[i])))
    for name in ("base", "new"):
        print(tag, name, {k: results[name].count(k) for k in ("right", "wrong", "error")})
    return regressions


def main():
    old, new = sys.argv[1], sys.argv[2]
    if len(sys.argv) > 4 and sys.argv[3] == "--cosine-far":
        cosine_main(old, new, 20261221, int(sys.argv[4]), sys.argv[5] if len(sys.argv) > 5 else None, far=True)
        return
    if len(sys.argv) > 4 and sys.argv[3] == "--cosine":
        cosine_main(old, new, 20261220, int(sys.argv[4]), sys.argv[5] if len(sys.argv) > 5 else None)
        return
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 20261219
    count = int(sys.argv[4]) if len(sys.argv) > 4 else 300
    eq_count = int(sys.argv[5]) if len(sys.argv) > 5 else 220
    outpath = sys.argv[6] if len(sys.argv) > 6 else None
    ps = polys(seed, count)
    cmds = ["solve(%s=0,x)" % poly_text(c) for c in ps]
    reals = [real_oracle(c) for c in ps]
    full = [complex_oracle(c, r) for c, r in zip(ps, reals)]
    rows = []
    regressions = 0
    for mode, wants in (("real", reals), ("complex", full)):
        for form in ("standard", "decimal"):
            flags = ["--" + mode, "--" + form]
            regressions += compare(mode + "-" + form, flags, cmds, wants, old, new, rows)
    eqs = equations(seed, eq_count)
    for form in ("standard", "decimal"):
        regressions += compare("equation-" + form, ["--" + form], [e[0] for e in eqs], [e[1] for e in eqs], old, new,
                               rows)
    print("regressions", regressions)
    if outpath:
        with open(outpath, "w") as f:
            f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
