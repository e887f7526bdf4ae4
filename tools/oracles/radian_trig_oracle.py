#!/usr/bin/env python3
"""Writes Decimal-mode answers, in Radian mode, of sin, cos and tan of typed
decimals on and near multiples of pi/2 (k pi/2 for k from 1 to 2E6, so
multiples of pi up to 1E6 pi), where a double read of the decimal keeps
only a few digits of the angle's distance from the multiple.

The oracle is mpmath at 60 digits on the decimal exactly as typed, rounded
half up to 13 significant digits. A value whose 13-digit rounding lies
within 1E-3 of a unit of the last digit from a tie is left out (the double
that carries the last step may round it either way).

Angles: for each k, k pi/2 rounded to 10, 12, 13 and 15 significant
digits, and the 15-digit one moved by one unit of its last digit down and
seven up; k runs over 1 to 12, the powers of ten to 1E6 and their doubles,
and random k up to 2E6 (a fixed seed); a few are negated. Beside them, a
few short typed angles near pi/2, pi and 2 pi (1/tan of one among them),
and m pi/2 less a typed decimal near it (pi/2-1.5707963): the difference
alone rounded once to 13 digits, a function of it taken on the exact
difference (some land near another multiple, where tan has its pole).

An exact integer or fraction beside the decimal (7pi-22-0.0001,
pi-355/113-0.) is exact as typed too: the same rows, alone and under tan;
without the decimal (7pi-22) the sum is rounded once when it is
approximated, alone and as a reciprocal of the exact sum (within a unit):
those rows go to the second file below.
A small whole multiple of such a sum (2*(9pi+28.27433388231)) is one sum:
the product on the exact sum, rounded once, and sin, cos and tan of it.
A decimal coefficient of pi (0.5*pi-1.5707963, 7.*pi-22) holds exact
digits: the same sum as the fraction form. sin, cos and tan of a multiple
of pi beside an integer or fraction alone (sin(2pi-44/7)) are taken on the
exact angle, and so are multiples of pi and integers past 2^24
(6000000pi-18849556).

A second file, tools/oracles/numeric/radian_pi_routes.txt, holds the same
kind of sum reached by other routes: a list of typed decimals beside the
multiple of pi (pi/2-{1.5707963}), element by element, and under sin and
tan, and a whole multiple of such a sum (3*(pi-{3.14159})); and tan(x)-x and its kin near 0 through | and seq, whose 13-digit
steps cancel ("sure" rows: every digit printed right, within one unit of
the last one printed, and right to 11 digits, 9 in a list); and the
multiple of pi by the index of seq, a sum or a product beside a typed
decimal (seq(j*pi/2-1.5707963,j,1,3), a sum of one index to 13 digits,
which prgline also prints from a For loop over that index). A list is
shown to 10 digits: its "near" rows hold the 10-digit rounding, to be
met within one unit of the 10th digit. A list of multiples of pi less a
typed decimal ({pi/2}-1.5707963) is taken element by element as the sum,
and so is sin, cos, tan or 1/tan of it (tan({3pi}+9.42478), each element
the function of the exact sum, shown to 10 digits). A sum or a product of
one index with a typed decimal of 15 digits beside the multiple
(2-(j*pi/6-3022218.93953736) at 5772013) is the typed line: its inner sum
rounded once with every typed digit, then the rest. The Degree part at
its end (after a directive) adds quarter turns whose multiples of pi
cancel beside a nested decimal (32pi-(32pi-90.0), exactly 0, 1, -1 or
Undefined), sin, cos and tan of a multiple of pi alone, and seq of the
index times pi beside a decimal (each of one index also printed by
prgline from a Degree For loop), and sums and products of 11 to 30 such
values, each step rounded to 13 digits in the index's order.
The index rows include an integer beside the multiple (j*pi/2-22 at 14)
and indices past 255, where a sum of one index is that term too.

A third file, tools/oracles/numeric/degree_pi_sums.txt (--decimal --angle
deg), holds such sums typed in Degree mode, a decimal coefficient of pi
among them: the sum rounded once ("exact"),
and its reciprocal and triple, those of the rounded sum within a unit
("near"); its sine and tangent (the sum taken as degrees) on the exact
sum ("exact"); sin, cos and tan in degrees of a multiple of pi beside an
integer or fraction, on the exact angle ("exact"); and the same past 2^24
(2283269pi+7173100, some 10^7 degrees) beside an integer or a decimal,
and sin of twice such a sum, every digit the oracle's ("exact"). sin, cos
and tan in degrees of a list of such multiples beside a decimal, or of
such a multiple beside a list of decimals, element by element (10 digits,
"near"), close the second file after a Degree directive; then a list of
multiples of pi beside a list of decimals, a stored number beside the
index times pi (seq and a sum of one index, after a "> " line that
stores it), sums and products of more than 200 values of sin, cos or tan
of the index times pi (a sum's 13-digit terms added exactly and rounded
once, a product in 13-digit steps; "near"), and after a Standard
directive a multiple of pi or a list of them stored and approximated,
halved and scaled. The third file also holds sin, cos and tan of m*(S)
for whole m past 16 (m times the exact sum), and the first the same in
radians.

Output: tools/oracles/numeric/radian_trig.txt; the directive line
(--decimal --angle rad), groups headed by "# ", then one line per entry:

    <casline input> => <value, 13 digits> <exact|near>

(one value a line; an input taken twice is written once). "exact" rows
must print every digit as written; the one "near" row, a quotient of the
rounded tangent, within one unit of its last digit.

Every digit printed must be the oracle's. The test harnesses read the
lines through casline (radian_trig_vectors.cpp) and prgline
(prgline_program.cpp).

Run:  python3 tools/oracles/radian_trig_oracle.py
"""

import os
import random
from decimal import Context, Decimal, ROUND_HALF_UP
from fractions import Fraction

import mpmath

mpmath.mp.dps = 60
C13 = Context(prec=13, rounding=ROUND_HALF_UP)
ROUTES = os.path.join(os.path.dirname(__file__), 'numeric', 'radian_pi_routes.txt')
DEGREES = os.path.join(os.path.dirname(__file__), 'numeric', 'degree_pi_sums.txt')
OUT = os.path.join(os.path.dirname(__file__), 'numeric', 'radian_trig.txt')
FUNCTIONS = (('sin', mpmath.sin), ('cos', mpmath.cos), ('tan', mpmath.tan))


def r13(value):
    """The 13-digit text, or None near a tie."""
    exact = Decimal(mpmath.nstr(value, 45, min_fixed=1, max_fixed=0))
    d = C13.plus(exact)
    if d == 0:
        return '0'
    unit = Decimal(1).scaleb(d.adjusted() - 12)
    if abs(abs(exact - d) - unit / 2) < unit / 1000:
        return None
    mantissa, exponent = '{:E}'.format(d).split('E')
    if '.' in mantissa:
        mantissa = mantissa.rstrip('0').rstrip('.')
    return '%sE%d' % (mantissa, int(exponent))


def typed(value):
    """A decimal as casline takes it: plain digits with a point."""
    text = format(value, 'f')
    return text if '.' in text else text + '.'


