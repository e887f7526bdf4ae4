#!/usr/bin/env python3
"""The framework's numeric services against exact decimals and mpmath.

Writes backup/framework/tests/data/framework_numeric_vectors.txt, read by
backup/framework/tests/numeric_vectors.cpp. Three kinds of line:

  frac <x> = <value>        fractional part of a decimal, on its digits
                            (sign kept), rounded half up to 13 digits
  round <x> <n> = <value>   the framework's rounding of a real to n digits:
                            the fraction F = x - int(x) is rounded to
                            max(n - digits before the point, ...) places as
                            the decimal object's rounding says, half away
                            from zero, all in exact decimal
  deg <expr> <x> = <value>  the expression's value at x in degree mode
                            (mpmath, 40 digits), angles in degrees
  degat <fn> <x> = <value>  sin, cos or tan at x degrees rounded half up to
                            13 digits, or "undef" at a pole: every multiple
                            of 15 from -720 to 720, then random decimals up
                            to 1E4 and a few up to 1E8; a value within
                            1E-3 of a unit of its last digit from a tie is
                            left out (double arithmetic may go either way)
  degmix <x> = <value>      tan(x)+x^(1/3) at negative x degrees (the
                            direct evaluator gives up on the cube root, so
                            the engine answers), 17 digits or "undef"
  degexact <fn> <k> = <value>
                            sin, cos or tan of the whole angle k degrees,
                            rounded half up to 13 digits (ties left out),
                            or "undef" at a pole: the decimal value of an
                            exact answer
  degsign <fn> <k> = <s>    the sign (-1, 0, 1) of sin, cos or tan of the
                            whole angle k degrees, or "undef" at a pole
  degscaled <fn> <k> <c> <x> = <value>
                            fn(k*x+c) at x in degrees, k up to 1E7 and x
                            with 3 decimals (k*x+c is exact in 13 digits),
                            rounded half up to 13 digits (ties left out)
  degpole <form> <x> = <value>
                            a form with a zero factor beside a tangent at
                            every multiple of 15 from -720 to 720: "undef"
                            wherever the tangent has its pole, else 17
                            digits
  degshift <form> <x> = <value>
                            a shifted tangent (tan(90-x), tan(-2*x+90),
                            tan(x+90)+sin(x), ...) or a cotangent form at
                            every multiple of 15 from -720 to 720 and at
                            decimals: the angle is reduced exactly in
                            fractions, "undef" where a tangent (or a
                            cotangent's sine) has its pole, 17 digits
                            otherwise; 1/tan(u) is the cotangent, 0 where
                            tan(u) has its pole
  degload <text> = <value> <scale>
                            an answer text with no name, sums, products
                            and quotients of one to three sines, cosines
                            and tangents of general angles (whole numbers
                            not on a 15-degree step, decimals, worked-out
                            angles such as 3*(260) or (-179)/2), read at its
                            value in degrees: angles reduced exactly in
                            fractions, mpmath at 40 digits, 17 digits, or
                            "undef" where a tangent has its pole; scale is
                            the size of the largest term, for the
                            tolerance of a 13-digit sum. Further rows put
                            1/(tan(u)+c) inside, u at odd multiples of 90
                            (whole or typed as decimals): 0 there, the
                            limit the typed line shows
  radshift <form> <x> = <value>
                            the same in radians with pi/2 shifts, at
                            decimals with 3 places and at the 13-digit pi/2
                            and 3pi/2 (mpmath, 17 digits), leaving out
                            a pole of the form within rounding of x

Decimals have up to 12 significant digits; half the round rows end in 5,
so ties are tried. Degree rows keep clear of the tangent's poles.

Run without arguments: python3 tools/oracles/framework_numeric_oracle.py
"""

import os
import random
from decimal import Decimal, ROUND_HALF_UP, getcontext
from fractions import Fraction

import mpmath

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "backup", "framework", "tests", "data",
                   "framework_numeric_vectors.txt")
getcontext().prec = 50
mpmath.mp.dps = 40


