#!/usr/bin/env python3
"""Writes tools/oracles/algebra/difference_quotients.cases: limits of
difference quotients lim((f(x)-f(a))/(x-a),x,a) at regular points, whose
meaning is SymPy's derivative f'(a). The f(a) is written as the calculator
reads it (tan(1), sinh⁻¹(1), 2^2 ...), so the series of the numerator has
a constant term that cancels only in value. The same quotients follow in
the other number and angle modes (Decimal, Degree, Degree with Decimal,
Complex with Decimal, and approx of the exact limit in Degree), where the
meaning is SymPy's derivative of f with its angles in degrees (sin(x) read
as sin(pi*x/180), tan⁻¹(x) as 180*atan(x)/pi), and quotients of sin⁻¹ and
cos⁻¹ at points typed as decimals, from each side and from both, in every
mode (a decimal f(a) leaves a rounding leftover where the numerator is 0,
which no side may read as a pole). Then runs algebra_oracle.py
on the topic, which writes difference_quotients.txt (values checked against
maxima), read by tools/casline/tests/oracle_vectors.cpp.
Run with python3-sympy and maxima:
    python3 tools/oracles/difference_quotient_oracle.py
"""
import os
import re
import subprocess
import sys

import sympy

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "algebra", "difference_quotients.cases")

# (calculator text of f with {} for the argument, SymPy text of f' with {}).
FUNCTIONS = [
    ("sin({})", "cos({})"), ("cos({})", "-sin({})"), ("tan({})", "1/cos({})^2"), ("ℯ^({})", "exp({})"),
    ("ln({})", "1/({})"), ("√({})", "1/(2*sqrt({}))"), ("sinh({})", "cosh({})"), ("cosh({})", "sinh({})"),
    ("tanh({})", "1/cosh({})^2"), ("tan⁻¹({})", "1/(1+({})^2)"), ("({})^3", "3*({})^2"),
    ("({})^({})", None), ("tan(2*{})", "2/cos(2*{})^2"), ("sin⁻¹({}/10)", "1/sqrt(100-({})^2)"),
    ("sinh⁻¹({})", "1/sqrt(1+({})^2)"), ("sin({})^2", "2*sin({})*cos({})"),
]
POINTS = ["1/2", "1", "2", "3/2", "3"]

# The same functions as SymPy text of f in x, for the other modes (where
# the derivative is SymPy's own); DEGREES gives the angle unit.
SYMPY_F = [
    "sin(x)", "cos(x)", "tan(x)", "exp(x)", "log(x)", "sqrt(x)", "sinh(x)", "cosh(x)", "tanh(x)", "atan(x)",
    "x**3", "x**x", "tan(2*x)", "asin(x/10)", "asinh(x)", "sin(x)**2",
]
# (casline options, how the line is wrapped, angles in degrees)
MODES = [
    ("--decimal", "{}", False),
    ("--angle deg --standard", "{}", True),
    ("--angle deg --decimal", "{}", True),
    ("--angle rad --complex --decimal", "{}", False),
    ("--real --angle deg --standard", "approx({})", True),
]
MODE_POINTS = ["1/2", "1", "3"]

# Inverse sine and cosine quotients at points typed as decimals, where
# f(a) reaches the limit as a 13-digit value in every mode: (calculator
# text of f with {}, SymPy text of f in x).
INVERSE_TRIG = [("sin⁻¹({})", "asin(x)"), ("cos⁻¹({})", "acos(x)"), ("sin⁻¹({}/2)", "asin(x/2)"),
                ("cos⁻¹({}/2)", "acos(x/2)")]
INVERSE_TRIG_POINTS = ["0.5", "0.25", "-0.3"]
# Every setting spelled out: the sections before leave theirs in force.
INVERSE_TRIG_MODES = [
    ("--angle rad --real --decimal", "{}", False),
    ("--angle deg --real --standard", "{}", True),
    ("--angle deg --real --decimal", "{}", True),
    ("--angle deg --complex --decimal", "{}", True),
    ("--angle rad --complex --decimal", "{}", False),
    ("--angle deg --real --standard", "approx({})", True),
]


def in_degrees(text):
    """f with its trigonometric arguments in degrees and its inverse
    trigonometric values turned into degrees."""
    text = re.sub(r"\b(sin|cos|tan)\(", r"\1(pi/180*", text)
    return re.sub(r"\b(asin|acos|atan)\(([^()]*)\)", r"(180/pi*\1(\2))", text)


def derivative_at(sympy_f, point, degrees):
    x = sympy.Symbol("x")
    f = sympy.sympify(in_degrees(sympy_f) if degrees else sympy_f)
    return sympy.sstr(sympy.diff(f, x).subs(x, sympy.Rational(point))).replace("**", "^")


def main():
    lines = ["# difference quotients at regular points: the derivative there"]
    for f, d in FUNCTIONS:
        for a in POINTS:
            at = "(%s)" % a
            fx = f.format("x", "x")
            fa = f.format(at, at)
            meaning = "%s^%s*(log(%s)+1)" % (at, at, at) if d is None else d.format(at, at)
            lines.append("lim((%s-%s)/(x-%s),x,%s) :: %s" % (fx, fa, at, a, meaning))
    for options, wrap, degrees in MODES:
        lines.append("# the same quotients with %s%s" % (options, ", approximated" if wrap != "{}" else ""))
        lines.append(options)
        lines.append("@tol 1e-8" if "--decimal" in options or wrap != "{}" else "@tol 1e-10")
        for (f, _), sympy_f in zip(FUNCTIONS, SYMPY_F):
            for a in MODE_POINTS:
                at = "(%s)" % a
                line = "lim((%s-%s)/(x-%s),x,%s)" % (f.format("x", "x"), f.format(at, at), at, a)
                lines.append("%s :: %s" % (wrap.format(line), derivative_at(sympy_f, a, degrees)))
    for options, wrap, degrees in INVERSE_TRIG_MODES:
        lines.append("# inverse sine and cosine quotients at typed decimals with %s%s"
                     % (options, ", approximated" if wrap != "{}" else ""))
        lines.append(options)
        lines.append("@tol 1e-8")
        for f, sympy_f in INVERSE_TRIG:
            for a in INVERSE_TRIG_POINTS:
                at = "(%s)" % a
                for side in ("", ",1", ",-1"):
                    line = "lim((%s-%s)/(x-%s),x,%s%s)" % (f.format("x"), f.format(at), at, a, side)
                    lines.append("%s :: %s" % (wrap.format(line), derivative_at(sympy_f, a, degrees)))
    with open(OUT, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    subprocess.run([sys.executable, os.path.join(HERE, "algebra_oracle.py"), "difference_quotients"], check=True)


if __name__ == "__main__":
    main()
