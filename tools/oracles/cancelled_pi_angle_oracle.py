#!/usr/bin/env python3
"""Writes tools/oracles/numeric/cancelled_pi_angles.txt: sin, cos and tan of
angles in degrees that hold 1/pi, and of radian fractions whose numerator is
past 2^52, against mpmath at 60 digits.

Groups (a fixed seed):
- Degree mode, k/pi and p/(q pi) degrees, whose pi cancels when the angle is
  scaled to radians (180/pi degrees is 1 radian; it was read as 1 degree),
  beside angles with 1/pi^2, 1/sqrt(pi) or a fraction added, which keep a pi:
  in Decimal Real and Complex mode, through approx() in Standard mode, in a
  list, through frac, int and mod in Decimal mode, and int and intg in
  Standard mode;
- Radian mode, p/q with p from 2^52 up to 10^20 (q past 2^52 too) and the
  angle below the radian functions' limit (its 13-digit quotient near 10^7 radians kept the
  angle to some 1E-6): in Decimal mode, approx() in Standard mode, frac of
  10^9 times the cosine in Decimal mode and in a list, and int of it in
  Standard mode;
- Degree mode, k/pi and p/(q pi) degrees plus whole quarter turns, and
  identities across a quarter turn, in Decimal Real and Complex mode.

Each row is "line => value rule": "sure12" (every digit printed right,
within one unit of the last one printed, and at least 12 of them), "sure10"
for lists (shown to 10 digits), "exact" for whole numbers.

Run:  python3 tools/oracles/cancelled_pi_angle_oracle.py
"""

import os
import random
from fractions import Fraction

import mpmath

mpmath.mp.dps = 60
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'numeric', 'cancelled_pi_angles.txt')
FUNCTIONS = {'sin': mpmath.sin, 'cos': mpmath.cos, 'tan': mpmath.tan}
PI = mpmath.pi


def text(value):
    if value == 0:
        return '0'
    return mpmath.nstr(value, 17, min_fixed=1, max_fixed=0).replace('e', 'E')


def fraction_text(angle):
    sign = '-' if angle < 0 else ''
    if angle.denominator == 1:
        return '%s%d' % (sign, abs(angle.numerator))
    return '%s%d/%d' % (sign, abs(angle.numerator), angle.denominator)


def frac(value):
    return value - mpmath.floor(value) if value >= 0 else value - mpmath.ceil(value)


def degree_angle(rnd):
    """An angle in degrees holding pi: its text and its value in radians."""
    kind = rnd.random()
    # The angles that keep a pi stay below 10^4 degrees: past it their
    # 13-digit radian form loses the last digits, on another road.
    size = 8 if kind < 0.55 else 4
    k = Fraction(rnd.choice([1, -1]) * rnd.randint(1, 10 ** rnd.randint(1, size)), rnd.choice([1, 1, 1, 7, 13, 360]))
    if kind < 0.55:
        # k/pi: the pi cancels in the scale to radians.
        if k.denominator == 1:
            return '%d/pi' % k.numerator, mpmath.mpf(k.numerator) / 180
        return '%d/(%dpi)' % (k.numerator, k.denominator), mpmath.mpf(k.numerator) / k.denominator / 180
    if kind < 0.7:
        return '%d/pi^2' % k.numerator, mpmath.mpf(k.numerator) / PI ** 2 * PI / 180
    if kind < 0.8:
        return '%d/sqrt(pi)' % k.numerator, mpmath.mpf(k.numerator) / mpmath.sqrt(PI) * PI / 180
    r = Fraction(rnd.randint(-10 ** 4, 10 ** 4), rnd.choice([1, 3, 7]))
    return ('%d/pi+%s' % (k.numerator, fraction_text(r)) if r >= 0 else '%d/pi%s' % (k.numerator, fraction_text(r)),
            mpmath.mpf(k.numerator) / 180 + mpmath.mpf(r.numerator) / r.denominator * PI / 180)


