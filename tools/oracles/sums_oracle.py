#!/usr/bin/env python3
"""Meaning vectors of the sum and product signs and of taylor.

Writes tools/oracles/algebra/sums.txt in the format of the other meaning
vectors there (see algebra_oracle.py), so tools/casline/tests/oracle_vectors.cpp
checks it: each line is a casline input and the value of its meaning at
three points,

    ∑(k^2,k,1,n) => (n=11) 506 ; (n=12) 650 ; (n=13) 819

Sums and products with a symbolic upper bound n are taken at whole numbers
n = 11, 12, 13 (past the ranges that the engine expands term by term), so a
closed form is checked against partial sums. Each value is computed three
ways and the run stops when they disagree:
  - the partial sum (product) added up term by term in exact arithmetic;
  - SymPy's summation (product), evaluated at n;
  - maxima's nusum (or its product with the bound put in), evaluated at n.
taylor cases are taken at three small rationals x; their values come from
SymPy's series and maxima's taylor, which must agree.

Values are exact rationals "p/q" or 15-digit decimals. Needs python3-sympy,
python3-mpmath and maxima. Run: python3 tools/oracles/sums_oracle.py
"""

import os
import re
import subprocess
import sys

import mpmath
import sympy

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "algebra", "sums.txt")
k, n, x = sympy.symbols("k n x")
BOUNDS = (11, 12, 13)
XS = (sympy.Rational(1, 3), sympy.Rational(-2, 5), sympy.Rational(3, 4))

# (casline input, term in k (SymPy text), lower bound, maxima term)
SUMS = [
    ("∑(k,k,1,n)", "k", 1, "k"),
    ("∑(k^2,k,1,n)", "k**2", 1, "k^2"),
    ("∑(k^6,k,1,n)", "k**6", 1, "k^6"),
    ("∑(k^3-2k+7,k,0,n)", "k**3-2*k+7", 0, "k^3-2*k+7"),
    ("∑(2^k,k,0,n)", "2**k", 0, "2^k"),
    ("∑(3^k,k,1,n)", "3**k", 1, "3^k"),
    ("∑(k×2^k,k,1,n)", "k*2**k", 1, "k*2^k"),
    ("∑(k^3×2^k,k,1,n)", "k**3*2**k", 1, "k^3*2^k"),
    ("∑(k^2×3^k,k,1,n)", "k**2*3**k", 1, "k^2*3^k"),
    ("∑(1/(k×(k+1)),k,1,n)", "1/(k*(k+1))", 1, "1/(k*(k+1))"),
    ("∑(1/(k×(k+1)×(k+2)),k,1,n)", "1/(k*(k+1)*(k+2))", 1, "1/(k*(k+1)*(k+2))"),
    ("∑((1/2)^k,k,0,n)", "(sympy.Rational(1,2))**k", 0, "(1/2)^k"),
    ("∑(k/2^k,k,1,n)", "k/2**k", 1, "k/2^k"),
]

# Trigonometric terms, summed through exponentials: (casline input, term in
# k, lower bound, maxima term); the value at n is the partial sum (SymPy,
# 30 digits) and maxima's sum with the bound put in.
TRIG_SUMS = [
    ("∑(sin(k),k,1,n)", "sin(k)", 1, "sin(k)"),
    ("∑(sin(k)^2,k,1,n)", "sin(k)**2", 1, "sin(k)^2"),
    ("∑(cos(k)^2,k,0,n)", "cos(k)**2", 0, "cos(k)^2"),
    ("∑(sin(k)×cos(k),k,1,n)", "sin(k)*cos(k)", 1, "sin(k)*cos(k)"),
]

# (casline input, factor in k, lower bound, maxima factor)
PRODUCTS = [
    ("∏(2^k,k,1,n)", "2**k", 1, "2^k"),
    ("∏(3,k,1,n)", "3", 1, "3"),
    ("∏(4^k,k,0,n)", "4**k", 0, "4^k"),
]

# (casline input, expression in x, order, point, maxima expression)
TAYLORS = [
    ("taylor(ℯ^x,x,3)", "exp(x)", 3, 0, "exp(x)"),
    ("taylor(sin(x),x,7)", "sin(x)", 7, 0, "sin(x)"),
    ("taylor(ln(1+x),x,5)", "log(1+x)", 5, 0, "log(1+x)"),
    ("taylor(sin(x)×cos(x)×ℯ^x,x,10)", "sin(x)*cos(x)*exp(x)", 10, 0, "sin(x)*cos(x)*exp(x)"),
    ("taylor(1/(1-x),x,6)", "1/(1-x)", 6, 0, "1/(1-x)"),
    ("taylor(tan(x),x,7)", "tan(x)", 7, 0, "tan(x)"),
    ("taylor(x^5+x,x,3,1)", "x**5+x", 3, 1, "x^5+x"),
    ("taylor(ℯ^x,x,4,2)", "exp(x)", 4, 2, "exp(x)"),
    ("taylor(√(1+x),x,4)", "sqrt(1+x)", 4, 0, "sqrt(1+x)"),
]


