#!/usr/bin/env python3
"""Writes backup/algebra/tests/cases/limit_sides_oracle.txt: one-sided and
two-sided limits at the end of a root's or a logarithm's domain, where the
answer is an infinity whose sign (in Complex mode its direction) the side
decides: 1/sqrt(a-x), 1/(a-x)^(1/3), (c (x-a))^(-p/q), 1/sqrt(a^2-x^2),
ln(a-x), 1/ln(x-a+1), roots of a cube 1/((x-a)^3)^(p/q) (real on one side
only for an even q), poles beside a factor such as ln(x+5)/(a-x)^(p/q)
and the like, in Real and in Complex mode, and powers with a positive
exponent (limit 0) beside them. The sweep runs in both angle units.

The oracle is mpmath: each expression is evaluated at x = a + d h for
h = 10^-1000 and 10^-(10^12) (written in h, so that nothing cancels), with
principal powers and logarithms in Complex mode and, in Real mode, real odd
roots ((-8)^(1/3) = -2) and Non-Real Result for an even root or a
logarithm of a negative number. A value that grows tenfold between the two
is an infinity in the direction of the second value; one that stays is
finite. Each expression's h form is checked against its typed form
(SymPy, at x = a + d/1000) before it is used.

Case-file lines (the format of backup/algebra/tests/cases/README.md) are
written for the answers whose printed form is fixed (an infinity along 1,
-1, i, -i or a diagonal (±1 ± i)/sqrt(2), 0, Undefined and Non-Real
Result) at the points 1 and -3/2 and the exponents 1/2, 1/3, 2/3, 3/2,
1/4 and 3/4; casline's
tools/casline/tests/case_files.cpp runs them. The sweep (--check) takes
every point and exponent.

Run:  python3 tools/oracles/limit_sides_oracle.py
      python3 tools/oracles/limit_sides_oracle.py --check build/bin/casline
The second form writes nothing: it runs every line of the sweep (all
families, points, sides and both modes) and prints the lines whose answer
is wrong, then the counts.
"""
import os
import re
import subprocess
import sys
from fractions import Fraction

import mpmath
import sympy

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "backup", "algebra", "tests", "cases", "limit_sides_oracle.txt")
mpmath.mp.dps = 50
X = sympy.Symbol("x")


class NonReal(Exception):
    pass


def power(base, p, q, mode):
    """base^(p/q), base an mpmath number, in the mode's reading."""
    if mode == "complex":
        return mpmath.exp(mpmath.mpf(p) / q * mpmath.log(mpmath.mpc(base)))
    base = mpmath.mpf(base)
    if base >= 0:
        return base ** (mpmath.mpf(p) / q)
    if q % 2 == 0:
        raise NonReal()
    value = (-base) ** (mpmath.mpf(p) / q)
    return -value if p % 2 else value


def ln(z, mode):
    if mode == "complex":
        return mpmath.log(mpmath.mpc(z))
    if z <= 0:
        raise NonReal()
    return mpmath.log(z)


def ln1p(h, mode):
    """ln(1 + h) for a tiny h, without rounding 1 + h."""
    return mpmath.log1p(mpmath.mpc(h) if mode == "complex" else h)


def atan(z):
    """tan^-1 z, by its series for a tiny z (mpmath's complex form would
    add 1 to z exactly)."""
    if abs(z) < mpmath.mpf(10) ** -100:
        return z - z ** 3 / 3
    return mpmath.atan(z)


def frac_text(f):
    return str(f.numerator) if f.denominator == 1 else "%d/%d" % (f.numerator, f.denominator)


def calc_number(f):
    """A rational as typed in a line: brackets around a fraction or a sign."""
    text = frac_text(f)
    return "(%s)" % text if ("/" in text or f < 0) else text


# Exponents p/q of the roots (their negatives make the poles).
EXPONENTS = [Fraction(1, 2), Fraction(1, 3), Fraction(2, 3), Fraction(3, 2), Fraction(1, 4), Fraction(3, 4),
             Fraction(5, 3), Fraction(1, 5), Fraction(2, 5), Fraction(5, 4), Fraction(7, 4)]
POINTS = [Fraction(0), Fraction(1), Fraction(2), Fraction(-1), Fraction(1, 2), Fraction(-3, 2)]


