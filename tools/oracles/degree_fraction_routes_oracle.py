#!/usr/bin/env python3
"""Writes tools/oracles/numeric/degree_fraction_routes.txt: sin, cos and tan
in Degree mode of a fraction p/q of degrees, each on its exact value, against
mpmath at 50 digits.

Groups (a fixed seed):
- Decimal mode, numerators from 2^48 up to 2^52 a few units beside a
  multiple of 90 (the angle divided out to 13 digits kept none of the
  distance to the quarter turn), and below 2^48 beside them;
- Decimal mode, typed lists with a fraction among integers, fractions and
  short decimals (the list's fractions were divided out first);
- approx() in Standard mode of the function of ans(1) holding a fraction,
  and of a fraction times a list of integers;
- approx() of the function of x under |x=..., in Standard and Decimal mode
  (approximated before x was put in, the angle took pi/180 at 13 digits:
  approx(sin(x))|x=30 showed 0.4999999999999). "exact" rows are digit for
  digit, Undefined or 0 as such.

Each row is "line => value rule": "sure12" (every digit printed right,
within one unit of the last one printed, and at least 12 of them) or
"sure10" for lists (shown to 10 digits). A "> " line sets up the lines
after it.

Run:  python3 tools/oracles/degree_fraction_routes_oracle.py
"""

import os
import random
from fractions import Fraction

import mpmath

mpmath.mp.dps = 50
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'numeric', 'degree_fraction_routes.txt')
FUNCTIONS = {'sin': mpmath.sin, 'cos': mpmath.cos, 'tan': mpmath.tan}


def text(value):
    return mpmath.nstr(value, 17, min_fixed=1, max_fixed=0).replace('e', 'E')


def value_of(name, angle):
    return FUNCTIONS[name](mpmath.mpf(angle.numerator) / angle.denominator * mpmath.pi / 180)


def fraction_text(angle):
    sign = '-' if angle < 0 else ''
    return '%s%d/%d' % (sign, abs(angle.numerator), angle.denominator)


def element_text(angle):
    if angle.denominator == 1:
        return str(angle.numerator)
    if angle.denominator in (2, 10):
        return '%s' % (float(angle),)
    return fraction_text(angle)


