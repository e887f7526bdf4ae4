#!/usr/bin/env python3
"""Values of the graph's integral commands, from mpmath quad at 30 digits.

Writes backup/apps/graph/tests/data/graph_integral_vectors.txt, read by the
graph integral tests (graph_integral_test.cpp):

    dx <f>|<lower>|<upper>: <value>      integral of f from lower to upper
    volume <f>|<lower>|<upper>: <value>  pi * integral of f^2

A kind may carry modes after "+": cplx (Complex mode), deg (Degree, the
function's argument in degrees) and dec (Decimal); without them the test
runs in Real, Radian and Standard mode.

The bounds keep the user's order (a reversed pair changes the sign).
Functions are in the engine's ASCII input; the value to 20 digits.

A second file, graph_integral_cancel_vectors.txt (same format, the value
to 25 digits), holds integrands whose terms cancel over the bounds (1 - cos x
beside 0, 1 - sin x beside a quarter turn, tan x - 1 beside 45 degrees,
x - sin x), whose exact answers cancel too (1/100 - 180 sin(1/100)/pi):
read by graph_window_integral_test.cpp, which types the bounds into the
window and asks every digit shown to be right. Its rows are the inputs that
once showed wrong digits and a sample of gsolve_integral_volume_check.py's
families; the truth is integrate() below, shared with that check.

Run without arguments: python3 tools/oracles/graph_integral_oracle.py
"""

import os
import re

import mpmath

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "backup", "apps", "graph", "tests",
                   "data", "graph_integral_vectors.txt")
mpmath.mp.dps = 30

CASES = [
    ("x^2", "0", "1", lambda x: x**2),
    ("x^2", "1", "0", lambda x: x**2),
    ("x^3-3*x", "-2", "1.5", lambda x: x**3 - 3 * x),
    ("sin(x)", "0", "3", mpmath.sin),
    ("1/(1+x^2)", "-1", "2", lambda x: 1 / (1 + x**2)),
    ("x*cos(x)", "-1.5", "0.5", lambda x: x * mpmath.cos(x)),
]

# (kind, f, lower, upper, integrand in radians or degrees as the modes say).
# 1/x over negative bounds has a real value in every mode; the engine's
# answer then carries logarithms of negative numbers.
MODED = [
    ("dx+cplx", "1/x", "-0.5", "-1", lambda x: 1 / x),
    ("dx+cplx", "1/x", "-0.25", "-1", lambda x: 1 / x),
    ("dx+cplx", "1/x", "-5.192", "-2.03", lambda x: 1 / x),
    ("dx+cplx", "1/x", "-1", "-0.3", lambda x: 1 / x),
    ("dx+cplx+dec", "1/x", "-0.1", "-1", lambda x: 1 / x),
    ("volume+cplx", "1/x", "-0.5", "-1", lambda x: 1 / x),
    ("dx+cplx", "x^2", "-2", "1.5", lambda x: x**2),
    ("dx+cplx", "(x+8)^(1/2)", "-7.5", "-2", lambda x: mpmath.sqrt(x + 8)),
    ("dx+deg", "sin(x)", "0", "93.5065", lambda x: mpmath.sin(x * mpmath.pi / 180)),
    ("dx+cplx+deg", "sin(x)", "-120", "30", lambda x: mpmath.sin(x * mpmath.pi / 180)),
    ("volume+deg+dec", "cos(x)", "-45", "200", lambda x: mpmath.cos(x * mpmath.pi / 180)),
]


CANCEL_OUT = os.path.join(os.path.dirname(OUT), "graph_integral_cancel_vectors.txt")

# Integrands whose terms cancel over the bounds: (kind, f, lower, upper).
CANCELLING = [
    ("dx+deg", "1-cos(x)", "0", "0.01"),
    ("dx+deg", "1-sin(x)", "89.9", "90.1"),
    ("dx+deg", "1-sin(x)", "89", "91"),
    ("dx+deg", "cos(x)+1", "179", "181"),
    ("dx+deg", "tan(x)-1", "44", "46"),
    ("dx+deg", "sin(x)-x*17453292519943/10^15", "0", "1"),
    ("dx", "1-cos(x)", "0", "0.001"),
    ("dx+deg+dec", "1-cos(x)", "0", "0.01"),
    ("dx+deg+cplx", "1-sin(x)", "89.99", "90.01"),
    ("dx", "x-sin(x)", "-0.02", "0.01"),
    ("dx+dec", "1-sin(x)", "1.5707", "1.5709"),
    ("dx+cplx+dec", "cos(x)+1", "3.1415", "3.1417"),
    ("volume+deg", "1-cos(x)", "-0.5", "0.5"),
    ("volume", "1-cos(x)", "0", "0.01"),
    ("dx+deg", "cos(x)^2+sin(x)^2-1", "0", "30"),
    ("dx+deg", "cos(2*x)-1", "-0.05", "0.02"),
    # e^x - 1 - x beside 0: the exact answer holds e to a fractional power
    # (e^(1/100) - 20201/20000), which the bounds once refused, and the old
    # 13-digit road showed noise (1.200040067E-12 for 1.643283347685E-12).
    ("dx+dec", "exp(x)-1-x", "0.0038544206739", "-0.000032351136"),
    ("dx+cplx+dec", "exp(x)-1-x", "-0.0001809099", "0.000157928"),
    ("dx+deg+cplx+dec", "exp(x)-1-x", "0.0000817042", "-0.0000990158"),
    ("dx+deg+cplx", "exp(x)-1-x", "-0.000067562323", "0.000030450213"),
    ("dx+dec", "exp(x)-1-x", "-0.001199111", "0.005292127"),
    ("dx+deg+cplx+dec", "exp(x)-1-x", "-0.0955844", "0.0691655"),
    ("dx", "exp(x)-1-x", "0", "0.01"),
    ("volume", "exp(x)-1-x", "-0.01", "0.02"),
    # A narrow bump on a long range, where e^(-x^2) underflows at every
    # node of the first panels: once 0.
    ("dx+deg+cplx+dec", "exp(-x^2)", "-171.32", "855.05"),
    ("dx", "exp(-(x-7)^2)", "0", "10000"),
    # Neighbours that do not cancel keep their digits.
    ("dx+deg", "sin(x)", "0", "180"),
    ("dx+deg", "cos(x)", "0", "90"),
    ("dx", "sin(x)", "0", "180"),
]


