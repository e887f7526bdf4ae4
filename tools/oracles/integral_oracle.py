#!/usr/bin/env python3
"""Writes backup/algebra/calculus/tests/data/integral_vectors.txt.

Antiderivatives and definite integrals for the integration engine's test
(backup/algebra/calculus/tests/integral_oracle.cpp). Integrands are in the
engine's ASCII input syntax (^ for powers, exp, ln, asin/acos/atan).

Antiderivative lines:
  A <integrand> | <x1> <x2> <x3> | <F(x2)-F(x1)> <F(x3)-F(x1)> | <status>
The differences are integrals of f between the points by mpmath's quad;
SymPy's antiderivative must differentiate back and give the same
differences, and so must maxima's integrate (a disagreement stops the
run). The status is "closed" when SymPy
finds a closed form (the engine must then integrate too), "open" when it
does not, or "unevaluated:<reason>" for a closed form the calculator
legitimately leaves alone (the reason is written in CASES below). The test
also differentiates the engine's antiderivative back with the engine.

Definite lines:
  D <integrand> | <lower> | <upper> | <value>
value is mpmath's quad at 30 digits over the range split at the listed
interior singular points (15 significant digits), checked against SymPy's
definite integral where SymPy gives a number; or inf, -inf, undefined for a
divergent integral, as SymPy's definite integral says (oo, -oo, nan).
Bounds may be inf and -inf.

Needs python3-sympy, python3-mpmath and maxima (for generating only).
Run:  python3 tools/oracles/integral_oracle.py
"""
import os
import subprocess
import sys
from fractions import Fraction

import mpmath
import sympy
from sympy.parsing.sympy_parser import convert_xor, parse_expr, standard_transformations

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "backup", "algebra", "calculus", "tests", "data", "integral_vectors.txt")
X = sympy.Symbol("x")
LOCALS = {"x": X, "ln": sympy.log, "exp": sympy.exp, "abs": sympy.Abs, "E": sympy.E, "pi": sympy.pi}

# (integrand, points, status): the points lie where the integrand is real.
POS = ("7/13", "9/4", "5/2")
ANY = ("-2/9", "7/13", "9/4")
ANTIDERIVATIVES = [
    # powers, polynomials, linear arguments
    ("3*x^2+x^(-1)", POS, None), ("x^(1/2)", POS, None), ("(2*x+1)^5", ANY, None), ("(3*x-1)^(-1)", POS, None),
    ("sin(3*x+1)", ANY, None), ("exp(2*x)", ANY, None), ("2^x", ANY, None), ("tan(x)", ("-1/2", "1/3", "1"), None),
    ("ln(x)", POS, None), ("atan(x)", ANY, None), ("asin(x/3)", ANY, None), ("sinh(x)", ANY, None),
    ("abs(x-1)", ANY, None),  # quad is split at the kink 1 (KINKS)
    # rational functions
    ("1/(x^2+1)", ANY, None), ("1/(x^3+1)", POS, None), ("x/(x^2+1)", ANY, None), ("1/(x^2-1)", ("2", "9/4", "5/2"), None),
    ("(x+3)/(x^2+2*x+5)", ANY, None), ("1/(x+1)^2", POS, None), ("(x^3+1)/(x^2-4)", ("7/3", "5/2", "3"), None),
    ("1/(x^4+1)", ANY, None), ("1/(x*(x+1)^2)", POS, None), ("x^2/(x^2+1)^2", ANY, None),
    # trigonometric
    ("sin(x)^2", ANY, None), ("cos(x)^3", ANY, None), ("sin(x)*cos(x)", ANY, None), ("1/(2+cos(x))", ("-1", "1/2", "1"), None),
    ("sin(x)^2*cos(x)^2", ANY, None), ("tan(x)^2", ("-1/2", "1/3", "1"), None), ("1/cos(x)^2", ("-1/2", "1/3", "1"), None),
    # by parts
    ("x^3*exp(x)", ANY, None), ("x*ln(x)", POS, None), ("x^2*sin(x)", ANY, None), ("x*atan(x)", ANY, None),
    ("x^2*2^x", ANY, None), ("(x+1)*exp(-2*x)", ANY, None), ("exp(x)*sin(x)", ANY, None), ("ln(x)^2", POS, None),
    ("x*cosh(x)", ANY, None), ("x*asin(x)", ("-1/3", "1/4", "1/2"), None),
    # substitution
    ("x*exp(x^2)", ANY, None), ("ln(x)/x", POS, None), ("2*x*cos(x^2)", ANY, None), ("1/(x*ln(x))", ("2", "9/4", "7/2"), None),
    ("exp(3*x)/(1+exp(x))", ANY, None), ("2*x*(x^2+1)^5", ANY, None),
    # square roots
    ("(1-x^2)^(1/2)", ("-1/3", "1/4", "1/2"), None), ("1/(4-x^2)^(1/2)", ("-1", "1/2", "3/2"), None), ("(x^2+1)^(1/2)", ANY, None),
    ("x/(x^2+1)^(1/2)", ANY, None), ("1/(x*(x+1)^(1/2))", POS, None), ("(x+1)^(1/2)/x", POS, None),
    # no elementary closed form
    ("exp(x^2)", ANY, "unevaluated:the closed form needs erfi, no calculator function"),
    ("sin(x)/x", POS, "unevaluated:the closed form needs Si, no calculator function"),
    ("exp(-x^2)", ANY, "unevaluated:the closed form needs erf, no calculator function"),
]