def r13(v):
    return +Decimal(v).normalize(getcontext()).quantize(Decimal(1).scaleb(Decimal(v).adjusted() - 12),
                                                        rounding=ROUND_HALF_UP) if v != 0 else Decimal(0)


def text(d):
    return format(d.normalize(), "E") if d != 0 else "0"


def random_decimal(r, digits_max=12, halves=False):
    k = r.randint(1, digits_max)
    d = "".join(r.choice("0123456789") for _ in range(k))
    if halves:
        d = d[:-1] + "5"
    p = r.randint(0, k)
    s = (d[:p] or "0") + "." + (d[p:] or "0")
    if r.random() < 0.3:
        s = "-" + s
    return Decimal(s)


def frac(x):
    return x - Decimal(int(x))


# The rounding of the framework's decimal object: k - 1 significant digits
# of F, half away from zero (k of 1 gives one unit of F's leading place, or 0).
def round_significant(f, k):
    if f == 0:
        return f
    digits = k - 1
    if digits <= 0:
        half = Decimal("0.5").scaleb(f.adjusted() + 1)
        return Decimal(0) if abs(f) < half else Decimal(1).scaleb(f.adjusted() + 1).copy_sign(f)
    return f.quantize(Decimal(1).scaleb(f.adjusted() - digits + 1), rounding=ROUND_HALF_UP)


def framework_round(x, n):
    whole = Decimal(int(x))
    f = x - whole
    if f == 0:
        return whole
    e_whole = whole.adjusted() if whole != 0 else 0
    m = n - e_whole
    negative = f < 0
    f = abs(f)

    def combine(g):
        return r13(whole - g if negative else whole + g)

    if m > 0:
        if whole != 0:
            m += f.adjusted()
        if m == 0:
            # F's first digit lies just past the kept places: it rounds to
            # one unit of the last kept place, which is kept (7.06 -> 7.1).
            return combine(round_significant(f, 1))
        if m > 0:
            return combine(round_significant(f, m + 1))
        return whole
    return combine(Decimal(int(round_significant(f, 1))))


def rad(x):
    return mpmath.mpf(x) * mpmath.pi / 180


DEGREE = {
    "sin(x)": lambda x: mpmath.sinpi(mpmath.mpf(x) / 180),
    "cos(x)": lambda x: mpmath.cospi(mpmath.mpf(x) / 180),
    "tan(x)": lambda x: mpmath.sinpi(mpmath.mpf(x) / 180) / mpmath.cospi(mpmath.mpf(x) / 180),
    "sin(x)+x^(1/3)": lambda x: mpmath.sinpi(mpmath.mpf(x) / 180) + mpmath.sign(mpmath.mpf(x)) * mpmath.cbrt(abs(mpmath.mpf(x))),
    "x*cos(2*x)": lambda x: mpmath.mpf(x) * mpmath.cospi(2 * mpmath.mpf(x) / 180),
}


def degree_value(fn, x):
    t = mpmath.mpf(x) / 180
    s, c = mpmath.sinpi(t), mpmath.cospi(t)
    if fn == "sin":
        return s
    if fn == "cos":
        return c
    return None if c == 0 else s / c


def rounded13(v):
    if v is None:
        return "undef"
    if v == 0:
        return "0"
    d = Decimal(mpmath.nstr(v, 30, min_fixed=-10**6, max_fixed=10**6))
    r = +d.quantize(Decimal(1).scaleb(d.adjusted() - 12), rounding=ROUND_HALF_UP)
    if r.adjusted() != d.adjusted():
        r = +d.quantize(Decimal(1).scaleb(d.adjusted() - 11), rounding=ROUND_HALF_UP)
    ulp = Decimal(1).scaleb(r.adjusted() - 12)
    if abs(abs(d - r) - ulp / 2) < ulp / 1000:
        return None
    return text(r)


