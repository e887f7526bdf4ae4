#!/usr/bin/env python3
"""G-Solve answers in the standard view, from mpmath at 30 digits.

Writes backup/apps/graph/tests/data/gsolve_vectors.txt and, for the narrow
views where every pixel lies within half a y pixel of 0 (jumps, runs of
values reading 0, two roots in one pixel), gsolve_narrow_vectors.txt beside
it, both read by the graph analysis tests (gsolve_oracle_test.cpp). The view is the reset one: x from
-7.7 to 7.7. For each case the answers in that range, sorted ascending:

    root <f>: <x> ...            zeros of f
    max <f>: <x> ...             local maxima of f (f' = 0, f'' < 0)
    min <f>: <x> ...             local minima
    intersect <f>|<g>: <x> ...   zeros of f - g
    ycal <f>@<x>: <y>            f at x
    xcal <f>=<v>: <x> ...        zeros of f - v
    inflection <f>: <x>@<y> ...  sign changes of f'' where f is continuous,
                                 with f there
    mode deg <low> <high>        the lines after it are in degree mode, with
                                 the view's x from low to high
    mode rad <low> <high>        likewise in radian mode

A y-Cal whose value does not exist (a pole of the tangent) reads
"undefined". Degree functions go through sinpi and cospi, so whole and
half turns give exact zeros and poles.

An answer is written to 20 significant digits; "=" before it marks one the
search must give exactly (an integer or a value on the screen grid),
"#" one written to 13 digits that the search's x must round to exactly,
and "%" one whose every digit the search's x shows must be right. An
extremum that is not exact carries "~" and its tolerance: near a smooth
extremum f is flat to 13 digits over a width sqrt(1e-12 |f| / |f''|)
around the point (every x there has the same 13-digit value), and the
search snaps to 6 significant digits where the derivative vanishes to 13
digits; the tolerance is the larger of that width and that rounding.
Zeros closer than a relative 1E-6 to the previous one are one answer, as
the search counts them. Functions are in the engine's ASCII input.

Zeros are found from a dense grid: sign changes of f are refined by
bisection, and zeros of f' where f vanishes give the double
zeros that do not change sign.

Run without arguments: python3 tools/oracles/gsolve_oracle.py
"""

import os

import mpmath

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "backup", "apps", "graph", "tests",
                   "data", "gsolve_vectors.txt")
OUT_NARROW = os.path.join(os.path.dirname(OUT), "gsolve_narrow_vectors.txt")
mpmath.mp.dps = 30
LOW = mpmath.mpf("-7.7")
HIGH = mpmath.mpf("7.7")
GRID = 3080


def bisect(f, a, b):
    fa = f(a)
    for _ in range(200):
        m = (a + b) / 2
        fm = f(m)
        if fm == 0:
            return m
        if (fm < 0) == (fa < 0):
            a, fa = m, fm
        else:
            b = m
    return (a + b) / 2


def zeros(f):
    found = []
    xs = [LOW + (HIGH - LOW) * i / GRID for i in range(GRID + 1)]
    values = []
    for x in xs:
        try:
            values.append(f(x))
        except ZeroDivisionError:
            values.append(None)
    for i, v in enumerate(values):
        if v == 0:
            found.append(xs[i])
    for i in range(GRID):
        a, b = values[i], values[i + 1]
        if a is None or b is None or a == 0 or b == 0:
            continue
        if (a < 0) != (b < 0):
            # A pole changes sign too: keep only a bracket where f is small.
            try:
                r = bisect(f, xs[i], xs[i + 1])
                # f must run into 0 there, not jump over it.
                beside = [r - mpmath.mpf("1e-25") * max(1, abs(r)), r + mpmath.mpf("1e-25") * max(1, abs(r))]
                if all(abs(f(t)) < mpmath.mpf("1e-20") for t in [r] + beside):
                    found.append(r)
            except ZeroDivisionError:
                continue  # the halving met the pole itself
    # Double zeros: f' changes sign where f is (nearly) zero.
    d = lambda x: mpmath.diff(f, x)
    for i in range(GRID):
        try:
            a, b = d(xs[i]), d(xs[i + 1])
        except ZeroDivisionError:
            continue
        if (a < 0) != (b < 0):
            r = bisect(d, xs[i], xs[i + 1])
            if abs(f(r)) < mpmath.mpf("1e-25"):
                found.append(r)
    return merge(found)


def safe(f, x):
    try:
        return f(x)
    except ZeroDivisionError:
        return None


def merge(found):
    found = sorted(set(mpmath.nstr(x, 25) for x in found), key=lambda t: mpmath.mpf(t))
    out = []
    for t in found:
        x = mpmath.mpf(t)
        if out and (abs((out[-1] - x) / out[-1]) < mpmath.mpf("1e-6") if out[-1] != 0 else x == 0):
            continue
        out.append(x)
    return [x for x in out if LOW <= x <= HIGH]


def extrema(f, want_max):
    d = lambda x: mpmath.diff(f, x)
    out = []
    for x in zeros(d):
        second = mpmath.diff(f, x, 2)
        if (second < 0) == want_max and second != 0:
            width = mpmath.sqrt(mpmath.mpf("1e-12") * max(1, abs(f(x))) / abs(second))
            tolerance = max(width, mpmath.mpf("5e-6") * max(1, abs(x)))
            out.append((x, tolerance))
    return out


def extremum_text(answer):
    x, tolerance = answer
    t = text(x)
    return t if t.startswith("=") else t + "~" + mpmath.nstr(tolerance, 3)


def text(x):
    whole = abs(x - mpmath.nint(x)) < mpmath.mpf("1e-25")
    exact = whole or abs(x * 10 - mpmath.nint(x * 10)) < mpmath.mpf("1e-25")
    return ("=" if exact else "") + mpmath.nstr(mpmath.nint(x) if whole else x, 20)


