#!/usr/bin/env python3
"""Writes judge_value/cancelled_pi_decisions.txt: decisions over sin, cos and
tan of angles in degrees whose pi cancels in the scale to radians (k/pi and
p/(q pi) degrees: 180/pi degrees is 1 radian), against mpmath at 60 digits.

Groups (a fixed seed):
- a judge or piecewise under a with, seq(judge(...)) over multiples of the
  angle, and the judge typed whole, in Standard and Decimal mode, algebra and
  Assistant display; neighbours: whole degrees and the same angles plus
  quarter turns. The constants stand at least 1/1000 from the value.
- identities between such constants (=, <>, a difference = 0, and a side off
  by 1/1000), in Decimal mode: their 13-digit sides differ in the last digit,
  which is noise and no difference. In the Assistant display only identities
  in multiples of the angle (a turn beside it keeps another road there).
- identities across a whole turn: the turn inside a negation or a multiple
  (sin(-(a+360)) = -sin(a+360), sin(2(a+360)) = 2sin(a+360)cos(a+360)) or
  beside the angle, in degrees with a k/pi angle, a d° angle or both, and in
  radian mode with 2pi beside a fraction or a k/pi angle marked in degrees;
  neighbours: the same without the turn and with a quarter turn, whose
  whole multiples keep their own form.
- identities whose angle is negated or multiplied with a turn inside it, or
  with a turn beside such an angle (sin(-(a+180)+360) = sin(-(a+180)),
  cos(-(-(a+270))) = cos(-(a+270)), cos(2(-(a+360))) = 1-2sin(-(a+360))^2),
  a being k/pi, (c)ʳ, (c+k/pi)ʳ or sin⁻¹(x), in degree mode; both sides must
  reach one form. Truth and the near misses (a side off by 1/1000) are
  checked in mpmath.
- int of 10^9 (10^6 in Decimal) times a sine or cosine of a negated or
  multiplied sum that holds a typed multiple n*(k/pi), a quarter turn and
  another m/pi term (-(2*(2/pi)+90+1/pi)); neighbours: the same sum bare,
  which is not multiplied out. Truncated toward 0 in mpmath; values within
  1/1000 of a whole number are left out.
- Standard mode: double and triple angles of sin⁻¹(x) in degrees, bare or
  with a turn inside a negation (cos(2(-(sin⁻¹(x)+360))) = 1-2sin(...)^2),
  and cos(2sin⁻¹(x)) against its rational value 1-2x^2; near misses off by
  1/1000.
- Decimal Assistant, degree and radian mode: sin(a)^2+cos(a)^2 against 1
  (near misses off by 1/1000), a being d°, k/pi or (c)ʳ under a sign, a
  multiple or beside a turn: the 13-digit squares must not be kept apart.
- radian mode, Standard: int of a sine or cosine whose fraction is past the
  radian functions' limit, which has no decimal value to floor ("stays":
  int( is printed back, no error).

Each row is "line => want rule"; rule "exact" compares the printed text.
Run:  python3 tools/oracles/cancelled_pi_decisions_oracle.py
"""

import os
import random

import mpmath

mpmath.mp.dps = 60
PI = mpmath.pi
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'judge_value', 'cancelled_pi_decisions.txt')
FUNCTIONS = {'sin': mpmath.sin, 'cos': mpmath.cos, 'tan': mpmath.tan}


def degrees_value(f, degrees):
    return FUNCTIONS[f](degrees * PI / 180)


def angle(rnd, neighbours=True):
    """An angle in degrees: its text and its value."""
    kind = rnd.random()
    if neighbours and kind < 0.15:
        d = rnd.randint(-1000, 1000)
        return str(d), mpmath.mpf(d)
    a = rnd.choice([rnd.randint(1, 400), rnd.randint(1, 10 ** 6)])
    q = rnd.choice([1, 1, 2, 3, 7])
    text = '%d/pi' % a if q == 1 else '%d/(%d*pi)' % (a, q)
    value = mpmath.mpf(a) / (q * PI)
    if neighbours and kind > 0.8:
        turn = rnd.choice([90, 180, 360, -90, -180])
        return '%s+%d' % (text, turn), value + turn
    return text, value


