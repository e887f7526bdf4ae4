#!/usr/bin/env python3
"""Volume check of diff, tanLine, normal and the sum and product signs, with
sympy as the oracle, and the writer of
backup/algebra/tests/cases/derivative_lines_oracle.txt.

Lines (seeded, so the same every run):
- diff by an expression u (sin(x), ln(x), x^2, e^x, sqrt(x), ...) of a
  polynomial in u, of order 1 to 3, some at a point; and of forms that hold
  x outside u as well, whose derivative depends on how x moves with u (the
  answer must be held, never a number);
- diff by x of random polynomials and trigonometric terms (the neighbours);
- tanLine and normal of such functions at one point and at lists of points;
- sums of polynomial, geometric and telescoping terms and products of
  rational terms (k + a)/(k + b), 1 + a/k, 1 - 1/k^2 over numeric, symbolic
  and reversed ranges.
Each line runs in Standard, Decimal, Complex and Assistant modes.

Judging: the printed answer is read back into sympy and compared with the
truth at several values of its names (whole values of n and m for the
signs, where the truth is the explicit sum or product). An error, Undefined
where the truth is undefined, and an answer still holding diff, the sum or
the product sign count as honest; an answer that differs is wrong.

Run:  python3 tools/oracles/derivative_lines_volume_check.py NEW_CASLINE BASE_CASLINE [--write]
It prints the counts right/wrong/honest for both binaries and every line
right in the base and not in the new one; --write rewrites the case file
with the lines the base got wrong that the new one gets right (a sample)
and a modest sample of the rest.
"""
import os
import random
import subprocess
import sys

import sympy
from sympy.parsing.sympy_parser import (convert_xor, factorial_notation, implicit_multiplication,
                                        parse_expr, standard_transformations)

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "backup", "algebra", "tests", "cases", "derivative_lines_oracle.txt")
X, N, M, J, K = sympy.symbols("x n m j k")
MODES = {"standard": [], "decimal": ["--decimal"], "complex": ["--complex"], "assistant": ["--display", "assistant"]}
HELD = ("diff(", "∑", "∏")
rng = random.Random(28)

# (typed, sympy) pairs of the expressions taken as the variable
INNER = [("sin(x)", sympy.sin(X)), ("cos(x)", sympy.cos(X)), ("ln(x)", sympy.log(X)), ("x^2", X**2),
         ("ℯ^x", sympy.exp(X)), ("√(x)", sympy.sqrt(X)), ("tan(x)", sympy.tan(X)), ("x^3", X**3)]


def poly_text(coeffs, u):
    terms = []
    for power, c in enumerate(coeffs):
        if c == 0:
            continue
        terms.append(f"({c})*({u})^{power}" if power else f"({c})")
    return "+".join(terms) or "0"


def poly_value(coeffs, u):
    return sum(c * u**p for p, c in enumerate(coeffs))


def rand_coeffs(degree):
    coeffs = [rng.randint(-5, 5) for _ in range(degree + 1)]
    coeffs[-1] = coeffs[-1] or 1
    return coeffs


def random_function():
    """A random function of x as (typed, sympy)."""
    kind = rng.randrange(3)
    if kind == 0:
        c = rand_coeffs(rng.randint(1, 4))
        return poly_text(c, "x"), poly_value(c, X)
    a, b = rng.randint(1, 3), rng.randint(-3, 3)
    if kind == 1:
        return f"{b}*x+sin({a}*x)", b * X + sympy.sin(a * X)
    return f"x^2*cos({a}*x)+{b}", X**2 * sympy.cos(a * X) + b


def diff_lines():
    lines = []
    for _ in range(70):
        u_text, u = INNER[rng.randrange(len(INNER))]
        c = rand_coeffs(rng.randint(1, 4))
        order = rng.choice([1, 1, 1, 2, 3])
        t = sympy.Symbol("t")
        truth = sympy.diff(poly_value(c, t), t, order)
        text = poly_text(c, u_text)
        if rng.random() < 0.3:
            p = rng.choice([-2, 2, 3, sympy.Rational(1, 2)])
            lines.append(("diff", f"diff({text},{u_text},{order},{p})", truth.subs(t, p)))
        else:
            lines.append(("diff", f"diff({text},{u_text},{order})", truth.subs(t, u)))
    # x outside the expression: no one derivative, the line must be held
    for u_text, u in INNER:
        # x is a whole power of √(x) alone: (√x)^2 + x is 2 (√x)^2
        truth = 4 * u if u_text == "√(x)" else None
        lines.append(("diff", f"diff(({u_text})^2+x,{u_text})", truth))
    lines.append(("diff", "diff(x^3,x^2)", None))
    for _ in range(40):
        f_text, f = random_function()
        order = rng.choice([1, 2])
        lines.append(("diff", f"diff({f_text},x,{order})", sympy.diff(f, X, order)))
    return lines


def line_truth(f, point, normal):
    slope = sympy.diff(f, X).subs(X, point)
    value = f.subs(X, point)
    if normal:
        if slope == 0:
            return sympy.nan
        return value - (X - point) / slope
    return value + slope * (X - point)


