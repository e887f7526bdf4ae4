#!/usr/bin/env python3
"""Derivatives at a point from mpmath at 40 digits.

Writes backup/apps/graph/tests/data/derivative_vectors.txt, read by the
graph tests of the derivative readouts, the tangent and normal lines, the
number table's derivative columns and Max/Min (derivative_digits_test.cpp).
Every number is written to 20 significant digits. One line per case:

    y <f> @ <x>: <f(x)> <f'(x)>
    param <xt>|<yt> @ <t>: <x(t)> <y(t)> <x'(t)> <y'(t)> <dy/dx>
    polar <r> @ <theta>: <r(theta)> <r'(theta)> <dy/dx>
    max <f> in <a> <b>: <x>       the maximum of f inside (a, b)
    min <f> in <a> <b>: <x>

Near poles and domain edges away from 0, where only a few digits of the
derivative can be sure, the same forms under the kinds ypole, ydegpole
(the angle in degrees), polarpole and parampole, paramdegpole; and ynone
<f> @ <x>: for a point where f itself has no value, so neither has its
derivative. paramedge lines are parametric points within a step or two of
a pole, and yedge lines points where f cancels most of its digits inside:
there a readout may be undefined but never a wrong number.

    ysure <f> @ <x>: <f(x)> <f'(x)> <n>

is a point thousands of short steps from a pole, or far from 0, where
the derivative must show at least n significant digits, every one right
(a bound that counts noise the function does not have would leave fewer);
or one of the longest first steps from a pole, where that table leaves
no digit and shorter ones must give the derivative, not a 0.

    ylarge <f> @ <x>: <f(x)> <f'(x)> <n>
    xlarge <g> @ <y>: <g(y)> <g'(y)> <n>     x = g(y); the last is dx/dy

is a point beside a large constant, or beside a pole under a large smooth
part, where the values' rounding hides the slope from their differences:
the derivative shows at least n significant digits, every one right. Its
slope comes from mpmath at 50 digits (the values carry 20 or more digits
of the constant).

    yvalue <f> @ <x>: <f(x)>
    ydegvalue <f> @ <x>: <f(x)>, x in degrees

are points where f cancels most of its terms (1 - sin x beside a quarter
turn): a value cell, and the value the table stores, keep only right
digits.

    ydegloose <f> @ <x>: <f(x)> <f'(x)>

is a point beside a pole in degrees where a part of f has a slope the
engine's bounds cannot settle: the derivative shows only its first digits.

    ycal <f> @ <x>: <f(x)>

are the same for y-Cal: the y it shows is right in every digit.

    ydegcal <f> @ <x>: <f(x)>, x in degrees

are the same in Degree (1 - sin x at 90.0000039 showed 0 for 2.3E-15).

    ytrace <f> @ <x>: <f(x)>
    ydegtrace <f> @ <x>: <f(x)>, x in degrees
    paramdegtrace <xt>|<yt> @ <t>: <x(t)> <y(t)>, t in degrees
    polardegtrace <r> @ <theta>: <x> <y> <r>, theta in degrees
    listdegtrace <f> @ <x>: <y1> <y1'> <y2> <y2'> ..., x in degrees
    listparamdegtrace <xt>|<yt> @ <t>: <x1> <y1> <x2> <y2> ..., t in degrees
    listpolardegtrace <r> @ <theta>: <x1> <y1> <r1> <x2> <y2> <r2> ...

are Trace points typed beside a turn where the terms cancel: the trace
variables xc and yc (and rc) hold the point to 13 digits. A listdegtrace
text is a list-valued function; each member (taken in order with the down
key) stores its y to 13 digits and shows its slope as one graph would. The
parametric and polar list lines store each member's point (and r) to 13
digits likewise.

    ymax <f> @ <xmin>,<xmax>: <x> <f(x)>
    ymin <f> @ <xmin>,<xmax>: <x> <f(x)>

are Max and Min in the view from xmin to xmax (radians), one turning
point there, of value far from 0: the y they show and store is the value
at the turning point to 13 digits (256/27 read 9.481481481482, the
compiled steps' last digit).

    ybreak <f> @ <x>: <f(x)>

is a jump, a cusp or a vertical tangent beside a large constant (frac at
a whole number, abs at its 0, x^(1/3) at 0): the values' rounding hides
it, and the derivative is undefined.

    paramlarge <xt>|<yt> @ <t>: <x(t)> <y(t)> <x'(t)> <y'(t)> <dy/dx> <n> <n> <n>
    polarlarge <r> @ <theta>: <r(theta)> <r'(theta)> <dy/dx> <n> <n>
    polardeg <r> @ <theta>: the same, theta in degrees
    polarvert <r> @ <theta>: the same beside a vertical tangent (radians)

are the same beside a large constant in x(t), y(t) or r, or beside a
break (frac, abs, max, signum, mod): each derivative shows at least its n
significant digits (in the order of the derivatives, counted as for
ylarge), every one right.

    parambreak <xt>|<yt> @ <t>: <x(t)> <y(t)>
    polarbreak <r> @ <theta>: <r(theta)>

is a jump or a cusp of x(t), y(t) or r (beside a large constant or not):
the component that breaks and dy/dx have no derivative.

    yzero <f> @ <x>: <f(x)> <f'(x)>
    paramzero <xt>|<yt> @ <t>: <x(t)> <y(t)> <x'(t)> <y'(t)> <dy/dx>
    xzero <g> @ <y>: <g(y)> <g'(y)>          x = g(y); the last is dx/dy

are odd points, alone or beside a constant, where the slope is exactly 0
and every readout shows 0 (not undefined): the central differences
shrink as s^4 or faster, or the values stay flat about the point while
their two sides part as mirror images farther out.

Angles are radians. Functions are in the engine's ASCII input (^ for
powers); mpmath reads them after ^ becomes **. The points are ordinary
ones: the function is smooth there and the derivative is not close to 0,
so 8 significant digits of it are a fair demand on a 13-digit engine.

Run without arguments: python3 tools/oracles/derivative_digits_oracle.py
"""

import os
import random
import re

import mpmath

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "backup", "apps", "graph", "tests",
                   "data", "derivative_vectors.txt")
mpmath.mp.dps = 40

NAMES = {"sin": mpmath.sin, "cos": mpmath.cos, "tan": mpmath.tan, "exp": mpmath.exp, "ln": mpmath.log,
         "sqrt": mpmath.sqrt, "abs": abs, "pi": mpmath.pi, "signum": mpmath.sign, "max": max, "min": min,
         # frac keeps the sign of its argument (whole part cut towards 0);
         # mod takes the modulus's sign (floored).
         "frac": lambda v: v - (mpmath.floor(v) if v >= 0 else mpmath.ceil(v)),
         "mod": lambda v, m: v - m * mpmath.floor(v / m)}

