#!/usr/bin/env python3
"""Volume check of sums and products of sin, cos and tan of a rational times
the index beside a rational, in Radian and in Degree mode, against mpmath at
50 digits on the exact angles.

Random lines (a fixed seed), each angle unit and mode (--decimal, and
--standard with the line in approx()) in one casline session:

  typed    a sum or a product of f(a*j+b), 1/f, f^2, f/g, f-g, f*g, abs(f),
           j*f, over 2 to 3,000 values (now and then 20,000)
  bound    the same with its upper bound a stored number n (typed whole, or
           with a point), or typed with a point
  named    the term beside a stored number a, or an element of a stored list
  stored   a sum over at most 1,000 values stored in Standard mode, then
           approx() of the name (--standard only)
  zero     sums that are exactly 0 (Degree only): sin over ranges symmetric
           about 0 or over whole turns

A product is kept only where its value lies between 1E-90 and 1E90 or is 0.
A line whose range holds a pole of a term is left out.

Judged: "right" when every printed digit is right (within one unit of the
last printed digit, or of the 13th; 0 printed for 0); "error" for an error
message; else "wrong" (a value with a wrong digit, or the sign unevaluated).

Prints for each unit and mode the lines and the counts; with a second
casline (the one before a change) also wrong before -> wrong now, and every
line right before and not right now.

Run:  python3 tools/oracles/trig_sum_volume_check.py build/bin/casline [old/casline] [--lines N] [--show N]
"""

import os
import random
import subprocess
import sys
from fractions import Fraction

import mpmath

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from degree_long_sum_volume_check import decimal_text, judge as judge_digits  # noqa: E402
from degree_pi_volume_check import take_options  # noqa: E402

mpmath.mp.dps = 50
FUNCTIONS = {'sin': mpmath.sin, 'cos': mpmath.cos, 'tan': mpmath.tan}
SLOPES = [Fraction(1), Fraction(2), Fraction(3), Fraction(7), Fraction(1, 2), Fraction(5, 2), Fraction(37, 10),
          Fraction(1, 10), Fraction(-3), Fraction(13), Fraction(9, 10), Fraction(-7, 4), Fraction(1, 1000),
          Fraction(123456789123, 1000)]
OFFSETS = [Fraction(0), Fraction(0), Fraction(0), Fraction(1, 2), Fraction(-30), Fraction(45), Fraction(17, 10),
           Fraction(90), Fraction(-99999, 100)]
STORES = [Fraction(5), Fraction(-3), Fraction(5, 2), Fraction(-3, 4), Fraction(12345, 1000), Fraction(1, 10)]


def value(name, angle, degrees):
    """name of the exact angle: 0 where exact, None at a pole, else an mpf."""
    if degrees:
        turn = angle % 180
        if name in ('sin', 'tan') and turn == 0:
            return mpmath.mpf(0)
        if name == 'cos' and turn == 90:
            return mpmath.mpf(0)
        if name == 'tan' and turn == 90:
            return None
    x = mpmath.mpf(angle.numerator) / angle.denominator
    return FUNCTIONS[name](x * mpmath.pi / 180 if degrees else x)


def typed(q):
    """A rational with a finite decimal, typed as a product's factor."""
    if q.denominator == 1:
        text = str(abs(q.numerator))
    else:
        text = decimal_text(abs(q)).rstrip('.')
    return '(-%s)' % text if q < 0 else text


def angle_text(slope, offset, index='j'):
    head = index if slope == 1 else '%s*%s' % (typed(slope), index)
    if offset == 0:
        return head
    return head + ('+' if offset > 0 else '-') + typed(abs(offset))


class Case:
    def __init__(self, text, want, setup=()):
        self.text = text
        self.want = want
        self.setup = list(setup)


def random_length(rnd):
    return rnd.choice([rnd.randint(2, 10), rnd.randint(11, 400), rnd.randint(11, 400), rnd.randint(401, 3000),
                       rnd.randint(401, 3000), rnd.randint(3001, 20000) if rnd.random() < 0.1 else 50])


