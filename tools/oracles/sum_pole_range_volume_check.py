#!/usr/bin/env python3
"""Volume check of sums and products of rational terms whose poles lie
inside, outside or at the ends of the range, of reversed ranges, of int,
intg, frac and mod of the index over numeric and symbolic ranges, and of
mod with a symbolic modulus; sympy as the oracle. Writer of
backup/algebra/tests/cases/sum_pole_range_oracle.txt.

Lines (seeded): Σ and Π of terms with whole and half-whole poles over
numeric ranges (short, long, reversed, to ±∞), from a number to n, from m
to n and over n..n+3; sums of int/intg/frac/mod of k/q; mod(a, b) of names
and numbers. Standard, Decimal and Assistant modes.

Judging: numeric ranges against the explicit sum or product (sympy
summation for infinite ends), reversed ones by the convention
Σ_a^b = -Σ_{b+1}^{a-1}; an answer with names is compared with the explicit
value at whole values of its bounds (n ≥ lo - 1, and m ≤ n + 1 for a lower
name), those that meet a pole included: a number where the sum has none is
wrong. mod of names is compared with the floored mod at whole values of its
names. A held sign, mod or an error is honest; Undefined is right where
the truth is undefined at every value, else honest.

Run:  python3 tools/oracles/sum_pole_range_volume_check.py NEW_CASLINE BASE_CASLINE [--write] [--mode=NAME]
(with --mode=NAME for each of standard, decimal and assistant side by side,
then --join to put the written sections together).
"""
import decimal
import os
import random
import sys

import sympy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from derivative_lines_volume_check import close, explicit, read_answer, undefined  # noqa: E402
import derivative_lines_volume_check as lines_check  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "backup", "algebra", "tests", "cases", "sum_pole_range_oracle.txt")
K, N, M, X, Y = sympy.symbols("k n m x y")
MODES = {"standard": [], "decimal": ["--decimal"], "assistant": ["--display", "assistant"]}
lines_check.MODES.update(MODES)
HELD = ("∑", "∏", "mod(", "ERROR")
rng = random.Random(30)


def trunc(v):
    return sympy.sign(v) * sympy.floor(abs(v))


PARTS = {"int": trunc, "intg": sympy.floor, "frac": lambda v: v - trunc(v)}

RATIONAL = [("1/(k^2-1)", 1 / (K**2 - 1)), ("1/(k*(k+1))", 1 / (K * (K + 1))),
            ("1/((k-2)*(k-3))", 1 / ((K - 2) * (K - 3))), ("1/(k^2-4)", 1 / (K**2 - 4)),
            ("1/((2k-1)*(2k+1))", 1 / ((2 * K - 1) * (2 * K + 1))), ("1/(k*(k+1)*(k+2))", 1 / (K * (K + 1) * (K + 2))),
            ("(2k+1)/(k^2*(k+1)^2)", (2 * K + 1) / (K**2 * (K + 1)**2)), ("1/((k+4)*(k+5))", 1 / ((K + 4) * (K + 5))),
            ("1/(k*(k+2))", 1 / (K * (K + 2))), ("k/(k+1)-(k-1)/k", K / (K + 1) - (K - 1) / K)]
PRODUCTS = [("1+1/k", 1 + 1 / K), ("(k-1)/(k+1)", (K - 1) / (K + 1)), ("1-1/k^2", 1 - 1 / K**2),
            ("k/(k-3)", K / (K - 3))]


