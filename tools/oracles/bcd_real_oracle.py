#!/usr/bin/env python3
"""Writes the test vectors of the decimal-real library.

Every decimal-real result is a double result rounded half up to 13
significant digits, except the significant-digit roundings of a value in the
double range, done on its decimal digits, and sin, cos and tan in radians,
whose angle is reduced on its exact digits, and ln between 0.5 and 2, acosh
below 2 and atanh from 0.5 in magnitude, which take the distance from 1 on
the exact digits, and the inverse sin, cos and tan in degrees and radians,
which keep their grads to the long double's digits and round once: those
are mpmath's values at the decimal as written (50
digits), rounded half up to 13 digits, and a value within 1E-3 of a unit of
the last digit from a tie is left out. Python's
float runs on the same C library functions and
its decimal module rounds the exact binary value of a float, so the two
together compute the expected digits independently of the C++ code.

Standard library and mpmath. Output: backup/algebra/kernel/tests/data/
bcd_real_vectors.txt, one case per line:

    <op> <operand>... = <expected>

Operands and results are decimal text ("-1.25E-3"), "+inf", "-inf",
"undef" or "errN" (an error value with code N); comparisons expect the
relation number, integer conversions the integer. Lines starting with '#'
head a group.

Run:  python3 tools/oracles/bcd_real_oracle.py
"""

import math
import os
import random
import sys
from decimal import Decimal, Context, ROUND_DOWN, ROUND_HALF_UP
from fractions import Fraction

import mpmath

CTX = Context(prec=13, rounding=ROUND_HALF_UP, Emax=999999, Emin=-999999)
INF = math.inf
NAN = math.nan

PI_OVER_200_WIDE = float("0.015707963267948966192313")
NINE_TENTHS = float("0.9")
RAD_PER_DEG = math.pi / 180.0
RAD_PER_GRAD = math.pi / 200.0
GRAD_PER_RAD = 200.0 / math.pi


class Error(Exception):
    def __init__(self, code):
        super().__init__(code)
        self.code = code


EXACT = Context(prec=2000, Emax=999999, Emin=-999999)
LARGEST = Decimal(sys.float_info.max)


def in_double_range(text):
    """Zero, or a finite magnitude the double range holds."""
    if text in ("+inf", "-inf", "undef") or text.startswith("err"):
        return False
    if Decimal(text) == 0:
        return True
    f = abs(float(text))
    return not math.isinf(f) and f >= sys.float_info.min


def fmt_decimal(d):
    """Canonical text of a non-zero finite Decimal."""
    sign, digits, _ = d.as_tuple()
    text = "".join(map(str, digits)).rstrip("0")
    e = d.adjusted()
    mant = text[0] + ("." + text[1:] if len(text) > 1 else "")
    return ("-" if sign else "") + mant + ("E%d" % e if e else "")


def kernel(f):
    """The stored form of a double result."""
    if isinstance(f, str):
        return f
    if math.isnan(f):
        return "undef"
    if math.isinf(f):
        return "+inf" if f > 0 else "-inf"
    if f == 0:
        return "0"
    return fmt_decimal(CTX.create_decimal_from_float(f))


def read(text):
    """The double an operand reads as."""
    if text == "+inf":
        return INF
    if text == "-inf":
        return -INF
    return float(text)


def exponent_of(text):
    return Decimal(text).adjusted()


def has_fraction(text):
    d = Decimal(text)
    return d != d.to_integral_value()


def guard(fn, *args):
    """A C library call that Python turns into OverflowError / ValueError."""
    try:
        return fn(*args)
    except OverflowError:
        return None


# ---- operations, mirroring the rules of the library on doubles -------------

def op_add(a, b):
    return kernel(read(a) + read(b))


def op_sub(a, b):
    return kernel(read(a) - read(b))


def op_mul(a, b):
    x, y = read(a), read(b)
    if (math.isinf(x) and y == 0) or (math.isinf(y) and x == 0):
        return "undef"
    return kernel(x * y)


def op_div(a, b):
    x, y = read(a), read(b)
    if y == 0:
        return "undef"
    if math.isinf(x) and math.isinf(y):
        return "undef"
    return kernel(x / y)