Y_CASES = [
    ("sin(x)", "1"), ("sin(x)", "0.5"), ("sin(x)", "1.5"), ("sin(x)", "2.5"), ("sin(x)", "-2.5"), ("sin(x)", "100"),
    ("cos(x)", "0.3"), ("cos(x)", "-1.2"), ("cos(x)", "7"),
    ("exp(x)", "0.5"), ("exp(x)", "-3"), ("exp(x)", "10"), ("exp(x)", "0.001"),
    ("sin(x)", "12345"), ("sin(x)", "99992"), ("sin(1000*x)", "10.02"), ("x*sin(x)", "54321.5"),
    ("ln(x-1000)", "1000.0001"),
    ("ln(x)", "2"), ("ln(x)", "0.001"), ("ln(x)", "1000"), ("ln(x)", "37.5"),
    ("x^(1/2)", "2"), ("x^(1/2)", "0.0004"), ("x^(1/2)", "12345"),
    ("tan(x)", "0.7"), ("sin(10*x)", "0.3"), ("exp(-x^2)", "0.8"),
    ("x^3-2*x", "1.5"), ("x^2", "3"), ("x^5-4*x^2+1", "1.3"), ("x^7", "-0.9"), ("3*x-1", "2.25"),
    ("1/x", "0.25"), ("x*ln(x)", "3"),
    # Far from 1: the steps follow the point's scale where the domain ends.
    ("ln(x)", "1E-50"), ("x^(1/2)", "1E-40"), ("sin(x)", "1E-8"), ("exp(x)", "200"), ("1/x", "1E+100"),
    # Far from 0, and fast oscillation: the function's own scale is far
    # below the point's.
    ("sin(x)", "1000"), ("sin(x)", "10000"), ("sin(x)", "20000"), ("sin(x)", "30000"),
    ("cos(x)", "1000"), ("cos(x)", "2000"), ("cos(x)", "3000"), ("cos(x)", "10000"),
    ("cos(x)", "30000"),
    ("sin(1000*x)", "1"), ("sin(1000*x)", "2"), ("sin(1000*x)", "3"), ("exp(10*x)", "2"),
    # Near a pole or a domain's end at 0.
    ("1/x", "1E-6"), ("1/x", "1E-5"), ("1/x", "1E-4"), ("1/x", "0.001"), ("1/x", "0.003"), ("1/x", "0.005"), ("1/x", "0.007"),
    ("1/x", "0.009"), ("x^(1/2)", "1E-6"), ("x^(1/2)", "5E-6"), ("x^(1/2)", "9E-6"), ("x^(1/2)", "0.001"),
    ("x^(1/2)", "0.005"), ("x^(1/2)", "0.009"), ("ln(x)", "1E-6"), ("ln(x)", "3E-6"), ("ln(x)", "5E-6"), ("ln(x)", "9E-6"),
    ("ln(x)", "1E-4"),
]
PARAM_CASES = [
    ("2*cos(t)", "sin(t)", "pi/4"), ("t^2", "t^3-t", "1.5"), ("cos(3*t)", "sin(2*t)", "0.4"),
    ("2*cos(t)", "sin(t)", "1"), ("2*cos(t)", "sin(t)", "1000.5"), ("2*cos(t)", "sin(t)", "2000.5"),
    ("1+cos(2*t)", "sin(3*t)", "1.586"), ("t", "sin(t)", "10014"),
]
POLAR_CASES = [
    ("2*cos(t)", "0.5"), ("t/2", "6"), ("1+sin(t)", "2"),
    ("t/2", "0.5"), ("2+2*cos(t)", "1000.5"), ("t^2", "1000.5"), ("2+2*cos(t)", "2000.5"), ("2+sin(100*t)", "100.01"),
]
EXTREMUM_CASES = [
    ("max", "sin(x)", "-7.7", "0"), ("max", "sin(x)", "0", "3"), ("min", "sin(x)", "-3", "0"),
    ("max", "x^3-2*x", "-2", "0"), ("min", "x^3-2*x", "0", "2"),
    ("max", "-x^4+3*x^2-1", "-2", "-0.5"), ("max", "x*exp(-x)", "0", "3"), ("max", "ln(x)/x", "1", "7"),
    ("min", "x^2-2*x+3", "-3", "3"),
]


def degree_pole_sample(count, seed=7):
    """Degree tan at points 10h to 10^4 h (h = 10^(e-8)) from a pole
    90 + 180k, k in -50..60, 13 significant digits: a seeded sample."""
    rng = random.Random(seed)
    cases = []
    for _ in range(count):
        pole = 90 + 180 * rng.randint(-50, 60)
        h = 10.0 ** (len(str(abs(pole))) - 1 - 8)
        d = h * 10 ** rng.uniform(1.05, 4)
        sign = rng.choice([-1, 1])
        x = mpmath.mpf("%.13g" % (pole + sign * d))
        cases.append(("tan(x)", mpmath.nstr(x, 13, strip_zeros=True, min_fixed=-30, max_fixed=30)))
    return cases


