#!/usr/bin/env python3
"""Writes three vector files of Decimal-mode lines whose answers hang on an
exact value that 13-digit steps lose:

tools/oracles/numeric/degree_exact_inverses.txt: Degree mode, Decimal Real
and Complex and approx() in Standard mode: multiples k*g/d of inverse
functions at the exact values of their table (cos^-1(-1) is 180 degrees,
tan^-1(1) 45, tan^-1(-sqrt(3)) -60 ...) beside whole degrees, plain and as
the angle of sin, cos and tan, the angle a whole number of quarter turns
(0, 1, -1 or Undefined exactly) or not (mpmath at 40 digits). Rows
"line => value kind" as degree_worked_angles.txt has them: "exact" digit
for digit (Undefined and 0 as such), "rel11" within 1E-11 relatively
(an angle off the quarter turns is worked out in 13-digit steps). Read by casline's degree_worked_angle_vectors.cpp.

tools/oracles/numeric/degree_complex_trig.txt: sin, cos and tan in
Degree Decimal Complex mode of a + b i, a a multiple of 15 or 90 degrees
(a part that is exactly 0 must print 0) or a typed decimal or fraction
(its 13 digits, as a typed complex number keeps them), b a typed
decimal; mpmath at 40 digits. Rows "line => RE IM".

tools/oracles/numeric/log_near_one.txt: ln, log and log with a base of
typed decimals of up to 15 digits near 1 and of fractions near 1 (the
exact rules split those into logarithms of prime powers that cancel), in
Decimal Real and Complex mode and under approx(); mpmath at 40 digits.
Rows "line => RE IM".

The last two are read by casline's complex_decimal_vectors.cpp, each part
within 1E-11 of its own size and a 0 part exactly 0.

Run:  python3 tools/oracles/exact_inverse_angle_oracle.py
"""

import os
import random
from decimal import Context, Decimal, ROUND_HALF_UP
from fractions import Fraction

import mpmath

mpmath.mp.dps = 40
HERE = os.path.dirname(os.path.abspath(__file__))
C13 = Context(prec=13, rounding=ROUND_HALF_UP)
DEGREE = mpmath.pi / 180
TABLE = [('cos⁻¹(-1)', 180), ('sin⁻¹(1)', 90), ('sin⁻¹(-1)', -90), ('tan⁻¹(1)', 45), ('tan⁻¹(-1)', -45),
         ('cos⁻¹(0)', 90), ('cos⁻¹(1)', 0), ('sin⁻¹(1/2)', 30), ('cos⁻¹(-1/2)', 120), ('tan⁻¹(sqrt(3))', 60),
         ('tan⁻¹(-sqrt(3))', -60), ('tan⁻¹(1/sqrt(3))', 30), ('sin⁻¹(sqrt(2)/2)', 45), ('cos⁻¹(-sqrt(3)/2)', 150)]


def r13(value):
    d = C13.plus(Decimal(mpmath.nstr(value, 40, min_fixed=1, max_fixed=0)))
    if d == 0:
        return '0'
    mantissa, exponent = '{:E}'.format(d).split('E')
    if '.' in mantissa:
        mantissa = mantissa.rstrip('0').rstrip('.')
    return '%sE%d' % (mantissa, int(exponent))


def trig_of_degrees(name, angle):
    """(text, kind) of name at a Fraction of degrees."""
    turn = angle % 360
    if (name in ('sin', 'tan') and turn % 180 == 0) or (name == 'cos' and turn % 180 == 90):
        return '0', 'exact'
    if name == 'tan' and turn % 180 == 90:
        return 'Undefined', 'exact'
    value = {'sin': mpmath.sin, 'cos': mpmath.cos, 'tan': mpmath.tan}[name](
        mpmath.mpf(angle.numerator) / angle.denominator * DEGREE)
    text = r13(value)
    return text, 'exact' if text.lstrip('-') in ('5E-1', '1E0') else 'rel11'


def inverse_rows(rnd, count):
    rows = []
    while len(rows) < count:
        g, v = rnd.choice(TABLE)
        k = rnd.choice([x for x in range(-9, 10) if x])
        d = rnd.randint(2, 7)
        a = Fraction(k * v, d)
        kind = rnd.random()
        if kind < 0.3:
            c = rnd.choice([0, 30, -90, 360, rnd.randint(-999, 999)])
            value = a + c
            text = '0' if value == 0 else r13(mpmath.mpf(value.numerator) / value.denominator)
            rows.append(('%d*%s/%d+(%d)' % (k, g, d, c), text, 'exact'))
            continue
        name = rnd.choice(['sin', 'cos', 'tan'])
        if kind < 0.8:
            c = 90 * rnd.randint(-8, 8) - a
            if c.denominator != 1:
                continue
        else:
            c = Fraction(rnd.randint(-400, 400))
        text, exactness = trig_of_degrees(name, a + c)
        # Off the quarter turns, a value near 0 takes the 13-digit rounding
        # of its angle many times over: left out, as elsewhere.
        if exactness == 'rel11' and abs(float(text)) < 0.1:
            continue
        rows.append(('%s(%d*%s/%d+(%d))' % (name, k, g, d, int(c)), text, exactness))
    return rows