def near(k, digits):
    """k pi/2 rounded to the digits, as a Decimal."""
    exact = Decimal(mpmath.nstr(k * mpmath.pi / 2, 40, min_fixed=1, max_fixed=0))
    return Context(prec=digits, rounding=ROUND_HALF_UP).plus(exact)


def angles(k):
    out = [near(k, digits) for digits in (10, 12, 13, 15)]
    last = near(k, 15)
    unit = Decimal(1).scaleb(last.adjusted() - 14)
    out += [last + step * unit for step in (-1, 7)]
    unique = []
    for angle in out:
        if all(angle != seen for seen in unique):
            unique.append(angle)
    return unique


def rows(out, ks, negate_every):
    for index, k in enumerate(ks):
        for angle in angles(k):
            x = -angle if negate_every and index % negate_every == 0 else angle
            for name, function in FUNCTIONS:
                value = r13(function(mpmath.mpf(str(x))))
                if value is not None:
                    out.append('%s(%s) => %s exact' % (name, typed(x), value))


def short_rows(out):
    out.append('# Short typed angles near pi/2, pi and 2 pi')
    # The quotient divides the tangent's rounded value: one unit either way.
    for text, value, kind in (('sin(3.14159265358)', mpmath.sin(mpmath.mpf('3.14159265358')), 'exact'),
                              ('tan(1.5707963267)', mpmath.tan(mpmath.mpf('1.5707963267')), 'exact'),
                              ('1/tan(6.2831853)', 1 / mpmath.tan(mpmath.mpf('6.2831853')), 'near'),
                              ('tan(1.5707963)', mpmath.tan(mpmath.mpf('1.5707963')), 'exact')):
        value = r13(value)
        if value is not None:
            out.append('%s => %s %s' % (text, value, kind))


def pi_text(k):
    """k pi/2 as typed: pi/2, 3pi/2, 2pi, -5pi/2."""
    whole = k % 2 == 0
    m = k // 2 if whole else k
    head = '-' if m < 0 else ''
    m = abs(m)
    factor = '' if m == 1 else str(m)
    return '%s%s\u03c0%s' % (head, factor, '' if whole else '/2')


def pi_difference_rows(out, rnd):
    """m pi/2 less a typed decimal near it: the difference alone is taken
    with the decimal's exact digits and a wide pi and rounded once to 13
    digits; a function of it is taken on the exact difference. Its first
    digits were the rounded pi's, a 13-digit pi/2 less the typed ones. A
    few differences land near another multiple of pi/2, where the tangent
    has its pole."""
    out.append('# A multiple of pi/2 less a typed decimal near it')
    for k in [1, 2, 3, 4, -1, -3] + [rnd.randint(9, 4000) for _ in range(2)]:
        for digits in (8, 12, 13):
            d = near(k, digits)
            difference = mpmath.mpf(k) * mpmath.pi / 2 - mpmath.mpf(str(d))
            shown = r13(difference)
            if shown is None:
                continue
            typed_line = '%s-%s' % (pi_text(k), typed(d) if d >= 0 else '(%s)' % typed(d))
            out.append('%s => %s exact' % (typed_line, shown))
            for name, function in FUNCTIONS[0::2]:
                value = r13(function(difference))
                if value is not None:
                    out.append('%s(%s) => %s exact' % (name, typed_line, value))
    for k, text in ((1, '3.14159'), (3, '3.1415926'), (4, '4.712389'), (2, '1.5707963'), (-1, '-3.14159265')):
        difference = mpmath.mpf(k) * mpmath.pi / 2 - mpmath.mpf(text)
        typed_line = '%s-%s' % (pi_text(k), text if not text.startswith('-') else '(%s)' % text)
        for name, function in FUNCTIONS:
            value = r13(function(difference))
            if value is not None:
                out.append('%s(%s) => %s exact' % (name, typed_line, value))


def rational_rows(out, alone=None):
    """m pi/k beside an exact integer or fraction and a typed decimal: the
    same sum, the integer or fraction exact too."""
    out.append('# A multiple of pi beside an exact integer or fraction and a typed decimal')
    for m, k, p, q in ((7, 1, 22, 1), (7, 2, 11, 1), (21, 1, 66, 1), (1, 1, 355, 113), (2, 1, 710, 113),
                       (1, 2, 355, 226), (3, 2, 33, 7), (-5, 2, -8, 1), (13, 4, 10, 1), (1, 1, 3, 1)):
        pi = mpmath.mpf(m) * mpmath.pi / k
        rational = mpmath.mpf(p) / q
        pi_part = ('%s\u03c0' % ('' if m == 1 else '-' if m == -1 else m)) + ('' if k == 1 else '/%d' % k)
        rational_text = str(p) if q == 1 else '%d/%d' % (p, q)
        if rational_text.startswith('-'):
            rational_text = '(%s)' % rational_text
        for typed_text in ('0.0001', '0.'):
            difference = pi - rational - mpmath.mpf(typed_text)
            body = '%s-%s-%s' % (pi_part, rational_text, typed_text)
            for text, value in ((body, difference), ('tan(%s)' % body, mpmath.tan(difference))):
                shown = r13(value)
                if shown is not None:
                    out.append('%s => %s exact' % (text, shown))
        if alone is not None:
            # Alone, the sum is rounded once when it is approximated; its
            # reciprocal is taken on the exact sum and rounded once, shown
            # within a unit.
            body = '%s-%s' % (pi_part, rational_text)
            shown = r13(pi - rational)
            if shown is not None:
                alone.append('%s => %s exact' % (body, shown))
                reciprocal = r13(1 / (pi - rational))
                if reciprocal is not None:
                    alone.append('1/(%s) => %s near' % (body, reciprocal))


def scaled_rows(out):
    """A small whole multiple of such a sum, m*(k pi/2 - d): the product is
    taken on the exact sum and rounded once, and so is sin, cos or tan of
    it."""
    out.append('# A whole multiple of a multiple of pi less a typed decimal')
    for m, k, text in ((2, 1, '1.5707963'), (3, 2, '3.14159'), (2, 18, '-28.27433388231'), (-2, 2, '3.14159265359'),
                       (5, 3, '4.71238898'), (16, 4, '6.2831853072'), (7, -1, '-1.5707963268')):
        difference = mpmath.mpf(k) * mpmath.pi / 2 - mpmath.mpf(text)
        typed_text = '(%s)' % text if text.startswith('-') else text
        body = '%d*(%s-%s)' % (m, pi_text(k), typed_text)
        value = m * difference
        for name, function in (('', lambda v: v),) + FUNCTIONS:
            shown = r13(function(value))
            if shown is not None:
                out.append('%s => %s exact' % ('%s(%s)' % (name, body) if name else body, shown))


def r10(value):
    exact = Decimal(mpmath.nstr(value, 45, min_fixed=1, max_fixed=0))
    d = Context(prec=10, rounding=ROUND_HALF_UP).plus(exact)
    mantissa, exponent = '{:E}'.format(d).split('E')
    if '.' in mantissa:
        mantissa = mantissa.rstrip('0').rstrip('.')
    return '%sE%d' % (mantissa, int(exponent))


def r17(value):
    return mpmath.nstr(value, 17, min_fixed=1, max_fixed=0).replace('e', 'E')