# Poles of 1/(x-a), 1/(x-a)^2 and tan, and a product with two close roots,
# within tens to thousands of the short step 10^(e-8) of the point.
Y_POLE_CASES = [
    ("1/(x-7.5)", "7.4999988"), ("1/(x-7.5)", "7.49999886"), ("1/(x-7.5)", "7.50000114"), ("1/(x-7.5)", "7.49999947"),
    ("1/(x-1000)", "1000.00001"), ("1/(x-7.5)", "7.5000312"),
    ("1/(x-1000)^2", "1000.000001"), ("1/(x-1000)^2", "1000.000002"), ("1/(x-1000)^2", "1000.000003"),
    ("1/(x-1000)^2", "1000.000004"),
    ("1/(x-1000)^2", "1000.000013"), ("1/(x-1000)^2", "1000.00002"), ("1/(x-1000)^2", "999.99997"),
    ("tan(x)", "1.5707963"), ("tan(x)", "1.5707961"), ("tan(x)", "4.712389"), ("tan(x)", "32.98672"),
    ("ln((x-2)*(x-2.000001))", "2.0000011"), ("ln((x-2)*(x-2.000001))", "1.9999998"),
    ("ln(x-1000)", "1000.000003"), ("(x-1000)^(1/2)", "1000.00002"),
    # Tens of short steps from a pole at a large x.
    ("1/(x-167960)", "167960.0144008"), ("1/(x-550000)^2", "549999.9816092"),
    # Half a step, one or two of the longest first steps from a pole: those
    # tables' probes land beside it and their bounds leave no digit.
    ("tan(x)^5", "4.663"), ("tan(x)^5", "4.613"), ("tan(x)^5", "4.763"), ("tan(x)^5", "10.013"),
    ("tan(x)^3", "22.563"), ("tan(x)^3", "51.3366239"), ("tan(x)^3", "41.913"), ("1/cos(x)^3", "23.063"),
    ("1/(x-30.1)^5", "29.113"),
]
Y_DEGREE_POLE_CASES = [
    ("tan(x)", "89.999885"), ("tan(x)", "269.999839"), ("tan(x)", "269.999662"), ("tan(x)", "89.999258"),
    ("tan(x)", "269.9998765"), ("tan(x)", "89.9999"),
    # Bounds that fix fewer digits than the plain form has places, and far
    # poles whose curvature moves the last digits.
    ("tan(x)", "89.999541"), ("tan(x)", "8369.998414274"), ("tan(x)", "90.000461"), ("tan(x)", "-89.9996"),
    ("tan(x)", "1889.99973"),
    # Closer to a pole than every first step of the tables but the last.
    ("tan(x)", "9629.999868751"), ("tan(x)", "449.9999877254"),
    # Far from 0, short steps: a width taken as the difference of two
    # doubles there loses the seventh digit.
    ("tan(x)", "4947928.65419"), ("tan(x)", "449.99989150144"), ("tan(x)", "269.999892"),
    ("tan(x)^5", "260.21"),
    # A large constant beside the poles: the longest steps alias the period
    # and no shorter table may be widened by them into showing 0.
    ("tan(x)+10000000", "920741.998"),
] + degree_pole_sample(30)
Y_EDGE_CASES = [("ln(x^2-2*x+1.0000000001)", "0.9999701"), ("ln(x^2-2*x+1.0000000001)", "0.99997012"),
                # Terms near 1 cancel inside: the values keep about 1E-13
                # absolute, far less than their 13 digits of a small f.
                ("1-cos(x)", "-0.0398"), ("1-cos(x)", "-0.1127"), ("exp(x)-1-x", "-0.0795"),
                ("exp(x)-1-x", "-0.03"), ("tan(x)-sin(x)", "-0.0006"), ("1-sin(x)", "1.4817"),
                # A slope whose digits past a narrow cell's width read 4585:
                # rounded twice it shows one unit high.
                ("exp(x)-1-x", "0.0392"),
                # x - c rounded to 13 digits inside: between them the values
                # step by far more than the slope (about 1E-12) moves them.
                ("tan(x)-tan(x-12.5663706143592)", "874304.056034"),
                ("tan(x)-tan(x-12.5663706143592)", "874383.771994"),
                # A large constant beside a pole: the values' rounding leaves
                # no digit at the longest steps that fit; never a 0.
                ("1/x^3+10000000", "3"),
                # The same where the bound covers 0 although the slope is
                # not 0: no 0 that the values contradict.
                ("1/x+1000000000", "3.863"), ("1/x^4+1000000000", "0.963"), ("1/x^2+1000000000", "7.663"),
                ("2*x+1/(x-85158619.147)", "85158618.4345"),
                # A pole between the longest probes, its share hidden in
                # their rounding: the shorter tables decide.
                ("x^2+1/(x-100000)^3", "100002.365"), ("x^3+1/(x-100000)^2", "100000.015"),
                # A slope the constant's rounding hides, whose sides part as
                # mirror images farther out, as an odd point's do: no 0.
                ("x/10000+1000000000", "0"),
                # A slope the constant's rounding hides beside higher powers
                # whose bend is smaller than their odd part, or on a line:
                # nothing marks an extremum or an odd point there, no 0.
                ("(x+81.68)^5+1000000000", "-81.7"), ("(x-50.9)^5+1000000000", "50.8"),
                ("(x-28.4)^5+1000000000000", "28.38"), ("(x-89.879)^7+1000000000000", "89.789"),
                ("(x-36.249)^3+1000000000000", "36.229"), ("x^3+100000000000", "-0.26"),
                ("(x-24.373)/1000+10000000000", "20.415"), ("1/(x-34.62)+100000000000", "24.66"),
                ("exp(-(x+5.433)^2)+10000000000", "-7.308"),
                # Below the constant its rounding unit is ten times finer:
                # the first probes' bend and odd part come out equal.
                ("(x-2)^5+1000000000", "1.95"), ("(x+4.3)^5+1000000000", "-4.345")]
# Odd points, slope exactly 0.
Y_ZERO_CASES = [("x^9+5", "0"), ("(x-2)^7+10", "2"), ("x^5+1000000000", "0"), ("x^7+1000000000", "0"),
                ("(x-2)^5+1000000000", "2"), ("x^5", "0"), ("x^7", "0"), ("x^9", "0"), ("x^11", "0"),
                ("sin(x)^5", "0"), ("x^5+x^6", "0"), ("x^4*sin(x)", "0"),
                # Smooth through the break of abs: the sides agree on 0.
                ("abs(x)^3+1000000000", "0"), ("x^2*abs(x-1)", "0")]
# A large constant beside a cubic, a line under a constant 1E16 times its
# slope and more, a pole beside a large smooth part, and a sine beside a
# constant (no exact slope there: three digits).
Y_LARGE_CASES = [("x^3+10000000000", "1.3", 8), ("x^3+100000000000000", "2.17", 8),
                 ("(x-24.373)/1000+10000000000000000000", "20.415", 8),
                 ("(x+3.5)/10+200000000000000000", "1.25", 8),
                 ("10000*x^2+1/(x-17339.78)", "17339.9175976", 8),
                 ("100000000*x^2+1/(x-4953.88)", "4953.881382", 8), ("sin(x)+10000000000", "4.1", 3),
                 # Functions with breaks, between them: frac and mod rise as x does.
                 ("frac(x)+10000000000000", "0.5", 8), ("frac(x)+100000000000", "-2.3", 8),
                 ("x*frac(x)+1000000000000000", "2.5", 8), ("mod(x,1)+10000000000", "2.4", 8),
                 ("mod(3*x,2)+1000000000000", "0.9", 8), ("signum(x-1)*x+10000000000", "1.1", 8),
                 ("max(x,1)+10000000000", "2", 8), ("abs(x-1)+10000000000", "0.5", 8),
                 # Where the quotients found no slope at all.
                 ("sin(x)+10000000000", "-5.5", 3), ("cos(x)+100000000000000", "2.5", 3),
                 ("x^(1/3)+10000000000", "6", 3),
                 # abs, signum, max and min of functions whose values are no
                 # fractions, far from their switches: the branch's slope.
                 ("signum(sin(x))*sin(x)+10000000000000", "0.2", 2),
                 ("signum(sin(x))*sin(x)+10000000000000", "4", 3),
                 ("max(sin(x),cos(x))+100000000", "0.8", 3), ("max(sin(x),cos(x))+100000000", "0.2", 3),
                 ("min(sin(x),0.5)+10000000000", "-1", 2), ("abs(sin(x))^3+10000000000000", "2", 3),
                 ("x*abs(sin(x))+100000000", "-3.5", 3),
                 # A point within its last digit of a switch at a root or a
                 # fraction, on one sure side of it: that side's slope.
                 ("abs(x-2^(1/2))", "1.414213562373", 8), ("(abs(x-2^(1/2))+x)^2", "1.414213562373", 8),
                 ("min(x,1000000+1/3)", "1000000.333333", 8), ("max(x,1000000+1/3)*x-3", "1000000.333333", 8)]
