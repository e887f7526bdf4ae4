#!/usr/bin/env python3
"""Writes Decimal-mode answers, in Degree mode, of sin, cos and tan of an
angle that is worked out rather than typed: from typed numbers
(A+90.-90, A.+0, 2*(A/2)., A./3*3), from a stored real (b-90, b/2, c+180,
2*b), element by element from a stored list ({..}*2, {..}-90), the
coordinate conversions toRect and toPol near an axis, and the index of
seq, a sum or a product times a typed decimal, and the value a with
(f(x)|x=A.) puts into its body; derivatives and integrals taken with x
free and then given a value (diff(f,x)|x=A., diff(f,x,1,A.), a stored
value, an integral up to x), and ans divided by a whole number. Then 1/tan
of a typed, stored and answered angle and under approx, which is 0 at a
pole of the tangent (the exact tangent's unsigned infinity), and sums and
products whose whole bounds are typed as decimals; these last two groups
again in Standard mode (--angle deg), with whole numbers for the angles of
1/tan, where only whole-number values are written (Standard mode reads a
typed decimal as an exact number and shows 1/2 and 3^(1/2) as such).

The oracle is exact: the angle is a rational number of degrees, reduced by
whole turns with fractions; a multiple of 180 has sine 0, an odd multiple
of 90 cosine 0 and no tangent (Undefined), and any other angle's value is
taken with mpmath at 50 digits and rounded half up to 13 significant
digits. The test takes the rounded value within one unit of the 13th digit
(the kernel rounds the reduced angle once), and a 0 or Undefined exactly.

Output: tools/oracles/numeric/degree_worked_angles.txt; directive lines
(--decimal, --angle deg), groups headed by "# ", then one line per entry:

    <casline input> => <value, 13 digits, or Undefined> <near|exact>

A derivative or an integral in degrees carries the factor pi/180 or 180/pi
of the unit: its rows are "near3", within three units of the 13th digit
(the factor and each value are rounded once).

Integrals up to a typed bound, or given an angle off the multiples of 45,
are "sure" rows: the value is mpmath's to
17 digits, and every digit printed must be right (within one unit of the
last one printed) and right to 11 digits (9 in a list).

"sure12" rows are sure rows right to 12 digits at least: derivatives at a
degree point whose terms cancel (exact by sympy) and integrals of tan, the
antiderivative -ln|cos(s t)|/(s pi/180) taken with mpmath, also up to
small angles; a pole of the tangent inside the range is Undefined. In Standard mode the exact integral
of tan is stored and its approx checked as a near3 row.

"sure9" rows are sure rows right to 9 digits at least: quotients of sine
and cosine between bounds below one degree, where ln|cos| is near 0.

Quotients of sines and cosines whose denominators vanish at known angles
are integrated from 0 to an angle given through | (and typed, where the
integral diverges), and tan and 1/cos^2 between bounds that both hold a
name: with no pole in the range the value is mpmath's quad, else the sign
of the integrand just beside each pole decides: one sign everywhere is
that infinity, two signs are Undefined.

"exact" rows must print that value digit for digit (0, Undefined, a
stored value, 0.5, 1); "near" rows within one unit of the last digit
(the 13th; the 10th for a list, which is shown to 10 digits).
Every A from -720 to 720 in steps of 15 is written for the stored-value
and list forms; the typed forms, already settled before evaluation, are
sampled every 45 degrees.

Run:  python3 tools/oracles/degree_worked_angle_oracle.py
"""

import os
import random
from decimal import Context, Decimal, ROUND_HALF_UP
from fractions import Fraction

import mpmath

mpmath.mp.dps = 50
C13 = Context(prec=13, rounding=ROUND_HALF_UP)
C10 = Context(prec=10, rounding=ROUND_HALF_UP)
OUT = os.path.join(os.path.dirname(__file__), 'numeric', 'degree_worked_angles.txt')
FUNCTIONS = ('sin', 'cos', 'tan')


def r13(value, context=C13):
    if isinstance(value, Fraction):
        value = mpmath.mpf(value.numerator) / value.denominator
    d = context.plus(Decimal(mpmath.nstr(value, 40, min_fixed=1, max_fixed=0)))
    if d == 0:
        return '0'
    mantissa, exponent = '{:E}'.format(d).split('E')
    if '.' in mantissa:
        mantissa = mantissa.rstrip('0').rstrip('.')
    return '%sE%d' % (mantissa, int(exponent))


def degree_value(name, angle, context=C13):
    """(text, kind) of name(angle degrees), angle a Fraction."""
    turn = angle % 360
    if name == 'sin' and turn % 180 == 0:
        return '0', 'exact'
    if name == 'cos' and turn % 180 == 90:
        return '0', 'exact'
    if name == 'tan' and turn % 180 == 90:
        return 'Undefined', 'exact'
    if name == 'tan' and turn % 180 == 0:
        return '0', 'exact'
    x = mpmath.mpf(angle.numerator) / angle.denominator * mpmath.pi / 180
    value = {'sin': mpmath.sin, 'cos': mpmath.cos, 'tan': mpmath.tan}[name](x)
    text = r13(value, context)
    exact = text.lstrip('-') in ('5E-1', '1E0')
    return text, 'exact' if exact else 'near'


def real(q):
    """A Fraction with a finite decimal as a typed real."""
    text = format(Decimal(q.numerator) / Decimal(q.denominator), 'f')
    return text if '.' in text else text + '.'


def stored_line(value, name):
    return '%s->%s => %s exact' % (real(value), name, r13(mpmath.mpf(value.numerator) / value.denominator))


def typed_rows(out):
    out.append('# Angles worked out from typed numbers')
    for a in range(-720, 721, 45):
        for f in FUNCTIONS:
            for form in ('%d.-90' % (a + 90), '%d.+0' % a, '2*%s' % real(Fraction(a, 2)), '%d./3*3' % a):
                out.append('%s(%s) => %s %s' % ((f, form) + degree_value(f, Fraction(a))))


def stored_rows(out):
    out.append('# Angles worked out from a stored real')
    for a in range(-720, 721, 15):
        A = Fraction(a)
        out.append(stored_line(A + 90, 'b'))
        for f in FUNCTIONS:
            out.append('%s(b-90) => %s %s' % ((f,) + degree_value(f, A)))
        out.append(stored_line(2 * A, 'b'))
        for f in FUNCTIONS:
            out.append('%s(b/2) => %s %s' % ((f,) + degree_value(f, A)))
        out.append(stored_line(A - 180, 'c'))
        for f in FUNCTIONS:
            out.append('%s(c+180) => %s %s' % ((f,) + degree_value(f, A)))
        out.append(stored_line(A / 2, 'b'))
        for f in FUNCTIONS:
            out.append('%s(2*b) => %s %s' % ((f,) + degree_value(f, A)))


def list_rows(out):
    out.append('# Angles worked out element by element from a stored list (shown to 10 digits)')
    for a in range(-720, 721, 15):
        A = Fraction(a)
        B = A + 45
        out.append('{%s,%s}->L => {%s,%s} exact' % (real(A / 2), real(B / 2), r13(A / 2), r13(B / 2)))
        for f in FUNCTIONS:
            (v1, k1), (v2, k2) = degree_value(f, A, C10), degree_value(f, B, C10)
            kind = 'exact' if k1 == k2 == 'exact' else 'near'
            out.append('%s(L*2) => {%s,%s} %s' % (f, v1, v2, kind))


def coordinate_rows(out):
    out.append('# Coordinate conversions on and near an axis')
    for a in range(-720, 721, 45):
        A = Fraction(a)
        c, kc = degree_value('cos', A)
        s, ks = degree_value('sin', A)
        out.append('toRect([[2.0,∠(%s)]],1) => %s %s' % (real(A), r13(2 * mpmath.mpf(c)) if c != '0' else '0', kc))
        out.append('toRect([[2.0,∠(%s)]],2) => %s %s' % (real(A), r13(2 * mpmath.mpf(s)) if s != '0' else '0', ks))
    for exponent in (-20, -15, -12, -5, -1):
        for x, y in ((1, 1), (1, -1), (-1, 1), (-1, -1)):
            yv = mpmath.mpf(y) * mpmath.mpf(10) ** exponent
            theta = mpmath.atan2(yv, x) * 180 / mpmath.pi
            out.append('toPol([[%d.0,%d_E%d]],2) => %s near' % (x, y, exponent, r13(theta)))


