#!/usr/bin/python3
"""Volume check of solve on polynomials of degree 2 to 60: irrational
coefficients (pi, e, sqrt(2), sqrt(3)/7) and decimals, binomials x^n + c*x^m
whose roots are radicals, exact polynomials with clusters of close real
roots, and random exact ones. Each runs through casline in Real and
Complex mode, Standard and Decimal.

Oracle: mpmath.polyroots at 50 digits on the square-free part (sympy's
sqf_part for exact coefficients; the coefficients at 80 digits otherwise,
with x^k taken out as the root 0). A root whose imaginary part is below
1e-40 of its size is real, one whose real part is below that is purely
imaginary: such a part must print as exactly 0, so that 8.9E-13*i on a real
root counts as wrong.

A line is right when it lists every distinct root once (in Real mode the
real ones; "No Solution" is the empty list) and each printed value lies
within 1e-9 relative (1e-13 absolute) of its root. An ERROR line or the
equation left unsolved is an honest error; a line the judge cannot read
(an exact form beyond its reach) is counted apart as unread. Anything else
is wrong.

usage: proven_roots_volume_check.py OLD_CASLINE NEW_CASLINE [SEED] [COUNT] [ROWS_OUT] [--decimal-radical]
       [--long-binomials | --past-sixty | --real-past-sixty]
ROWS_OUT gets, for the vectors of solve, the Decimal lines the new build
answers right that the old one did not, and a small sample, as rows
`real|command|re:im;...` or `complex|...` (run in Decimal mode by the test).

--decimal-radical tries instead a typed decimal beside a radical in one
polynomial ((1.25)*x^5+2*sqrt(5), 0.5*x^4-sqrt(3)*x, sqrt(2)*x^6-2.5, and
quadratics and trinomials so made), whose real roots, rounded, once came
out twice; its rows are added to ROWS_OUT (the rows there are kept).

--long-binomials tries x^n + c for n 40..60 and nine constants, whose exact
roots can be too long to be shown; its rows (mode "complex standard": the
Complex Standard lines answered in decimals) are added to ROWS_OUT.

--past-sixty tries the same binomials for n 61..70, past the root finder's
work items, where Complex mode once showed the one real root as the whole
answer; its Complex rows, Standard and Decimal, are added to ROWS_OUT.

--real-past-sixty tries polynomials of degree 61 to 72 with several real
roots (x^n + a*x^m + b, sparse ones, a constant among the coefficients),
where Real mode once listed the one root a search from a start point
found; its Real Decimal rows are added to ROWS_OUT.
"""
import math
import os
import random
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

import mpmath as mp
import sympy

mp.mp.dps = 50
X = sympy.Symbol("x")

# name in the command, its sympy value
CONSTANTS = [("pi", sympy.pi), ("_e", sympy.E), ("sqrt(2)", sympy.sqrt(2)), ("(sqrt(3)/7)", sympy.sqrt(3) / 7),
             ("1.25", sympy.Rational(5, 4)), ("0.1", sympy.Rational(1, 10)), ("(2/5)", sympy.Rational(2, 5))]


def term_text(coef_text, k):
    mon = "" if k == 0 else ("x" if k == 1 else "x^%d" % k)
    if coef_text == "1" and mon:
        return mon
    return coef_text + ("*" + mon if mon else "")


def text_of(terms):
    """terms: (sign, coefficient text, exponent), highest first."""
    s = ""
    for sign, coef, k in terms:
        s += ("-" if sign < 0 else "+") + term_text(coef, k)
    return s[1:] if s.startswith("+") else s


def expand(factors):
    c = [sympy.Integer(1)]
    for f in factors:
        out = [sympy.Integer(0)] * (len(c) + len(f) - 1)
        for i, a in enumerate(c):
            for j, b in enumerate(f):
                out[i + j] += a * b
        c = out
    return c