def number_text(value):
    if value.is_Rational:
        return str(value)
    with mpmath.workdps(40):
        return mpmath.nstr(mpmath.mpf(sympy.N(value, 40)), 15, min_fixed=1, max_fixed=0).replace("e", "E")


def maxima(lines):
    """Values printed by maxima for "V<i> <value>" lines."""
    script = "display2d:false$ ratprint:false$ simpsum:true$\n" + "\n".join(lines)
    out = subprocess.run(["maxima", "--very-quiet", "--batch-string", script], capture_output=True, text=True,
                         timeout=600, check=True).stdout
    values = {}
    for match in re.finditer(r"^V(\d+) (\S+)\s*$", out, re.M):
        values[int(match.group(1))] = match.group(2)
    return values


def close(a, b):
    return abs(a - b) <= 1e-12 * max(1.0, abs(a), abs(b))


def main():
    cases = []  # (input, [(point text, exact sympy value)], [maxima jobs])
    jobs = []
    for text, term_text, lo, maxima_term in SUMS:
        term = sympy.sympify(term_text, locals={"sympy": sympy, "k": k})
        closed = sympy.summation(term, (k, lo, n))
        points = []
        for bound in BOUNDS:
            partial = sum(term.subs(k, i) for i in range(lo, bound + 1))
            value = sympy.nsimplify(sympy.simplify(closed.subs(n, bound)))
            if sympy.simplify(value - partial) != 0:
                sys.exit("%s: SymPy's closed form %s is not the partial sum at n = %d" % (text, closed, bound))
            jobs.append('print("V%d", float(ev(subst(%d, n, nusum(%s, k, %d, n)), nouns)))$' % (len(jobs), bound, maxima_term, lo))
            points.append(("n=%d" % bound, value, len(jobs) - 1))
        cases.append((text, points))
    for text, term_text, lo, maxima_term in TRIG_SUMS:
        term = sympy.sympify(term_text, locals={"k": k})
        points = []
        for bound in BOUNDS:
            partial = sympy.N(sum(term.subs(k, i) for i in range(lo, bound + 1)), 30)
            jobs.append('print("V%d", float(sum(%s, k, %d, %d)))$' % (len(jobs), maxima_term, lo, bound))
            points.append(("n=%d" % bound, partial, len(jobs) - 1))
        cases.append((text, points))
    for text, factor_text, lo, maxima_factor in PRODUCTS:
        factor = sympy.sympify(factor_text, locals={"k": k})
        closed = sympy.product(factor, (k, lo, n))
        points = []
        for bound in BOUNDS:
            partial = sympy.Integer(1)
            for i in range(lo, bound + 1):
                partial *= factor.subs(k, i)
            value = sympy.simplify(closed.subs(n, bound))
            if sympy.simplify(value - partial) != 0:
                sys.exit("%s: SymPy's product %s is not the partial product at n = %d" % (text, closed, bound))
            jobs.append('print("V%d", float(product(%s, k, %d, %d)))$' % (len(jobs), maxima_factor, lo, bound))
            points.append(("n=%d" % bound, value, len(jobs) - 1))
        cases.append((text, points))
    for text, expression_text, order, point, maxima_expression in TAYLORS:
        expression = sympy.sympify(expression_text, locals={"x": x})
        polynomial = sympy.series(expression, x, point, order + 1).removeO()
        points = []
        for at in XS:
            value = sympy.nsimplify(sympy.simplify(polynomial.subs(x, at)))
            jobs.append('print("V%d", float(subst(%s, x, taylor(%s, x, %d, %d))))$' % (len(jobs), at, maxima_expression,
                                                                                     point, order))
            points.append(("x=%s" % at, value, len(jobs) - 1))
        cases.append((text, points))
    checks = maxima(jobs)
    out = ["# Generated by tools/oracles/sums_oracle.py; do not edit.",
           "# sums and products at whole bounds n past the explicit range, taylor at rational x",
           "@tol 1e-12"]
    for text, points in cases:
        shown = []
        for where, value, job in points:
            if job not in checks:
                sys.exit("%s: maxima gave no value at %s" % (text, where))
            theirs = float(checks[job])
            mine = float(sympy.N(value, 30))
            if not close(mine, theirs):
                sys.exit("%s: SymPy %r and maxima %r disagree at %s" % (text, mine, theirs, where))
            shown.append("(%s) %s" % (where, number_text(value)))
        out.append("%s => %s" % (text, " ; ".join(shown)))
    with open(OUT, "w") as f:
        f.write("\n".join(out) + "\n")
    print("%s: %d cases, every point checked against maxima" % (OUT, len(cases)))


if __name__ == "__main__":
    main()