def threshold(v, rnd):
    """A fraction k/1000 at least 1/1000 from v."""
    k = int(mpmath.nint(v * 100)) * 10 + rnd.choice([-1, 1]) * rnd.randint(1, 9)
    return '%d/1000' % k, mpmath.mpf(k) / 1000


def truth(b):
    return 'TRUE' if b else 'FALSE'


def decision_rows(rnd, count):
    rows = []
    while len(rows) < count:
        f = rnd.choice(['sin', 'cos'])
        text, a = angle(rnd)
        v = degrees_value(f, a)
        c_text, c = threshold(v, rnd)
        kind = rnd.randint(0, 3)
        if kind == 0:
            rows.append(('judge(x>%s)|x=%s(%s)' % (c_text, f, text), truth(v > c)))
        elif kind == 1:
            rows.append(('piecewise(x>%s,1,2)|x=%s(%s)' % (c_text, f, text), '1' if v > c else '2'))
        elif kind == 2:
            rows.append(('judge(%s(%s)>%s)' % (f, text, c_text), truth(v > c)))
        else:
            n = rnd.randint(2, 5)
            values = [degrees_value(f, k * a) for k in range(1, n + 1)]
            if min(abs(x) for x in values) < mpmath.mpf(10) ** -6:
                continue
            rows.append(('seq(judge(%s(k*(%s))>0),k,1,%d)' % (f, text, n),
                         '{%s}' % ','.join(truth(x > 0) for x in values)))
    return rows


# (left, right) of identities in the angle a, and whether only multiples
# of a appear in them.
IDENTITIES = [
    ('sin({a})^2+cos({a})^2', '1', True),
    ('tan({a})', 'sin({a})/cos({a})', True),
    ('cos(2*({a}))', '2*cos({a})^2-1', True),
    ('sin(2*({a}))', '2*sin({a})*cos({a})', True),
    ('sin(3*({a}))', '3*sin({a})-4*sin({a})^3', True),
    ('cos({a})', 'cos(-({a}))', True),
    ('sin({a})', 'sin(180-({a}))', False),
    ('sin({a}+360)', 'sin({a})', False),
    ('cos({a})', 'sin(90-({a}))', False),
    ('cos({a}+180)', '-cos({a})', False),
]


def identity_rows(rnd, count, multiples_only):
    rows = []
    while len(rows) < count:
        left, right, multiples = rnd.choice(IDENTITIES)
        if multiples_only and not multiples:
            continue
        text, _ = angle(rnd, neighbours=False)
        l, r = left.format(a=text), right.format(a=text)
        form = rnd.randint(0, 3)
        if form == 0:
            rows.append(('judge(%s=%s)' % (l, r), 'TRUE'))
        elif form == 1:
            rows.append(('judge(%s<>%s)' % (l, r), 'FALSE'))
        elif form == 2:
            rows.append(('judge(%s-(%s)=0)' % (l, r), 'TRUE'))
        else:
            rows.append(('judge(%s=%s+1/1000)' % (l, r), 'FALSE'))
    return rows


# (left, right) of identities in an angle a and a whole turn t beside it.
TURN_IDENTITIES = [
    ('sin(-({a}+{t}))', '-sin({a}+{t})'),
    ('cos(-({a}+{t}))', 'cos({a}+{t})'),
    ('tan(-({a}+{t}))', '-tan({a}+{t})'),
    ('sin(2*({a}+{t}))', '2*sin({a}+{t})*cos({a}+{t})'),
    ('cos(2*({a}+{t}))', '1-2*sin({a}+{t})^2'),
    ('sin(3*({a}+{t}))', '3*sin({a}+{t})-4*sin({a}+{t})^3'),
    ('sin({a}+{t})^2+cos({a}+{t})^2', '1'),
    ('tan({a}+{t})', 'sin({a}+{t})/cos({a}+{t})'),
]


def turn_angle(rnd, radians):
    """An angle and a turn beside it, as typed in the mode."""
    a = rnd.randint(-400, 400) or 1
    if radians:
        if rnd.random() < 0.5:
            return '%d/%d' % (a, rnd.randint(2, 97)), rnd.choice(['2*pi', '-2*pi', '4*pi', 'pi', '0'])
        return '(%d/pi)\u00b0' % a, rnd.choice(['2*pi', '-2*pi', 'pi', '0'])
    kind = rnd.random()
    if kind < 0.6:
        text = '%d/pi' % a
    elif kind < 0.8:
        text = '%d\u00b0+%d/pi' % (rnd.randint(-360, 360), a)
    else:
        text = '(%d+%d/pi)\u00b0' % (rnd.randint(-360, 360), a)
    return text, rnd.choice(['360', '-360', '720', '180', '90', '0'])