def nice(name, angle):
    """The exact value of name(angle degrees) where it is rational, else None."""
    turn = angle % 360
    table = {
        'sin': {0: 0, 30: Fraction(1, 2), 90: 1, 150: Fraction(1, 2), 180: 0, 210: Fraction(-1, 2), 270: -1,
                330: Fraction(-1, 2)},
        'cos': {0: 1, 60: Fraction(1, 2), 90: 0, 120: Fraction(-1, 2), 180: -1, 240: Fraction(-1, 2), 270: 0,
                300: Fraction(1, 2)},
        'tan': {0: 0, 45: 1, 135: -1, 180: 0, 225: 1, 315: -1},
    }[name]
    return table.get(turn)


def index_rows(out):
    out.append('# Angles worked out from the index of seq, a sum or a product (a list shown to 10 digits)')
    for step in (15, 30, 45, 60, 90, 120, 135):
        for f in FUNCTIONS:
            values = [degree_value(f, Fraction(k * step), C10) for k in range(-4, 5)]
            kind = 'exact' if all(k == 'exact' for _, k in values) else 'near'
            out.append('seq(%s(k*%d.),k,-4,4) => {%s} %s' % (f, step, ','.join(v for v, _ in values), kind))
            for k in range(-3, 4):
                value, kind = degree_value(f, Fraction(k * step))
                if value != 'Undefined':
                    out.append('\u03a3(%s(k*%d.),k,%d,%d) => %s %s' % (f, step, k, k, value, kind))
    # Sums and products of rational values: exact digit for digit.
    for f, step in (('cos', 60), ('sin', 90), ('sin', 30), ('tan', 45)):
        for n in range(1, 13):
            terms = [nice(f, Fraction(k * step)) for k in range(1, n + 1)]
            if any(t is None for t in terms):
                continue
            total = sum(terms, Fraction(0))
            out.append('\u03a3(%s(k*%d.),k,1,%d) => %s exact' % (f, step, n, r13(total)))
            product = Fraction(1)
            for t in terms:
                product *= t
            out.append('\u03a0(%s(k*%d.),k,1,%d) => %s exact' % (f, step, n, r13(product)))


def with_rows(out):
    out.append('# Angles put into the body of a with (a list shown to 10 digits)')
    for a in range(-720, 721, 30):
        A = Fraction(a)
        for f in FUNCTIONS:
            out.append('%s(x)|x=%s => %s %s' % ((f, real(A)) + degree_value(f, A)))
    for a in range(-360, 361, 90):
        A = Fraction(a)
        (t, kt), (v, kv) = degree_value('tan', A, C10), degree_value('sin', A, C10)
        kind = 'exact' if kt == kv == 'exact' else 'near'
        out.append('{tan(x),sin(x)}|x=%s => {%s,%s} %s' % (real(A), t, v, kind))


def reciprocal_value(angle, context=C13):
    """(text, kind) of 1/tan(angle degrees): 0 at a pole of the tangent, as
    the exact tangent's unsigned infinity gives; None where tan is 0."""
    turn = angle % 180
    if turn == 90:
        return '0', 'exact'
    if turn == 0:
        return None
    x = mpmath.mpf(angle.numerator) / angle.denominator * mpmath.pi / 180
    text = r13(1 / mpmath.tan(x), context)
    return text, 'exact' if text.lstrip('-') == '1E0' else 'near'


def reciprocal_rows(out, decimal):
    """1/tan of a typed, stored and answered angle, and under approx."""
    mark = '.' if decimal else ''
    out.append('# The reciprocal of a tangent is 0 at the pole of the tangent (%s)' %
               ('typed decimals' if decimal else 'whole numbers in Standard mode'))
    for a in list(range(-630, 631, 90)) + [-135, -45, 30, 45, 60, 135, 300]:
        value = reciprocal_value(Fraction(a))
        # Standard mode keeps a value it can write exactly (3^(1/2)).
        if value is None or (not decimal and value[1] != 'exact'):
            continue
        row = '%s %s' % value
        out.append('1/tan(%d%s) => %s' % (a, mark, row))
        out.append('> %d%s->b' % (a, mark))
        out.append('1/tan(b) => %s' % row)
        out.append('> %d%s' % (a, mark))
        out.append('1/tan(ans) => %s' % row)
        out.append('approx(1/tan(%d)) => %s' % (a, row))
        if decimal:
            out.append('tan(%d.)^(-1) => %s' % (a, row))


def decimal_bound_rows(out, decimal):
    """Sums and products over whole bounds typed as decimals; in Standard
    mode, where the typed decimals are read as exact numbers, only those
    whose value is a whole number (1/2 prints as a fraction there)."""
    out.append('# Sums and products with whole bounds typed as decimals%s' % ('' if decimal else ' (Standard mode)'))

    def shown(value):
        return decimal or value.denominator == 1
    for f, step in (('cos', 60), ('sin', 90), ('sin', 30), ('tan', 45)):
        for lo, hi in ((1, 1), (1, 3), (2, 5), (-3, 1), (1, 12)):
            terms = [nice(f, Fraction(k * step)) for k in range(lo, hi + 1)]
            if any(t is None for t in terms):
                continue
            total = sum(terms, Fraction(0))
            product = Fraction(1)
            for t in terms:
                product *= t
            for bounds in ('%d.,%d.' % (lo, hi), '%d,%d.' % (lo, hi)):
                if shown(total):
                    out.append('\u03a3(%s(k*%d.),k,%s) => %s exact' % (f, step, bounds, r13(total)))
                if shown(product):
                    out.append('\u03a0(%s(k*%d.),k,%s) => %s exact' % (f, step, bounds, r13(product)))
    for step in (30, 45, 60):
        for f in FUNCTIONS:
            for k in range(-3, 4):
                value, kind = degree_value(f, Fraction(k * step))
                if value != 'Undefined' and (decimal or value.lstrip('-') in ('0', '1E0')):
                    out.append('\u03a3(%s(k*%d.),k,%d.,%d.) => %s %s' % (f, step, k, k, value, kind))


K = mpmath.pi / 180


def value_or_none(name, angle):
    """name(angle degrees) as an mpf, exact at zeros, None at a pole."""
    text, _ = degree_value(name, angle)
    if text == 'Undefined':
        return None
    if text == '0':
        return mpmath.mpf(0)
    x = mpmath.mpf(angle.numerator) / angle.denominator * K
    return {'sin': mpmath.sin, 'cos': mpmath.cos, 'tan': mpmath.tan}[name](x)


def secant_squared(angle):
    c = value_or_none('cos', angle)
    return None if c == 0 else 1 / c ** 2


# d/dx of each form in degrees at the angle a (a Fraction); None at a pole.
DERIVATIVES = {
    'sin(x)': lambda a: K * value_or_none('cos', a),
    'cos(x)': lambda a: -K * value_or_none('sin', a),
    'tan(x)': lambda a: None if secant_squared(a) is None else K * secant_squared(a),
    'sin(2*x)': lambda a: 2 * K * value_or_none('cos', 2 * a),
    'sin(x)^2': lambda a: 2 * K * value_or_none('sin', a) * value_or_none('cos', a),
    'tan(x/2)': lambda a: None if secant_squared(a / 2) is None else K / 2 * secant_squared(a / 2),
}

# The integral from 0 to the angle a, in degrees.
INTEGRALS = {
    'cos(t)': lambda a: value_or_none('sin', a) / K,
    'sin(t)': lambda a: (1 - value_or_none('cos', a)) / K,
}


def calculus_value(value):
    if value is None:
        return 'Undefined exact'
    if value == 0:
        return '0 exact'
    return r13(value) + ' near3'


def calculus_rows(out):
    out.append('# Derivatives and integrals taken with x free, then given an angle')
    for a in range(-720, 721, 45):
        A = Fraction(a)
        for form, derivative in DERIVATIVES.items():
            wanted = calculus_value(derivative(A))
            out.append('diff(%s,x)|x=%s => %s' % (form, real(A), wanted))
            out.append('diff(%s,x,1,%s) => %s' % (form, real(A), wanted))
        for form, integral in INTEGRALS.items():
            out.append('\u222b(%s,t,0,x)|x=%s => %s' % (form, real(A), calculus_value(integral(A))))
    for a in range(-630, 631, 90):
        A = Fraction(a)
        out.append(stored_line(A, 'v'))
        for form in ('sin(x)', 'cos(x)', 'tan(x)'):
            out.append('diff(%s,x)|x=v => %s' % (form, calculus_value(DERIVATIVES[form](A))))
        out.append('\u222b(cos(t),t,0,x)|x=v => %s' % calculus_value(INTEGRALS['cos(t)'](A)))


C17 = Context(prec=17, rounding=ROUND_HALF_UP)