# Points where an integrand of the list above has a kink: quad splits there.
KINKS = {"abs(x-1)": [1]}

# (integrand, lower, upper, interior singular points for quad, expected divergence or None)
DEFINITE = [
    ("x^2", "0", "1", [], None), ("x", "2", "1", [], None), ("abs(x)", "-2", "3", [0], None),
    ("abs(x-1)", "0", "3", [1], None), ("abs(x^2-1)", "-2", "2", [-1, 1], None), ("abs(x)", "3", "-2", [0], None),
    ("sin(x)", "0", "pi", [], None), ("1/x", "1", "E", [], None), ("x*exp(x)", "0", "1", [], None),
    ("1/(x^2+1)", "0", "1", [], None), ("1/(x^3+1)", "0", "1", [], None), ("(1-x^2)^(1/2)", "-1", "1", [], None),
    ("x*ln(x)", "1", "2", [], None), ("sin(x)^2", "0", "pi", [], None), ("1/(2+cos(x))", "0", "1", [], None),
    ("x^3*exp(x)", "0", "2", [], None), ("tan(x)", "0", "1", [], None),
    # improper
    ("exp(-x)", "0", "inf", [], None), ("1/(x^2+2*x+5)", "-inf", "inf", [], None), ("1/x^2", "1", "inf", [], None),
    ("1/x^(1/2)", "0", "1", [], None), ("x*exp(-x)", "0", "inf", [], None), ("ln(x)", "0", "1", [], None),
    ("1/(x^2+1)", "-inf", "inf", [], None),
    # no closed form: the numeric back end (x^x is no power of x)
    ("x^x", "0", "1", [], None),
    # divergent, poles inside or at a bound
    ("1/x^2", "-1", "1", [0], "inf"), ("1/x", "0", "1", [], "inf"), ("1/x", "-1", "0", [], "-inf"),
    ("1/x", "1", "0", [], "-inf"), ("1/x^2", "1", "-1", [0], "-inf"), ("1/x", "-1", "1", [0], "undefined"),
    ("tan(x)", "0", "3", [], "undefined"), ("tan(x)", "-2", "2", [], "undefined"), ("1/x", "1", "inf", [], "inf"),
    ("1/(x-1)^2", "0", "2", [1], "inf"),
]


def parse(text):
    return parse_expr(text, local_dict=dict(LOCALS), transformations=standard_transformations + (convert_xor,))


def number(text):
    return {"inf": sympy.oo, "-inf": -sympy.oo}.get(text) or parse(text)


def decimal(value):
    return mpmath.nstr(mpmath.mpf(value), 15, min_fixed=-5, max_fixed=15)


def maxima_differences(text, points):
    """F(x2)-F(x1), F(x3)-F(x1) with maxima's antiderivative, or None."""
    expr = text.replace("ln(", "log(").replace("asin(", "asin(").replace("exp(", "exp(")
    script = "display2d:false$ F:integrate(%s,x)$ " % expr
    for p in points[1:]:
        script += "print(float(ev(F,x=%s)-ev(F,x=%s)))$ " % (p, points[0])
    try:
        out = subprocess.run(["maxima", "--very-quiet", "--batch-string", script], capture_output=True, text=True,
                             timeout=60).stdout
    except (OSError, subprocess.TimeoutExpired):
        return None
    values = []
    for line in out.split("\n"):
        line = line.strip()
        try:
            values.append(float(line))
        except ValueError:
            continue
    return values if len(values) == 2 else None


