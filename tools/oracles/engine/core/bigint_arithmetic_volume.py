#!/usr/bin/env python3
"""Exact big-integer and fraction arithmetic typed on casline, judged with
Python's integers and fractions.

Operands are drawn from byte patterns that stress carries, borrows and the
quotient estimate of long division (runs of 0x00, 0x01, 0x7F, 0x80, 0xFE,
0xFF bytes, powers of 256 plus or minus small numbers) and from random
decimal digits, with sizes swept up to and past the 254-byte limit of an
exact integer (256^254 - 1, about 10^611.7).

Each line is judged:
  right  - the exact value (or Overflow where the true value, or the product
           of the two operands the command must form, needs 255 bytes or more)
  wrong  - another value shown as a success
  honest - a clear error message where the value was representable
  hang   - no answer within 60 s
A crash (signal, Internal Error) counts as wrong.

usage: python3 bigint_arithmetic_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
"""
import argparse
import random
import subprocess
import sys
from fractions import Fraction
from _shared import run_lines  # the runner these scripts share

LIMIT = 256 ** 254  # first magnitude that no longer fits


PATTERN_BYTES = [0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF]


def pattern_int(rng, nbytes):
    kind = rng.random()
    if kind < 0.35:
        bs = [rng.choice(PATTERN_BYTES) for _ in range(nbytes)]
    elif kind < 0.55:
        v = 256 ** nbytes + rng.choice([-1, 1]) * rng.randint(0, 300)
        return max(v, 1)
    elif kind < 0.7:
        fill = rng.choice([0x00, 0xFF])
        bs = [fill] * nbytes
        for _ in range(rng.randint(1, 3)):
            bs[rng.randrange(nbytes)] = rng.randrange(256)
    else:
        bs = [rng.randrange(256) for _ in range(nbytes)]
    bs[-1] = bs[-1] or rng.randint(1, 255)
    return int.from_bytes(bytes(bs), 'little')


def draw_int(rng, maxbytes=254):
    r = rng.random()
    if r < 0.15:
        return rng.randint(0, 70000)
    if r < 0.6:
        return pattern_int(rng, rng.randint(1, maxbytes))
    digits = rng.randint(1, int(maxbytes * 2.408))
    return int(''.join(rng.choice('0123456789') for _ in range(digits)) or '0')


def signed(rng, v):
    return -v if rng.random() < 0.4 else v


def lit(v):
    return '(%d)' % v if v < 0 else str(v)


