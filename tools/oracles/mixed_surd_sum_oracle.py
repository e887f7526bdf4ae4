#!/usr/bin/env python3
"""Sums typed on Main's line in Complex Decimal mode whose parts nearly
cancel: a rational beside p*sqrt(A)*i - q*sqrt(B)*i, a real pair beside an
imaginary one, a rational beside two near real surds, and a real pair beside
i/d (the line the Main area reads back holds i*d^(-1)); and a rational
beside an imaginary surd sum stored, then approx() of the name. Each part of the
value is found by mpmath at 300 digits; what the line shows must give each
part to ten digits of its own size (a part shown as none is 0).

The pairs have p^2*A and q^2*B a few units apart, so they cancel to 10 to
25 digits, and the rational of the three-term rows is the pair's value cut
to 4 to 14 digits.

Output: tools/oracles/constant_sign/mixed_surd_sum.txt

    <kind> | <line> | <real part, 16 digits> | <imaginary part, 16 digits>

Read by tools/prgline/tests/prgline_program.cpp.

Run:  python3 tools/oracles/mixed_surd_sum_oracle.py [count]   (8 of each kind by default)
"""

import os
import random
import sys

import mpmath

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from radical_sum_oracle import write_rows  # noqa: E402

mpmath.mp.dps = 300
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "constant_sign", "mixed_surd_sum.txt")


def near_pair(rng):
    """p*sqrt(A) - q*sqrt(B) with p^2*A and q^2*B close: (text, value)."""
    k = rng.choice([8, 10, 13, 16, 20, 25])
    base = rng.randint(1, 9) * 10**k + rng.randint(0, 10**6)
    p, q = rng.choice([1, 1, 2, 3]), rng.choice([1, 1, 2])
    a, b = base * q * q + rng.randint(1, 90), base * p * p
    if rng.random() < 0.5:
        p, a, q, b = q, b, p, a
    text = "%ssqrt(%d)-%ssqrt(%d)" % ("" if p == 1 else "%d*" % p, a, "" if q == 1 else "%d*" % q, b)
    return text, p * mpmath.sqrt(a) - q * mpmath.sqrt(b), (p, a, q, b)


def text(x):
    return mpmath.nstr(x, 16, min_fixed=1, max_fixed=0) if x != 0 else "0"


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 8
    rng = random.Random(5160)
    rows = []
    for _ in range(count):
        pair, value, (p, a, q, b) = near_pair(rng)
        r = rng.choice([-9, -5, -1, 1, 2, 8])
        imaginary = "%ssqrt(%d)*_i-%ssqrt(%d)*_i" % ("" if p == 1 else "%d*" % p, a, "" if q == 1 else "%d*" % q, b)
        rows.append("rational | %d+%s | %s | %s" % (r, imaginary, text(mpmath.mpf(r)), text(value)))
    for _ in range(count):
        real, re, _ = near_pair(rng)
        imag, im, _ = near_pair(rng)
        rows.append("pairs | %s+(%s)*_i | %s | %s" % (real, imag, text(re), text(im)))
    for _ in range(count):
        a = rng.randint(2, 10**rng.randint(2, 12))
        b = a + rng.choice([-1, 1]) * rng.randint(1, min(300, a - 2) if a > 3 else 1)
        if b == a or b < 2:
            b = a + 1
        value = mpmath.sqrt(a) - mpmath.sqrt(b)
        digits = rng.randint(4, 14)
        top = -int(mpmath.nint(value * 10**digits))
        total = value + mpmath.mpf(top) / 10**digits
        rows.append("three | sqrt(%d)-sqrt(%d)%+d/10^%d | %s | 0" % (a, b, top, digits, text(total)))
    for _ in range(count):
        real, re, _ = near_pair(rng)
        d = rng.choice([3, 7, 9, 11, -3, -7])
        rows.append("unit | %s+_i/(%d) | %s | %s" % (real, d, text(re), text(mpmath.mpf(1) / d)))
    for index in range(count):
        k = 10**rng.randint(2, 12) + rng.randint(0, 99)
        e, q, r = rng.choice([1, 2, 7]), rng.choice([1, 3]), rng.choice([-2, 1, 5])
        name = "abcdefghjkmnpqrs"[index % 16]
        value = q * (mpmath.sqrt(k * k + e) - k)
        line = "%d+%d*sqrt(%d)*_i-%d*_i" % (r, q, k * k + e, q * k)
        rows.append("stored | %s->%s | %s | %s" % (line, name, text(mpmath.mpf(r)), text(value)))
        rows.append("stored | approx(%s) | %s | %s" % (name, text(mpmath.mpf(r)), text(value)))
    write_rows(OUT, "mixed_surd_sum_oracle.py", "kind | line | real part | imaginary part", rows)


if __name__ == "__main__":
    main()