def radian_fraction(rnd):
    """p/q with p from 2^52 up to 10^20, p/q below the radian limit."""
    while True:
        # A quarter of them with a denominator past 2^52 as well.
        q = rnd.randint(10 ** rnd.randint(5, 12), 10 ** 13) if rnd.random() < 0.75 else rnd.randint(2 ** 52, 10 ** 17)
        p = rnd.randint(2 ** 52, 10 ** 20)
        angle = Fraction(p, q) * rnd.choice([1, -1])
        if abs(angle.numerator) >= 2 ** 52 and abs(angle) < 1.5 * 10 ** 8 and angle.denominator > 1:
            return angle


def value_of(name, radians):
    return FUNCTIONS[name](radians)


def safe_name(rnd, radians):
    name = rnd.choice(list(FUNCTIONS))
    # Keep off the tangent's poles, where 13 digits of the angle matter most.
    if name == 'tan' and abs(mpmath.cos(radians)) < 1e-6:
        name = 'sin'
    return name


def degree_rows(out, rnd):
    for mode in ('--decimal --real', '--decimal --complex'):
        out.append('%s --angle deg' % mode)
        out.append('# Angles in degrees holding 1/pi (%s)' % mode)
        for _ in range(30):
            line, radians = degree_angle(rnd)
            name = safe_name(rnd, radians)
            out.append('%s(%s) => %s sure12' % (name, line, text(value_of(name, radians))))
    out.append('--standard --real --angle deg')
    out.append('# approx() of angles in degrees holding 1/pi')
    for _ in range(25):
        line, radians = degree_angle(rnd)
        name = safe_name(rnd, radians)
        out.append('approx(%s(%s)) => %s sure12' % (name, line, text(value_of(name, radians))))
    out.append('--decimal --real --angle deg')
    out.append('# Lists of angles in degrees holding 1/pi beside whole degrees')
    for _ in range(10):
        first, radians = degree_angle(rnd)
        whole = rnd.randint(-360, 360)
        name = 'sin' if rnd.random() < 0.5 else 'cos'
        values = [value_of(name, radians), value_of(name, mpmath.mpf(whole) * PI / 180)]
        out.append('%s({%s,%d}) => {%s} sure10' % (name, first, whole, ','.join(text(v) for v in values)))
    out.append('# frac, int and mod of a multiple of such a function')
    for _ in range(24):
        line, radians = degree_angle(rnd)
        name = rnd.choice(['sin', 'cos'])
        scale = rnd.randint(1, 6)
        value = value_of(name, radians) * 10 ** scale
        part = rnd.choice(['frac', 'int', 'mod'])
        if part == 'frac':
            out.append('frac(%s(%s)*10^%d) => %s sure10' % (name, line, scale, text(frac(value))))
        elif part == 'int':
            whole = int(mpmath.floor(value)) if value >= 0 else int(mpmath.ceil(value))
            out.append('int(%s(%s)*10^%d) => %d exact' % (name, line, scale, whole))
        else:
            m = rnd.randint(2, 9)
            out.append('mod(%s(%s)*10^%d,%d) => %s sure10' % (name, line, scale, m, text(value - m * mpmath.floor(value / m))))


def standard_part_rows(out, rnd):
    out.append('--standard --real --angle deg')
    out.append('# int and intg in Standard mode of a multiple of such a function')
    for _ in range(12):
        line, radians = degree_angle(rnd)
        scale = rnd.randint(1, 6)
        value = mpmath.cos(radians) * 10 ** scale
        if rnd.random() < 0.5:
            whole = int(mpmath.floor(value)) if value >= 0 else int(mpmath.ceil(value))
            out.append('int(cos(%s)*10^%d) => %d exact' % (line, scale, whole))
        else:
            out.append('intg(cos(%s)*10^%d) => %d exact' % (line, scale, int(mpmath.floor(value))))