def t_cos_integral(a):
    """The integral of t cos(t degrees) from 0 to a, by parts in degrees:
    a sin(a)/K + (cos(a) - 1)/K^2, K = pi/180."""
    x = mpmath.mpf(a.numerator) / a.denominator
    return x * value_or_none('sin', a) / K + (value_or_none('cos', a) - 1) / K ** 2


def typed_bound_integral_rows(out):
    """A typed bound off the multiples of 45: the exact answer carries
    180/pi (1 - cos a) or 180/pi sin a, whose terms cancel for small a.
    Every digit shown must be right, and right to 11 digits ("sure":
    within one unit of the last digit shown, and 1E-10 of the value);
    bounds on the exact value in degrees kept five digits once."""
    out.append('# Integrals up to a typed angle off the multiples of 45, every digit shown right')
    for a in ('1', '1.', '7', '7.5', '0.25', '33.3', '-100.25', '359', '1234.5', '-0.5'):
        A = Fraction(a.rstrip('.') or '0')
        for form, integral in INTEGRALS.items():
            out.append('\u222b(%s,t,0,%s) => %s sure' % (form, a, r13(integral(A), C17)))
    # Held exact with x free, then given the angle: the terms of
    # 180/pi (1 - cos x) cancel and 13-digit steps lost digits.
    out.append('# Integrals taken with x free, then given an angle off the multiples of 45')
    for a in ('1.', '7.5', '0.25', '-3.', '33.3', '100.25', '-1234.5', '2.'):
        A = Fraction(a.rstrip('.'))
        for form, integral in INTEGRALS.items():
            out.append('\u222b(%s,t,0,x)|x=%s => %s sure' % (form, a, r13(integral(A), C17)))
        out.append('\u222b(t*cos(t),t,0,x)|x=%s => %s sure' % (a, r13(t_cos_integral(A), C17)))
    # The index of seq put in the same way (a list shown to 10 digits).
    for form, integral in INTEGRALS.items():
        values = [r13(integral(Fraction(k)), C17) for k in (1, 2, 3)]
        out.append('seq(\u222b(%s,t,0,x),x,1.,3.) => {%s} sure' % (form, ','.join(values)))


def sympy_degree_value(form, order, point):
    """The order-th derivative in x (degrees) of form at point (a Fraction),
    exact by sympy, to 50 digits by mpmath; sin, cos and tan of x read
    sin(pi x/180)."""
    import sympy
    x = sympy.Symbol('x')
    names = {'sin': lambda u: sympy.sin(sympy.pi * u / 180), 'cos': lambda u: sympy.cos(sympy.pi * u / 180),
             'tan': lambda u: sympy.tan(sympy.pi * u / 180), 'x': x}
    expression = sympy.sympify(form.replace('^', '**'), locals=names)
    value = sympy.diff(expression, x, order).subs(x, sympy.Rational(point.numerator, point.denominator))
    return mpmath.mpf(sympy.N(value, 50))


def ln_cos_integral(scale, a, b):
    """The integral of tan(scale t degrees) from a to b: the antiderivative
    -ln|cos(scale t)|/(scale K), no pole between the bounds."""
    def antiderivative(t):
        return -mpmath.log(abs(mpmath.cos(K * scale * t))) / (K * scale)
    return antiderivative(b) - antiderivative(a)


def cancelling_calculus_rows(out):
    """Values whose exact form has terms that cancel, every digit shown
    right and at least 12 of them ("sure12"): derivatives at a degree point
    (x sin x twice at 208.76 was wrong from the 9th digit, through | and as
    the fourth operand alike), and integrals of tan, whose exact answer is
    -ln|cos| scaled by 180/pi; through | with both bounds names they were a
    non-real result, then ran out of memory."""
    import random
    rng = random.Random(10)
    points = ['208.76', '215.3'] + ['%.2f' % rng.uniform(-700, 700) for _ in range(4)]
    out.append('# Derivatives at a degree point whose terms cancel, every digit shown right')
    for form, order in (('x*sin(x)', 2), ('cos(x)*sin(2*x)', 1), ('x*cos(x)', 2), ('x^2*sin(x)', 2),
                        ('x*sin(x)', 3)):
        for a in points:
            value = r13(sympy_degree_value(form, order, Fraction(a)), C17)
            out.append('diff(%s,x,%d)|x=%s => %s sure12' % (form, order, a, value))
            out.append('diff(%s,x,%d,%s) => %s sure12' % (form, order, a, value))
    out.append('# Integrals of tan, with typed bounds and with bounds given through |')
    for scale, text, a, b in ((1, 't', '25', '50'), (Fraction(1, 4), 't/4', '0', '-350'),
                              (Fraction(1, 4), 't/4', '25', '50'), (3, '3*t', '10', '20'),
                              (1, 't', '-89.5', '1'), (Fraction(1, 2), 't/2', '100.25', '170')):
        value = ln_cos_integral(scale, Fraction(a), Fraction(b))
        out.append('\u222b(tan(%s),t,%s,%s) => %s sure12' % (text, a, b, r13(value, C17)))
    # A pole of tan(s t) at an odd multiple of 90/s inside the range: no
    # value (F at the bounds alone gave 100.3 for 0 to 100).
    for text, a, b in (('t', '0', '100'), ('t', '-10', '100'), ('t', '0', '180'), ('t/4', '300', '400'),
                       ('3*t', '10', '40')):
        out.append('\u222b(tan(%s),t,%s,%s) => Undefined exact' % (text, a, b))
    for a in ('25.', '0.675156', '33.3', '-50.5', '100.25'):
        A = Fraction(a.rstrip('.'))
        out.append('\u222b(tan(t/4),t,x,2*x)|x=%s => %s sure12' %
                   (a, r13(ln_cos_integral(Fraction(1, 4), A, 2 * A), C17)))
        if abs(2 * A) < 90:
            out.append('\u222b(tan(t),t,x,2*x)|x=%s => %s sure12' % (a, r13(ln_cos_integral(1, A, 2 * A), C17)))
            out.append('\u222b(tan(t),t,0,x)|x=%s => %s sure12' % (a, r13(ln_cos_integral(1, 0, A), C17)))


def small_bound_tan_integral_rows(out):
    """Integrals of tan from 0 up to a small angle, typed and given through
    |: the answer -180/pi ln cos(a) is near pi a^2/360, and cos(a) is 1 in
    13-digit steps, so every digit must come from bounds on ln cos itself
    ("sure12"); with 1E-7 the command stayed unevaluated."""
    out.append('# Integrals of tan up to a small angle, every digit shown right')
    for a in ('1_E-7', '-3.5_E-9', '2.25_E-5', '7_E-12', '-4.1_E-3', '0.06', '6.7_E-8', '1.5_E-10'):
        A = Fraction(a.replace('_E', 'E'))
        value = r13(ln_cos_integral(1, 0, A), C17)
        out.append('\u222b(tan(t),t,0,%s) => %s sure12' % (a, value))
        out.append('\u222b(tan(t),t,0,x)|x=%s => %s sure12' % (a, value))


# Quotients of sines and cosines, each with the poles of its denominator:
# t = offset + period*m degrees.
POLE_FORMS = (
    ('sin(t)/cos(t)^2', lambda t: mpmath.sin(K * t) / mpmath.cos(K * t) ** 2, 180, 90),
    ('sin(t)/cos(t)^3', lambda t: mpmath.sin(K * t) / mpmath.cos(K * t) ** 3, 180, 90),
    ('cos(t)/sin(t)^2', lambda t: mpmath.cos(K * t) / mpmath.sin(K * t) ** 2, 180, 0),
    ('1/cos(t)^2', lambda t: 1 / mpmath.cos(K * t) ** 2, 180, 90),
    ('tan(t)/cos(t)', lambda t: mpmath.tan(K * t) / mpmath.cos(K * t), 180, 90),
    ('sin(t)/cos(t)', lambda t: mpmath.sin(K * t) / mpmath.cos(K * t), 180, 90),
    ('2*sin(t)/cos(t)^2', lambda t: 2 * mpmath.sin(K * t) / mpmath.cos(K * t) ** 2, 180, 90),
)


def pole_integral(f, period, offset, a, b):
    """The integral of f (t in degrees) from a to b: its value when no pole
    lies in [a, b]; else +-inf when f keeps one sign beside every pole (a
    pole of any order of these quotients is not integrable), else None
    (Undefined). Signs are taken by mpmath just beside each pole."""
    lo, hi = min(a, b), max(a, b)
    m = mpmath.ceil((lo - offset) / period)
    signs = set()
    eps = mpmath.mpf(10) ** -20
    while offset + m * period <= hi:
        pole = offset + m * period
        if pole > lo:
            signs.add(mpmath.sign(f(pole - eps)))
        if pole < hi:
            signs.add(mpmath.sign(f(pole + eps)))
        m += 1
    if not signs:
        return mpmath.quad(f, [a, b])
    if len(signs) > 1:
        return None
    return signs.pop() * (1 if b > a else -1) * mpmath.inf