# x = g(y) beside a large constant: the dx/dy cell.
X_LARGE_CASES = [("sin(y)+10000000000", "0.5", 3), ("y^3+10000000000", "1.3", 8), ("frac(y)+10000000000", "0.25", 8),
                 ("max(sin(y),cos(y))+100000000", "2", 3)]
# A jump or a cusp beside a large constant, which the values' rounding
# hides: no derivative (not the 0 of flat values).
Y_BREAK_CASES = [("frac(x)+10000000000000", "1"), ("x*frac(x)+1000000000000000", "3"),
                 ("abs(x-1)+10000000000", "1"), ("mod(x,1)+10000000000", "3"), ("max(x,1)+10000000000", "1"),
                 # A vertical tangent: the quotients from both sides agree, and grow as the step shrinks.
                 ("x^(1/3)+10000000000", "0")]
# x(t) or y(t) beside a large constant (x = t^3 + 1E10 at 1.3 read dx/dt
# 1E+1 for 5.07, and at 1 undefined), and r the same.
PARAM_LARGE_CASES = [("t^3+10000000000", "t^2", "1.3", 8), ("t^3+10000000000", "t^2", "1", 8),
                     ("(t-24.373)/1000+10000000000000000000", "t^3", "20.415", 8),
                     ("t^2/3+t", "(t+3.5)/10+200000000000000000", "1.25", 8),
                     ("-1.9*t^3+0.12*t+3000000000", "t^2+80000000000", "-0.71", 8),
                     # Breaks in x(t) or y(t), with and without a constant.
                     ("t", "frac(t)", "0.5", 8), ("t", "abs(t-1)+t^(1/3)", "0.5", 8),
                     ("max(t,1)", "signum(t-1)*t", "1.25", 8), ("frac(t)+10000000000000", "t^2", "1.25", 8),
                     ("t", "mod(t,3)+100000000000", "4.5", 8),
                     # Beside a switch at a root: the branch's slope from the
                     # engine keeps only a few digits of x' and y' (terms
                     # that cancel), the quotients all of them.
                     ("cos(t)*abs(t-2^(1/2))^3", "sin(t)*abs(t-2^(1/2))^3", "1.414078562373", (1, 1, 6))]
# r = f(theta) in degrees where x or y cancels most of its slope (1 - sin
# theta beside 90: dx/dtheta is 1E-4 of its terms): dr/dtheta and dy/dx
# show at least their n digits, each right.
POLAR_DEGREE_CASES = [("1-sin(t)", "87.1", (3, 4)), ("1-sin(t)", "92.9", (3, 4)), ("1-sin(t)", "45", (8, 8)),
                      ("1-sin(t)", "89.5", (3, 3)),
                      # Beside the cusp at 90 dy/dx is a quotient of two
                      # derivatives the values keep few digits of: once -100
                      # for -127.32.
                      ("1-sin(t)", "90.3", (1, 5)),
                      # Closer still dr/dtheta read Error and dx/dtheta kept
                      # a few digits of the term (1 - sin theta) sin theta.
                      ("1-sin(t)", "89.97", (8, 8)), ("1-sin(t)", "89.99", (8, 8)), ("1-sin(t)", "90.03", (8, 8))]

# Values whose terms cancel: 13-digit steps leave noise past the right
# digits (1 - sin x at 1.57 stored 3.170682000286E-7 for 3.1706816538E-7).
Y_VALUE_CASES = [("1-sin(x)", "1.57"), ("1-sin(x)", "1.5707"), ("1-cos(x)", "0.001"), ("1-cos(x)", "-0.0003"),
                 ("x-sin(x)", "0.01"), ("tan(x)-sin(x)", "0.02"), ("sin(x)-x+x^3/6", "0.05"),
                 ("cos(x)^2+sin(x)^2-1+x", "0.001"), ("1-sin(x)", "1.5"),
                 # Values near 1E-14, whose 13-digit steps leave 0.
                 ("1-sin(x)", "1.5707961"), ("1-sin(x)", "1.5707964"), ("1-cos(x)", "6.283185")]
# The same in degrees: 1 - sin x at 89.97 once stored 1.370777999998E-7.
Y_DEGREE_VALUE_CASES = [("1-sin(x)", "89.97"), ("1-sin(x)", "90.05"), ("1-cos(x)", "0.01"), ("1-cos(x)", "-359.93"),
                        ("1+sin(x)", "270.03"), ("cos(x)+1", "179.99"), ("tan(x)-1", "45.001"),
                        ("sin(x)-1/2", "30.002")]

# Beside a vertical tangent dx/dtheta is a difference of terms near 1 and
# dy/dx a large quotient: once stored 18660000 for 18660269.79.
POLAR_VERTICAL_CASES = [("cos(t)", "1.5707963", (1, 8)), ("cos(3*t)", "1.5707963", (1, 8)),
                        # Beside the cusp of 1 - sin theta dx/dtheta is
                        # -cos^2 - (1 - sin) sin, its second term lost in
                        # 13-digit steps (105396.81 for 105371.94).
                        ("1-sin(t)", "1.57079", (8, 8)), ("1-sin(t)", "1.5707963", (8, 8)),
                        # dy/dx 76131.355649966: a quotient of two 13-digit
                        # slopes leaves its last 5 unsure, and a cell one
                        # digit narrower read 76131.3557.
                        ("1-sin(t)", "1.57078757", (8, 8))]
# Beside a pole in degrees with a part whose slope bounds cannot settle
# (2^(x/1000)): the derivative keeps only the first digits its bound
# fixes. The second text is the first for mpmath, its angles in degrees.
Y_DEGREE_LOOSE_CASES = [("tan(x)+2^(x/1000)", "tan(x*pi/180)+2^(x/1000)", "89.999885")]
# y-Cal where the terms cancel: Main's f|x=value shows only right digits
# (sin 2x at 1.5707963267949 read -2.067615373566E-13 for -6.76E-15).
Y_CAL_CASES = [("sin(2*x)", "1.5707963267949"), ("1-sin(x)", "1.5707961"), ("cos(x)+1", "3.1415926535898"),
               ("tan(x)-1", "0.78539816339745"), ("sin(x)", "3.1415926535898")]