def part(x):
    return '0' if x == 0 else mpmath.nstr(x, 15, min_fixed=1, max_fixed=0).replace('e', 'E')


def complex_degree_rows(rnd, count):
    rows = []
    while len(rows) < count:
        name = rnd.choice(['sin', 'cos', 'tan'])
        b = repr(round(rnd.uniform(-3, 3), rnd.randint(1, 5)))
        if float(b) == 0:
            continue
        kind = rnd.random()
        if kind < 0.6:
            a = 15 * rnd.randint(-400, 400) if kind < 0.4 else 90 * rnd.randint(-100, 100)
            text, value = str(a), mpmath.mpf(a)
        elif kind < 0.8:
            text = repr(round(rnd.uniform(-1000, 1000), rnd.randint(1, 4)))
            value = mpmath.mpf(text)
        else:
            p, q = rnd.randint(-2000, 2000), rnd.randint(2, 9)
            text = '(%d/%d)' % (p, q)
            value = mpmath.mpf(mpmath.nstr(mpmath.mpf(p) / q, 13))
        if value % 90 == 0:
            # The parts that are exactly 0 there.
            z = {'sin': mpmath.sin, 'cos': mpmath.cos, 'tan': mpmath.tan}[name](mpmath.mpc(value, mpmath.mpf(b)) * DEGREE)
            quarter = int(value / 90) % 2
            zero_re = (name == 'sin' and quarter == 0) or (name == 'cos' and quarter == 1) or name == 'tan'
            re, im = (0, z.imag) if zero_re else (z.real, 0)
        else:
            z = {'sin': mpmath.sin, 'cos': mpmath.cos, 'tan': mpmath.tan}[name](mpmath.mpc(value, mpmath.mpf(b)) * DEGREE)
            re, im = z.real, z.imag
        rows.append('%s(%s+(%s)*_i) => %s %s' % (name, text, b, part(re), part(im)))
    return rows


def log_rows(rnd, count):
    rows = []
    while len(rows) < count:
        kind = rnd.random()
        if kind < 0.5:
            digits = rnd.randint(1, 9999) * rnd.choice([1, -1])
            shift = rnd.randint(5, 14)
            x = 1 + mpmath.mpf(digits) / mpmath.mpf(10) ** shift
            text = format(Decimal(digits).scaleb(-shift) + 1, 'f')
            if len(text.replace('.', '').lstrip('0')) > 15 or mpmath.mpf(text) == 1:
                continue
            x = mpmath.mpf(text)
        else:
            q = rnd.randint(2, 10 ** rnd.randint(3, 12))
            p = q + rnd.choice([1, -1, 2, rnd.randint(-q // 100 - 1, q // 100 + 1)])
            if p <= 0 or p == q:
                continue
            g = Fraction(p, q)
            text = '%d/%d' % (g.numerator, g.denominator)
            x = mpmath.mpf(g.numerator) / g.denominator
        name = rnd.choice(['ln', 'log', 'base'])
        if name == 'ln':
            line, value = 'ln(%s)' % text, mpmath.log(x)
        elif name == 'log':
            line, value = 'log(%s)' % text, mpmath.log10(x)
        else:
            base = rnd.choice([2, 10, 3])
            line, value = 'log(%d,%s)' % (base, text), mpmath.log(x) / mpmath.log(base)
        rows.append((line, value))
    return rows


def write(name, lines):
    with open(os.path.join(HERE, 'numeric', name), 'w', encoding='utf-8') as f:
        f.write('\n'.join(['# Generated by tools/oracles/exact_inverse_angle_oracle.py; do not edit.'] + lines) + '\n')


def main():
    rnd = random.Random(3207)
    lines = []
    for modes, title, wrap in [('--decimal --real --angle deg --display algebra', 'Decimal Real', False),
                               ('--decimal --complex --angle deg --display algebra', 'Decimal Complex', False),
                               ('--standard --real --angle deg --display algebra', 'approx() in Standard mode', True)]:
        lines += [modes, '# Inverse functions at their table values, in degrees (%s)' % title]
        for line, text, kind in inverse_rows(rnd, 100):
            lines.append('%s => %s %s' % ('approx(%s)' % line if wrap else line, text, kind))
    write('degree_exact_inverses.txt', lines)
    write('degree_complex_trig.txt', ['--decimal --complex --angle deg',
                                      '# sin, cos and tan of a complex angle in degrees'] + complex_degree_rows(rnd, 160))
    lines = []
    rows = log_rows(rnd, 150)
    for modes, wrap in [('--decimal --real', False), ('--decimal --complex', False), ('--standard --real', True)]:
        lines += [modes, '# Logarithms near 1']
        for line, value in rows:
            lines.append('%s => %s 0' % ('approx(%s)' % line if wrap else line, part(value)))
    write('log_near_one.txt', lines)


if __name__ == '__main__':
    main()