def pole_text(value):
    if value is None:
        return 'Undefined exact'
    if mpmath.isinf(value):
        return ('\u221e' if value > 0 else '-\u221e') + ' exact'
    return '%s sure' % r13(value, C17)


def pole_quotient_rows(out):
    """Quotients of sines and cosines with one bound a name, given a value
    through | (the poles of cos^n were lost once the held degree angles were
    released: sin(t)/cos(t)^2 from 0 to 100 showed -387.2), with both bounds
    names (x to 2x and -x to x took F at the bounds across a pole), and the
    same bounds typed. A divergent integral is an infinity or Undefined."""
    import random
    rng = random.Random(12)
    out.append('# Quotients of sines and cosines across their poles, bounds given through |')
    fixed = [('sin(t)/cos(t)^2', '100'), ('sin(t)/cos(t)^2', '107.89'), ('sin(t)/cos(t)^3', '100'),
             ('tan(t)/cos(t)', '100'), ('sin(t)/cos(t)^2', '60.5')]
    rows = fixed + [(rng.choice(POLE_FORMS)[0], '%.*f' % (rng.randint(0, 2), rng.uniform(-400, 400)))
                    for _ in range(24)]
    forms = {text: (f, period, offset) for text, f, period, offset in POLE_FORMS}
    for text, a in rows:
        f, period, offset = forms[text]
        A = mpmath.mpf(Fraction(a).numerator) / Fraction(a).denominator
        value = pole_integral(f, period, offset, 0, A)
        out.append('\u222b(%s,t,0,x)|x=%s => %s' % (text, a, pole_text(value)))
        # Typed bounds: the divergent rows (the values there show digits
        # of their own, checked elsewhere).
        if value is None or mpmath.isinf(value):
            out.append('\u222b(%s,t,0,%s) => %s' % (text, a, pole_text(value)))
    out.append('\u222b(cos(t)/sin(t)^2,t,x,100)|x=-10 => \u221e exact')
    out.append('# A held integral given its bound by seq (it kept the integral sign)')
    out.append('seq(\u222b(tan(t),t,0,x),x,15.,15.) => {%s} near' % r13(ln_cos_integral(1, 0, 15), C10))
    out.append('seq(\u222b(tan(t),t,0,k*25),k,1,2) => {%s,%s} near' %
               (r13(ln_cos_integral(1, 0, 25), C10), r13(ln_cos_integral(1, 0, 50), C10)))
    out.append('seq(\u222b(tan(t),t,x,2*x),x,20.,30.,10) => {%s,%s} near' %
               (r13(ln_cos_integral(1, 20, 40), C10), r13(ln_cos_integral(1, 30, 60), C10)))
    out.append('# Both bounds names, given a value through |')
    for text, lower, upper, a in (('1/cos(t)^2', 'x', '2*x', 60), ('tan(t)', 'x', '2*x', 60),
                                  ('tan(t)', 'x', '3*x', 40), ('tan(t)', '-x', 'x', 100),
                                  ('1/t^2', '-x', 'x', 1), ('1/cos(t)^2', 'x', '2*x', 30),
                                  ('tan(t)', 'x', '2*x', 25), ('sin(t)/cos(t)^2', '-x', 'x', 120)):
        if text == '1/t^2':
            value = mpmath.inf
        else:
            f, period, offset = forms.get(text, (lambda t: mpmath.tan(K * t), 180, 90))
            mult = {'x': 1, '2*x': 2, '3*x': 3, '-x': -1}
            value = pole_integral(f, period, offset, mult[lower] * a, mult[upper] * a)
        out.append('\u222b(%s,t,%s,%s)|x=%d => %s' % (text, lower, upper, a, pole_text(value)))


# Sums and reciprocals of tan: (text, integrand in degrees, antiderivative,
# pole period, first pole).
TAN_SUM_FORMS = (
    ('tan(t)+1', lambda t: mpmath.tan(K * t) + 1, lambda t: -mpmath.log(abs(mpmath.cos(K * t))) / K + t, 180, 90),
    ('1/tan(t)', lambda t: 1 / mpmath.tan(K * t), lambda t: mpmath.log(abs(mpmath.sin(K * t))) / K, 180, 0),
    ('tan(t)-t/100', lambda t: mpmath.tan(K * t) - t / 100,
     lambda t: -mpmath.log(abs(mpmath.cos(K * t))) / K - t * t / 200, 180, 90),
    ('tan(t)+sin(t)', lambda t: mpmath.tan(K * t) + mpmath.sin(K * t),
     lambda t: -mpmath.log(abs(mpmath.cos(K * t))) / K - mpmath.cos(K * t) / K, 180, 90),
    ('2/tan(t/2)', lambda t: 2 / mpmath.tan(K * t / 2), lambda t: 4 * mpmath.log(abs(mpmath.sin(K * t / 2))) / K,
     360, 0),
)