def rational_lines():
    lines = []
    for sign, table in (("Σ", RATIONAL), ("Π", PRODUCTS)):
        product = sign == "Π"
        for text, term in table:
            for lo in (-5, -2, -1, 0, 1, 2, 3, 4):
                for hi in sorted({lo + d for d in (-7, -3, -2, -1, 0, 2, 5, 14, 30)} | {rng.randint(-40, 40)}):
                    lines.append(("num", f"{sign}({text},k,{lo},{hi})", (term, lo, hi, product)))
                for hi in ("n", "n+2"):
                    lines.append(("upper", f"{sign}({text},k,{lo},{hi})", (term, lo, hi, product)))
                if not product:
                    lines.append(("inf", f"Σ({text},k,{lo},∞)", (term, lo)))
            for lo, hi in (("m", "n"), ("m", "10"), ("n", "n+3"), ("n-2", "n+1"), ("m", "m+12")):
                lines.append(("lower", f"{sign}({text},k,{lo},{hi})", (term, lo, hi, product)))
            if not product:
                lines.append(("minf", f"Σ({text},k,-∞,-6)", (term, -6)))
                lines.append(("minf", f"Σ({text},k,-∞,3)", (term, 3)))
    return lines


def step_lines():
    lines = []
    for part in ("frac", "int", "intg"):
        for q in (2, 3, 4, 6, 7):
            text = f"{part}(k/{q})"
            term = PARTS[part](K / q)
            for lo, hi in ((1, 4), (-5, 3), (0, 30), (2, 300)):
                lines.append(("num", f"Σ({text},k,{lo},{hi})", (term, lo, hi, False)))
            for lo, hi in (("n", "n+3"), ("n", "n+2"), ("n-1", "n+5")):
                lines.append(("lower", f"Σ({text},k,{lo},{hi})", (term, lo, hi, False)))
    for q in (2, 3, 5):
        for lo, hi in ((1, 4), (-4, 20)):
            lines.append(("num", f"Σ(mod(k,{q}),k,{lo},{hi})", (sympy.Mod(K, q), lo, hi, False)))
        lines.append(("lower", f"Σ(mod(k,{q}),k,n,n+3)", (sympy.Mod(K, q), "n", "n+3", False)))
    return lines


def mod_lines():
    lines = []
    for a in (-3, -2, -1, 1, 2, 3, 5):
        for b in (-2, 1, 2, 3):
            lines.append(("mod", f"mod({a}x,{b}x)", (a * X, b * X)))
    pairs = [("x^2", "2x", X**2, 2 * X), ("x^3", "x", X**3, X), ("2x+1", "x", 2 * X + 1, X), ("x*y", "x", X * Y, X),
             ("x+y", "x", X + Y, X), ("x^2+x", "x", X**2 + X, X), ("3x+2y", "x", 3 * X + 2 * Y, X),
             ("x", "x*y", X, X * Y), ("6x", "4", 6 * X, 4), ("5", "x", 5, X), ("x/2", "x", X / 2, X),
             ("x^2", "-x", X**2, -X), ("2x^2+x", "2x", 2 * X**2 + X, 2 * X), ("x+1", "2x+2", X + 1, 2 * X + 2)]
    for at, bt, a, b in pairs:
        lines.append(("mod", f"mod({at},{bt})", (a, b)))
    for a, b in ((7, 3), (-7, 3), (7, -3), (sympy.Rational(7, 2), 2), (5, sympy.Rational(3, 2))):
        lines.append(("mod", f"mod({a},{b})", (sympy.sympify(a), sympy.sympify(b))))
    return lines


STEPS = {name: sympy.Function(name.upper() + "_") for name in PARTS}


def read(printed):
    return read_answer(printed.replace("∞", "oo"), {"oo": sympy.oo, **STEPS})


def evaluate(got, values):
    """The answer at the values, with the calculator's int, intg and frac."""
    value = got.subs(values)
    for name, fn in STEPS.items():
        value = value.replace(fn, PARTS[name])
    return value


def convention(term, lo, hi, product):
    """The explicit sum or product; the empty range lo..lo-1 gives 0 or 1,
    a reversed one minus the sum (one over the product) from hi+1 to lo-1."""
    if hi == lo - 1:
        return sympy.Integer(1 if product else 0)
    if hi < lo - 1:
        inner = convention(term, hi + 1, lo - 1, product)
        if undefined(inner):
            return sympy.nan
        if product:
            return sympy.nan if inner == 0 else 1 / inner
        return -inner
    return explicit(term, lo, hi, product)


