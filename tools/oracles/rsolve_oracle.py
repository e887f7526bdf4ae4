#!/usr/bin/env python3
"""Writes the rSolve vectors: the terms of each recurrence iterated exactly
with Python fractions, beside the rSolve line that should give its closed
form. The iteration is the oracle; where SymPy's rsolve or maxima's
solve_rec (share package solve_rec) solve the same recurrence, their closed
forms are evaluated at the same indices and must agree with the iteration,
else the script stops.

Output: backup/algebra/calculus/tests/data/rsolve_vectors.txt, one line per
case:

    <rSolve line> => <x>@<i0>: v0 v1 ... [| <y>@<i0>: w0 w1 ...] [# sums [factorial]]

x and y are the sequence letters of the answer in its order, i0 the first
index, then the exact terms x_i0, x_i0+1, ... (30 of them unless a case
grows too fast to iterate that far). "# sums" marks a case whose answer
needs the sum or product sign, "factorial" after it one that also needs
the factorial. The line is UTF-8 with the calculator's
subscript names (a with subscript n, +, 1 ...), as a user types it.

Run:  python3 tools/oracles/rsolve_oracle.py
"""

import os
import subprocess
import sys
from fractions import Fraction as F

import sympy

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "backup", "algebra", "calculus", "tests", "data", "rsolve_vectors.txt")

SUB = {"n": "\u2099", "+": "\u208a", "0": "\u2080", "1": "\u2081", "2": "\u2082"}


def typed(text):
    """a_{n+1} and a_0 written with the subscript characters."""
    out = ""
    i = 0
    while i < len(text):
        if text[i] == "_":
            if text[i + 1] == "{":
                end = text.index("}", i)
                out += "".join(SUB[c] for c in text[i + 2:end])
                i = end + 1
            else:
                out += SUB[text[i + 1]]
                i += 2
        else:
            out += text[i]
            i += 1
    return out


class Single:
    """x_i for i >= start: order initial values, then step(n, x_n, x_{n+1}, ...)."""

    def __init__(self, line, letter, start, init, step, terms=30, sums=False, sym=None, maxima=None,
                 factorial=False):
        self.line, self.letters, self.start, self.sums = typed(line), [letter], start, sums
        self.factorial = factorial
        self.sym, self.maxima = sym, maxima
        values = [F(v) for v in init]
        order = len(init)
        while len(values) < terms:
            n = start + len(values) - order
            values.append(F(step(n, *values[-order:])))
        self.values = [values]


class Pair:
    """(x_i, y_i) for i >= start from step(n, x_n, y_n) -> (x_{n+1}, y_{n+1})."""

    def __init__(self, line, letters, start, init, step, terms=30, sums=False):
        self.line, self.letters, self.start, self.sums = typed(line), letters, start, sums
        self.sym = self.maxima = None
        self.factorial = False
        xs, ys = [F(init[0])], [F(init[1])]
        while len(xs) < terms:
            x, y = step(start + len(xs) - 1, xs[-1], ys[-1])
            xs.append(F(x))
            ys.append(F(y))
        self.values = [xs, ys]