def tan_sum_value(form, a, b):
    """The integral of a TAN_SUM_FORMS entry from a to b (Fractions): the
    antiderivative's difference with no pole in the range, else the sign
    rule of pole_integral (an infinity or None for Undefined)."""
    _, f, F, period, offset = form
    A = mpmath.mpf(a.numerator) / a.denominator
    B = mpmath.mpf(b.numerator) / b.denominator
    lo, hi = min(a, b), max(a, b)
    m = -((offset - lo) // period)
    if offset + m * period <= hi:
        return pole_integral(f, period, offset, A, B)
    return F(B) - F(A)


def tan_sum_text(value, kind='sure12'):
    if value is None:
        return 'Undefined exact'
    if mpmath.isinf(value):
        return ('\u221e' if value > 0 else '-\u221e') + ' exact'
    return '%s %s' % (r13(value, C17), kind)


def tan_sum_integral_rows(out):
    """Sums and reciprocals of tan, from x to 2x given x through | and seq,
    and with typed bounds: 1/tan(t) from 64 to 128 and tan(t)+1 from -35
    to -70 ran out of memory (their substitution form ln|tan^2+1| had no
    limits at a degree angle), or kept 10 digits; across a pole they are
    Undefined or infinite, never a number. Then held integrals of tan inside
    a sum or product over a short range, and quotients of sine and cosine
    between typed decimals (each value was shown with 13 digits, wrong from
    the 5th)."""
    import random
    rng = random.Random(14)
    forms = {form[0]: form for form in TAN_SUM_FORMS}
    out.append('# Sums and reciprocals of tan from x to 2x, x given through | and seq')
    fixed = [('1/tan(t)', '64.'), ('tan(t)+1', '-35.'), ('tan(t)+1', '91.493'), ('1/tan(t)', '25.'),
             ('tan(t)-t/100', '-9.'), ('tan(t)+1', '60.'), ('1/tan(t)', '100.'), ('2/tan(t/2)', '200.')]
    rows = fixed + [(rng.choice(TAN_SUM_FORMS)[0], '%.*f' % (rng.randint(0, 2), rng.uniform(-200, 200)))
                    for _ in range(16)]
    for text, a in rows:
        A = Fraction(a)
        value = tan_sum_value(forms[text], A, 2 * A)
        out.append('\u222b(%s,t,x,2*x)|x=%s => %s' % (text, a, tan_sum_text(value)))
    for text, a in rows[:8:2]:
        A = Fraction(a)
        value = tan_sum_value(forms[text], A, 2 * A)
        shown = 'Undefined' if value is None else r13(value, C10)
        out.append('seq(\u222b(%s,t,x,2*x),x,%s,%s) => {%s} %s' % (text, a, a, shown,
                                                                    'exact' if value is None else 'near'))
    out.append('# Sums and reciprocals of tan between typed bounds')
    for text, a, b in (('1/tan(t)', '64.', '128.'), ('tan(t)+1', '-35.', '-70.'), ('1/tan(t)', '30.', '22.5'),
                       ('tan(t)+1', '77.', '-30.'), ('1/tan(t)', '100.', '200.'), ('tan(t)+sin(t)', '60.', '120.'),
                       ('1/tan(t)', '0.', '10.'), ('tan(t)-t/100', '-9.', '-18.')):
        value = tan_sum_value(forms[text], Fraction(a), Fraction(b))
        out.append('\u222b(%s,t,%s,%s) => %s' % (text, a, b, tan_sum_text(value)))
    out.append('# A held integral of tan inside a sum or product over a short range (it kept the sign)')
    for n in (2, 3):
        values = [ln_cos_integral(1, 0, 25 * k) for k in range(1, n + 1)]
        out.append('\u03a3(\u222b(tan(t),t,0,k*25),k,1,%d) => %s sure' % (n, r13(sum(values), C17)))
        out.append('\u03a0(\u222b(tan(t),t,0,k*25),k,1,%d) => %s sure' % (n, r13(mpmath.fprod(values), C17)))
    out.append('\u03a3(\u222b(tan(t),t,0,x),x,15.,15.) => %s sure' % r13(ln_cos_integral(1, 0, 15), C17))
    out.append('\u03a3(\u222b(tan(t),t,0,k*50),k,1,2) => Undefined exact')
    value = tan_sum_value(forms['tan(t)+1'], Fraction(0), Fraction('0.58'))
    out.append('\u03a3(\u222b(tan(t)+1,t,0,x),x,0.58,0.58) => %s sure' % r13(value, C17))
    # An empty range is 0 with a pole at its one point, 0 typed beside 0.
    out.append('\u03a3(\u222b(1/tan(t),t,0,x),x,0.,0.) => 0 exact')
    out.append('\u222b(1/tan(t),t,0,x)|x=0. => 0 exact')
    total = sum(tan_sum_value(forms['1/tan(t)'], Fraction(k), Fraction(2 * k)) for k in (20, 21, 22))
    out.append('\u03a3(\u222b(1/tan(t),t,k,2*k),k,20,22) => %s sure' % r13(total, C17))
    out.append('# Identities that are exactly 0, given an angle through | and seq (13 digits of noise were shown)')
    for a in ('4', '4.', '-37.5', '123', '251.25'):
        for form in ('tan(x)*cos(x)-sin(x)', 'sin(x)^2+cos(x)^2-1', 'sin(2*x)-2*sin(x)*cos(x)'):
            out.append('%s|x=%s => 0 exact' % (form, a))
        out.append('seq(tan(x)*cos(x)-sin(x),x,%s,%s) => {0} exact' % (a, a))
    # Near 0 but not 0: the digits the bounds fix, not 0.
    for a in ('0.01', '0.5'):
        A = mpmath.mpf(Fraction(a).numerator) / Fraction(a).denominator
        value = mpmath.tan(K * A) - K * A
        out.append('tan(x)-x*\u03c0/180|x=%s => %s sure9' % (a, r13(value, C17)))
    out.append('# Quotients of sine and cosine between typed decimals')
    quotients = (('sin(t)/cos(t)', 1, 1), ('cos(t)/sin(t)', -1, 1), ('sin(2*t)/cos(2*t)', 1, 2),
                 ('3*sin(t)/cos(t)', 3, 1))
    bounds = [('0.01', '0.02'), ('-0.676', '-2.'), ('10.', '20.'), ('44.5', '-30.25')] + \
        [('%.*f' % (rng.randint(1, 3), rng.uniform(-40, 40)), '%.*f' % (rng.randint(1, 3), rng.uniform(-40, 40)))
         for _ in range(6)]
    for text, sign, scale in quotients:
        for a, b in bounds:
            A, B = Fraction(a), Fraction(b)
            if text.startswith('cos') and (A <= 0 <= B or B <= 0 <= A):
                continue
            if sign > 0:
                value = sign * ln_cos_integral(scale, A, B)
            else:
                def F(t):
                    return mpmath.log(abs(mpmath.sin(K * t))) / K
                value = F(mpmath.mpf(B.numerator) / B.denominator) - F(mpmath.mpf(A.numerator) / A.denominator)
            # Below a degree, ln|cos| is near 0 and its guaranteed bounds
            # fix 9 or 10 digits: those are shown, every one right.
            kind = 'sure9' if max(abs(A), abs(B)) < 1 and text != 'cos(t)/sin(t)' else 'sure'
            out.append('\u222b(%s,t,%s,%s) => %s %s' % (text, a, b, r13(value, C17), kind))


def standard_tan_integral_rows(out):
    """In Standard mode the integral of tan between numbers is the exact
    -ln|cos b| + ln|cos a| scaled to degrees (it ran out of memory); its
    decimal value within three units of the 13th digit."""
    out.append('# The exact integral of tan between numbers (Standard mode), then its value')
    # cos(10) read in radians is negative: 0 to 10 and 10 to 20 were a
    # non-real result.
    for scale, text, a, b in ((1, 't', 25, 50), (1, 't', 0, 60), (Fraction(1, 4), 't/4', 25, 50),
                              (2, '2*t', -10, 30), (1, 't', 0, 10), (1, 't', 10, 20)):
        out.append('> \u222b(tan(%s),t,%d,%d)->w' % (text, a, b))
        out.append('approx(w) => %s near3' % r13(ln_cos_integral(scale, Fraction(a), Fraction(b))))
    out.append('# Logarithms and roots of sines and cosines whose radian reading is negative')
    for text, value in (('ln(cos(10))', mpmath.log(mpmath.cos(10 * K))),
                        ('\u221a(cos(10))', mpmath.sqrt(mpmath.cos(10 * K))),
                        ('ln(sin(4))', mpmath.log(mpmath.sin(4 * K))),
                        ('ln(-cos(100))', mpmath.log(-mpmath.cos(100 * K)))):
        out.append('> %s->w' % text)
        out.append('approx(w) => %s near3' % r13(value))
    for a in (25, 40):
        out.append('> \u222b(tan(t),t,0,x)|x=%d->w' % a)
        out.append('approx(w) => %s near3' % r13(ln_cos_integral(1, 0, Fraction(a))))
    # Sums and reciprocals of tan ran out of memory here too.
    forms = {form[0]: form for form in TAN_SUM_FORMS}
    # (approx of the exact difference of logarithms rounds each term to 13
    # digits: 64 to 128 comes out 5 units off in the 13th digit, so these
    # bounds keep within the three units of a near3 row.)
    for text, a, b in (('1/tan(t)', 20, 50), ('tan(t)+1', -35, -70), ('1/tan(t)', 39, 118), ('tan(t)+1', 30, 60)):
        out.append('> \u222b(%s,t,%d,%d)->w' % (text, a, b))
        out.append('approx(w) => %s near3' % r13(tan_sum_value(forms[text], Fraction(a), Fraction(b))))
    out.append('> \u222b(1/tan(t),t,x,2*x)|x=25->w')
    out.append('approx(w) => %s near3' % r13(tan_sum_value(forms['1/tan(t)'], Fraction(25), Fraction(50))))
    out.append('\u222b(1/tan(t),t,100,200) => Undefined exact')
    out.append('> \u03a3(\u222b(tan(t),t,0,k*25),k,1,2)->w')
    out.append('approx(w) => %s near3' % r13(ln_cos_integral(1, 0, 25) + ln_cos_integral(1, 0, 50)))


def shifted_tan(scale, shift, extra, degrees):
    """(f, period, offset) of tan(scale t + shift) + extra(t), t in degrees or
    radians: its poles at scale t + shift = 90 + 180 m degrees (pi/2 + pi m)."""
    unit = K if degrees else mpmath.mpf(1)
    half = 90 if degrees else mpmath.pi / 2
    scale = mpmath.mpf(scale.numerator) / scale.denominator
    shift = mpmath.mpf(shift.numerator) / shift.denominator
    return (lambda t: mpmath.tan(unit * (scale * t + shift)) + extra(t), abs(2 * half / scale), (half - shift) / scale)


def shifted_pole_rows(out):
    """tan of a shifted argument a t + b (a not 1, b not 0 in radians; a shift
    in degrees), across and beside its poles: a divergent integral is
    Undefined or an infinity, never a number (tan(2x + 1) from 0 to 1 showed
    -0.3028, tan(t - 30) from 0 to 150 degrees 90 ln(3)/pi, and from 100 to
    140 degrees -infinity). The poles are placed exactly from a and b and the
    sign beside each is taken by mpmath; the value elsewhere is mpmath's
    quad. Standard mode writes only the rows with no value."""
    zero = lambda t: 0
    one = lambda t: 1
    radian = (('tan(2*x+1)', 2, 1, zero, 'x', '0', '1'), ('tan(2*x+1)', 2, 1, zero, 'x', '0', '0.5'),
              ('tan(2*x+1)', 2, 1, zero, 'x', '0', '0.2'), ('tan(2*x+1)', 2, 1, zero, 'x', '0.3', '0.6'),
              ('tan(t/2+1/2)+1', 0.5, 0.5, one, 't', '0', '2.9473'),
              ('sin(t/2+1/2)/cos(t/2+1/2)', 0.5, 0.5, zero, 't', '0', '2.9473'),
              ('tan(3*t+1.4)', 3, 1.4, zero, 't', '3.1', '4'), ('tan(3*t+1.4)', 3, 1.4, zero, 't', '3.1', '3.3'),
              ('tan(2*x-1)', 2, -1, zero, 'x', '0.5', '1.5'), ('tan(2*x-1)', 2, -1, zero, 'x', '0.1', '1'),
              ('tan(t/2+2.3)+1', 0.5, 2.3, one, 't', '2.2', '5'), ('tan(-3*t+1)', -3, 1, zero, 't', '0.2', '1.3'))
    degree = (('tan(t-30)+1', 1, -30, one, '-200', '200'), ('tan(t-30)', 1, -30, zero, '0', '150'),
              ('tan(t-30)', 1, -30, zero, '100', '140'), ('tan(t+60)', 1, 60, zero, '10', '50'),
              ('tan(t-18)+1', 1, -18, one, '-7', '166'), ('tan(t+15)', 1, 15, zero, '60', '90'),
              ('tan(2*t-30)+1/2', 2, -30, lambda t: mpmath.mpf(1) / 2, '-32', '188.597'),
              ('tan(t-30)', 1, -30, zero, '0', '100'), ('tan(t+60)', 1, 60, zero, '10', '20'))
    rows = []
    for text, a, b, extra, x, lo, hi in radian:
        f, period, offset = shifted_tan(Fraction(str(a)), Fraction(str(b)), extra, False)
        value = pole_integral(f, period, offset, mpmath.mpf(lo), mpmath.mpf(hi))
        rows.append(('\u222b(%s,%s,%s,%s)' % (text, x, lo, hi), value, False))
    # A sum of such integrals over k whose k = 2 term crosses the pole.
    rows.append(('\u03a3(\u222b(tan(2*t+1),t,0,k/4),k,1,4)', None, False))
    for text, a, b, extra, lo, hi in degree:
        f, period, offset = shifted_tan(Fraction(str(a)), Fraction(str(b)), extra, True)
        value = pole_integral(f, period, offset, mpmath.mpf(lo), mpmath.mpf(hi))
        rows.append(('\u222b(%s,t,%s,%s)' % (text, lo, hi), value, True))
        rows.append(('\u222b(%s,t,x,%s)|x=%s' % (text, hi, lo), value, True))
    for directive, degrees in (('--decimal --angle rad', False), ('--decimal --angle deg', True)):
        out.append(directive)
        out.append('# tan of a shifted argument across and beside its poles')
        for line, value, d in rows:
            if d == degrees:
                out.append('%s => %s' % (line, pole_text(value)))
    for directive, degrees in (('--angle rad', False), ('--angle deg', True)):
        out.append(directive)
        out.append('# tan of a shifted argument across its poles (Standard mode)')
        for line, value, d in rows:
            if d == degrees and (value is None or mpmath.isinf(value)):
                out.append('%s => %s' % (line, pole_text(value)))


def short_sum_digit_rows(out):
    """Sums and products over a few whole k of an integral of cos between
    bounds that hold k, in Degree and Decimal mode: every digit shown right,
    12 at least (worked out term by term in 13-digit steps, the sum at
    k = -5 of the integral from 25k to 25k + 3 was off in its 12th digit)."""
    def cos_integral(a, b):
        return (mpmath.sin(K * b) - mpmath.sin(K * a)) / K
    out.append('--decimal --angle deg')
    out.append('# A short sum or product of integrals of cos whose bounds hold k, every digit shown right')
    for s, c, klo, khi, product in ((25, 3, -5, -5, False), (25, 3, -5, -4, False), (7, 1, 2, 6, True),
                                    (7, 1, -1, 3, False), (33, 20, 1, 2, True), (10, 45, -3, 2, False)):
        values = [cos_integral(s * k, s * k + c) for k in range(klo, khi + 1)]
        value = mpmath.fprod(values) if product else mpmath.fsum(values)
        out.append('%s(\u222b(cos(t),t,k*%d,k*%d+%d),k,%d,%d) => %s sure12' %
                   ('\u220f' if product else '\u03a3', s, s, c, klo, khi, r13(value, C17)))


def quotient13(a, n):
    """a/n as one 13-digit division, as a typed a./n is."""
    return Fraction(C13.divide(Decimal(a.numerator), Decimal(n)))


def answer_quotient_rows(out):
    out.append('# ans divided by a whole number: one division, then the angle')
    for a in list(range(-719, 721, 61)) + [179, -716, 180, 270]:
        for n in (2, 3, 8):
            A = Fraction(a)
            out.append('> %s' % real(A))
            out.append('tan(ans(1)/%d) => %s %s' % ((n,) + degree_value('tan', quotient13(A, n))))
            out.append('> %s' % real(A))
            out.append('sin(2*ans(1)/%d) => %s %s' % ((n,) + degree_value('sin', quotient13(2 * A, n))))


C25 = Context(prec=25, rounding=ROUND_HALF_UP)


def near_pole_bound_rows(out):
    """Integrals of tan and 1/tan up to a bound 10^-12 to 10^-22 degrees
    short of a pole, typed as a difference or as a decimal of 13 to 15
    digits: near the pole the value turns on the bound's distance from it,
    which bounds on the angle itself lost below 1E-17 radians (from 0 to
    90-10^-15 a few digits were shown, and nearer the pole wrong ones). The
    antiderivative at each bound by mpmath at 50 digits; every digit shown
    right, at least 12."""
    forms = (('tan(t)', lambda t: -mpmath.log(abs(mpmath.cos(K * t))) / K),
             ('1/tan(t)', lambda t: mpmath.log(abs(mpmath.sin(K * t))) / K),
             ('tan(t/2)', lambda t: -2 * mpmath.log(abs(mpmath.cos(K * t / 2))) / K))
    out.append('# Integrals of tan and 1/tan up to a bound just short of a pole, every digit shown right')
    for (text, F), a, pole, side in ((forms[0], 0, 90, -1), (forms[0], 180, 90, 1), (forms[0], -45, -90, 1),
                                     (forms[0], 200, 270, -1), (forms[1], 90, 180, -1), (forms[1], 45, 0, 1),
                                     (forms[2], 0, 180, -1)):
        for k in (12, 15, 17, 20, 22):
            b = Fraction(pole) + side * Fraction(1, 10 ** k)
            value = F(mpmath.mpf(b.numerator) / b.denominator) - F(mpmath.mpf(a))
            out.append('\u222b(%s,t,%d,%d%s10^-%d) => %s sure12' % (text, a, pole, '+' if side > 0 else '-', k,
                                                                 r13(value, C17)))
    for digits in (13, 14, 15):
        b = Fraction(90) - Fraction(1, 10 ** (digits - 2))
        value = forms[0][1](mpmath.mpf(b.numerator) / b.denominator) - forms[0][1](mpmath.mpf(0))
        out.append('\u222b(tan(t),t,0,%s) => %s sure12' % (real(b), r13(value, C17)))


def rounding_rows(out):
    """Integrals whose exact answer is a difference that cancels (tan^2
    up to a small angle: 180/pi tan x - x), given the bound through | and
    typed: every digit shown is the value's own rounding. At x = -0.92 the
    value lies 0.001 of a unit past a tie at its 13th digit, and 13 digits
    were shown one unit off. mpmath at 50 digits, written to 25."""
    import random
    rng = random.Random(2133)
    out.append('# Integrals of tan^2 and sin^2 whose terms cancel: every digit shown is the rounding of the value')
    points = ['-0.92', '0.92', '1.37', '-3.3'] + ['%.*f' % (rng.randint(1, 3), rng.uniform(-5, 5)) for _ in range(8)]
    forms = (('tan(t)^2', lambda t: mpmath.tan(K * t) / K - t),
             ('sin(t)^2', lambda t: t / 2 - mpmath.sin(2 * K * t) / (4 * K)))
    for text, F in forms:
        for a in points:
            A = Fraction(a)
            value = F(mpmath.mpf(A.numerator) / A.denominator)
            kind = 'round12' if a == '-0.92' else 'round11'
            out.append('\u222b(%s,t,0,x)|x=%s => %s %s' % (text, a, r13(value, C25), kind))
            out.append('\u222b(%s,t,0,%s) => %s %s' % (text, a, r13(value, C25), kind))

def cancelling_approx_rows(out, decimal):
    """approx of constants whose terms cancel beside a quarter turn (or 30,
    45 and 60 degrees), the angles fractions, sums and (in Decimal mode)
    typed decimals: every digit shown is the value's own rounding, ten at
    least. Folded to 13 digits first, each function kept its rounding and
    the difference was noise from the 7th digit (approx(1-sin(8997/100))
    showed 1.370777999998E-7 for 1.370778357723E-7). mpmath at 50 digits,
    written to 25."""
    def f(name, a):
        x = mpmath.mpf(a.numerator) / a.denominator / 180
        return {'sin': mpmath.sinpi(x), 'cos': mpmath.cospi(x)}[name] if name != 'tan' else \
            mpmath.sinpi(x) / mpmath.cospi(x)
    out.append('# approx of constants whose terms cancel beside a quarter turn: every digit shown is the rounding')
    rows = [('1-sin(%s)', lambda a: 1 - f('sin', a), ['8997/100', '90-3/100', '9001/100', '4499/50', '(179/2)']),
            ('1-cos(%s)', lambda a: 1 - f('cos', a), ['1/100', '-7/100', '36003/100', '359+49/50']),
            ('1+sin(%s)', lambda a: 1 + f('sin', a), ['27003/100', '-90-1/25']),
            ('cos(%s)+1', lambda a: f('cos', a) + 1, ['17999/100', '180+13/100']),
            ('sin(%s)-1/2', lambda a: f('sin', a) - mpmath.mpf(1) / 2, ['30001/1000', '150-1/20']),
            ('cos(%s)-1/2', lambda a: f('cos', a) - mpmath.mpf(1) / 2, ['5999/100', '60+7/200']),
            ('tan(%s)-1', lambda a: f('tan', a) - 1, ['44999/1000', '225+1/50']),
            ('sin(%s)-cos(%s)', lambda a: f('sin', a) - f('cos', a), ['4503/100']),
            ('tan(%s)-sin(%s)', lambda a: f('tan', a) - f('sin', a), ['1/10', '-3/20']),
            ('2*(1-cos(%s))/(%s)^2', lambda a: 2 * (1 - f('cos', a)) / (mpmath.mpf(a.numerator) / a.denominator) ** 2,
             ['1/10', '1/4'])]
    if decimal:
        rows += [('1-sin(%s)', lambda a: 1 - f('sin', a), ['89.97', '90.05']),
                 ('1-cos(%s)', lambda a: 1 - f('cos', a), ['0.03', '359.95'])]
    for text, value, angles in rows:
        for spelled in angles:
            bare = spelled.strip('()')
            a = Fraction(bare) if '.' in bare else Fraction(eval(bare.replace('/', '*Fraction(1,1)/')))
            line = 'approx(%s)' % text.replace('%s', spelled)
            out.append('%s => %s round10' % (line, r13(value(a), C25)))


def cancelling_value_rows(out, decimal):
    """The same family where the answer is worked out otherwise: Decimal
    mode's values without approx (which took the folded road, 1-sin(89.97)
    1.370777999998E-7), reciprocals of a difference whose long-double
    bounds fixed seven digits (approx(1/(1-sin(89.9988))) showed
    4559453000), sums of two cancelling parts, values of 1E-15 and below,
    and angles typed with more digits than a real holds (a lone function
    too: cos(89.999955785115492671) was taken on the angle's 13 digits).
    Every digit shown is the value's own rounding, ten at least; mpmath at
    50 digits on the exact typed angles, written to 25."""
    def f(name, text):
        a = Fraction(text)
        x = mpmath.mpf(a.numerator) / a.denominator / 180
        return {'sin': mpmath.sinpi(x), 'cos': mpmath.cospi(x)}[name] if name != 'tan' else \
            mpmath.sinpi(x) / mpmath.cospi(x)
    out.append('# Cancelling constants as values, their reciprocals and angles typed past 15 digits')
    rows = [('1/(1-sin(%s))', lambda a: 1 / (1 - f('sin', a)), ['89.9988', '90.0000123']),
            ('1/(1-cos(%s))', lambda a: 1 / (1 - f('cos', a)), ['359.999999', '0.0000031']),
            ('1-sin(%s)+cos(%s)', lambda a: 1 - f('sin', a) + f('cos', a), ['89.999999938', '90.0000000023']),
            ('1-cos(%s)', lambda a: 1 - f('cos', a), ['360.0000001', '0.00000001']),
            ('sin(%s)*180/π-(%s)', lambda a: f('sin', a) * 180 / mpmath.pi - mpmath.mpf(Fraction(a).numerator) / Fraction(a).denominator, ['0.0000003', '-0.00000071']),
            ('cos(%s)', lambda a: f('cos', a), ['89.999955785115492671', '269.9999859073837208058',
                                                 '90.00068530118482483']),
            ('sin(%s)', lambda a: f('sin', a), ['180.000290398178702', '-0.0000000000000012345678']),
            ('tan(%s)-1', lambda a: f('tan', a) - 1, ['44.99999999999999999', '45.000000000012345678']),
            ('1-sin(%s)', lambda a: 1 - f('sin', a), ['89.99999999999999', '90.000000000123456789'])]
    if decimal:
        rows += [('1-sin(%s)', lambda a: 1 - f('sin', a), ['89.97', '90.0025', '89.19']),
                 ('cos(%s)+1', lambda a: f('cos', a) + 1, ['179.99', '180.014']),
                 ('tan(%s)-1', lambda a: f('tan', a) - 1, ['44.999941']),
                 ('sin(%s)-1/2', lambda a: f('sin', a) - mpmath.mpf(1) / 2, ['30.000000054']),
                 ('sin(%s)-sin(123.4)', lambda a: f('sin', a) - f('sin', '123.4'), ['123.4000001'])]
    for text, value, angles in rows:
        for spelled in angles:
            body = text.replace('%s', spelled)
            lines = [body, 'approx(%s)' % body] if decimal else ['approx(%s)' % body]
            for line in lines:
                out.append('%s => %s round10' % (line, r13(value(spelled), C25)))


def deg(name, text):
    """name(text degrees) at 50 digits, the angle the exact decimal typed."""
    a = Fraction(text)
    x = mpmath.mpf(a.numerator) / a.denominator / 180
    return {'sin': mpmath.sinpi(x), 'cos': mpmath.cospi(x)}[name] if name != 'tan' else \
        mpmath.sinpi(x) / mpmath.cospi(x)


def complex_text(z):
    """A complex value as "re,im", each part to 25 digits (0 where it is 0)."""
    z = mpmath.mpc(z)
    return '%s,%s' % tuple('0' if v == 0 else r13(v, C25) for v in (z.real, z.imag))


def cancelling_complex_rows(out):
    """Constants whose parts cancel where the answer is complex, an even
    root or ln of a negative value (Non-Real in Real mode), a function of
    such a difference, a with giving the angle, an identity that is 0,
    values below 1E-104, and the inverse functions in both units. The
    steps rounded each function to 13 digits first: the real part of
    (1+cos(179.9843))+(1-sin(90.0000514))i kept their noise,
    (sin(90.000457)-1)^(1/2) took the root of a noisy difference (0 where
    it fell below the steps, in Real mode too), ln(cos(0.000000222)-1) was
    -infinity, sin(1-sin(90.12)) a unit off, (1-sin(x))|x=89.999997 and
    sin(5E-34)*180/pi-5E-34 0, sin(a)^2-1+cos(a)^2 3.9E-21, sin^-1(0.3)
    17.45760312373 and Radian Decimal 1-sin(1.57) 3.170682000286E-7.
    mpmath at 50 digits on the exact typed angles, written to 25."""
    out.append('# Complex values of cancelling constants, roots and logarithms of negative ones')
    out.append('--decimal --complex --angle deg')
    pi = mpmath.pi
    sums = [('179.9843', '90.0000514'), ('180.000368', '89.9999143'), ('179.99999178', '89.999595'),
            ('180.00603', '90.0000012'), ('180.000000153', '90.0000000741')]
    for a, b in sums:
        body = '(1+cos(%s))+(1-sin(%s))*_i' % (a, b)
        value = complex_text(mpmath.mpc(1 + deg('cos', a), 1 - deg('sin', b)))
        for line in (body, 'approx(%s)' % body):
            out.append('%s => %s cround10' % (line, value))
    for a in ('90.000457', '90.00408', '89.99114', '90.000000326'):
        u = deg('sin', a) - 1
        for line in ('(sin(%s)-1)^(1/2)' % a, '√(sin(%s)-1)' % a):
            out.append('%s => %s cround10' % (line, complex_text(mpmath.sqrt(mpmath.mpc(u)))))
        out.append('(sin(%s)-1)^(1/3) => %s cround10' % (a, complex_text(mpmath.power(mpmath.mpc(u), mpmath.mpf(1) / 3))))
    for a in ('0.00571', '-0.000455', '0.000000222', '0.0000001'):
        u = deg('cos', a) - 1
        out.append('ln(cos(%s)-1) => %s cround10' % (a, complex_text(mpmath.log(mpmath.mpc(u)))))
    out.append('ln(sin(90.0001)-1) => %s cround10' % complex_text(mpmath.log(mpmath.mpc(deg('sin', '90.0001') - 1))))
    out.append('--decimal --real --angle deg')
    for line in ('(sin(90.000000326)-1)^(1/2)', 'ln(cos(0.000000222)-1)', '√(sin(89.999999279)-1)',
                 'approx(ln(sin(90.0000001)-1))'):
        out.append('%s => Non-Real error' % line)
    out.append('# Functions of a cancelling difference, withs, identities that are 0 and values below 1E-104')
    for a in ('90.12', '90.0000012', '89.9931'):
        out.append('sin(1-sin(%s)) => %s round10' % (a, r13(mpmath.sin((1 - deg('sin', a)) * pi / 180), C25)))
    out.append('cos(90-(1-cos(0.37))) => %s round10' % r13(mpmath.sin((1 - deg('cos', '0.37')) * pi / 180), C25))
    for a in ('89.999997', '90.0000000036', '89.97'):
        out.append('(1-sin(x))|x=%s => %s round10' % (a, r13(1 - deg('sin', a), C25)))
    out.append('approx((1+cos(x))|x=180.00002) => %s round10' % r13(1 + deg('cos', '180.00002'), C25))
    for a in ('90.0000000036', '33.000000001'):
        out.append('sin(%s)^2-1+cos(%s)^2 => 0 exact' % (a, a))
    for m, e in ((5, 34), (3, 36), (7, 40)):
        with mpmath.workdps(200):
            x = mpmath.mpf(m) * mpmath.mpf(10) ** -e
            value = mpmath.sin(x * mpmath.pi / 180) * 180 / mpmath.pi - x
        out.append('sin(%d_E-%d)*180/π-%d_E-%d => %s round10' % (m, e, m, e, r13(value, C25)))
    out.append('# Inverse functions rounded once, in degrees and radians')
    for x in ('0.3', '-0.3', '0.7', '0.9999999', '-0.99999999999'):
        q = Fraction(x)
        v = mpmath.mpf(q.numerator) / q.denominator
        for name, f in (('sin⁻¹', mpmath.asin), ('cos⁻¹', mpmath.acos), ('tan⁻¹', mpmath.atan)):
            out.append('%s(%s) => %s round10' % (name, x, r13(f(v) * 180 / pi, C25)))
    out.append('--decimal --complex --angle deg')
    inverse_argument_rows(out, 180 / pi)
    out.append('--decimal --complex --angle rad')
    inverse_argument_rows(out, 1)
    out.append('--decimal --real --angle rad')
    for x in ('0.3', '-0.7', '0.9999999'):
        q = Fraction(x)
        v = mpmath.mpf(q.numerator) / q.denominator
        for name, f in (('sin⁻¹', mpmath.asin), ('cos⁻¹', mpmath.acos), ('tan⁻¹', mpmath.atan)):
            out.append('%s(%s) => %s round10' % (name, x, r13(f(v), C25)))
    out.append('# Radian constants whose terms cancel')
    rad = lambda f, t: {'sin': mpmath.sin, 'cos': mpmath.cos, 'tan': mpmath.tan}[f](mpmath.mpf(Fraction(t).numerator) / Fraction(t).denominator)
    for line, value in (('1-sin(1.57)', 1 - rad('sin', '1.57')), ('1-sin(157/100)', 1 - rad('sin', '1.57')),
                        ('1-cos(0.0001)', 1 - rad('cos', '0.0001')), ('tan(0.7853981)-1', rad('tan', '0.7853981') - 1),
                        ('sin(3.1415926)', rad('sin', '3.1415926')), ('1/(1-cos(0.000002))', 1 / (1 - rad('cos', '0.000002'))),
                        ('approx(1-sin(1.57))', 1 - rad('sin', '1.57'))):
        out.append('%s => %s round10' % (line, r13(value, C25)))
    out.append('--standard --real --angle rad')
    out.append('approx(1-sin(1.57)) => %s round10' % r13(1 - rad('sin', '1.57'), C25))
    out.append('approx(sin⁻¹(3/10)) => %s round10' % r13(mpmath.asin(mpmath.mpf(3) / 10), C25))


def inverse_argument_rows(out, scale):
    """Inverse functions whose argument is itself a rounding: a fraction, a
    root, a quotient of typed decimals, a function value, and arg of a
    complex value with typed parts. Rounded to 13 digits first, the
    argument moved the angle by a unit (cos^-1(1/11) in degrees
    84.78409142957 for 84.784091429546, arg(3.9544+0.75i) 10.73928292262
    for 10.739282922627), and the degree form's steps through 180/pi added
    more. mpmath at 50 digits on the exact arguments (seed 37)."""
    rng = random.Random(37)
    fractions = [Fraction(1, 3), Fraction(-1, 11), Fraction(7, 9), Fraction(2, 7), Fraction(-13, 17), Fraction(29, 30)]
    fractions += [Fraction(rng.randint(-29, 29), rng.randint(2, 30)) for _ in range(10)]
    functions = (('sin⁻¹', mpmath.asin), ('cos⁻¹', mpmath.acos), ('tan⁻¹', mpmath.atan))
    for q in fractions:
        if abs(q) >= 1 or q.denominator == 1:
            continue
        v = mpmath.mpf(q.numerator) / q.denominator
        for name, f in functions:
            out.append('%s(%d/%d) => %s round10' % (name, q.numerator, q.denominator, r13(f(v) * scale, C25)))
    for text, v in (('√(2)/3', mpmath.sqrt(2) / 3), ('√(3)/7', mpmath.sqrt(3) / 7), ('π/7', mpmath.pi / 7),
                    ('ln(2)', mpmath.log(2)), ('(√(5)-1)/2', (mpmath.sqrt(5) - 1) / 2)):
        for name, f in functions:
            if abs(v) < 1 or name == 'tan⁻¹':
                out.append('%s(%s) => %s round10' % (name, text, r13(f(v) * scale, C25)))
    for _ in range(8):
        a = Fraction(rng.randint(-99999, 99999), 10000)
        b = Fraction(rng.randint(1, 99999), 10000) * rng.choice((1, -1))
        v = mpmath.mpf(a.numerator) / a.denominator / (mpmath.mpf(b.numerator) / b.denominator)
        out.append('tan⁻¹((%s)/(%s)) => %s round10' % (decimal_text(a), decimal_text(b), r13(mpmath.atan(v) * scale, C25)))
    for _ in range(8):
        x = Fraction(rng.randint(-99999, 99999), 10000)
        y = Fraction(rng.randint(1, 99999), 10000) * rng.choice((1, -1))
        if rng.random() < 0.4:
            y = Fraction(rng.randint(-9, 9) or 1, rng.randint(2, 9))
        angle = mpmath.atan2(mpmath.mpf(y.numerator) / y.denominator, mpmath.mpf(x.numerator) / x.denominator)
        ytext = decimal_text(y) if y.denominator in (1, 2, 4, 5, 8, 10, 16, 20, 25, 10000) else '%d/%d' % (y.numerator, y.denominator)
        out.append('arg((%s)+(%s)*_i) => %s round10' % (decimal_text(x), ytext, r13(angle * scale, C25)))


def decimal_text(q):
    """A fraction with a terminating decimal as the decimal typed."""
    d = Decimal(q.numerator) / Decimal(q.denominator)
    return format(d.normalize(), 'f')


def main():
    out = ['# Generated by tools/oracles/degree_worked_angle_oracle.py; do not edit.', '--decimal --angle deg']
    typed_rows(out)
    stored_rows(out)
    list_rows(out)
    coordinate_rows(out)
    index_rows(out)
    with_rows(out)
    calculus_rows(out)
    typed_bound_integral_rows(out)
    answer_quotient_rows(out)
    cancelling_calculus_rows(out)
    small_bound_tan_integral_rows(out)
    pole_quotient_rows(out)
    tan_sum_integral_rows(out)
    near_pole_bound_rows(out)
    rounding_rows(out)
    cancelling_approx_rows(out, True)
    cancelling_value_rows(out, True)
    reciprocal_rows(out, True)
    decimal_bound_rows(out, True)
    out.append('--angle deg')
    reciprocal_rows(out, False)
    decimal_bound_rows(out, False)
    standard_tan_integral_rows(out)
    short_sum_digit_rows(out)
    shifted_pole_rows(out)
    cancelling_approx_rows(out, False)
    cancelling_value_rows(out, False)
    cancelling_complex_rows(out)
    with open(OUT, 'w', encoding='utf-8') as f:
        f.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()