INFINITE = {}


def infinite_sum(term, end, upward):
    """Σ from end to ∞, or from -∞ to end (as the sum of t(-k) from -end,
    which sympy closes where the other form hangs)."""
    key = (str(term), end, upward)
    if key not in INFINITE:
        INFINITE[key] = (sympy.summation(term, (K, end, sympy.oo)) if upward else
                         sympy.summation(term.subs(K, -K), (K, -end, sympy.oo)))
    return INFINITE[key]


def floored(a, b):
    return a if b == 0 else sympy.Mod(a, b)


SAMPLES = {}


def samples(kind, truth):
    """(values of the names, truth there) pairs for a line with names."""
    key = (kind, str(truth))
    if key not in SAMPLES:
        SAMPLES[key] = sample_truths(kind, truth)
    return SAMPLES[key]


def sample_truths(kind, truth):
    term, lo, hi, product = truth
    out = []
    if kind == "upper":
        for nv in range(lo - 1, lo + 12):
            high = int(sympy.sympify(hi).subs(N, nv))
            if high >= lo - 1:
                out.append(({N: nv}, convention(term, lo, high, product)))
        return out
    lo_e, hi_e = sympy.sympify(lo), sympy.sympify(hi)
    for mv in range(-8, 3):
        for nv in range(-6, 6):
            values = {M: mv, N: nv}
            low, high = int(lo_e.subs(values)), int(hi_e.subs(values))
            if high >= low - 1 and (M in lo_e.free_symbols or mv == 0):
                out.append(({M: mv, N: nv}, convention(term, low, high, product)))
    return out


def judge(kind, truth, printed, mode):
    if any(h in printed for h in HELD):
        return "honest"
    tol = 1e-7 if mode == "decimal" else 1e-8
    if kind == "num":
        want = convention(*truth)
        if printed == "Undefined":
            return "right" if undefined(want) else "wrong"
        return "wrong" if undefined(want) else compare(printed, {}, want, tol)
    if kind in ("inf", "minf"):
        term, end = truth
        poles = [r for r in sympy.solve(sympy.denom(sympy.together(term)), K) if r.is_integer]
        inside = [r for r in poles if (r >= end if kind == "inf" else r <= end)]
        want = sympy.nan if inside else infinite_sum(term, end, kind == "inf")
        if printed == "Undefined":
            return "right" if undefined(want) else "wrong"
        return "wrong" if undefined(want) else compare(printed, {}, want, tol)
    if kind == "mod":
        a, b = truth
        pts = [{X: xv, Y: yv} for xv in (-7, -3, -2, -1, 1, 2, 3, 5, 8) for yv in (-4, -1, 2, 3, 7)]
        if printed == "Undefined":
            return "wrong"
        return compare_all(printed, [(p, floored(sympy.sympify(a).subs(p), sympy.sympify(b).subs(p))) for p in pts], tol)
    pairs = samples(kind, truth)
    if printed == "Undefined":
        return "right" if all(undefined(w) for _, w in pairs) else "honest"
    return compare_all(printed, pairs, tol)


def compare(printed, values, want, tol):
    return compare_all(printed, [(values, want)], tol)


def falls_short(f):
    """A decimal shown for a fraction p/q (q <= 64) whose 13-digit value, the
    one the engine keeps, lies below it: q times it is no whole number."""
    r = sympy.nsimplify(abs(f), tolerance=1e-9, rational=True)
    if r.q == 1 or r.q > 64:
        return False
    with decimal.localcontext() as ctx:
        ctx.prec, ctx.rounding = 13, decimal.ROUND_HALF_UP
        kept = +(decimal.Decimal(r.p) / decimal.Decimal(r.q))
    return sympy.Rational(str(kept)) < r


