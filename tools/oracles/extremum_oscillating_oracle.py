#!/usr/bin/env python3
"""fMin and fMax of oscillating terms over infinite ranges, from mpmath.

Writes tools/oracles/numeric/extremum_oscillating.txt, run through
casline's line road in Standard and Decimal mode by
tools/casline/tests/extremum_vectors.cpp. These expressions have
no closed-form critical points the exact method could compare (or a
periodic family whose values depend on its integer constant), so the
answer comes from the numeric search over an infinite range:

    fMax(_e^(-1*x)*sin(1*x),x,0,_inf) => 0.3223969419448 @ 0.7853981633974
    fMax(x*sin(x),x) => none

A line with a value: decaying oscillations (e^(-a x) sin(b x) on [c, inf),
sin(b x)/(x^2 + c) on the real line, ...); mpmath samples a grid of 8000
steps over [c, 40] (or [-40, 40]) and refines every peak of it to a zero
of the derivative at 30 digits, and beyond 40 the decaying factor keeps every value below the
best. A line with none: the term grows without bound while it oscillates
(x^n sin(b x)), so there is no extremum and no finite value may be shown;
or it is bounded and comes arbitrarily close to its bound only far out
(tanh(x) sin(2 x) below 1), where mpmath checks at 30 digits that the
best over [-40, 40] stays short of the bound and the peaks far out come
within 1E-9 of it. A value near the origin that beats the bound of far
out (2 + sin(x)/(|x| + 1)) is the extremum as before.

Run without arguments: python3 tools/oracles/extremum_oscillating_oracle.py
"""

import itertools
import os

import mpmath

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "numeric", "extremum_oscillating.txt")
mpmath.mp.dps = 30
REACH = 40


def trig(name):
    return mpmath.sin if name == "sin" else mpmath.cos


def extremum(is_min, f, lo):
    a = mpmath.mpf(-REACH if lo is None else lo)
    b = mpmath.mpf(REACH)
    sign = -1 if is_min else 1
    steps = 8000
    grid = [a + (b - a) * i / steps for i in range(steps + 1)]
    values = [sign * f(t) for t in grid]
    candidates = [] if lo is None else [a]
    # every local peak of the grid is refined to the zero of the derivative
    for i in range(1, steps):
        if values[i] >= values[i - 1] and values[i] >= values[i + 1]:
            try:
                root = mpmath.findroot(lambda t: mpmath.diff(f, t), grid[i])
            except (ValueError, ZeroDivisionError):
                continue
            if not isinstance(root, mpmath.mpc) and a <= root < b:
                candidates.append(root)
    best = max(candidates, key=lambda t: sign * f(t))
    if not best < b - 5:
        raise SystemExit("extremum too far out")
    return f(best), best


def cases():
    out = []
    # e^(-a x) times sin or cos of b x on [c, inf)
    for a, b, tr, c, is_min in itertools.product(["1", "2", "1/2"], [1, 2, 3], ["sin", "cos"], [0, 1], [True, False]):
        av = mpmath.mpf(eval(a))
        f = lambda t, av=av, b=b, tr=tr: mpmath.e**(-av * t) * trig(tr)(b * t)
        line = "%s(_e^(-%s*x)*%s(%d*x),x,%d,_inf)" % ("fMin" if is_min else "fMax", a, tr, b, c)
        out.append((line, is_min, f, c, False))
    # sin or cos of b x over x^2 + c on the real line
    for b, c, tr, is_min in itertools.product([1, 2, 3], [1, 2, 4], ["sin", "cos"], [True, False]):
        f = lambda t, b=b, c=c, tr=tr: trig(tr)(b * t) / (t * t + c)
        out.append(("%s(%s(%d*x)/(x^2+%d),x)" % ("fMin" if is_min else "fMax", tr, b, c), is_min, f, None,
                    tr == "cos" and is_min))
    # a Gaussian times an oscillation on the real line
    for b, tr, is_min in itertools.product([1, 2, 3], ["sin", "cos"], [True, False]):
        f = lambda t, b=b, tr=tr: mpmath.e**(-t * t / 4) * trig(tr)(b * t + 1)
        out.append(("%s(_e^(-x^2/4)*%s(%d*x+1),x)" % ("fMin" if is_min else "fMax", tr, b), is_min, f, None, False))
    # growing oscillations: no extremum
    for n, b, tr, is_min in itertools.product([1, 2], [1, 3], ["sin", "cos"], [True, False]):
        power = "x" if n == 1 else "x^%d" % n
        out.append(("%s(%s*%s(%d*x),x)" % ("fMin" if is_min else "fMax", power, tr, b), is_min, None, None, False))
    for tr, is_min in itertools.product(["sin", "cos"], [True, False]):
        out.append(("%s(_e^(x)*%s(x),x,0,_inf)" % ("fMin" if is_min else "fMax", tr), is_min, None, None, False))
    return out


