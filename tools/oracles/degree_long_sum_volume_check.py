#!/usr/bin/env python3
"""Volume check of sums and products of sin, cos and tan in Degree mode over
1 to 5,000 whole values, against mpmath at 50 digits on the exact angle in
degrees (sin(j*pi) is sin(j*pi*pi/180) in radians).

Random lines (a fixed seed) of these shapes, each run through one casline
session per mode (--decimal, and --standard with the line in approx()):

  typed    a sum or a product of f(j*p*pi/k), beside a typed decimal or an
           integer at times
  stored   the same beside a stored number a (an integer, a decimal or a
           fraction with a finite decimal, stored on the line before), or
           f(a*j) alone
  short    the same shapes over 1 to 10 values (the neighbours: right before)
  shapes   a sum or a product of 2*f, f^2, f*g or f+g of such angles, the
           index up to 10^6

A product is kept only where its value lies above 1E-90. A line whose range
holds a pole of the tangent is left out.

Judged: "right" when the printed value lies within one unit of the 13th
digit of the exact value (0 printed as 0); "short" when fewer digits are
printed and each is right (within one unit of the last printed); else
"wrong".

Prints for each mode the lines and the counts; with a second casline (the
one before a change) also wrong before -> wrong now, and every line right
before and not right now.

Run:  python3 tools/oracles/degree_long_sum_volume_check.py build/bin/casline [old/casline] [--lines N]
      [--show N] [--longest N]
"""

import os
import random
import subprocess
import sys
from fractions import Fraction

import mpmath

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from degree_pi_volume_check import parse_number, take_options  # noqa: E402

mpmath.mp.dps = 50
PI = '\u03c0'
FUNCTIONS = {'sin': mpmath.sin, 'cos': mpmath.cos, 'tan': mpmath.tan}


def exact_value(name, rational, pis):
    """name of (rational + pis*pi) degrees: 0 or 'Undefined' where exact, else
    an mpf."""
    if pis == 0:
        turn = rational % 180
        if name in ('sin', 'tan') and turn == 0:
            return 0
        if name == 'cos' and turn == 90:
            return 0
        if name == 'tan' and turn == 90:
            return 'Undefined'
    degrees = mpmath.mpf(rational.numerator) / rational.denominator + \
        mpmath.mpf(pis.numerator) / pis.denominator * mpmath.pi
    return FUNCTIONS[name](degrees * mpmath.pi / 180)


def pi_text(q):
    n, d = q.numerator, q.denominator
    head = 'j*%s' % PI if n == 1 else 'j*%s*%d' % (PI, n)
    return head if d == 1 else '%s/%d' % (head, d)


def decimal_text(q):
    """A Fraction with a finite decimal, typed."""
    from decimal import Decimal
    text = format(Decimal(q.numerator) / Decimal(q.denominator), 'f')
    return text if '.' in text else text + '.'


def random_length(rnd, short):
    if short:
        return rnd.randint(1, 10)
    return rnd.choice([rnd.randint(11, 200), rnd.randint(201, 1000), rnd.randint(201, 1000),
                       rnd.randint(1001, LONGEST)])


STORES = [('5', Fraction(5)), ('7', Fraction(7)), ('-3', Fraction(-3)), ('2.5', Fraction(5, 2)),
          ('-0.75', Fraction(-3, 4)), ('12.345', Fraction(12345, 1000)), ('0.1', Fraction(1, 10)),
          ('3/8', Fraction(3, 8)), ('123.456', Fraction(123456, 1000))]


class Case:
    def __init__(self, text, want, setup=None):
        self.text = text
        self.want = want
        self.setup = setup


