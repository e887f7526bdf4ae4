#!/usr/bin/env python3
"""Writes judge_value/marked_angle_decisions.txt: degree-mode decisions over
angles that carry their own unit or give an angle, beside angles in degrees
whose pi cancels in the scale to radians (k/pi degrees), against mpmath at
60 digits.

Groups (a fixed seed):
- an angle marked in radians (aʳ) in a judge, a piecewise, a with and a list,
  alone, beside a k/pi angle and in identities;
- an angle marked in degrees (d°) beside a k/pi angle, its sum compared with
  a constant and with the same sum unmarked (=, <>);
- Complex mode: arg beside a k/pi angle (arg gives degrees), a piecewise
  whose value is an arg, and the angle between two vectors;
- neighbours: inverse sine and tangent (degrees) beside a k/pi angle, and
  k/pi or d° angles alone.
- number parts (int, intg, mod under int, a with) of the same terms: aʳ in
  and outside sin, cos and tan, d°, (k/pi)°, arg and the angle between
  vectors, beside a k/pi angle or alone; radian mode and Standard as
  neighbours. The scaled value stands at least 1/1000 from a whole number.
Decimal mode in algebra and Assistant display, Standard as a neighbour.
The constants stand at least 1/2000 from the value.

Each row is "line => want exact".
Run:  python3 tools/oracles/marked_angle_decisions_oracle.py
"""

import os
import random

import mpmath

mpmath.mp.dps = 60
PI = mpmath.pi
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'judge_value', 'marked_angle_decisions.txt')
FUNCTIONS = {'sin': mpmath.sin, 'cos': mpmath.cos, 'tan': mpmath.tan}
RADIAN = '\u02b3'
DEGREE = '\u00b0'
INVERSE = '\u207b\u00b9'


def truth(b):
    return 'TRUE' if b else 'FALSE'