def compare_all(printed, pairs, tol):
    try:
        got = read(printed)
    except Exception:  # noqa: BLE001 - an answer sympy cannot read is judged wrong
        return "wrong"
    # int/intg/frac of a name times such a decimal miss at whole values
    # (frac(0.3333333333333*3) is 0.9999999999999); the ten digits shown hide it
    for fn in STEPS.values():
        for call in got.atoms(fn):
            if call.free_symbols and any(falls_short(f) for f in call.atoms(sympy.Float)):
                return "wrong"
    for values, want in pairs:
        try:
            value = evaluate(got, values)
            if undefined(want) or undefined(value):
                if undefined(want) != undefined(value):
                    return "wrong"
                continue
            if not close(value, want, tol):
                return "wrong"
        except (TypeError, ValueError, ZeroDivisionError):
            return "wrong"
    return "right"


HEADER = "# Generated by tools/oracles/sum_pole_range_volume_check.py; do not edit.\n"


def join_parts():
    """--join: the sections that --mode=NAME --write left, in one file."""
    with open(OUT, "w", encoding="utf-8") as out:
        out.write(HEADER)
        for mode in ("standard", "decimal", "assistant"):
            part = f"{OUT}.{mode}"
            with open(part, encoding="utf-8") as section:
                out.write(section.read())
            os.remove(part)


def main():
    if "--join" in sys.argv:
        join_parts()
        return
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    new_bin, base_bin = args[0], args[1]
    # --mode=NAME runs one mode (the modes can then run side by side)
    for a in sys.argv[1:]:
        if a.startswith("--mode="):
            for name in list(MODES):
                if name != a.split("=", 1)[1]:
                    del MODES[name]
    lines = rational_lines() + step_lines() + mod_lines()
    inputs = [line for _, line, _ in lines]
    counts = {who: {"right": 0, "wrong": 0, "honest": 0} for who in ("base", "new")}
    regressions, mended, kept, failing = [], [], [], []
    for mode in MODES:
        new_out = lines_check.run(new_bin, mode, inputs)
        base_out = lines_check.run(base_bin, mode, inputs)
        for (kind, line, truth), new, base in zip(lines, new_out, base_out):
            a = judge(kind, truth, new, mode)
            b = judge(kind, truth, base, mode)
            counts["new"][a] += 1
            counts["base"][b] += 1
            if a != "right":
                print(f"{a.upper()} [{mode}] {line} => {new}")
            if a == "wrong":
                failing.append((mode, line, new))
            if b == "right" and a != "right":
                regressions.append((mode, line, base, new))
            if a != "wrong" and b == "wrong":
                mended.append((mode, line, new))
            elif a == "right":
                kept.append((mode, line, new))
    print(f"lines: {len(lines) * len(MODES)}")
    for who in ("base", "new"):
        c = counts[who]
        print(f"{who}: right {c['right']}, wrong {c['wrong']}, honest {c['honest']}")
    print(f"right in base, not in new: {len(regressions)}")
    for mode, line, base, new in regressions:
        print(f"REGRESSION [{mode}] {line}: base {base} / new {new}")
    print(f"mended (wrong in base, not in new): {len(mended)}")
    if "--write" in sys.argv:
        picked = set(rng.sample(mended, min(40, len(mended)))) | set(rng.sample(kept, min(20, len(kept))))
        one = len(MODES) == 1
        with open(f"{OUT}.{next(iter(MODES))}" if one else OUT, "w", encoding="utf-8") as out:
            if not one:
                out.write(HEADER)
            for mode in MODES:
                rows = sorted((line, new) for m, line, new in picked if m == mode)
                if not rows:
                    continue
                out.write({"standard": "--standard\n--real\n--display algebra\n", "decimal": "--decimal\n--real\n",
                           "assistant": "--standard\n--real\n--display assistant\n"}[mode])
                out.write(f"# sums through poles, reversed ranges, int/frac/mod of the index, {mode}\n")
                for line, new in rows:
                    out.write(f"{line} => {new}\n")


if __name__ == "__main__":
    main()
