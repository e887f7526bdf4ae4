#!/usr/bin/env python3
"""Writes the meaning vectors of dSolve's initial and boundary value problems.

For each problem SymPy's dsolve (with its conditions) gives the solution,
which is checked two ways before it is used: substituted back into the
equation and the conditions (checkodesol and the conditions' values), and
compared at several points with maxima's ode2 with ic1/ic2 (or bc2). A
problem whose two oracles disagree stops the run.

Output: tools/oracles/algebra/dsolve.cases, one case per problem,

    y|dSolve(y''=-y,x,y,x=0,y=1,y'=0) :: cos(x)

(the casline input takes the answer's right side with the with operator;
the meaning is SymPy's solution); the first-order problems are repeated in
the Decimal modes (Real, Degree, Complex), where the meaning is the same;
then algebra_oracle.py turns it into
tools/oracles/algebra/dsolve.txt (values at random points, cross-checked
against maxima once more), which tools/casline/tests/oracle_vectors.cpp
checks like every other meaning vector.

With --check, general solutions are checked instead: each equation of
GENERAL runs through casline (from the build folder given, default build),
the printed answer is read into SymPy and substituted back into the
equation with checkodesol (an answer that holds abs once more on each side
of 0, with a real x there); the run fails on any answer that does not
satisfy its equation. Nothing is written.

Needs python3-sympy, python3-mpmath and maxima (for generating only).

Run:  python3 tools/oracles/dsolve_oracle.py
      python3 tools/oracles/dsolve_oracle.py --check [build folder]
"""

import os
import re
import subprocess
import sys

import sympy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import algebra_oracle  # noqa: E402

x = sympy.Symbol("x")
Y = sympy.Function("y")
y = Y(x)
d1, d2, d3 = y.diff(x), y.diff(x, 2), y.diff(x, 3)