def families():
    """(name, calculator text of f at a, SymPy text of f, f as a function of
    (h, a, mode) with x = a + h), for every exponent where one applies."""
    out = []

    def add(name, calc, sym, fn):
        out.append((name, calc, sym, fn))

    add("1/sqrt(a-x)", "1/√({a}-x)", "1/sqrt({a}-x)", lambda h, a, m: 1 / power(-h, 1, 2, m))
    add("1/sqrt(x-a)", "1/√(x-{a})", "1/sqrt(x-{a})", lambda h, a, m: 1 / power(h, 1, 2, m))
    add("-2/sqrt(a-x)", "-2/√({a}-x)", "-2/sqrt({a}-x)", lambda h, a, m: -2 / power(-h, 1, 2, m))
    add("(x+5)/sqrt(a-x)", "(x+5)/√({a}-x)", "(x+5)/sqrt({a}-x)",
        lambda h, a, m: (a + h + 5) / power(-h, 1, 2, m))
    add("1/sqrt(a^2-x^2)", "1/√({a}^2-x^2)", "1/sqrt({a}**2-x**2)",
        lambda h, a, m: 1 / power(-h * (2 * a + h), 1, 2, m))
    add("1/sqrt(3a-3x)", "1/√(3×{a}-3x)", "1/sqrt(3*{a}-3*x)", lambda h, a, m: 1 / power(-3 * h, 1, 2, m))
    for r in EXPONENTS:
        p, q = r.numerator, r.denominator
        e = frac_text(r)
        add("1/(a-x)^(%s)" % e, "1/({a}-x)^(%s)" % e, "1/({a}-x)**(%s)" % e,
            lambda h, a, m, p=p, q=q: 1 / power(-h, p, q, m))
        add("1/(x-a)^(%s)" % e, "1/(x-{a})^(%s)" % e, "1/(x-{a})**(%s)" % e,
            lambda h, a, m, p=p, q=q: 1 / power(h, p, q, m))
        add("(a-x)^(-%s)" % e, "({a}-x)^(-%s)" % e, "({a}-x)**(-%s)" % e,
            lambda h, a, m, p=p, q=q: power(-h, -p, q, m))
        add("3/(2x-2a)^(%s)" % e, "3/(2x-2×{a})^(%s)" % e, "3/(2*x-2*{a})**(%s)" % e,
            lambda h, a, m, p=p, q=q: 3 / power(2 * h, p, q, m))
        add("(a-x)^(%s)" % e, "({a}-x)^(%s)" % e, "({a}-x)**(%s)" % e,
            lambda h, a, m, p=p, q=q: power(-h, p, q, m))
        # Roots of an odd power: real on one side only for an even q.
        add("1/((x-a)^3)^(%s)" % e, "1/((x-{a})^3)^(%s)" % e, "1/((x-{a})**3)**(%s)" % e,
            lambda h, a, m, p=p, q=q: 1 / power(h ** 3, p, q, m))
        add("((a-x)^3)^(%s)" % e, "(({a}-x)^3)^(%s)" % e, "(({a}-x)**3)**(%s)" % e,
            lambda h, a, m, p=p, q=q: power((-h) ** 3, p, q, m))
        # A pole beside a factor that is not 1 at the point.
        add("ln(x+5)/(a-x)^(%s)" % e, "ln(x+5)/({a}-x)^(%s)" % e, "log(x+5)/({a}-x)**(%s)" % e,
            lambda h, a, m, p=p, q=q: ln(a + h + 5, m) / power(-h, p, q, m))
        add("ln(x+5)/(x-a)^(%s)" % e, "ln(x+5)/(x-{a})^(%s)" % e, "log(x+5)/(x-{a})**(%s)" % e,
            lambda h, a, m, p=p, q=q: ln(a + h + 5, m) / power(h, p, q, m))
    add("ln(a-x)", "ln({a}-x)", "log({a}-x)", lambda h, a, m: ln(-h, m))
    add("ln(x-a)", "ln(x-{a})", "log(x-{a})", lambda h, a, m: ln(h, m))
    add("log(a-x)", "log({a}-x)", "log({a}-x)/log(10)", lambda h, a, m: ln(-h, m) / mpmath.log(10))
    add("1/ln(x-a+1)", "1/ln(x-{a}+1)", "1/log(x-{a}+1)", lambda h, a, m: 1 / ln1p(h, m))
    add("ln(a-x)/sqrt(a-x)", "ln({a}-x)/√({a}-x)", "log({a}-x)/sqrt({a}-x)",
        lambda h, a, m: ln(-h, m) / power(-h, 1, 2, m))
    return out


