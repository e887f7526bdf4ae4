#!/usr/bin/env python3
"""Writes tools/oracles/numeric/trig_index_sums.txt: sums and products of
sin, cos and tan of a rational times the index beside a rational, over up to
2,500 values, in Radian and in Degree mode, Decimal mode and approx() in
Standard mode, against mpmath at 50 digits on the exact angles.

Groups: long sums in radians (the closed form at 13 digits lost the last
digits, or ran out of memory expanding them); the bound a stored number,
typed with a point, or the term beside an element of a stored list; sums
stored in Standard mode and approximated by name (the closed form's terms
cancel); a product that passes the decimal range before a term that is
exactly 0, and one that leaves the range and comes back; a fraction in a
radian angle, over one value and with slopes near multiples of pi; a
fraction of degrees alone and as the one value of a sum or product; bounds
that are no whole numbers (the length cut to its whole part) and ranges
that run down (from a to b below a: the range b+1 to a-1, the sum negated,
the product inverted); terms that cancel exactly; approx() of an expression of a stored exact form; and
random lines of the volume check's shapes (a fixed seed),
kept where the sum is not far smaller than its terms (its digits then
depend on how tight the bounds are, not on whether they are right).

Each row is "line => value rule": "sure12" (every digit printed right,
within one unit of the last one printed, and at least 12 of them) or
"exact" (the 0 of a product with a zero term). A "> " line sets up the
lines after it.

Run:  python3 tools/oracles/trig_index_sum_oracle.py
"""

import os
import random
import sys
from fractions import Fraction

import mpmath

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from trig_sum_volume_check import random_term, total_of  # noqa: E402

mpmath.mp.dps = 50
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'numeric', 'trig_index_sums.txt')
FUNCTIONS = {'sin': mpmath.sin, 'cos': mpmath.cos, 'tan': mpmath.tan}


def text(value):
    return mpmath.nstr(value, 17, min_fixed=1, max_fixed=0).replace('e', 'E')


def f(name, angle, degrees=False):
    x = mpmath.mpf(angle.numerator) / angle.denominator
    return FUNCTIONS[name](x * mpmath.pi / 180 if degrees else x)