def pow_doubles(a, b):
    if a == INF:
        return 1.0 if b == 0 else (INF if b > 0 else 0.0)
    if a == -INF:
        if b == 0:
            return 1.0
        if b < 0:
            return 0.0
        if b == INF:
            return NAN
        s = pow_doubles(-1.0, b)
        return -INF if s < 0 else (INF if s > 0 else 0.0)
    if b == INF:
        if a == 1:
            return 1.0
        if a > 1:
            return INF
        if a > -1:
            return 0.0
        return NAN
    if b == -INF:
        if a > 1:
            return 0.0
        if a == 1:
            return 1.0
        if a > 0:
            return INF
        if a < -1:
            return 0.0
        return NAN
    if a != 0:
        if b == 0:
            return 1.0
        if a < 0 and math.trunc(b) != b:
            raise Error(16)
        r = guard(math.pow, a, b)
        if r is None:
            odd = a < 0 and b % 2 == 1
            r = -INF if odd else INF
        return r
    return 0.0 if b > 0 else NAN


def op_pow(a, b):
    return kernel(pow_doubles(read(a), read(b)))


def op_sqrt(a):
    x = read(a)
    if x < 0:
        raise Error(17)
    return kernel(math.sqrt(x))


def op_exp(a):
    r = guard(math.exp, read(a))
    return kernel(INF if r is None else r)


def op_pow10(a):
    r = guard(math.pow, 10.0, read(a))
    return kernel(INF if r is None else r)


def logarithm(fn, lowest):
    def op(a):
        x = read(a)
        if x < lowest:
            raise Error(17)
        if x == lowest:
            return "-inf"
        return kernel(fn(x))
    return op


# Arguments whose digits beyond the double's lie in their distance from 1.
NEAR_ONE = [("1.000000001",), ("1.0000000000001",), ("1.000123456789",), ("1.5",), ("1.999999999999",),
            ("0.999999999",), ("0.9999999999999",), ("0.9876543210123",), ("0.5000000000001",), ("0.75",)]


def op_ln(a):
    x = read(a)
    if 0.5 < x < 2.0:
        return exact_value("log", a)
    return logarithm(math.log, 0.0)(a)


op_log10 = logarithm(math.log10, 0.0)
op_ln1p = logarithm(math.log1p, -1.0)


def forward(fn):
    def op(a, unit):
        unit = int(unit)
        if a in ("+inf", "-inf"):
            raise Error(16)
        if unit > 2:
            return "undef"
        x = read(a)
        if (unit == 0 and abs(x) >= 9e9) or (unit == 1 and abs(x) >= 1.57079632679489e8) or math.isinf(x):
            raise Error(16)
        if unit == 1:
            return exact_value(fn.__name__, a)
        r = x * RAD_PER_DEG if unit == 0 else (x * RAD_PER_GRAD)
        return kernel(fn(r))
    return op


def exact_value(name, text):
    """The 13-digit value at the decimal as written, or None near a tie."""
    with mpmath.workdps(50):
        v = getattr(mpmath, name)(mpmath.mpf(text))
        if v == 0:
            return "0"
        exact = Decimal(mpmath.nstr(v, 45, min_fixed=1, max_fixed=0))
    d = CTX.plus(exact)
    unit = Decimal(1).scaleb(d.adjusted() - 12)
    if abs(abs(exact - d) - unit / 2) < unit / 1000:
        return None
    return fmt_decimal(d)


op_sin = forward(math.sin)
op_cos = forward(math.cos)
op_tan = forward(math.tan)


def grads_to_unit(grads, unit):
    g = kernel(grads)
    if unit == 0:
        return kernel(read(g) * NINE_TENTHS)
    if unit == 1:
        return kernel(read(g) * PI_OVER_200_WIDE)
    return g


def angle_once(name, text, unit):
    """An inverse function's angle in degrees (0) or radians (1) at the
    decimal as written, rounded once to 13 digits; None near a tie."""
    with mpmath.workdps(50):
        v = getattr(mpmath, name)(mpmath.mpf(text))
        if unit == 0:
            v = v * 180 / mpmath.pi
        if v == 0:
            return "0"
        exact = Decimal(mpmath.nstr(v, 45, min_fixed=1, max_fixed=0))
    d = CTX.plus(exact)
    step = Decimal(1).scaleb(d.adjusted() - 12)
    if abs(abs(exact - d) - step / 2) < step / 1000:
        return None
    return fmt_decimal(d)