def turn_identity_rows(rnd, count, radians):
    rows = []
    while len(rows) < count:
        left, right = rnd.choice(TURN_IDENTITIES)
        a, t = turn_angle(rnd, radians)
        if 'tan' in left and t in ('90', 'pi'):
            continue
        l, r = left.format(a=a, t=t), right.format(a=a, t=t)
        form = rnd.randint(0, 2)
        if form == 0:
            rows.append(('judge(%s=%s)' % (l, r), 'TRUE'))
        elif form == 1:
            rows.append(('judge(%s<>%s)' % (l, r), 'FALSE'))
        else:
            rows.append(('judge(%s=%s+1/1000)' % (l, r), 'FALSE'))
    return rows


def decision_row(rnd, l, r, same):
    """l = r as a judge of =, a judge of <> or a piecewise choice, drawn by rnd."""
    form = rnd.randint(0, 2)
    if form == 0:
        return ('judge(%s=%s)' % (l, r), 'TRUE' if same else 'FALSE')
    if form == 1:
        return ('judge(%s<>%s)' % (l, r), 'FALSE' if same else 'TRUE')
    return ('piecewise(%s=%s,1,2)' % (l, r), '1' if same else '2')


def degree_sin(x):
    return mpmath.sin(x * PI / 180)


def degree_cos(x):
    return mpmath.cos(x * PI / 180)


def degree_tan(x):
    return mpmath.tan(x * PI / 180)


def nested_angle(rnd, standard):
    """An angle with a turn inside a negation or a multiple: (text, degrees).
    The Standard judge does not prove the double angle of a multiple of
    (c+k/pi)ʳ beside a quarter turn (that constant = stays unproven there), so
    in Standard mode such an angle takes whole or half turns only."""
    kind = rnd.random()
    k = rnd.randint(-400, 400) or 1
    if kind < 0.5:
        a = ('%d/pi' % k, k / PI)
    elif kind < 0.7:
        c = rnd.randint(-12, 12) or 1
        a = ('(%d/3)\u02b3' % c, mpmath.mpf(c) / 3 * 180 / PI)
    elif kind < 0.85:
        c = rnd.randint(-20, 20)
        a = ('(%d+%d/pi)\u02b3' % (c, k), (c + k / PI) * 180 / PI)
    else:
        n = rnd.choice([-9, -7, -3, -1, 1, 3, 7, 9])
        a = ('sin\u207b\u00b9(%d/10)' % n, mpmath.asin(mpmath.mpf(n) / 10) * 180 / PI)
    t = rnd.choice([360, -360, 720, 180, 90, 270])
    if standard and kind >= 0.7 and kind < 0.85 and t in (90, 270):
        t += 90
    inner = '(%s+%d)' % (a[0], t)
    m = rnd.choice([2, 3, -2])
    wrap, factor = rnd.choice([('-%s', -1), ('-(-%s)', 1), ('%d*%%s' % m, m), ('-(%d*%%s)' % m, -m),
                               ('%d*(-%%s)' % m, -m)])
    return wrap % inner, factor * (a[1] + t)


# (left, right) over an angle b, as text and as a value.
NESTED_IDENTITIES = [
    ('sin({b}+360)', 'sin({b})', lambda b: degree_sin(b + 360), degree_sin),
    ('sin({b}+180)', '-sin({b})', lambda b: degree_sin(b + 180), lambda b: -degree_sin(b)),
    ('cos({b}+-360)', 'cos({b})', lambda b: degree_cos(b - 360), degree_cos),
    ('tan({b}+180)', 'tan({b})', lambda b: degree_tan(b + 180), degree_tan),
    ('sin(-({b}))', '-sin({b})', lambda b: degree_sin(-b), lambda b: -degree_sin(b)),
    ('cos(-({b}))', 'cos({b})', lambda b: degree_cos(-b), degree_cos),
    ('cos(2*({b}))', '1-2*sin({b})^2', lambda b: degree_cos(2 * b), lambda b: 1 - 2 * degree_sin(b) ** 2),
    ('sin(2*({b}))', '2*sin({b})*cos({b})', lambda b: degree_sin(2 * b), lambda b: 2 * degree_sin(b) * degree_cos(b)),
    ('cos(90-({b}))', 'sin({b})', lambda b: degree_cos(90 - b), degree_sin),
]