CUSP_AT = mpmath.mpf("0.31415926")
CUSP = "(abs(x-0.31415926)+(x-0.31415926)/2)^0.2"
CUSP_HUMP = "-(abs(x-0.31415926)+(x-0.31415926)/2)^0.2+3/(1+(x-4)^2)"

F = {
    "x^2-1": lambda x: x**2 - 1,
    "x^3-3*x": lambda x: x**3 - 3 * x,
    "sin(x)": mpmath.sin,
    "(x-2)^2": lambda x: (x - 2)**2,
    "1/x": lambda x: 1 / x,
    "(x-1)*(x-1.0000001)": lambda x: (x - 1) * (x - mpmath.mpf("1.0000001")),
    "x^2": lambda x: x**2,
    "x+1": lambda x: x + 1,
    # Cusps off the grid: the one-sided slopes differ, so the central
    # difference there is huge (a decimal exponent above 5) and Max or Min
    # must walk past them. The second keeps a smooth hump at x = 4 (and a
    # smooth valley before it) beyond its cusp.
    CUSP: lambda x: (abs(x - CUSP_AT) + (x - CUSP_AT) / 2)**mpmath.mpf("0.2"),
    CUSP_HUMP: lambda x: -(abs(x - CUSP_AT) + (x - CUSP_AT) / 2)**mpmath.mpf("0.2") + 3 / (1 + (x - 4)**2),
}


def sin_deg(x):
    return mpmath.sinpi(x / 180)


def cos_deg(x):
    return mpmath.cospi(x / 180)


def tan_deg(x):
    c = cos_deg(x)
    if c == 0:
        raise ZeroDivisionError
    return sin_deg(x) / c


FD = {
    "sin(x)": sin_deg,
    "cos(x)": cos_deg,
    "tan(x)": tan_deg,
    "2*sin(x)-1": lambda x: 2 * sin_deg(x) - 1,
    # List-valued graphs: y-Cal reads the first element.
    "{cos(x),sin(x)}": cos_deg,
    "cos({1,3}*x)": cos_deg,
    # Angles that come out whole numbers at x = 0, or at every x.
    "sin(x+30)": lambda x: sin_deg(x + 30),
    "cos(x-90)": lambda x: cos_deg(x - 90),
    "tan(x+90)": lambda x: tan_deg(x + 90),
    "1/tan(x+90)": lambda x: -tan_deg(x),
    "cos(x+90)": lambda x: cos_deg(x + 90),
    "x+sin(180)": lambda x: x,
    "tan(45)*x": lambda x: x,
    "sin(x+45)": lambda x: sin_deg(x + 45),
    "cos(x+45)": lambda x: cos_deg(x + 45),
}


def degree_lines(low, high):
    """Rows in degree mode over the view low..high."""
    global LOW, HIGH
    saved = LOW, HIGH
    LOW, HIGH = mpmath.mpf(low), mpmath.mpf(high)
    lines = ["mode deg %s %s" % (low, high)]
    for name in ["sin(x)", "cos(x)", "2*sin(x)-1"]:
        lines.append("root %s: %s" % (name, " ".join(text(x) for x in zeros(FD[name]))))
    lines.append("max sin(x): %s" % " ".join(extremum_text(a) for a in extrema(FD["sin(x)"], True)))
    lines.append("min sin(x): %s" % " ".join(extremum_text(a) for a in extrema(FD["sin(x)"], False)))
    lines.append("intersect sin(x)|cos(x): %s" %
                 " ".join(text(x) for x in zeros(lambda x: FD["sin(x)"](x) - FD["cos(x)"](x))))
    for name, at in [("sin(x)", "180"), ("sin(x)", "-360"), ("sin(x)", "359"), ("sin(x)", "-150"),
                     ("cos(x)", "90"), ("cos(x)", "-270"), ("cos(x)", "120"), ("tan(x)", "45"),
                     ("tan(x)", "135"), ("tan(x)", "90"), ("tan(x)", "270"), ("tan(x)", "-90"),
                     ("tan(x)", "60"), ("tan(x)", "0.5"), ("tan(x)", "89"), ("cos(x)", "-299.5"),
                     ("sin(x)", "179.9999"), ("{cos(x),sin(x)}", "90"), ("cos({1,3}*x)", "90"),
                     ("cos({1,3}*x)", "60")]:
        value = safe(FD[name], mpmath.mpf(at))
        lines.append("ycal %s@%s: %s" % (name, at, "undefined" if value is None else mpmath.nstr(value, 20)))
    for name, v in [("sin(x)", "0.5"), ("cos(x)", "-0.5")]:
        h = lambda x, name=name, v=v: FD[name](x) - mpmath.mpf(v)
        lines.append("xcal %s=%s: %s" % (name, v, " ".join(text(x) for x in zeros(h))))
    # Whole-number angles: a constant term, or x + c at x = 0, is reduced
    # exactly like any other angle (no 13-digit pi/180 on the way).
    lines.append("root cos(x+90): %s" % " ".join(text(x) for x in zeros(FD["cos(x+90)"])))
    lines.append("intersect sin(x+45)|cos(x+45): %s" %
                 " ".join(text(x) for x in zeros(lambda x: FD["sin(x+45)"](x) - FD["cos(x+45)"](x))))
    for name, at in [("sin(x+30)", "0"), ("cos(x-90)", "0"), ("tan(x+90)", "0"), ("1/tan(x+90)", "0"),
                     ("x+sin(180)", "0"), ("x+sin(180)", "7"), ("tan(45)*x", "3"), ("tan(45)*x", "-359")]:
        value = safe(FD[name], mpmath.mpf(at))
        lines.append("ycal %s@%s: %s" % (name, at, "undefined" if value is None else mpmath.nstr(value, 20)))
    LOW, HIGH = saved
    return lines