def make_case(rnd, kind):
    name = rnd.choice(['sin', 'cos', 'tan'])
    sign = 'sum' if rnd.random() < 0.7 else 'prod'
    length = random_length(rnd, kind == 'short')
    if sign == 'prod':
        length = min(length, rnd.randint(2, 400))
    lo = rnd.choice([1, rnd.randint(-60, 60), rnd.randint(1, 10 ** 5)])
    hi = lo + length - 1
    setup = None
    store = None
    if kind == 'stored' or (kind == 'short' and rnd.random() < 0.4):
        store = rnd.choice(STORES)
        setup = '%s->a' % store[0]
    p = Fraction(rnd.choice([1, 1, 1, 2, 3, 5, 7]), rnd.choice([1, 1, 2, 3, 4, 6, 10]))
    if store is not None:
        a = store[1]
        shape = rnd.randrange(5)
        if shape == 0:
            body, angle = 'a*j', (lambda j: (a * j, Fraction(0)))
        elif shape == 1:
            body, angle = 'a+%s' % pi_text(p), (lambda j: (a, p * j))
        elif shape == 2:
            body, angle = '%s-a' % pi_text(p), (lambda j: (-a, p * j))
        elif shape == 3:
            body, angle = '2*a-%s' % pi_text(p), (lambda j: (2 * a, -p * j))
        else:
            body, angle = 'a*j+%s' % pi_text(p), (lambda j: (a * j, p * j))
    else:
        rest = Fraction(0)
        rest_text = ''
        if rnd.random() < 0.4:
            rest = Fraction(rnd.randint(-99999, 99999), rnd.choice([1, 10, 100, 1000]))
            rest_text = ('+' if rest >= 0 else '-') + decimal_text(abs(rest))
        body = pi_text(p) + rest_text
        angle = (lambda j: (rest, p * j))
    values = []
    for j in range(lo, hi + 1):
        rational, pis = angle(j)
        values.append(exact_value(name, rational, pis))
    if any(isinstance(v, str) for v in values):
        return None
    total = mpmath.mpf(0) if sign == 'sum' else mpmath.mpf(1)
    for v in values:
        total = total + v if sign == 'sum' else total * v
    if sign == 'prod' and total != 0 and abs(total) < mpmath.mpf(10) ** -90:
        return None
    if any(v == 0 for v in values):
        # An exact zero among the terms: the exact value decides.
        if sign == 'prod':
            total = mpmath.mpf(0)
    symbol = '\u03a3' if sign == 'sum' else '\u03a0'
    return Case('%s(%s(%s),j,%d,%d)' % (symbol, name, body, lo, hi), total, setup)


def make_shape(rnd):
    """2*sin, sin^2, sin*cos, sin+cos(j*pi), tan or cos of j*p*pi+rest."""
    length = rnd.choice([rnd.randint(2, 10), rnd.randint(11, 300), rnd.randint(301, 2000)])
    lo = rnd.choice([1, rnd.randint(-60, 60), rnd.randint(10 ** 5, 10 ** 6)])
    p = Fraction(rnd.choice([1, 2, 3, 7, 11]), rnd.choice([1, 2, 3, 7, 9, 12]))
    rest = Fraction(rnd.randint(-10 ** 7, 10 ** 7), 10 ** rnd.randint(0, 5))
    typed = decimal_text(rest) if rest >= 0 else '(%s)' % decimal_text(rest)
    angle = 'j*%s*%d/%d+%s' % (PI, p.numerator, p.denominator, typed)

    def f(name, j, pis=None):
        return exact_value(name, rest if pis is None else Fraction(0), p * j if pis is None else pis)
    shapes = (('2*sin(%s)' % angle, lambda j: 2 * f('sin', j)),
              ('sin(%s)^2' % angle, lambda j: f('sin', j) ** 2),
              ('sin(%s)*cos(%s)' % (angle, angle), lambda j: f('sin', j) * f('cos', j)),
              ('sin(%s)+cos(j*%s)' % (angle, PI), lambda j: f('sin', j) + f('cos', j, Fraction(j))),
              ('tan(%s)' % angle, lambda j: f('tan', j)),
              ('cos(%s)' % angle, lambda j: f('cos', j)))
    body, value = rnd.choice(shapes)
    sign = 'sum' if rnd.random() < 0.75 else 'prod'
    hi = lo + (length if sign == 'sum' else min(length, 200)) - 1
    total = mpmath.mpf(0) if sign == 'sum' else mpmath.mpf(1)
    for j in range(lo, hi + 1):
        v = value(j)
        if isinstance(v, str):
            return None
        total = total + v if sign == 'sum' else total * v
    if sign == 'prod' and not mpmath.mpf(10) ** -90 < abs(total) < mpmath.mpf(10) ** 90:
        return None
    symbol = '\u03a3' if sign == 'sum' else '\u03a0'
    return Case('%s(%s,j,%d,%d)' % (symbol, body, lo, hi), total)