CASES = [
    # first order, linear
    Single("rSolve(a_{n+1}=a_n+2,a0=1)", "a", 0, [1], lambda n, a: a + 2, sums=True,
           sym=("f(n+1)-f(n)-2", {0: 1}), maxima=("a[n+1]=a[n]+2", "a[0]=1")),
    Single("rSolve(b_{n+1}=3b_n,b_1=2)", "b", 1, [2], lambda n, b: 3 * b,
           sym=("f(n+1)-3*f(n)", {1: 2})),
    Single("rSolve(a_{n+1}=2a_n,a_0=1,a_1=2)", "a", 0, [1], lambda n, a: 2 * a),
    Single("rSolve(a_{n+1}=3a_n+2,a_1=1)", "a", 1, [1], lambda n, a: 3 * a + 2,
           sym=("f(n+1)-3*f(n)-2", {1: 1}), maxima=("a[n+1]=3*a[n]+2", "a[1]=1")),
    Single("rSolve(a_{n+1}=2a_n+3^n,a_0=1)", "a", 0, [1], lambda n, a: 2 * a + F(3) ** n, sums=True,
           sym=("f(n+1)-2*f(n)-3**n", {0: 1})),
    Single("rSolve(a_{n+1}=2a_n+n,a_0=0)", "a", 0, [0], lambda n, a: 2 * a + n,
           sym=("f(n+1)-2*f(n)-n", {0: 0}), maxima=("a[n+1]=2*a[n]+n", "a[0]=0")),
    Single("rSolve(a_{n+1}=2a_n+n+1,a_1=3)", "a", 1, [3], lambda n, a: 2 * a + n + 1,
           sym=("f(n+1)-2*f(n)-n-1", {1: 3})),
    Single("rSolve(c_{n+1}=c_n/2+1,c_1=4)", "c", 1, [4], lambda n, c: c / 2 + 1,
           sym=("f(n+1)-f(n)/2-1", {1: 4})),
    Single("rSolve(a_{n+1}=a_n+2n+1,a_0=0)", "a", 0, [0], lambda n, a: a + 2 * n + 1, sums=True,
           sym=("f(n+1)-f(n)-2*n-1", {0: 0})),
    Single("rSolve(a_{n+1}=(n+1)a_n,a_0=1)", "a", 0, [1], lambda n, a: (n + 1) * a, sums=True, factorial=True),
    # a factor that vanishes inside the range: a_0 and zeros after it
    Single("rSolve(a_{n+1}=n*a_n,a_0=5)", "a", 0, [5], lambda n, a: n * a, sums=True, terms=12),
    Single("rSolve(a_{n+1}=(2n)*a_n,a_0=5)", "a", 0, [5], lambda n, a: 2 * n * a, sums=True, terms=12),
    Single("rSolve(a_{n+1}=(n-3)*a_n,a_1=2)", "a", 1, [2], lambda n, a: (n - 3) * a, sums=True, terms=12),
    Single("rSolve(a_{n+1}=(n-2)*a_n,a_0=1)", "a", 0, [1], lambda n, a: (n - 2) * a, sums=True, terms=12),
    Single("rSolve(a_{n+1}=n*a_n,a_1=5)", "a", 1, [5], lambda n, a: n * a, sums=True, factorial=True, terms=12),
    Single("rSolve(a_n=n^2,a_0=0)", "a", 0, [0], lambda n, a: (n + 1) ** 2),
    Single("rSolve(a_{n+1}=n+1,a_1=1)", "a", 1, [1], lambda n, a: n + 1),
    # first order, non-linear
    Single("rSolve(a_{n+1}=a_n/(a_n+1),a_0=1)", "a", 0, [1], lambda n, a: a / (a + 1)),
    Single("rSolve(a_{n+1}=1/a_n,a_0=2)", "a", 0, [2], lambda n, a: 1 / a),
    Single("rSolve(a_{n+1}=(2a_n+1)/(a_n+2),a_0=1)", "a", 0, [1], lambda n, a: (2 * a + 1) / (a + 2)),
    Single("rSolve(a_{n+1}=(a_n+1)/(a_n+3),a_0=0)", "a", 0, [0], lambda n, a: (a + 1) / (a + 3), terms=16),
    Single("rSolve(a_{n+1}=(3a_n-1)/(a_n+1),a_0=2)", "a", 0, [2], lambda n, a: (3 * a - 1) / (a + 1)),
    Single("rSolve(a_{n+1}=(2a_n+3)/(a_n+2),a_1=1)", "a", 1, [1], lambda n, a: (2 * a + 3) / (a + 2), terms=16),
    Single("rSolve(a_{n+1}=-1/a_n,a_0=2)", "a", 0, [2], lambda n, a: -1 / a),
    Single("rSolve(a_{n+1}=3a_n^2,a_0=1)", "a", 0, [1], lambda n, a: 3 * a * a, terms=6),
    Single("rSolve(a_{n+1}=a_n^2,a_1=0)", "a", 1, [0], lambda n, a: a * a),
    Single("rSolve(a_{n+1}=2a_n^3,a_1=1)", "a", 1, [1], lambda n, a: 2 * a ** 3, terms=5),
    # second order, linear with constant coefficients
    Single("rSolve(a_{n+2}=a_{n+1}+a_n,a_0=0,a_1=1)", "a", 0, [0, 1], lambda n, a, b: a + b,
           sym=("f(n+2)-f(n+1)-f(n)", {0: 0, 1: 1}), maxima=("a[n+2]=a[n+1]+a[n]", "a[0]=0,a[1]=1")),
    Single("rSolve(a_{n+2}=a_{n+1}+a_n,a_1=1,a_0=0)", "a", 0, [0, 1], lambda n, a, b: a + b),
    Single("rSolve(a_{n+2}=a_{n+1}+a_n,a_1=1,a_2=1)", "a", 1, [1, 1], lambda n, a, b: a + b),
    Single("rSolve(b_{n+2}=b_{n+1}+b_n,b_0=2,b_1=1)", "b", 0, [2, 1], lambda n, a, b: a + b),
    Single("rSolve(a_{n+2}=a_n,a_0=1,a_1=0)", "a", 0, [1, 0], lambda n, a, b: a),
    Single("rSolve(a_{n+2}=a_n+2,a_0=1,a_1=5)", "a", 0, [1, 5], lambda n, a, b: a + 2,
           sym=("f(n+2)-f(n)-2", {0: 1, 1: 5})),
    Single("rSolve(a_{n+2}=a_n+2,a_1=1,a_2=5)", "a", 1, [1, 5], lambda n, a, b: a + 2),
    Single("rSolve(a_{n+2}=4a_n,a_0=1,a_1=0)", "a", 0, [1, 0], lambda n, a, b: 4 * a),
    Single("rSolve(a_{n+2}=4a_n+3,a_0=1,a_1=2)", "a", 0, [1, 2], lambda n, a, b: 4 * a + 3,
           sym=("f(n+2)-4*f(n)-3", {0: 1, 1: 2})),
    Single("rSolve(a_{n+2}=4a_n+3,a_1=1,a_2=2)", "a", 1, [1, 2], lambda n, a, b: 4 * a + 3),
    Single("rSolve(a_{n+2}=2a_{n+1}-a_n+1,a_0=0,a_1=0)", "a", 0, [0, 0], lambda n, a, b: 2 * b - a + 1,
           maxima=("a[n+2]=2*a[n+1]-a[n]+1", "a[0]=0,a[1]=0")),
    Single("rSolve(a_{n+2}=2a_{n+1}-a_n+1,a_1=2,a_2=3)", "a", 1, [2, 3], lambda n, a, b: 2 * b - a + 1),
    Single("rSolve(a_{n+2}=4a_{n+1}-4a_n,a_0=1,a_1=4)", "a", 0, [1, 4], lambda n, a, b: 4 * b - 4 * a,
           sym=("f(n+2)-4*f(n+1)+4*f(n)", {0: 1, 1: 4})),
    Single("rSolve(a_{n+2}=4a_{n+1}-4a_n,a_1=1,a_2=4)", "a", 1, [1, 4], lambda n, a, b: 4 * b - 4 * a),
    Single("rSolve(a_{n+2}=-2a_{n+1}-a_n+4,a_0=1,a_1=0)", "a", 0, [1, 0], lambda n, a, b: -2 * b - a + 4,
           sym=("f(n+2)+2*f(n+1)+f(n)-4", {0: 1, 1: 0})),
    Single("rSolve(a_{n+2}=3a_{n+1}-2a_n+1,a_0=0,a_1=0)", "a", 0, [0, 0], lambda n, a, b: 3 * b - 2 * a + 1,
           sym=("f(n+2)-3*f(n+1)+2*f(n)-1", {0: 0, 1: 0})),
    Single("rSolve(a_{n+2}=3a_{n+1}-2a_n,a_1=1,a_2=3)", "a", 1, [1, 3], lambda n, a, b: 3 * b - 2 * a),
    Single("rSolve(a_{n+2}=3a_{n+1}-2a_n+1,a_1=1,a_2=3)", "a", 1, [1, 3], lambda n, a, b: 3 * b - 2 * a + 1),
    Single("rSolve(a_{n+2}=a_{n+1}+2a_n+3,a_0=0,a_1=1)", "a", 0, [0, 1], lambda n, a, b: b + 2 * a + 3,
           sym=("f(n+2)-f(n+1)-2*f(n)-3", {0: 0, 1: 1}), maxima=("a[n+2]=a[n+1]+2*a[n]+3", "a[0]=0,a[1]=1")),
    Single("rSolve(a_{n+2}=a_{n+1}+a_n+1,a_0=0,a_1=1)", "a", 0, [0, 1], lambda n, a, b: b + a + 1,
           sym=("f(n+2)-f(n+1)-f(n)-1", {0: 0, 1: 1})),
    Single("rSolve(a_{n+2}=5a_{n+1}-6a_n+2,a_1=1,a_2=3)", "a", 1, [1, 3], lambda n, a, b: 5 * b - 6 * a + 2,
           sym=("f(n+2)-5*f(n+1)+6*f(n)-2", {1: 1, 2: 3})),
    Single("rSolve(a_{n+2}=2a_{n+1},a_1=3,a_2=6)", "a", 1, [3, 6], lambda n, a, b: 2 * b),
    # second order, multiplicative
    Single("rSolve(a_{n+2}=a_{n+1}*a_n,a_0=1,a_1=2)", "a", 0, [1, 2], lambda n, a, b: a * b, terms=12),
    Single("rSolve(a_{n+2}=a_n^2,a_0=2,a_1=3)", "a", 0, [2, 3], lambda n, a, b: a * a, terms=10),
    # systems
    Pair("rSolve({a_{n+1}=b_n,b_{n+1}=a_n},{a_0=1,b_0=2})", "ab", 0, [1, 2], lambda n, a, b: (b, a)),
    Pair("rSolve({c_{n+1}=a_n,a_{n+1}=c_n},{c_0=1,a_0=2})", "ca", 0, [1, 2], lambda n, c, a: (a, c)),
    Pair("rSolve({a_{n+1}=a_n+b_n,b_{n+1}=a_n+b_n},{a_0=1,b_0=1})", "ab", 0, [1, 1],
         lambda n, a, b: (a + b, a + b)),
    Pair("rSolve({a_{n+1}=2a_n+b_n,b_{n+1}=-a_n+4b_n},{a_0=1,b_0=0})", "ab", 0, [1, 0],
         lambda n, a, b: (2 * a + b, -a + 4 * b)),
    Pair("rSolve({a_{n+1}=a_n+2b_n,b_{n+1}=3a_n+2b_n},{a_1=1,b_1=0})", "ab", 1, [1, 0],
         lambda n, a, b: (a + 2 * b, 3 * a + 2 * b)),
    Pair("rSolve({a_{n+1}=a_n+b_n+1,b_{n+1}=a_n-b_n},{a_0=0,b_0=0})", "ab", 0, [0, 0],
         lambda n, a, b: (a + b + 1, a - b)),
    Pair("rSolve({a_{n+1}=2a_n+b_n+1,b_{n+1}=a_n+2b_n},{a_0=0,b_0=1})", "ab", 0, [0, 1],
         lambda n, a, b: (2 * a + b + 1, a + 2 * b)),
    Pair("rSolve({b_{n+1}=a_n+1,a_{n+1}=b_n},{b_0=0,a_0=0})", "ba", 0, [0, 0], lambda n, b, a: (a + 1, b)),
    Pair("rSolve({a_{n+1}=3a_n,b_{n+1}=2a_n},{a_0=1,b_0=2/3})", "ab", 0, [1, F(2, 3)], lambda n, a, b: (3 * a, 2 * a)),
    Pair("rSolve({a_{n+1}=a_n+3,b_{n+1}=2b_n+a_n},{a_1=1,b_1=0})", "ab", 1, [1, 0], lambda n, a, b: (a + 3, 2 * b + a),
         sums=True),
    Pair("rSolve({a_{n+1}=b_n/2,b_{n+1}=4b_n},{a_0=1,b_0=8})", "ab", 0, [1, 8], lambda n, a, b: (b / 2, 4 * b)),
    Pair("rSolve({a_{n+1}=2a_n,b_{n+1}=a_n+b_n},{a_0=1,b_0=0})", "ab", 0, [1, 0],
         lambda n, a, b: (2 * a, a + b), sums=True),
]

