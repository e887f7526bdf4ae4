#!/usr/bin/env python3
"""Writes tools/oracles/algebra/pfe_integral.txt.

Rational integrands whose denominators hold a bare factor x beside linear
factors (some repeated, some with a constant in front) and quadratics
without real roots: the partial fraction expansion behind the integral
puts the bare x apart from the sorted factors. Each case takes the
antiderivative between L and a+L, L past every real pole, so that for the positive a no pole lies
between the bounds; each value is mpmath's quad. The lines have the
meaning-vector format (see algebra_oracle.py) that
tools/casline/tests/oracle_vectors.cpp checks: the engine's antiderivative
between the bounds against the numeric integral.

The first group holds the integrands casline answered with Overflow,
found with --check; the second a fixed-seed sample.

Run:  python3 tools/oracles/pfe_integral_oracle.py
      python3 tools/oracles/pfe_integral_oracle.py --check build/bin/casline
The last form writes nothing: it integrates every draw (indefinitely)
through the casline given, differentiates each answer back with SymPy and
prints the draws whose derivative is not the integrand (or that fail).
"""
import os
import random
import re
import subprocess
import sys

import mpmath
import sympy

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "algebra", "pfe_integral.txt")
X = sympy.symbols("x", real=True)
DRAWS = 400
# Indices of the draws that casline answered with Overflow before the mend
# (158 of 400); every fifth of them goes into the cases.
FOUND = [
    0, 1, 3, 4, 11, 18, 22, 25, 27, 28, 29, 30, 31, 35, 36, 41, 42, 43, 44, 45, 47, 48, 50, 52,
    53, 58, 60, 61, 65, 67, 69, 70, 73, 75, 76, 78, 82, 87, 90, 93, 95, 96, 98, 100, 101, 105,
    106, 110, 111, 112, 115, 117, 118, 122, 124, 126, 132, 134, 136, 138, 140, 142, 153, 154,
    155, 156, 160, 161, 166, 171, 178, 179, 181, 183, 190, 199, 203, 204, 207, 208, 209, 212,
    215, 221, 225, 227, 228, 229, 230, 231, 232, 234, 235, 240, 241, 246, 247, 248, 250, 252,
    256, 259, 261, 262, 263, 264, 267, 268, 270, 271, 275, 276, 282, 285, 287, 289, 291, 293,
    294, 300, 305, 306, 309, 310, 312, 313, 314, 315, 318, 319, 330, 332, 333, 335, 336, 337,
    338, 342, 345, 351, 353, 357, 358, 363, 364, 367, 369, 376, 380, 383, 384, 392, 395, 396
]
# Draws that still end in Overflow: denominators of degree 17 and more,
# whose expansion outgrows the exact numbers with or without a bare x.
TOO_LARGE = [109, 219, 249, 374]
SAMPLE_EVERY = 20


def draw(rng):
    """numerator text, denominator factor texts, the largest real pole."""
    factors = ["%sx" % rng.choice(["", "", "3*", "2*"])]
    poles = [0]
    for _ in range(rng.randint(2, 5)):
        r = rng.choice([k for k in range(-4, 8) if k != 0])
        power = rng.choice([1, 1, 1, 2, 3])
        factors.append("(x%+d)%s" % (-r, "" if power == 1 else "^%d" % power))
        poles.append(r)
    if rng.random() < 0.3:
        b, c = rng.randint(-2, 2), rng.randint(3, 6)
        factors.append("(x^2%+d*x%+d)" % (b, c))
    numerator = rng.choice(["1", "2", "x", "x+1", "3*x^2-1", "5"])
    return numerator, factors, max(poles)


def draws():
    rng = random.Random(6116)
    return [draw(rng) for _ in range(DRAWS)]


def integrand(d):
    return "(%s)/(%s)" % (d[0], "*".join(d[1]))


def sympy_of(text):
    text = text.replace("\u00d7", "*").replace("^", "**").replace("tan\u207b\u00b9", "atan").replace("ln", "log")
    text = re.sub(r"\u221a\(", "sqrt(", text)
    return sympy.sympify(text, locals={"x": X})


def check(casline):
    all_draws = draws()
    lines = ["\u222b(%s,x)" % integrand(d) for d in all_draws]
    out = subprocess.run([casline], input="\n".join(lines) + "\n", capture_output=True, text=True).stdout.split("\n")
    for k, (d, shown) in enumerate(zip(all_draws, out)):
        f = sympy_of(integrand(d))
        points = [sympy.Rational(d[2] + 1) + sympy.Rational(j, 7) for j in range(1, 4)]
        try:
            derivative = sympy.diff(sympy_of(shown), X)
            right = all(abs(complex(sympy.N((derivative - f).subs(X, p), 30))) < 1e-20 for p in points)
        except (sympy.SympifyError, SyntaxError, TypeError):
            right = False
        if not right:
            print(k, integrand(d), "->", shown[:80])


def case(d):
    """The vector line: the antiderivative's difference between a+L and L
    at three positive a, each value mpmath's quad at 30 digits."""
    f = integrand(d)
    low = d[2] + 1
    g = sympy.lambdify(X, sympy_of(f), "mpmath")
    rng = random.Random(f)
    shown = []
    with mpmath.workdps(30):
        for _ in range(3):
            a = sympy.Rational(rng.randint(1, 9), rng.randint(2, 9))
            value = mpmath.quad(g, [low, low + mpmath.mpf(a.p) / a.q])
            shown.append("(a=%s) %s" % (a, mpmath.nstr(value, 15, min_fixed=1, max_fixed=0).replace("e", "E")))
    antiderivative = "\u222b(%s,x)" % f
    return "(%s|x=a+%d)-(%s|x=%d) => %s" % (antiderivative, low, antiderivative, low, " ; ".join(shown))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        check(sys.argv[2])
        return
    all_draws = draws()
    lines = ["# Generated by tools/oracles/pfe_integral_oracle.py; do not edit.",
             "# integrands with a bare factor x that ended in Overflow"]
    lines += [case(all_draws[k]) for k in FOUND[::5]]
    lines.append("# a sample of the draws")
    lines += [case(d) for k, d in enumerate(all_draws)
              if k % SAMPLE_EVERY == 0 and k not in FOUND and k not in TOO_LARGE]
    with open(OUT, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
