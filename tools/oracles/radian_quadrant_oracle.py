#!/usr/bin/env python3
"""Decimal angles in radians split into quarter turns and a remainder,
from mpmath at 300 bits.

Writes backup/algebra/kernel/tests/data/radian_quadrant_vectors.txt, read
by radian_quadrant_vectors.cpp: for each angle x, the whole q nearest to
x / (pi/2) (q modulo 4) and the double nearest to r = x - q pi/2. An angle
whose remainder lies within 2^-70 of its size from a midpoint between two
doubles is left out (either double may then be given).

Angles: random decimals of 1 to 15 significant digits from 0.78 to 1E9,
both signs; truncations to 8 to 15 digits of multiples of pi/2 (whose
remainders are tiny) and of odd multiples of pi/4 (the quarter turn in
doubt), and decimals with a positive exponent.

Line format:  <angle> <quadrant> <remainder as a hexadecimal double>

Run without arguments: python3 tools/oracles/radian_quadrant_oracle.py
"""

import os
import random

import mpmath

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "backup", "algebra", "kernel", "tests",
                   "data", "radian_quadrant_vectors.txt")
mpmath.mp.prec = 300


def digits_of(value, significant):
    """value (mpf, non-zero) truncated to the significant digits, as text."""
    text = mpmath.nstr(value, significant + 5, strip_zeros=False, min_fixed=-100, max_fixed=100)
    sign = ''
    if text.startswith('-'):
        sign, text = '-', text[1:]
    whole, _, frac = text.partition('.')
    lead = len(whole.lstrip('0'))
    if lead > 0:
        keep = max(0, significant - lead)
        return sign + whole.lstrip('0') + ('.' + frac[:keep] if keep > 0 else '')
    return None


def row(text):
    x = mpmath.mpf(text)
    turns = x / (mpmath.pi / 2)
    q = int(mpmath.floor(abs(turns) + mpmath.mpf('0.5')))
    q = q if turns >= 0 else -q
    r = x - q * mpmath.pi / 2
    nearest = float(r)
    below = mpmath.mpf(nearest)
    # the gap to the next double on the side r lies
    import math
    other = math.nextafter(nearest, math.inf if r > below else -math.inf)
    mid = (below + mpmath.mpf(other)) / 2
    if abs(r - mid) < abs(r) * mpmath.mpf(2) ** -70:
        return None
    return '%s %d %s' % (text, q % 4, nearest.hex())


def main():
    rng = random.Random(20261218)
    texts = set()
    while len(texts) < 1800:
        significant = rng.randint(1, 15)
        magnitude = rng.uniform(-0.1, 9)
        value = mpmath.mpf(10) ** magnitude * rng.choice([1, -1])
        text = digits_of(value, significant)
        if text and abs(mpmath.mpf(text)) >= 0.78:
            texts.add(text)
    for k in list(range(1, 200)) + [rng.randint(200, 600000000) for _ in range(200)]:
        for half in (False, True):
            base = k * mpmath.pi / 2 if not half else (2 * k + 1) * mpmath.pi / 4
            if base >= 1e9:
                continue
            text = digits_of(base * rng.choice([1, -1]), rng.randint(8, 15))
            if text:
                texts.add(text)
    for _ in range(60):
        texts.add('%dE%d' % (rng.randint(1, 999), rng.randint(1, 6)))
    rows = [r for r in (row(t) for t in sorted(texts)) if r]
    with open(OUT, 'w') as f:
        f.write('\n'.join(rows) + '\n')
    print(len(rows), 'rows written to', os.path.normpath(OUT))


if __name__ == '__main__':
    main()