n = sympy.Symbol("n", integer=True)
f = sympy.Function("f")


def check_sympy(case):
    if case.sym is None:
        return
    expr, init = case.sym
    closed = sympy.rsolve(sympy.sympify(expr, locals={"f": f, "n": n}), f(n), {f(k): v for k, v in init.items()})
    for k, want in enumerate(case.values[0]):
        got = sympy.simplify(sympy.radsimp(sympy.expand(closed.subs(n, case.start + k))))
        if got != sympy.Rational(want.numerator, want.denominator):
            sys.exit("sympy disagrees on %s at %d: %s against %s" % (case.line, case.start + k, got, want))


def check_maxima(case):
    if case.maxima is None or not os.path.exists("/usr/bin/maxima"):
        return
    rec, init = case.maxima
    idx = " ".join(str(case.start + k) for k in range(len(case.values[0])))
    script = ("load(solve_rec)$ display2d:false$ s:rhs(solve_rec(%s,a[n],%s))$ "
              "for k in [%s] do print(\"V\", ratsimp(radcan(expand(subst(k,n,s)))))$"
              % (rec, init, ",".join(idx.split())))
    out = subprocess.run(["maxima", "--very-quiet", "--batch-string", script], capture_output=True, text=True,
                         check=True).stdout
    got = [line.split()[1] for line in out.splitlines() if line.startswith("V ")]
    want = [str(v) for v in case.values[0]]
    if got != want:
        sys.exit("maxima disagrees on %s: %s against %s" % (case.line, got, want))


def main():
    lines = ["# Generated by tools/oracles/rsolve_oracle.py; do not edit."]
    for case in CASES:
        check_sympy(case)
        check_maxima(case)
        parts = ["%s@%d: %s" % (letter, case.start, " ".join(str(v) for v in values))
                 for letter, values in zip(case.letters, case.values)]
        line = "%s => %s" % (case.line, " | ".join(parts))
        if case.sums:
            line += " # sums"
        if case.factorial:
            line += " factorial"
        lines.append(line)
    with open(OUT, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    print("wrote %d cases to %s" % (len(CASES), OUT))


if __name__ == "__main__":
    main()