# y-Cal in Degree beside turns (each once kept the compiled value).
Y_DEGREE_CAL_CASES = [("1-sin(x)", "90.0000039"), ("1-sin(x)", "89.99999949"), ("cos(x)+1", "180.014"),
                      ("tan(x)-1", "44.999941"), ("cos(x)+1", "179.99996"), ("1-cos(x)", "359.9989"),
                      ("cos(x)+1", "180.0006"), ("1-sin(x)", "89.9978"), ("sin(x)-1/2", "30.000000054"),
                      ("1-cos(x)", "359.95"), ("cos(x)+1", "179.9952"), ("sin(2*x)", "90.00001")]

# Trace points typed beside a turn (each once stored the compiled noise).
Y_TRACE_CASES = [("1-sin(x)", "1.5707961"), ("cos(x)+1", "3.14159"), ("tan(x)-1", "0.7853982")]
Y_DEGREE_TRACE_CASES = [("1-sin(x)", "89.997"), ("1-sin(x)", "90.019"), ("cos(x)+1", "181.7"), ("cos(x)+1", "180.91"),
                        ("tan(x)-1", "45.0003")]
PARAM_DEGREE_TRACE_CASES = [("1-cos(t)", "t-sin(t)", "0.05"), ("1-cos(t)", "t-sin(t)", "-0.00089"),
                            ("cos(t)^3", "sin(t)^3", "-7.5"), ("cos(t)^3", "sin(t)^3", "37.5")]
POLAR_DEGREE_TRACE_CASES = [("1-sin(t)", "89.97"), ("1-sin(t)", "86.8"), ("1+cos(t)", "179.99961"),
                            ("cos(3*t)", "90.0048"), ("1-cos(t)", "0.94"), ("1-cos(t)", "-7")]

# A list-valued function, its members (one graph each) and the point.
LIST_DEGREE_TRACE_CASES = [("{1,2}-sin(x)", ["1-sin(x)", "2-sin(x)"], "89.997"),
                           ("cos(x)+{1,2}", ["cos(x)+1", "cos(x)+2"], "180.91"),
                           ("{1,-1}*(tan(x)-1)", ["tan(x)-1", "-(tan(x)-1)"], "45.0003")]

# Max and Min with one turning point in the view, of value far from 0.
Y_TOP_CASES = [("ymax", "x*(x-4)^2", "-1", "3"), ("ymin", "(x^2+1)/(x-2/3)", "1", "5"),
               ("ymax", "x^3-5*x+1/3", "-3", "0"), ("ymax", "(x-1/3)*(x+1)*(x+7/3)", "-3", "0"),
               ("ymax", "x/(x^2+1/3)", "0", "3"), ("ymin", "(x-3/4)^4-2*(x-3/4)^2+1/5", "0", "3"),
               ("ymax", "1/((x-1/3)^2+3/4)", "-2", "2"), ("ymax", "sin(x)+x/5", "0", "3")]


def exact_function(text):
    """f of a text whose numbers are all read exactly (1/3 too)."""
    code = re.sub(r"\d+(?:\.\d+)?", lambda t: "mpf('%s')" % t.group(0), text).replace("^", "**")
    return lambda v: eval(code, {"__builtins__": {}}, dict(NAMES, mpf=mpmath.mpf, x=v))  # noqa: S307


def turning_points(f, low, high, want_max):
    """The tops (or bottoms) of f in [low, high]: sign changes of f' on a
    fine grid, refined by bisection."""
    slope = lambda v: mpmath.diff(f, v)  # noqa: E731
    grid = [low + (high - low) * k / 2000 for k in range(2001)]
    out = []
    for a, b in zip(grid, grid[1:]):
        sa, sb = slope(a), slope(b)
        if (sa > 0 >= sb) if want_max else (sa < 0 <= sb):
            for _ in range(200):
                mid = (a + b) / 2
                if (slope(mid) > 0) == (sa > 0):
                    a = mid
                else:
                    b = mid
            out.append((a + b) / 2)
    return out


# Parametric and polar list graphs: the texts (a parametric list's x and
# y are lists of one length), each member's texts (x(t) and y(t), or r)
# and the point, beside a turn where their terms cancel.
LIST_PARAM_DEGREE_TRACE_CASES = [
    ("{1,2}-cos(t)", "t-sin(t)+{0,1}", [("1-cos(t)", "t-sin(t)"), ("2-cos(t)", "t-sin(t)+1")], "0.05"),
    ("cos(t)+{1,2}", "{1,-1}*sin(t)", [("cos(t)+1", "sin(t)"), ("cos(t)+2", "-sin(t)")], "179.9993"),
    ("{1,2}*(1-sin(t))", "{1,2}*cos(t)", [("1-sin(t)", "cos(t)"), ("2*(1-sin(t))", "2*cos(t)")], "90.0017"),
]
LIST_POLAR_DEGREE_TRACE_CASES = [("{1,2}-sin(t)", ["1-sin(t)", "2-sin(t)"], "90.0001"),
                                 ("{1,2}*(1+cos(t))", ["1+cos(t)", "2*(1+cos(t))"], "179.99961"),
                                 ("cos(3*t)+{0,1}", ["cos(3*t)", "cos(3*t)+1"], "90.0048"),
                                 ("{1,-1}*(1-cos(t))", ["1-cos(t)", "-(1-cos(t))"], "0.94")]

POLAR_LARGE_CASES = [("t^3+10000000000", "1.3", 8), ("t^3+10000000000", "1", 8),
                     ("(t-12.5)/10+100000000000000", "3.7", 8),
                     # r with a break beside a large constant.
                     ("frac(t)+100000000000000000", "35.5", 8), ("mod(t,3)+100000000000", "46.5", 8),
                     ("abs(t-1)+2", "1.5", 8),
                     # Beside a switch at a root, as for paramlarge.
                     ("abs(t-2^(1/2))^3", "1.414078562373", (1, 6)),
                     ("abs(t-2^(1/2))^3", "1.414350562373", (1, 6))]
