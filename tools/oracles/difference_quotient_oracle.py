#!/usr/bin/env python3
"""Writes tools/oracles/algebra/difference_quotients.cases: limits of
difference quotients lim((f(x)-f(a))/(x-a),x,a) at regular points, whose
meaning is SymPy's derivative f'(a). The f(a) is written as the calculator
reads it (tan(1), sinh⁻¹(1), 2^2 ...), so the series of the numerator has
a constant term that cancels only in value. Then runs algebra_oracle.py on
the topic, which writes difference_quotients.txt (values checked against
maxima), read by tools/casline/tests/oracle_vectors.cpp.
Run with python3-sympy and maxima:
    python3 tools/oracles/difference_quotient_oracle.py
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "algebra", "difference_quotients.cases")

# (calculator text of f with {} for the argument, SymPy text of f' with {}).
FUNCTIONS = [
    ("sin({})", "cos({})"), ("cos({})", "-sin({})"), ("tan({})", "1/cos({})^2"), ("ℯ^({})", "exp({})"),
    ("ln({})", "1/({})"), ("√({})", "1/(2*sqrt({}))"), ("sinh({})", "cosh({})"), ("cosh({})", "sinh({})"),
    ("tanh({})", "1/cosh({})^2"), ("tan⁻¹({})", "1/(1+({})^2)"), ("({})^3", "3*({})^2"),
    ("({})^({})", None), ("tan(2*{})", "2/cos(2*{})^2"), ("sin⁻¹({}/10)", "1/sqrt(100-({})^2)"),
    ("sinh⁻¹({})", "1/sqrt(1+({})^2)"), ("sin({})^2", "2*sin({})*cos({})"),
]
POINTS = ["1/2", "1", "2", "3/2", "3"]


def main():
    lines = ["# difference quotients at regular points: the derivative there"]
    for f, d in FUNCTIONS:
        for a in POINTS:
            at = "(%s)" % a
            fx = f.format("x", "x")
            fa = f.format(at, at)
            meaning = "%s^%s*(log(%s)+1)" % (at, at, at) if d is None else d.format(at, at)
            lines.append("lim((%s-%s)/(x-%s),x,%s) :: %s" % (fx, fa, at, a, meaning))
    with open(OUT, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    subprocess.run([sys.executable, os.path.join(HERE, "algebra_oracle.py"), "difference_quotients"], check=True)


if __name__ == "__main__":
    main()