def cases_for(seed, count):
    rnd = random.Random(seed)
    cases = []
    kinds = ['typed'] * 5 + ['stored'] * 3 + ['short'] * 2 + ['shapes'] * 2
    while len(cases) < count:
        kind = rnd.choice(kinds)
        case = make_shape(rnd) if kind == 'shapes' else make_case(rnd, kind)
        if case is not None:
            cases.append(case)
    return cases


def digits_shown(text):
    mantissa = text.strip().replace('\u2212', '-').replace('\u1d07', 'E').split('E')[0]
    digits = mantissa.replace('-', '').replace('.', '').lstrip('0')
    return max(1, len(digits)), mantissa


def judge(printed, want):
    """'right', 'short' or 'wrong'."""
    printed = printed.strip()
    got = parse_number(printed)
    if got is None:
        return 'wrong'
    if want == 0:
        return 'right' if got == 0 else 'wrong'
    if got == 0:
        return 'wrong'
    exponent = int(mpmath.floor(mpmath.log10(abs(want))))
    error = abs(got - want)
    if error <= mpmath.mpf('1.01') * mpmath.mpf(10) ** (exponent - 12):
        return 'right'
    shown, mantissa = digits_shown(printed)
    got_exponent = int(mpmath.floor(mpmath.log10(abs(got))))
    if shown < 13 and error <= mpmath.mpf('1.01') * mpmath.mpf(10) ** (got_exponent - shown + 1):
        return 'short'
    return 'wrong'


def run(casline, mode, cases):
    lines = []
    index = []
    for case in cases:
        if case.setup is not None:
            lines.append(case.setup)
        index.append(len(lines))
        lines.append(case.text if mode == '--decimal' else 'approx(%s)' % case.text)
    result = subprocess.run([casline, mode, '--angle', 'deg'], input='\n'.join(lines) + '\n', capture_output=True,
                            text=True, timeout=6000)
    printed = result.stdout.split('\n')
    return [printed[i] if i < len(printed) else '' for i in index]


def main():
    global LONGEST
    args = sys.argv[1:]
    options = {'--lines': 960, '--show': 0, '--longest': 5000}
    take_options(args, options)
    if not args:
        print(__doc__)
        sys.exit(2)
    LONGEST = options['--longest']
    new = args[0]
    old = args[1] if len(args) > 1 else None
    worse_total = 0
    for number, mode in enumerate(('--standard', '--decimal')):
        cases = cases_for(18000 + number, options['--lines'])
        printed = run(new, mode, cases)
        verdicts = [judge(p, c.want) for p, c in zip(printed, cases)]
        report = '%-10s %4d lines: %4d right, %3d short, %3d wrong' % (
            mode[2:], len(cases), verdicts.count('right'), verdicts.count('short'), verdicts.count('wrong'))
        if old is not None:
            before = run(old, mode, cases)
            old_verdicts = [judge(p, c.want) for p, c in zip(before, cases)]
            worse = [i for i in range(len(cases)) if old_verdicts[i] == 'right' and verdicts[i] != 'right']
            report += '; before: %4d right, %3d short, %3d wrong; right before and not now: %d' % (
                old_verdicts.count('right'), old_verdicts.count('short'), old_verdicts.count('wrong'), len(worse))
            worse_total += len(worse)
            for i in worse:
                print('  worse: %s%s\n    now %s, before %s, exact %s' % (
                    cases[i].setup + '; ' if cases[i].setup else '', cases[i].text, printed[i], before[i],
                    mpmath.nstr(cases[i].want, 16)))
        print(report)
        shown = 0
        for i, verdict in enumerate(verdicts):
            if verdict != 'wrong' or shown >= options['--show']:
                continue
            shown += 1
            print('  %s%s\n    printed %s\n    wanted  %s' % (cases[i].setup + '; ' if cases[i].setup else '',
                                                            cases[i].text, printed[i],
                                                            mpmath.nstr(cases[i].want, 16)))
    sys.exit(1 if worse_total else 0)


LONGEST = 5000

if __name__ == '__main__':
    main()