def antiderivative_line(text, points, status):
    f = parse(text)
    F = sympy.integrate(f, X)
    closed = not F.has(sympy.Integral)
    at = [sympy.Rational(p) for p in points]
    # The differences by quadrature (f is continuous between the points),
    # whatever branch an antiderivative takes.
    mpmath.mp.dps = 30
    g = sympy.lambdify(X, f, "mpmath")
    start = mpmath.mpf(at[0].p) / at[0].q
    diffs = []
    for p in at[1:]:
        end = mpmath.mpf(p.p) / p.q
        inner = [mpmath.mpf(k) for k in KINKS.get(text, []) if start < k < end]
        diffs.append(mpmath.quad(g, [start] + inner + [end]))
    if closed:
        # SymPy's antiderivative must differentiate back and agree.
        # floor terms keep SymPy's form continuous; away from their jumps
        # they are constant.
        dF = sympy.diff(F.replace(sympy.floor, lambda arg: sympy.Integer(0)), X)
        for p in at:
            gap = sympy.N(dF.subs(X, p) - f.subs(X, p), 30)
            if not gap.is_number or abs(complex(gap)) > 1e-20:
                sys.exit("SymPy's antiderivative of %s does not differentiate back" % text)
        base = sympy.N(F.subs(X, at[0]), 40)
        for p, d in zip(at[1:], diffs):
            mine = complex(sympy.N(F.subs(X, p), 40) - base)
            if abs(mine - complex(d)) > 1e-12 * max(1.0, abs(mine)):
                sys.exit("SymPy's antiderivative of %s and quadrature disagree: %s against %s" % (text, mine, d))
        other = maxima_differences(text, points)
        if other is not None:
            for d, theirs in zip(diffs, other):
                if abs(float(d) - theirs) > 1e-9 * max(1.0, abs(theirs)):
                    sys.exit("maxima and quadrature disagree on %s: %s against %s" % (text, theirs, d))
    if status is None:
        status = "closed" if closed else "open"
    return "A %s | %s | %s | %s" % (text, " ".join(points), " ".join(decimal(mpmath.re(d)) for d in diffs), status)


def definite_line(text, lower, upper, singular, divergent):
    f = parse(text)
    a, b = number(lower), number(upper)
    exact = sympy.integrate(f, (X, a, b))
    if divergent is not None:
        want = {"inf": sympy.oo, "-inf": -sympy.oo, "undefined": sympy.nan}[divergent]
        # SymPy's logarithms are complex: -oo - I*pi is -oo for a real integrand.
        agrees = exact == want or sympy.re(exact) == want or (divergent == "undefined" and exact in (sympy.nan, sympy.zoo))
        if not agrees:
            sys.exit("SymPy says %s for the divergent %s over [%s, %s]" % (exact, text, lower, upper))
        value = divergent
    else:
        mpmath.mp.dps = 30
        g = sympy.lambdify(X, f, "mpmath")
        lo, hi = sorted([a, b], key=lambda v: float(v))
        nodes = [mpmath.mpf(sympy.N(lo, 40)) if lo.is_finite else (mpmath.inf if lo > 0 else -mpmath.inf)]
        nodes += [mpmath.mpf(p) for p in singular]
        nodes.append(mpmath.mpf(sympy.N(hi, 40)) if hi.is_finite else (mpmath.inf if hi > 0 else -mpmath.inf))
        v = mpmath.quad(g, nodes)
        if float(a) > float(b):
            v = -v
        if exact.is_number and exact.is_finite and abs(complex(sympy.N(exact, 30)) - complex(v)) > 1e-12:
            sys.exit("SymPy and mpmath disagree on %s over [%s, %s]: %s against %s" % (text, lower, upper, exact, v))
        value = decimal(mpmath.re(v))
    return "D %s | %s | %s | %s" % (text, lower, upper, value)


def main():
    lines = ["# Generated by tools/oracles/integral_oracle.py; do not edit."]
    for text, points, status in ANTIDERIVATIVES:
        lines.append(antiderivative_line(text, points, status))
    for text, lower, upper, singular, divergent in DEFINITE:
        lines.append(definite_line(text, lower, upper, singular, divergent))
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("%d antiderivatives, %d definite integrals" % (len(ANTIDERIVATIVES), len(DEFINITE)))


if __name__ == "__main__":
    main()