def route_rows(out):
    """The sum of a multiple of pi and typed decimals reached through a list,
    and cancelling tangents through | and seq."""
    out.append('# A multiple of pi less a list of typed decimals, element by element')
    for k, texts in ((1, ('1.5707963',)), (2, ('1.5707963', '3.14159')), (4, ('3.1415926', '4.712389', '6.2831853')),
                     (3, ('4.71238898', '4.7123889804')), (-1, ('-1.570796',))):
        pairs = [(text, mpmath.mpf(k) * mpmath.pi / 2 - mpmath.mpf(text)) for text in texts]
        values = [difference for _, difference in pairs]
        elements = ','.join(texts)
        pi = pi_text(k)
        mirrored = '(%s)' % pi if pi.startswith('-') else pi
        out.append('%s-{%s} => {%s} near' % (pi, elements, ','.join(r10(v) for v in values)))
        out.append('-{%s}+%s => {%s} near' % (elements, mirrored, ','.join(r10(v) for v in values)))
        for name, function in (('sin', mpmath.sin), ('tan', mpmath.tan)):
            out.append('%s(%s-{%s}) => {%s} near' % (name, pi, elements,
                                                    ','.join(r10(function(v)) for v in values)))
    out.append('# A list of multiples of pi less a typed decimal, element by element')
    for ks, text in (((1,), '1.5707963'), ((1, 2), '1.5707963'), ((10,), '15.70796326795'), ((3, 4), '4.712389')):
        values = [mpmath.mpf(k) * mpmath.pi / 2 - mpmath.mpf(text) for k in ks]
        elements = ','.join(pi_text(k) for k in ks)
        out.append('{%s}-%s => {%s} near' % (elements, text, ','.join(r10(v) for v in values)))
        out.append('1/({%s}-%s) => {%s} near' % (elements, text, ','.join(r10(1 / v) for v in values)))
    out.append('# sin, cos and tan of a list of multiples of pi beside a typed decimal, element by element')
    # Each element is the typed sum, the function taken on its exact value;
    # the reciprocal is that of the tangent's 13 digits, within the 10th.
    for ks, sign, text, m in (((6,), '+', '9.42478', 1), ((1,), '+', '1.57079633', 1), ((12,), '+', '18.85', 2),
                              ((1, 3), '-', '1.5707963', 1), ((4000000,), '-', '6283185.307', 1),
                              ((40000000, 2), '-', '62831853.07', 1), ((-6,), '+', '9.4247779', -3)):
        elements = ','.join(pi_text(k) for k in ks)
        step = mpmath.mpf(text) if sign == '+' else -mpmath.mpf(text)
        values = [m * (mpmath.mpf(k) * mpmath.pi / 2 + step) for k in ks]
        body = '{%s}%s%s' % (elements, sign, text)
        if m != 1:
            body = '%d*(%s)' % (m, body)
        for name, function in FUNCTIONS:
            out.append('%s(%s) => {%s} near' % (name, body, ','.join(r10(function(v)) for v in values)))
        out.append('1/tan(%s) => {%s} near' % (body, ','.join(r10(1 / mpmath.tan(v)) for v in values)))
    out.append('# A whole multiple of a multiple of pi less a list of typed decimals')
    for m, k, texts in ((3, 2, ('3.14159', '3.1415926')), (2, 18, ('-28.27433388231',)), (-2, 1, ('1.5707963',))):
        values = [m * (mpmath.mpf(k) * mpmath.pi / 2 - mpmath.mpf(text)) for text in texts]
        body = '%d*(%s-{%s})' % (m, pi_text(k), ','.join(texts))
        out.append('%s => {%s} near' % (body, ','.join(r10(v) for v in values)))
        out.append('sin(%s) => {%s} near' % (body, ','.join(r10(mpmath.sin(v)) for v in values)))
    out.append('# tan less its first terms near 0 through | and seq: every digit shown right')
    for x in ('0.007', '0.0031', '-0.0123', '0.02', '0.0915'):
        X = mpmath.mpf(x)
        for form, value in (('tan(x)-x', mpmath.tan(X) - X), ('tan(x)-sin(x)', mpmath.tan(X) - mpmath.sin(X)),
                            ('2*tan(x)-tan(2*x)', 2 * mpmath.tan(X) - mpmath.tan(2 * X))):
            out.append('%s|x=%s => %s sure' % (form, x, r17(value)))
            out.append('seq(%s,x,%s,%s) => {%s} sure' % (form, x, x, r17(value)))


def index_rows(out):
    """A multiple of pi by the index of seq, a sum or a product beside a typed
    decimal: each value as the typed line takes it, the sum with a wide pi
    rounded once, sin, cos and tan on the exact difference. A sum or a
    product of one index is that value to 13 digits; a list shows 10."""
    out.append('# A multiple of pi by the index of seq, a sum or a product, beside a typed decimal')
    for k, text in ((1, '1.5707963'), (2, '3.14159'), (3, '4.71238898'), (4, '6.2831853'), (-1, '-1.570796'),
                    (7, '10.99557429'), (2, '3.1415926536'), (5, '7.8539816'), (-4, '-6.28318530718'),
                    (14, '22'), (9, '14')):
        typed_text = '(%s)' % text if text.startswith('-') else text
        body = 'j*\u03c0/2-%s' % typed_text
        value = mpmath.mpf(k) * mpmath.pi / 2 - mpmath.mpf(text)
        values = [mpmath.mpf(j) * mpmath.pi / 2 - mpmath.mpf(text) for j in (k, k + 1, k + 2)]
        out.append('seq(%s,j,%d,%d) => {%s} near' % (body, k, k + 2, ','.join(r10(v) for v in values)))
        for name, function in (('', lambda v: v),) + FUNCTIONS:
            shown = r13(function(value))
            if shown is None:
                continue
            term = '%s(%s)' % (name, body) if name else body
            out.append('\u03a3(%s,j,%d,%d) => %s exact' % (term, k, k, shown))
            if name in ('', 'tan'):
                out.append('\u03a0(%s,j,%d,%d) => %s exact' % (term, k, k, shown))
        out.append('seq(tan(%s),j,%d,%d) => {%s} near' % (body, k, k + 2,
                                                        ','.join(r10(mpmath.tan(v)) for v in values)))
        shown = r13(mpmath.sin(3 * value))
        if shown is not None:
            out.append('\u03a3(sin(3*(%s)),j,%d,%d) => %s exact' % (body, k, k, shown))
            out.append('seq(sin(3*(%s)),j,%d,%d) => {%s} near' % (body, k, k, r10(mpmath.sin(3 * value))))
    out.append('# A sum or a product of one index past 255, as the typed line')
    for k, text, m in ((256, '402.123891511', 1), (512, '804.247719318', 1), (1981, '3111.03125', 3),
                       (4001, '6284.5', 1)):
        body = 'j*\u03c0/2-%s' % text
        if m != 1:
            body = '%d*(%s)' % (m, body)
        value = m * (mpmath.mpf(k) * mpmath.pi / 2 - mpmath.mpf(text))
        for name, function in (('', lambda v: v), ('sin', mpmath.sin)):
            shown = r13(function(value))
            if shown is None:
                continue
            term = '%s(%s)' % (name, body) if name else body
            out.append('\u03a3(%s,j,%d,%d) => %s exact' % (term, k, k, shown))
            out.append('\u03a0(%s,j,%d,%d) => %s exact' % (term, k, k, shown))
    out.append('# A sum or a product of one index beside a typed decimal of 15 digits, as the typed line')
    # The typed line keeps every digit of the decimal: the sum inside with
    # the wide pi rounded once, then the rest.
    for k, m, d, outer in ((5772013, 6, '3022218.93953736', 2), (917, 3, '960.292398074136', 1),
                           (40001, 4, '31416.7006256812', -1)):
        body = 'j*\u03c0/%d-%s' % (m, d)
        inner = mpmath.mpf(k) * mpmath.pi / m - mpmath.mpf(d)
        inner13 = mpmath.mpf(r13(inner))
        value = outer - inner13
        term = '%d-(%s)' % (outer, body) if outer >= 0 else '(%d)-(%s)' % (outer, body)
        shown = r13(value)
        if shown is not None:
            out.append('\u03a3(%s,j,%d,%d) => %s exact' % (term, k, k, shown))
            out.append('\u03a0(%s,j,%d,%d) => %s exact' % (term, k, k, shown))
    for j0, j1 in ((1, 8), (9, 12)):
        values = [mpmath.sin(mpmath.mpf(j) * mpmath.pi / 2 + mpmath.mpf('0.1')) for j in range(j0, j1 + 1)]
        out.append('seq(sin(j*\u03c0/2+0.1),j,%d,%d) => {%s} near' % (j0, j1, ','.join(r10(v) for v in values)))