def constant(v, rnd):
    """A decimal with three places at least 1/2000 from v, and its value."""
    k = int(mpmath.nint(v * 1000)) + rnd.choice([-1, 1]) * rnd.randint(1, 9)
    text = ('-' if k < 0 else '') + '%d.%03d' % (abs(k) // 1000, abs(k) % 1000)
    return text, mpmath.mpf(k) / 1000


def cancelled(rnd):
    """A k/pi or p/(q pi) angle in degrees: its text and its value in degrees."""
    a = rnd.randint(1, 400)
    q = rnd.choice([1, 1, 2, 3])
    return ('%d/pi' % a if q == 1 else '%d/(%d*pi)' % (a, q)), mpmath.mpf(a) / (q * PI)


def in_degrees(f, degrees):
    return FUNCTIONS[f](degrees * PI / 180)


def radian_mark(rnd):
    """f(aʳ): its text and value."""
    f = rnd.choice(['sin', 'cos', 'tan'])
    a = rnd.choice([rnd.randint(-60, 60) or 1, rnd.randint(1, 99) / mpmath.mpf(10)])
    text = ('%d' % a) if a == int(a) else mpmath.nstr(a, 3)
    return '%s(%s%s)' % (f, text, RADIAN), FUNCTIONS[f](a)


def degree_mark(rnd):
    f = rnd.choice(['sin', 'cos'])
    d = rnd.randint(-360, 360)
    return '%s(%d%s)' % (f, d, DEGREE), in_degrees(f, d), '%s(%d)' % (f, d)


def cancelled_trig(rnd):
    f = rnd.choice(['sin', 'cos'])
    text, a = cancelled(rnd)
    return '%s(%s)' % (f, text), in_degrees(f, a)


def decide(term, v, rnd):
    """One decision of term (value v) against a constant."""
    c_text, c = constant(v, rnd)
    kind = rnd.randint(0, 4)
    if kind == 0:
        return 'judge(%s<%s)' % (term, c_text), truth(v < c)
    if kind == 1:
        return 'judge(%s>%s)' % (term, c_text), truth(v > c)
    if kind == 2:
        return 'piecewise(%s>%s,1,2)' % (term, c_text), '1' if v > c else '2'
    if kind == 3:
        return 'judge(x>%s)|x=%s' % (c_text, term), truth(v > c)
    return '{judge(%s<%s),1}' % (term, c_text), '{%s,1}' % truth(v < c)


# Identities over aʳ (=, <>): true in radians whatever the unit mode.
IDENTITIES = [
    ('sin({a})^2+cos({a})^2', '1'),
    ('sin(2*{a})', '2*sin({a})*cos({a})'),
    ('tan({a})', 'sin({a})/cos({a})'),
    ('cos(2*{a})', '1-2*sin({a})^2'),
]


def identity_rows(rnd):
    a = '%d%s' % (rnd.randint(1, 60), RADIAN)
    left, right = rnd.choice(IDENTITIES)
    left, right = left.format(a=a), right.format(a=a)
    return [('judge(%s=%s)' % (left, right), 'TRUE'), ('judge(%s<>%s)' % (left, right), 'FALSE')]


def mark_rows(rnd, count):
    rows = []
    for i in range(count):
        term, v = radian_mark(rnd)
        kind = i % 6
        if kind == 4:
            rows += identity_rows(rnd)
            continue
        if kind == 5:
            # A marked angle outside sin, cos and tan: 2ʳ is 360/pi degrees.
            a = rnd.randint(1, 9)
            k_text, k_value = cancelled_trig(rnd)
            term, v = '%d%s+%s' % (a, RADIAN, k_text), a * 180 / PI + k_value
        if kind == 1:
            other, w = cancelled_trig(rnd)
            term, v = term + '+' + other, v + w
        elif kind == 2:
            other, w, plain = degree_mark(rnd)
            k_text, k_value = cancelled_trig(rnd)
            if rnd.random() < 0.3:
                rows.append(('judge(%s+%s=%s+%s)' % (other, k_text, plain, k_text), 'TRUE'))
                rows.append(('judge(%s+%s<>%s+%s)' % (other, k_text, plain, k_text), 'FALSE'))
                continue
            term, v = other + '+' + k_text, w + k_value
        elif kind == 3:
            term, v, _ = degree_mark(rnd)
        rows.append(decide(term, v, rnd))
    return rows


# arg of a+b*i, with its angle in degrees.
def arg_term(rnd):
    a, b = rnd.randint(-9, 9), rnd.randint(-9, 9)
    if a == 0 and b == 0:
        b = 1
    z = ('%d' % a if a else '') + ('' if not b else ('%+d*_i' % b if a else '%d*_i' % b))
    return 'arg(%s)' % z, mpmath.atan2(b, a) * 180 / PI


EXACT_ARGS = [('1', 0), ('_i', 90), ('-_i', -90), ('2+2*_i', 45), ('-3+3*_i', 135), ('5-5*_i', -45), ('-4', 180)]


def arg_rows(rnd, count):
    rows = []
    for i in range(count):
        k_text, k_value = cancelled_trig(rnd)
        if i % 4 == 3:
            z, degrees = rnd.choice(EXACT_ARGS)
            c_text, c = constant(k_value, rnd)
            rows.append(('piecewise(%s>%s,arg(%s),2)' % (k_text, c_text, z), '%d' % degrees if k_value > c else '2'))
            continue
        term, v = arg_term(rnd)
        if i % 2:
            term, v = k_text + '+' + term, v + k_value
        else:
            term, v = term + '+' + k_text, v + k_value
        rows.append(decide(term, v, rnd))
    return rows


def vector_angle_rows(rnd, count):
    """angle(u,v) of plane vectors, in degrees, beside a k/pi angle."""
    rows = []
    while len(rows) < count:
        u = [rnd.randint(-5, 5), rnd.randint(-5, 5)]
        v = [rnd.randint(-5, 5), rnd.randint(-5, 5)]
        if u == [0, 0] or v == [0, 0]:
            continue
        cosine = mpmath.mpf(u[0] * v[0] + u[1] * v[1]) / mpmath.sqrt((u[0] ** 2 + u[1] ** 2) * (v[0] ** 2 + v[1] ** 2))
        k_text, k_value = cancelled_trig(rnd)
        term = 'angle([%d,%d],[%d,%d])+%s' % (u[0], u[1], v[0], v[1], k_text)
        rows.append(decide(term, mpmath.acos(max(-1, min(1, cosine))) * 180 / PI + k_value, rnd))
    return rows


def space_angle_rows(rnd, count):
    """The angles toSph and toCyl give, in degrees, beside a k/pi angle."""
    rows = []
    while len(rows) < count:
        x, y, z = rnd.randint(-5, 5), rnd.randint(-5, 5), rnd.randint(-5, 5)
        if x == 0 and y == 0:
            continue
        command, index = rnd.choice([('toSph', 2), ('toSph', 3), ('toCyl', 2)])
        if index == 2:
            angle = mpmath.atan2(y, x)
        else:
            angle = mpmath.acos(z / mpmath.sqrt(x * x + y * y + z * z))
        k_text, k_value = cancelled_trig(rnd)
        term = '%s([%d,%d,%d],%d)+%s' % (command, x, y, z, index, k_text)
        rows.append(decide(term, angle * 180 / PI + k_value, rnd))
    return rows


def neighbour_rows(rnd, count):
    rows = []
    for i in range(count):
        k_text, k_value = cancelled_trig(rnd)
        kind = i % 3
        if kind == 0:
            r = rnd.randint(-99, 99) / mpmath.mpf(100)
            f = rnd.choice(['sin', 'tan'])
            value = (mpmath.asin(r) if f == 'sin' else mpmath.atan(r)) * 180 / PI
            term, v = '%s%s(%s)+%s' % (f, INVERSE, mpmath.nstr(r, 2), k_text), value + k_value
        elif kind == 1:
            term, v = k_text, k_value
        else:
            term, v, _ = degree_mark(rnd)
        rows.append(decide(term, v, rnd))
    return rows


def number_term(rnd, complex_mode):
    """A term for a number part: its text and its value in degree and in
    radian mode."""
    k_text, k_deg = cancelled(rnd)
    g = rnd.choice(['sin', 'cos'])
    k_term = '%s(%s)' % (g, k_text)
    k_values = (FUNCTIONS[g](k_deg * PI / 180), FUNCTIONS[g](k_deg))
    kinds = ['rin', 'rin+k', 'rout+k', 'dout+k', 'kdeg', 'k', 'dms+k', 'asin+k']
    if complex_mode:
        kinds += ['arg+k', 'arg+k', 'angle+k']
    kind = rnd.choice(kinds)
    f = rnd.choice(['sin', 'cos'])
    if kind in ('rin', 'rin+k'):
        a = rnd.randint(-60, 60) or 1
        text, values = '%s(%d%s)' % (f, a, RADIAN), (FUNCTIONS[f](a), FUNCTIONS[f](a))
        if kind == 'rin':
            return text, values
        return text + '+' + k_term, (values[0] + k_values[0], values[1] + k_values[1])
    if kind == 'rout+k':
        a = rnd.randint(1, 9)
        return '%d%s+%s' % (a, RADIAN, k_term), (a * 180 / PI + k_values[0], a + k_values[1])
    if kind == 'dout+k':
        d = rnd.randint(-360, 360)
        return '%d%s+%s' % (d, DEGREE, k_term), (d + k_values[0], d * PI / 180 + k_values[1])
    if kind == 'kdeg':
        a = rnd.randint(-400, 400) or 1
        # (a/pi)° is a/pi degrees in either mode.
        v = FUNCTIONS[f](mpmath.mpf(a) / PI * PI / 180)
        return '%s((%d/pi)%s)' % (f, a, DEGREE), (v, v)
    if kind == 'k':
        return k_term, k_values
    if kind == 'dms+k':
        d = rnd.randint(-80, 80)
        v = FUNCTIONS[f](d * PI / 180)
        return '%s(%d%s)+%s' % (f, d, DEGREE, k_term), (v + k_values[0], v + k_values[1])
    if kind == 'asin+k':
        r = rnd.randint(-99, 99) / mpmath.mpf(100)
        v = mpmath.asin(r)
        return 'sin%s(%s)+%s' % (INVERSE, mpmath.nstr(r, 2), k_term), (v * 180 / PI + k_values[0], v + k_values[1])
    if kind == 'arg+k':
        term, degrees = arg_term(rnd)
        return term + '+' + k_term, (degrees + k_values[0], degrees * PI / 180 + k_values[1])
    u = [rnd.randint(1, 5), rnd.randint(-5, 5)]
    v = [rnd.randint(-5, 5), rnd.randint(1, 5)]
    cosine = mpmath.mpf(u[0] * v[0] + u[1] * v[1]) / mpmath.sqrt((u[0] ** 2 + u[1] ** 2) * (v[0] ** 2 + v[1] ** 2))
    radians = mpmath.acos(cosine)
    return ('angle([%d,%d],[%d,%d])+%s' % (u[0], u[1], v[0], v[1], k_term),
            (radians * 180 / PI + k_values[0], radians + k_values[1]))


def truncated(x):
    return int(mpmath.floor(x)) if x >= 0 else -int(mpmath.floor(-x))


def number_part_rows(rnd, count, complex_mode, radians, with_form):
    """int, intg and mod (under int) of a term times 10^n; the Assistant
    shows a with as typed, so it takes no with form."""
    rows = []
    while len(rows) < count:
        text, values = number_term(rnd, complex_mode)
        n = rnd.randint(1, 5)
        x = values[1 if radians else 0] * 10 ** n
        if abs(x - mpmath.nint(x)) < mpmath.mpf(1) / 1000 or abs(x) > 10 ** 9:
            continue
        scaled = '(%s)*10^%d' % (text, n)
        form = rnd.randint(0, 3 if with_form else 2)
        if form == 0:
            rows.append(('int(%s)' % scaled, '%d' % truncated(x)))
        elif form == 1:
            rows.append(('intg(%s)' % scaled, '%d' % int(mpmath.floor(x))))
        elif form == 2:
            r = (x - 7 * mpmath.floor(x / 7)) * 1000
            if abs(r - mpmath.nint(r)) < mpmath.mpf(1) / 1000:
                continue
            rows.append(('int(mod(%s,7)*1000)' % scaled, '%d' % truncated(r)))
        else:
            rows.append(('int(x*10^%d)|x=%s' % (n, text), '%d' % truncated(x)))
    return rows


def main():
    rnd = random.Random(2027)
    out = ['# Written by tools/oracles/marked_angle_decisions_oracle.py (mpmath, 60 digits).',
           '# input => want rule', '']
    for modes in ['--decimal', '--decimal --complex', '--decimal --display assistant', '--standard']:
        out.append('--angle deg %s' % modes)
        out.append('# marked angles, %s' % modes)
        out += ['%s => %s exact' % row for row in mark_rows(rnd, 40)]
        out.append('# neighbours: inverse trig and k/pi angles, %s' % modes)
        out += ['%s => %s exact' % row for row in neighbour_rows(rnd, 15)]
        out.append('')
    for modes in ['--decimal --complex', '--decimal --complex --display assistant', '--standard --complex']:
        out.append('--angle deg %s' % modes)
        out.append('# arg beside k/pi angles, %s' % modes)
        out += ['%s => %s exact' % row for row in arg_rows(rnd, 30)]
        out.append('# the angle between vectors beside k/pi angles, %s' % modes)
        out += ['%s => %s exact' % row for row in vector_angle_rows(rnd, 8)]
        out.append('')
    # Own seed, so the rows above stay as they were.
    rnd = random.Random(2028)
    for modes in ['--decimal', '--decimal --complex', '--standard']:
        out.append('--angle deg %s' % modes)
        out.append('# the angles of space coordinates beside k/pi angles, %s' % modes)
        out += ['%s => %s exact' % row for row in space_angle_rows(rnd, 12)]
        out.append('')
    # Own seed, so the rows above stay as they were.
    rnd = random.Random(2029)
    for angle_unit, modes in [('deg', '--decimal'), ('deg', '--decimal --complex'), ('deg', '--decimal --display assistant'),
                              ('deg', '--standard'), ('rad', '--decimal --complex')]:
        complex_mode = 'complex' in modes
        out.append('--angle %s %s' % (angle_unit, modes))
        out.append('# number parts of marked angles and angle readers beside k/pi angles, %s' % modes)
        out += ['%s => %s exact' % row for row in number_part_rows(rnd, 40, complex_mode, angle_unit == 'rad',
                                                                     'assistant' not in modes)]
        out.append('')
    with open(OUT, 'w') as f:
        f.write('\n'.join(out))
    print('wrote', OUT)


if __name__ == '__main__':
    main()
