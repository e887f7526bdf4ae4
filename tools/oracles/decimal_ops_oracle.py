#!/usr/bin/env python3
"""Writes Decimal-mode answers of one operation on typed reals, as casline
prints them: every line is one operation (+ - * / ^, square root, e^, 10^,
ln, log, sin, cos, tan in radians and degrees, tan^-1 in radians, and the
hyperbolic functions and their inverses) on operands typed with 1 to 15
digits and exponents from -300 to 300.

The oracle of one operation is the double kernel: Python's float operation
on the operands' nearest doubles, rounded half up to 13 significant digits
with a decimal context. Beside it stands the true value rounded the same way; the test accepts either, since
the kernel's own functions may round the other way where the double's
function is off by an ulp. The true value is taken at the decimal as typed
(mpmath at 50 digits), which the kernel's degree functions reduce
exactly. Operations whose value leaves the double range,
or whose argument lies outside the function's domain, are not written.
sin^-1 and cos^-1 are left out: the kernel forms them in grads and scales
the angle, a second rounding of its own.

Further groups, drawn from a random stream of their own so that the groups
above stay as they were: a quotient of an integer and a typed real (one
division, not a product with a rounded reciprocal); int and intg of typed
reals (exact: the truncation and the floor of the operand's double); and
the same operations on reals read back, stored in va and vb or taken from
ans, whose lines stand before the operation and print the value stored,
every digit of it (a stored real is divided by integers only here). A stored real is the double it was typed as, so the
oracle of the operation is the same.

Two last groups, from a third stream: quotients of two reals read back
(stored, or one of them taken from ans: one division of the two doubles),
and in degrees sin, cos and tan of a real read back (a quarter of them
multiples of 90, whose sine or cosine is exactly 0 or 1) and the inverse
functions, whose double-kernel value is formed in grads and scaled by 0.9.

A group from a fourth stream: lists and matrices of reals read back and
divided element by element, each element one division.

Two more, from a fifth stream: products with a quotient in fifteen shapes
((a*b)/c, a*(b/c), a/b*c, 3*a/b, (a+b)*c/d, ...), the operands typed,
stored in va..vd, or the first taken from ans; the oracle is one double
operation rounded to 13 digits per step, in the grouping the line gives,
and it stands in both fields (the true value rounded once can match a
regrouped product by chance). Then sin, cos and tan in degrees of a whole
real taken from ans (it prints, and reads back, as an integer), and
tan^-1 of a small one, beside the same value typed. Typed products also
run through approx in Standard mode, which takes the same steps.

Then fixed rows: lists with elements that are no real, fractions over
reals, and in Complex mode a complex number over a real, each part one
division.

Last, from a sixth stream: products of three or four reals with no
quotient and a bracketed product on the right (a*(b*c), a*(b*(c*d)),
-a*(b*c), a*(3*b), a*(b*c)+d), typed, stored or the first taken from ans,
and the typed ones through approx in Standard mode. The first field is the
double kernel, one step per operation in the grouping written; the second
the same steps in Python's decimal at 13 digits, half up, on the decimals
as typed.

From a seventh stream: e and pi to a whole power, typed (e^k is the
exponential of k rounded once, pi^k the double power of the double pi;
the constants' 15 digits raised to k would carry their error times k),
in Decimal mode and through approx in Standard mode; then products with a
quotient and a typed fraction p/q among reals (F*r/s, r*F/s, (F*r)/s,
r*F/k), one double step per operation in the grouping written: the first
field carries the fraction as the double p/q into the step where it
stands, the second takes p/q as a step of its own (a fraction the product
has already made a real); then a fraction Standard keeps in a variable.

From an eighth stream: an exact constant among reals in a product with
a quotient (√n, n^(1/3), π, ℯ, ℯ^(k), π^(k) as C, in C/r, r/C, C*r/s,
r*C/s, r/s*C and r/C/s), and the same in a list: the constant is one
operand where it stands, its value (π and ℯ the library's constants
3.1415926535898 and 2.71828182845905, e^k and π^k one rounding of the double power, a root one
rounding of the double power of the rounded exponent); each operation
one step. The model stands in both fields. Then π to a typed real power,
the double power of the double π.

From a ninth stream: flat products of three or four reals (a*b*c,
a*b*c*d, -a*b*c, a*b*3*c, a*b*c+d), stored or the first from ans, each
step in the order written, left to right (both fields as for the
bracketed products). Typed reals alone are not written: their flat
product keeps the engine's order.

From a tenth stream: a whole number times a real over a whole number,
m*r/n and (m*r)/n, the real typed, stored or taken from ans: the product, then the
quotient, one step each (both fields the model).

Output: tools/oracles/numeric/decimal_ops.txt; directive lines (--decimal,
--angle rad|deg), groups headed by "# ", then one line per operation:

    <casline input> => <double, 13 digits> <true value, 13 digits>

Run:  python3 tools/oracles/decimal_ops_oracle.py
"""

import math
import os
import random
import re
from decimal import Context, Decimal, ROUND_HALF_UP

import mpmath

mpmath.mp.dps = 50
C13 = Context(prec=13, rounding=ROUND_HALF_UP)
OUT = os.path.join(os.path.dirname(__file__), 'numeric', 'decimal_ops.txt')


def r13(value):
    d = C13.plus(Decimal(value) if isinstance(value, float) else Decimal(mpmath.nstr(value, 40, min_fixed=1, max_fixed=0)))
    if d == 0:
        return '0'
    text = '{:E}'.format(d)
    mantissa, exponent = text.split('E')
    if '.' in mantissa:
        mantissa = mantissa.rstrip('0').rstrip('.')
    return '%sE%d' % (mantissa, int(exponent))


def exact(text):
    return mpmath.mpf(text.replace('_E', 'e'))


def typed(rng, lo, hi, negative=True):
    count = rng.randint(1, 15)
    digits = str(rng.randint(1, 9)) + ''.join(rng.choice('0123456789') for _ in range(count - 1))
    exponent = rng.choice([0, 0, 0, rng.randint(-3, 3), rng.randint(-20, 20), rng.randint(lo, hi)])
    mantissa = digits[0] + '.' + digits[1:] if count > 1 else digits + '.'
    sign = '-' if negative and rng.random() < 0.4 else ''
    text = sign + mantissa + ('_E%d' % exponent if exponent else '')
    return text, float(sign + mantissa + 'e%d' % exponent)


def radians(x, degrees):
    return x * mpmath.pi / 180 if degrees else x