def degree_point_lines():
    r = random.Random(15)
    angles = [Decimal(k) for k in range(-720, 721, 15)]
    for _ in range(120):
        digits = r.randint(1, 12)
        v = Decimal(r.randint(1, 10**digits - 1)).scaleb(-r.randint(0, digits))
        if v > 10000:
            v = v.scaleb(-v.adjusted() + 3)
        angles.append(-v if r.random() < 0.5 else v)
    for _ in range(15):
        angles.append(Decimal(r.randint(10**6, 10**8)) + Decimal(r.randint(0, 9)) / 10)
    lines = []
    for x in angles:
        for fn in ("sin", "cos", "tan"):
            value = rounded13(degree_value(fn, str(x)))
            if value is not None:
                lines.append("degat %s %s = %s" % (fn, x, value))
    mixed = [Decimal(-90), Decimal(-270), Decimal(-450), Decimal("-55155869.9"), Decimal("-89.9")]
    mixed += [-Decimal(r.randint(1, 10**6)) / 10 for _ in range(20)]
    for x in mixed:
        t = degree_value("tan", str(x))
        value = "undef" if t is None else mpmath.nstr(t - mpmath.cbrt(-mpmath.mpf(str(x))), 17)
        lines.append("degmix %s = %s" % (x, value))
    exact_angles = sorted(set(list(range(-720, 721, 7)) + [-629, -12, 5, 12, 20, 36, 62, 64, 89, 90, 100, 180,
                                                          200, 270, 300, 1000]))
    for k in exact_angles:
        for fn in ("sin", "cos", "tan"):
            value = rounded13(degree_value(fn, k))
            if value is not None:
                lines.append("degexact %s %d = %s" % (fn, k, value))
    for k in range(-720, 721, 5):
        for fn in ("sin", "cos", "tan"):
            v = degree_value(fn, k)
            sign = "undef" if v is None else ("0" if v == 0 else ("1" if v > 0 else "-1"))
            lines.append("degsign %s %d = %s" % (fn, k, sign))
    return lines


def scaled_lines():
    r = random.Random(7015892)
    fixed = [("sin", 7015892, 30, "-9.676"), ("cos", 711688, 0, "-9.929"), ("tan", 6, 0, "-9.630"),
             ("cos", 19, 0, "7.638"), ("tan", 7000021, 0, "-4.019")]
    rows = [(fn, k, c, Decimal(x)) for fn, k, c, x in fixed]
    while len(rows) < 150:
        k = r.randint(2, 10 ** r.randint(1, 7))
        x = Decimal(r.randint(-10000, 10000)) / 1000
        rows.append((r.choice(("sin", "cos", "tan")), k, r.choice((0, 0, 30)), x))
    lines = []
    for fn, k, c, x in rows:
        angle = k * x + c
        value = rounded13(degree_value(fn, str(angle)))
        if value is not None:
            lines.append("degscaled %s %d %d %s = %s" % (fn, k, c, x, value))
    return lines


def tan_deg(x):
    return degree_value("tan", x)


POLE_FORMS = {
    "cos(x)*tan(x)": (lambda x: degree_value("cos", x), lambda x: tan_deg(x)),
    "sin(2*x)*tan(x)": (lambda x: degree_value("sin", 2 * x), lambda x: tan_deg(x)),
    "cos(x)*tan(3*x)": (lambda x: degree_value("cos", x), lambda x: tan_deg(3 * x)),
    "cos(x)^2*tan(x)": (lambda x: degree_value("cos", x) ** 2, lambda x: tan_deg(x)),
    "(x-90)*tan(x)": (lambda x: mpmath.mpf(x - 90), lambda x: tan_deg(x)),
}


def pole_lines():
    lines = []
    for form, (factor, tangent) in POLE_FORMS.items():
        for x in range(-720, 721, 15):
            t = tangent(x)
            value = "undef" if t is None else mpmath.nstr(factor(x) * t, 17, min_fixed=-30, max_fixed=30)
            lines.append("degpole %s %d = %s" % (form, x, value))
    for x in range(-720, 721, 15):
        t = tan_deg(x)
        value = "undef" if t is None else mpmath.nstr(degree_value("cos", 3 * x) * t + 1, 17)
        lines.append("degpole cos(3*x)*tan(x)+1 %d = %s" % (x, value))
    return lines