def view_lines(low, high, rows, degrees=False):
    """Rows of (kind, subject, function) over the view low..high."""
    global LOW, HIGH
    saved = LOW, HIGH
    LOW, HIGH = mpmath.mpf(low), mpmath.mpf(high)
    lines = ["mode %s %s %s" % ("deg" if degrees else "rad", low, high)]
    for kind, subject, f in rows:
        if kind == "inflection":
            answers = " ".join("%s@%s" % (text(x), mpmath.nstr(f(x), 20)) for x in inflections(f))
        else:
            answers = " ".join(text(x) for x in zeros(f))
        lines.append("%s %s: %s" % (kind, subject, answers))
    LOW, HIGH = saved
    return lines


def inflections(f):
    """Sign changes of f'' where f runs on: poles of f are no inflections."""
    d2 = lambda x: mpmath.diff(f, x, 2)
    out = []
    for x in zeros(d2):
        e = mpmath.mpf("1e-6") * max(1, abs(x))
        values = [safe(f, x + t) for t in (-e, 0, e)]
        if any(v is None or abs(v) > 1e6 for v in values):
            continue
        if (d2(x - e) < 0) != (d2(x + e) < 0):
            out.append(x)
    return out


def cubic(a, r1, r2, r3, c):
    a, r1, r2, r3, c = (mpmath.mpf(t) for t in (a, r1, r2, r3, c))
    return lambda x: a * (x - r1) * (x - r2) * (x - r3) + c


def crossing_lines():
    """Roots whose 13-digit values near the crossing are too coarse for
    Newton's stop test (a cancellation in the function's own text): the
    bracketed sign change must still be offered."""
    m = mpmath.mpf
    standard = [
        ("root", "x^2+8.4*x+10.64", lambda x: x**2 + m("8.4") * x + m("10.64")),
        ("root", "(x+2)^2-4.5", lambda x: (x + 2)**2 - m("4.5")),
        ("root", "(x+2.0)^2-10.83", lambda x: (x + 2)**2 - m("10.83")),
        ("root", "(-1)*(x+2.17)*(x+0.099)*(x-5.811)-2", cubic("-1", "-2.17", "-0.099", "5.811", "-2")),
        ("root", "0.5*(x+2.036)*(x+1.651)*(x+0.853)-2.02", cubic("0.5", "-2.036", "-1.651", "-0.853", "-2.02")),
        ("xcal", "x^2+8.4*x+10.64=0", lambda x: x**2 + m("8.4") * x + m("10.64")),
        ("xcal", "0.5*(x+1.494)*(x+0.963)*(x-3.3)=-2", cubic("0.5", "-1.494", "-0.963", "3.3", "2")),
        # A jump across the target and a pole are no crossings.
        ("root", "int(x)-0.5", lambda x: mpmath.floor(x) - m("0.5")),
        ("root", "1/(x-0.0537)", lambda x: 1 / (x - m("0.0537"))),
        # The modulus of the point's value: roots on every period, its
        # drops no crossings.
        ("root", "mod(x,3)-1", lambda x: x - 3 * mpmath.floor(x / 3) - 1),
        ("root", "mod(x,1)*x-0.25", lambda x: (x - mpmath.floor(x)) * x - m("0.25")),
    ]
    narrow = [
        ("root", "(x+2)^2-4.5", lambda x: (x + 2)**2 - m("4.5")),
        ("root", "(x+2)^3-9", lambda x: (x + 2)**3 - 9),
        ("root", "(x+2)*(x+1)*(x+3)-7", lambda x: (x + 2) * (x + 1) * (x + 3) - 7),
    ]
    wide = [
        ("intersect", "1.5*sin(2*x)|0.402*x-1.06", lambda x: m("1.5") * mpmath.sin(2 * x) - m("0.402") * x + m("1.06")),
    ]
    return view_lines("-7.7", "7.7", standard) + view_lines("-1", "1", narrow) + view_lines("-6.3", "6.3", wide)


def grid_root_lines():
    """Views whose grid puts a point on the root's 13-digit neighbour: f
    there is not 0 (or is 0 only through the rounding of the text's own
    difference), the sign changes to the next point or the one beyond. The
    root must still be given; the shifted view is the neighbour that
    always worked."""
    m = mpmath.mpf
    third = m(1) / 3
    rows = [
        ("root", "(x-1/3)^3", lambda x: (x - third)**3),
        ("root", "(3*x-1)^3", lambda x: (3 * x - 1)**3),
        ("root", "sin(x-1/3)^3", lambda x: mpmath.sin(x - third)**3),
        ("root", "x-1/3", lambda x: x - third),
        ("xcal", "(x-1/3)^3=0", lambda x: (x - third)**3),
        ("intersect", "(x-1/3)^3|0*x", lambda x: (x - third)**3),
    ]
    root2 = [("root", "(x-2^(1/2))^3", lambda x: (x - mpmath.sqrt(2))**3)]
    return (view_lines("-0.1666666666667", "0.8333333333333", rows) +
            view_lines("0.914213562373", "1.914213562373", root2) +
            view_lines("-0.1366666666667", "0.8633333333333", rows[:1]))


def last_digit_lines():
    """Views whose grid puts a point one unit in the 13th digit beside the
    root: half a pixel holds that point, but the answer is the root's own
    13 digits. And jumps over 0 within a digit, with no root: |f| never
    comes below the jump's size."""
    m = mpmath.mpf
    third, seventh, root2 = m(1) / 3, m(1) / 7, mpmath.sqrt(2)
    thirds = [
        ("root", "x-1/3", lambda x: x - third),
        ("xcal", "x-1/3=0", lambda x: x - third),
        ("intersect", "x-1/3|0*x", lambda x: x - third),
        ("root", "(x-1/3)^3", lambda x: (x - third)**3),
    ]
    sevenths = [("root", "x-1/7", lambda x: x - seventh)]
    jumps = [
        ("root", "(x-2^(1/2))+10^(-%d)*signum(x-2^(1/2))" % k,
         lambda x, k=k: (x - root2) + m(10)**-k * mpmath.sign(x - root2)) for k in (8, 9, 10)
    ] + [("root", "signum(x-2^(1/2))*(10^(-9)+abs(x-2^(1/2)))",
          lambda x: mpmath.sign(x - root2) * (m(10)**-9 + abs(x - root2)))]
    return (digit_view_lines("-0.1666666666668", "0.8333333333332", thirds) +
            digit_view_lines("-4.957142857143", "10.442857142857", sevenths) +
            view_lines("0.9142135623731", "1.9142135623731", jumps + small_jump_rows("2^(1/2)", root2)) +
            view_lines("0.9422495703074", "1.9422495703074", small_jump_rows("3^(1/3)", mpmath.cbrt(3))))