FUNCTIONS = {
    # name: (casline form, mpmath, float, operand range (lo, hi, negative))
    'sqrt': ('√(%s)', mpmath.sqrt, math.sqrt, (-5, 300, False)),
    'exp': ('ℯ^(%s)', mpmath.exp, math.exp, (-3, 2, True)),
    'p10': ('10^(%s)', lambda x: mpmath.power(10, x), lambda x: 10.0 ** x, (-3, 2, True)),
    'ln': ('ln(%s)', mpmath.log, math.log, (-300, 300, False)),
    'log': ('log(%s)', mpmath.log10, math.log10, (-300, 300, False)),
    'sinh': ('sinh(%s)', mpmath.sinh, math.sinh, (-20, 2, True)),
    'cosh': ('cosh(%s)', mpmath.cosh, math.cosh, (-20, 2, True)),
    'tanh': ('tanh(%s)', mpmath.tanh, math.tanh, (-20, 1, True)),
    'asinh': ('sinh⁻¹(%s)', mpmath.asinh, math.asinh, (-200, 200, True)),
    'atanh': ('tanh⁻¹(%s)', mpmath.atanh, math.atanh, (-20, -1, True)),
    'atan': ('tan⁻¹(%s)', mpmath.atan, math.atan, (-300, 300, True)),
}
TRIG = {
    'sin': (mpmath.sin, math.sin),
    'cos': (mpmath.cos, math.cos),
    'tan': (mpmath.tan, math.tan),
}


def finite(value):
    return value is not None and math.isfinite(value) and (value == 0 or 1e-300 < abs(value) < 1e300)


def arithmetic(rng):
    op = rng.choice('+-*/^')
    if op == '^':
        a, x = typed(rng, -5, 5, False)
        b, y = typed(rng, -2, 1)
    else:
        a, x = typed(rng, -300, 300)
        b, y = typed(rng, -300, 300)
        if op in '+-' and rng.random() < 0.3:  # near cancellation
            b, y = typed(rng, 0, 0)
            keep = a.split('_E')
            if len(keep[0].replace('-', '').replace('.', '')) > 3:
                b = keep[0][:-1] + str(rng.randint(0, 9)) + ('_E' + keep[1] if len(keep) > 1 else '')
                y = float(b.replace('_E', 'e'))
    mx, my = exact(a), exact(b)
    try:
        value = {'+': x + y, '-': x - y, '*': x * y, '/': x / y if y else None, '^': x ** y}[op]
    except (OverflowError, ZeroDivisionError):
        return None
    if not finite(value):
        return None
    true = {'+': mx + my, '-': mx - my, '*': mx * my, '/': mx / my, '^': mpmath.power(mx, my)}[op]
    return '(%s)%s(%s)' % (a, op, b), value, true


def function(rng):
    name = rng.choice(sorted(FUNCTIONS))
    form, precise, double, (lo, hi, negative) = FUNCTIONS[name]
    a, x = typed(rng, lo, hi, negative)
    if name in ('exp', 'p10', 'sinh', 'cosh') and abs(x) > 700:
        return None
    try:
        value = double(x)
    except (ValueError, OverflowError):
        return None
    if not finite(value):
        return None
    return form % a, value, precise(exact(a))


def trig(rng, degrees):
    name = rng.choice(sorted(TRIG))
    precise, double = TRIG[name]
    a, x = typed(rng, -10, 5)
    if abs(x) >= 1e9:
        return None
    value = double(math.radians(x) if degrees else x)
    if not finite(value) or abs(value) > 1e12:
        return None
    return '%s(%s)' % (name, a), value, precise(radians(exact(a), degrees))


def whole(value):
    """A typed real as casline prints it back, every digit (at most 15)."""
    d = Decimal(value.replace('_E', 'E')).normalize()
    if d == 0:
        return '0'
    text = '{:E}'.format(d)
    mantissa, exponent = text.split('E')
    if '.' in mantissa:
        mantissa = mantissa.rstrip('0').rstrip('.')
    return '%s %s' % (('%sE%d' % (mantissa, int(exponent)),) * 2)


def integer_quotient(rng):
    n = rng.randint(1, 99999) * rng.choice([1, 1, -1])
    a, x = typed(rng, -20, 20)
    if rng.random() < 0.5:
        line, value, true = '(%d)/(%s)' % (n, a), n / x, mpmath.mpf(n) / exact(a)
    else:
        line, value, true = '(%s)/(%d)' % (a, n), x / n, exact(a) / n
    return (line, value, true) if finite(value) else None


def integer_part(rng):
    a, x = typed(rng, -3, 14)
    if abs(x) >= 1e15:
        return None
    if rng.random() < 0.5:
        return 'int(%s)' % a, float(math.trunc(x)), mpmath.mpf(math.trunc(x))
    return 'intg(%s)' % a, float(math.floor(x)), mpmath.mpf(math.floor(x))


def stored(rng):
    """Lines that store the operands, then the operation on the names."""
    if rng.random() < 0.5:
        row = None
        while row is None:
            row = arithmetic(rng)
        line, value, true = row
        op = next(c for c in '+-*/^' if (')%s(' % c) in line)
        a, b = line[1:-1].split(')%s(' % op)
        if op == '/':
            # A stored real over an integer; two reals read back have a
            # group of their own, drawn from another stream.
            n = rng.randint(2, 9999)
            x = float(a.replace('_E', 'e'))
            return ['%s->va => %s' % (a, whole(a)),
                    '(va)/(%d) => %s %s' % (n, r13(x / n), r13(exact(a) / n))]
        return ['%s->va => %s' % (a, whole(a)), '%s->vb => %s' % (b, whole(b)),
                '(va)%s(vb) => %s %s' % (op, r13(value), r13(true))]
    row = None
    while row is None:
        row = function(rng) if rng.random() < 0.5 else trig(rng, False)
    line, value, true = row
    if line.startswith('tan⁻¹'):
        return None  # formed in grads and scaled: a rounding of its own
    name = line[:line.index('(')]
    a = line[len(name) + 1:-1]
    if rng.random() < 0.5:
        return ['%s->va => %s' % (a, whole(a)), '%s(va) => %s %s' % (name, r13(value), r13(true))]
    return ['%s => %s' % (a, whole(a)), '%s(ans) => %s %s' % (name, r13(value), r13(true))]


