#!/usr/bin/env python3
"""Writes tools/oracles/solve/parameter_values.txt: solve answers given a
value of their parameter through | (Decimal mode, and approx in Standard
mode), and roots and sums beside pi and e, with SymPy's real roots of the
exact equation, the value put in, at 50 digits, rounded once (half up) to the
digits shown: 10 significant digits for the entries of a solve's list, 13
for a number alone.

Families:
  - a*x^2 + b*y*x + c = 0 and a*x^2 + b*x + c*y = 0, y put in through |;
  - a*x + b*y = c with fractions, y put in through |;
  - d*x^2 - y*x - 1 = 0 (roots with 1/(2d) in them), y put in through |;
  - the same equations with the value typed in, as they were right before;
  - the answer stored first (Decimal mode, Real and Complex), the value put
    into the stored answer through |;
  - the same with typed decimals among the coefficients and with square
    roots in them, and an element of the stored answer;
  - stored answers whose coefficients a simple reading takes for fractions
    they only round to, valued as the stored 13-digit roots;
  - Standard mode: approx of a value typed as a decimal put into a stored
    answer, and into an element of it;
  - approx of an equation and of a list of equations;
  - equations with no solution at all, which Decimal mode answers with the
    words No Solution as Standard mode does;
  - x^2 - p*c*x - q = 0 and q*x^2 + p*x - c = 0, c pi or e (roots beside
    the constant);
  - sqrt(n) + m*c - r with r a rational near the sum (6 to 14 digits cancel).
The values of y are small integers, fractions, and integers up to 10^10,
where the small root cancels.

Line format (tools/casline/tests/moded_vector_file.h):
    <casline input> => <values> rounded
<values> is the real roots joined by commas in increasing order, each
written d.ddd...E e, or "none" (no real root: the line shows No Solution,
{} or FALSE, or Non-Real Result where | put the value into a root of a
negative number), or "nosolution" (the line shows No Solution and nothing
else); a value within 1e-3 unit of its last shown digit of a
tie is written "a|b" and either may be shown. "--decimal" and
"--standard" set casline's mode for the lines after them.
tools/casline/tests/solve_parameter_value_vectors.cpp reads it.

Run with python3-sympy:  python3 tools/oracles/solve_parameter_value_oracle.py [count] [out]
(count equations a family, 12 by default; a larger count and another
output file give a volume set for a check by hand.)
"""
import os
import random
import sys
from decimal import ROUND_FLOOR, ROUND_HALF_UP, Decimal, getcontext

import sympy as sp

getcontext().prec = 80
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "solve", "parameter_values.txt")
X, Y = sp.symbols("x y")


def rational(rng, bottoms=(2, 3, 6, 7, 9, 11, 12, 13, 24, 30)):
    if rng.random() < 0.45:
        return sp.Integer(rng.randint(-9, 9) or 1)
    return sp.Rational(rng.randint(-40, 40) or 1, rng.choice(bottoms))


def typed(q):
    q = sp.Rational(q)
    return "(%d)" % q.p if q.q == 1 else "(%d/%d)" % (q.p, q.q)


def plain(q):
    q = sp.Rational(q)
    return str(q.p) if q.q == 1 else "%d/%d" % (q.p, q.q)


def parameter_value(rng):
    k = rng.random()
    if k < 0.25:
        return sp.Integer(rng.randint(-20, 20))
    if k < 0.45:
        return sp.Rational(rng.randint(-200, 200), rng.choice([3, 7, 9, 11, 13]))
    if k < 0.75:
        return sp.Integer(rng.choice([-1, 1]) * rng.randint(1, 9) * 10 ** rng.randint(3, 10) + rng.randint(-50, 50))
    return sp.Integer(rng.choice([-1, 1]) * rng.randint(10 ** 4, 10 ** 8))


def once_rounded(v, digits):
    """The value(s) of so many digits a line may show for v."""
    v = Decimal(str(sp.N(v, 50)))
    if v == 0:
        return "0E0"
    sign = "-" if v < 0 else ""
    v = abs(v)
    e = v.adjusted()
    unit = Decimal(1).scaleb(e - digits + 1)
    low = v.quantize(unit, rounding=ROUND_FLOOR)
    near_tie = abs((v - low) / unit - Decimal("0.5")) <= Decimal("0.001")
    shown = [low, low + unit] if near_tie else [v.quantize(unit, rounding=ROUND_HALF_UP)]

    def text(d):
        shown = "%d" % (d / Decimal(1).scaleb(d.adjusted() - digits + 1))
        return "%s%s.%sE%d" % (sign, shown[0], shown[1:], d.adjusted())

    return "|".join(text(d) for d in shown)