def bounded(fn):
    def op(a, unit):
        if a in ("+inf", "-inf") or abs(read(a)) > 1:
            raise Error(17)
        if int(unit) in (0, 1):
            return angle_once(fn.__name__, a, int(unit))
        return grads_to_unit(fn(read(a)) * GRAD_PER_RAD, int(unit))
    return op


op_asin = bounded(math.asin)
op_acos = bounded(math.acos)


def op_atan(a, unit):
    unit = int(unit)
    if a in ("+inf", "-inf"):
        r = "1.5707963267949" if unit == 1 else ("90" if unit == 0 else "100")
        return r if a == "+inf" else "-" + r
    x = read(a)
    if unit in (0, 1) and not math.isinf(x):
        return angle_once("atan", a, unit)
    g = (100.0 if x > 0 else -100.0) if math.isinf(x) else math.atan(x) * GRAD_PER_RAD
    return grads_to_unit(g, unit)


def op_sinh(a):
    x = read(a)
    r = guard(math.sinh, x)
    return kernel(math.copysign(INF, x) if r is None else r)


def op_cosh(a):
    r = guard(math.cosh, read(a))
    return kernel(INF if r is None else r)


def op_tanh(a):
    return kernel(math.tanh(read(a)))


def beyond_limit(a):
    return a not in ("+inf", "-inf") and abs(Decimal(a)) >= Decimal("5E999")


def op_asinh(a):
    if beyond_limit(a):
        raise Error(16)
    return kernel(math.asinh(read(a)))


def op_acosh(a):
    if a == "-inf":
        raise Error(17)
    if beyond_limit(a) and Decimal(a) > 0:
        raise Error(16)
    x = read(a)
    if x < 1:
        raise Error(17)
    if x < 2.0:
        return exact_value("acosh", a)
    return kernel(math.acosh(x))


def op_atanh(a):
    if a in ("+inf", "-inf"):
        raise Error(17)
    x = read(a)
    if abs(x) > 1:
        raise Error(17)
    if x == 1:
        return "+inf"
    if x == -1:
        return "-inf"
    if abs(x) >= 0.5:
        return exact_value("atanh", a)
    return kernel(math.atanh(x))


def finite_only(fn):
    def op(a):
        x = read(a)
        if math.isinf(x):
            return "undef"
        return kernel(fn(x))
    return op


op_intpart = finite_only(lambda x: math.modf(x)[1])
_fracpart_double = finite_only(lambda x: math.modf(x)[0])


def op_fracpart(a):
    # On the value's own digits, rounded once to 13: exact where the double
    # formula left 0.09999999999999 for 154.1.
    if in_double_range(a) and Decimal(a) != 0:
        d = Decimal(a)
        f = d - d.to_integral_value(rounding=ROUND_DOWN)
        return fmt_decimal(CTX.plus(f)) if f != 0 else "0"
    return _fracpart_double(a)


def floor_kernel(x):
    frac, whole = math.modf(x)
    return whole - 1 if x < 0 and frac != 0 else whole


op_floor = finite_only(floor_kernel)


def op_round(a):
    if a in ("+inf", "-inf"):
        raise Error(8)
    x = read(a)
    if x == 0:
        return kernel(x)
    if math.isinf(x):
        return "undef"
    return kernel(math.modf(x + 0.5)[1])