def irrational_poly(rng):
    n = rng.randint(31, 60) if rng.random() < 0.6 else rng.randint(5, 30)
    ks = sorted(rng.sample(range(0, n), rng.randint(1, 3)), reverse=True)
    terms = [(1, "1", n)]
    value = {n: sympy.Integer(1)}
    for k in ks:
        sign = rng.choice([1, -1])
        if rng.random() < 0.6:
            name, v = rng.choice(CONSTANTS)
        else:
            a = rng.randint(1, 9)
            name, v = str(a), sympy.Integer(a)
        terms.append((sign, name, k))
        value[k] = sign * v
    return text_of(terms), [value.get(k, 0) for k in range(n, -1, -1)]


def binomial_poly(rng):
    m = rng.choice([0, 0, 1, 2, 3, 4, 6])
    n = m + rng.randint(3, 57 - m if m < 57 else 3)
    sign = rng.choice([1, -1])
    name, v = rng.choice(CONSTANTS[:4] + [("3", sympy.Integer(3)), ("2", sympy.Integer(2))])
    terms = [(1, "1", n), (sign, name, m)]
    c = [sympy.Integer(0)] * (n + 1)
    c[0] = sympy.Integer(1)
    c[n - m] = sign * v
    return text_of(terms), c


def cluster_poly(rng):
    r = sympy.Rational(rng.randint(-30, 30), rng.choice([1, 2, 4, 5, 10, 20]))
    gaps = [sympy.Rational(1, 10 ** rng.randint(5, 12))]
    if rng.random() < 0.25:
        gaps.append(gaps[0] * rng.choice([2, 3, -1]))
    factors = [[1, -r]] + [[1, -(r + g)] for g in gaps]
    for _ in range(rng.randint(1, 5)):
        kind = rng.random()
        if kind < 0.3:
            factors.append([1, -sympy.Integer(rng.randint(-9, 9))])
        elif kind < 0.7:
            factors.append([1, 0, rng.randint(1, 9)])
        else:
            factors.append([1, rng.randint(-3, 3), rng.randint(1, 9)])
    if rng.random() < 0.4:
        # a high power beside the cluster: x^n - K(ax - 1)^2
        n = rng.randint(8, 45)
        a = rng.choice([2, 4, 5, 10])
        k = rng.choice([100, 800, 1200, 5000])
        c = [sympy.Integer(0)] * (n + 1)
        c[0] = 1
        c[n - 2] -= k * a * a
        c[n - 1] += 2 * k * a
        c[n] -= k
        return poly_text_exact(c), c
    c = expand(factors)
    den = 1
    for a in c:
        den = sympy.ilcm(den, sympy.Rational(a).q)
    c = [a * den for a in c]
    return poly_text_exact(c), c


def random_poly(rng):
    n = rng.randint(2, 60)
    c = [sympy.Integer(0)] * (n + 1)
    if rng.random() < 0.5:
        c = [sympy.Integer(rng.randint(-9, 9)) for _ in range(n + 1)]
    else:
        for _ in range(rng.randint(1, 4)):
            c[rng.randint(1, n)] = sympy.Integer(rng.randint(-99, 99))
    c[0] = sympy.Integer(rng.choice([1, 1, 2, -1]))
    if c[-1] == 0 and rng.random() < 0.7:
        c[-1] = sympy.Integer(rng.choice([-3, -1, 1, 2]))
    return poly_text_exact(c), c


def poly_text_exact(c):
    n = len(c) - 1
    terms = []
    for i, a in enumerate(c):
        if a != 0:
            terms.append((1 if a > 0 else -1, str(abs(a)), n - i))
    return text_of(terms)


def polys(seed, count):
    rng = random.Random(seed)
    fixed = [("x^31-pi*x-1", [1] + [0] * 29 + [-sympy.pi, -1]),
             ("x^57+3*x", [1] + [0] * 55 + [3, 0]),
             ("x^56+3", [1] + [0] * 55 + [3]),
             ("x^46+(sqrt(3)/7)*x", [1] + [0] * 44 + [sympy.sqrt(3) / 7, 0]),
             ("x^7+pi*x^4", [1, 0, 0, sympy.pi, 0, 0, 0, 0]),
             ("x^16+_e*x^6", [1] + [0] * 9 + [sympy.E] + [0] * 6),
             ("x^20-4410*x^2+420*x-10", [1] + [0] * 17 + [-4410, 420, -10])]
    out = [(t, [sympy.sympify(a) for a in c]) for t, c in fixed]
    while len(out) < count:
        u = rng.random()
        make = irrational_poly if u < 0.35 else binomial_poly if u < 0.55 else cluster_poly if u < 0.8 else random_poly
        text, c = make(rng)
        if any(text == t for t, _ in out):
            continue
        out.append((text, c))
    return out