def small_jump_rows(a_text, a):
    """Jumps over 0 of a few to a few tens of the root's 13th digit, with
    no root: each command must refuse them."""
    m = mpmath.mpf
    rows = []
    for k_text, k in [("5*10^(-12)", m(5) * m(10)**-12), ("10^(-11)", m(10)**-11), ("3*10^(-11)", m(3) * m(10)**-11)]:
        step = "(x-A)+K*signum(x-A)".replace("A", a_text).replace("K", k_text)
        rows += [
            ("root", step, lambda x, k=k: (x - a) + k * mpmath.sign(x - a)),
            ("xcal", step + "=0", lambda x, k=k: (x - a) + k * mpmath.sign(x - a)),
            ("intersect", step + "|0*x", lambda x, k=k: (x - a) + k * mpmath.sign(x - a)),
            ("root", "signum(x-A)*(K+abs(x-A))".replace("A", a_text).replace("K", k_text),
             lambda x, k=k: mpmath.sign(x - a) * (k + abs(x - a))),
        ]
    return rows


def zero_run_lines():
    """Roots where the 13-digit values read 0 over a run of points (the
    difference's rounding): the answer shows only digits that are right,
    "%" before it, and at least the ones its tolerance asks for."""
    m = mpmath.mpf
    r = mpmath.sqrt(5) - 2
    rows = [
        ("root", "x-(5^(1/2)-2)", lambda x: x - r),
        ("xcal", "10^(-6)*(x-(5^(1/2)-2))=0", lambda x: m(10)**-6 * (x - r)),
        ("intersect", "x-(5^(1/2)-2)|0*x", lambda x: x - r),
    ]
    lines = view_lines("-0.7939320225003", "0.7460679774997", rows)
    return [lines[0]] + [line.split(": ")[0] + ": " + " ".join(
        "%" + t.lstrip("=") for t in line.split(": ")[1].split()) for line in lines[1:]]


def digit_view_lines(low, high, rows):
    """view_lines with every answer to the 13 digits it must show."""
    lines = view_lines(low, high, rows)
    return [lines[0]] + [line.split(": ")[0] + ": " + " ".join(
        "#" + mpmath.nstr(mpmath.mpf(t.lstrip("=")), 13) for t in line.split(": ")[1].split()) for line in lines[1:]]


def inflection_lines():
    m = mpmath.mpf
    rad = [
        ("inflection", "tan(x)", mpmath.tan),
        ("inflection", "0.5*sin(0.5*x)", lambda x: m("0.5") * mpmath.sin(m("0.5") * x)),
        ("inflection", "1/2*sin(x/2)", lambda x: mpmath.sin(x / 2) / 2),
        ("inflection", "sin(x-0.5)", lambda x: mpmath.sin(x - m("0.5"))),
        ("inflection", "tan(x-0.8)", lambda x: mpmath.tan(x - m("0.8"))),
        ("inflection", "x^3-2.5*x^2", lambda x: x**3 - m("2.5") * x**2),
    ]
    deg = [
        ("inflection", "-1.5*sin(0.5*x+27)", lambda x: -m("1.5") * sin_deg(m("0.5") * x + 27)),
    ]
    return view_lines("-6.3", "6.3", rad) + view_lines("-360", "360", deg, degrees=True)


def large_constant_lines():
    """Extrema beside a large constant. Its rounding leaves the 13-digit
    values flat over a top far wider than the width above (3E-3 for sin x
    + 1E8), but not the engine's derivative of the text: the point must
    come to 1E-9 (relative to 1 at least), not the digits of a snap or a
    halving somewhere on the top. The smooth tops of abs come the same
    way."""
    pi = mpmath.pi
    rows = [
        ("max", "sin(x)+100000000", [-3 * pi / 2, pi / 2]),
        ("min", "sin(x)+100000000", [-pi / 2, 3 * pi / 2]),
        ("max", "cos(x)+100000000", [-2 * pi, mpmath.mpf(0), 2 * pi]),
        ("max", "abs(sin(x))+100000000", [-3 * pi / 2, -pi / 2, pi / 2, 3 * pi / 2]),
        ("max", "(-1)*(x-2/7)^2+100000000", [mpmath.mpf(2) / 7]),
        # Beside 10^10 and 10^11 the values' last digit is a hundredth: the
        # whole top reads one value, and the edge of the view the best.
        ("min", "(x-2/7)^2+10^10", [mpmath.mpf(2) / 7]),
        ("max", "(-1)*(x-2/7)^2+10^10+1/3", [mpmath.mpf(2) / 7]),
        ("max", "sin(x)+10^10", [-3 * pi / 2, pi / 2]),
        # The constant written as a product.
        ("max", "sin(x)+2*10^10", [-3 * pi / 2, pi / 2]),
        ("min", "cos(x)-3*10^9*2", [-pi, pi]),
        ("max", "3*sin(x)+10^10", [-3 * pi / 2, pi / 2]),
        ("max", "x^3-3*x+10^11", [mpmath.mpf(-1)]),
        ("min", "x^3-3*x+10^11", [mpmath.mpf(1)]),
        # Every switch of max(sin x, cos x) is a kink at the bottom of a dip.
        ("min", "max(sin(x),cos(x))+10^10", [pi / 4 + k * pi for k in range(-2, 3)]),
        ("max", "max(sin(x),cos(x))+10^10", [-2 * pi, -3 * pi / 2, mpmath.mpf(0), pi / 2, 2 * pi]),
    ]
    lines = ["mode rad -7.7 7.7"]
    for kind, name, points in rows:
        answers = (text(x) if text(x).startswith("=") else "%s~%s" % (text(x), mpmath.nstr(
            mpmath.mpf("1e-9") * max(1, abs(x)), 3)) for x in points)
        lines.append("%s %s: %s" % (kind, name, " ".join(answers)))
    return lines


