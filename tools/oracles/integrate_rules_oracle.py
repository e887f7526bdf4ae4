#!/usr/bin/env python3
"""Writes backup/algebra/calculus/tests/data/integrate_rules_vectors.txt.

Definite values of antiderivatives for the rational and square-root rules
of the integration engine: SymPy's integrate gives F (maxima's integrate
where SymPy leaves the integral unevaluated), the line holds
F(b) - F(a) to 20 digits, and the value is cross-checked against mpmath's
quad of the integrand (the script stops when the two disagree). The test
(integrate_rules_oracle.cpp) integrates with the engine's rule, requires an
empty remainder and compares the same difference of its own antiderivative,
so constants of integration and printed forms do not matter.

Line format (fields separated by '|'):
  <rule: rational|roots> <mode: real|complex> <integrand in calculator
  text> <a> <b> <F(b) - F(a)>
The interval [a, b] is chosen inside the integrand's domain, away from
poles and from the branch cuts of the closed forms.

Resultants (SymPy's resultant in x) are lines of the same shape:
  resultant|<value of t>|<A>|<B>|-|<resultant at that t>
with A and B polynomials in x whose coefficients may hold t.
Run:  python3 tools/oracles/integrate_rules_oracle.py
"""
import os
import subprocess

import mpmath as mp
import sympy as sp

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "backup", "algebra", "calculus", "tests", "data",
                   "integrate_rules_vectors.txt")

x = sp.Symbol("x", real=True)

CASES = [
    # rule, mode, integrand, a, b
    ("rational", "real", "1/(x^2+1)", "-2", "3"),
    ("rational", "real", "1/(x^3+1)", "0", "2"),
    ("rational", "real", "1/(x^2-2)", "-1", "1"),
    ("rational", "real", "(2*x+1)/(x^2+x+1)", "-3", "2"),
    ("rational", "real", "1/(x^2+1)^2", "-1", "2"),
    ("rational", "real", "(x^5+1)/(x^2+1)^3", "0", "3"),
    ("rational", "real", "(x^3+x)/((x^2+2)^2*(x-1))", "2", "5"),
    ("rational", "real", "x/(x^2+x+1)^2", "-2", "1"),
    ("rational", "real", "1/(x^4+1)", "-1", "2"),
    ("rational", "real", "x^2/(x^4+1)", "0", "3"),
    ("rational", "real", "(x^3+2*x^2-x+5)/(2*x^4+x^2+3)", "-1", "1"),
    ("rational", "real", "x^2/(x^3-2)", "2", "4"),
    ("rational", "real", "(6*x^2+2)/(x^3+x+1)", "0", "2"),
    ("rational", "real", "(x^4+3)/(x^2-1)", "2", "5"),
    ("rational", "real", "1/((x+1)*(x+2)*(x+3))", "0", "1"),
    ("rational", "real", "1/(x^2+4*x+4)^2", "0", "1"),
    ("rational", "complex", "1/(x^2+1)", "-2", "3"),
    ("rational", "complex", "(2*x+1)/(x^2+x+1)", "0", "2"),
    ("rational", "complex", "1/(x^4+1)", "0", "1"),
    ("roots", "real", "1/(x+1)^(1/2)", "0", "3"),
    ("roots", "real", "x/(2*x+1)^(1/2)", "0", "4"),
    ("roots", "real", "(x+1)^(1/2)*x^2", "0", "2"),
    ("roots", "real", "1/(1-x^2)^(1/2)", "-1/2", "1/2"),
    ("roots", "real", "1/(x^2+1)^(1/2)", "-1", "2"),
    ("roots", "real", "(1-x^2)^(1/2)", "-1/2", "3/4"),
    ("roots", "real", "x^3/(x^2+2*x+3)^(1/2)", "-1", "2"),
    ("roots", "real", "1/(-2*x^2+3)^(1/2)", "0", "1"),
    ("roots", "real", "(x^2+4*x+5)^(1/2)", "-3", "1"),
    ("roots", "real", "1/(x^2+1)^(3/2)", "-1", "2"),
    ("roots", "real", "x/(1-x^4)^(1/2)", "0", "1/2"),
    ("roots", "real", "1/((x+2)*(x+1)^(1/2))", "0", "3"),
    ("roots", "real", "1/((x-2)*(x+1)^(1/2))", "0", "1"),
    ("roots", "real", "1/((x+3)*(x^2+1)^(1/2))", "-1", "2"),
    ("roots", "real", "1/(1+x^(1/2))", "1/4", "4"),
    ("roots", "complex", "1/(x^2+1)^(1/2)", "0", "2"),
    ("roots", "complex", "1/((x+2)*(x+1)^(1/2))", "0", "3"),
]