def part_families():
    """Two-sided limits in Real mode of products and quotients with a part
    that is not real on one side of the point: (calculator text, SymPy
    text, f as a function of (h, a, mode))."""
    out = []
    for b_calc, b_sym, b_fn in (("x-{a}", "x-{a}", lambda h: h), ("{a}-x", "{a}-x", lambda h: -h)):
        def add(calc, sym, fn):
            out.append((calc.replace("B", b_calc), sym.replace("B", b_sym), fn))

        for p, q in ((1, 2), (3, 2), (1, 6), (5, 6)):
            add("ln(B)/(B)^(%d/%d)" % (p, q), "log(B)/(B)**(%d/%d)" % (p, q),
                lambda h, a, m, p=p, q=q, b=b_fn: ln(b(h), m) / power(b(h), p, q, m))
            add("(B)^(-%d/%d)×ln(B)" % (p, q), "(B)**(-%d/%d)*log(B)" % (p, q),
                lambda h, a, m, p=p, q=q, b=b_fn: power(b(h), -p, q, m) * ln(b(h), m))
        add("-2ln(B)/√(B)", "-2*log(B)/sqrt(B)", lambda h, a, m, b=b_fn: -2 * ln(b(h), m) / power(b(h), 1, 2, m))
        add("tan⁻¹((B)^(2/3))/√(B)", "atan((B)**(2/3))/sqrt(B)",
            lambda h, a, m, b=b_fn: atan(power(b(h), 2, 3, m)) / power(b(h), 1, 2, m))
        add("tan⁻¹(√(B))/√(B)", "atan(sqrt(B))/sqrt(B)",
            lambda h, a, m, b=b_fn: atan(power(b(h), 1, 2, m)) / power(b(h), 1, 2, m))
        add("(x+5)×tan⁻¹(√(B))/√(B)", "(x+5)*atan(sqrt(B))/sqrt(B)",
            lambda h, a, m, b=b_fn: (a + h + 5) * atan(power(b(h), 1, 2, m)) / power(b(h), 1, 2, m))
    return out


def sum_families():
    """Two-sided limits in Complex mode of a root's pole beside a logarithm:
    from one side an infinity along a non-real direction, from the other
    along another."""
    out = []
    for b_calc, b_sym, b_fn in (("x-{a}", "x-{a}", lambda h: h), ("{a}-x", "{a}-x", lambda h: -h)):
        for p, q in ((1, 4), (3, 4)):
            for k in (1, -2):
                out.append(("(%s)^(-%d/%d)%sln(%s)" % (b_calc, p, q, "+" if k == 1 else "-2", b_calc),
                            "(%s)**(-%d/%d)+(%d)*log(%s)" % (b_sym, p, q, k, b_sym),
                            lambda h, a, m, p=p, q=q, k=k, b=b_fn: power(b(h), -p, q, m) + k * ln(b(h), m)))
    return out


STEPS = [mpmath.mpf(10) ** -1000, mpmath.mpf(10) ** -(10 ** 12)]


def expected(fn, a, side, mode):
    """("inf", unit direction) | ("finite", value) | ("nonreal",) | None
    (undecided by the two steps)."""
    try:
        near, nearer = (mpmath.mpc(fn(side * h, mpmath.mpf(a.numerator) / a.denominator, mode)) for h in STEPS)
    except NonReal:
        return ("nonreal",)
    if abs(nearer) > 1e3 and abs(nearer) > 4 * abs(near):
        return ("inf", nearer / abs(nearer))
    if abs(nearer - near) <= 1e-20 * max(1, abs(nearer)):
        return ("finite", nearer)
    return None


def two_sided(above, below):
    if above is None or below is None or above[0] == "nonreal" or below[0] == "nonreal":
        return None
    if above[0] == below[0] == "inf":
        # Directions near a logarithm approach theirs as 1/ln h: 1e-9 apart
        # at the second step is one direction.
        return above if abs(above[1] - below[1]) < 1e-9 else ("undefined",)
    if above[0] == below[0] == "finite":
        return above if abs(above[1] - below[1]) < 1e-20 else ("undefined",)
    return ("undefined",)