def real_roots(expr):
    roots = []
    for r in sp.solve(expr, X):
        v = sp.N(r, 60)
        if abs(sp.im(v)) <= sp.Float(10) ** -40 * max(1, abs(v)):
            roots.append(sp.re(v))
    return sorted(set(sp.N(r, 50) for r in roots))


def wanted(values, digits=10):
    return ",".join(once_rounded(v, digits) for v in values) if values else "none"


def quadratic(rng):
    a, c = rational(rng), rational(rng)
    b = sp.Integer(rng.choice([-7, -3, -2, -1, 1, 1, 2, 3, 5]))
    if rng.random() < 0.5:
        return "solve(%s*x^2+%s*y*x+%s=0,x)" % (typed(a), typed(b), typed(c)), a * X ** 2 + b * Y * X + c
    b2 = rational(rng)
    return "solve(%s*x^2+%s*x+%s*y=0,x)" % (typed(a), typed(b2), typed(b)), a * X ** 2 + b2 * X + b * Y


def linear(rng):
    a, b, c = rational(rng), rational(rng), rational(rng)
    return "solve(%s*x+%s*y=%s,x)" % (typed(a), typed(b), typed(c)), a * X + b * Y - c


def reciprocal_coefficient(rng):
    d = rng.choice([3, 6, 7, 9, 12])
    return "solve(%d*x^2-y*x-1=0,x)" % d, d * X ** 2 - Y * X - 1


CONSTANTS = (("pi", sp.pi), ("_e", sp.E))


def beside_constant(rng):
    name, c = rng.choice(CONSTANTS)
    p, q = rational(rng, (2, 3, 6, 7)), rational(rng, (2, 3, 6, 7))
    if rng.random() < 0.5:
        return "solve(x^2-%s*%s*x-%s=0,x)" % (typed(p), name, typed(q)), X ** 2 - p * c * X - q
    return "solve(%s*x^2+%s*x-%s=0,x)" % (typed(q), typed(p), name), q * X ** 2 + p * X - c


def root_constant_sum(rng):
    name, c = rng.choice(CONSTANTS)
    n = rng.choice([2, 3, 5, 6, 7, 10, 11, 13])
    m = rng.choice([1, 2, 3])
    near = sp.Rational(str(sp.N(sp.sqrt(n) + m * c, rng.randint(7, 15))))
    sign = rng.choice([1, -1])
    text = "%s(sqrt(%d)+%d*%s-%s)" % ("-" if sign < 0 else "", n, m, name, typed(near))
    return text, sign * (sp.sqrt(n) + m * c - near)


A, B = sp.symbols("a b")

# Lines as typed, with the equation SymPy solves once the values are in:
# the value of y next to a coefficient of 1/12, a value that leaves the
# rounded answer a whole fraction, two values at once, and a small root.
FIXED = [("solve(6*x^2-y*x-1=0,x)|y=7", 6 * X ** 2 - 7 * X - 1),
         ("solve(12*x^2-y*x-1=0,x)|y=1", 12 * X ** 2 - X - 1),
         ("solve(a*x=b,x)|{a=2,b=3}", 2 * X - 3),
         ("solve(a*x=b,x)|a=7 and b=1", 7 * X - 1),
         ("solve(x^2-2*y*x+1=0,x)|y=10^8", X ** 2 - 2 * 10 ** 8 * X + 1),
         ("solve(x^2-pi*x-1=0,x)", X ** 2 - sp.pi * X - 1)]


# Equations and lists of equations whose right sides approx makes decimal.
APPROXIMATED = [("approx(x=1/3)", sp.Rational(1, 3)), ("approx({x=-2/7})", sp.Rational(-2, 7)),
                ("approx(x=sqrt(2)+1/3)", sp.sqrt(2) + sp.Rational(1, 3))]

# No real x solves it for any real y: its discriminant is -(109/3)y^2 - 8.
STORED_NO_SOLUTION = ("solve(2*x^2-y*x+(14/3)*y^2+1=0,x)", 2 * X ** 2 - Y * X + sp.Rational(14, 3) * Y ** 2 + 1)

NO_SOLUTION = ["solve(x^2+1=0,x)", "solve(x<>x,x)", "solve(x=x+1,x)", "solve({x+y=1,x+y=2},{x,y})"]


def stored_lines(rng, count, real_only):
    """Each answer stored as s, then values of y put into it; large values
    are where the 13-digit coefficients of the stored answer cancel. In
    Complex mode only values that leave real roots (the check reads reals)."""
    return stored_answers(rng, (quadratic, quadratic, reciprocal_coefficient), count, 3, parameter_value, real_only)