def read_back_quotient(rng):
    """Two reals read back and divided: both stored (va, vb), or one of them
    taken from ans; or an integer over a stored real. The quotient is one
    division of the two doubles."""
    a, x = typed(rng, -300, 300)
    b, y = typed(rng, -300, 300)
    if not y or not finite(x / y):
        return None
    tail = '%s %s' % (r13(x / y), r13(exact(a) / exact(b)))
    kind = rng.choice(['names', 'ans over name', 'name over ans', 'integer over name'])
    if kind == 'integer over name':
        n = rng.randint(1, 99999) * rng.choice([1, -1])
        if not finite(n / y):
            return None
        return ['%s->vb => %s' % (b, whole(b)),
                '(%d)/(vb) => %s %s' % (n, r13(n / y), r13(mpmath.mpf(n) / exact(b)))]
    if kind == 'names':
        return ['%s->va => %s' % (a, whole(a)), '%s->vb => %s' % (b, whole(b)), '(va)/(vb) => ' + tail]
    if kind == 'ans over name':
        return ['%s->vb => %s' % (b, whole(b)), '%s => %s' % (a, whole(a)), '(ans)/(vb) => ' + tail]
    return ['%s->va => %s' % (a, whole(a)), '%s => %s' % (b, whole(b)), '(va)/(ans) => ' + tail]


def degree_value(name, text):
    """sin, cos or tan of an angle typed in degrees, at the decimal as typed:
    whole turns taken off exactly, so that a multiple of 90 has its exact
    value (the kernel reduces the decimal digits the same way)."""
    from fractions import Fraction
    angle = Fraction(Decimal(text.replace('_E', 'E'))) % 360
    quarter = {Fraction(0): (0, 1), Fraction(90): (1, 0), Fraction(180): (0, -1), Fraction(270): (-1, 0)}
    if angle in quarter:
        sine, cosine = quarter[angle]
        if name == 'tan':
            return None if cosine == 0 else mpmath.mpf(0)
        return mpmath.mpf(sine if name == 'sin' else cosine)
    return TRIG[name][0](mpmath.mpf(angle.numerator) / angle.denominator * mpmath.pi / 180)


INVERSE = {'sin⁻¹': (mpmath.asin, math.asin), 'cos⁻¹': (mpmath.acos, math.acos), 'tan⁻¹': (mpmath.atan, math.atan)}


def read_back_degrees(rng):
    """sin, cos and tan of an angle in degrees, and the inverse functions in
    degrees, of a real stored in va or taken from ans. Beside the true value
    stands the double kernel: the forward functions of the angle in radians,
    the inverse ones formed in grads (200/pi times the double function,
    13 digits) and scaled by 0.9, a rounding of its own."""
    name = rng.choice(['sin', 'cos', 'tan', 'sin⁻¹', 'cos⁻¹', 'tan⁻¹'])
    if name in TRIG:
        if rng.random() < 0.25:
            a = '%d.' % (90 * rng.randint(-40, 40))
        else:
            a, _ = typed(rng, -10, 5)
        x = float(a.replace('_E', 'e'))
        if abs(x) >= 1e9:
            return None
        true = degree_value(name, a)
        if true is None:
            return None  # a pole of the tangent: no number
        value = TRIG[name][1](math.radians(x))
        if not finite(value) or abs(value) > 1e12:
            return None
        first = r13(value)
    else:
        a, x = typed(rng, -300, 300) if name == 'tan⁻¹' else typed(rng, -20, -1)
        precise, double = INVERSE[name]
        if abs(x) > 1 and name != 'tan⁻¹':
            return None
        true = precise(exact(a)) * 180 / mpmath.pi
        grads = C13.plus(Decimal(double(x) * (200 / math.pi)))
        first = r13(float(grads) * 0.9)
    tail = '%s %s' % (first, r13(true))
    if rng.random() < 0.5:
        return ['%s->va => %s' % (a, whole(a)), '%s(va) => %s' % (name, tail)]
    return ['%s => %s' % (a, whole(a)), '%s(ans) => %s' % (name, tail)]