def line_lines():
    lines = []
    for _ in range(60):
        f_text, f = random_function()
        normal = rng.random() < 0.5
        command = "normal" if normal else "tanLine"
        points = [rng.randint(-3, 3) for _ in range(rng.randint(1, 3))]
        if len(points) == 1 and rng.random() < 0.5:
            lines.append(("line", f"{command}({f_text},x,{points[0]})", line_truth(f, points[0], normal)))
            continue
        truths = [line_truth(f, p, normal) for p in points]
        point_text = "{" + ",".join(str(p) for p in points) + "}"
        lines.append(("line", f"{command}({f_text},x,{point_text})", truths))
    return lines


def explicit(term, lo, hi, product):
    """The sum or product over whole bounds, reversed ranges by convention."""
    if hi < lo:
        inner = explicit(term, hi + 1, lo - 1, product)
        if product:
            return sympy.nan if inner == 0 else 1 / inner
        return -inner
    values = [term.subs(K, v) for v in range(lo, hi + 1)]
    if any(v.has(sympy.zoo, sympy.nan) for v in values):
        return sympy.nan
    return sympy.Mul(*values) if product else sympy.Add(*values)


def sign_lines():
    lines = []
    sums = [("k^2", K**2), ("k^3-k", K**3 - K), ("2^k", 2**K), ("k*2^k", K * 2**K), ("1/(k*(k+1))", 1 / (K * (K + 1))),
            ("1/((k+1)*(k+2))", 1 / ((K + 1) * (K + 2))), ("3*k+1", 3 * K + 1), ("(1/3)^k", sympy.Rational(1, 3)**K)]
    products = [("k", K), ("k+2", K + 2), ("2^k", 2**K)]
    for a in range(0, 4):
        for b in range(1, 4):
            if a != b:
                products.append((f"(k+{a})/(k+{b})", (K + a) / (K + b)))
    for a in range(1, 4):
        products.append((f"1+{a}/k", 1 + sympy.Integer(a) / K))
    products.append(("1-1/k^2", 1 - 1 / K**2))
    products.append(("1-1/k", 1 - 1 / K))
    for sign, table in (("Σ", sums), ("Π", products)):
        product = sign == "Π"
        for text, term in table:
            lo = 2 if product and ("/k" in text or text == "k") else 1
            if product and "/k" in text and "^2" in text:
                lo = 2
            for hi_text in ("n", "n+2", "20", str(lo + 3), str(lo - 3)):
                lines.append(("sign", f"{sign}({text},k,{lo},{hi_text})", (term, lo, hi_text, product)))
            lines.append(("sign", f"{sign}({text},k,m,n)", (term, "m", "n", product)))
    # a modulus that is a name: the terms depend on it, whatever the range
    for text, term in (("mod(k,j)*cos(k)", sympy.Mod(K, J) * sympy.cos(K)), ("mod(k,j)*k", sympy.Mod(K, J) * K),
                       ("mod(k,j)", sympy.Mod(K, J))):
        for hi in (4, 7, 13, 30):
            lines.append(("modsum", f"Σ({text},k,2,{hi})", (term, 2, hi)))
    return lines


def read_answer(printed, extra=None):
    s = printed.strip()
    for a, b in (("×", "*"), ("ⅇ", "E"), ("π", "pi"), ("√(", "sqrt("), ("ⅈ", "I"), ("{", "["), ("}", "]"),
                 ("ᴇ", "e"), ("−", "-")):
        s = s.replace(a, b)
    transformations = standard_transformations + (convert_xor, factorial_notation, implicit_multiplication)
    return parse_expr(s, local_dict={"x": X, "n": N, "m": M, "j": J, "E": sympy.E, "I": sympy.I, "pi": sympy.pi,
                                     "mod": sympy.Mod, **(extra or {})},
                      transformations=transformations)


def close(a, b, tol=1e-8):
    a, b = complex(sympy.N(a, 30)), complex(sympy.N(b, 30))
    return abs(a - b) <= tol * max(1.0, abs(b))


def undefined(value):
    return value is sympy.nan or (hasattr(value, "has") and value.has(sympy.nan, sympy.zoo))