# A jump or a cusp of x(t), y(t) or r, hidden by a large constant or not:
# no derivative, and no dy/dx.
PARAM_BREAK_CASES = [("t", "frac(t)+10000000000000", "1"), ("t", "abs(t-1)+2", "1"), ("max(t,1)", "t^2", "1")]
POLAR_BREAK_CASES = [("frac(t)+100000000000000000", "36"), ("abs(t-1)+2", "1"), ("max(t,1)", "1")]
PARAM_ZERO_CASES = [("t", "t^9+5", "0"), ("t", "t^5", "0")]
X_ZERO_CASES = [("y^9+5", "0"), ("y^5", "0")]
Y_NONE_CASES = [("ln((x-2)*(x-2.000001))", "2.0000005"), ("(x-1000)^(-1/2)", "999.9999999")]
# Thousands of short steps from a pole, and tan x far from 0 (Radian): the
# least number of digits each derivative must show. Also one or two short
# steps from a pole far from 0, where x - a as a double keeps only about
# 8 digits: a few digits, but a value.
Y_SURE_CASES = [("1/(x-7.5)", "7.4999873", 8), ("1/(x-7.5)^2", "7.50003185019", 7),
                ("1/(x-167960)", "167959.9573608", 7), ("tan(x)", "515170.931553", 8), ("tan(x)", "820372.261126", 8),
                ("tan(x)^5", "4.663", 8), ("1/(x-30.1)^5", "29.113", 8),
                ("1/(x-6134906)^2", "6134905.9879808", 3), ("1/(x-6134906)^2", "6134906.0117408", 3),
                ("1/(x-330000)^2", "330000.00158197", 3), ("1/(x-5853330)^2", "5853329.984236", 3),
                ("1/(x-3647555.62)^2", "3647555.6319746", 3),
                # A pole beside a larger smooth part or a large constant:
                # the longest steps reach across it, and their slope lacks
                # the pole's share; the shorter ones must decide.
                ("x^2+1/(x-1000)", "1000.855", 6), ("x^2+1/(x-1000)", "1001.055", 6),
                ("x^2+1/(x-100000)", "99999.955", 4), ("x^2+1/(x-10000)^3", "9999.1", 5),
                ("x/3+1/(x-5421625207.72)", "5421625208.047", 1),
                ("1/(x-7435.3227)+10000000", "7435.73742", 3),
                # An even pole at 10000 between probes 1E+3 long: the
                # carried bend stays at -2/d^2 under a rounding of 1.5.
                ("x^3+1/(x-10000)^2", "10000.405", 5),
                # Near the top of the range: the longest probes overflow.
                ("10^x", "305.5", 6), ("10^x", "307.25", 6), ("-10^x", "307.75", 6)]
POLAR_POLE_CASES = [("1/(t-1000)", "1000.000263"), ("1/(t-1000)", "1000.000569"), ("1/(t-1000)", "1000.0001"),
                    ("1/(t-30.1)^5", "29.113")]
PARAM_POLE_CASES = [("t", "ln(t-1000)", "1000.0001"), ("t", "1/(t-7.5)", "7.4999988"), ("t", "tan(t)^5", "4.663"),
                    # dy/dt keeps its own digits where x is t.
                    ("t", "ln(t-1000)", "1000.001613"), ("t", "ln(t-1000)", "1000.000037")]
PARAM_EDGE_CASES = [("(t-1000)^(1/2)", "1/(t-1000)", "1000.000012"), ("(t-1000)^(1/2)", "1/(t-1000)", "1000.000001")]
PARAM_DEGREE_POLE_CASES = [("t", "tan(t)", "89.999995"), ("t", "tan(t)", "90.000005"), ("t", "tan(t)", "89.999885"),
                           ("t", "tan(t)", "90.001413"), ("t", "tan(t)", "90.001424"), ("t", "tan(t)", "90.001441"),
                           ("t", "tan(t)", "9629.999868751"), ("t", "tan(t)", "449.9999877254"),
                           # 14,580 short steps past the pole: short steps beside 90 whose widths as
                           # doubles left no two tables agreeing.
                           ("t", "tan(t)", "90.001458"),
                           # dy/dt and dy/dx of one value whose bounds differ by a little.
                           ("t", "tan(t)", "90.001295907"), ("t", "tan(t)", "450.009273303")]


def broken(f, x):
    """Whether f jumps, has a cusp or a vertical tangent at x."""
    with mpmath.workdps(80):
        h = mpmath.mpf(10) ** -30
        right = (f(x + h) - f(x)) / h
        left = (f(x) - f(x - h)) / h
        longer = (f(x + h * 10 ** 10) - f(x)) / (h * 10 ** 10)
    return abs(right - left) > mpmath.mpf("0.1") or abs(right - longer) > mpmath.mpf("0.1")


def degrees(f):
    return lambda v: f(v * mpmath.pi / 180)


def function(text, var="x"):
    # Decimals exactly, as the calculator reads them, not as binary floats:
    # beside a pole at 5421625207.72 the float's error moves the sixth digit.
    code = re.sub(r"\d+\.\d+", lambda m: "mpf('%s')" % m.group(0), text)
    # A root's exponent exactly: 2^(1/2) through a binary 0.5 is fine, but
    # not a switch at it 1E-4 away from a point.
    code = re.sub(r"\^\((\d+)/(\d+)\)", r"^(mpf(\1)/\2)", code).replace("^", "**")

    def f(v):
        env = dict(NAMES)
        env["mpf"] = mpmath.mpf
        env[var] = v
        return eval(code, {"__builtins__": {}}, env)  # noqa: S307 - our own case table

    return f


def degree_function(text, var="x"):
    # The calculator in Degree: sin, cos and tan take degrees, while a bare
    # variable stays as typed (t - sin t at 0.05 is 0.05 - sin 0.05 degrees).
    turn = mpmath.pi / 180
    trig = {"sin": lambda v: mpmath.sin(v * turn), "cos": lambda v: mpmath.cos(v * turn),
            "tan": lambda v: mpmath.tan(v * turn)}
    saved = dict(NAMES)

    def f(v):
        NAMES.update(trig)
        try:
            return function(text, var)(v)
        finally:
            NAMES.update(saved)

    return f


def number(text):
    # Decimal literals exactly, not through binary floats.
    try:
        return mpmath.mpf(text)
    except ValueError:
        pass
    return mpmath.mpf(eval(text.replace("^", "**"), {"__builtins__": {}}, dict(NAMES)))  # noqa: S307


def fmt(v):
    return mpmath.nstr(mpmath.mpf(v), 20, strip_zeros=False, min_fixed=-5, max_fixed=25)


def shown_digits(v):
    # An exact slope shows without its trailing zeros: it need show no more
    # digits than it has.
    return len(mpmath.nstr(v, 25).split("e")[0].replace("-", "").replace(".", "").strip("0"))