def element_quotient(rng):
    """A list of typed reals stored in vl (and vk), divided element by
    element: list over real, real over list, list over list, an integer
    over a list, and a matrix over a real; the quotient is stored in vm and
    read back element by element. Each element is one division of two
    doubles (a reciprocal rounded to 13 digits first is a second rounding).
    Lines that store a list or a matrix are written "> line": they must run,
    and their text is not compared."""
    n = rng.randint(1, 4)
    a = [typed(rng, -20, 20) for _ in range(n)]
    b = [typed(rng, -20, 20) for _ in range(n)]
    c, z = typed(rng, -20, 20)
    kind = rng.choice(['list over real', 'real over list', 'list over list', 'integer over list',
                       'matrix over real'])
    lines = ['> {%s}->vl' % ','.join(t for t, _ in a)]
    if kind == 'list over real':
        pairs = [(x, z, exact(t) / exact(c)) for t, x in a]
        lines.append('> (vl)/(%s)->vm' % c)
    elif kind == 'real over list':
        pairs = [(z, x, exact(c) / exact(t)) for t, x in a]
        lines.append('> (%s)/(vl)->vm' % c)
    elif kind == 'list over list':
        pairs = [(x, y, exact(t) / exact(u)) for (t, x), (u, y) in zip(a, b)]
        lines += ['> {%s}->vk' % ','.join(u for u, _ in b), '> (vl)/(vk)->vm']
    elif kind == 'integer over list':
        m = rng.randint(1, 99999) * rng.choice([1, -1])
        pairs = [(float(m), x, mpmath.mpf(m) / exact(t)) for t, x in a]
        lines.append('> (%d)/(vl)->vm' % m)
    else:
        lines = ['> [[%s],[%s]]->vl' % (','.join(t for t, _ in a), ','.join(u for u, _ in b)),
                 '> (vl)/(%s)->vm' % c]
        pairs = [(x, z, exact(t) / exact(c)) for t, x in a + b]
    values = [x / y if y else None for x, y, _ in pairs]
    if not all(finite(v) for v in values):
        return None
    for k, ((_, _, true), value) in enumerate(zip(pairs, values)):
        at = '%d' % (k + 1) if kind != 'matrix over real' else '%d,%d' % (k // n + 1, k % n + 1)
        lines.append('vm[%s] => %s %s' % (at, r13(value), r13(true)))
    return lines


def R(value):
    """One step of the Decimal model: the double rounded to 13 digits."""
    return float(C13.plus(Decimal(value)))


# π and ℯ as one operand of a step: the library's constants, not the
# doubles rounded to 13 digits (that rounding put π/0.7 a unit high).
PI = 3.1415926535898
E = 2.71828182845905


# Products and quotients as written; each operation is one step, in the
# grouping the line gives.
SHAPES = {
    'a*b/c': lambda a, b, c, d: R(R(a * b) / c),
    '(a*b)/c': lambda a, b, c, d: R(R(a * b) / c),
    'a/b*c': lambda a, b, c, d: R(R(a / b) * c),
    'a*(b/c)': lambda a, b, c, d: R(a * R(b / c)),
    'a/b/c': lambda a, b, c, d: R(R(a / b) / c),
    'a/(b/c)': lambda a, b, c, d: R(a / R(b / c)),
    'a*b*c/d': lambda a, b, c, d: R(R(R(a * b) * c) / d),
    '(a*b)/(c*d)': lambda a, b, c, d: R(R(a * b) / R(c * d)),
    'a*b/c*d': lambda a, b, c, d: R(R(R(a * b) / c) * d),
    '-a*b/c': lambda a, b, c, d: R(R(-a * b) / c),
    'a^2/b': lambda a, b, c, d: R(R(a * a) / b),
    '(a+b)*c/d': lambda a, b, c, d: R(R(R(a + b) * c) / d),
    'a*b/c+d': lambda a, b, c, d: R(R(R(a * b) / c) + d),
    '3*a/b': lambda a, b, c, d: R(R(3 * a) / b),
    'a*3/b': lambda a, b, c, d: R(R(a * 3) / b),
}


def written_product(rng):
    """A product with a quotient whose operands are typed, stored in va..vd,
    or (the first) taken from ans with the rest stored. The model's value
    stands in both fields: the true value rounded once could match a
    regrouped product by chance."""
    shape = rng.choice(sorted(SHAPES))
    operands = [typed(rng, -20, 20) for _ in range(4)]
    try:
        value = SHAPES[shape](*[x for _, x in operands])
    except (ZeroDivisionError, OverflowError):
        return None
    if not finite(value) or value == 0:
        return None
    route = rng.choice(['typed', 'stored', 'ans'])
    names = ['va', 'vb', 'vc', 'vd']
    lines = []
    if route == 'typed':
        names = ['(%s)' % t for t, _ in operands]
    else:
        lines = ['%s->%s => %s' % (t, n, whole(t)) for (t, _), n in zip(operands, names)]
        if route == 'ans':
            lines.append('%s => %s' % (operands[0][0], whole(operands[0][0])))
            names[0] = 'ans'
    line = shape
    for k, letter in enumerate('abcd'):
        line = line.replace(letter, '\0%d' % k)
    for k in range(4):
        line = line.replace('\0%d' % k, names[k])
    return lines + ['%s => %s %s' % (line, r13(value), r13(value))]


def D(value):
    """One step of the decimal model: the exact result rounded to 13 digits."""
    return C13.plus(value)


# Products as written, no quotient, a bracket on the right: (double kernel,
# 13-digit decimal steps).
PLAIN = {
    'a*(b*c)': (lambda a, b, c, d: R(a * R(b * c)), lambda a, b, c, d: D(a * D(b * c))),
    'a*(b*(c*d))': (lambda a, b, c, d: R(a * R(b * R(c * d))), lambda a, b, c, d: D(a * D(b * D(c * d)))),
    '-a*(b*c)': (lambda a, b, c, d: R(-a * R(b * c)), lambda a, b, c, d: D(-a * D(b * c))),
    'a*(3*b)': (lambda a, b, c, d: R(a * R(3 * b)), lambda a, b, c, d: D(a * D(3 * b))),
    'a*(b*c)+d': (lambda a, b, c, d: R(R(a * R(b * c)) + d), lambda a, b, c, d: D(D(a * D(b * c)) + d)),
}


# Flat products of three or four reals, no bracket: each step in the
# order written, left to right.
FLAT = {
    'a*b*c': (lambda a, b, c, d: R(R(a * b) * c), lambda a, b, c, d: D(D(a * b) * c)),
    'a*b*c*d': (lambda a, b, c, d: R(R(R(a * b) * c) * d), lambda a, b, c, d: D(D(D(a * b) * c) * d)),
    '-a*b*c': (lambda a, b, c, d: R(R(-a * b) * c), lambda a, b, c, d: D(D(-a * b) * c)),
    'a*b*3*c': (lambda a, b, c, d: R(R(R(a * b) * 3) * c), lambda a, b, c, d: D(D(D(a * b) * 3) * c)),
    'a*b*c+d': (lambda a, b, c, d: R(R(R(a * b) * c) + d), lambda a, b, c, d: D(D(D(a * b) * c) + d)),
}


def plain_product(rng, routes=('typed', 'stored', 'ans'), table=None):
    """A product of reals with no quotient and a bracketed product on the
    right (or a flat one, from FLAT), typed, stored in va..vd, or (the
    first) taken from ans with the rest stored."""
    table = PLAIN if table is None else table
    shape = rng.choice(sorted(table))
    operands = [typed(rng, -20, 20) for _ in range(4)]
    double, decimal = table[shape]
    value = double(*[x for _, x in operands])
    steps = decimal(*[Decimal(t.replace('_E', 'E')) for t, _ in operands])
    if not finite(value) or value == 0 or not finite(float(steps)):
        return None
    route = rng.choice(routes)
    names = ['va', 'vb', 'vc', 'vd']
    lines = []
    if route == 'typed':
        names = ['(%s)' % t for t, _ in operands]
    else:
        lines = ['%s->%s => %s' % (t, n, whole(t)) for (t, _), n in zip(operands, names)]
        if route == 'ans':
            lines.append('%s => %s' % (operands[0][0], whole(operands[0][0])))
            names[0] = 'ans'
    line = shape
    for k, letter in enumerate('abcd'):
        line = line.replace(letter, '\0%d' % k)
    for k in range(4):
        line = line.replace('\0%d' % k, names[k])
    return lines + ['%s => %s %s' % (line, r13(value), r13(float(steps)) if steps.adjusted() > -300 else r13(value))]


def whole_power_rows(rng):
    """e^k and pi^k for whole k: (double kernel, true value)."""
    rows = []
    ks = [9, -700, 700, 50, 28, -14] + [rng.choice([-1, 1]) * rng.randint(2, 700) for _ in range(40)]
    for k in ks:
        rows.append('ℯ^(%d) => %s %s' % (k, r13(math.exp(k)), r13(mpmath.exp(k))))
    for k in [8, 3, -5] + [rng.choice([-1, 1]) * rng.randint(2, 600) for _ in range(25)]:
        rows.append('π^(%d) => %s %s' % (k, r13(math.pi ** k), r13(mpmath.pi ** k)))
    return rows


# A typed fraction F among reals in a product with a quotient; F is the
# double p/q, each operation one step in the grouping written.
FRACTION_SHAPES = {
    'F*r/s': lambda f, r, s, k: R(R(f * r) / s),
    'r*F/s': lambda f, r, s, k: R(R(r * f) / s),
    '(F*r)/s': lambda f, r, s, k: R(R(f * r) / s),
    'r*F/k': lambda f, r, s, k: R(R(r * f) / k),
}


def fraction_product(rng):
    shape = rng.choice(sorted(FRACTION_SHAPES))
    p, q = rng.randint(1, 999), rng.randint(2, 999)
    if math.gcd(p, q) != 1:
        return None
    (rt, r), (st, s_) = typed(rng, -20, 20), typed(rng, -20, 20)
    k = rng.randint(2, 99)
    value = FRACTION_SHAPES[shape](p / q, r, s_, k)
    step = FRACTION_SHAPES[shape](R(p / q), r, s_, k)
    if not finite(value) or value == 0 or not finite(step):
        return None
    line = shape.replace('F', '(%d/%d)' % (p, q)).replace('r', '(%s)' % rt).replace('s', '(%s)' % st)
    line = line.replace('k', str(k))
    return ['%s => %s %s' % (line, r13(value), r13(step))]


def degree_ans(rng):
    """sin, cos and tan in degrees of a whole-valued real taken from ans, and
    tan^-1 of a small whole real: the same answer as the value typed."""
    name = rng.choice(['sin', 'cos', 'tan', 'tan⁻¹'])
    n = rng.randint(-99999, 99999) if name != 'tan⁻¹' else rng.randint(-9, 9)
    if n == 0:
        return None
    text = rng.choice(['%d.' % n, '%s_E%d' % (('%.15g' % (n / 10 ** (len(str(abs(n))) - 1))), len(str(abs(n))) - 1)])
    if name == 'tan⁻¹':
        true = mpmath.atan(n) * 180 / mpmath.pi
        grads = C13.plus(Decimal(math.atan(n) * (200 / math.pi)))
        first = r13(float(grads) * 0.9)
    else:
        true = degree_value(name, str(n))
        if true is None:
            return None
        value = TRIG[name][1](math.radians(n))
        if not finite(value) or abs(value) > 1e12:
            return None
        first = r13(value)
    return ['%s => %s' % (text, whole(text)), '%s(ans) => %s %s' % (name, first, r13(true)),
            '%s(%s) => %s %s' % (name, text, first, r13(true))]


def mixed_elements():
    """Lists with an element that is no typed real: a gap (0/0 is the
    Undefined the list editor pads a gap with), a name, a fraction typed
    in the line (a stored list holds its decimal value), a zero divisor. Each real element pair is still one division of two doubles;
    a fraction p/q over a real r is the double p/q divided by r once. The
    other elements are not compared here (they are no number), but the
    list keeps its length. Also a fraction over a real outside a list."""
    def row(line, value, true):
        return '%s => %s %s' % (line, r13(value), r13(true))
    lines = ['> {0.3,0/0,2.}->vl', '> (vl)/(3.)->vm',
             row('vm[1]', 0.3 / 3., exact('0.3') / 3), row('vm[3]', 2. / 3., mpmath.mpf(2) / 3),
             row('dim(vm)', 3., 3)]
    lines += ['> {0.3,x,2.}->vl', '> (vl)/(3.)->vm',
              row('vm[1]', 0.3 / 3., exact('0.3') / 3), row('vm[3]', 2. / 3., mpmath.mpf(2) / 3)]
    lines += ['> ({5/4,0.3})/(6.)->vm',
              row('vm[1]', (5 / 4) / 6., mpmath.mpf(5) / 24), row('vm[2]', 0.3 / 6., exact('0.3') / 6)]
    lines += ['> {7.,0.3}->vk', '> ({1/3,0.7})/(vk)->vm',
              row('vm[1]', (1 / 3) / 7., mpmath.mpf(1) / 21), row('vm[2]', 0.7 / 0.3, exact('0.7') / exact('0.3'))]
    lines += ['> {0.3,2.}->vl', '> {3.,0}->vk', '> (vl)/(vk)->vm',
              row('vm[1]', 0.3 / 3., exact('0.3') / 3), row('dim(vm)', 2., 2)]
    lines += ['> {0.3,0.,1.,2.}->vk', '> {0.3,1.,2.,6.}->vl', '> (vl)/(vk)->vm',
              row('vm[1]', 0.3 / 0.3, 1), row('vm[3]', 2. / 1., 2), row('vm[4]', 6. / 2., 3)]
    lines += [row('(5/4)/(6.)', (5 / 4) / 6., mpmath.mpf(5) / 24),
              row('(1/2)/(6.)', (1 / 2) / 6., mpmath.mpf(1) / 12),
              row('(2/3)/(0.7)', (2 / 3) / 0.7, mpmath.mpf(2) / 3 / exact('0.7')),
              row('(-7/9)/(3.1)', (-7 / 9) / 3.1, mpmath.mpf(-7) / 9 / exact('3.1'))]
    return lines


def constant_value(rng):
    """An exact real constant as typed, and its value as one operand."""
    kind = rng.choice(['sqrt', 'cbrt', 'pi', 'e', 'ek', 'pik'])
    if kind == 'sqrt':
        n = rng.choice([2, 3, 5, 6, 7, 10, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 97, 101, 1009])
        return '√(%d)' % n, R(n ** 0.5)
    if kind == 'cbrt':
        n = rng.choice([2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 15, 17, 19, 20, 23, 25, 30])
        return '%d^(1/3)' % n, R(n ** R(1 / 3))
    if kind == 'pi':
        return 'π', PI
    if kind == 'e':
        return 'ℯ', E
    k = rng.choice([-1, 1]) * rng.randint(2, 60)
    if kind == 'ek':
        return 'ℯ^(%d)' % k, R(math.exp(k))
    return 'π^(%d)' % k, R(math.pi ** k)


# C an exact constant, r and s typed reals; each operation one step in the
# grouping written.
CONSTANT_SHAPES = {
    'C/r': lambda c, r, s: R(c / r),
    'r/C': lambda c, r, s: R(r / c),
    'C*r/s': lambda c, r, s: R(R(c * r) / s),
    'r*C/s': lambda c, r, s: R(R(r * c) / s),
    'r/s*C': lambda c, r, s: R(R(r / s) * c),
    'r/C/s': lambda c, r, s: R(R(r / c) / s),
}


def true_value(line):
    """The exact value of a line of numbers, pi, e, roots and powers, at
    mpmath's 50 digits: every number read as the decimal it is."""
    text = line.replace('π', '(pi)').replace('ℯ', '(e)').replace('√', 'sqrt').replace('^', '**')
    text = re.sub(r'(\d+\.?\d*(?:_E-?\d+)?)', lambda m: 'mpf("%s")' % m.group(1).replace('_E', 'e'), text)
    return eval(text, {'mpf': mpmath.mpf, 'pi': mpmath.pi, 'e': mpmath.e, 'sqrt': mpmath.sqrt})


def true_row(line):
    value = true_value(line)
    return '%s => %s %s' % (line, r13(value), r13(value))


def constant_quotient(rng):
    shape = rng.choice(sorted(CONSTANT_SHAPES))
    text, c = constant_value(rng)
    (rt, r), (st, s_) = typed(rng, -20, 20), typed(rng, -20, 20)
    try:
        value = CONSTANT_SHAPES[shape](c, r, s_)
    except (ZeroDivisionError, OverflowError):
        return None
    if not finite(value) or value == 0:
        return None
    line = shape.replace('C', '\0').replace('r', '(%s)' % rt).replace('s', '(%s)' % st).replace('\0', text)
    return ['%s => %s %s' % (line, r13(value), r13(true_value(line)))]


def constant_elements(rng):
    """A list times a constant over a real, element by element: each
    element (l*C)/s, one step each."""
    text, c = constant_value(rng)
    elements = [typed(rng, -5, 5) for _ in range(2)]
    st, s_ = typed(rng, -5, 5)
    values = [R(R(x * c) / s_) for _, x in elements]
    if not all(finite(v) and v != 0 for v in values):
        return None
    lines = ['> {%s}*%s/(%s)->vm' % (','.join(t for t, _ in elements), text, st)]
    lines += ['vm[%d] => %s %s' % (k + 1, r13(v), r13(v)) for k, v in enumerate(values)]
    return lines


def pi_real_power(rng):
    x = rng.choice([-1, 1]) * rng.randint(2, 600)
    text = '%d.' % x
    value = math.pi ** x
    if not finite(value):
        return None
    return ['π^(%s) => %s %s' % (text, r13(value), r13(mpmath.pi ** x))]


def whole_real_whole(rng):
    """m*r/n with m and n whole: (m*r)/n, two steps; the real typed or
    taken from ans, the product bracketed or not."""
    m, n = rng.randint(2, 99), rng.randint(2, 99)
    text, r = typed(rng, -20, 20)
    value = R(R(m * r) / n)
    if not finite(value) or value == 0:
        return None
    from_ans = rng.random() < 0.4
    operand = 'ans' if from_ans else '(%s)' % text
    line = ('(%d*%s)/%d' if rng.random() < 0.5 else '%d*%s/%d') % (m, operand, n)
    return (['> %s' % text] if from_ans else []) + ['%s => %s %s' % (line, r13(value), r13(value))]


def whole_constant_row(rng):
    """C/n, n/C or C*n/m of an exact constant and whole numbers."""
    kind = rng.choice(['π', 'ℯ', '√(%d)' % rng.choice([2, 3, 5, 7, 10, 11, 13]),
                       '√(%d/%d)' % (rng.randint(1, 97), rng.choice([3, 7, 11, 13, 29])), 'π^(%d)' % rng.randint(-9, 9)])
    n, m = rng.randint(2, 99999), rng.randint(2, 999)
    line = rng.choice([kind + '/%d' % n, '%d/' % n + kind, kind + '*%d/%d' % (n, m), '(-%d)/' % n + kind])
    return [true_row(line)]


def root_fraction_row(rng):
    """sqrt(p/q) beside typed reals: X/r, r/X, X*r/s, r*X/s."""
    p, q = rng.randint(1, 99), rng.randint(2, 99)
    if p % q == 0 or int(mpmath.sqrt(mpmath.mpf(p) / q)) ** 2 * q == p:
        return None
    x = '√(%d/%d)' % (p, q)
    (rt, _), (st, _) = typed(rng, -3, 3), typed(rng, -3, 3)
    shape = rng.choice(['X/r', 'r/X', 'X*r/s', 'r*X/s'])
    line = shape.replace('s', '\0').replace('r', '(%s)' % rt).replace('\0', '(%s)' % st).replace('X', x)
    return [true_row(line)]


def constant_times_real_row(rng):
    """A typed real times pi or e, either way round."""
    c = rng.choice(['π', 'ℯ'])
    rt, _ = typed(rng, -8, 8)
    return [true_row(rng.choice(['(%s)*%s' % (rt, c), '%s*(%s)' % (c, rt)]))]


def groups(rng, count, make):
    out = []
    while count:
        group = make(rng)
        if group is not None:
            out += group
            count -= 1
    return out


def rows(rng, count, make):
    out = []
    while len(out) < count:
        row = make(rng)
        if row is None:
            continue
        line, value, true = row
        out.append('%s => %s %s' % (line, r13(value), r13(true)))
    return out


def main():
    rng = random.Random(5160)
    lines = ['# Generated by tools/oracles/decimal_ops_oracle.py; do not edit.', '--decimal --angle rad']
    lines.append('# Typed reals whose exact form lost digits or the sign')
    for text, value, true in [
            ('sin(3.14159265358979)', math.sin(3.14159265358979), mpmath.sin(exact('3.14159265358979'))),
            ('tan(76970.297542402)', math.tan(76970.297542402), mpmath.tan(exact('76970.297542402'))),
            ('cos(-344247.86038102)', math.cos(-344247.86038102), mpmath.cos(exact('-344247.86038102'))),
            ('log(6.)', math.log10(6.), mpmath.log10(6)),
            ('√(6.4)', math.sqrt(6.4), mpmath.sqrt(exact('6.4'))),
            ('ℯ^(-7.)', math.exp(-7.), mpmath.exp(-7)),
            ('log(4.04)', math.log10(4.04), mpmath.log10(exact('4.04'))),
            ('ln(4.26067802371496)', math.log(4.26067802371496), mpmath.log(exact('4.26067802371496'))),
            ('ℯ^(634.93096563431)', math.exp(634.93096563431), mpmath.exp(exact('634.93096563431'))),
            ('(-9.34598455514397)+(2.622519_E4)', -9.34598455514397 + 2.622519e4,
             exact('-9.34598455514397') + exact('2.622519e4')),
            ('1.01^300', 1.01 ** 300, mpmath.power(exact('1.01'), 300)),
            ('(-8.6437585268763_E-15)-(-8.6437585268761_E-15)', -8.6437585268763e-15 + 8.6437585268761e-15,
             exact('-8.6437585268763e-15') + exact('8.6437585268761e-15')),
            ('π/4', math.pi / 4, mpmath.pi / 4),
            ('sin(π/9)', math.sin(math.pi / 9), mpmath.sin(mpmath.pi / 9)),
    ]:
        lines.append("%s => %s %s" % (text, r13(value), r13(true)))
    lines.append('# Arithmetic on typed reals')
    lines += rows(rng, 200, arithmetic)
    lines.append('# Functions of typed reals')
    lines += rows(rng, 150, function)
    lines.append('# sin, cos and tan in radians')
    lines += rows(rng, 60, lambda r: trig(r, False))
    lines.append('--decimal --angle deg')
    lines.append('# sin, cos and tan in degrees')
    lines.append('sin(20) => %s %s' % (r13(math.sin(math.radians(20))), r13(mpmath.sin(mpmath.pi / 9))))
    lines += rows(rng, 60, lambda r: trig(r, True))
    more = random.Random(5161)
    lines.append('--decimal --angle rad')
    lines.append('# A quotient of an integer and a typed real is one division')
    lines += rows(more, 60, integer_quotient)
    lines.append('# int and intg of typed reals')
    lines += rows(more, 60, integer_part)
    lines.append('# Reals stored in va and vb, or taken from ans, and read back')
    # A stored real's sign turned, not multiplied in: a product rounds to 13
    # digits, and vb's 14th digit was lost in va-vb.
    a, b = '5.2080183757516_E-3', '5.2080183757513_E-3'
    lines += ['%s->va => %s' % (a, whole(a)), '%s->vb => %s' % (b, whole(b)),
              '(va)-(vb) => %s %s' % (r13(5.2080183757516e-3 - 5.2080183757513e-3), r13(exact(a) - exact(b))),
              '-vb => %s' % whole('-' + b)]
    count = 0
    while count < 120:
        group = stored(more)
        if group is None:
            continue
        lines += group
        count += 1
    other = random.Random(5162)
    lines.append('# Quotients of two reals read back are one division')
    lines += groups(other, 80, read_back_quotient)
    lines.append('--decimal --angle deg')
    lines.append('# Degree functions of reals read back')
    lines += groups(other, 80, read_back_degrees)
    lists = random.Random(5163)
    lines.append('--decimal --angle rad')
    lines.append('# Lists and matrices of reals divided element by element')
    # The reported cases first: 0.3/3. was 0.09999999999999 and 6./7.
    # three units off in the last digit.
    lines += ['> {0.3,6.}->vl', '> (vl)/(3.)->vm', 'vm[1] => 1E-1 1E-1', 'vm[2] => 2E0 2E0',
              '> (3.)/(vl)->vm', 'vm[2] => 5E-1 5E-1', '> {3.,7.}->vk', '> (vl)/(vk)->vm',
              'vm[1] => 1E-1 1E-1', 'vm[2] => %s %s' % (r13(6. / 7.), r13(mpmath.mpf(6) / 7)),
              '> {1.77}->vl', '> (vl)/(6.)->vm', 'vm[1] => %s %s' % (r13(1.77 / 6.), r13(exact('1.77') / 6))]
    lines += groups(lists, 60, element_quotient)
    shapes = random.Random(5164)
    lines.append('# Products with a quotient, each step rounded in the grouping written')
    # The reported cases first.
    lines += ['(5.49863*4.)/3.6856-5.967690471022 => 0 0',
              '1.->va => 1E0 1E0', 'va*3/3-1 => 0 0',
              '2.417776317_E-3->va => 2.417776317E-3 2.417776317E-3',
              '1.743915000806_E2->vb => 1.743915000806E2 1.743915000806E2',
              '4.77835337_E-1->vc => 4.77835337E-1 4.77835337E-1',
              'va*(vb/vc) => %s %s' % ((r13(R(2.417776317e-3 * R(1.743915000806e2 / 4.77835337e-1))),) * 2)]
    lines += groups(shapes, 300, written_product)
    lines.append('--standard --angle rad')
    lines.append('# The same through approx in Standard mode, operands typed')
    lines.append('approx((5.49863*4.)/3.6856) => %s %s' % ((r13(R(R(5.49863 * 4.) / 3.6856)),) * 2))
    typed_rows = []
    while len(typed_rows) < 30:
        group = written_product(shapes)
        if group is not None and len(group) == 1 and 'ans' not in group[0]:
            line, tail = group[0].split(' => ')
            typed_rows.append('approx(%s) => %s' % (line, tail))
    lines += typed_rows
    lines.append('--decimal --angle deg')
    lines.append('# Degree functions of whole reals from ans, as typed')
    lines += ['1.->va => 1E0 1E0', 'cos⁻¹(va*3/3) => 0 0',
              '9.69_E2 => 9.69E2 9.69E2', 'cos(ans) => %s %s' % (r13(math.cos(math.radians(969))), r13(degree_value('cos', '969'))),
              '-98736. => -9.8736E4 -9.8736E4', 'tan(ans) => %s %s' % (r13(math.tan(math.radians(-98736))), r13(degree_value('tan', '-98736')))]
    lines += groups(shapes, 80, degree_ans)
    lines.append('--decimal --angle rad')
    lines.append('# Elements that are no real leave the others their one division')
    lines += mixed_elements()
    lines.append('--decimal --complex')
    lines.append('# A complex number over a real: each part divided once')
    for re_, im_, r in [('0.3', '0.6', '3.'), ('1.77', '-0.7', '6.'), ('-2.9', '0.3', '7.3'), ('6.', '0.3', '0.7')]:
        lines.append('> (%s%s%sⅈ)/(%s)->vm' % (re_, '' if im_[0] == '-' else '+', im_, r))
        lines.append('re(vm) => %s %s' % (r13(float(re_) / float(r)), r13(exact(re_) / exact(r))))
        lines.append('im(vm) => %s %s' % (r13(float(im_) / float(r)), r13(exact(im_) / exact(r))))
    plain = random.Random(5167)
    lines.append('--decimal --angle rad')
    lines.append('# Products of reals with a bracketed product, each step rounded in the grouping written')
    lines += groups(plain, 200, plain_product)
    lines.append('--standard --angle rad')
    lines.append('# The same through approx in Standard mode, operands typed')
    lines += ['approx(%s) => %s' % tuple(group[0].split(' => '))
              for group in (plain_product(plain, ('typed',)) for _ in range(40)) if group is not None]
    powers = random.Random(5168)
    lines.append('--decimal --angle rad')
    lines.append('# e and pi to a whole power, each rounded once')
    lines += whole_power_rows(powers)
    lines.append('# A fraction among reals takes its step where it stands')
    six = R(9.6 * (20 / 3))
    lines += ['9.6*(20/3)/12 => %s %s' % ((r13(R(six / 12)),) * 2),
              '(20/3)*9.6/12. => %s %s' % ((r13(R(six / 12)),) * 2),
              '(1.)*(476/107)/76 => %s %s' % ((r13(R(R(476 / 107) / 76)),) * 2),
              '90*(754/309)/(7.) => %s %s' % ((r13(R(R(90 * 754 / 309) / 7.)),) * 2),
              '> {9.6,1.5}*(20/3)/12->vm', 'vm[1] => %s %s' % ((r13(R(six / 12)),) * 2),
              'vm[2] => %s %s' % ((r13(R(R(1.5 * (20 / 3)) / 12)),) * 2),
              '> {9.6,1.5}*3/7->vm', 'vm[1] => %s %s' % ((r13(R(R(9.6 * 3) / 7)),) * 2),
              '> {9.6,1.5}/7*3->vm', 'vm[1] => %s %s' % ((r13(R(R(9.6 / 7) * 3)),) * 2)]
    lines += groups(powers, 80, fraction_product)
    lines.append('--standard --angle rad')
    lines.append('# The same through approx in Standard mode')
    lines += ['approx(ℯ^(9)) => %s %s' % (r13(math.exp(9)), r13(mpmath.exp(9))),
              'approx(π^(8)) => %s %s' % (r13(math.pi ** 8), r13(mpmath.pi ** 8)),
              '> 13/2->q', 'approx(7*q/5.095) => %s %s' % ((r13(R(45.5 / 5.095)),) * 2),
              'approx(7*(13/2)/5.095) => %s %s' % ((r13(R(45.5 / 5.095)),) * 2)]
    constants = random.Random(5169)
    lines.append('--decimal --angle rad')
    lines.append('# An exact constant takes its step where it stands in a quotient')
    # The reported cases first.
    lines += ['√(11)/1.2 => %s %s' % (r13(R(R(11 ** 0.5) / 1.2)), r13(true_value('√(11)/1.2'))),
              'π/0.7 => %s %s' % (r13(R(PI / 0.7)), r13(true_value('π/0.7'))),
              'ℯ/5.3 => %s %s' % (r13(R(E / 5.3)), r13(true_value('ℯ/5.3'))),
              '3^(1/3)/(0.42) => %s %s' % (r13(R(R(3 ** R(1 / 3)) / 0.42)), r13(true_value('3^(1/3)/(0.42)'))),
              'ℯ^(18)/(8.7) => %s %s' % (r13(R(R(math.exp(18)) / 8.7)), r13(true_value('ℯ^(18)/(8.7)'))),
              '(4.8)/ℯ^(-42) => %s %s' % (r13(R(4.8 / R(math.exp(-42)))), r13(true_value('(4.8)/ℯ^(-42)'))),
              '(80.)/π^(8) => %s %s' % (r13(R(80 / R(math.pi ** 8))), r13(true_value('(80.)/π^(8)'))),
              '> {1.2,2.4}*√(11)/1.44->vm',
              'vm[1] => %s %s' % ((r13(R(R(1.2 * R(11 ** 0.5)) / 1.44)),) * 2),
              'vm[2] => %s %s' % ((r13(R(R(2.4 * R(11 ** 0.5)) / 1.44)),) * 2),
              '> {√(11),1}/1.2->vm',
              'vm[1] => %s %s' % ((r13(R(R(11 ** 0.5) / 1.2)),) * 2)]
    lines += groups(constants, 40, constant_quotient)
    lines += groups(constants, 6, constant_elements)
    lines.append('# pi to a real power, one rounding of the full constant\'s power')
    lines += ['π^(58.) => %s %s' % (r13(math.pi ** 58), r13(mpmath.pi ** 58))]
    lines += groups(constants, 10, pi_real_power)
    lines.append('--standard --angle rad')
    lines.append('# The same through approx in Standard mode')
    lines += ['approx(√(11)/1.2) => %s %s' % ((r13(R(R(11 ** 0.5) / 1.2)),) * 2),
              'approx(π/0.7) => %s %s' % ((r13(R(PI / 0.7)),) * 2)]
    flat = random.Random(5170)
    lines.append('--decimal --angle rad')
    lines.append('# Flat products of reals, each step in the order written')
    # The reported case first.
    lines += ['-4.532276->va => -4.532276E0 -4.532276E0', '3.043819->vb => 3.043819E0 3.043819E0',
              '7.05330->vc => 7.0533E0 7.0533E0',
              'va*vb*vc => %s %s' % ((r13(R(R(-4.532276 * 3.043819) * 7.0533)),) * 2)]
    lines += groups(flat, 20, lambda r: plain_product(r, ('stored', 'ans'), FLAT))
    wholes = random.Random(5171)
    lines.append('# A whole number times a real over a whole number: (m*r)/n, in that order')
    lines += ['7*0.3/3 => 7E-1 7E-1', '31*3.8/19 => 6.2E0 6.2E0', '83*770.0/7 => 9.13E3 9.13E3',
              '> 651.', '(38*ans)/3 => 8.246E3 8.246E3',
              '> 3.8->vw', '31*vw/19 => 6.2E0 6.2E0', '> 0.3->vw', '(7*vw)/3 => 7E-1 7E-1']
    lines += groups(wholes, 20, whole_real_whole)
    once = random.Random(5172)
    lines.append('# Exact constants alone or with whole numbers only: the true value rounded once')
    # The reported cases first.
    lines += [true_row(t) for t in ['π', 'ℯ', '(1)*ℯ', 'π/√(11)', '800/ℯ', 'π/(-9000)', 'π/9000', '(300)/√(10)',
                                    '(80)/π^(8)', '√(3/7)', '(1)/ℯ^(-39)']]
    lines += groups(once, 30, whole_constant_row)
    lines.append('# A root of a fraction beside typed reals: the true value rounded once')
    lines += [true_row(t) for t in ['√(60/67)/(50.)', '√(62/34)/(30.)', '(2.5)/√(3/7)']]
    lines += groups(once, 30, root_fraction_row)
    lines.append('# Typed reals times pi or e: the true value rounded once')
    lines += [true_row(t) for t in ['(0.024)*π', '2009030.*π', 'ℯ*(-1.)', '(-1.)*π']]
    lines += groups(once, 20, constant_times_real_row)
    with open(OUT, 'w') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
