#!/usr/bin/env python3
"""Values of definite integrals that end in the engine's numeric back end.

Writes tools/oracles/numeric/integral_digits.txt, read by
tools/casline/tests/shown_digits.cpp, which runs each line through casline
and checks that every digit shown is right: the printed decimal lies within
one unit of its last digit of the value here, and shows at least the given
number of significant digits. Line format:

    ∫(x^x,x,0,1) => 0.78343051071213440706 min 5

Each value is mpmath's quad (tanh-sinh, which keeps its accuracy at
singular ends) at 50 digits over the range split at the integrand's
singular and non-smooth points; its own error estimate must be below
10^-20, the same quadrature over a finer split of the range must agree to
20 digits (the integrand's rounding near a kink costs some of the 50),
and where the integral has a closed form (SymPy evaluates it) the value
must agree with it. The values are written to 20 digits.
A disagreement stops the run.

Run without arguments: python3 tools/oracles/integral_digits_oracle.py
"""

import os

import mpmath
import sympy

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "numeric", "integral_digits.txt")
mpmath.mp.dps = 50
X = sympy.Symbol("x", real=True)

# (casline line, integrand in x for mpmath, points of the range in order
# (the ends and any point where the integrand is not smooth), the fewest
# significant digits the engine must show, the value in SymPy (a closed form,
# or an integral SymPy evaluates in closed form) or None). The tolerance of the numeric back end is 1E-5 unless the
# line gives one.
CASES = [
    ("# Ends where the integrand or its slope is unbounded: the default tolerance leaves fewer digits", None),
    ("∫((x+1/x-2)^(1/2),x,0,1)", ("sqrt(x+1/x-2)", [0, 1], 4, "integrate((1-x)/sqrt(x), (x, 0, 1))")),
    ("∫((1-x^2)^(1/2)/(1+x^2),x,-1,1)", ("sqrt(1-x**2)/(1+x**2)", [-1, 1], 5, "pi*(sqrt(2)-1)")),
    ("∫(x^x,x,0,1)", ("x**x", [0, 1], 5, None)),
    ("∫(√(x)*ℯ^(x),x,0,1)", ("sqrt(x)*exp(x)", [0, 1], 5, "integrate(sqrt(x)*exp(x), (x, 0, 1))")),
    ("∫(abs(x-1/3)*ℯ^(x),x,0,1)", ("abs(x-1/3)*exp(x)", [0, "1/3", 1], 3,
                                     "integrate((1/3-x)*exp(x), (x, 0, 1/3)) + integrate((x-1/3)*exp(x), (x, 1/3, 1))")),
    ("# The same with a tolerance that asks for ten digits", None),
    ("∫((x+1/x-2)^(1/2),x,0,1,0.000000000001)", ("sqrt(x+1/x-2)", [0, 1], 10, "4/3")),
    ("∫((1-x^2)^(1/2)/(1+x^2),x,-1,1,0.0000000001)", ("sqrt(1-x**2)/(1+x**2)", [-1, 1], 10, "pi*(sqrt(2)-1)")),
    ("∫(x^x,x,0,1,0.0000000001)", ("x**x", [0, 1], 10, None)),
    ("# Smooth integrands keep ten digits", None),
    ("∫(ℯ^(x^2),x,0,1)", ("exp(x**2)", [0, 1], 10, "integrate(exp(x**2), (x, 0, 1))")),
    ("∫(ℯ^(-x^2),x,-∞,∞)", ("exp(-x**2)", ["-oo", "oo"], 10, "sqrt(pi)")),
    ("∫(sin(x)/x,x,1,2)", ("sin(x)/x", [1, 2], 10, "Si(2) - Si(1)")),
    ("∫(sin(x)/x,x,0,20)", ("sin(x)/x", [0, 20], 10, "Si(20)")),
    ("∫(1/ln(x),x,2,10)", ("1/log(x)", [2, 10], 10, "li(10) - li(2)")),
    ("# A narrow bump on a long range, where the integrand underflows at every node of the first panels", None),
    ("∫(ℯ^(-x^2),x,-171.32,855.05)", ("exp(-x**2)", ["-171.32", 0, "855.05"], 10, "sqrt(pi)/2*(erf(855.05)+erf(171.32))")),
    ("∫(ℯ^(-(x-7)^2),x,0,10000)", ("exp(-(x-7)**2)", [0, 7, 10000], 10, "sqrt(pi)/2*(erf(9993)+erf(7))")),
    ("∫(ℯ^(-2*x^2),x,-2825.7,5998.5)", ("exp(-2*x**2)", ["-2825.7", 0, "5998.5"], 10, None)),
    ("# Kinks of |sin| and |cos|, one of them close to an end, where the error estimate of a panel fails", None),
    ("∫(abs(cos(x))/2,x,8,11,0.00001)", ("abs(cos(x))/2", [8, "7*pi/2", 11], 4, "(2 + sin(8) + sin(11))/2")),
    ("∫(3*abs(cos(x/2)),x,-3,13,0.00001)", ("3*abs(cos(x/2))", [-3, "pi", "3*pi", 13], 2,
                                            "3*(8 + 2*sin(13/2) + 2*sin(3/2))")),
    ("∫(x*abs(x)+abs(sin(x)),x,-4,10,0.00001)", ("x*abs(x)+abs(sin(x))", [-4, "-pi", 0, "pi", "2*pi", "3*pi", 10], 4,
                                                  "322 + cos(10) + cos(4)")),
    ("∫(abs(sin(x)),x,0,10,0.00001)", ("abs(sin(x))", [0, "pi", "2*pi", "3*pi", 10], 4, "7 + cos(10)")),
]


