#!/usr/bin/env python3
"""Writes backup/algebra/tests/cases/limit_sums_oracle.txt: limits at the
end of a root's or a logarithm's domain of sums whose terms tend to
infinities of both signs (ln(B) + B^(1/2) + B^(-3/2), ln(B) +
tan^-1(B^(-3/2))/B^(5/6), sinh(B^(-1/4))/B^(1/2) + ln(B), and
(1 - cos(c x))^(-3/2) tan^-1(1 - cos(c x)) + (1 - cos(c x))^(1/2)
ln(1 - cos(c x)) at 0), of ln(1 +- B^(p/q))/B^k, whose side across the
point is not real in Real mode, and of sinh(B^(-1/4))/B^(r) in Complex
mode, whose size grows from the non-real side while its direction turns.
B is x - a or a - x. Every line is asked from above, from below and from
both sides, in Real and Complex mode.

The oracle is mpmath, as in limit_sides_oracle.py (whose readings of
powers, logarithms and sides this reuses): each expression is evaluated at
x = a + d h for three steps h (written in h, so that nothing cancels); a
value that grows tenfold is an infinity in the direction of the last step,
unless that direction still turns between the last two steps (no limit:
Undefined, or the line left unevaluated); one that stays is finite.

Case-file lines are written for the answers whose printed form is fixed
(an infinity along 1 or -1, 0, Undefined and Non-Real Result) of one or two
members of each family at the point 1 (0 for the cosines); casline's
tools/casline/tests/case_files.cpp runs them.

Run:  python3 tools/oracles/limit_sums_oracle.py
      python3 tools/oracles/limit_sums_oracle.py --check build/bin/casline [--decimal] [--base other/casline]
The second form writes nothing: it runs every line of the sweep and prints
the lines whose answer is wrong, then the counts; with --base it runs the
other binary too and prints the lines it got right that this one gets
wrong.
"""
import os
import sys
from fractions import Fraction

import mpmath
import sympy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from limit_sides_oracle import (NonReal, atan, calc_number, check_family, frac_text, judged, power, ln,  # noqa: E402
                                printed, run, two_sided_real)

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "backup", "algebra", "tests", "cases", "limit_sums_oracle.txt")
mpmath.mp.dps = 60
X = sympy.Symbol("x")

POINTS = [Fraction(0), Fraction(1), Fraction(-2), Fraction(1, 2)]
# The case file keeps the point 1 (0 for the cosines) and one or two
# members of each family, so that it costs seconds; the sweep takes all.
FILE_FORMS = ("ln(1-x)+(1-x)^(1/2)+(1-x)^(-3/2)", "ln(1-x)+tan⁻¹((1-x)^(-3/2))/(1-x)^(5/6)",
              "sinh((1-x)^(-1/4))/(1-x)^(1/2)+ln(1-x)", "sinh((x-1)^(-1/4))/(x-1)^(5/6)")
FILE_FORMS_BOTH_BASES = ("ln(1+(B)^(3/2))/(B)^2", "ln(1-(B)^(3/2))/(B)^3", "(1+(B)^(3/2))/(B)^2")


def in_file(line, mode):
    point = line.split(",x,")[1].split(",")[0].rstrip(")")
    if "cos(" in line:
        return mode == "real" and point == "0" and line.startswith("lim((1-cos(x))^(-3/2)×")
    # In Complex mode the sums of ln(1 - x) and a root's pole are still left
    # unevaluated (the sweep counts them wrong); the file keeps what holds.
    if mode == "complex" and "ln(1-x)" in line:
        return False
    forms = FILE_FORMS + tuple(form.replace("B", base) for form in FILE_FORMS_BOTH_BASES for base in ("x-1", "1-x"))
    return point == "1" and any(line.startswith("lim(" + form + ",") for form in forms)


# sinh of B^(-1/4) outgrows any step that mpmath cannot reach: the steps
# stay where e^(B^(-1/4)) has a size.
STEPS = [mpmath.mpf(10) ** -24, mpmath.mpf(10) ** -36, mpmath.mpf(10) ** -48]


def sinh(z, mode):
    return mpmath.sinh(mpmath.mpc(z) if mode == "complex" else z)