def coefficient_rows(out):
    """A multiple of pi written with a decimal coefficient (0.5pi, 7.*pi):
    the coefficient's digits are exact, so the sum is the one of the fraction
    form, rounded once."""
    out.append('# A decimal coefficient of pi beside a typed decimal or an integer')
    for coefficient, rest in (('0.5', '1.5707963'), ('2.5', '7.853981634'), ('1.5', '4.71238898'),
                              ('2.7', '8.4823'), ('7.', '22'), ('10.5', '32.98672286269'), ('0.25', '0.785398'),
                              ('14.', '43.98229715'), ('-3.5', '(-10.995574)')):
        value = mpmath.mpf(coefficient) * mpmath.pi - mpmath.mpf(rest.strip('()'))
        rounded = mpmath.mpf(r13(value))
        # The reciprocal is that of the rounded sum, within a unit.
        for text, v, kind in (('%s*\u03c0-%s' % (coefficient, rest), value, 'exact'),
                              ('1/(%s*\u03c0-%s)' % (coefficient, rest), 1 / rounded, 'near'),
                              ('sin(%s*\u03c0-%s)' % (coefficient, rest), mpmath.sin(value), 'exact')):
            shown = r13(v)
            if shown is not None:
                out.append('%s => %s %s' % (text, shown, kind))


def rational_trig_rows(out):
    """sin, cos and tan of a multiple of pi beside an exact integer or
    fraction alone: the angle is exact, the function taken on it."""
    out.append('# sin, cos and tan of a multiple of pi beside an integer or fraction')
    for pi_part, k, rational_text, rational in (('2\u03c0', 4, '44/7', mpmath.mpf(44) / 7),
                                                ('9*\u03c0/2', 9, '(41/3)', mpmath.mpf(41) / 3),
                                                ('17*\u03c0/6', mpmath.mpf(17) / 3, '9', 9),
                                                ('25*\u03c0/4', mpmath.mpf(25) / 2, '(-20)', -20),
                                                ('\u03c0', 2, '355/113', mpmath.mpf(355) / 113),
                                                ('3*(7\u03c0', 42, '66)', 198)):
        value = mpmath.mpf(k) * mpmath.pi / 2 - rational
        for name, function in FUNCTIONS:
            shown = r13(function(value))
            if shown is not None:
                out.append('%s(%s-%s) => %s exact' % (name, pi_part, rational_text, shown))


def large_rows(out):
    """Multiples of pi and integers or fractions past 2^24: read exactly as
    the small ones are."""
    out.append('# A multiple of pi beside an integer or fraction past 2^24')
    pi = mpmath.pi
    for text, value, kind in (
            ('6000000\u03c0-18849556', 6000000 * pi - 18849556, 'exact'),
            ('16777216-5340354\u03c0', 16777216 - 5340354 * pi, 'exact'),
            ('1/(\u03c0-80143857/25510582)', 1 / (pi - mpmath.mpf(80143857) / 25510582), 'near'),
            ('sin(33554432-10680707\u03c0)', mpmath.sin(33554432 - 10680707 * pi), 'exact'),
            ('tan(17975604*\u03c0-56472025.470239)', mpmath.tan(17975604 * pi - mpmath.mpf('56472025.470239')), 'exact'),
            ('1234567890123\u03c0/1000000-3878509.448876', 1234567890123 * pi / 1000000 - mpmath.mpf('3878509.448876'),
             'exact')):
        shown = r13(value)
        if shown is not None:
            out.append('%s => %s %s' % (text, shown, kind))