def mp_point(p):
    if p == "oo":
        return mpmath.inf
    if p == "-oo":
        return -mpmath.inf
    if isinstance(p, str) and "pi" in p:
        return mpmath.mpf(eval(p.replace("pi", "mpmath.pi"), {"mpmath": mpmath}))
    return mpmath.mpf(sympy.Rational(p).p) / sympy.Rational(p).q


def value(integrand, points):
    names = {"sqrt": mpmath.sqrt, "exp": mpmath.exp, "sin": mpmath.sin, "cos": mpmath.cos, "log": mpmath.log,
             "abs": abs}
    f = eval("lambda x: " + integrand.replace("1/3", "mpmath.mpf(1)/3"), {"mpmath": mpmath, **names})
    pts = [mp_point(p) for p in points]
    a, error = mpmath.quad(f, pts, method="tanh-sinh", error=True)
    finer = [pts[0]]
    for lo, hi in zip(pts, pts[1:]):
        if mpmath.isinf(lo) or mpmath.isinf(hi):
            finer.append(0 if lo < 0 < hi else (lo + 1 if mpmath.isinf(hi) else hi - 1))
        else:
            finer.append(lo + (hi - lo) / 3)
        finer.append(hi)
    b = mpmath.quad(f, finer, method="tanh-sinh")
    if error > mpmath.mpf(10) ** -20 or abs(a - b) > mpmath.mpf(10) ** -20 * max(1, abs(a)):
        raise SystemExit("%s: the quadratures disagree: %s %s (error %s)" % (integrand, a, b, error))
    return a


def closed_form(text):
    return sympy.sympify(text, locals={"x": X})


def main():
    lines = ["# Generated by tools/oracles/integral_digits_oracle.py; do not edit.",
             "# line => value (mpmath, 20 digits shown) min fewest significant digits shown"]
    for line, case in CASES:
        if case is None:
            lines.append(line)
            continue
        integrand, points, fewest, known = case
        v = value(integrand, points)
        if known is not None:
            exact = closed_form(known)
            if exact.has(sympy.Integral) or abs(mpmath.mpf(sympy.N(exact, 40)) - v) > mpmath.mpf(10) ** -20:
                raise SystemExit("%s: SymPy's closed form %s disagrees with %s" % (line, exact, v))
        lines.append("%s => %s min %d" % (line, mpmath.nstr(v, 20), fewest))
    with open(OUT, "w") as out:
        out.write("\n".join(lines) + "\n")
    print("%s: %d cases" % (OUT, sum(1 for _, c in CASES if c is not None)))


if __name__ == "__main__":
    main()