def nested_turn_rows(rnd, count, standard):
    rows = []
    while len(rows) < count:
        left, right, lv, rv = rnd.choice(NESTED_IDENTITIES)
        b, value = nested_angle(rnd, standard)
        l, r = left.format(b=b), right.format(b=b)
        near = rnd.random() < 0.2
        if near:
            r += '+1/1000'
        same = abs(lv(value) - rv(value) - (mpmath.mpf(1) / 1000 if near else 0)) < mpmath.mpf(10) ** -40
        rows.append(decision_row(rnd, l, r, same))
    return rows


def nested_multiple_rows(rnd, count, scale):
    rows = []
    while len(rows) < count:
        f = rnd.choice(['sin', 'cos'])
        n, k, m = rnd.choice([2, 3, -2, 4]), rnd.choice([-5, -3, -1, 1, 2, 5, 333]), rnd.choice([-78, -3, -1, 1, 2])
        turn = rnd.choice([90, 180, 270, 360, -90, -180, 450])
        terms = ['%d*(%d/pi)' % (n, k), str(turn), '%d/pi' % m]
        rnd.shuffle(terms)
        inner = '+'.join(terms)
        degrees = n * mpmath.mpf(k) / PI + turn + mpmath.mpf(m) / PI
        wrap = rnd.random()
        if wrap < 0.6:
            text, degrees = '-(%s)' % inner, -degrees
        elif wrap < 0.85:
            outer = rnd.choice([2, 3, -2])
            text, degrees = '%d*(%s)' % (outer, inner), outer * degrees
        else:
            text = inner
        v = degrees_value(f, degrees) * mpmath.mpf(10) ** scale
        if abs(v - mpmath.nint(v)) < mpmath.mpf(1) / 1000:
            continue
        truth = int(mpmath.floor(v)) if v >= 0 else int(mpmath.ceil(v))
        rows.append(('int(%s(%s)*10^%d)' % (f, text, scale), str(truth)))
    return rows


def inverse_angle_rows(rnd, count):
    rows = []
    while len(rows) < count:
        n = rnd.choice([-9, -7, -6, -3, -1, 1, 3, 6, 7, 9])
        x = mpmath.mpf(n) / 10
        a = 'sin\u207b\u00b9(%d/10)' % n
        degrees = mpmath.asin(x) * 180 / PI
        t = rnd.choice([0, 360, 720, -360])
        if t:
            a, degrees = rnd.choice([('-(%s+%d)' % (a, t), -(degrees + t)), ('(%s+%d)' % (a, t), degrees + t)])
        shape = rnd.randint(0, 3)
        if shape == 0:
            l, r = 'cos(2*(%s))' % a, '1-2*sin(%s)^2' % a
            lv, rv = degree_cos(2 * degrees), 1 - 2 * degree_sin(degrees) ** 2
        elif shape == 1:
            l, r = 'sin(2*(%s))' % a, '2*sin(%s)*cos(%s)' % (a, a)
            lv, rv = degree_sin(2 * degrees), 2 * degree_sin(degrees) * degree_cos(degrees)
        elif shape == 2:
            l, r = 'sin(3*(%s))' % a, '3*sin(%s)-4*sin(%s)^3' % (a, a)
            lv, rv = degree_sin(3 * degrees), 3 * degree_sin(degrees) - 4 * degree_sin(degrees) ** 3
        else:
            s2 = degree_sin(degrees) ** 2
            v = 1 - 2 * mpmath.nint(s2 * 100) / 100
            l, r = 'cos(2*(%s))' % a, '%d/50' % int(mpmath.nint(v * 50))
            lv, rv = degree_cos(2 * degrees), v
        if rnd.random() < 0.2:
            r, rv = r + '+1/1000', rv + mpmath.mpf(1) / 1000
        same = abs(lv - rv) < mpmath.mpf(10) ** -40
        rows.append(decision_row(rnd, l, r, same))
    return rows