# (heading, casline command, SymPy equation, SymPy conditions, maxima statements
#  leaving the solution's right side in "s")
PROBLEMS = [
    ("Second order with initial values",
     "dSolve(y''=-y,x,y,x=0,y=1,y'=0)", sympy.Eq(d2, -y), {Y(0): 1, d1.subs(x, 0): 0},
     "s: rhs(ic2(ode2('diff(y,x,2)=-y, y, x), x=0, y=1, 'diff(y,x)=0))"),
    (None, "dSolve(y''=-y,x,y,y(0)=2,y'(0)=3)", sympy.Eq(d2, -y), {Y(0): 2, d1.subs(x, 0): 3},
     "s: rhs(ic2(ode2('diff(y,x,2)=-y, y, x), x=0, y=2, 'diff(y,x)=3))"),
    (None, "dSolve(y''-2*y'+y=0,x,y,x=0,y=1,y'=0)", sympy.Eq(d2 - 2 * d1 + y, 0), {Y(0): 1, d1.subs(x, 0): 0},
     "s: rhs(ic2(ode2('diff(y,x,2)-2*'diff(y,x)+y=0, y, x), x=0, y=1, 'diff(y,x)=0))"),
    (None, "dSolve(y''+3*y'+2*y=0,x,y,x=0,y=0,y'=1)", sympy.Eq(d2 + 3 * d1 + 2 * y, 0),
     {Y(0): 0, d1.subs(x, 0): 1},
     "s: rhs(ic2(ode2('diff(y,x,2)+3*'diff(y,x)+2*y=0, y, x), x=0, y=0, 'diff(y,x)=1))"),
    (None, "dSolve(y''+y=sin(x),x,y,x=0,y=0,y'=0)", sympy.Eq(d2 + y, sympy.sin(x)), {Y(0): 0, d1.subs(x, 0): 0},
     "s: rhs(ic2(ode2('diff(y,x,2)+y=sin(x), y, x), x=0, y=0, 'diff(y,x)=0))"),
    ("Boundary values",
     "dSolve(y''=-y,x,y,x=0,y=1,x=π/2,y=2)", sympy.Eq(d2, -y), {Y(0): 1, Y(sympy.pi / 2): 2},
     "s: rhs(bc2(ode2('diff(y,x,2)=-y, y, x), x=0, y=1, x=%pi/2, y=2))"),
    ("First order with an initial value",
     "dSolve(y'=y,x,y,y(0)=3)", sympy.Eq(d1, y), {Y(0): 3},
     "s: rhs(ic1(ode2('diff(y,x)=y, y, x), x=0, y=3))"),
    (None, "dSolve(y'=x*y,x,y,x=0,y=2)", sympy.Eq(d1, x * y), {Y(0): 2},
     "s: rhs(ic1(ode2('diff(y,x)=x*y, y, x), x=0, y=2))"),
    (None, "dSolve(y'+y=x,x,y,x=0,y=0)", sympy.Eq(d1 + y, x), {Y(0): 0},
     "s: rhs(ic1(ode2('diff(y,x)+y=x, y, x), x=0, y=0))"),
    (None, "dSolve(y'=cos(x),x,y,x=0,y=1)", sympy.Eq(d1, sympy.cos(x)), {Y(0): 1},
     "s: rhs(ic1(ode2('diff(y,x)=cos(x), y, x), x=0, y=1))"),
    (None, "dSolve(2*x*y+(x^2+1)*y'=0,x,y,x=0,y=3)", sympy.Eq(2 * x * y + (x ** 2 + 1) * d1, 0), {Y(0): 3},
     "s: rhs(ic1(ode2(2*x*y+(x^2+1)*'diff(y,x)=0, y, x), x=0, y=3))"),
    (None, "dSolve(x*y'+y=x^2,x,y,x=1,y=1)", sympy.Eq(x * d1 + y, x ** 2), {Y(1): 1},
     "s: rhs(ic1(ode2(x*'diff(y,x)+y=x^2, y, x), x=1, y=1))"),
    (None, "dSolve(x*y'+y=x^2,x,y,x=-1,y=2)", sympy.Eq(x * d1 + y, x ** 2), {Y(-1): 2},
     "s: rhs(ic1(ode2(x*'diff(y,x)+y=x^2, y, x), x=-1, y=2))"),
    (None, "dSolve(y'+y*tan(x)=cos(x),x,y,x=0,y=1)", sympy.Eq(d1 + y * sympy.tan(x), sympy.cos(x)), {Y(0): 1},
     "s: rhs(ic1(ode2('diff(y,x)+y*tan(x)=cos(x), y, x), x=0, y=1))"),
    ("y' = b - a*y on either side of b/a",
     "dSolve(y'+2*y=1,x,y,x=0,y=-2)", sympy.Eq(d1 + 2 * y, 1), {Y(0): -2},
     "s: rhs(ic1(ode2('diff(y,x)+2*y=1, y, x), x=0, y=-2))"),
    (None, "dSolve(y'+2*y=1,x,y,x=0,y=3)", sympy.Eq(d1 + 2 * y, 1), {Y(0): 3},
     "s: rhs(ic1(ode2('diff(y,x)+2*y=1, y, x), x=0, y=3))"),
    (None, "dSolve(y'=2*y-1,x,y,x=0,y=0)", sympy.Eq(d1, 2 * y - 1), {Y(0): 0},
     "s: rhs(ic1(ode2('diff(y,x)=2*y-1, y, x), x=0, y=0))"),
    (None, "dSolve(y'=1-4*y,x,y,x=1,y=-1)", sympy.Eq(d1, 1 - 4 * y), {Y(1): -1},
     "s: rhs(ic1(ode2('diff(y,x)=1-4*y, y, x), x=1, y=-1))"),
    (None, "dSolve(3*y'=2-5*y,x,y,x=0,y=0)", sympy.Eq(3 * d1, 2 - 5 * y), {Y(0): 0},
     "s: rhs(ic1(ode2(3*'diff(y,x)=2-5*y, y, x), x=0, y=0))"),
    ("Third order",
     "dSolve(y'''-y'=0,x,y,x=0,y=1,x=0,y'=0,x=0,y''=1)", sympy.Eq(d3 - d1, 0),
     {Y(0): 1, d1.subs(x, 0): 0, d2.subs(x, 0): 1}, None),
    (None, "dSolve(y'''=6,x,y,x=0,y=0,x=0,y'=0,x=0,y''=0)", sympy.Eq(d3, 6),
     {Y(0): 0, d1.subs(x, 0): 0, d2.subs(x, 0): 0}, None),
]


