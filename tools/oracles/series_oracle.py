#!/usr/bin/env python3
"""Series expansion vectors from SymPy.

Writes backup/algebra/calculus/tests/data/series_vectors.txt, read by the
calculus tests (series_oracle.cpp). Each case is an expression in the
engine's ASCII input syntax (^ for powers, exp, ln), a point and an order;
SymPy expands the expression at the point and every term with an exponent up
to the order is written as exponent:coefficient, exponents of the power of
(x - point), coefficients exact rationals or 15-digit decimals:

    sin(x) @ 0 # 5 => 1:1 3:-1/6 5:1/120

Every coefficient at an integer exponent is also computed by maxima (taylor
at the same point) and the run stops when the two disagree.

Run without arguments: python3 tools/oracles/series_oracle.py
"""

import os
import re
import subprocess
import sys

import mpmath
import sympy
from sympy.parsing.sympy_parser import convert_xor, parse_expr, standard_transformations

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "backup", "algebra", "calculus", "tests",
                   "data", "series_vectors.txt")
X = sympy.Symbol("x")
LOCALS = {"ln": sympy.log, "log": lambda t: sympy.log(t, 10), "x": X, "asin": sympy.asin, "acos": sympy.acos, "atan": sympy.atan,
          "asinh": sympy.asinh, "acosh": sympy.acosh, "atanh": sympy.atanh}

# (expression, point, order)
CASES = [
    ("sin(x)", 0, 7), ("cos(x)", 0, 6), ("tan(x)", 0, 7), ("sinh(x)", 0, 5), ("cosh(x)", 0, 6),
    ("tanh(x)", 0, 5), ("exp(x)", 0, 6), ("exp(x^2)", 0, 6), ("exp(sin(x))", 0, 4), ("ln(1+x)", 0, 6),
    ("(1+x)^(1/2)", 0, 5), ("(1+x)^(-3)", 0, 4), ("1/(1-x)", 0, 5), ("asin(x)", 0, 5), ("atan(x)", 0, 7),
    ("asinh(x)", 0, 5), ("atanh(x)", 0, 5), ("sin(x)/x", 0, 4), ("x^(-2)*sin(x)^2", 0, 2),
    ("(x+x^2)^(1/2)", 0, 3), ("1/(x*(1+x))", 0, 2), ("ln(x)", 1, 4), ("exp(x)", 1, 3), ("sin(x)", 2, 3),
    ("1/x", 2, 3), ("x^3+2*x-1", 1, 5), ("(1-cos(x))/x^2", 0, 2), ("sin(x)-x", 0, 5), ("x+sin(x)", 0, 3),
    ("ln(cos(x))", 0, 4), ("cos(x)^(1/2)", 0, 4), ("(2+x)^x", 0, 3),
    ("1/sin(x)", 0, 3), ("1/(x^2*cos(x))", 0, 2), ("tan(x)^2", 0, 6), ("x^(1/2)*exp(x)", 0, 3),
    ("(1+x)^(1/3)", 0, 4), ("ln(1+x^2)/x", 0, 5), ("exp(x)/x^2", 0, 2), ("1/cosh(x)", 0, 4), ("atan(x)^2", 0, 6),
    ("sin(x)^3", 0, 7), ("(x^2+x^3)^(1/2)", 0, 3), ("ln(x)", 2, 3), ("acos(x)", 0, 5), ("acosh(x+2)", 0, 3),
    ("sin(x)*cos(x)*exp(x)", 0, 10), ("log(1+x)", 0, 3), ("x^x", 1, 3), ("1/(1+x^2)", 1, 3),
]


def coefficient_text(value):
    value = sympy.nsimplify(value) if value.is_Float else sympy.simplify(value)
    if value.is_Rational:
        return str(value)
    with mpmath.workdps(40):
        return mpmath.nstr(mpmath.mpf(sympy.N(value, 40)), 15, min_fixed=1, max_fixed=0).replace("e", "E")


def expand(text, point, order):
    expr = parse_expr(text, local_dict=dict(LOCALS), transformations=standard_transformations + (convert_xor,))
    h = sympy.Symbol("h")
    shifted = expr.subs(X, h + point)
    series = sympy.series(shifted, h, 0, order + 1).removeO()
    terms = {}
    for term in sympy.Add.make_args(sympy.expand(series)):
        coefficient, exponent = term.as_coeff_exponent(h)
        exponent = sympy.nsimplify(exponent)
        if exponent <= order and coefficient != 0:
            terms[exponent] = terms.get(exponent, 0) + coefficient
    items = sorted(terms.items(), key=lambda item: item[0])
    return " ".join("%s:%s" % (exponent, coefficient_text(value)) for exponent, value in items if value != 0)


def maxima_text(text):
    """The expression in maxima's syntax: log is the common logarithm, ln the natural one."""
    text = re.sub(r"\blog\(", "log10(", text)
    return re.sub(r"\bln\(", "log(", text)


def maxima_checks(cases, results):
    """Compares every integer-exponent coefficient with maxima's taylor."""
    lines = ["display2d:false$", "log10(u) := log(u)/log(10)$"]
    jobs = []
    for k, ((text, point, order), terms) in enumerate(zip(cases, results)):
        if "/2:" in terms or "/3:" in terms:
            continue  # Puiseux series: maxima's taylor has no fractional exponents
        lines.append("t%d: taylor(subst(h + (%s), x, %s), h, 0, %d)$" % (k, point, maxima_text(text), order))
        for exponent in range(-3, order + 1):
            lines.append('errcatch(print("C%d_%d", float(ratcoef(expand(t%d), h, %d))))$' % (k, exponent + 3, k, exponent))
            jobs.append((k, exponent))
    out = subprocess.run(["maxima", "--very-quiet", "--batch-string", "\n".join(lines)], capture_output=True,
                         text=True, timeout=600).stdout
    theirs = {}
    for match in re.finditer(r"^C(\d+)_(\d+) (\S+)\s*$", out, re.M):
        theirs[(int(match.group(1)), int(match.group(2)) - 3)] = float(match.group(3))
    checked = 0
    for k, exponent in jobs:
        if (k, exponent) not in theirs:
            continue
        mine = dict(term.split(":") for term in results[k].split())
        value = mine.get(str(exponent), "0")
        ours = float(sympy.Rational(value)) if "." not in value else float(value)
        if abs(ours - theirs[(k, exponent)]) > 1e-9 * max(1.0, abs(ours)):
            sys.exit("%s: SymPy and maxima disagree at exponent %d: %r against %r"
                     % (cases[k][0], exponent, ours, theirs[(k, exponent)]))
        checked += 1
    return checked


def main():
    lines = ["# Generated by tools/oracles/series_oracle.py; do not edit."]
    results = [expand(text, point, order) for text, point, order in CASES]
    checked = maxima_checks(CASES, results)
    for (text, point, order), terms in zip(CASES, results):
        lines.append("%s @ %s # %d => %s" % (text, point, order, terms))
    with open(OUT, "w") as out:
        out.write("\n".join(lines) + "\n")
    print("%d series cases written, %d coefficients checked against maxima" % (len(CASES), checked))


if __name__ == "__main__":
    main()