def reduced_degrees(q):
    """sin and cos of the exact angle q degrees (a Fraction), None-free."""
    r = q % 360
    if r % 90 == 0:
        return {0: (0, 1), 90: (1, 0), 180: (0, -1), 270: (-1, 0)}[int(r)]
    t = mpmath.mpf(r.numerator) / r.denominator / 180
    return mpmath.sinpi(t), mpmath.cospi(t)


def tan_exact(q):
    s, c = reduced_degrees(q)
    return None if c == 0 else mpmath.mpf(s) / c


def cot_exact(q):
    s, c = reduced_degrees(q)
    return None if s == 0 else mpmath.mpf(c) / s


def sin_exact(q):
    return mpmath.mpf(reduced_degrees(q)[0])


def cos_exact(q):
    return mpmath.mpf(reduced_degrees(q)[1])


def shift_sum(*parts):
    values = [p() for p in parts]
    return None if any(v is None for v in values) else sum(values)


# The forms as the test types them, each with its value at x (a Fraction);
# None where it has a pole.
SHIFT_FORMS = {
    "tan(90-x)": lambda x: tan_exact(90 - x),
    "tan(90+x)": lambda x: tan_exact(90 + x),
    "tan(x-90)": lambda x: tan_exact(x - 90),
    "tan(270-x)": lambda x: tan_exact(270 - x),
    "tan(90-2*x)": lambda x: tan_exact(90 - 2 * x),
    "tan(-2*x+90)": lambda x: tan_exact(-2 * x + 90),
    "tan(450-3*x)": lambda x: tan_exact(450 - 3 * x),
    "tan(x+90)+sin(x)": lambda x: shift_sum(lambda: tan_exact(x + 90), lambda: sin_exact(x)),
    "2*tan(90-x)+1": lambda x: shift_sum(lambda: tan_exact(90 - x), lambda: tan_exact(90 - x), lambda: 1),
    "tan(90-x)^2": lambda x: None if tan_exact(90 - x) is None else tan_exact(90 - x) ** 2,
    "tan(x)+tan(90-x)": lambda x: shift_sum(lambda: tan_exact(x), lambda: tan_exact(90 - x)),
    "1/tan(x)": lambda x: cot_exact(x),
    "cos(x)/sin(x)": lambda x: cot_exact(x),
}


def shift_text(v):
    if v is None:
        return "undef"
    return "0" if v == 0 else mpmath.nstr(v, 17, min_fixed=-30, max_fixed=30)


def shift_lines():
    r = random.Random(9090)
    xs = [Fraction(k) for k in range(-720, 721, 15)]
    xs += [Fraction(s) for s in ("89.5", "90.5", "-269.75", "45.25", "0.5", "-0.5", "179.9", "90.01")]
    xs += [Fraction(r.randint(-72000, 72000), 100) for _ in range(12)]
    lines = []
    for form, f in SHIFT_FORMS.items():
        for x in xs:
            lines.append("degshift %s %s = %s" % (form, Decimal(x.numerator) / x.denominator, shift_text(f(x))))
    half_pi = mpmath.pi / 2
    radian_forms = {
        "tan(\u03C0/2-x)": lambda x: mpmath.tan(half_pi - x),
        "tan(x+\u03C0/2)": lambda x: mpmath.tan(x + half_pi),
        "tan(3\u03C0/2-x)": lambda x: mpmath.tan(3 * half_pi - x),
        "tan(\u03C0/2-2*x)+sin(x)": lambda x: mpmath.tan(half_pi - 2 * x) + mpmath.sin(x),
    }
    points = [Decimal("1.570796326795"), Decimal("4.712388980385"), Decimal("-1.570796326795")]
    points += [Decimal(r.randint(-7000, 7000)) / 1000 for _ in range(25)]
    for form, f in radian_forms.items():
        for x in points:
            if x == 0:
                continue
            v = f(mpmath.mpf(str(x)))
            # A pole of the form itself within rounding of x: 13 digits of x
            # leave no digits of the value.
            if abs(v) > 10**6:
                continue
            lines.append("radshift %s %s = %s" % (form, x, mpmath.nstr(v, 17, min_fixed=-30, max_fixed=30)))
    return lines


