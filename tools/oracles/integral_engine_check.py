#!/usr/bin/env python3
"""Checks the engine's antiderivatives with SymPy.

Runs build/bin/casline on every antiderivative case of integral_oracle.py,
reads the printed result into SymPy and checks that F' - f, differentiated
by SymPy, is 0 at the case's points (to 30 digits). Prints one line per case: ok,
"not integrated" (an integral left standing), or the failure; exits with
status 1 when any antiderivative is wrong. A cross-check for people, beside
the test (calculus/tests/integral_oracle.cpp), which differentiates back
with the engine itself and needs no SymPy.

Run:  python3 tools/oracles/integral_engine_check.py [casline, default build/bin/casline]
"""
import os
import re
import subprocess
import sys

import sympy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import integral_oracle  # noqa: E402  (the cases and the SymPy reading)

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
INVERSES = ["sinh", "cosh", "tanh", "sin", "cos", "tan"]


def to_calculator(text):
    """The ASCII integrand in casline's spelling."""
    for name in INVERSES:
        text = re.sub(r"(?<![a-z])a%s\(" % name, "%s\u207b\u00b9(" % name, text)
    return text.replace("exp(", "\u2147^(")


def from_calculator(text):
    """casline's printed result in SymPy's spelling."""
    for name in INVERSES:
        text = text.replace("%s\u207b\u00b9(" % name, "a%s(" % name)
    for old, new in (("\u00d7", "*"), ("\u2147", "E"), ("\u2148", "I"), ("\u03c0", "pi"), ("\u221a(", "sqrt("),
                     ("\u2212", "-")):
        text = text.replace(old, new)
    return text


def main():
    casline = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "bin", "casline")
    cases = integral_oracle.ANTIDERIVATIVES
    lines = ["\u222b(%s,x)" % to_calculator(text) for text, _, _ in cases]
    out = subprocess.run([casline] + lines, capture_output=True, text=True).stdout.splitlines()
    wrong = 0
    for (text, points, status), printed in zip(cases, out):
        f = integral_oracle.parse(text)
        if "\u222b" in printed:
            print("%-24s not integrated (%s)" % (text, status))
            continue
        try:
            F = integral_oracle.parse(from_calculator(printed))
        except Exception as error:  # a spelling this reader does not know
            print("%-24s unreadable: %s (%s)" % (text, printed, error))
            continue
        sys.stdout.flush()
        # x real, so that abs and sign differentiate as in Real mode
        real = sympy.Symbol("x", real=True)
        F, f = F.subs(integral_oracle.X, real), f.subs(integral_oracle.X, real)
        # F' - f at the points (a full simplify can take minutes on
        # forms with several roots and logarithms)
        gap = sympy.diff(F, real) - f
        values = [sympy.N(gap.subs(real, sympy.Rational(p)), 30) for p in points]
        if not all(v.is_number for v in values):
            print("%-24s unreadable: %s (names left: %s)" % (text, printed, gap.free_symbols))
            continue
        values = [complex(v) for v in values]
        if all(abs(v) < 1e-20 for v in values):
            print("%-24s ok" % text)
        else:
            wrong += 1
            print("%-24s WRONG: F = %s, F' - f = %s" % (text, printed, gap))
    sys.exit(1 if wrong else 0)


if __name__ == "__main__":
    main()
