#!/usr/bin/env python3
"""Writes the test vectors of the fraction behind a decimal real: values
x = I + p/q (q up to 10^5, p/q in lowest terms, integer parts from 0 to
50000, both signs) as the decimal kernel holds them, I + p/q rounded half
up to 13 significant digits with Python's exact fractions and a 13-digit
decimal context.

The test asks of each row that the integer part and the fraction found
give x back in all 13 digits, and that a value below 1 comes back as p/q
itself.

Standard library only. Output: backup/algebra/kernel/tests/data/
fraction_vectors.txt, one line per value:

    <x> <I> <p> <q>

Run:  python3 tools/oracles/fraction_oracle.py
"""

import os
import random
from decimal import Context, Decimal, ROUND_HALF_UP
from fractions import Fraction
from math import gcd

C13 = Context(prec=13, rounding=ROUND_HALF_UP)
OUT = os.path.join(os.path.dirname(__file__), '..', '..', 'backup', 'algebra', 'kernel', 'tests', 'data',
                   'fraction_vectors.txt')


def rows(rng, count):
    out = []
    while len(out) < count:
        q = rng.choice([rng.randint(2, 99), rng.randint(100, 9999), rng.randint(10000, 100000)])
        p = rng.randint(1, q - 1)
        if gcd(p, q) != 1:
            continue
        whole = rng.choice([0, 0, 0, rng.randint(1, 9), rng.randint(10, 999), rng.randint(1000, 50000)])
        sign = rng.choice([1, -1])
        v = sign * (whole + Fraction(p, q))
        x = C13.divide(Decimal(v.numerator), Decimal(v.denominator))
        out.append('%s %d %d %d' % ('{:E}'.format(x), sign * whole, sign * p, q))
    return out


def main():
    rng = random.Random(5166)
    lines = ['# x I p q: x = I + p/q to 13 digits half up; written by tools/oracles/fraction_oracle.py']
    lines += rows(rng, 1500)
    with open(OUT, 'w') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