def degree_rows(out, lists):
    """The same sums typed in Degree mode: the sum is unit-free, and sin,
    cos and tan of it take the sum as degrees. The sum is rounded once; its
    reciprocal and multiple are those of the rounded sum, within a unit;
    sin, cos and tan are taken on the exact sum. The rows with lists go to
    lists."""
    out.append('# A multiple of pi beside a typed decimal, in degrees')
    for pi_part, k, rest in (('\u03c0/2', 1, '1.5707963'), ('5*\u03c0', 10, '15.70796326795'),
                             ('37*\u03c0/4', mpmath.mpf(37) / 2, '29.0597'), ('30*\u03c0', 60, '94.248'),
                             ('3\u03c0/2', 3, '4.712389'), ('-\u03c0', -2, '(-3.14159)'),
                             ('2\u03c0', 4, '6.2831853072'), ('0.5*\u03c0', 1, '1.5707963'), ('7.*\u03c0', 14, '22'),
                             ('10.5*\u03c0', 21, '32.98672286269')):
        value = mpmath.mpf(k) * mpmath.pi / 2 - mpmath.mpf(rest.strip('()'))
        rounded = mpmath.mpf(r13(value))
        body = '%s-%s' % (pi_part, rest)
        for text, v, kind in ((body, value, 'exact'), ('1/(%s)' % body, 1 / rounded, 'near'),
                              ('3*(%s)' % body, 3 * rounded, 'near'),
                              ('sin(%s)' % body, mpmath.sin(value * mpmath.pi / 180), 'exact'),
                              ('tan(%s)' % body, mpmath.tan(value * mpmath.pi / 180), 'exact')):
            shown = r13(v)
            if shown is not None:
                out.append('%s => %s %s' % (text, shown, kind))
    out.append('# sin, cos and tan in degrees of a multiple of pi beside an integer or fraction')
    for pi_part, k, rational_text, rational in (('-18*\u03c0', -36, '(-58)', -58), ('7\u03c0', 14, '44/3', mpmath.mpf(44) / 3),
                                                ('-5\u03c0/2', -5, '(-8)', -8), ('\u03c0', 2, '355/113', mpmath.mpf(355) / 113)):
        angle = mpmath.mpf(k) * mpmath.pi / 2 - rational
        for name, function in FUNCTIONS:
            shown = r13(function(angle * mpmath.pi / 180))
            if shown is not None:
                out.append('%s(%s-%s) => %s exact' % (name, pi_part, rational_text, shown))
    out.append('# sin, cos and tan in degrees of a multiple of pi past 2^24 beside an integer or a decimal')
    # The angle, past 10^7 degrees, is reduced by quarter turns on its exact
    # value: every digit of the function is the oracle's.
    rnd = random.Random(1016)
    cases = [(2283269, 1, '7173100'), (2224168, 1, '6987430.'), (-17197592, 1, '54027829'),
             (13557052, 6, '-7098455.92792247')]
    for _ in range(8):
        m = rnd.choice([-1, 1]) * rnd.randint(2 ** 24, 2 * 10 ** 7)
        k = rnd.choice([1, 2, 3, 4, 6])
        near_value = mpmath.mpf(m) * mpmath.pi / k
        text = str(int(mpmath.nint(near_value)) + rnd.randint(-300, 300))
        if rnd.random() < 0.5:
            text = mpmath.nstr(mpmath.mpf(text) + mpmath.mpf(rnd.randint(0, 10 ** 6)) / 10 ** 6, 15, strip_zeros=False)
        cases.append((m, k, text))
    for m, k, text in cases:
        angle = mpmath.mpf(m) * mpmath.pi / k + mpmath.mpf(text)
        pi_part = '%d*\u03c0' % m + ('' if k == 1 else '/%d' % k)
        rest = '+%s' % text if not text.startswith('-') else '+(%s)' % text
        body = pi_part + rest
        for name, function in FUNCTIONS:
            shown = r13(function(angle * mpmath.pi / 180))
            if shown is not None:
                out.append('%s(%s) => %s exact' % (name, body, shown))
        shown = r13(mpmath.sin(2 * angle * mpmath.pi / 180))
        if shown is not None:
            out.append('sin(2*(%s)) => %s exact' % (body, shown))
    out = lists
    out.append('# sin, cos and tan in degrees of a list of multiples of pi past 2^24 beside a decimal, or of such')
    out.append('# a multiple beside a list of decimals, element by element')
    # Each element the function of its exact sum in degrees, shown to 10
    # digits.
    for parts, rest, m in (((2224168, 1), '+6987430.', 1), ((-17197592, 2), '+54027829.5', 1),
                           ((2283269,), '+7173100.', 2), ((-36, 14), '+58.', 1)):
        texts = ['%d*\u03c0' % p for p in parts]
        body = '{%s}%s' % (','.join(texts), rest)
        angles = [m * (mpmath.mpf(p) * mpmath.pi + mpmath.mpf(rest)) for p in parts]
        if m != 1:
            body = '%d*(%s)' % (m, body)
        for name, function in FUNCTIONS:
            out.append('%s(%s) => {%s} near' % (name, body, ','.join(r10(function(a * mpmath.pi / 180)) for a in angles)))
    rests = ('7173100.', '7173101.', '-7173099.75')
    angles = [2283269 * mpmath.pi + mpmath.mpf(r) for r in rests]
    for name, function in FUNCTIONS:
        out.append('%s(2283269*\u03c0+{%s}) => {%s} near' % (name, ','.join(rests),
                                                            ','.join(r10(function(a * mpmath.pi / 180)) for a in angles)))


def degree_route_rows(out):
    """Degree-mode rows of other shapes and routes (after the Degree
    directive of the second file): quarter turns whose multiples of pi
    cancel beside a decimal, written nested (32pi-(32pi-90.0)), exactly 0,
    1, -1 or Undefined, and a nested sum that is no quarter turn, every
    digit; sin, cos and tan of a multiple of pi alone, every digit (as
    m*pi+0. is taken); and seq of the index times pi beside a typed decimal,
    alone, as a reciprocal and under tan (10 digits, "near"), each also
    printed by prgline from a Degree For loop over that index."""
    out.append('# Quarter turns in degrees whose multiples of pi cancel beside a decimal, written nested')
    rnd = random.Random(5161)
    for _ in range(18):
        k = rnd.choice([1, 2, 3, 4, 6])
        m = rnd.choice([-1, 1]) * rnd.choice([rnd.randint(1, 40), rnd.randint(41, 10 ** 6), rnd.randint(10 ** 6, 10 ** 9)])
        q = rnd.randint(-12, 12)
        c = str(90 * q) + rnd.choice(['.', '.0'])
        p = '%d*\u03c0' % m + ('' if k == 1 else '/%d' % k)
        p = '(%s)' % p if m < 0 else p
        c = '(%s)' % c if c.startswith('-') else c
        body = rnd.choice(['%s-(%s-%s)', '-(%s-%s)+%s'])
        body = body % ((p, p, c) if body.startswith('%s') else (p, c, p))
        name = rnd.choice(['sin', 'cos', 'tan'])
        want = {'sin': ['0', '1', '0', '-1'], 'cos': ['1', '0', '-1', '0'],
                'tan': ['0', 'Undefined', '0', 'Undefined']}[name][q % 4]
        out.append('%s(%s) => %s exact' % (name, body, want))
    out.append('tan(2*(7*\u03c0-(7*\u03c0-45.))) => Undefined exact')
    for name, function in FUNCTIONS:
        shown = r13(function(mpmath.mpf('30.5') * mpmath.pi / 180))
        out.append('%s(95976*\u03c0-(95976*\u03c0-30.5)) => %s exact' % (name, shown))
    out.append('# sin, cos and tan in degrees of a multiple of pi alone, up to 1E9 pi')
    for e in range(1, 10):
        for _ in range(2):
            k = rnd.choice([1, 2, 3, 4, 6])
            m = rnd.choice([-1, 1]) * rnd.randint(10 ** (e - 1), 10 ** e)
            name, function = rnd.choice(FUNCTIONS)
            shown = r13(function(mpmath.mpf(m) * mpmath.pi / k * mpmath.pi / 180))
            if shown is not None:
                out.append('%s(%d*\u03c0%s) => %s exact' % (name, m, '' if k == 1 else '/%d' % k, shown))
    out.append('# seq in degrees of its index times pi beside a typed decimal')
    # Each decimal near the multiple at the index, to 10-14 digits; a body
    # of one index is also a For loop's (prgline_program.cpp).
    for j, k, digits in ((8, 1, 10), (7, 4, 14), (3, 2, 12), (917, 3, 13), (40001, 6, 13), (-5, 1, 11)):
        d = Decimal(mpmath.nstr(mpmath.mpf(j) * mpmath.pi / k, digits, min_fixed=1, max_fixed=0))
        part = 'j*\u03c0' + ('' if k == 1 else '/%d' % k)
        value = mpmath.mpf(j) * mpmath.pi / k - mpmath.mpf(str(d))
        rest = '+(%s)' % (-d) if d > 0 else '+%s' % (-d)
        rounded = mpmath.mpf(r13(value))
        for body, v in (('%s%s' % (part, rest), value), ('1/(%s%s)' % (part, rest), 1 / rounded),
                        ('tan(%s+(90-%s))' % (part, d) if d > 0 else 'tan(%s+(90+%s))' % (part, -d),
                         mpmath.tan((90 + value) * mpmath.pi / 180))):
            out.append('seq(%s,j,%d,%d) => {%s} near' % (body, j, j, r10(v)))
    values = [1 / mpmath.mpf(r13(mpmath.mpf(j) * mpmath.pi / 4 - mpmath.mpf('5.4977871437821'))) for j in range(7, 11)]
    out.append('seq(1/(j*\u03c0/4-5.4977871437821),j,7,10) => {%s} near' % ','.join(r10(v) for v in values))