def two_sided_real(fn, a, expected=expected, two_sided=two_sided):
    """Real mode, where one side may not be real: that side's values taken
    on through principal powers and logarithms. Sides that then agree give
    the limit (sqrt(x) at 0 is 0); sides that do not give none. expected and
    two_sided are the readings of one side and of both."""
    above, below = expected(fn, a, 1, "real"), expected(fn, a, -1, "real")
    if above is None or below is None or above[0] == below[0] == "nonreal":
        return None
    if above[0] == "nonreal":
        above = expected(fn, a, 1, "complex")
    if below[0] == "nonreal":
        below = expected(fn, a, -1, "complex")
    return two_sided(above, below)


def check_family(calc, sym, fn, a, mode="complex"):
    """The h form of f agrees with its typed form near a (principal values).
    In Real mode only the sides where f is real are compared (tan^-1 of a
    non-real number is read on other branches)."""
    f = sympy.sympify(sym.format(a="(%s)" % frac_text(a)), locals={"x": X})
    for side in (1, -1):
        h = sympy.Rational(side, 1000)
        try:
            mine = complex(fn(mpmath.mpf(h.p) / h.q, mpmath.mpf(a.numerator) / a.denominator, mode))
        except NonReal:
            continue
        theirs = complex(sympy.N(f.subs(X, a + h), 30))
        if abs(mine - theirs) > 1e-9 * max(1, abs(theirs)):
            sys.exit("%s at %s: h form %r, typed form %r" % (calc, a, mine, theirs))


def sweep():
    """Every line: (mode, casline line, expected)."""
    rows = []
    for name, calc, sym, fn in families():
        for a in POINTS:
            # a^2 - x^2 at 0 is a double zero, negative on both sides: not
            # a side's sign.
            if "a^2" in name and a == 0:
                continue
            check_family(calc, sym, fn, a)
            text = calc.format(a=calc_number(a))
            for mode in ("real", "complex"):
                above = expected(fn, a, 1, mode)
                below = expected(fn, a, -1, mode)
                rows.append((mode, "lim(%s,x,%s,1)" % (text, frac_text(a)), above))
                rows.append((mode, "lim(%s,x,%s,-1)" % (text, frac_text(a)), below))
                rows.append((mode, "lim(%s,x,%s)" % (text, frac_text(a)), two_sided(above, below)))
    for calc, sym, fn in part_families():
        for a in POINTS:
            check_family(calc, sym, fn, a)
            line = "lim(%s,x,%s)" % (calc.format(a=calc_number(a)), frac_text(a))
            rows.append(("real-parts", line, two_sided_real(fn, a)))
    for calc, sym, fn in sum_families():
        for a in POINTS:
            check_family(calc, sym, fn, a)
            line = "lim(%s,x,%s)" % (calc.format(a=calc_number(a)), frac_text(a))
            rows.append(("complex-sums", line, two_sided(expected(fn, a, 1, "complex"), expected(fn, a, -1, "complex"))))
    return rows


# The diagonal directions, e^(±i pi/4) and e^(±3i pi/4), as the
# calculator writes (±1 ± i)/sqrt(2).
DIAGONALS = tuple((complex(re, im) / abs(complex(re, im)),
                   "∞×(%s2^(1/2)/2%s2^(1/2)×ⅈ/2)" % ("" if re > 0 else "-", "+" if im > 0 else "-"))
                  for re in (1, -1) for im in (1, -1))


def direction_text(unit):
    for value, text in ((1, "∞"), (-1, "-∞"), (1j, "∞×ⅈ"), (-1j, "∞×(-ⅈ)")) + DIAGONALS:
        if abs(unit - value) < 1e-12:
            return text
    return None


def printed(want):
    """The printed answer when its form is fixed, else None."""
    if want is None:
        return None
    if want[0] == "inf":
        return direction_text(complex(want[1]))
    if want[0] == "nonreal":
        return "error Non-Real Result"
    if want[0] == "undefined":
        return "Undefined"
    nearest = mpmath.nint(mpmath.re(want[1]))
    if abs(want[1] - nearest) < 1e-30:
        return str(int(nearest))
    return None


# ---- reading casline's answers (--check) ----

def sympy_of(text):
    text = text.replace("×", "*").replace("^", "**").replace("ⅈ", "I").replace("ⅇ", "E").replace("π", "pi")
    text = text.replace("√(", "sqrt(").replace("ln(", "log(").replace("−", "-")
    text = re.sub(r"(\d)\s*\(", r"\1*(", text)
    return sympy.sympify(text)