# (casline command, SymPy equation) of general solutions for --check.
GENERAL = [
    ("dSolve(y'=x*y,x,y)", sympy.Eq(d1, x * y)),
    ("dSolve(y'=ℯ^(x+y),x,y)", sympy.Eq(d1, sympy.exp(x + y))),
    ("dSolve(y'+y=x,x,y)", sympy.Eq(d1 + y, x)),
    ("dSolve(y'+2*y=1,x,y)", sympy.Eq(d1 + 2 * y, 1)),
    ("dSolve(y'=1-4*y,x,y)", sympy.Eq(d1, 1 - 4 * y)),
    ("dSolve(y'=2*y-1,x,y)", sympy.Eq(d1, 2 * y - 1)),
    ("dSolve(y'=y+y^2,x,y)", sympy.Eq(d1, y + y ** 2)),
    ("dSolve(y'=(x+y)/x,x,y)", sympy.Eq(d1, (x + y) / x)),
    ("dSolve(y'=(x+y+1)/(x+y-1),x,y)", sympy.Eq(d1, (x + y + 1) / (x + y - 1))),
    ("dSolve(y''+y'+y=0,x,y)", sympy.Eq(d2 + d1 + y, 0)),
    ("dSolve(y''+y=sin(x),x,y)", sympy.Eq(d2 + y, sympy.sin(x))),
    ("dSolve(x^2*y''+x*y'+y=0,x,y)", sympy.Eq(x ** 2 * d2 + x * d1 + y, 0)),
    ("dSolve(y''=y'^2,x,y)", sympy.Eq(d2, d1 ** 2)),
    ("dSolve(y'''-y=ℯ^x,x,y)", sympy.Eq(d3 - y, sympy.exp(x))),
    ("dSolve(x^3*y'''+3*x^2*y''+x*y'=0,x,y)", sympy.Eq(x ** 3 * d3 + 3 * x ** 2 * d2 + x * d1, 0)),
    ("dSolve(x*y'+y=x^2,x,y)", sympy.Eq(x * d1 + y, x ** 2)),
    ("dSolve(y'+y/x=1,x,y)", sympy.Eq(d1 + y / x, 1)),
    ("dSolve(y'-2*y/x=x^3,x,y)", sympy.Eq(d1 - 2 * y / x, x ** 3)),
    ("dSolve(y'+y/(x+1)=1,x,y)", sympy.Eq(d1 + y / (x + 1), 1)),
    ("dSolve(y'+y*tan(x)=cos(x),x,y)", sympy.Eq(d1 + y * sympy.tan(x), sympy.cos(x))),
    ("dSolve(x^2*y'+2*x*y=1,x,y)", sympy.Eq(x ** 2 * d1 + 2 * x * y, 1)),
    ("dSolve(y'+y/x=y^2,x,y)", sympy.Eq(d1 + y / x, y ** 2)),
]


def from_printed(text):
    """casline's printed answer {L=R,...} as SymPy equations in y(x)."""
    for old, new in (("×", "*"), ("ⅇ", "E"), ("√", "sqrt"), ("tan⁻¹", "atan"), ("sin⁻¹", "asin"),
                     ("cos⁻¹", "acos"), ("π", "pi"), ("^", "**")):
        text = text.replace(old, new)
    text = re.sub(r"const\((\d+)\)", r"C\1", text)
    names = {"E": sympy.E, "pi": sympy.pi, "abs": sympy.Abs, "ln": sympy.log, "y": y, "x": x}
    equations = []
    for part in text.strip()[1:-1].split(","):
        left, right = part.split("=")
        equations.append(sympy.Eq(sympy.sympify(left, locals=names), sympy.sympify(right, locals=names)))
    return equations


def side_ok(equation, answer, sign):
    """A first-order answer satisfies its equation for x = sign·t, t > 0 (a
    real x on one side of 0, where abs(x) is sign·x)."""
    t = sympy.Symbol("t", positive=True)
    u = sympy.Function("u")
    ans = answer.subs(y, u(t)).subs(x, sign * t)
    # d/dx = sign·d/dt.
    eq = sympy.Eq(equation.lhs.subs(d1, sign * u(t).diff(t)).subs(y, u(t)).subs(x, sign * t),
                  equation.rhs.subs(d1, sign * u(t).diff(t)).subs(y, u(t)).subs(x, sign * t))
    ok, residual = sympy.checkodesol(eq, ans, solve_for_func=False)
    c1 = sympy.Symbol("C1")
    if not ok and ans.has(c1):
        for value in sympy.solve(ans, c1):
            ok = ok or sympy.simplify(residual.subs(c1, value)) == 0
    return ok