RESULTANTS = [
    ("x^2+1", "x-2"),
    ("x^3-2*x+5", "x^2+x-1"),
    ("2*x^4+x^2+3", "8*x^3+2*x"),
    ("x^2-t*(2*x+1)", "x^2+x+1"),
    ("x^2-t*(3*x^2)", "x^3-2"),
    ("6*x^2+2-t*(3*x^2+1)", "x^3+x+1"),
    ("x^5+t*x^2-1", "x^3+2"),
    ("x-t", "x^4+x+t"),
    ("x^3+1", "x^3+1"),
    ("x^2+2*x+1", "x+1"),
]
T_VALUE = "3/7"


def sympy_expr(text):
    return sp.sympify(text.replace("^", "**"), locals={"x": x})


def maxima_difference(text, a, b):
    """F(b) - F(a) with maxima's integrate, for integrands SymPy leaves."""
    script = ("display2d:false$ fpprec:25$ F: integrate(%s, x)$ "
              "print(bfloat(rectform(subst(%s, x, F) - subst(%s, x, F))))$" % (text, b, a))
    out = subprocess.run(["maxima", "--very-quiet", "-r", script], capture_output=True, text=True,
                         check=True).stdout.split()
    return sp.Float(out[-1].replace("b", "e"), 25)


def main():
    mp.mp.dps = 30
    lines = []
    for rule, mode, text, a, b in CASES:
        f = sympy_expr(text)
        F = sp.integrate(f, x)
        lo, hi = sp.Rational(a), sp.Rational(b)
        if F.has(sp.Integral):
            exact = maxima_difference(text, a, b)
        else:
            exact = sp.N(F.subs(x, hi) - F.subs(x, lo), 25)
        g = sp.lambdify(x, f, "mpmath")
        quad = mp.quad(g, [mp.mpf(lo.p) / lo.q, mp.mpf(hi.p) / hi.q])
        value = complex(exact)
        if abs(value.imag) > 1e-20 or abs(value.real - float(quad)) > 1e-15 * (1 + abs(value.real)):
            raise SystemExit("disagreement on %s: %s against %s" % (text, exact, quad))
        lines.append("%s|%s|%s|%s|%s|%s" % (rule, mode, text, a, b, mp.nstr(mp.mpf(str(sp.re(exact))), 20)))
    t = sp.Symbol("t")
    for a_text, b_text in RESULTANTS:
        A = sp.sympify(a_text.replace("^", "**"), locals={"x": x, "t": t})
        B = sp.sympify(b_text.replace("^", "**"), locals={"x": x, "t": t})
        value = sp.resultant(A, B, x).subs(t, sp.Rational(T_VALUE))
        lines.append("resultant|%s|%s|%s|-|%s" % (T_VALUE, a_text, b_text, sp.nsimplify(value)))
    with open(OUT, "w") as out:
        out.write("# Generated by tools/oracles/integrate_rules_oracle.py (SymPy or maxima integrate, checked by mpmath quad).\n")
        out.write("# rule|mode|integrand|a|b|F(b)-F(a)\n")
        for line in lines:
            out.write(line + "\n")


if __name__ == "__main__":
    main()