DECIMALS = [("1.25", sympy.Rational(5, 4)), ("0.5", sympy.Rational(1, 2)), ("2.5", sympy.Rational(5, 2)),
            ("0.75", sympy.Rational(3, 4)), ("1.5", sympy.Rational(3, 2)), ("0.2", sympy.Rational(1, 5)),
            ("3.2", sympy.Rational(16, 5))]
RADICALS = [("sqrt(2)", sympy.sqrt(2)), ("sqrt(3)", sympy.sqrt(3)), ("sqrt(5)", sympy.sqrt(5)),
            ("2*sqrt(5)", 2 * sympy.sqrt(5)), ("(sqrt(7)/3)", sympy.sqrt(7) / 3), ("3*sqrt(2)", 3 * sympy.sqrt(2)),
            ("5^(1/3)", sympy.cbrt(5))]


def decimal_radical_poly(rng):
    """A typed decimal and a radical as coefficients of one polynomial."""
    dec, dv = rng.choice(DECIMALS)
    rad, rv = rng.choice(RADICALS)
    shape = rng.choice(["binomial", "binomial", "mixed", "swapped", "quadratic", "trinomial"])
    n = rng.randint(3, 12)
    c = [sympy.Integer(0)] * (n + 1)
    s1, s2 = rng.choice([1, -1]), rng.choice([1, -1])
    if shape == "quadratic":
        n, c = 2, [dv, s1 * rv, sympy.Integer(s2 * rng.randint(1, 5))]
        terms = [(1, "(%s)" % dec, 2), (s1, rad, 1), (s2, str(abs(c[2])), 0)]
        return text_of(terms), c
    if shape == "binomial":
        m = 0
        terms = [(1, "(%s)" % dec, n), (s1, rad, m)]
        c[0], c[n - m] = dv, s1 * rv
    elif shape == "mixed":
        m = rng.randint(1, min(3, n - 1))
        terms = [(1, "(%s)" % dec, n), (s1, rad, m)]
        c[0], c[n - m] = dv, s1 * rv
    elif shape == "swapped":
        terms = [(1, rad, n), (s1, "(%s)" % dec, 0)]
        c[0], c[n] = rv, s1 * dv
    else:
        k = rng.randint(1, n // 2) if n >= 4 else 1
        n = 2 * k
        c = [sympy.Integer(0)] * (n + 1)
        terms = [(1, "(%s)" % dec, n), (s1, rad, k), (s2, str(rng.randint(1, 4)), 0)]
        c[0], c[k], c[n] = dv, s1 * rv, s2 * int(terms[2][1])
    return text_of(terms), c


def decimal_radical_polys(seed, count):
    rng = random.Random(seed)
    out = [("(1.25)*x^5+2*sqrt(5)", [sympy.Rational(5, 4), 0, 0, 0, 0, 2 * sympy.sqrt(5)])]
    while len(out) < count:
        text, c = decimal_radical_poly(rng)
        if all(text != t for t, _ in out):
            out.append((text, c))
    return out


# --long-binomials: x^n + c for n 40..60, whose exact roots over radicals
# may be right and still too long to be shown (Standard Complex answered
# Insufficient Memory for x^43 + 1.5 while x^60 + 2 answered in decimals).
LONG_BINOMIAL_CONSTANTS = [("2", 2), ("-5", -5), ("sqrt(5)", sympy.sqrt(5)), ("-2sqrt(3)", -2 * sympy.sqrt(3)),
                           ("1.5", sympy.Rational(3, 2)), ("-0.25", sympy.Rational(-1, 4)), ("pi", sympy.pi),
                           ("(3/7)", sympy.Rational(3, 7)), ("-sqrt(2)", -sympy.sqrt(2))]


def long_binomials(seed, count, low=40, high=60):
    out = []
    for n in range(low, high + 1):
        for text, c in LONG_BINOMIAL_CONSTANTS:
            out.append(("x^%d+%s" % (n, text) if not text.startswith("-") else "x^%d%s" % (n, text),
                        [1] + [0] * (n - 1) + [c]))
    return out


# --real-past-sixty: polynomials of degree 61 to 72 with several real roots,
# which Real mode once sent to the one-root search from a start point.
def real_past_sixty(seed, count):
    rng = random.Random(seed)
    fixed = [("x^64-x-1", [1] + [0] * 62 + [-1, -1]), ("x^61-3*x+1", [1] + [0] * 59 + [-3, 1]),
             ("x^62-2*x+1/2", [1] + [0] * 60 + [-2, sympy.Rational(1, 2)])]
    out = [(t, [sympy.sympify(a) for a in c]) for t, c in fixed]
    while len(out) < count:
        n = rng.randint(61, 72)
        c = [sympy.Integer(0)] * (n + 1)
        c[0] = sympy.Integer(rng.choice([1, 1, 1, 2, -1]))
        u = rng.random()
        if u < 0.6:
            # x^n + a*x^m + b: up to three real roots, two of them near +-1
            m = rng.randint(1, 5)
            c[n - m] = sympy.Integer(rng.choice([-1, 1]) * rng.randint(1, 9))
            c[n] = rng.choice([sympy.Integer(rng.randint(-9, 9)), sympy.Rational(rng.choice([-1, 1]), rng.randint(2, 5))])
        elif u < 0.8:
            for _ in range(rng.randint(1, 4)):
                c[rng.randint(1, n)] = sympy.Integer(rng.randint(-99, 99))
        else:
            name, v = rng.choice(CONSTANTS)
            m = rng.randint(1, 4)
            terms = [(1 if c[0] > 0 else -1, str(abs(c[0])), n), (rng.choice([1, -1]), name, m)]
            c[n - m] = terms[1][0] * v
            b = rng.randint(1, 9)
            terms.append((rng.choice([1, -1]), str(b), 0))
            c[n] = terms[2][0] * b
            text = text_of(terms)
            if all(text != t for t, _ in out):
                out.append((text, c))
            continue
        text = poly_text_exact(c)
        if all(text != t for t, _ in out):
            out.append((text, c))
    return out


def oracle(c):
    """Distinct roots (re, im) with parts exactly 0 where they are."""
    zeros = 0
    while c and c[-1] == 0:
        c = c[:-1]
        zeros += 1
    c = [sympy.sympify(a) for a in c]
    if all(a.is_rational for a in c):
        p = sympy.Poly(c, X).sqf_part()
        coeffs = [mp.mpf(a.p) / a.q for a in p.all_coeffs()]
    else:
        coeffs = [mp.mpf(sympy.N(a, 60)) for a in c]
    roots = []
    if len(coeffs) > 2 and all(a == 0 for a in coeffs[1:-1]) and coeffs[-1] != 0:
        # A binomial: its roots are the n-th roots of -c/a, which polyroots
        # at degree 70 takes minutes to find.
        n = len(coeffs) - 1
        roots = [mp.root(-coeffs[-1] / coeffs[0], n, k) for k in range(n)]
    elif len(coeffs) > 1:
        roots = mp.polyroots(coeffs, maxsteps=400, extraprec=200)
        if len(coeffs) == 2:
            roots = [roots] if not isinstance(roots, list) else roots
    if not all(a.is_rational for a in c):
        # No square-free part over the irrationals: a multiple root comes
        # out as a cluster some 1e-25 wide at these digits (a real double
        # root as a conjugate pair), and is one root, the cluster's mean.
        clusters = []
        for r in roots:
            near_ = [k for k in clusters if abs(r - k[0]) <= mp.mpf(10) ** -20 * max(1, abs(k[0]))]
            if near_:
                near_[0].append(r)
            else:
                clusters.append([r])
        roots = [sum(k) / len(k) for k in clusters]
    out = [(0.0, 0.0)] if zeros else []
    for r in roots:
        size = max(abs(r), mp.mpf(10) ** -60)
        re_ = 0.0 if abs(mp.re(r)) < mp.mpf(10) ** -40 * size else float(mp.re(r))
        im_ = 0.0 if abs(mp.im(r)) < mp.mpf(10) ** -40 * size else float(mp.im(r))
        out.append((re_, im_))
    return out


def _real_root(v, p, q):
    if isinstance(v, complex) and abs(v.imag) == 0:
        v = v.real
    if not isinstance(v, complex) and v < 0 and q % 2 == 1:
        return -((-v) ** (p / q)) if p % 2 == 1 else (-v) ** (p / q)
    return complex(v) ** (p / q)


def _fractional_powers(t):
    """A^(p/q) -> _rr(A,p,q): in Real mode an odd root of a negative number is real."""
    while True:
        m = re.search(r"\^\((-?\d+)/(\d+)\)", t)
        if not m:
            return t
        end = m.start()
        if t[end - 1] == ")":
            depth, i = 0, end - 1
            while i >= 0:
                depth += t[i] == ")"
                depth -= t[i] == "("
                if depth == 0:
                    break
                i -= 1
            start = i
            while start > 0 and (t[start - 1].isalpha() or t[start - 1] == "_"):
                start -= 1
        else:
            start = end
            while start > 0 and (t[start - 1].isalnum() or t[start - 1] in "._"):
                start -= 1
        t = t[:start] + "_rr(%s,%s,%s)" % (t[start:end], m.group(1), m.group(2)) + t[m.end():]


def value(text, real_mode):
    t = (text.replace("×", "*").replace("ⅈ", "1j").replace("ᴇ", "e").replace("−", "-").replace("π", "_pi")
         .replace("ⅇ", "_E").replace("ℯ", "_E").replace("√(", "_sqrt("))
    if real_mode:
        t = _fractional_powers(t)
    t = t.replace("^", "**")
    names = {"_pi": math.pi, "_E": math.e, "_sqrt": lambda v: complex(v) ** 0.5 if v < 0 else math.sqrt(v),
             "_rr": _real_root, "cos": lambda v: complex(mp.cos(v)), "sin": lambda v: complex(mp.sin(v))}
    try:
        return complex(eval(t, {"__builtins__": {}}, names))
    except Exception:
        return None


def parse(line, real_mode):
    body = line.strip()[1:-1]
    out = []
    for part in body.split(",x="):
        v = value(part.replace("x=", "", 1), real_mode)
        if v is None:
            return None
        out.append(v)
    return out


def exact_part(printed):
    """The parts a printed decimal value shows as exactly 0."""
    t = printed.replace("x=", "", 1)
    has_i = "ⅈ" in t
    body = t.replace("×ⅈ", "").replace("ⅈ", "")
    split = [i for i in range(1, len(body)) if body[i] in "+-" and body[i - 1] not in "ᴇe("]
    return (not has_i), (has_i and not split)  # imaginary part 0, real part 0


def near(v, r):
    return abs(v - complex(*r)) <= max(1e-9 * abs(complex(*r)), 1e-13)


def judge(line, want, real_mode, decimal):
    if real_mode:
        want = [w for w in want if w[1] == 0.0]
    line = line.strip()
    if line == "No Solution":
        return "right" if not want else "wrong"
    if line.startswith("ERROR") or not line.startswith("{x="):
        return "error"
    got = parse(line, real_mode)
    if got is None:
        return "unread"
    if len(got) != len(want):
        return "wrong"
    texts = line[1:-1].split(",x=")
    left = list(want)
    for v, text in zip(got, texts):
        hits = [r for r in left if near(v, r)]
        if not hits:
            return "wrong"
        r = min(hits, key=lambda w: abs(v - complex(*w)))
        if decimal:
            im_zero, re_zero = exact_part(text)
            if (r[1] == 0.0) != im_zero or (r[0] == 0.0 and r[1] != 0.0 and not re_zero):
                return "wrong"
        left.remove(r)
    return "right"


def run(casline, flags, cmds):
    env = dict(os.environ, LD_LIBRARY_PATH=os.path.dirname(casline))

    def one(cmd):
        try:
            p = subprocess.run(["taskset", "-c", "2-7", casline] + flags + ["--", cmd], capture_output=True, text=True,
                               env=env, timeout=60)
            return p.stdout.strip() or "ERROR :no output"
        except subprocess.TimeoutExpired:
            return "ERROR :timeout"

    with ThreadPoolExecutor(2) as pool:
        return list(pool.map(one, cmds))


def main():
    family = "--decimal-radical" in sys.argv
    past = "--past-sixty" in sys.argv
    real_past = "--real-past-sixty" in sys.argv
    longs = "--long-binomials" in sys.argv or past
    args = [a for a in sys.argv[1:]
            if a not in ("--decimal-radical", "--long-binomials", "--past-sixty", "--real-past-sixty")]
    old, new = args[0], args[1]
    seed = int(args[2]) if len(args) > 2 else 20261217
    count = int(args[3]) if len(args) > 3 else 260
    outpath = args[4] if len(args) > 4 else None
    ps = []
    wants = []
    makers = {"past": lambda seed, count: long_binomials(seed, count, 61, 70), "long": long_binomials,
              "radical": decimal_radical_polys, "random": polys, "realpast": real_past_sixty}
    maker = makers["realpast" if real_past else "past" if past else "long" if longs else "radical" if family
                   else "random"]
    for text, c in maker(seed, count):
        try:
            wants.append(oracle(list(c)))
        except mp.libmp.NoConvergence:
            print("oracle gave up on", text, flush=True)
            continue
        ps.append((text, c))
    cmds = ["solve(%s=0,x)" % t for t, _ in ps]
    kinds = ("right", "wrong", "error", "unread")
    regressions = 0
    keep = set()
    for mode in ("real", "complex"):
        for form in ("standard", "decimal"):
            flags = ["--" + mode, "--" + form]
            got = {}
            for name, prog in (("base", old), ("new", new)):
                lines = run(prog, flags, cmds)
                got[name] = (lines, [judge(lines[i], wants[i], mode == "real", form == "decimal")
                                     for i in range(len(cmds))])
            for i, cmd in enumerate(cmds):
                b, n = got["base"][1][i], got["new"][1][i]
                if b == "right" and n != "right":
                    regressions += 1
                    print("REGRESSION", mode, form, cmd, "|", got["new"][0][i][:300])
                elif n != "right" and n != "error":
                    print("NEW", n, mode, form, cmd, "|", got["new"][0][i][:300])
                if form == "decimal" and n == "right" and (b != "right" or i % 25 == 0) and not longs and \
                        (mode == "real" or not real_past):
                    keep.add((mode, i))
                # Standard rows only where the answer is all decimals.
                if longs and form == "standard" and mode == "complex" and n == "right" and \
                        (b != "right" or i % 25 == 0) and not re.search(r"[\^/√π]|cos|sin", got["new"][0][i]):
                    keep.add(("complex standard", i))
                if past and form == "decimal" and mode == "complex" and n == "right" and (b != "right" or i % 25 == 0):
                    keep.add(("complex", i))
            for name in ("base", "new"):
                print(mode, form, name, {k: got[name][1].count(k) for k in kinds})
    print("lines", 4 * len(cmds), "regressions", regressions)
    if outpath:
        with open(outpath, "a" if family or longs or real_past else "w") as f:
            if real_past:
                f.write("# Real mode past degree 60, every real root (--real-past-sixty %d %d)\n" % (seed, count))
            elif family:
                f.write("# typed decimals beside radicals (--decimal-radical %d %d)\n" % (seed, count))
            elif past:
                f.write("# binomials past degree 60, Complex Standard and Decimal (--past-sixty)\n")
            elif longs:
                f.write("# binomials whose exact roots are too long to show, in Standard (--long-binomials)\n")
            else:
                f.write("# mode|command|distinct roots re:im (mpmath.polyroots at 50 digits on the square-free part;\n"
                        "# a part written 0 is exactly 0); written by tools/oracles/proven_roots_volume_check.py\n")
            for mode, i in sorted(keep, key=lambda k: (k[1], k[0])):
                want = [w for w in wants[i] if mode.startswith("complex") or w[1] == 0.0]
                f.write("%s|%s|%s\n" % (mode, cmds[i], ";".join("%.17g:%.17g" % w for w in want)))


if __name__ == "__main__":
    main()