# Bounded terms whose bound is approached only far out: (line, is_min, f,
# bound, lo).
FAR_OUT = [
    ("fMax(tanh(x)*sin(2*x),x)", False, lambda t: mpmath.tanh(t) * mpmath.sin(2 * t), 1, None),
    ("fMin(tanh(x)*sin(2*x),x)", True, lambda t: mpmath.tanh(t) * mpmath.sin(2 * t), -1, None),
    ("fMax((1-1/(x^2+1))*sin(x),x)", False, lambda t: (1 - 1 / (t * t + 1)) * mpmath.sin(t), 1, None),
    ("fMin(sin(x)^2+1/(x^2+1),x)", True, lambda t: mpmath.sin(t) ** 2 + 1 / (t * t + 1), 0, None),
    ("fMax(tan\u207b\u00b9(x)*cos(x),x,0,_inf)", False, lambda t: mpmath.atan(t) * mpmath.cos(t), mpmath.pi / 2, 0),
    ("fMax(x/(abs(x)+1)*sin(3*x),x)", False, lambda t: t / (abs(t) + 1) * mpmath.sin(3 * t), 1, None),
    ("fMin((1-2/(x^2+3))*cos(x),x,1,_inf)", True, lambda t: (1 - 2 / (t * t + 3)) * mpmath.cos(t), -1, 1),
    # Waves whose argument carries a large shift are waves all the same.
    ("fMax(tanh(x)*cos(\u03c0*(x-500)),x)", False, lambda t: mpmath.tanh(t) * mpmath.cos(mpmath.pi * (t - 500)), 1,
     None),
    ("fMax(tanh(x)*cos(\u221a(2)*(x-3000)),x)", False,
     lambda t: mpmath.tanh(t) * mpmath.cos(mpmath.sqrt(2) * (t - 3000)), 1, None),
    ("fMax((1-1/(x^2+1))*sin(\u2147*(x+1889)),x)", False,
     lambda t: (1 - 1 / (t * t + 1)) * mpmath.sin(mpmath.e * (t + 1889)), 1, None),
    ("fMin(sin(\u221a(2)*(x-3000))^2+1/(x^2+1),x)", True,
     lambda t: mpmath.sin(mpmath.sqrt(2) * (t - 3000)) ** 2 + 1 / (t * t + 1), 0, None),
]
# Bounded terms whose best near the origin beats the bound of far out.
NEAR = [
    ("fMax(2+sin(x)/(abs(x)+1),x)", False, lambda t: 2 + mpmath.sin(t) / (abs(t) + 1), None),
    ("fMax(tan\u207b\u00b9(x)+3*sin(x)/(x^2+1),x)", False, lambda t: mpmath.atan(t) + 3 * mpmath.sin(t) / (t * t + 1), None),
]


def far_out_rows():
    rows = []
    for line, is_min, f, bound, lo in FAR_OUT:
        sign = -1 if is_min else 1
        a = -REACH if lo is None else lo
        # 50 digits: tanh(40) falls short of 1 only in the 35th.
        with mpmath.workdps(50):
            near = max(sign * f(a + mpmath.mpf(i) / 100) for i in range((REACH - a) * 100 + 1))
        if not near < sign * bound:
            raise SystemExit("%s: reaches its bound near the origin" % line)
        # a peak of the wave far out, on the searched side
        far = mpmath.mpf(10) ** 12
        start = max((far + mpmath.mpf(i) / 100 for i in range(700)), key=lambda t: sign * f(t))
        best = sign * f(mpmath.findroot(lambda q: mpmath.diff(f, q), start))
        if not sign * bound - best < 1e-9:
            raise SystemExit("%s: does not approach its bound far out" % line)
        rows.append("%s => none" % line)
    for line, is_min, f, lo in NEAR:
        value, point = extremum(is_min, f, lo)
        rows.append("%s => %s @ %s" % (line, mpmath.nstr(value, 13, min_fixed=-5, max_fixed=5),
                                       mpmath.nstr(point, 13, min_fixed=-5, max_fixed=5)))
    return rows


def main():
    lines = ["# Generated by tools/oracles/extremum_oscillating_oracle.py; do not edit.",
             "# line => value @ point, 13 significant digits (mpmath at 30 digits); none: no extremum"]
    for line, is_min, f, lo, even in cases():
        if f is None:
            lines.append("%s => none" % line)
            continue
        value, point = extremum(is_min, f, lo)
        # An even expression takes its least value at p and -p alike: "*"
        # lets the test check the shown point by the value there.
        lines.append("%s => %s @ %s" % (line, mpmath.nstr(value, 13, min_fixed=-5, max_fixed=5),
                                          "*" if even else mpmath.nstr(point, 13, min_fixed=-5, max_fixed=5)))
    lines += far_out_rows()
    with open(OUT, "w") as out:
        out.write("\n".join(lines) + "\n")
    print("%s: %d cases" % (OUT, len(lines) - 2))


if __name__ == "__main__":
    main()