def wide_jump_lines():
    """Jumps over 0 far larger than what one digit of x moves the values
    beside them, with no root: every command must refuse them, however
    much the jump dominates the values 10 and 100 digits out."""
    m = mpmath.mpf
    cbrt3, root2 = mpmath.cbrt(3), mpmath.sqrt(2)
    sgn_abs = lambda x: mpmath.sign(x - cbrt3) * (m(10)**-7 + abs(x - cbrt3))
    cube_root = [
        ("root", "(x-3^(1/3))+10^(-9)*signum(x-3^(1/3))", lambda x: (x - cbrt3) + m(10)**-9 * mpmath.sign(x - cbrt3)),
        ("intersect", "signum(x-3^(1/3))*(10^(-7)+abs(x-3^(1/3)))+x/3|x/3", sgn_abs),
    ]
    square_root = [
        ("xcal", "(x-2^(1/2))+10^(-9)*signum(x-2^(1/2))+5=5", lambda x: (x - root2) + m(10)**-9 * mpmath.sign(x - root2)),
    ]
    degrees = lambda k: lambda x: sin_deg(x - root2) + m(10)**-k * mpmath.sign(x - root2)
    return (view_lines("1.44217257030741", "1.44227257030741", cube_root) +
            view_lines("1.4111135623731", "1.4211135623731", square_root) +
            view_lines("1.4126635623731", "1.4176635623731",
                       [("root", "sin(x-2^(1/2))+10^(-11)*signum(x-2^(1/2))", degrees(11))], degrees=True) +
            view_lines("-150", "250", [("root", "sin(x-2^(1/2))+10^(-9)*signum(x-2^(1/2))", degrees(9))], degrees=True))


def wide_run_lines():
    """Values that read 0 over a run wider than a relative 1E-6 (the
    rounding of a sum beside 1 or 1000): one answer per run, every digit
    it shows right ("%")."""
    m = mpmath.mpf
    third7 = m(10)**-7 / 3
    tiny = [("root", "(x+1)-(1+10^(-7)/3)", lambda x: x - third7)]
    lines = view_lines("0.000000033", "0.000000034", tiny) + view_lines("0.0000000333", "0.000000033343", tiny)
    lines += view_lines("-7.7", "7.7", [
        ("intersect", "(x+2/7)^3+1000|1000", lambda x: (x + m(2) / 7)**3),
        ("xcal", "-3*(x-(7/9))+1000=1000", lambda x: -3 * (x - m(7) / 9)),
    ])
    lines += view_lines("-0.3077142857146", "0.0002857142854",
                        [("intersect", "1*(x-(-2/7))+1000|1000", lambda x: x + m(2) / 7)])
    # Runs that go on past the view's edges: the whole view reads 0.
    cube = lambda x: (x + m(2) / 7)**3
    lines += view_lines("-0.2858", "-0.2856", [
        ("intersect", "(x+2/7)^3+1000|1000", cube),
        ("xcal", "(x+2/7)^3+1000=1000", cube),
        ("root", "(x+2/7)^3+1000-1000", cube),
    ])
    # The same run beside the root, with no crossing in the view.
    lines += view_lines("-0.2856", "-0.2854", [("intersect", "(x+2/7)^3+1000|1000", cube)])
    tenth3 = lambda x: x - m(10) / 3
    lines += view_lines("2.1", "5.4333", [("intersect", "0.001*(x-10/3)+2*10^10|2*10^10", tenth3)])
    lines += view_lines("3.33", "3.34", [("intersect", "(x-10/3)+2*10^10|2*10^10", tenth3)])
    return [line if line.startswith("mode") or line.endswith(": ") else line.replace(": ", ": %", 1) for line in lines]


def close_pair_lines():
    """Two sign changes inside one pixel, the grid's values on either side
    of one sign: both roots, in closed form (a triple root and a simple one
    10^-6 or 10^-5 beyond it)."""
    m = mpmath.mpf
    third, root2 = m(1) / 3, mpmath.sqrt(2)
    lines = []
    for low, high in (("0.3", "0.34"), ("0.2", "0.4")):
        lines.append("mode rad %s %s" % (low, high))
        for kind, subject in (("root", "(x-1/3)^3*(x-1/3-10^(-6))"), ("intersect", "(x-1/3)^3*(x-1/3-10^(-6))|0*x")):
            lines.append("%s %s: %s" % (kind, subject, " ".join(text(x) for x in (third, third + m(10)**-6))))
    lines.append("mode rad -7.7 7.7")
    lines.append("root (x-2^(1/2))^3*(x-2^(1/2)-10^(-5)): %s" % " ".join(text(x) for x in (root2, root2 + m(10)**-5)))
    return lines