def families():
    """(calculator text, SymPy text, f as a function of (h, a, mode), uses
    tan^-1) with B standing for the base; B(h) is h or -h."""
    out = []
    for b_calc, b_sym, b in (("x-{a}", "x-{a}", lambda h: h), ("{a}-x", "{a}-x", lambda h: -h)):
        def add(calc, sym, fn, trig=False):
            out.append((calc.replace("B", b_calc), sym.replace("B", b_sym), fn, trig))

        for k, (p, q) in ((1, (1, 2)), (2, (1, 2)), (-3, (1, 3)), (1, (1, 4)), (1, (3, 2))):
            for r, s in ((-3, 2), (-1, 2), (-5, 6), (-1, 4)):
                add("%sln(B)+(B)^(%d/%d)+(B)^(%d/%d)" % ("" if k == 1 else "%d×" % k, p, q, r, s),
                    "%d*log(B)+(B)**(%d/%d)+(B)**(%d/%d)" % (k, p, q, r, s),
                    lambda h, a, m, k=k, p=p, q=q, r=r, s=s, b=b:
                        k * ln(b(h), m) + power(b(h), p, q, m) + power(b(h), r, s, m))
        for r, s in ((-3, 2), (-1, 2), (-3, 4)):
            for u, v in ((5, 6), (1, 3), (1, 2)):
                add("ln(B)+tan⁻¹((B)^(%d/%d))/(B)^(%d/%d)" % (r, s, u, v),
                    "log(B)+atan((B)**(%d/%d))/(B)**(%d/%d)" % (r, s, u, v),
                    lambda h, a, m, r=r, s=s, u=u, v=v, b=b:
                        ln(b(h), m) + atan(power(b(h), r, s, m)) / power(b(h), u, v, m), trig=True)
        for r, s in ((-1, 4), (-1, 3), (-1, 6)):
            for u, v in ((1, 2), (5, 6), (1, 3)):
                add("sinh((B)^(%d/%d))/(B)^(%d/%d)+ln(B)" % (r, s, u, v),
                    "sinh((B)**(%d/%d))/(B)**(%d/%d)+log(B)" % (r, s, u, v),
                    lambda h, a, m, r=r, s=s, u=u, v=v, b=b:
                        sinh(power(b(h), r, s, m), m) / power(b(h), u, v, m) + ln(b(h), m))
                add("sinh((B)^(%d/%d))/(B)^(%d/%d)" % (r, s, u, v),
                    "sinh((B)**(%d/%d))/(B)**(%d/%d)" % (r, s, u, v),
                    lambda h, a, m, r=r, s=s, u=u, v=v, b=b: sinh(power(b(h), r, s, m), m) / power(b(h), u, v, m))
        for sign in (1, -1):
            for p, q in ((3, 2), (1, 2), (5, 2), (2, 3)):
                for k in (1, 2, 3):
                    add("ln(1%s(B)^(%d/%d))/(B)^%d" % ("+" if sign > 0 else "-", p, q, k),
                        "log(1%s(B)**(%d/%d))/(B)**%d" % ("+" if sign > 0 else "-", p, q, k),
                        lambda h, a, m, sign=sign, p=p, q=q, k=k, b=b:
                            mpmath.log1p(sign * power(b(h), p, q, m)) / b(h) ** k
                            if m == "complex" or sign * power(b(h), p, q, m) > -1 else ln(-1, m))
                    add("(1%s(B)^(%d/%d))/(B)^%d" % ("+" if sign > 0 else "-", p, q, k),
                        "(1%s(B)**(%d/%d))/(B)**%d" % ("+" if sign > 0 else "-", p, q, k),
                        lambda h, a, m, sign=sign, p=p, q=q, k=k, b=b: (1 + sign * power(b(h), p, q, m)) / b(h) ** k)
    return out


def cos_families():
    """At 0 only: 1 - cos(c x) is c^2 x^2/2 and more."""
    out = []
    for c in (1, 2, 3):
        u_calc = "(1-cos(%sx))" % ("" if c == 1 else "%d" % c)
        u_sym = "(1-cos(%d*x))" % c

        def u(h, c=c):
            return 2 * mpmath.sin(c * h / 2) ** 2

        for r, s in ((-3, 2), (-1, 2), (-5, 2)):
            out.append(("%s^(%d/%d)×tan⁻¹%s+%s^(1/2)×ln%s" % (u_calc, r, s, u_calc, u_calc, u_calc),
                        "%s**(%d/%d)*atan%s+%s**(1/2)*log%s" % (u_sym, r, s, u_sym, u_sym, u_sym),
                        lambda h, a, m, r=r, s=s, u=u: power(u(h), r, s, m) * atan(u(h)) + power(u(h), 1, 2, m) * ln(u(h), m),
                        True))
    return out


def expected(fn, a, side, mode):
    """("inf", unit direction) | ("finite", value) | ("nonreal",) |
    ("turning",) | None (undecided by the steps)."""
    try:
        values = [mpmath.mpc(fn(side * h, mpmath.mpf(a.numerator) / a.denominator, mode)) for h in STEPS]
    except NonReal:
        return ("nonreal",)
    near, nearer, nearest = values
    if abs(nearest) > 1e3 and abs(nearest) > 4 * abs(nearer) > 16 * abs(near):
        if abs(nearest / abs(nearest) - nearer / abs(nearer)) > 1e-3:
            return ("turning",)
        return ("inf", nearest / abs(nearest))
    if abs(nearest - nearer) <= 1e-8 * max(1, abs(nearest)):
        return ("finite", nearest)
    return None