def stored_answers(rng, families, count, values, value, real_only=False):
    """count answers of each family stored as s, then values draws of value
    put into each; with real_only, only draws that leave every root real."""
    out = []
    for family in families:
        for _ in range(count):
            command, equation = family(rng)
            out.append("> %s->s" % command)
            for _ in range(values):
                y = value(rng)
                roots = real_roots(equation.subs(Y, y))
                if real_only and len(roots) < sp.degree(equation, X):
                    continue
                out.append("s|y=%s => %s rounded" % (plain(y), wanted(roots)))
    return out


ROOTS = (("sqrt(2)", sp.sqrt(2)), ("sqrt(3)", sp.sqrt(3)), ("sqrt(5)", sp.sqrt(5)))


def typed_decimal(rng):
    """A coefficient typed as a decimal of a few digits, and its exact value.
    (The 13-digit rounding of a fraction, as 2.111111111111, stands in the
    fixed lines below: most such answers are stored with related
    coefficients rounded apart, and a large y still shows their noise.)"""
    text = "%.*f" % (rng.randint(1, 4), rng.uniform(0.5, 30))
    return text, sp.Rational(text)


def decimal_coefficients(rng):
    text, c = typed_decimal(rng)
    a = sp.Integer(rng.randint(1, 15))
    b = sp.Integer(rng.choice([-3, -2, -1, 1, 2, 7]))
    if rng.random() < 0.5:
        return "solve(%s*x^2+%s*y*x-%s=0,x)" % (typed(a), typed(b), text), a * X ** 2 + b * Y * X - c
    return "solve(%s*x^2+%s*y*x-%s=0,x)" % (text, typed(b), typed(a)), c * X ** 2 + b * Y * X - a


def root_coefficients(rng):
    name, r = rng.choice(ROOTS)
    b, c = rational(rng, (2, 3, 7)), rational(rng, (2, 3, 7))
    if rng.random() < 0.5:
        return "solve(x^2+%s*%s*y*x+%s=0,x)" % (name, typed(b), typed(c)), X ** 2 + r * b * Y * X + c
    a = sp.Integer(rng.randint(1, 9))
    return "solve(%s*%s*x^2+%s*y*x+%s=0,x)" % (name, typed(a), typed(b), typed(c)), r * a * X ** 2 + b * Y * X + c


def large_value(rng):
    return sp.Integer(rng.choice([-1, 1]) * rng.randint(1, 9) * 10 ** rng.randint(3, 12) + rng.randint(-9, 9))


# Stored answers whose coefficients shared their digits apart from the
# exponent (1/24 and 1/(24*10^12)), and the value that cancels them.
STORED_DECIMAL = [("solve(12*x^2+y*x-2.111111111111=0,x)", 12 * X ** 2 + Y * X - sp.Rational("2.111111111111"),
                   [1999999999999, -59999999993]),
                  ("solve(4.26724906201*x^2+y*x-15.66666666667=0,x)",
                   sp.Rational("4.26724906201") * X ** 2 + Y * X - sp.Rational("15.66666666667"), [29999999993]),
                  ("solve(7*x^2+y*x-22.293451299=0,x)", 7 * X ** 2 + Y * X - sp.Rational("22.293451299"), [6000]),
                  ("solve(x^2+sqrt(2)*y*x-1=0,x)", X ** 2 + sp.sqrt(2) * Y * X - 1, [10 ** 8])]


def stored_decimal_lines(rng, count):
    """Stored answers with typed decimals or square roots in their
    coefficients (Decimal mode), values of y put into them and into their
    first element."""
    out = []
    for command, equation, values in STORED_DECIMAL:
        out.append("> %s->s" % command)
        out += ["s|y=%s => %s rounded" % (plain(y), wanted(real_roots(equation.subs(Y, y)))) for y in values]
    out += stored_answers(rng, (decimal_coefficients, root_coefficients), count, 2, large_value)
    # The first entry alone: the solve lists its roots in this order.
    command, equation = "solve(9*x^2+3*y*x-10=0,x)", 9 * X ** 2 + 3 * Y * X - 10
    out.append("> %s->s" % command)
    for y in (-6 * 10 ** 9, 7 * 10 ** 11 + 3):
        first = sp.Rational(-1, 6) * y - sp.sqrt(9 * y ** 2 + 360) / 18
        out.append("s[1]|y=%s => %s rounded" % (plain(y), wanted([first])))
    return out


# Stored answers whose 13-digit coefficients a simple reading would take for
# fractions they only round to, with the stored roots as the solve keeps
# them (its 13 digits written out exactly). A large value shows the stored
# roots' own value: the digits no longer tell the exact answer apart.
STORED_AS_SPELLED = [("solve((-6.003)*x^2+(6/sqrt(2))*y*x+-18=0,x)",
                      ["1766883511211*y/5000000000000-156171914043*(2000000*y**2-48024000)**(1/2)/625000000000000",
                       "1766883511211*y/5000000000000+156171914043*(2000000*y**2-48024000)**(1/2)/625000000000000"],
                      [-4000000000, 7000000000000, -30000])]