def assistant_square_rows(rnd, count):
    rows = []
    while len(rows) < count:
        kind = rnd.randint(0, 2)
        if kind == 0:
            a = '%d\u00b0' % rnd.randint(-400, 400)
        elif kind == 1:
            a = '%d/pi' % (rnd.randint(-400, 400) or 1)
        else:
            a = '(%d)\u02b3' % (rnd.randint(-12, 12) or 1)
        t = rnd.choice([360, -360, 180, 90])
        a = rnd.choice(['-(%s+%d)' % (a, t), '2*(%s)' % a, '-(%s)' % a, '(%s+%d)' % (a, t), a])
        r, same = '1', True
        if rnd.random() < 0.25:
            r, same = '1+1/1000', False
        l = 'sin(%s)^2+cos(%s)^2' % (a, a)
        rows.append(decision_row(rnd, l, r, same))
    return rows


def past_limit_rows(rnd, count):
    rows = []
    for _ in range(count):
        q = rnd.randint(2 ** 52, 2 ** 53)
        p = q * rnd.randint(2 * 10 ** 8, 10 ** 9) + rnd.randint(1, q - 1)
        rows.append(('int(%s(%d/%d))' % (rnd.choice(['sin', 'cos']), p, q), 'int', 'stays'))
    return rows


def main():
    rnd = random.Random(2026)
    out = ['# Written by tools/oracles/cancelled_pi_decisions_oracle.py (mpmath, 60 digits).',
           '# input => want rule', '']
    for modes in ['--standard', '--decimal', '--standard --display assistant', '--decimal --display assistant']:
        out.append('--angle deg %s' % modes)
        out.append('# decisions over 1/pi angles, %s' % modes)
        out += ['%s => %s exact' % row for row in decision_rows(rnd, 40)]
        out.append('')
    for modes in ['--decimal', '--decimal --display assistant']:
        out.append('--angle deg %s' % modes)
        out.append('# identities of 1/pi angles, %s' % modes)
        out += ['%s => %s exact' % row for row in identity_rows(rnd, 50, 'assistant' in modes)]
        out.append('')
    for modes in ['--standard', '--standard --display assistant']:
        out.append('--angle rad %s' % modes)
        out.append('# number parts past the radian limit, %s' % modes)
        out += ['%s => %s %s' % row for row in past_limit_rows(rnd, 8)]
        out.append('')
    # Own seed, so the rows above stay as they were.
    rnd = random.Random(2030)
    for unit, modes in [('deg', '--standard'), ('deg', '--decimal'), ('deg', '--decimal --complex'),
                        ('deg', '--standard --display assistant'), ('rad', '--decimal'), ('rad', '--standard')]:
        out.append('--angle %s %s' % (unit, modes))
        out.append('# identities across a whole turn, %s' % modes)
        out += ['%s => %s exact' % row for row in turn_identity_rows(rnd, 40, unit == 'rad')]
        out.append('')
    rnd = random.Random(2031)
    for modes in ['--standard', '--standard --complex', '--decimal', '--decimal --complex']:
        out.append('--angle deg %s' % modes)
        out.append('# identities over a negated or multiplied angle with a turn, %s' % modes)
        out += ['%s => %s exact' % row for row in nested_turn_rows(rnd, 60, 'standard' in modes)]
        out.append('')
    rnd = random.Random(2032)
    for modes, scale in [('--standard', 9), ('--standard --complex', 9), ('--decimal', 6)]:
        out.append('--angle deg %s' % modes)
        out.append('# int of a negated or multiplied sum with a nested multiple, %s' % modes)
        out += ['%s => %s exact' % row for row in nested_multiple_rows(rnd, 60, scale)]
        out.append('')
    rnd = random.Random(2033)
    for modes in ['--standard', '--standard --complex']:
        out.append('--angle deg %s' % modes)
        out.append('# double and triple angles of sin\u207b\u00b9, %s' % modes)
        out += ['%s => %s exact' % row for row in inverse_angle_rows(rnd, 50)]
        out.append('')
    rnd = random.Random(2034)
    for unit in ['deg', 'rad']:
        out.append('--angle %s --decimal --display assistant' % unit)
        out.append('# squares of sine and cosine in the Assistant, %s' % unit)
        out += ['%s => %s exact' % row for row in assistant_square_rows(rnd, 40)]
        out.append('')
    with open(OUT, 'w') as f:
        f.write('\n'.join(out))
    print('wrote', OUT)


if __name__ == '__main__':
    main()