def significant(up):
    def op(a, n):
        n = int(n)
        if a in ("+inf", "-inf"):
            raise Error(8)
        x = read(a)
        if x == 0:
            return "0"
        if n == 0 or n > 15:
            raise Error(16)
        if math.isinf(x):
            return "undef"
        if up:
            if x < 0:
                return "undef"
            d = Decimal(a)
            keep = n + 1 if d.adjusted() >= 0 else n
            if in_double_range(a) and keep <= 13:
                # On the value's digits: the last kept one goes up when the
                # excess is a tenth of a step or more.
                if d == Decimal(1).scaleb(d.adjusted()):
                    return fmt_decimal(d)
                step = Decimal(1).scaleb(d.adjusted() - keep + 1)
                r = d.quantize(step, rounding=ROUND_DOWN, context=EXACT)
                if d - r >= step / 10:
                    r += step
                if abs(r) > LARGEST and CTX.plus(abs(r)) > LARGEST:
                    return "+inf"
                return fmt_decimal(r)
            s = math.pow(10.0, math.trunc(math.log10(x)) - n)
            return kernel(math.trunc((x + 0.9 * s) / s) * s)
        if in_double_range(a):
            # Rounded on the value's own digits: n - 1 of them, at most 13.
            d = Decimal(a)
            keep = min(n - 1, 13)
            q = Decimal(1).scaleb(d.adjusted() - keep + 1)
            r = d.quantize(q, rounding=ROUND_HALF_UP, context=EXACT)
            if r == 0:
                return "0"
            if abs(r) > LARGEST and CTX.plus(abs(r)) > LARGEST:
                return "+inf" if r > 0 else "-inf"
            return fmt_decimal(r)
        l = math.log10(abs(x))
        t = math.trunc(l)
        k = t - n + 2 if l > 0 else t - n + 1
        s = math.pow(10.0, k)
        q = (x + s / 2) / s if x > 0 else (x - s / 2) / s
        return kernel(math.trunc(q) * s)
    return op


op_roundsig = significant(False)
op_roundupsig = significant(True)


def op_scale(a, n):
    n = int(n)
    if a in ("+inf", "-inf"):
        raise Error(8)
    x = read(a)
    if x == 0:
        return "0"
    if n >= 1999:
        return "+inf" if x > 0 else "-inf"
    if n <= -1999:
        return "0"
    p = guard(math.pow, 10.0, n)
    if p is None or math.isinf(p) or math.isinf(x):
        raise Error(28)
    r = p * x
    if math.isinf(r):
        raise Error(28)
    return kernel(r)


def op_remainder(a, b):
    x, y = read(a), read(b)
    if a in ("+inf", "-inf") or b in ("+inf", "-inf") or y == 0:
        return "undef"
    if x == 0:
        return "0"
    if has_fraction(a) or has_fraction(b):
        raise Error(16)
    if abs(Decimal(a)) >= Decimal("1E23") or abs(Decimal(b)) >= Decimal("1E23"):
        raise Error(16)
    ia, ib = int(Decimal(a)), int(Decimal(b))
    r = abs(ia) % abs(ib)
    if r == 0:
        return "0"
    d = CTX.plus(Decimal(-r if ia < 0 else r))
    return fmt_decimal(d)


def relation(a, b):
    x, y = read(a), read(b)
    return 2 if x < y else (1 if x == y else 4)


def op_cmp(a, b):
    return str(relation(a, b))


def op_cmpeq(a, b):
    return "1" if relation(a, b) == 1 else "6"


def to_int(low, high):
    def op(a):
        x = read(a)
        if not (low <= x <= high):
            raise Error(16)
        return str(int(math.modf(x)[1]))
    return op


op_toint16 = to_int(-32768, 32767)
op_toint32 = to_int(-2147483648, 2147483647)


def op_totext(a):
    """The 14-digits-after-the-point text of a packed value."""
    d = Decimal(a)
    if d == 0:
        return "0"
    sign, digits, _ = d.as_tuple()
    text = "".join(map(str, digits)).rstrip("0").ljust(15, "0")
    e = d.adjusted()
    return ("-" if sign else "") + text[0] + "." + text[1:] + ("E%d" % e if e else "")


def unit_conversion(same, to_other, to_grads):
    def op(a, unit):
        unit = int(unit)
        if a in ("+inf", "-inf") or unit == same:
            return a
        if unit > 2:
            return "undef"
        return kernel(read(a) * (to_grads if unit == 2 else to_other))
    return op


op_deg2unit = unit_conversion(0, math.pi / 180.0, 10.0 / 9.0)
op_rad2unit = unit_conversion(1, 180.0 / math.pi, 200.0 / math.pi)


def op_reciprocal(a):
    return op_div("1", a)


def op_square(a):
    return op_mul(a, a)


def op_round13(a):
    """A double (given by its repr) stored as a decimal real."""
    return kernel(float(a))


# ---- operands ---------------------------------------------------------------