def stored_as_spelled_lines():
    """The stored roots valued at 50 digits, as a list and one by one."""
    out = []
    for command, roots, values in STORED_AS_SPELLED:
        exprs = [sp.sympify(r, rational=True) for r in roots]
        out.append("> %s->s" % command)
        for y in values:
            at = [sp.N(e.subs(Y, y), 50) for e in exprs]
            out.append("s|y=%s => %s rounded" % (plain(y), wanted(sorted(at))))
            out += ["s[%d]|y=%s => %s rounded" % (k + 1, plain(y), wanted([v])) for k, v in enumerate(at)]
    return out


def typed_small_value(rng):
    """A small y typed as a decimal with an exponent, and its exact value."""
    mantissa = "%.2f" % rng.uniform(1, 9.99)
    power = rng.randint(9, 16)
    return "%s_E-%d" % (mantissa, power), sp.Rational(mantissa) / 10 ** power


def standard_typed_value_lines(rng, count):
    """Standard mode: approx of a typed-decimal value put into a stored exact
    answer, where the small root is a few units of y."""
    out = []
    for _ in range(count):
        a, b, c = (sp.Integer(rng.randint(2, 20)) for _ in range(3))
        command, equation = "solve(%s*x^2+%s*x-%s*y=0,x)" % (a, b, c), a * X ** 2 + b * X - c * Y
        out.append("> %s->s" % command)
        text, y = typed_small_value(rng)
        out.append("approx(s|y=%s) => %s rounded" % (text, wanted(real_roots(equation.subs(Y, y)))))
    return out


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 12
    out = sys.argv[2] if len(sys.argv) > 2 else OUT
    rng = random.Random(20261216)
    given = {"--decimal": [], "--standard": []}
    typed_in = []
    for family in (quadratic, linear, reciprocal_coefficient):
        for _ in range(count):
            command, equation = family(rng)
            y = parameter_value(rng)
            values = wanted(real_roots(equation.subs(Y, y)))
            line = "%s|y=%s" % (command, plain(y))
            given["--decimal"].append("%s => %s rounded" % (line, values))
            given["--standard"].append("approx(%s) => %s rounded" % (line, values))
            typed_in.append("%s => %s rounded" % (command.replace("y", "(%s)" % plain(y)), values))
    pi_roots = {"--decimal": [], "--standard": []}
    for _ in range(count):
        command, equation = beside_constant(rng)
        values = wanted(real_roots(equation))
        pi_roots["--decimal"].append("%s => %s rounded" % (command, values))
        pi_roots["--standard"].append("approx(%s) => %s rounded" % (command, values))
        text, value = root_constant_sum(rng)
        pi_roots["--decimal"].append("%s => %s rounded" % (text, wanted([value], 13)))
        pi_roots["--standard"].append("approx(%s) => %s rounded" % (text, wanted([value], 13)))
    for command, equation in FIXED:
        values = wanted(real_roots(equation))
        given["--decimal"].insert(0, "%s => %s rounded" % (command, values))
        given["--standard"].insert(0, "approx(%s) => %s rounded" % (command, values))
    lines = ["# Generated by tools/oracles/solve_parameter_value_oracle.py; do not edit."]
    for mode in ("--decimal", "--standard"):
        lines += [mode, "# A value put into a solve answer through |"] + given[mode]
        lines += ["# Roots and sums beside pi and e"] + pi_roots[mode]
    lines += ["--decimal", "# The value typed into the equation"] + typed_in
    for mode in ("--real", "--complex"):
        lines += ["--decimal " + mode, "# A value put into a stored solve answer through |"]
        lines += stored_lines(rng, count, mode == "--complex")
    lines += ["--decimal --real", "# A value put into a stored answer with decimals or roots in it"]
    lines += stored_decimal_lines(rng, count)
    lines += ["# A value put into a stored answer its digits no longer tell from others"]
    lines += stored_as_spelled_lines()
    lines += ["--standard", "# approx of a typed decimal put into a stored exact answer"]
    lines += standard_typed_value_lines(rng, count)
    lines += ["# approx of equations"]
    for mode in ("--standard", "--decimal"):
        lines.append(mode)
        for command, value in APPROXIMATED:
            lines.append("%s => %s rounded" % (command, wanted([value])))
    lines += ["--decimal", "# No solution at all"]
    lines += ["%s => nosolution rounded" % command for command in NO_SOLUTION]
    # An answer No Solution stored, then read back and given a value.
    command, equation = STORED_NO_SOLUTION
    assert sp.discriminant(equation, X).subs(Y, sp.Symbol("t", real=True)).is_negative
    lines += ["> %s->s" % command, "s => nosolution rounded", "s|y=3 => nosolution rounded"]
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