# One-argument forms of an angle a (a Fraction): the text with the angle put
# in, and the value (None at a tangent's pole).
LOAD_FORMS = (
    ("sin(%s)", lambda a: sin_exact(a)),
    ("cos(%s)", lambda a: cos_exact(a)),
    ("tan(%s)", lambda a: tan_exact(a)),
    ("sin(2*%s)", lambda a: sin_exact(2 * a)),
    ("cos(%s/2)", lambda a: cos_exact(a / 2)),
    ("tan(%s+45)", lambda a: tan_exact(a + 45)),
    ("tan(%s-30)", lambda a: tan_exact(a - 30)),
    ("sin(%s+30)", lambda a: sin_exact(a + 30)),
    ("tan(%s/2)", lambda a: tan_exact(a / 2)),
    ("tan(3*%s)", lambda a: tan_exact(3 * a)),
    ("cos(%s)^2", lambda a: cos_exact(a) ** 2),
    ("sin(%s)^3", lambda a: sin_exact(a) ** 3),
)


def load_angle(r):
    """A general angle as typed (text, Fraction): mostly whole numbers off
    the 15-degree steps, some decimals, a few multiples of 15."""
    pick = r.random()
    if pick < 0.55:
        k = r.randint(-720, 720)
    elif pick < 0.65:
        k = 15 * r.randint(-48, 48)
    else:
        d = Decimal(r.randint(-72000, 72000)).scaleb(-r.randint(1, 3))
        return format(d, "f"), Fraction(d)
    return str(k), Fraction(k)


def load_lines():
    r = random.Random(102160)
    lines = []
    while len(lines) < 400:
        count = r.choice((1, 2, 2, 3))
        op = r.choice("+-*/")
        texts, values = [], []
        for _ in range(count):
            form, value = r.choice(LOAD_FORMS)
            angle_text, angle = load_angle(r)
            texts.append(form % ("(%s)" % angle_text))
            values.append(value(angle))
        # A divisor is a sine or cosine away from its zeros: the reciprocal
        # of a tangent at its pole and a division by 0 are rules of their own.
        if op == "/" and any(t.startswith("tan") or v is None or abs(v) < mpmath.mpf("1e-6")
                             for t, v in zip(texts[1:], values[1:])):
            continue
        text = op.join(texts)
        if any(v is None for v in values):
            value = None
        else:
            value = values[0]
            for v in values[1:]:
                value = value + v if op == "+" else value - v if op == "-" else value * v if op == "*" else value / v
        scale = max([abs(value) if value is not None else 0] + [abs(v) for v in values if v is not None] + [1])
        if r.random() < 0.2:
            text = "2*(%s)+1" % text
            value = None if value is None else 2 * value + 1
            scale = 2 * scale + 1
        lines.append("degload %s = %s %s" % (text, shift_text(value), mpmath.nstr(scale, 3)))
    return lines