def check_general(build):
    casline = os.path.join(build, "bin", "casline")
    failed = 0
    for command, equation in GENERAL:
        printed = subprocess.run([casline, "--", command], capture_output=True, text=True).stdout.strip()
        for answer in from_printed(printed):
            ok, residual = sympy.checkodesol(equation, answer, solve_for_func=False)
            c1 = sympy.Symbol("C1")
            if not ok and answer.has(c1):
                # An implicit answer: its residual vanishes once C1 is taken from the answer itself.
                for value in sympy.solve(answer, c1):
                    ok = ok or sympy.simplify(residual.subs(c1, value)) == 0
            if not ok and answer.has(sympy.Abs):
                # abs(x) and ln(abs(x)): checked on each side of 0 with a real x there.
                ok = all(side_ok(equation, answer, sign) for sign in (1, -1))
            print("%-45s %s %s" % (command, "ok" if ok else "WRONG", "" if ok else residual))
            failed += 0 if ok else 1
    sys.exit(1 if failed else 0)


def maxima_solution(statement):
    script = "display2d:false$\n%s$\nprint(\"S\", string(s))$\n" % statement
    out = subprocess.run(["maxima", "--very-quiet", "--batch-string", script], capture_output=True, text=True,
                         timeout=300).stdout
    match = re.search(r"^S (.+)$", out, re.M)
    if match is None:
        sys.exit("maxima gave no solution for: %s\n%s" % (statement, out))
    text = match.group(1).replace("%e", "E").replace("%pi", "pi").replace("%i", "I")
    return algebra_oracle.meaning_of(text.replace("^", "**").replace("**", "^"))


def checked_solution(equation, conditions, statement):
    solution = sympy.dsolve(equation, y, ics=conditions)
    ok, residual = sympy.checkodesol(equation, solution)
    if not ok:
        sys.exit("SymPy's solution does not satisfy %s: %s" % (equation, residual))
    f = solution.rhs
    for at, value in conditions.items():
        got = at.replace(Y, sympy.Lambda(x, f)).doit()
        if sympy.simplify(got - value) != 0:
            sys.exit("SymPy's solution misses the condition %s = %s" % (at, value))
    if statement is not None:
        other = maxima_solution(statement)
        for point in (sympy.Rational(1, 3), sympy.Rational(7, 5), sympy.Rational(-3, 2)):
            a = complex(sympy.N(f.subs(x, point), 30))
            b = complex(sympy.N(other.subs(sympy.Symbol("x"), point), 30))
            if not algebra_oracle.close(a, b):
                sys.exit("SymPy and maxima disagree on %s at %s: %r against %r" % (equation, point, a, b))
    return f


# The first-order problems again in the other number modes, where the
# coefficients reach the methods as decimals; the meaning is the same.
MODED_GROUPS = ("First order with an initial value", "y' = b - a*y on either side of b/a")
MODES = ["--decimal", "--angle deg --decimal", "--angle rad --complex --decimal"]


def main():
    lines = ["# Initial and boundary value problems of dSolve; written by tools/oracles/dsolve_oracle.py,",
             "# which checked each meaning against its equation and conditions and against maxima."]
    moded = []
    group = None
    for heading, command, equation, conditions, statement in PROBLEMS:
        if heading is not None:
            lines.append("# " + heading)
            group = heading
        f = checked_solution(equation, conditions, statement)
        meaning = sympy.sstr(f).replace("**", "^").replace("exp(", "E^(")
        lines.append("y|%s :: %s" % (command, meaning))
        if group in MODED_GROUPS:
            moded.append("y|%s :: %s" % (command, meaning))
    for options in MODES:
        # In degrees sin, cos and tan mean other functions: those problems
        # stay in radians.
        rows = [row for row in moded if "deg" not in options or not re.search(r"sin|cos|tan", row)]
        lines += ["# First order with an initial value, %s" % options, options, "@tol 1e-8"] + rows
    with open(os.path.join(algebra_oracle.FOLDER, "dsolve.cases"), "w") as f:
        f.write("\n".join(lines) + "\n")
    algebra_oracle.generate("dsolve")


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--check":
        check_general(sys.argv[2] if len(sys.argv) > 2 else "build")
    else:
        main()