def decimal_coefficient_lines():
    """Quadratics and lines with one-decimal coefficients: near a crossing
    the 13-digit values of their large terms step by more than a digit of
    x moves the difference, so neighbouring digits read alike, and a value
    reading 0 there is the rounding, not a jump. Each crossing must be
    found, from the left and by stepping, in views where it is the first
    and where it comes second."""
    m = mpmath.mpf
    quad = lambda a, b, c: (lambda x: m(a) * x**2 + m(b) * x + m(c))
    rows = [
        ("root", "x^2-(2.6*x+2.4)", quad(1, "-2.6", "-2.4")),
        ("intersect", "x^2|2.6*x+2.4", quad(1, "-2.6", "-2.4")),
        ("intersect", "x^2|3*x+1.9", quad(1, -3, "-1.9")),
        ("intersect", "x^2|(-3)*x+0.2", quad(1, 3, "-0.2")),
        ("intersect", "3.9|(-0.5)*x^2+3*x", quad("0.5", -3, "3.9")),
        ("intersect", "0.5*x^2+2.4*x+2.1|0.8*x+3.3", quad("0.5", "1.6", "-1.2")),
        ("intersect", "2.3*x+1.6|(-1)*x^2+(-2.2)*x+(-3.2)", quad(1, "4.5", "4.8")),
        ("root", "0.5*x^2-(-2.8*x+-3.1)", quad("0.5", "2.8", "3.1")),
        ("root", "0.5*x^2-(-2.8*x+-3.7)", quad("0.5", "2.8", "3.7")),
    ]
    return (digit_view_lines("-7.7", "7.7", rows) + digit_view_lines("0", "7.7", rows[:2])
            + view_lines("-360", "360", rows[:2], degrees=True))


def constant_run_lines():
    """Crossings and jumps the 13-digit values cannot show by themselves:
    two crossings or a touch inside one run of values that read a large
    constant (the exact signs of the difference part them), a jump over 0 whose
    foot reads 0 where x - a rounds to 0, a step between two neighbouring
    digits of x, x-Cal targets of 15 digits on graphs that move less than
    a digit of y per digit of x, and y-Cal where x - a rounds to 0. Every
    root to the 13 digits it must show ("#")."""
    m = mpmath.mpf
    pair = lambda x: (x - m(2) / 7) * (x - m(3) / 7)
    rows = [
        ("intersect", "(x-2/7)*(x-3/7)+10^12|10^12", pair),
        ("xcal", "(x-2/7)*(x-3/7)+10^12=1000000000000", pair),
        ("intersect", "0.5*(x+5/9)*(x-1/7)+10^9|10^9", lambda x: (x + m(5) / 9) * (x - m(1) / 7)),
        # A touch inside the run, and a near miss that stays off 0.
        ("xcal", "(x-1/3)^2+10^12=1000000000000", lambda x: (x - m(1) / 3)**2),
        ("xcal", "(x-1/3)^2+10^(-5)+10^12=1000000000000", lambda x: (x - m(1) / 3)**2 + m(10)**-5),
        ("root", "signum(x-1/13)*(4*10^(-7)+250*abs(x-1/13))",
         lambda x: mpmath.sign(x - m(1) / 13) * (m(4) * m(10)**-7 + 250 * abs(x - m(1) / 13))),
        ("root", "signum(x-325/101)*(10^(-12)+abs(x-325/101))",
         lambda x: mpmath.sign(x - m(325) / 101) * (m(10)**-12 + abs(x - m(325) / 101))),
        ("xcal", "x^3=0.232835228641168", lambda x: x**3 - m("0.232835228641168")),
        ("xcal", "tan(x)=1.14819607219936", lambda x: mpmath.tan(x) - m("1.14819607219936")),
        ("xcal", "0.001*x^3+1=1.00023283522864", lambda x: m("0.001") * x**3 + 1 - m("1.00023283522864")),
    ]
    lines = digit_view_lines("-7.7", "7.7", rows)
    for f, at, value in [("signum(x-1/3)", "0.3333333333333", lambda x: mpmath.sign(x - m(1) / 3)),
                         ("(x-1/3)*10^20", "0.3333333333333", lambda x: (x - m(1) / 3) * m(10)**20),
                         ("1/(x-2/7)", "0.2857142857143", lambda x: 1 / (x - m(2) / 7))]:
        lines.append("ycal %s@%s: %s" % (f, at, mpmath.nstr(value(m(at)), 20)))
    return lines


def readout_lines():
    """A touch of two graphs, y-Cal and x-Cal where the 13-digit values
    lose digits to a cancellation or a large constant (every digit shown
    right: "#"), and the right edge of a degree view on a root."""
    m = mpmath.mpf
    shown = lambda x: "#" + mpmath.nstr(x, 20)  # noqa: E731
    lines = ["mode rad -7.7 7.7",
             "intersect (x-2.37)^2+1|1: %s" % shown(m("2.37")),
             "intersect 1|(x+1/3)^2+1: %s" % shown(-m(1) / 3),
             # A touch a hair from a grid point (1.1).
             "intersect (x-1.101)^2+100|100: %s" % shown(m("1.101")),
             # A line tangent to x^2 at -1.71.
             "intersect x^2|2*(-1.71)*x-(-1.71)^2: %s" % shown(m("-1.71"))]
    for f, at, value in [("(x+1/3)*3-x*3", "2", lambda x: (x + m(1) / 3) * 3 - x * 3),
                         ("(x+100000000)-100000000", "-5.309", lambda x: x),
                         ("(x+100000000)^(1/2)-10000", "-5.309", lambda x: mpmath.sqrt(x + 100000000) - 10000),
                         ("(x+1/7)*7-x*7+2^(1/2)", "3", lambda x: 1 + mpmath.sqrt(2))]:
        lines.append("ycal %s@%s: %s" % (f, at, shown(value(m(at)))))
    for f, v, root in [("x^3+10000000000", "10000000002.004", mpmath.cbrt(m("2.004"))),
                       ("x^3+10000000000", "10000000001.5", mpmath.cbrt(m("1.5")))]:
        lines.append("xcal %s=%s: %s" % (f, v, shown(root)))
    lines += degree_edge_lines("-360", "360")
    lines += degree_edge_lines("-180", "540")
    return lines


