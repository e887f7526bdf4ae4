#!/usr/bin/env python3
"""Writes tools/oracles/factor/binomials.txt.

Binomials a*x^n + b and a*x^n - b (n 2..24, a and b perfect powers and
not) with SymPy's factor list, each listed factor checked to be
irreducible and the list to multiply back. The lines have the format of
factor/multivariate.txt and are read by the same test
(tools/casline/tests/factor_vectors.cpp):
  mfac <binomial> | <m1>: <F1> ; <m2>: <F2> ...

Two sections: the binomials whose cyclotomic factors in x^k split further
in x (FOUND_INCOMPLETE, found by a sweep of the whole grid through
casline), and a fixed-seed sample of the grid.

A third section holds sums x^n + b of even degree 26..130 (b = 1, 16, 81,
256): x^120 + 1 and x^126 + 1, which once ran past a minute, and a sample.

Run:  python3 tools/oracles/binomial_factor_oracle.py
      python3 tools/oracles/binomial_factor_oracle.py --sweep build/bin/casline [--high]
The second form writes nothing: it runs the whole grid (6,624 binomials;
with --high the 212 even sums past it, one process a line, 20 s each)
through the casline given, prints each binomial whose answer does not
multiply back or has fewer irreducible factors than SymPy's (or is an
error), and counts right, wrong and error.
"""
import os
import random
import subprocess
import sys

import sympy

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "factor", "binomials.txt")
X = sympy.symbols("x")

A = [1, 4, 9, 16, 27, 64, 81, 3]
B = [1, 2, 3, 4, 8, 9, 16, 27, 32, 64, 81, 128, 256, 625, 729, 1024, 4096, 5]

# Found by --sweep: a factor Phi_e(x^k, y) of the binomial that splits in x.
FOUND_INCOMPLETE = [
    "x^8-16", "4*x^8-64", "16*x^8-256", "64*x^8-1024", "x^12-729", "x^16-16", "x^16-256",
    "x^16-4096", "4*x^16-64", "4*x^16-1024", "16*x^16-256", "16*x^16-4096", "64*x^16-1024",
    "x^24-16", "x^24-729", "x^24-4096", "4*x^24-64", "16*x^24-256", "64*x^24-1024",
]


def text(expr):
    return str(sympy.expand(expr)).replace("**", "^").replace(" ", "")


def grid():
    cases = []
    for n in range(2, 25):
        for a in A:
            for b in B:
                for s in (1, -1):
                    cases.append(a * X**n + s * b)
    return cases


# Sums x^n + b^k of even degree past the grid, which went to the general
# method (x^120 + 1 ran past a minute): n 26..130 even, with a few
# constants whose root is rational or a power.
HIGH_EVEN = [1, 16, 81, 256]


def high_grid():
    cases = []
    for n in range(26, 131, 2):
        for b in HIGH_EVEN:
            cases.append(X**n + b)
    return cases


def factor_line(p):
    content, listed = sympy.factor_list(p, X)
    back = content * sympy.Mul(*[f**m for f, m in listed])
    assert sympy.expand(back - p) == 0, p
    parts = []
    for f, m in listed:
        _, inner = sympy.factor_list(f, X)
        assert len(inner) == 1 and inner[0][1] == 1, f
        if sympy.Poly(f, X).LC() < 0:
            f = -f
        parts.append("%d: %s" % (m, text(f)))
    return "mfac %s | %s" % (text(p), " ; ".join(parts))


def factor_count(p):
    return sum(m for _, m in sympy.factor_list(p, X)[1])


def judge(p, shown):
    """right, wrong (shown as an answer) or error."""
    if shown.startswith("ERROR") or not shown:
        return "error"
    expr = shown.replace("\u00d7", "*").replace("^", "**")
    try:
        f = sympy.sympify(expr)
    except (sympy.SympifyError, SyntaxError):
        return "wrong"
    pieces = f.as_ordered_factors() if isinstance(f, sympy.Mul) else [f]
    count = sum(int(e) if e.is_Integer else 1 for b, e in (q.as_base_exp() for q in pieces) if not b.is_number)
    return "right" if sympy.expand(f - p) == 0 and count == factor_count(p) else "wrong"


def run_each(casline, lines, timeout):
    """One process a line, so that a line that hangs costs only its own."""
    out = []
    for line in lines:
        try:
            r = subprocess.run(["taskset", "-c", "2-7", casline, "--", line], capture_output=True, text=True,
                               timeout=timeout)
            out.append(r.stdout.strip())
        except subprocess.TimeoutExpired:
            out.append("ERROR :timeout")
    return out


def sweep(casline, high=False):
    cases = high_grid() if high else grid()
    lines = ["factor(%s)" % text(p) for p in cases]
    if high:
        out = run_each(casline, lines, 20)
    else:
        out = subprocess.run([casline], input="\n".join(lines) + "\n", capture_output=True, text=True).stdout.split("\n")
    counts = {"right": 0, "wrong": 0, "error": 0}
    for p, shown in zip(cases, out):
        verdict = judge(p, shown)
        counts[verdict] += 1
        if verdict != "right":
            print(verdict, text(p), "->", shown[:200])
    print("right %(right)d wrong %(wrong)d error %(error)d" % counts)


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "--sweep":
        sweep(sys.argv[2], "--high" in sys.argv)
        return
    rng = random.Random(6123)
    cases = grid()
    sample = rng.sample(cases, 60)
    lines = ["# generated by tools/oracles/binomial_factor_oracle.py (SymPy factor_list)",
             "# binomials whose cyclotomic factors in a power of x split further"]
    lines += [factor_line(sympy.sympify(c.replace("^", "**"))) for c in FOUND_INCOMPLETE]
    lines.append("# a fixed-seed sample of a*x^n+-b, n 2..24")
    lines += [factor_line(p) for p in sample]
    lines.append("# sums of even degree past the grid, n 26..130: x^120+1, x^126+1 and a fixed-seed sample")
    high = high_grid()
    chosen = [X**120 + 1, X**126 + 1] + rng.sample([p for p in high if p not in (X**120 + 1, X**126 + 1)], 8)
    lines += [factor_line(p) for p in chosen]
    with open(OUT, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