def make_cases(rng, count):
    cases = []
    for _ in range(count):
        op = rng.choice(['add', 'sub', 'mul', 'mulbig', 'div', 'quo', 'mod', 'pow', 'frac_add',
                         'frac_mul', 'frac_pow', 'lead0', 'near_limit', 'sq'])
        if op in ('add', 'sub'):
            a, b = signed(rng, draw_int(rng)), signed(rng, draw_int(rng))
            sym = '+' if op == 'add' else '-'
            cases.append(('%s%s%s' % (lit(a), sym, lit(b)), Fraction(a + b if op == 'add' else a - b), [a, b]))
        elif op == 'mul':
            a = signed(rng, draw_int(rng, 127))
            b = signed(rng, draw_int(rng, 127))
            cases.append(('%s*%s' % (lit(a), lit(b)), Fraction(a * b), [a, b]))
        elif op == 'mulbig':
            a = signed(rng, pattern_int(rng, rng.randint(100, 200)))
            b = signed(rng, pattern_int(rng, rng.randint(40, 160)))
            cases.append(('%s*%s' % (lit(a), lit(b)), Fraction(a * b), [a, b]))
        elif op == 'div':
            a = signed(rng, draw_int(rng))
            b = signed(rng, draw_int(rng)) or 7
            cases.append(('%s/%s' % (lit(a), lit(b)), Fraction(a, b), [a, b]))
        elif op == 'quo':
            # integer part of a quotient: long division with a remainder
            b = pattern_int(rng, rng.randint(2, 120))
            a = pattern_int(rng, rng.randint(1, 254))
            a, b = signed(rng, a), signed(rng, b)
            q = abs(a) // abs(b)
            if (a < 0) != (b < 0):
                q = -q
            cases.append(('int(%s/%s)' % (lit(a), lit(b)), Fraction(q), [a, b]))
        elif op == 'mod':
            b = pattern_int(rng, rng.randint(1, 100))
            a = pattern_int(rng, rng.randint(1, 254))
            a = signed(rng, a)
            cases.append(('mod(%s,%d)' % (lit(a), b), Fraction(a % b), [a, b]))
        elif op == 'pow':
            base = signed(rng, rng.choice([2, 3, 7, 10, 255, 256, 257, 65535, 65536, rng.randint(2, 10 ** 6)]))
            import math
            e = rng.randint(1, max(1, int(2040 / max(1, math.log2(abs(base))))))
            if rng.random() < 0.3:
                e = -e
            val = Fraction(base) ** e
            cases.append(('%s^%d' % (lit(base), e) if e > 0 else '%s^(%d)' % (lit(base), e), val, [base]))
        elif op == 'sq':
            a = signed(rng, pattern_int(rng, rng.randint(60, 130)))
            cases.append(('%s^2' % lit(a), Fraction(a * a), [a]))
        elif op == 'frac_add':
            a, b = signed(rng, draw_int(rng, 60)), draw_int(rng, 60) or 3
            c, d = signed(rng, draw_int(rng, 60)), draw_int(rng, 60) or 5
            cases.append(('%s/%d+%s/%d' % (lit(a), b, lit(c), d), Fraction(a, b) + Fraction(c, d), [a, b, c, d]))
        elif op == 'frac_mul':
            a, b = signed(rng, draw_int(rng, 60)), draw_int(rng, 60) or 3
            c, d = signed(rng, draw_int(rng, 60)), draw_int(rng, 60) or 5
            cases.append(('(%s/%d)*(%s/%d)' % (lit(a), b, lit(c), d), Fraction(a, b) * Fraction(c, d), [a, b, c, d]))
        elif op == 'frac_pow':
            a, b = signed(rng, rng.randint(1, 10 ** 6)), rng.randint(2, 10 ** 6)
            e = rng.randint(-40, 40)
            if Fraction(a, b) == 0:
                continue
            cases.append(('(%s/%d)^(%d)' % (lit(a), b, e), Fraction(a, b) ** e, [a, b]))
        elif op == 'lead0':
            a = draw_int(rng, 100)
            zeros = '0' * rng.randint(1, 30)
            cases.append(('%s%d+0' % (zeros, a), Fraction(a), [a]))
        elif op == 'near_limit':
            a = LIMIT - 1 - rng.randint(0, 1000)
            b = rng.randint(0, 2000)
            cases.append(('%d+%d' % (a, b), Fraction(a + b), [a, b]))
    return cases


def needs_overflow(value, operands, line):
    """True when an honest engine must refuse: the value or the integers it
    must form on the way need 255 bytes or more."""
    big = [abs(value.numerator), abs(value.denominator)]
    if '*' in line and '/' not in line and '^' not in line:
        big.append(abs(operands[0]) * abs(operands[1]) if len(operands) == 2 else 0)
    if any(abs(o) >= LIMIT for o in operands):
        return True
    return any(v >= LIMIT for v in big)


def parse_value(text):
    t = text.strip().replace('−', '-')
    if t.startswith('ERROR') or t.startswith('<<'):
        return None
    try:
        if '/' in t:
            n, d = t.split('/')
            return Fraction(int(n), int(d))
        return Fraction(int(t))
    except ValueError:
        return 'unparsed'


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='bigint_arithmetic_volume.fail.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=1500)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    cases = make_cases(rng, args.count)
    answers = run_lines(args.bin.rstrip('/') + '/casline', [c[0] for c in cases])
    counts = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0}
    fails = []
    for (line, value, operands), ans in zip(cases, answers):
        if ans == '<<HANG>>':
            counts['hang'] += 1
            fails.append(('hang', line, ans, value))
            continue
        if ans.startswith('<<CRASH') or 'Internal Error' in ans:
            counts['wrong'] += 1
            fails.append(('crash', line, ans, value))
            continue
        got = parse_value(ans)
        must_refuse = needs_overflow(value, operands, line)
        if got is None:
            if must_refuse and 'Overflow' in ans:
                counts['right'] += 1
            else:
                counts['honest'] += 1
                fails.append(('honest', line, ans, value))
        elif got == value:
            counts['right'] += 1
        else:
            counts['wrong'] += 1
            fails.append(('wrong', line, ans, value))
    print('right %d wrong %d honest %d hang %d' % (counts['right'], counts['wrong'], counts['honest'],
                                                    counts['hang']))
    with open(args.out, 'w') as f:
        for kind, line, ans, value in fails:
            f.write('%s\t%s\t%s\t%s\n' % (kind, line, ans, value))
    return 0


if __name__ == '__main__':
    sys.exit(main())