def radian_polar_line(kind, r_text, t_text, digits):
    """A polar line in radians: r, dr/dtheta and dy/dx, with the least
    digits of the last two (one count for both, or a pair)."""
    r = function(r_text, "t")
    t = number(t_text)
    with mpmath.workdps(80):
        dr = mpmath.diff(r, t)
        value = r(t)
        dx = dr * mpmath.cos(t) - value * mpmath.sin(t)
        dy = dr * mpmath.sin(t) + value * mpmath.cos(t)
    counts = digits if isinstance(digits, tuple) else (digits,) * 2
    least = " ".join(str(min(n, shown_digits(v))) for n, v in zip(counts, (dr, dy / dx)))
    return "%s %s @ %s: %s %s %s %s" % (kind, r_text, t_text, fmt(value), fmt(dr), fmt(dy / dx), least)


def main():
    lines = []
    for f_text, x_text in Y_CASES:
        f = function(f_text)
        x = number(x_text)
        # A step on the point's own scale keeps mpmath inside the domain.
        h = mpmath.mpf(10) ** (mpmath.floor(mpmath.log10(abs(x))) - 15)
        lines.append("y %s @ %s: %s %s" % (f_text, x_text, fmt(f(x)), fmt(mpmath.diff(f, x, h=h))))
    for kind, cases, turn in (("ypole", Y_POLE_CASES, False), ("ydegpole", Y_DEGREE_POLE_CASES, True),
                              ("yedge", Y_EDGE_CASES, False)):
        for f_text, x_text in cases:
            f = function(f_text)
            f = degrees(f) if turn else f
            x = number(x_text)
            # Far inside the distance to the pole; f may cancel most of its
            # digits, so the difference is taken at twice the precision.
            with mpmath.workdps(80):
                slope = mpmath.diff(f, x, h=mpmath.mpf(10) ** -25)
            lines.append("%s %s @ %s: %s %s" % (kind, f_text, x_text, fmt(f(x)), fmt(slope)))
    for f_text, x_text, digits in Y_SURE_CASES:
        f = function(f_text)
        x = number(x_text)
        slope = mpmath.diff(f, x, h=mpmath.mpf(10) ** -25)
        lines.append("ysure %s @ %s: %s %s %d" % (f_text, x_text, fmt(f(x)), fmt(slope), digits))
    for kind, cases, var in (("ylarge", Y_LARGE_CASES, "x"), ("xlarge", X_LARGE_CASES, "y")):
        for f_text, x_text, digits in cases:
            f = function(f_text, var)
            x = number(x_text)
            with mpmath.workdps(80):
                slope = mpmath.diff(f, x)
                value = f(x)
            lines.append("%s %s @ %s: %s %s %d" % (kind, f_text, x_text, fmt(value), fmt(slope),
                                                    min(digits, shown_digits(slope))))
    for f_text, x_text in Y_VALUE_CASES:
        with mpmath.workdps(80):
            value = function(f_text)(number(x_text))
        lines.append("yvalue %s @ %s: %s" % (f_text, x_text, fmt(value)))
    for f_text, x_text in Y_DEGREE_VALUE_CASES:
        with mpmath.workdps(80):
            value = degrees(function(f_text))(number(x_text))
        lines.append("ydegvalue %s @ %s: %s" % (f_text, x_text, fmt(value)))
    for f_text, mp_text, x_text in Y_DEGREE_LOOSE_CASES:
        f = function(mp_text)
        with mpmath.workdps(80):
            slope = mpmath.diff(f, number(x_text), h=mpmath.mpf(10) ** -25)
            value = f(number(x_text))
        lines.append("ydegloose %s @ %s: %s %s" % (f_text, x_text, fmt(value), fmt(slope)))
    for f_text, x_text in Y_CAL_CASES:
        with mpmath.workdps(80):
            value = function(f_text)(number(x_text))
        lines.append("ycal %s @ %s: %s" % (f_text, x_text, fmt(value)))
    for kind, cases, turn in (("ydegcal", Y_DEGREE_CAL_CASES, True), ("ytrace", Y_TRACE_CASES, False),
                              ("ydegtrace", Y_DEGREE_TRACE_CASES, True)):
        for f_text, x_text in cases:
            f = degree_function(f_text) if turn else function(f_text)
            with mpmath.workdps(80):
                value = f(number(x_text))
            lines.append("%s %s @ %s: %s" % (kind, f_text, x_text, fmt(value)))
    for xt, yt, t_text in PARAM_DEGREE_TRACE_CASES:
        with mpmath.workdps(80):
            t = number(t_text)
            values = (degree_function(xt, "t")(t), degree_function(yt, "t")(t))
        lines.append("paramdegtrace %s|%s @ %s: %s %s" % (xt, yt, t_text, fmt(values[0]), fmt(values[1])))
    for r_text, t_text in POLAR_DEGREE_TRACE_CASES:
        with mpmath.workdps(80):
            t = number(t_text)
            r = degree_function(r_text, "t")(t)
            turn = t * mpmath.pi / 180
        lines.append("polardegtrace %s @ %s: %s %s %s" % (r_text, t_text, fmt(r * mpmath.cos(turn)),
                                                         fmt(r * mpmath.sin(turn)), fmt(r)))
    for f_text, members, x_text in LIST_DEGREE_TRACE_CASES:
        values = []
        with mpmath.workdps(80):
            x = number(x_text)
            for member in members:
                f = degree_function(member)
                values += [f(x), mpmath.diff(f, x)]
        lines.append("listdegtrace %s @ %s: %s" % (f_text, x_text, " ".join(fmt(v) for v in values)))
    for xt, yt, members, t_text in LIST_PARAM_DEGREE_TRACE_CASES:
        values = []
        with mpmath.workdps(80):
            t = number(t_text)
            for mx, my in members:
                values += [degree_function(mx, "t")(t), degree_function(my, "t")(t)]
        lines.append("listparamdegtrace %s|%s @ %s: %s" % (xt, yt, t_text, " ".join(fmt(v) for v in values)))
    for r_text, members, t_text in LIST_POLAR_DEGREE_TRACE_CASES:
        values = []
        with mpmath.workdps(80):
            t = number(t_text)
            turn = t * mpmath.pi / 180
            for member in members:
                r = degree_function(member, "t")(t)
                values += [r * mpmath.cos(turn), r * mpmath.sin(turn), r]
        lines.append("listpolardegtrace %s @ %s: %s" % (r_text, t_text, " ".join(fmt(v) for v in values)))
    for kind, f_text, low, high in Y_TOP_CASES:
        f = exact_function(f_text)
        with mpmath.workdps(60):
            tops = turning_points(f, mpmath.mpf(low), mpmath.mpf(high), kind == "ymax")
            assert len(tops) == 1, f_text
            lines.append("%s %s @ %s,%s: %s %s" % (kind, f_text, low, high, fmt(tops[0]), fmt(f(tops[0]))))
    for f_text, x_text in Y_BREAK_CASES:
        f = function(f_text)
        x = number(x_text)
        assert broken(f, x)
        lines.append("ybreak %s @ %s: %s" % (f_text, x_text, fmt(f(x))))
    for xt, yt, t_text, digits in PARAM_LARGE_CASES:
        fx = function(xt, "t")
        fy = function(yt, "t")
        t = number(t_text)
        with mpmath.workdps(80):
            dx = mpmath.diff(fx, t)
            dy = mpmath.diff(fy, t)
            values = (fx(t), fy(t))
        counts = digits if isinstance(digits, tuple) else (digits,) * 3
        least = " ".join(str(min(n, shown_digits(v))) for n, v in zip(counts, (dx, dy, dy / dx)))
        lines.append("paramlarge %s|%s @ %s: %s %s %s %s %s %s" % (xt, yt, t_text, fmt(values[0]), fmt(values[1]),
                                                                  fmt(dx), fmt(dy), fmt(dy / dx), least))
    for r_text, t_text, digits in POLAR_LARGE_CASES:
        lines.append(radian_polar_line("polarlarge", r_text, t_text, digits))
    for r_text, t_text, digits in POLAR_DEGREE_CASES:
        r = degrees(function(r_text, "t"))
        t = number(t_text)
        turn = mpmath.pi / 180
        with mpmath.workdps(80):
            dr = mpmath.diff(r, t)
            value = r(t)
            dx = dr * mpmath.cos(t * turn) - value * turn * mpmath.sin(t * turn)
            dy = dr * mpmath.sin(t * turn) + value * turn * mpmath.cos(t * turn)
        least = " ".join(str(min(n, shown_digits(v))) for n, v in zip(digits, (dr, dy / dx)))
        lines.append("polardeg %s @ %s: %s %s %s %s" % (r_text, t_text, fmt(value), fmt(dr), fmt(dy / dx), least))
    for r_text, t_text, digits in POLAR_VERTICAL_CASES:
        lines.append(radian_polar_line("polarvert", r_text, t_text, digits))
    for kind, cases, var in (("yzero", Y_ZERO_CASES, "x"), ("xzero", X_ZERO_CASES, "y")):
        for f_text, x_text in cases:
            f = function(f_text, var)
            x = number(x_text)
            slope = mpmath.diff(f, x)
            assert abs(slope) < mpmath.mpf(10) ** -30
            lines.append("%s %s @ %s: %s %s" % (kind, f_text, x_text, fmt(f(x)), fmt(slope)))
    for xt, yt, t_text in PARAM_ZERO_CASES:
        fx = function(xt, "t")
        fy = function(yt, "t")
        t = number(t_text)
        dx = mpmath.diff(fx, t)
        dy = mpmath.diff(fy, t)
        assert abs(dy) < mpmath.mpf(10) ** -30
        lines.append("paramzero %s|%s @ %s: %s %s %s %s %s" % (xt, yt, t_text, fmt(fx(t)), fmt(fy(t)), fmt(dx), fmt(dy),
                                                              fmt(dy / dx)))
    for f_text, x_text in Y_NONE_CASES:
        f = function(f_text)
        assert mpmath.im(f(number(x_text))) != 0
        lines.append("ynone %s @ %s:" % (f_text, x_text))
    for kind, cases, turn in (("parampole", PARAM_POLE_CASES, False), ("paramdegpole", PARAM_DEGREE_POLE_CASES, True),
                              ("paramedge", PARAM_EDGE_CASES, False)):
        for xt, yt, t_text in cases:
            fx = function(xt, "t")
            fy = function(yt, "t")
            fy = degrees(fy) if turn else fy
            t = number(t_text)
            dx = mpmath.diff(fx, t, h=mpmath.mpf(10) ** -25)
            dy = mpmath.diff(fy, t, h=mpmath.mpf(10) ** -25)
            lines.append("%s %s|%s @ %s: %s %s %s %s %s" % (kind, xt, yt, t_text, fmt(fx(t)), fmt(fy(t)), fmt(dx), fmt(dy),
                                                             fmt(dy / dx)))
    for r_text, t_text in POLAR_POLE_CASES:
        r = function(r_text, "t")
        t = number(t_text)
        dr = mpmath.diff(r, t, h=mpmath.mpf(10) ** -25)
        dx = dr * mpmath.cos(t) - r(t) * mpmath.sin(t)
        dy = dr * mpmath.sin(t) + r(t) * mpmath.cos(t)
        lines.append("polarpole %s @ %s: %s %s %s" % (r_text, t_text, fmt(r(t)), fmt(dr), fmt(dy / dx)))
    for xt, yt, t_text in PARAM_CASES:
        fx = function(xt, "t")
        fy = function(yt, "t")
        t = number(t_text)
        dx = mpmath.diff(fx, t)
        dy = mpmath.diff(fy, t)
        lines.append("param %s|%s @ %s: %s %s %s %s %s" % (xt, yt, t_text, fmt(fx(t)), fmt(fy(t)), fmt(dx), fmt(dy),
                                                          fmt(dy / dx)))
    for r_text, t_text in POLAR_CASES:
        r = function(r_text, "t")
        t = number(t_text)
        dr = mpmath.diff(r, t)
        dx = dr * mpmath.cos(t) - r(t) * mpmath.sin(t)
        dy = dr * mpmath.sin(t) + r(t) * mpmath.cos(t)
        lines.append("polar %s @ %s: %s %s %s" % (r_text, t_text, fmt(r(t)), fmt(dr), fmt(dy / dx)))
    for xt, yt, t_text in PARAM_BREAK_CASES:
        fx = function(xt, "t")
        fy = function(yt, "t")
        t = number(t_text)
        assert broken(fx, t) or broken(fy, t)
        lines.append("parambreak %s|%s @ %s: %s %s" % (xt, yt, t_text, fmt(fx(t)), fmt(fy(t))))
    for r_text, t_text in POLAR_BREAK_CASES:
        r = function(r_text, "t")
        t = number(t_text)
        assert broken(r, t)
        lines.append("polarbreak %s @ %s: %s" % (r_text, t_text, fmt(r(t))))
    for kind, f_text, a, b in EXTREMUM_CASES:
        f = function(f_text)
        a_v, b_v = number(a), number(b)
        grid = [a_v + (b_v - a_v) * k / 400 for k in range(401)]
        values = [f(v) for v in grid]
        pick = max if kind == "max" else min
        k = values.index(pick(values[1:-1]))
        x = mpmath.findroot(lambda v: mpmath.diff(f, v), grid[k])
        assert a_v < x < b_v
        lines.append("%s %s in %s %s: %s" % (kind, f_text, a, b, fmt(x)))
    with open(OUT, "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