def long_index_rows(out):
    """A sum or a product of 11 to 30 values of the index times pi beside a
    typed decimal (unit-free, the same in either mode): each term the
    typed line's value (its wide sum rounded once, then the reciprocal),
    and each + or * rounded half up to 13 digits in the order of the
    index, as the sign's steps are; the 13-digit result within a unit."""
    out.append('# A sum or a product of 11 to 30 values of the index times pi beside a typed decimal')
    pi = mpmath.pi

    def d13(x):
        return C13.plus(Decimal(mpmath.nstr(x, 45, min_fixed=1, max_fixed=0)))

    cases = [('sum', 1, '105683544.43', 33640117, 33640127, False), ('sum', 2, '43775430.', 27868304, 27868333, False),
             ('sum', 4, '5.4977871437821', 7, 36, True), ('prod', 6, '-6.806784082778', -13, 7, True)]
    rnd = random.Random(8140)
    for _ in range(8):
        k = rnd.choice([1, 2, 3, 4, 6])
        lo = rnd.choice([-1, 1]) * rnd.randint(10 ** 3, 10 ** 8)
        d = str(Decimal(mpmath.nstr(lo * pi / k, rnd.randint(10, 14), min_fixed=1, max_fixed=0)))
        cases.append((rnd.choice(['sum', 'prod']), k, d, lo, lo + rnd.randint(10, 29), rnd.random() < 0.5))
    for kind, k, d, lo, hi, reciprocal in cases:
        part = 'j*\u03c0' + ('' if k == 1 else '/%d' % k)
        rest = '-%s' % d if not d.startswith('-') else '+%s' % d[1:]
        body = part + rest
        total = Decimal(0) if kind == 'sum' else Decimal(1)
        for j in range(lo, hi + 1):
            term = d13(mpmath.mpf(j) * pi / k - mpmath.mpf(d))
            if reciprocal:
                term = d13(1 / mpmath.mpf(str(term)))
            total = C13.plus(total + term) if kind == 'sum' else C13.plus(total * term)
        shown = r13(mpmath.mpf(str(total)))
        if shown is not None:
            sign = '\u03a3' if kind == 'sum' else '\u03a0'
            out.append('%s(%s,j,%d,%d) => %s near' % (sign, '1/(%s)' % body if reciprocal else body, lo, hi, shown))


def plain_degree_rows(out):
    """sin, cos and tan in degrees of a plain multiple of pi (its angle pi/6
    degrees, not radians): loaded as an answer, its angle was turned into
    radians twice."""
    out.append('# sin, cos and tan in degrees of a plain multiple of pi')
    for text, angle, function in (('cos(\u03c0/6)', mpmath.pi / 6, mpmath.cos), ('cos(\u03c0)', mpmath.pi, mpmath.cos),
                                  ('sin(\u03c0)', mpmath.pi, mpmath.sin), ('tan(\u03c0/4)', mpmath.pi / 4, mpmath.tan),
                                  ('sin(2*(4*\u03c0/2+6))', 2 * (2 * mpmath.pi + 6), mpmath.sin)):
        shown = r13(function(angle * mpmath.pi / 180))
        if shown is not None:
            out.append('%s => %s near' % (text, shown))


def wide_scaled_rows(out):
    """A whole multiple past 16 of a multiple of pi less a typed decimal, in
    radians: m times the exact sum, rounded once, and sin, cos and tan of
    it."""
    out.append('# A large whole multiple of a multiple of pi less a typed decimal')
    for m, k, text in ((17, 1, '1.5707963'), (1000, 2, '3.14159'), (-4096, 4, '6.2831853072'),
                       (99999, 3, '4.71238898'), (250, -1, '-1.5707963268')):
        difference = mpmath.mpf(k) * mpmath.pi / 2 - mpmath.mpf(text)
        typed_text = '(%s)' % text if text.startswith('-') else text
        body = '%d*(%s-%s)' % (m, pi_text(k), typed_text)
        value = m * difference
        for name, function in (('', lambda v: v),) + FUNCTIONS:
            shown = r13(function(value))
            if shown is not None:
                out.append('%s => %s exact' % ('%s(%s)' % (name, body) if name else body, shown))