def judged(shown, want, mode):
    """True when the answer matches, False when it is wrong, None when the
    line's expectation is open (it then counts as neither)."""
    if want is None:
        return None
    if shown.startswith("ERROR"):
        return want[0] == "nonreal" and "Non-Real Result" in shown
    if "lim(" in shown:
        return False
    if want[0] == "nonreal":
        return False
    if shown == "Undefined":
        return want[0] == "undefined"
    try:
        if "∞" in shown:
            if want[0] != "inf":
                return False
            unit = complex(sympy.N(sympy_of(shown.replace("∞", "1")), 30))
            if not mode.startswith("complex") and abs(unit.imag) > 0:
                return False
            return abs(unit / abs(unit) - complex(want[1])) < 1e-9
        if want[0] != "finite":
            return False
        value = complex(sympy.N(sympy_of(shown), 30))
        return abs(value - complex(want[1])) < 1e-9 * max(1, abs(value))
    except (sympy.SympifyError, SyntaxError, TypeError, ValueError, ZeroDivisionError):
        return False


def run(casline, mode, angle, lines):
    option = "--complex" if mode.startswith("complex") else "--real"
    result = subprocess.run([casline, option, "--angle", angle], input="\n".join(lines) + "\n",
                            capture_output=True, text=True)
    return result.stdout.split("\n")


def check(casline):
    """Every line in both angle units (none of these functions reads the
    unit, so the two must agree)."""
    rows = sweep()
    counts = {"right": 0, "wrong": 0, "open": 0}
    for angle in ("rad", "deg"):
        for mode in ("real", "complex", "real-parts", "complex-sums"):
            # tan^-1 reads the unit; its lines run in radians only.
            if angle == "deg" and mode == "real-parts":
                continue
            mine = [r for r in rows if r[0] == mode]
            shown = run(casline, mode, angle, [r[1] for r in mine])
            for (_, line, want), answer in zip(mine, shown):
                verdict = judged(answer, want, mode)
                key = "open" if verdict is None else "right" if verdict else "wrong"
                counts[key] += 1
                if verdict is False:
                    print("WRONG %s %s %s -> %s (want %s)" % (angle, mode, line, answer, want))
    print("%d lines: %d right, %d wrong, %d open" % (sum(counts.values()), counts["right"], counts["wrong"],
                                                     counts["open"]))


FILE_POINTS = ("1", "-3/2")
FILE_EXPONENTS = ("1/2)", "1/3)", "2/3)", "3/2)", "1/4)", "3/4)")


def in_file(line, mode):
    """The lines the case file keeps: two points, and the roots' exponents
    1/2, 1/3, 2/3, 3/2, 1/4 and 3/4 (every line without a power of a
    fraction)."""
    # In Complex mode a pole's direction beside ln(x+5) may be written
    # through its logarithms (ln 7 - ln 2 for ln(7/2)): right in value,
    # which the sweep reads, but no fixed text.
    if mode == "complex" and line.startswith("lim(ln(x+5)/"):
        return False
    point = re.search(r",x,([^,()]+)(,-?1)?\)$", line)
    if point is None or point.group(1) not in FILE_POINTS:
        return False
    powers = re.findall(r"\^\(-?(\d+/\d+\))", line)
    return all(p in FILE_EXPONENTS for p in powers)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        check(sys.argv[2])
        return
    out = ["# Generated by tools/oracles/limit_sides_oracle.py; do not edit."]
    for mode in ("real", "complex"):
        out.append("--%s" % mode)
        out.append("# limits at the end of a root's or a logarithm's domain, %s mode" % mode.capitalize())
        for row_mode, line, want in sweep():
            text = printed(want)
            if row_mode == mode and text is not None and in_file(line, mode):
                out.append("%s => %s" % (line, text))
    for mode, title in (("real-parts", "products and quotients with a part not real on one side, Real mode"),
                        ("complex-sums", "a root's pole beside a logarithm, Complex mode")):
        out.append("--" + mode.split("-")[0])
        out.append("# two-sided limits of %s" % title)
        for row_mode, line, want in sweep():
            point = re.search(r",x,([^,()]+)\)$", line)
            text = printed(want)
            if row_mode == mode and text is not None and point.group(1) in FILE_POINTS:
                out.append("%s => %s" % (line, text))
    with open(OUT, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