def degree_edge_lines(low, high):
    """Roots on both edges of a degree view: the grid's 13-digit steps end
    a hair short of the right one, which is part of the search all the same."""
    global LOW, HIGH
    saved = LOW, HIGH
    LOW, HIGH = mpmath.mpf(low), mpmath.mpf(high)
    lines = ["mode deg %s %s" % (low, high)]
    for name in ["sin(x)", "2*sin(x)-1"]:
        lines.append("root %s: %s" % (name, " ".join(text(x) for x in zeros(FD[name]))))
    lines.append("xcal sin(x)=0: %s" % " ".join(text(x) for x in zeros(FD["sin(x)"])))
    LOW, HIGH = saved
    return lines


def edge_extremum_lines():
    """Max and Min with turning points on the edges of the view, a hair
    inside and a hair outside them: an edge belongs to the search (a top
    on it is offered), a top outside the view is not."""
    m = mpmath.mpf
    cubic = lambda x: x**3 - 3 * x  # noqa: E731
    views = [("deg", "-360", "360", [("cos(x)", cos_deg)]),
             ("deg", "0", "450", [("sin(x)", sin_deg)]),
             ("deg", "-450", "0", [("sin(x)", sin_deg)]),
             ("deg", "-359.99", "359.99", [("cos(x)", cos_deg)]),
             ("deg", "-360.01", "360.01", [("cos(x)", cos_deg)]),
             ("rad", "-2", "3", [("-(x-3)^2+1", lambda x: -(x - 3)**2 + 1), ("(x-3)^2", lambda x: (x - 3)**2)]),
             ("rad", "-3", "2", [("-(x+3)^2", lambda x: -(x + 3)**2), ("(x+3)^2-5", lambda x: (x + 3)**2 - 5)]),
             ("rad", "-7.7", "2.37", [("-(x-2.37)^2", lambda x: -(x - m("2.37"))**2)]),
             ("rad", "-1", "1", [("x^3-3*x", cubic)]),
             ("rad", "-0.999", "0.999", [("x^3-3*x", cubic)]),
             ("rad", "-1.001", "1.001", [("x^3-3*x", cubic)])]
    global LOW, HIGH
    saved = LOW, HIGH
    lines = []
    for unit, low, high, graphs in views:
        lines.append("mode %s %s %s" % (unit, low, high))
        for name, f in graphs:
            for kind, want_max in (("max", True), ("min", False)):
                # Turning points a little beyond the view, kept when on it.
                LOW, HIGH = m(low) - 1, m(high) + 1
                found = [a for a in extrema(f, want_max) if m(low) - m("1e-20") <= a[0] <= m(high) + m("1e-20")]
                lines.append("%s %s: %s" % (kind, name, " ".join(extremum_text(a) for a in found)))
    LOW, HIGH = saved
    return lines


def irrational_jump_lines():
    """signum jumps at irrational points whose size lies below what a digit
    of x moves the values beside them: a jump is no root. Each in views
    of several widths around the jump, alone, scaled, or with a small
    continuous part that keeps the sign change at the jump."""
    m = mpmath.mpf
    points = [("2^(1/2)", mpmath.sqrt(2)), ("3^(1/2)", mpmath.sqrt(3)), ("5^(1/3)", mpmath.cbrt(5)),
              ("2^(1/2)/7", mpmath.sqrt(2) / 7), ("(-3^(1/2)/2)", -mpmath.sqrt(3) / 2)]
    lines = []
    for i, (a_text, a) in enumerate(points):
        for width, shift in ((m("7.7"), m("0.3")), (m("3E-4"), m("0.41")), (m("7.7E-8"), m("0.63"))):
            low, high = a - width * shift, a + width * (1 - shift)
            lines.append("mode rad %s %s" % (mpmath.nstr(low, 14), mpmath.nstr(high, 14)))
            u = "(x-%s)" % a_text
            k = 12 + i % 2
            for subject, f in [
                ("signum%s*(10^(-%d)+abs%s)" % (u, k, u), lambda x: mpmath.sign(x - a) * (m(10)**-k + abs(x - a))),
                ("signum%s*10^(-13)+%s/1000" % (u, u), lambda x: mpmath.sign(x - a) * m(10)**-13 + (x - a) / 1000),
                # Continuous through the switch: a root.
                ("signum%s*abs%s+%s^2" % (u, u, u), lambda x: mpmath.sign(x - a) * abs(x - a) + (x - a)**2),
            ]:
                lines.append("root %s: %s" % (subject, " ".join(text(x) for x in zeros_in(f, low, high))))
    return lines


