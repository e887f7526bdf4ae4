#!/usr/bin/env python3
"""Writes judge_value/bare_trig_relations.txt: = and <> typed bare (not
under judge) between constants with sin, cos and tan, in Decimal mode in
degrees and radians. Angles are k/pi or p/(q pi) (whose pi cancels in
degrees), whole numbers and quotients. Identities (sin^2+cos^2 = 1,
double angles, tan = sin/cos) hold exactly, though their 13-digit sides
differ in the last digit; the neighbours are the same sides against a
constant at least 1/2000 away, and the same lines under judge. Each side is worked out by mpmath at 60 digits (the angle scaled by
pi/180 in degrees): sides that agree to 10^-40 are equal.

Each row is "line => want exact".
Run:  python3 tools/oracles/bare_trig_relations_oracle.py [count] [out] [seed]
"""

import os
import random
import re
import sys

import mpmath

mpmath.mp.dps = 60
PI = mpmath.pi

IDENTITIES = [
    ('sin({a})^2+cos({a})^2', '1'),
    ('sin(2*{a})', '2*sin({a})*cos({a})'),
    ('tan({a})', 'sin({a})/cos({a})'),
    ('cos(2*{a})', '1-2*sin({a})^2'),
]


def angle(rnd):
    kind = rnd.randint(0, 3)
    if kind == 0:
        return '%d/pi' % rnd.randint(1, 400)
    if kind == 1:
        return '%d/(%d*pi)' % (rnd.randint(1, 400), rnd.randint(2, 3))
    if kind == 2:
        return '%d' % rnd.randint(1, 80)
    return '%d/%d' % (rnd.randint(1, 90), rnd.randint(2, 9))


def value(text, degrees):
    """The side read by mpmath: pi, ^ and the trig functions, the angle
    unit applied inside each function."""
    scale = PI / 180 if degrees else 1
    code = text.replace('^', '**').replace('pi', 'PI')
    code = re.sub(r'(?<![\w.])(\d+)', r'mpmath.mpf(\1)', code)
    env = {'mpmath': mpmath, 'PI': PI,
           'sin': lambda x: mpmath.sin(x * scale), 'cos': lambda x: mpmath.cos(x * scale),
           'tan': lambda x: mpmath.tan(x * scale)}
    return eval(code, env)


def truth(b):
    return 'TRUE' if b else 'FALSE'


def rows(rnd, degrees):
    a = angle(rnd)
    left, right = rnd.choice(IDENTITIES)
    left, right = left.format(a=a), right.format(a=a)
    x, y = value(left, degrees), value(right, degrees)
    if rnd.random() < 0.7:
        equal = abs(x - y) < mpmath.mpf(10) ** -40
    else:
        k = int(mpmath.nint(y * 1000)) + rnd.choice([-1, 1]) * rnd.randint(2, 9)
        right = ('-' if k < 0 else '') + '%d.%03d' % (abs(k) // 1000, abs(k) % 1000)
        equal = False
    form = rnd.randint(0, 1)
    out = []
    for op, holds in (('=', equal), ('<>', not equal)):
        line = '%s%s%s' % (left, op, right)
        if form == 1:
            line, want = 'judge(%s)' % line, truth(holds)
        else:
            want = truth(holds)
        out.append('%s => %s exact' % (line, want))
    return out


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 80
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, 'judge_value', 'bare_trig_relations.txt')
    rnd = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 20261218)
    lines = ['# Written by tools/oracles/bare_trig_relations_oracle.py (mpmath, 60 digits).',
             '# input => want rule', '']
    for unit, degrees in (('deg', True), ('rad', False)):
        lines += ['--angle %s --decimal' % unit, '# bare = and <> of trig constants, %s' % unit]
        for _ in range(count):
            lines += rows(rnd, degrees)
        lines.append('')
    with open(out, 'w') as f:
        f.write('\n'.join(lines))


if __name__ == '__main__':
    main()