def random_term(rnd, degrees, slope_text=None, slope=None):
    """(text, j -> mpf or None)."""
    name = rnd.choice(['sin', 'cos', 'tan'])
    if slope is None:
        slope = rnd.choice(SLOPES)
    offset = rnd.choice(OFFSETS)
    inner = angle_text(slope, offset) if slope_text is None else \
        '%s*j' % slope_text + ('' if offset == 0 else ('+' if offset > 0 else '-') + typed(abs(offset)))
    base = '%s(%s)' % (name, inner)

    def f(j):
        return value(name, slope * j + offset, degrees)
    other = rnd.choice(['sin', 'cos'])
    other_slope = rnd.choice(SLOPES[:8])

    def g(j):
        return value(other, other_slope * j, degrees)
    second = '%s(%s)' % (other, angle_text(other_slope, Fraction(0)))
    shapes = [
        (base, f),
        ('1/%s' % base, lambda j: None if f(j) is None or f(j) == 0 else 1 / f(j)),
        ('%s^2' % base, lambda j: None if f(j) is None else f(j) ** 2),
        ('%s/%s' % (base, second), lambda j: None if f(j) is None or g(j) == 0 else f(j) / g(j)),
        ('%s-%s' % (base, second), lambda j: None if f(j) is None else f(j) - g(j)),
        ('%s*%s' % (base, second), lambda j: None if f(j) is None else f(j) * g(j)),
        ('abs(%s)' % base, lambda j: None if f(j) is None else abs(f(j))),
        ('j*%s' % base, lambda j: None if f(j) is None else j * f(j)),
    ]
    return rnd.choice(shapes)


def total_of(term, lo, hi, product):
    total = mpmath.mpf(1 if product else 0)
    zero = False
    for j in range(lo, hi + 1):
        v = term(j)
        if v is None:
            return None
        zero = zero or v == 0
        total = total * v if product else total + v
    if product:
        if zero:
            return mpmath.mpf(0)
        if not mpmath.mpf(10) ** -90 < abs(total) < mpmath.mpf(10) ** 90:
            return None
    return total


def make_case(rnd, kind, degrees):
    product = kind != 'stored' and rnd.random() < 0.2
    length = random_length(rnd)
    if product:
        length = min(length, rnd.randint(2, 500))
    if kind == 'stored':
        length = min(length, 1000)
    lo = rnd.choice([1, 1, 0, rnd.randint(-200, 200), rnd.randint(1, 10 ** 5)])
    hi = lo + length - 1
    setup = []
    if kind == 'named':
        if rnd.random() < 0.5:
            stored = rnd.choice(STORES)
            setup.append('%s->a' % typed(stored).strip('()'))
            text, term = random_term(rnd, degrees, 'a', stored)
        else:
            stored = rnd.choice(SLOPES[:10])
            setup.append('{1,%s,3}->l' % typed(stored).strip('()'))
            text, term = random_term(rnd, degrees, 'l[2]', stored)
    else:
        text, term = random_term(rnd, degrees)
    want = total_of(term, lo, hi, product)
    if want is None:
        return None
    hi_text = str(hi)
    lo_text = str(lo)
    if kind == 'bound':
        choice = rnd.randrange(3)
        if choice == 0:
            setup.append('%d->n' % hi)
            hi_text = 'n'
        elif choice == 1:
            setup.append('%d.->n' % hi)
            hi_text = 'n'
        else:
            lo_text, hi_text = '%d.' % lo, '%d.' % hi
    symbol = '\u03a0' if product else '\u03a3'
    line = '%s(%s,j,%s,%s)' % (symbol, text, lo_text, hi_text)
    if kind == 'stored':
        return Case('approx(q)', want, setup + ['%s->q' % line])
    return Case(line, want, setup)


def zero_case(rnd):
    name = rnd.choice(['sin', 'tan'])
    choice = rnd.randrange(3)
    if choice == 0:
        n = rnd.randint(1, 300)
        lo, hi = -n, n
        body = name + '(j)' if name == 'sin' or n < 90 else 'sin(j)'
    elif choice == 1:
        lo, hi = 1, 360 * rnd.randint(1, 8)
        body = 'sin(j)'
    else:
        n = rnd.randint(1, 60)
        lo, hi = -n, n
        body = 'sin(%d*j)' % rnd.randint(2, 9)
    return Case('\u03a3(%s,j,%d,%d)' % (body, lo, hi), mpmath.mpf(0))