def fixed_rows(out):
    j = range
    out.append('--decimal --angle rad')
    out.append('# Long sums in radians: each term on its exact angle')
    rows = [
        ('Σ(sin(7*j),j,1,571)', sum(f('sin', Fraction(7 * k)) for k in j(1, 572))),
        ('Σ(cos(2.5*j),j,1,2410)', sum(f('cos', Fraction(5 * k, 2)) for k in j(1, 2411))),
        ('Σ(1/cos(j),j,3,323)', sum(1 / f('cos', Fraction(k)) for k in j(3, 324))),
        ('Σ(sin(7*j)^2,j,1,571)', sum(f('sin', Fraction(7 * k)) ** 2 for k in j(1, 572))),
        ('Π(1+cos(j)/10,j,1,800)', mpmath.fprod(1 + f('cos', Fraction(k)) / 10 for k in j(1, 801))),
    ]
    for line, value in rows:
        out.append('%s => %s sure12' % (line, text(value)))
    out.append('# The bound a stored number, typed with a point, or an element of a stored list')
    out.append('> 2000->n')
    out.append('Σ(sin(3.7*j),j,1,n) => %s sure12' % text(sum(f('sin', Fraction(37 * k, 10)) for k in j(1, 2001))))
    out.append('Σ(sin(j),j,1.,1000.) => %s sure12' % text(sum(f('sin', Fraction(k)) for k in j(1, 1001))))
    out.append('> {1,2,3}->l')
    out.append('Σ(sin(l[2]*j)^20,j,1,1000) => %s sure12' % text(sum(f('sin', Fraction(2 * k)) ** 20
                                                                    for k in j(1, 1001))))
    out.append('--decimal --angle deg')
    out.append('> 2000->n')
    out.append('Σ(sin(3.7*j),j,1,n) => %s sure12' % text(sum(f('sin', Fraction(37 * k, 10), True)
                                                             for k in j(1, 2001))))
    out.append('> {1,2,3}->l')
    out.append('Σ(sin(l[2]*j)^20,j,1,1000) => %s sure12' % text(sum(f('sin', Fraction(2 * k), True) ** 20
                                                                    for k in j(1, 1001))))
    out.append('# A product past the decimal range before a term that is exactly 0')
    out.append('Π(j*cos(0.5*j+90),j,1,496) => 0 exact')
    out.append('--decimal --angle rad')
    out.append('# A fraction in a radian angle: one term, and slopes near multiples of pi')
    third = f('cos', Fraction(839, 3))
    out.append('Σ(cos(j/3),j,839,839) => %s sure12' % text(third))
    out.append('Π(cos(j/3),j,839,839) => %s sure12' % text(third))
    out.append('Σ(sin(2/7*j+1000),j,1,1) => %s sure12' % text(f('sin', Fraction(2, 7) + 1000)))
    out.append('> 839->n')
    out.append('Σ(cos(j/3),j,n,n) => %s sure12' % text(third))
    out.append('Σ(sin(355/113*j),j,66647,66648) => %s sure12' % text(
        sum(f('sin', Fraction(355 * k, 113)) for k in j(66647, 66649))))
    out.append('Σ(1/tan(103993/33102*j),j,86393,86395) => %s sure12' % text(
        sum(1 / f('tan', Fraction(103993 * k, 33102)) for k in j(86393, 86396))))
    out.append('Σ(sin(103993/33102*j),j,1,3) => %s sure12' % text(
        sum(f('sin', Fraction(103993 * k, 33102)) for k in j(1, 4))))
    out.append('# Terms that cancel exactly, and a product that leaves the range and comes back')
    out.append('Σ(cos(j)^2-sin(j)^2-cos(2*j),j,1,3000) => 0 exact')
    out.append('Π(10^(300*sin(j*pi/10)),j,1,20) => 1 exact')
    out.append('--standard --angle rad')
    out.append('# approx() of long sums in radians, and of such sums stored in Standard mode')
    out.append('approx(Σ(sin(7*j),j,1,571)) => %s sure12' % text(rows[0][1]))
    out.append('approx(Σ(sin(7*j)^2,j,1,571)) => %s sure12' % text(rows[3][1]))
    out.append('approx(Σ(tan(j/7),j,1000,1000)) => %s sure12' % text(f('tan', Fraction(1000, 7))))
    out.append('> Σ(sin(7*j),j,1,571)->q')
    out.append('approx(q) => %s sure12' % text(rows[0][1]))
    out.append('> Σ(1/cos(13*j+0.5),j,12194,12243)->q')
    out.append('approx(q) => %s sure12' % text(sum(1 / f('cos', Fraction(26 * k + 1, 2)) for k in j(12194, 12244))))
    out.append('--standard --angle deg')
    out.append('> Σ(sin(j)^2,j,1,1000)->q')
    out.append('approx(q) => %s sure12' % text(sum(f('sin', Fraction(k), True) ** 2 for k in j(1, 1001))))
    out.append('> Σ(tan(j),j,1,50)->r')
    out.append('approx(r) => %s sure12' % text(sum(f('tan', Fraction(k), True) for k in j(1, 51))))
    out.append('approx(Π(j*cos(0.5*j+90),j,1,496)) => 0 exact')
    out.append('# approx() of an expression of a stored exact form')
    out.append('> (sin(-189/2))^2->q')
    out.append('approx(2*q-q) => %s sure12' % text(f('sin', Fraction(-189, 2), True) ** 2))
    out.append('> (sin(1000003))^2->r')
    out.append('approx(2*r-r) => %s sure12' % text(f('sin', Fraction(1000003), True) ** 2))


def range_values(lo, hi):
    """The index values of a range from lo to hi (Fractions): a range that
    runs down is the one from hi+1 up to lo-1, its sum negated and its
    product inverted; a length that is no whole number is cut to its whole
    part. Returns (reversed, values)."""
    reversed_range = lo > hi
    if reversed_range:
        lo, hi = hi + 1, lo - 1
    return reversed_range, [lo + k for k in range(int(mpmath.floor(hi - lo)) + 1)] if lo <= hi else []