def integrand(text, degree):
    """f of the engine's ASCII text as an mpmath function: sin, cos and tan
    take degrees where asked; the text's decimals are read exactly."""
    code = re.sub(r"\d+\.\d+|\d+", lambda t: "mpf('%s')" % t.group(0), text).replace("^", "**")
    names = {"mpf": mpmath.mpf, "exp": mpmath.exp, "ln": mpmath.log, "abs": abs}
    if degree:
        names.update(sin=lambda v: mpmath.sinpi(v / 180), cos=lambda v: mpmath.cospi(v / 180),
                     tan=lambda v: mpmath.sinpi(v / 180) / mpmath.cospi(v / 180))
    else:
        names.update(sin=mpmath.sin, cos=mpmath.cos, tan=mpmath.tan)
    return lambda x: eval(code, {"__builtins__": {}}, dict(names, x=x))  # noqa: S307 - our own case texts


def integrate(kind, text, lower, upper):
    """The value of the row's command (dx or volume) at 50 digits; the range
    is split in 16 so that quad follows a steep integrand (e^x over
    -201.5 .. -279.3)."""
    with mpmath.workdps(50):
        f = integrand(text, "+deg" in kind)
        g = f if kind.startswith("dx") else (lambda x: mpmath.pi * f(x) ** 2)
        a, b = mpmath.mpf(lower), mpmath.mpf(upper)
        points = mpmath.linspace(a, b, 17)
        if abs(b - a) > 100:
            # A long range: its sixteen pieces may all miss a narrow bump
            # near the origin (e^(-x^2), e^(-(x - 7)^2)); the whole numbers
            # there cut it too.
            inner = [mpmath.mpf(k) for k in range(-10, 11) if min(a, b) < k < max(a, b)]
            points = sorted(set(points) | set(inner), reverse=b < a)
        value, error = mpmath.quad(g, points, error=True)
        if value != 0 and error > mpmath.mpf("1e-30") * abs(value):
            # quad's tolerance is absolute: a value far below 1 (e^x over
            # -258.8 .. -235.8, some 1E-103) is taken again scaled to 1.
            size = abs(value)
            value, error = mpmath.quad(lambda x: g(x) / size, points, error=True)
            value, error = value * size, error * size
        # quad's own noise where the integrand is 0 (cos^2 + sin^2 - 1).
        return mpmath.mpf(0) if abs(value) <= 100 * error else value


def write_cancelling(rows, path=CANCEL_OUT):
    with open(path, "w") as out:
        for kind, text, lo, hi in rows:
            out.write(f"{kind} {text}|{lo}|{hi}: {mpmath.nstr(integrate(kind, text, lo, hi), 25)}\n")


def main():
    lines = []
    for text, lo, hi, f in CASES:
        a, b = mpmath.mpf(lo), mpmath.mpf(hi)
        dx = mpmath.quad(f, [a, b])
        vol = mpmath.pi * mpmath.quad(lambda x: f(x) ** 2, [a, b])
        lines.append(f"dx {text}|{lo}|{hi}: {mpmath.nstr(dx, 20)}")
        lines.append(f"volume {text}|{lo}|{hi}: {mpmath.nstr(vol, 20)}")
    for kind, text, lo, hi, f in MODED:
        a, b = mpmath.mpf(lo), mpmath.mpf(hi)
        g = f if kind.startswith("dx") else (lambda x, f=f: mpmath.pi * f(x) ** 2)
        lines.append(f"{kind} {text}|{lo}|{hi}: {mpmath.nstr(mpmath.quad(g, [a, b]), 20)}")
    with open(OUT, "w") as out:
        out.write("\n".join(lines) + "\n")
    write_cancelling(CANCELLING)


if __name__ == "__main__":
    main()