def cases_for(seed, count, degrees, standard):
    rnd = random.Random(seed)
    kinds = ['typed'] * 4 + ['bound'] * 2 + ['named'] * 2 + (['stored'] * 2 if standard else [])
    if degrees:
        kinds += ['zero']
    cases = []
    while len(cases) < count:
        kind = rnd.choice(kinds)
        case = zero_case(rnd) if kind == 'zero' else make_case(rnd, kind, degrees)
        if case is not None:
            cases.append(case)
    return cases


def judge(printed, want):
    """'right', 'error' or 'wrong': a value shown in fewer digits is right
    where every digit it shows is."""
    if 'ERROR' in printed:
        return 'error'
    verdict = judge_digits(printed, want)
    return 'right' if verdict == 'short' else verdict


def run(casline, mode, angle, cases):
    """The printed result of each case; a stored sum whose store failed
    gives the store's error (the name would hold an older value)."""
    lines = []
    index = []
    stores = []
    for case in cases:
        lines.extend(case.setup)
        stores.append(len(lines) - 1 if case.text == 'approx(q)' else None)
        index.append(len(lines))
        lines.append(case.text if mode == '--decimal' or case.text.startswith('approx(') else
                     'approx(%s)' % case.text)
    result = subprocess.run([casline, mode, '--angle', angle], input='\n'.join(lines) + '\n', capture_output=True,
                            text=True, timeout=6000)
    printed = result.stdout.split('\n')
    shown = []
    for i, store in zip(index, stores):
        if store is not None and store < len(printed) and 'ERROR' in printed[store]:
            shown.append(printed[store])
        else:
            shown.append(printed[i] if i < len(printed) else '')
    return shown


def main():
    args = sys.argv[1:]
    options = {'--lines': 250, '--show': 0}
    take_options(args, options)
    if not args:
        print(__doc__)
        sys.exit(2)
    new = args[0]
    old = args[1] if len(args) > 1 else None
    worse_total = 0
    number = 0
    for angle in ('rad', 'deg'):
        for mode in ('--standard', '--decimal'):
            number += 1
            cases = cases_for(31000 + number, options['--lines'], angle == 'deg', mode == '--standard')
            printed = run(new, mode, angle, cases)
            verdicts = [judge(p, c.want) for p, c in zip(printed, cases)]
            report = '%s %-8s %4d lines: %4d right, %3d wrong, %3d errors' % (
                angle, mode[2:], len(cases), verdicts.count('right'), verdicts.count('wrong'), verdicts.count('error'))
            if old is not None:
                before = run(old, mode, angle, cases)
                old_verdicts = [judge(p, c.want) for p, c in zip(before, cases)]
                worse = [i for i in range(len(cases)) if old_verdicts[i] == 'right' and verdicts[i] != 'right']
                report += '; before: %4d right, %3d wrong, %3d errors; right before and not now: %d' % (
                    old_verdicts.count('right'), old_verdicts.count('wrong'), old_verdicts.count('error'),
                    len(worse))
                worse_total += len(worse)
                for i in worse:
                    print('  worse: %s%s\n    now %s, before %s, exact %s' % (
                        '; '.join(cases[i].setup + ['']), cases[i].text, printed[i], before[i],
                        mpmath.nstr(cases[i].want, 16)))
            print(report, flush=True)
            shown = 0
            for i, verdict in enumerate(verdicts):
                if verdict == 'right' or shown >= options['--show']:
                    continue
                shown += 1
                print('  %s%s\n    printed %s\n    wanted  %s' % ('; '.join(cases[i].setup + ['']), cases[i].text,
                                                                printed[i], mpmath.nstr(cases[i].want, 16)))
    sys.exit(1 if worse_total else 0)


if __name__ == '__main__':
    main()