def load_pole_lines():
    """Answer texts with the reciprocal of a shifted tangent inside, alone or
    in a sum: 1/(tan(u)+c) is 0 where tan(u) has its pole (the limit, as
    the typed line shows), a tangent outside a reciprocal there leaves the
    whole value undefined. Angles at odd multiples of 90, typed whole or as
    decimals, and general angles beside them."""
    r = random.Random(1021600)
    lines = []

    def pole_angle():
        k = 90 * (2 * r.randint(-8, 7) + 1)
        return (("%d." % k) if r.random() < 0.3 else str(k)), Fraction(k)

    def shifted_reciprocal():
        text, angle = pole_angle() if r.random() < 0.7 else load_angle(r)
        inner = [("tan(%s)" % text, tan_exact(angle))]
        if r.random() < 0.4:
            form, value = r.choice(LOAD_FORMS[:2])
            a_text, a = load_angle(r)
            inner.append((form % a_text, value(a)))
        c = r.choice((1, 2, 3, -2, "0.5"))
        inner.append((str(c), mpmath.mpf(str(c))))
        body = "+".join(t for t, _ in inner).replace("+-", "-")
        if inner[0][1] is None:
            return "1/(%s)" % body, mpmath.mpf(0), 1
        total = sum(v for _, v in inner)
        if abs(total) < mpmath.mpf("1e-3"):
            return None
        return "1/(%s)" % body, 1 / total, abs(1 / total)

    F = Fraction
    fixed = (
        ("1/(tan(90)+1)", mpmath.mpf(0), 1),
        ("tan(271.6)+sin(810)+1/(tan(90)+1)", tan_exact(F("271.6")) + 1, 34),
        ("2*(tan(-210)-1/(tan(270)+1))+1", 2 * tan_exact(F(-210)) + 1, 3),
        ("1/(tan(-630)+cos(570.)+2)", mpmath.mpf(0), 1),
        ("1/tan(90)^2+1", mpmath.mpf(1), 1),
        ("tan(90)+1/(tan(90)+1)", None, 1),
        ("sin(30)-tan(-270.)*cos(45)+1/(tan(450)-2)", None, 1),
    )
    for text, value, scale in fixed:
        lines.append("degload %s = %s %s" % (text, shift_text(value), scale))
    while len(lines) < 60:
        part = shifted_reciprocal()
        if part is None:
            continue
        text, value, scale = part
        for _ in range(r.choice((0, 1, 1, 2))):
            form, f = r.choice(LOAD_FORMS)
            a_text, a = pole_angle() if r.random() < 0.15 else load_angle(r)
            v = f(a)
            sign = r.choice("+-")
            term = form % ("(%s)" % a_text)
            before = r.random() < 0.5
            # A term put before the rest subtracts the whole rest.
            rest = "(%s)" % text if before and sign == "-" else text
            text = "%s%s%s" % ((term, sign, rest) if before else (text, sign, term))
            if v is None or value is None:
                value = None
            elif before:
                value = v + value if sign == "+" else v - value
            else:
                value = value + v if sign == "+" else value - v
            scale = max(scale, abs(v) if v is not None else 0)
        if r.random() < 0.3:
            text = "2*(%s)+1" % text
            value = None if value is None else 2 * value + 1
            scale = 2 * scale + 1
        lines.append("degload %s = %s %s" % (text, shift_text(value), mpmath.nstr(max(scale, 1), 3)))
    return lines


def main():
    r = random.Random(20261215)
    lines = []
    fixed_frac = ["34.01", "154.1", "1145.6", "12345678.9", "496503917.6", "-2.5", "7", "0.125"]
    randoms = [random_decimal(r) for _ in range(400)]
    for x in [Decimal(v) for v in fixed_frac] + randoms:
        lines.append("frac %s = %s" % (x, text(r13(frac(x)))))
    fixed_round = [("0.6905", 3), ("1.005", 3), ("12345.15", 6), ("2529.95", 5), ("-0.0065", 2)]
    pairs = [(Decimal(v), n) for v, n in fixed_round]
    pairs += [(random_decimal(r, halves=r.random() < 0.5), r.randint(1, 12)) for _ in range(500)]
    for x, n in pairs:
        if x == 0:
            continue
        lines.append("round %s %d = %s" % (x, n, text(framework_round(x, n))))
    for expr, g in DEGREE.items():
        if expr == "sin(x)+x^(1/3)":
            lines.append("deg %s -8 = %s" % (expr, mpmath.nstr(g("-8"), 17)))
        def f(x, g=g):
            return g(str(x))
        for _ in range(40):
            x = Decimal(r.randint(-3600, 3600)) / (10 if r.random() < 0.5 else 1)
            if expr == "tan(x)" and abs(float(x) % 180 - 90) < 1:
                continue
            lines.append("deg %s %s = %s" % (expr, x, mpmath.nstr(f(x), 17, min_fixed=-30, max_fixed=30)))
    lines += degree_point_lines()
    lines += scaled_lines()
    lines += pole_lines()
    lines += shift_lines()
    lines += load_lines()
    lines += load_pole_lines()
    with open(OUT, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