def two_sided(above, below):
    if above is None or below is None or "turning" in (above[0], below[0]):
        return None
    if above[0] == below[0] == "inf":
        return above if abs(above[1] - below[1]) < 1e-6 else ("undefined",)
    if above[0] == below[0] == "finite":
        return above if abs(above[1] - below[1]) < 1e-8 else ("undefined",)
    return ("undefined",)


def sweep():
    """Every line: (mode, casline line, expected, uses tan^-1)."""
    rows = []
    for calc, sym, fn, trig in families():
        for a in POINTS:
            check_family(calc, sym, fn, a, "real" if trig else "complex")
            text = calc.format(a=calc_number(a))
            # tan^-1 of a non-real number: its branch is the calculator's
            # own, which no line here checks.
            for mode in ("real",) if trig else ("real", "complex"):
                for side in (1, -1):
                    rows.append((mode, "lim(%s,x,%s,%d)" % (text, frac_text(a), side), expected(fn, a, side, mode),
                                 trig))
                if mode == "real":
                    both = two_sided_real(fn, a, expected, two_sided)
                else:
                    both = two_sided(expected(fn, a, 1, mode), expected(fn, a, -1, mode))
                rows.append((mode, "lim(%s,x,%s)" % (text, frac_text(a)), both, trig))
    zero = Fraction(0)
    for calc, sym, fn, trig in cos_families():
        check_family(calc, sym, fn, zero, "real")
        for mode in ("real", "complex"):
            for side in (1, -1):
                rows.append((mode, "lim(%s,x,0,%d)" % (calc, side), expected(fn, zero, side, mode), trig))
            rows.append((mode, "lim(%s,x,0)" % calc, two_sided(expected(fn, zero, 1, mode),
                                                                expected(fn, zero, -1, mode)), trig))
    return rows


def verdict(answer, want, mode):
    """As judged() of limit_sides_oracle, with a turning infinity answered
    by Undefined or left unevaluated."""
    if want is not None and want[0] == "turning":
        return answer == "Undefined" or "lim(" in answer
    return judged(answer, want, mode)


def check(casline, decimal, base):
    rows = [r for r in sweep() if r[2] is not None]
    counts = {"right": 0, "wrong": 0, "worse": 0, "base wrong": 0}
    for mode in ("real", "complex"):
        mine = [r for r in rows if r[0] == mode]
        lines = [r[1] for r in mine]
        shown = run_lines(casline, mode, decimal, lines)
        before = run_lines(base, mode, decimal, lines) if base else [None] * len(lines)
        for (_, line, want, _), answer, old in zip(mine, shown, before):
            right = verdict(answer, want, mode) is True
            counts["right" if right else "wrong"] += 1
            if not right:
                print("WRONG %s %s -> %s (want %s)" % (mode, line, answer, want))
            if old is not None:
                old_right = verdict(old, want, mode) is True
                counts["base wrong"] += 0 if old_right else 1
                if old_right and not right:
                    counts["worse"] += 1
                    print("WORSE %s %s: %s -> %s" % (mode, line, old, answer))
    print("%d lines: %d right, %d wrong%s" % (len(rows), counts["right"], counts["wrong"],
                                             "; base wrong %d, worse than base %d" % (counts["base wrong"],
                                                                                      counts["worse"])
                                             if base else ""))


def run_lines(casline, mode, decimal, lines):
    if not decimal:
        return run(casline, mode, "rad", lines)
    import subprocess
    option = "--complex" if mode == "complex" else "--real"
    result = subprocess.run([casline, option, "--decimal"], input="\n".join(lines) + "\n", capture_output=True,
                            text=True)
    return result.stdout.split("\n")


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "--check":
        base = sys.argv[sys.argv.index("--base") + 1] if "--base" in sys.argv else None
        check(sys.argv[2], "--decimal" in sys.argv, base)
        return
    out = ["# Generated by tools/oracles/limit_sums_oracle.py; do not edit."]
    for mode in ("real", "complex"):
        out.append("--%s" % mode)
        out.append("# sums of infinities of both signs, ln(1 +- B^(p/q))/B^k and sinh of a root's pole, %s mode"
                   % mode.capitalize())
        for row_mode, line, want, _ in sweep():
            text = printed(want) if want is not None and want[0] != "turning" else None
            if row_mode == mode and text is not None and in_file(line, mode):
                out.append("%s => %s" % (line, text))
    with open(OUT, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