def edge_cancel_lines():
    """Roots a hair (1E-15 .. 1E-12) inside or outside an edge of the view,
    whose 13-digit x may lie on the other side of it (pi beside
    3.1415926535898, 2^(1/2) beside 1.41421356237309): the sign change
    decides. Intersect beside a large part both graphs share, and x-Cal
    at targets typed to 14 or 15 digits whose roots lie near 0."""
    m = mpmath.mpf
    shown = lambda x: "#" + mpmath.nstr(x, 20)  # noqa: E731
    global LOW, HIGH
    saved = LOW, HIGH
    lines = []
    views = [("rad", "0", "3.1415926535898", [("sin(x)", mpmath.sin)]),
             ("rad", "3.14159265358979", "6.2831853071796", [("sin(x)", mpmath.sin)]),
             ("rad", "3.1415926535898", "6.28318530717958", [("sin(x)", mpmath.sin)]),
             ("rad", "-7.7", "1.41421356237309", [("x^2-2", lambda x: x**2 - 2)]),
             ("rad", "1.41421356237309", "7.7", [("x^2-2", lambda x: x**2 - 2)]),
             ("deg", "0", "180.000000000001", [("sin(x)", sin_deg)]),
             ("deg", "-179.999999999999", "179.999999999999", [("sin(x)", sin_deg)])]
    # pi/6 (30 in degrees) 1E-16 .. 4E-14 inside the right edge, where the
    # values beside the root read 0 out past the edge.
    sixth = [("sin(x)-0.5", lambda x: mpmath.sin(x) - m("0.5"))]
    sixth_deg = [("sin(x)-0.5", lambda x: sin_deg(x) - m("0.5"))]
    views += [("rad", "-1.4764012244017", high, sixth)
              for high in ("0.523598775598299", "0.523598775598302", "0.52359877559831", "0.52359877559833")]
    views += [("rad", "0.02359877559833", "0.52359877559833", sixth),
              ("rad", "-1.47640122440166", "0.523598775598339", sixth),
              ("deg", "-90", "30.0000000000001", sixth_deg), ("deg", "60", "150.000000000001", sixth_deg)]
    for unit, low, high, graphs in views:
        LOW, HIGH = m(low), m(high)
        lines.append("mode %s %s %s" % (unit, low, high))
        for name, f in graphs:
            lines.append("root %s: %s" % (name, " ".join(shown(x) for x in zeros(f))))
            lines.append("xcal %s=0: %s" % (name, " ".join(shown(x) for x in zeros(f))))
    LOW, HIGH = m(-40), m(77)
    lines.append("mode rad -40 77")
    for f, g, h in [("x^3/3+(x+45.82910011363)*(x+31.4365239583437)", "x^3/3",
                     lambda x: (x + m("45.82910011363")) * (x + m("31.4365239583437"))),
                    ("x^3/3", "x^3/3+(x+45.82910011363)*(x+31.4365239583437)",
                     lambda x: -(x + m("45.82910011363")) * (x + m("31.4365239583437"))),
                    ("1000000*x+(x-2.5)*(x+1)", "1000000*x", lambda x: (x - m("2.5")) * (x + 1)),
                    ("100000000+x^2+3*(x-1.234567)", "100000000+x^2", lambda x: 3 * (x - m("1.234567")))]:
        lines.append("intersect %s|%s: %s" % (f, g, " ".join(shown(x) for x in zeros(h))))
    LOW, HIGH = m("-7.7"), m("7.7")
    lines.append("mode rad -7.7 7.7")
    for f, v, line in [("x+1", "1.0000000000001", lambda x: x + 1), ("2*x+1", "1.00000000000003", lambda x: 2 * x + 1),
                       ("x+100", "100.000000000001", lambda x: x + 100), ("5*x+7", "7.00000000000003", lambda x: 5 * x + 7),
                       ("x+1", "0.99999999999999", lambda x: x + 1), ("x", "1.23456789012345", lambda x: x),
                       ("3*x", "12.3456789012346", lambda x: 3 * x)]:
        lines.append("xcal %s=%s: %s" % (f, v, " ".join(shown(x) for x in zeros(lambda x: line(x) - m(v)))))
    LOW, HIGH = saved
    return lines


def zeros_in(f, low, high):
    global LOW, HIGH
    saved = LOW, HIGH
    LOW, HIGH = low, high
    # A root, not a jump: f runs into 0 on both sides (a halving that
    # lands on the switch itself reads signum's 0 there).
    found = [r for r in zeros(f)
             if all(abs(f(r + t * max(1, abs(r)))) < mpmath.mpf("1e-20") for t in (mpmath.mpf("-1e-25"), mpmath.mpf("1e-25")))]
    LOW, HIGH = saved
    return found


def main():
    lines = []
    for name in ["x^2-1", "x^3-3*x", "sin(x)", "(x-2)^2", "1/x", "(x-1)*(x-1.0000001)"]:
        lines.append("root %s: %s" % (name, " ".join(text(x) for x in zeros(F[name]))))
    for name in ["x^2-1", "x^3-3*x", "sin(x)", "(x-2)^2", CUSP, CUSP_HUMP]:
        lines.append("max %s: %s" % (name, " ".join(extremum_text(a) for a in extrema(F[name], True))))
        lines.append("min %s: %s" % (name, " ".join(extremum_text(a) for a in extrema(F[name], False))))
    for f, g in [("x^2", "x+1"), ("x^3-3*x", "x^2-1"), ("sin(x)", "x+1")]:
        h = lambda x, f=f, g=g: F[f](x) - F[g](x)
        lines.append("intersect %s|%s: %s" % (f, g, " ".join(text(x) for x in zeros(h))))
    for name, at in [("x^2-1", "2"), ("x^3-3*x", "0.5"), ("sin(x)", "1")]:
        lines.append("ycal %s@%s: %s" % (name, at, mpmath.nstr(F[name](mpmath.mpf(at)), 20)))
    for name, v in [("x^2-1", "3"), ("x^3-3*x", "1"), ("sin(x)", "0.5")]:
        h = lambda x, name=name, v=v: F[name](x) - mpmath.mpf(v)
        lines.append("xcal %s=%s: %s" % (name, v, " ".join(text(x) for x in zeros(h))))
    # Degree mode, the left edge on a whole turn (a root there must be
    # offered) and the right edge past the last one.
    lines.extend(degree_lines("-360", "365"))
    lines.extend(crossing_lines())
    lines.extend(grid_root_lines())
    lines.extend(last_digit_lines())
    lines.extend(zero_run_lines())
    lines.extend(inflection_lines())
    lines.extend(decimal_coefficient_lines())
    lines.extend(large_constant_lines())
    lines.append("min (x-2/7)^2+2*10^10|x>0: %s~%s" % (text(mpmath.mpf(2) / 7), mpmath.nstr(mpmath.mpf("1e-9"), 3)))
    with open(OUT, "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")
    # Slow views (every pixel of them lies within half a y pixel of 0) in
    # a file of their own.
    narrow = wide_jump_lines() + wide_run_lines() + close_pair_lines() + constant_run_lines()
    narrow += readout_lines() + irrational_jump_lines() + edge_extremum_lines() + edge_cancel_lines()
    with open(OUT_NARROW, "w", encoding="ascii") as out:
        out.write("\n".join(narrow) + "\n")


if __name__ == "__main__":
    main()