def value(rng, emin, emax, digits=None, negative=None):
    n = digits or rng.randint(1, 15)
    mant = str(rng.randint(1, 9)) + "".join(str(rng.randint(0, 9)) for _ in range(n - 1))
    e = rng.randint(emin, emax)
    neg = rng.random() < 0.5 if negative is None else negative
    return ("-" if neg else "") + fmt_decimal(Decimal(mant[0] + "." + mant[1:] + "E%d" % e))


def integer(rng, max_digits, negative=None):
    n = rng.randint(1, max_digits)
    v = rng.randint(10 ** (n - 1), 10 ** n - 1)
    neg = rng.random() < 0.5 if negative is None else negative
    return str(-v if neg else v)


def tie_doubles(rng, count):
    """Doubles whose exact value has 14 significant digits ending in 5."""
    out = []
    while len(out) < count:
        j = rng.randint(1, 6)
        m = rng.randint(10 ** 13 // 5 ** j, (10 ** 14 - 1) // 5 ** j)
        n = m * 5 ** j
        if n % 10 != 5 or n < 10 ** 13:
            continue
        v = Fraction(n, 10 ** j) * (Fraction(10) ** rng.randint(0, 3) if j == 1 else 1)
        f = float(v)
        if Fraction(f) == v:
            out.append(repr(f))
    return out


def cases(rng):
    groups = []

    def group(title, op, fn, rows):
        lines = []
        for args in rows:
            try:
                expected = fn(*args)
            except Error as e:
                expected = "err%d" % e.code
            if expected is None:
                continue
            lines.append("%s %s = %s" % (op, " ".join(str(a) for a in args), expected))
        groups.append("# " + title + "\n" + "\n".join(lines))

    def pairs(n, emin, emax):
        return [(value(rng, emin, emax), value(rng, emin, emax)) for _ in range(n)]

    near = [(value(rng, 0, 3), value(rng, 0, 3)) for _ in range(60)]
    cancel = []
    for _ in range(40):
        # Opposite signs, magnitudes equal to within the last digits.
        a = Decimal(value(rng, -5, 5, digits=15, negative=False))
        b = a + a.scaleb(-rng.randint(12, 15)) * rng.choice((-1, 1))
        cancel.append((fmt_decimal(a), "-" + fmt_decimal(CTX.plus(b).normalize())))
    fixed = [("0.1", "0.2"), ("1", "3"), ("2", "3"), ("1E500", "1"), ("1E-400", "1"), ("+inf", "-inf"),
             ("+inf", "1"), ("-inf", "5"), ("0", "+inf"), ("5", "0"), ("+inf", "+inf"), ("+inf", "-inf"),
             ("1E300", "1E300"), ("-1E300", "1E10"), ("9.99999999999995", "1"), ("1E-320", "1E-10")]
    for name, fn in (("add", op_add), ("sub", op_sub), ("mul", op_mul), ("div", op_div)):
        rows = fixed + near + cancel + pairs(150, -30, 30) + pairs(60, -330, 330)
        group(name + ": random operands, cancellation, range limits", name, fn, rows)

    def singles(n, emin, emax, negative=None):
        return [(value(rng, emin, emax, negative=negative),) for _ in range(n)]

    group("sqrt", "sqrt", op_sqrt,
          [("4",), ("2",), ("-4",), ("0",), ("+inf",), ("-inf",), ("1E500",)] + singles(150, -320, 320, False) + singles(10, -5, 5, True))
    group("exp", "exp", op_exp,
          [("0",), ("1",), ("709.78",), ("709.79",), ("-745",), ("-746",), ("+inf",), ("-inf",)] +
          singles(120, -3, 2) + [(value(rng, -10, 2) ,) for _ in range(40)])
    group("pow10", "pow10", op_pow10, [("2",), ("308.25",), ("309",), ("-330",), ("+inf",), ("-inf",)] + singles(60, -3, 2))
    for name, fn in (("ln", op_ln), ("log10", op_log10)):
        group(name, name, fn, [("0",), ("1",), ("10",), ("-1",), ("+inf",), ("-inf",), ("1E500",), ("1E-400",)] +
              singles(150, -320, 320, False) + singles(5, -3, 3, True) + (NEAR_ONE if name == "ln" else []))
    group("ln1p", "ln1p", op_ln1p, [("-1",), ("-1.5",), ("0",), ("1E-12",), ("+inf",), ("-inf",)] + singles(80, -15, 3, False) +
          [(value(rng, -10, -1, negative=True),) for _ in range(20)])

    trig_rows = []
    for unit, hi in ((0, 9), (1, 8), (2, 10)):
        trig_rows += [(value(rng, -6, 3), unit) for _ in range(40)]
        trig_rows += [(value(rng, 3, hi), unit) for _ in range(10)]
    trig_rows += [("30", 0), ("90", 0), ("180", 0), ("45", 0), ("100", 2), ("9E9", 0), ("-9E9", 0), ("8999999999", 0),
                  ("1.57079632679489E8", 1), ("1.57079632679488E8", 1), ("1E50", 2), ("1E500", 2), ("+inf", 1),
                  ("-inf", 2), ("1", 3), ("0", 0), ("3.1415926535898", 1)]
    # Radian angles near multiples of pi/2, where a double read of the
    # decimal keeps only a few digits of the distance.
    trig_rows += [("3.14159265358", 1), ("1.5707963267", 1), ("6.2831853", 1), ("1.5707963", 1),
                  ("-4.71238898038469", 1), ("314159.265358979", 1), ("3141592.65358979", 1),
                  ("1570796.32679490", 1), ("157079632.679489", 1)]
    # Grad angles at and beside whole and half right angles, where the
    # double product with pi/200 leaves a trace of the rounding of pi.
    trig_rows += [(str(50 * k), 2) for k in range(-8, 9)]
    trig_rows += [(a, 2) for a in ("99.999999999", "200.000001", "-1699.999999999", "1299.999999999", "600.000001",
                                   "-1899.999999", "3.9999999999999E12", "-2.5E15", "4.00000000000001E2")]
    for name, fn in (("sin", op_sin), ("cos", op_cos), ("tan", op_tan)):
        group(name + " in degrees (0), radians (1), grads (2)", name, fn, trig_rows)

    conv_rows = []
    for unit in (0, 1, 2, 3):
        conv_rows += [(value(rng, -5, 5), unit) for _ in range(25)]
        conv_rows += [("180", unit), ("3.1415926535898", unit), ("+inf", unit), ("-inf", unit), ("1E400", unit)]
    group("degrees to the unit", "deg2unit", op_deg2unit, conv_rows)
    group("radians to the unit", "rad2unit", op_rad2unit, conv_rows)
    group("reciprocal", "reciprocal", op_reciprocal, [("0",), ("3",), ("+inf",), ("-inf",), ("1E-400",)] + singles(40, -300, 300))
    group("square", "square", op_square, [("0",), ("+inf",), ("-inf",), ("1E200",), ("-3",)] + singles(40, -200, 200))

    inv_rows = []
    for unit in (0, 1, 2, 5):
        inv_rows += [(value(rng, -8, -1), unit) for _ in range(30)]
        inv_rows += [("1", unit), ("-1", unit), ("0", unit), ("0.5", unit), ("1.0000000000001", unit), ("+inf", unit)]
    for name, fn in (("asin", op_asin), ("acos", op_acos)):
        group(name, name, fn, inv_rows)
    atan_rows = []
    for unit in (0, 1, 2, 5):
        atan_rows += [(value(rng, -12, 12), unit) for _ in range(30)]
        atan_rows += [("1", unit), ("-1", unit), ("+inf", unit), ("-inf", unit), ("1E400", unit), ("-1E400", unit)]
    group("atan", "atan", op_atan, atan_rows)

    hyp = [("0",), ("1",), ("-1",), ("710.5",), ("-710.5",), ("+inf",), ("-inf",), ("1E500",)]
    for name, fn in (("sinh", op_sinh), ("cosh", op_cosh), ("tanh", op_tanh)):
        group(name, name, fn, hyp + singles(60, -12, 2))
    group("asinh", "asinh", op_asinh, hyp + [("1E-10",), ("1E200",), ("5E999",), ("-5E999",), ("4.99999999999999E999",)] + singles(80, -20, 300))
    group("acosh", "acosh", op_acosh, hyp + [("1.0000000001",), ("1E200",), ("5E999",), ("0.5",)] +
          [(value(rng, 0, 300, negative=False),) for _ in range(60)] + [r for r in NEAR_ONE if float(r[0]) >= 1])
    group("atanh", "atanh", op_atanh, hyp + [("1E-10",), ("0.99999999999999",), ("1.5",)] + singles(60, -15, -1) +
          [r for r in NEAR_ONE if float(r[0]) < 1] + [("-" + r[0],) for r in NEAR_ONE if float(r[0]) < 1])

    pow_rows = [("-8", "3"), ("-8", "0.3333333333333"), ("0", "0"), ("0", "-1"), ("0", "2"), ("-inf", "3"),
                ("-inf", "0.5"), ("-inf", "2"), ("-inf", "-2"), ("-inf", "0"), ("-inf", "+inf"), ("+inf", "0"),
                ("+inf", "2"), ("+inf", "-2"), ("+inf", "-inf"), ("1", "+inf"), ("2", "+inf"), ("0.5", "+inf"),
                ("-0.5", "+inf"), ("-1", "+inf"), ("-2", "+inf"), ("2", "-inf"), ("1", "-inf"), ("0.5", "-inf"),
                ("-2", "-inf"), ("-1", "-inf"), ("-0.5", "-inf"), ("0", "-inf"), ("0", "+inf"), ("10", "700"),
                ("10", "-400"), ("-10", "309"), ("-10", "310"), ("2", "0.5"), ("7", "0"), ("1E500", "2"), ("1E500", "-1")]
    pow_rows += [(value(rng, -3, 3, negative=False), value(rng, -3, 2)) for _ in range(150)]
    pow_rows += [(value(rng, -2, 2, negative=True), integer(rng, 2)) for _ in range(60)]
    pow_rows += [(value(rng, -2, 2, negative=True), value(rng, -3, 0)) for _ in range(20)]
    group("pow", "pow", op_pow, pow_rows)

    rnd = [("2.5",), ("-2.5",), ("-2.7",), ("-2",), ("0",), ("0.5",), ("-0.5",), ("+inf",), ("-inf",), ("1E500",),
           ("99999999999999.5",), ("12345678901234.5",), ("-0.0000001",)]
    rnd += singles(100, -5, 15)
    for name, fn in (("intpart", op_intpart), ("fracpart", op_fracpart), ("floor", op_floor), ("round", op_round)):
        group(name, name, fn, rnd)
    sig = [("123.456", 4), ("0.0123456", 4), ("1", 4), ("0", 0), ("5", 0), ("5", 16), ("5", 15), ("+inf", 3),
           ("-123.456", 4), ("123.2", 2), ("123.05", 2), ("-3", 2), ("1E500", 3), ("9.99999999999999", 14)]
    sig += [(value(rng, -20, 20), rng.randint(1, 15)) for _ in range(150)]
    group("roundsig", "roundsig", op_roundsig, sig)
    group("roundupsig", "roundupsig", op_roundupsig, sig)

    scl = [("5", 400), ("5", 1999), ("5", -1999), ("-5", 1999), ("0", 5000 % 32768), ("+inf", 3), ("1E500", -1),
           ("5", 308), ("5", 307), ("5", -330), ("1.5", -320)]
    scl += [(value(rng, -100, 100), rng.randint(-200, 200)) for _ in range(80)]
    group("scale by a power of ten", "scale", op_scale, scl)

    rem = [("-7", "3"), ("7", "-3"), ("7.5", "2"), ("0", "0"), ("0", "5"), ("5", "0"), ("5999999999999", "3"),
           ("29999999999999", "3"), ("1E22", "7"), ("1E23", "7"), ("123456789012345E8", "999999999999999"),
           ("+inf", "3"), ("3", "+inf")]
    rem += [(integer(rng, 15), integer(rng, 8)) for _ in range(80)]
    rem += [(integer(rng, 15) + "E" + str(rng.randint(0, 8)), integer(rng, 15)) for _ in range(40)]
    group("integer remainder", "remainder", op_remainder, rem)

    cmp_rows = [("1", "1"), ("0.1", "0.10000000000000"), ("1E-400", "0"), ("-1E-400", "0"), ("2", "-3"), ("-1E300", "1E-300")]
    cmp_rows += pairs(100, -10, 10) + near[:20]
    cmp_rows += [(a, a) for (a, _) in pairs(10, -300, 300)]
    group("cmp", "cmp", op_cmp, cmp_rows)
    group("cmpeq", "cmpeq", op_cmpeq, cmp_rows)

    ints = [("32767",), ("32767.5",), ("-32768",), ("-32768.5",), ("-32768.0000001",), ("1E500",), ("-0.9",), ("12.99",)]
    ints += [(value(rng, -3, 5),) for _ in range(60)]
    group("toint16", "toint16", op_toint16, ints)
    ints32 = [("2147483647",), ("2147483647.5",), ("-2147483648",), ("-2147483648.1",), ("2147483646.99",)]
    ints32 += [(value(rng, -3, 10),) for _ in range(60)]
    group("toint32", "toint32", op_toint32, ints32)

    text_rows = [("1.5",), ("-0.00125",), ("0",), ("1",), ("-1",), ("1E999",), ("-9.99999999999999E-999",),
                 ("123456789012345",), ("0.5",)]
    text_rows += singles(100, -999, 999)
    group("packed value to text", "totext", op_totext, text_rows)

    dbl = ["0.30000000000000004", "0.3333333333333333", "0.6666666666666666", "1000000000000.5", "1000000000001.5",
           "-2.5e-300", "5e-324", "1.7976931348623157e+308", "9.9999999999999e+22", "123456789012345.0",
           "0.49999999999999994", "9999999999999.5", "0.1", "1e+23"]
    dbl += tie_doubles(rng, 60)
    dbl += [repr(rng.uniform(-1, 1) * 10 ** rng.randint(-300, 300)) for _ in range(100)]
    group("double to 13 digits, half up (ties included)", "round13", op_round13, [(d,) for d in dbl])
    groups.append(rounding_ties_group(random.Random(20261216)))
    return groups


def rounding_ties_group(rng):
    """Significant-digit rounding of exact ties and their neighbours: the
    dropped digits are 5, 50..0, 49..9 or 50..01."""
    rows = [("0.0065", 3), ("40.35", 4), ("1.875", 4), ("6.5E-3", 2), ("-715118531.55", 11), ("9.5", 2),
            ("-9.5", 1), ("0.5", 1), ("4.9999", 1), ("9.9999999999995", 14), ("1.23456789012345", 15),
            ("1.797693134862E308", 12), ("1.7976931348623E308", 14), ("2.2250738585072E-308", 2)]
    for _ in range(150):
        keep = rng.randint(1, 13)
        head = str(rng.randint(1, 9)) + "".join(str(rng.randint(0, 9)) for _ in range(keep - 1))
        tail = rng.choice(("5", "50", "5000", "49", "4999", "501", "5" + "0" * rng.randint(0, 14 - keep)))
        digits = (head + tail)[:15]
        e = rng.randint(-12, 12) if rng.random() < 0.8 else rng.randint(-300, 300)
        d = Decimal(digits[0] + "." + digits[1:]).scaleb(e)
        if rng.random() < 0.5:
            d = -d
        rows.append((fmt_decimal(d), keep + 1))
    lines = ["roundsig %s %d = %s" % (a, n, op_roundsig(a, n)) for a, n in rows]
    # The round-up at the places where its double sum fell a hair short.
    ups = [("0.096581", 4), ("0.0965801", 4), ("0.09658", 4), ("123.2", 2), ("123.05", 2), ("0.1", 3), ("1", 4),
           ("9.9991", 3), ("0.99999", 1), ("1.0000000000001", 12), ("1.7976931348623E308", 1)]
    for _ in range(100):
        d = Decimal(value(rng, -12, 12, negative=False))
        ups.append((fmt_decimal(d), rng.randint(1, 12)))
    lines += ["roundupsig %s %d = %s" % (a, n, op_roundupsig(a, n)) for a, n in ups]
    return "# roundsig and roundupsig: exact ties and their neighbours\n" + "\n".join(lines)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = os.path.join(root, "backup", "algebra", "kernel", "tests", "data", "bcd_real_vectors.txt")
    rng = random.Random(20240601)
    body = "\n\n".join(cases(rng))
    with open(out, "w", encoding="ascii") as f:
        f.write("# Generated by tools/oracles/bcd_real_oracle.py; do not edit.\n\n")
        f.write(body + "\n")
    print("wrote", out, file=sys.stderr)


if __name__ == "__main__":
    main()