def fraction_and_bound_rows(out):
    out.append('--decimal --angle deg')
    out.append('# A fraction of degrees: alone, and as the one term of a sum or product')
    angle = Fraction(2112, 13)
    for name in ('sin', 'cos', 'tan'):
        out.append('%s(2112/13) => %s sure12' % (name, text(f(name, angle, True))))
    out.append('sin(-2112/13) => %s sure12' % text(-f('sin', angle, True)))
    out.append('sin(4/13*528) => %s sure12' % text(f('sin', angle, True)))
    out.append('cos(-9972988/9) => %s sure12' % text(f('cos', Fraction(9972988, 9), True)))
    out.append('Σ(sin(4/13*j),j,528,528) => %s sure12' % text(f('sin', angle, True)))
    out.append('Π(cos(4/13*j),j,528,528) => %s sure12' % text(f('cos', angle, True)))
    out.append('Σ(tan(4/13*j)^2,j,528,528) => %s sure12' % text(f('tan', angle, True) ** 2))
    out.append('--standard --angle deg')
    out.append('approx(sin(2112/13)) => %s sure12' % text(f('sin', angle, True)))
    out.append('approx(Σ(sin(4/13*j),j,528,528)) => %s sure12' % text(f('sin', angle, True)))
    out.append('> 2112/13->a')
    out.append('approx(sin(a)) => %s sure12' % text(f('sin', angle, True)))
    # Bounds that are no whole numbers, and ranges that run down.
    rows = [
        ('cos', 13, Fraction(1, 2), Fraction(1), Fraction(617, 10), ''),
        ('sin', 13, 0, Fraction(3, 2), Fraction(15978), ''),
        ('tan', Fraction(-7, 4), 0, Fraction(28), Fraction(-124), '^2'),
        ('sin', 1, 0, Fraction(5), Fraction(3), ''),
        ('sin', 7, 0, Fraction(1), Fraction(7, 2), ''),
        ('cos', Fraction(5, 2), 0, Fraction(2410), Fraction(1), ''),
        ('sin', Fraction(4, 13), 0, Fraction(5285, 10), Fraction(-50), ''),
    ]
    for angle_unit, degrees in (('deg', True), ('rad', False)):
        for mode in ('--decimal', '--standard'):
            out.append('%s --angle %s' % (mode, angle_unit))
            out.append('# Bounds that are no whole numbers, and ranges that run down')
            for name, slope, shift, lo, hi, power in rows:
                reversed_range, values = range_values(lo, hi)
                total = sum(f(name, Fraction(slope) * k + shift, degrees) ** (2 if power else 1) for k in values)
                if reversed_range:
                    total = -total
                line = 'Σ(%s(%s*j%s)%s,j,%s,%s)' % (name, bound_text(Fraction(slope)), '+0.5' if shift else '', power,
                                                   bound_text(lo), bound_text(hi))
                out.append('%s => %s sure12' % (line if mode == '--decimal' else 'approx(%s)' % line, text(total)))
            products = [
                ('Π(cos(j)+2,j,12,3)', lambda k: f('cos', k, degrees) + 2, Fraction(12), Fraction(3)),
                ('Π(cos(j)/2+1,j,300,3)', lambda k: f('cos', k, degrees) / 2 + 1, Fraction(300), Fraction(3)),
                ('Π(cos(13*j+0.5)/2+1,j,1,40.5)', lambda k: f('cos', 13 * k + Fraction(1, 2), degrees) / 2 + 1,
                 Fraction(1), Fraction(81, 2)),
                ('Π(cos(7*j)+2,j,60,-5)', lambda k: f('cos', 7 * k, degrees) + 2, Fraction(60), Fraction(-5)),
            ]
            for line, factor, lo, hi in products:
                reversed_range, values = range_values(lo, hi)
                product = mpmath.fprod(factor(k) for k in values)
                if reversed_range:
                    product = 1 / product
                out.append('%s => %s sure12' % (line if mode == '--decimal' else 'approx(%s)' % line, text(product)))


def bound_text(value):
    if value.denominator == 1:
        return str(value.numerator)
    decimal = '%.6f' % float(value)
    if Fraction(decimal) == value:
        return decimal.rstrip('0')
    return '%d/%d' % (value.numerator, value.denominator)


def random_rows(out, rnd, degrees, count):
    kept = 0
    while kept < count:
        body, term = random_term(rnd, degrees)
        if '123456789' in body:
            continue
        product = rnd.random() < 0.2
        length = rnd.randint(2, 60) if product else rnd.choice([rnd.randint(11, 400), rnd.randint(401, 2500)])
        lo = rnd.choice([1, 0, rnd.randint(-200, 200), rnd.randint(1, 10 ** 5)])
        hi = lo + length - 1
        value = total_of(term, lo, hi, product)
        if value is None or value == 0:
            continue
        if not product:
            size = sum(abs(term(k)) for k in range(lo, hi + 1))
            if abs(value) < size * mpmath.mpf(10) ** -3:
                continue
        line = '%s(%s,j,%d,%d)' % ('Π' if product else 'Σ', body, lo, hi)
        out.append('%s => %s sure12' % (line, text(value)))
        kept += 1


def main():
    out = ['# Generated by tools/oracles/trig_index_sum_oracle.py; do not edit.']
    fixed_rows(out)
    fraction_and_bound_rows(out)
    rnd = random.Random(20261216)
    for angle, degrees in (('rad', False), ('deg', True)):
        out.append('--decimal --angle %s' % angle)
        out.append('# Random sums and products of the volume check\'s shapes')
        random_rows(out, rnd, degrees, 14)
        out.append('--standard --angle %s' % angle)
        out.append('# The same shapes under approx()')
        start = len(out)
        random_rows(out, rnd, degrees, 8)
        for i in range(start, len(out)):
            line, rest = out[i].split(' => ')
            out[i] = 'approx(%s) => %s' % (line, rest)
    with open(OUT, 'w', encoding='utf-8') as f:
        f.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()