def degree_scaled_rows(out):
    """sin, cos and tan in degrees of m*(S), S a multiple of pi beside an
    integer or a typed decimal, for m past the few times a sum's terms are
    written out: m times the exact sum, every digit the oracle's."""
    out.append('# sin, cos and tan in degrees of a large whole multiple of a multiple of pi beside a number')
    rnd = random.Random(1017)
    cases = [(1000, 1, 1, '30'), (1000, 1, 1, '30.'), (17, 1, 2, '-1.5707963'), (-250, 37, 4, '29.0597'),
             (99999, 2283, 1, '-7172.'), (4096, -5, 6, '2.618'), (-31, 1, 1, '-3.14159')]
    for _ in range(6):
        k = rnd.choice([1, 2, 3, 4, 6])
        p = rnd.choice([-1, 1]) * rnd.randint(1, 10 ** 4)
        near_value = mpmath.mpf(p) * mpmath.pi / k
        text = format(Decimal(mpmath.nstr(-near_value, rnd.randint(8, 13), min_fixed=1, max_fixed=0)), 'f')
        cases.append((rnd.choice([-1, 1]) * rnd.randint(17, 10 ** 5 // (abs(p) + 1) + 17), p, k, text))
    for m, p, k, text in cases:
        angle = m * (mpmath.mpf(p) * mpmath.pi / k + mpmath.mpf(text))
        pi_part = ('%d*\u03c0' % p if p not in (1, -1) else ('-' if p < 0 else '') + '\u03c0') + \
            ('' if k == 1 else '/%d' % k)
        rest = '+(%s)' % text if text.startswith('-') else '+%s' % text
        body = '%d*(%s%s)' % (m, pi_part, rest)
        for name, function in FUNCTIONS:
            shown = r13(function(angle * mpmath.pi / 180))
            if shown is not None:
                out.append('%s(%s) => %s exact' % (name, body, shown))


def degree_list_pair_rows(out):
    """sin, cos and tan in degrees of a list of multiples of pi beside a list
    of decimals of its length, element by element on each exact sum (10
    digits)."""
    out.append('# sin, cos and tan in degrees of a list of multiples of pi beside a list of decimals')
    rnd = random.Random(1018)
    cases = [((1, 2), ('0.5', '1.5'), '+'), ((2224168, 1), ('6987430.', '-0.25'), '+'),
             ((-36, 14, 5), ('58.', '-43.982297', '15.70796'), '+'), ((3, 40000), ('9.42478', '125663.7'), '-')]
    for _ in range(4):
        ps = [rnd.choice([-1, 1]) * rnd.randint(1, 10 ** 6) for _ in range(rnd.randint(2, 3))]
        texts = [format(Decimal(mpmath.nstr(mpmath.mpf(p) * mpmath.pi, rnd.randint(9, 13), min_fixed=1, max_fixed=0)),
                        'f') for p in ps]
        cases.append((tuple(ps), tuple(texts), '-'))
    for ps, texts, sign in cases:
        pis = '{%s}' % ','.join('%d*\u03c0' % p for p in ps)
        decimals = '{%s}' % ','.join(texts)
        step = 1 if sign == '+' else -1
        angles = [mpmath.mpf(p) * mpmath.pi + step * mpmath.mpf(t) for p, t in zip(ps, texts)]
        for name, function in FUNCTIONS:
            values = ','.join(r10(function(a * mpmath.pi / 180)) for a in angles)
            out.append('%s(%s%s%s) => {%s} near' % (name, pis, sign, decimals, values))
        if sign == '+':
            values = ','.join(r10(mpmath.sin(a * mpmath.pi / 180)) for a in angles)
            out.append('sin(%s+%s) => {%s} near' % (decimals, pis, values))


def exact_degree_value(name, angle):
    """name(angle degrees) of a rational angle: '0' or 'Undefined' where the
    value is exact, else its mpf."""
    turn = angle % 180
    if turn == 0 and name != 'cos':
        return '0'
    if turn == 90 and name != 'sin':
        return 'Undefined' if name == 'tan' else '0'
    x = mpmath.mpf(angle.numerator) / angle.denominator * mpmath.pi / 180
    return dict(FUNCTIONS)[name](x)


def degree_stored_index_rows(out, sums):
    """seq and a sum in degrees of sin, cos or tan of a stored number beside
    the index times a multiple of pi: each value on the exact angle (a list
    to 10 digits in out; a sum of one index, every digit, in sums). Each
    group stores its number on a "> " line first."""
    out.append('# A stored number beside the index times pi, in degrees')
    if sums is not out:
        sums.append('# A sum of one index of a stored number beside the index times pi, in degrees')
    rnd = random.Random(1019)
    stores = [('7', Fraction(7)), ('0.5', Fraction(1, 2)), ('-123.456', Fraction(-123456, 1000)),
              ('45', Fraction(45)), ('3/8', Fraction(3, 8)), ('2718.28', Fraction(271828, 100))]
    for text, a in stores:
        k = rnd.choice([1, 2, 4, 6])
        part = 'j*\u03c0' + ('' if k == 1 else '/%d' % k)
        out.append('> %s->a' % text)
        if sums is not out:
            sums.append('> %s->a' % text)
        for body, rational, pis in (('a+%s' % part, a, 1), ('%s-a' % part, -a, 1), ('2*a-%s' % part, 2 * a, -1)):
            lo = rnd.choice([1, rnd.randint(-20, 20), rnd.randint(1000, 10 ** 6)])
            hi = lo + rnd.randint(3, 12)
            name, function = rnd.choice(FUNCTIONS)

            def value(j):
                if j == 0:
                    return exact_degree_value(name, rational)
                return function((mpmath.mpf(rational.numerator) / rational.denominator +
                                 pis * mpmath.mpf(j) * mpmath.pi / k) * mpmath.pi / 180)

            def shown(v, rounding):
                return v if isinstance(v, str) else rounding(v)
            out.append('seq(%s(%s),j,%d,%d) => {%s} near' % (
                name, body, lo, hi, ','.join(shown(value(j), r10) for j in range(lo, hi + 1))))
            j = rnd.randint(lo, hi)
            text = shown(value(j), r13)
            if text is not None and text != 'Undefined':
                sums.append('\u03a3(%s(%s),j,%d,%d) => %s exact' % (name, body, j, j, text))


def degree_long_range_rows(out):
    """A sum or a product of more than 200 values of sin, cos or tan in
    degrees of the index times a multiple of pi (beside a typed decimal or
    alone, or beside a stored number): the exact sum or product of the
    terms on their exact angles, every digit ("exact"). Each term rounded
    to 13 digits first, the sum of sin(j*pi) from 1 to 228 was off from its
    10th digit."""
    out.append('# A sum or a product of more than 200 values of sin, cos or tan of the index times pi, in degrees')
    cases = [('sum', 'sin', 1, 1, '', 1, 300), ('sum', 'cos', 1, 2, '', 1, 257), ('sum', 'sin', 1, 6, '+0.5', -40, 400),
             ('sum', 'tan', 3, 4, '-12.25', 1000, 1700), ('prod', 'cos', 1, 10, '', 1, 280),
             ('sum', 'cos', 7, 3, '+30.', 99000, 99999), ('sum', 'sin', 1, 1, '', 1, 228),
             ('prod', 'sin', 2, 3, '+7.5', 1, 240), ('sum', 'a*j', 0, 1, '', 1, 230), ('prod', 'a', 1, 2, '', 7, 250)]
    stored = False
    # The same sum under approx in Standard mode.
    standard = ['--standard --angle deg']
    for kind, name, p, k, rest, lo, hi in cases:
        if name.startswith('a'):
            # A stored 5 beside the index: sin(a*j) alone, and cos(a+j*pi/2).
            if not stored:
                out.append('> 5->a')
                stored = True
            function, typed_name = (mpmath.sin, 'sin') if name == 'a*j' else (mpmath.cos, 'cos')
            body = 'a*j' if name == 'a*j' else 'a+j*\u03c0/2'
            angles = [5 * j if name == 'a*j' else 5 + mpmath.mpf(j) * mpmath.pi / 2 for j in range(lo, hi + 1)]
        else:
            function, typed_name = dict(FUNCTIONS)[name], name
            body = 'j*\u03c0' + ('' if p == 1 else '*%d' % p) + ('' if k == 1 else '/%d' % k) + rest
            angles = [mpmath.mpf(j) * p * mpmath.pi / k + (mpmath.mpf(rest) if rest else 0) for j in range(lo, hi + 1)]
        total = mpmath.mpf(0) if kind == 'sum' else mpmath.mpf(1)
        for angle in angles:
            value = function(mpmath.mpf(angle) * mpmath.pi / 180)
            total = total + value if kind == 'sum' else total * value
        shown = r13(total)
        if shown is not None:
            sign = '\u03a3' if kind == 'sum' else '\u03a0'
            out.append('%s(%s(%s),j,%d,%d) => %s exact' % (sign, typed_name, body, lo, hi, shown))
            if (kind, name, lo, hi) == ('sum', 'sin', 1, 228):
                standard.append('approx(%s(%s(%s),j,%d,%d)) => %s exact' % (sign, typed_name, body, lo, hi, shown))
    out.append('# A sum or a product of sums, products and powers of such functions, the index past 10^5, in degrees')
    shapes = [('sum', '2*sin(j*\u03c0*7+52296.43)', lambda j: 2 * degree_sin(7 * j, '52296.43'), 616094, 616184),
              ('prod', 'sin(j*\u03c0/12-43451.04)+cos(j*\u03c0)',
               lambda j: degree_sin(mpmath.mpf(j) / 12, '-43451.04') + degree_cos(j, '0'), -10, 126),
              ('sum', 'sin(j*\u03c0*2+7362879.)^2', lambda j: degree_sin(2 * j, '7362879') ** 2, 455622, 455900)]
    for kind, body, value, lo, hi in shapes:
        total = mpmath.mpf(0) if kind == 'sum' else mpmath.mpf(1)
        for j in range(lo, hi + 1):
            total = total + value(j) if kind == 'sum' else total * value(j)
        shown = r13(total)
        if shown is not None:
            out.append('%s(%s,j,%d,%d) => %s exact' % ('\u03a3' if kind == 'sum' else '\u03a0', body, lo, hi, shown))
    degree_quotient_rows(out, standard)
    out.extend(standard)


def degree_quotient_rows(out, standard):
    """Sums and products in degrees of quotients, reciprocals and abs of
    sin, cos and tan beside typed decimals, and sums whose exact value is 0
    (odd ranges about 0, whole periods): every digit, or 0. A residue below
    1E-40 of the 60-digit sum is its own rounding."""
    out.append('# A sum or a product of quotients, reciprocals and abs of such functions, and sums that are 0, in degrees')
    out.append('> 5->a')
    sin = lambda x: mpmath.sin(mpmath.mpf(x) * mpmath.pi / 180)
    cos = lambda x: mpmath.cos(mpmath.mpf(x) * mpmath.pi / 180)
    tan = lambda x: mpmath.tan(mpmath.mpf(x) * mpmath.pi / 180)
    d = mpmath.mpf
    shapes = [('sum', 'sin(j)', lambda j: sin(j), -5, 5), ('sum', 'sin(j)', lambda j: sin(j), 1, 360),
              ('sum', 'tan(8*j)', lambda j: tan(8 * j), -5, 5),
              ('sum', '1/tan(8*j+90)', lambda j: cos(8 * j + 90) / sin(8 * j + 90), -89, 89), ('sum', 'sin(a*j)', lambda j: sin(5 * j), -24, 551),
              ('sum', 'cos(2.5*j)', lambda j: cos(d('2.5') * j), 7, 150),
              ('sum', 'cos(3*j-30)/cos(0.1*j)', lambda j: cos(3 * j - 30) / cos(d('0.1') * j), -139, 225),
              ('prod', '1/tan(7*j+0.5)', lambda j: 1 / tan(7 * j + d('0.5')), 60507, 60673),
              ('sum', '1/cos(j+0.01)', lambda j: 1 / cos(j + d('0.01')), 1, 2651),
              ('sum', 'tan(3*j)^-2', lambda j: 1 / tan(3 * j) ** 2, 1, 50),
              ('sum', 'abs(sin(1.5*j+0.01))^-2', lambda j: 1 / sin(d('1.5') * j + d('0.01')) ** 2, 1, 400)]
    for kind, body, value, lo, hi in shapes:
        total = mpmath.mpf(0) if kind == 'sum' else mpmath.mpf(1)
        for j in range(lo, hi + 1):
            total = total + value(j) if kind == 'sum' else total * value(j)
        shown = '0' if abs(total) < mpmath.mpf(10) ** -40 else r13(total)
        if shown is not None:
            row = '%s(%s,j,%d,%d) => %s exact' % ('\u03a3' if kind == 'sum' else '\u03a0', body, lo, hi, shown)
            out.append(row)
            if body == 'sin(j)' and lo == -5:
                standard.append('approx(%s' % row.replace(' =>', ') =>', 1))


def degree_sin(pis, rest):
    """sin of pis*pi + rest degrees."""
    return mpmath.sin((mpmath.mpf(pis) * mpmath.pi + mpmath.mpf(rest)) * mpmath.pi / 180)


def degree_cos(pis, rest):
    """cos of pis*pi + rest degrees."""
    return mpmath.cos((mpmath.mpf(pis) * mpmath.pi + mpmath.mpf(rest)) * mpmath.pi / 180)


def degree_stored_pi_rows(out):
    """A multiple of pi, or a list of them, stored in Standard mode and
    approximated in degrees alone, halved and times a whole number or a
    stored one: each angle exact, the function on it (10 digits in a list,
    every digit alone)."""
    out.append('--standard --angle deg')
    out.append('# A stored multiple of pi approximated in degrees, halved or scaled')
    rnd = random.Random(1020)
    for ps in ((1, 2), (1000000, -3), (617, 88215)):
        out.append('> {%s}->l' % ','.join('%d*\u03c0' % p for p in ps))
        n = rnd.randint(3, 40)
        for form, factor in (('l', 1), ('l/2', mpmath.mpf(1) / 2), ('l*%d' % n, n), ('%d*l' % n, n)):
            name, function = rnd.choice(FUNCTIONS)
            values = [function(mpmath.mpf(p) * factor * mpmath.pi * mpmath.pi / 180) for p in ps]
            out.append('approx(%s(%s)) => {%s} near' % (name, form, ','.join(r10(v) for v in values)))
    for p, k in ((1000000, 1), (-87013, 3), (5, 2), (123457, 6)):
        n = rnd.randint(3, 40)
        out.append('> %d*\u03c0/%d->a' % (p, k))
        out.append('> %d->n' % n)
        for form, factor in (('a/2', mpmath.mpf(1) / 2), ('a*n', n), ('n*a', n), ('a/n', mpmath.mpf(1) / n)):
            name, function = rnd.choice(FUNCTIONS)
            shown = r13(function(mpmath.mpf(p) / k * factor * mpmath.pi * mpmath.pi / 180))
            if shown is not None:
                out.append('approx(%s(%s)) => %s exact' % (name, form, shown))


def main():
    rnd = random.Random(20261215)
    out = ['# Generated by tools/oracles/radian_trig_oracle.py; do not edit.', '--decimal --angle rad']
    short_rows(out)
    out.append('# Near the first twelve multiples of pi/2')
    rows(out, range(1, 13), 5)
    out.append('# Near multiples of pi/2 by powers of ten and their doubles, to 1E6 pi')
    rows(out, [m * 10 ** e for e in range(1, 7) for m in (1, 2)], 3)
    out.append('# Near random multiples of pi/2 up to 2E6')
    rows(out, sorted(rnd.randint(13, 2 * 10 ** 6) for _ in range(24)), 4)
    pi_difference_rows(out, random.Random(5160))
    routes = ['# Generated by tools/oracles/radian_trig_oracle.py; do not edit.', '--decimal --angle rad',
              '# A multiple of pi beside an exact integer or fraction alone']
    rational_rows(out, routes)
    scaled_rows(out)
    coefficient_rows(out)
    rational_trig_rows(out)
    large_rows(out)
    wide_scaled_rows(out)
    with open(OUT, 'w', encoding='utf-8') as f:
        f.write('\n'.join(out) + '\n')
    route_rows(routes)
    index_rows(routes)
    with open(ROUTES, 'w', encoding='utf-8') as f:
        f.write('\n'.join(routes) + '\n')
    degrees = ['# Generated by tools/oracles/radian_trig_oracle.py; do not edit.', '--decimal --angle deg']
    lists = ['--decimal --angle deg']
    degree_rows(degrees, lists)
    degree_route_rows(lists)
    long_index_rows(lists)
    plain_degree_rows(degrees)
    degree_scaled_rows(degrees)
    degree_list_pair_rows(lists)
    degree_stored_index_rows(lists, lists)
    degree_long_range_rows(lists)
    degree_stored_pi_rows(lists)
    with open(ROUTES, 'a', encoding='utf-8') as f:
        f.write('\n'.join(lists) + '\n')
    with open(DEGREES, 'w', encoding='utf-8') as f:
        f.write('\n'.join(degrees) + '\n')


if __name__ == '__main__':
    main()