def near_quarter_turn(rnd, low, high):
    """p/q within a few units of 1/q of a multiple of 90, p in [low, high)."""
    while True:
        q = rnd.choice([1000000007, 10000000003, 100000000003, rnd.randint(10 ** 9, 10 ** 12)])
        turns = rnd.randint(1, high // (90 * q))
        p = 90 * turns * q + rnd.choice([-5, -2, -1, 1, 2, 3, 271])
        angle = Fraction(p, q)
        if low <= abs(angle.numerator) < high and angle.denominator > 1:
            return angle if rnd.random() < 0.7 else -angle


def random_fraction(rnd):
    """Below 9E9 degrees, past which the functions give Domain."""
    return Fraction(rnd.randint(-2 ** 40, 2 ** 40), rnd.randint(125, 997))


def large_numerator_rows(out, rnd):
    out.append('--decimal --angle deg')
    out.append('# Numerators from 2^48 to 2^52 beside a quarter turn, then below 2^48')
    fixed = [('tan', Fraction(900000000000271, 10000000000003)), ('sin', Fraction(360000002520001, 1000000007)),
             ('tan', Fraction(-342000000010263, 100000000003)), ('cos', Fraction(297000000008911, 100000000003))]
    rows = fixed + [(rnd.choice(list(FUNCTIONS)), near_quarter_turn(rnd, 2 ** 48, 2 ** 52)) for _ in range(30)]
    rows += [(rnd.choice(list(FUNCTIONS)), near_quarter_turn(rnd, 10 ** 12, 2 ** 48)) for _ in range(10)]
    for name, angle in rows:
        out.append('%s(%s) => %s sure12' % (name, fraction_text(angle), text(value_of(name, angle))))


def list_rows(out, rnd):
    out.append('# Typed lists with a fraction among them, element by element')
    fixed = [('sin', [Fraction(-16383, 13), Fraction(10710, 7)]),
             ('tan', [Fraction(-55804000611, 149), Fraction(2112, 13)])]
    rows = list(fixed)
    while len(rows) < 30:
        size = rnd.randint(2, 4)
        elements = [random_fraction(rnd)]
        for _ in range(size - 1):
            kind = rnd.random()
            if kind < 0.4:
                elements.append(random_fraction(rnd))
            elif kind < 0.6:
                elements.append(near_quarter_turn(rnd, 10 ** 12, 2 ** 52))
            elif kind < 0.8:
                elements.append(Fraction(rnd.randint(-10 ** 6, 10 ** 6)))
            else:
                elements.append(Fraction(rnd.randint(-10 ** 4, 10 ** 4), 10))
        rnd.shuffle(elements)
        name = rnd.choice(list(FUNCTIONS))
        if name == 'tan' and any((e / 90).denominator == 1 and (e / 90).numerator % 2 for e in elements):
            continue
        rows.append((name, elements))
    for name, elements in rows:
        line = '%s({%s})' % (name, ','.join(element_text(e) for e in elements))
        out.append('%s => {%s} sure10' % (line, ','.join(text(value_of(name, e)) for e in elements)))


def approx_rows(out, rnd):
    out.append('--standard --angle deg')
    out.append('# approx() of the function of ans(1) holding a fraction')
    angles = [Fraction(-55804000611, 149), Fraction(2112, 13)] + [random_fraction(rnd) for _ in range(14)]
    for angle in angles:
        name = rnd.choice(list(FUNCTIONS))
        out.append('> %s' % fraction_text(angle))
        out.append('approx(%s(ans(1))) => %s sure12' % (name, text(value_of(name, angle))))
    out.append('# approx() of the function of a fraction times a list of integers')
    angles = [Fraction(-55804000611, 149)] + [random_fraction(rnd) for _ in range(11)]
    for angle in angles:
        name = rnd.choice(['sin', 'cos'])
        scales = [1, rnd.randint(2, 9)]
        if abs(angle) * scales[1] >= 9 * 10 ** 9:
            scales[1] = 1 if abs(angle) * 2 >= 9 * 10 ** 9 else 2
        values = ','.join(text(value_of(name, angle * k)) for k in scales)
        out.append('approx(%s(%s*{%d,%d})) => {%s} sure10' % (name, fraction_text(angle), scales[0], scales[1], values))


def with_rows(out, rnd):
    out.append('# approx() under | of a fraction, a quarter turn or a whole angle')
    for mode in ('--standard', '--decimal'):
        out.append('%s --angle deg' % mode)
        angles = [Fraction(-55804000611, 149), Fraction(2112, 13)] + [random_fraction(rnd) for _ in range(10)]
        for angle in angles:
            name = rnd.choice(list(FUNCTIONS))
            out.append('approx(%s(x))|x=%s => %s sure12' % (name, fraction_text(angle), text(value_of(name, angle))))
        out.append('approx(sin(x))|x=30 => 5E-1 exact')
        out.append('approx(cos(x))|x=-300 => 5E-1 exact')
        out.append('approx(tan(x))|x=90 => Undefined exact')
        out.append('approx(sin(x))|x=180 => 0 exact')


def past_reach_rows(out, rnd):
    """Numerators from 2^52 up to 2^72, read less their whole turns; the
    angle stays below 9E9 degrees (its denominator grows with it)."""
    out.append('# Numerators from 2^52 on, beside a quarter turn or anywhere')
    for mode in ('--decimal', '--standard'):
        out.append('%s --angle deg' % mode)
        for _ in range(30):
            q = rnd.randint(10 ** 8, 10 ** 12) if rnd.random() < 0.5 else rnd.randint(10 ** 12, 10 ** 13)
            if rnd.random() < 0.5:
                p = 90 * rnd.randint(2 ** 52 // (90 * q) + 1, 2 ** 60 // (90 * q) + 2) * q + rnd.choice([-3, -1, 1, 2, 7])
            else:
                p = rnd.randint(2 ** 52, min(2 ** 72, 9 * 10 ** 9 * q - 1))
            angle = Fraction(p, q) if rnd.random() < 0.7 else -Fraction(p, q)
            if angle.denominator == 1 or abs(angle.numerator) < 2 ** 52:
                continue
            name = rnd.choice(list(FUNCTIONS))
            line = '%s(%s)' % (name, fraction_text(angle))
            if mode == '--standard':
                line = 'approx(%s)' % line
            out.append('%s => %s sure12' % (line, text(value_of(name, angle))))


def power_rows(out, rnd):
    """Whole powers of the functions, rounded once: the function rounded
    to 13 digits first, its square took the rounding along."""
    out.append('# Whole powers of the function of a fraction or a whole angle')
    for mode in ('--decimal', '--standard'):
        out.append('%s --angle deg' % mode)
        fixed = [('tan', Fraction(1446, 13), 2)] if mode == '--decimal' else []
        rows = fixed + [(rnd.choice(list(FUNCTIONS)),
                         random_fraction(rnd) if rnd.random() < 0.8 else Fraction(rnd.randint(-3000, 3000)),
                         rnd.choice([2, 2, 2, 3, -1, -2])) for _ in range(30)]
        for name, angle, power in rows:
            value = value_of(name, angle)
            if abs(value) < mpmath.mpf('1e-9') or (angle.denominator == 1 and angle.numerator % 15 == 0):
                continue
            angle_text = fraction_text(angle) if angle.denominator > 1 else str(angle.numerator)
            line = '%s(%s)^%d' % (name, angle_text, power) if power > 0 else '%s(%s)^(%d)' % (name, angle_text, power)
            if mode == '--standard':
                line = 'approx(%s)' % line
            out.append('%s => %s sure12' % (line, text(value ** power)))


def sum_bound_rows(out, rnd):
    """approx() of a sum whose upper bound a with gives, its lower bound a
    fraction: taken to 13 digits before the with, the lower bound put the
    index off its exact values."""
    out.append('# approx() of a sum over a fractional range, its upper bound given by |')
    out.append('--standard --angle deg')
    # Terms with no closed sum: the index runs over its values one by one.
    shapes = [('1/(2+%s(%d*j))', lambda f, k, j: 1 / (2 + f(k * j))),
              ('1/(3-%s(%d*j))', lambda f, k, j: 1 / (3 - f(k * j)))]
    for row in range(25):
        k = rnd.choice([3, 7, 9, 11])
        lower = Fraction(rnd.randint(1, 400) * k + rnd.randint(1, k - 1), k)
        upper = lower + Fraction(rnd.randint(3, 40) * 3 + rnd.randint(1, 2), 3)
        shape, term = rnd.choice(shapes)
        name = rnd.choice(['sin', 'cos'])
        if row == 0:
            k, lower, upper, shape, term, name = 7, Fraction(976, 7), Fraction(488, 3), shapes[0][0], shapes[0][1], 'cos'
        degrees = lambda v: FUNCTIONS[name](v * mpmath.pi / 180)
        total, j = mpmath.mpf(0), lower
        while j <= upper:
            total += term(degrees, k, mpmath.mpf(j.numerator) / j.denominator)
            j += 1
        out.append('approx(_sum(%s,j,(%s),hb))|hb=(%s) => %s sure12' % (
            shape % (name, k), fraction_text(lower), fraction_text(upper), text(total)))
    # A value stored under the bound's name stays out of the with; an empty
    # range stays 0.
    out.append('> (625/3)->hb')
    out.append('approx(_sum(sin(7*j)^2,j,-72,hb))|hb=-73 => 0 exact')
    out.append('approx(_sum(1/(2+cos(7*j)),j,(976/7),hb))|hb=(488/3) => 9.3713885634267537 sure12')


def main():
    rnd = random.Random(20)
    out = ['# Generated by tools/oracles/degree_fraction_routes_oracle.py; do not edit.']
    large_numerator_rows(out, rnd)
    list_rows(out, rnd)
    approx_rows(out, rnd)
    with_rows(out, rnd)
    past_reach_rows(out, random.Random(52))
    power_rows(out, random.Random(2))
    sum_bound_rows(out, random.Random(8140))
    with open(OUT, 'w', encoding='utf-8') as fh:
        fh.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()