def radian_rows(out, rnd):
    for mode in ('--decimal --real', '--decimal --complex'):
        out.append('%s --angle rad' % mode)
        out.append('# Radian fractions with a numerator past 2^52 (%s)' % mode)
        fixed = [('cos', Fraction(2801338685618370845, 288706867727))]
        rows = fixed + [(None, radian_fraction(rnd)) for _ in range(25)]
        for name, angle in rows:
            radians = mpmath.mpf(angle.numerator) / angle.denominator
            name = name or safe_name(rnd, radians)
            out.append('%s(%s) => %s sure12' % (name, fraction_text(angle), text(value_of(name, radians))))
    out.append('--decimal --real --angle rad')
    out.append('# frac of 10^9 times the cosine of such a fraction, alone and in a list')
    angles = [Fraction(2801338685618370845, 288706867727)] + [radian_fraction(rnd) for _ in range(14)]
    for angle in angles:
        value = mpmath.cos(mpmath.mpf(angle.numerator) / angle.denominator) * 10 ** 9
        out.append('frac(cos(%s)*10^9) => %s sure10' % (fraction_text(angle), text(frac(value))))
    for angle in angles[:6]:
        value = mpmath.cos(mpmath.mpf(angle.numerator) / angle.denominator) * 10 ** 9
        out.append('frac({1/3,cos(%s)*10^9}) => {%s,%s} sure10' % (fraction_text(angle), text(mpmath.mpf(1) / 3),
                                                                  text(frac(value))))
    out.append('--standard --real --angle rad')
    out.append('# approx() of such a function, and int of 10^9 times the cosine')
    for angle in angles:
        radians = mpmath.mpf(angle.numerator) / angle.denominator
        name = safe_name(rnd, radians)
        out.append('approx(%s(%s)) => %s sure12' % (name, fraction_text(angle), text(value_of(name, radians))))
        value = mpmath.cos(radians) * 10 ** 9
        whole = int(mpmath.floor(value)) if value >= 0 else int(mpmath.ceil(value))
        out.append('int(cos(%s)*10^9) => %d exact' % (fraction_text(angle), whole))


def quarter_turn_rows(out, rnd):
    # k/pi or p/(q pi) degrees plus whole quarter turns: the pi-free radian
    # part was read as degrees. An identity across a quarter turn holds on
    # the same rounded value.
    for mode in ('--decimal --real', '--decimal --complex'):
        out.append('%s --angle deg' % mode)
        out.append('# Angles in degrees holding 1/pi plus quarter turns (%s)' % mode)
        for _ in range(24):
            k = rnd.randint(-10 ** rnd.randint(1, 5), 10 ** rnd.randint(1, 5))
            base = '%d/pi' % k if rnd.random() < 0.6 else '%d/(%d*pi)' % (k, rnd.randint(2, 99))
            turns = rnd.choice([m for m in range(-8, 9) if m != 0])
            line = '%s%+d' % (base, 90 * turns) if rnd.random() < 0.5 else '%d+%s' % (90 * turns, base)
            radians = (mpmath.mpf(k) / PI / (int(base.split('(')[1].split('*')[0]) if '(' in base else 1) + 90 * turns) * PI / 180
            name = safe_name(rnd, radians)
            out.append('%s(%s) => %s sure12' % (name, line, text(value_of(name, radians))))
        for _ in range(8):
            a = '%d/pi' % rnd.randint(1, 10 ** 4)
            left, right = rnd.choice([('sin(%s+360)', 'sin(%s)'), ('cos(%s)', 'sin(90-(%s))'), ('cos(%s+180)', '-cos(%s)'),
                                      ('sin(90+(%s))', 'cos(%s)'), ('tan(%s+180)', 'tan(%s)')])
            out.append('%s-(%s) => 0 exact' % (left % a, right % a))


def main():
    rnd = random.Random(24)
    out = ['# Generated by tools/oracles/cancelled_pi_angle_oracle.py; do not edit.']
    degree_rows(out, rnd)
    radian_rows(out, rnd)
    standard_part_rows(out, random.Random(25))
    quarter_turn_rows(out, random.Random(26))
    with open(OUT, 'w', encoding='utf-8') as fh:
        fh.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()