def judge(kind, line, truth, printed, mode):
    if printed.startswith("ERROR") or any(h in printed for h in HELD):
        if kind == "diff" and truth is None and "diff(" in printed:
            return "right"
        return "honest"
    if printed == "Undefined":
        if kind == "sign":
            term, lo, hi, product = truth
            if isinstance(hi, str) and not hi.lstrip("-").isdigit():
                return "honest"
            return "right" if undefined(explicit(term, lo, int(hi), product)) else "honest"
        if kind == "line" and not isinstance(truth, list) and undefined(truth):
            return "right"
        if kind == "line" and isinstance(truth, list) and any(undefined(t) for t in truth):
            return "right"
        return "honest"
    try:
        got = read_answer(printed)
    except Exception:  # noqa: BLE001 - an answer sympy cannot read is judged wrong
        return "wrong"
    # decimal answers show ten digits
    tol = 1e-7 if mode == "decimal" else 1e-8
    if kind == "diff":
        if truth is None:
            return "wrong"
        for xv in (sympy.Rational(3, 7), sympy.Rational(6, 5), sympy.Rational(9, 4)):
            if not close(got.subs(X, xv), sympy.sympify(truth).subs(X, xv), tol):
                return "wrong"
        return "right"
    if kind == "line":
        truths = truth if isinstance(truth, list) else [truth]
        gots = list(got) if isinstance(got, (list, tuple)) else [got]
        if len(gots) != len(truths):
            return "wrong"
        for g, t in zip(gots, truths):
            # an element Undefined (Assistant keeps it in the list)
            if undefined(t) or g == sympy.Symbol("Undefined"):
                if undefined(t) and g == sympy.Symbol("Undefined"):
                    continue
                return "wrong"
            for xv in (sympy.Rational(1, 3), sympy.Rational(5, 2)):
                if not close(g.subs(X, xv), t.subs(X, xv), tol):
                    return "wrong"
        return "right"
    if kind == "modsum":
        term, lo, hi = truth
        for jv in (2, 3, 5):
            want = explicit(term.subs(J, jv), lo, hi, False)
            value = got.subs(J, jv)
            if not close(value, want, tol):
                return "wrong"
        return "right"
    term, lo, hi, product = truth
    samples = []
    for nv in (4, 5, 7, 9):
        for mv in ([2, 3] if lo == "m" else [None]):
            low = mv if mv is not None else lo
            high = int(str(sympy.sympify(hi).subs(N, nv)))
            samples.append((nv, mv, explicit(term, low, high, product)))
    for nv, mv, want in samples:
        value = got.subs({N: nv, M: mv}) if mv is not None else got.subs(N, nv)
        if undefined(want):
            if not undefined(value):
                return "wrong"
            continue
        try:
            if not close(value, want, tol):
                return "wrong"
        except TypeError:
            return "wrong"
    return "right"


def run(binary, mode, inputs):
    env = dict(os.environ)
    env["LD_LIBRARY_PATH"] = os.path.dirname(os.path.abspath(binary))
    out = subprocess.run([binary] + MODES[mode], input="\n".join(inputs) + "\n", capture_output=True, text=True,
                         env=env, timeout=3000).stdout.splitlines()
    if len(out) != len(inputs):
        raise SystemExit(f"{binary} {mode}: {len(out)} answers for {len(inputs)} lines")
    return out


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    new_bin, base_bin = args[0], args[1]
    lines = diff_lines() + line_lines() + sign_lines()
    inputs = [line for _, line, _ in lines]
    counts = {"new": {"right": 0, "wrong": 0, "honest": 0}, "base": {"right": 0, "wrong": 0, "honest": 0}}
    regressions, mended, kept = [], [], []
    for mode in MODES:
        new_out = run(new_bin, mode, inputs)
        base_out = run(base_bin, mode, inputs)
        for (kind, line, truth), new, base in zip(lines, new_out, base_out):
            a = judge(kind, line, truth, new, mode)
            b = judge(kind, line, truth, base, mode)
            counts["new"][a] += 1
            counts["base"][b] += 1
            if a == "wrong":
                print(f"WRONG [{mode}] {line} => {new}")
            if a == "honest":
                print(f"HONEST [{mode}] {line} => {new}")
            if b == "right" and a != "right":
                regressions.append((mode, line, base, new))
            if a == "right" and b != "right":
                mended.append((mode, line, new))
            elif a == "right":
                kept.append((mode, line, new))
    total = len(lines) * len(MODES)
    print(f"lines: {total}")
    for who in ("base", "new"):
        c = counts[who]
        print(f"{who}: right {c['right']}, wrong {c['wrong']}, honest {c['honest']}")
    print(f"right in base, not in new: {len(regressions)}")
    for mode, line, base, new in regressions:
        print(f"REGRESSION [{mode}] {line}: base {base} / new {new}")
    print(f"mended: {len(mended)}")
    if "--write" in sys.argv:
        picked = rng.sample(mended, min(40, len(mended))) + rng.sample(kept, min(20, len(kept)))
        with open(OUT, "w", encoding="utf-8") as out:
            out.write("# Generated by tools/oracles/derivative_lines_volume_check.py; do not edit.\n")
            for mode in MODES:
                rows = sorted((line, new) for m, line, new in picked if m == mode)
                if not rows:
                    continue
                out.write({"standard": "--standard\n--real\n--display algebra\n", "decimal": "--decimal\n--real\n",
                           "complex": "--standard\n--complex\n", "assistant": "--real\n--display assistant\n"}[mode])
                out.write(f"# diff, tanLine, normal and signs judged by sympy, {mode}\n")
                for line, new in rows:
                    out.write(f"{line} => {new}\n")


if __name__ == "__main__":
    main()
