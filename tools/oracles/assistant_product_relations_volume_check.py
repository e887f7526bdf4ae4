#!/usr/bin/env python3
"""Products of true numeric relations in the Assistant display, in volume.

Each line multiplies two or three relations (<, >, <=, >=, =) whose sides
are small integers of either sign or zero, sometimes beside a plain factor.
Sides are often all of one sign (the only products the Assistant combines).
Every relation is true, so the product relation that comes back must be
true as well (or TRUE in Decimal mode): its two sides are read back and compared exactly (Python
Fractions). An error (Wrong Argument Type, Domain) counts as honest.

  assistant_product_relations_volume_check.py --bin DIR [--count N] [--seed S]
      [--out FILE]   the lines that are not right, one per line
  --against OTHER_BIN  also run OTHER_BIN and list the lines right there
                       and not right here (regressions)
"""
import argparse
import random
import re
import subprocess
from fractions import Fraction

OPS = {'<': lambda a, b: a < b, '>': lambda a, b: a > b, '<=': lambda a, b: a <= b,
       '>=': lambda a, b: a >= b, '=': lambda a, b: a == b}
MODES = (('standard real', ['--standard', '--real']), ('decimal real', ['--decimal', '--real']),
         ('standard complex', ['--standard', '--complex']))


def true_relation(r):
    op = r.choice(['<', '>', '<=', '>=', '<', '>', '='])
    lo, hi = r.choice([(-12, 12), (0, 12), (-12, 0)])
    while True:
        a, b = r.randint(lo, hi), r.randint(lo, hi)
        if r.random() < 0.15:
            b = a
        if OPS[op](a, b):
            return '(%d%s%d)' % (a, op, b)


def build(r):
    parts = [true_relation(r) for _ in range(r.choice([2, 2, 3]))]
    if r.random() < 0.3:
        parts.insert(r.randrange(len(parts) + 1), '(%d)' % r.choice([-3, -2, -1, 0, 2, 5]))
    return '*'.join(parts)


def run(binary, lines, opts):
    res = subprocess.run([binary + '/casline', '--display', 'assistant'] + opts, input='\n'.join(lines) + '\n',
                         capture_output=True, text=True, timeout=600)
    out = res.stdout.split('\n')
    return out[:len(lines)]


def value(side):
    text = side.replace('×', '*').replace('−', '-')
    if not re.fullmatch(r'[-0-9*().]+', text):
        raise ValueError(side)
    return eval(re.sub(r'(\d+(\.\d*)?)', r'Fraction("\1")', text), {'Fraction': Fraction})


def judge(answer):
    if answer.startswith('ERROR') or answer.startswith('error'):
        return 'honest'
    if answer in ('TRUE', 'FALSE'):
        return 'right' if answer == 'TRUE' else 'wrong'
    m = re.fullmatch(r'(.*?)(≤|≥|<|>|=)(.*)', answer)
    if not m:
        return 'wrong'
    op = {'≤': '<=', '≥': '>='}.get(m.group(2), m.group(2))
    try:
        return 'right' if OPS[op](value(m.group(1)), value(m.group(3))) else 'wrong'
    except (ValueError, SyntaxError, ZeroDivisionError):
        return 'wrong'


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--bin', required=True)
    ap.add_argument('--against')
    ap.add_argument('--count', type=int, default=1000)
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--out', default='/dev/null')
    args = ap.parse_args()
    r = random.Random(args.seed)
    lines = [build(r) for _ in range(args.count)]
    with open(args.out, 'w') as out:
        for name, opts in MODES:
            answers = run(args.bin, lines, opts)
            here = [judge(a) for a in answers]
            counts = {k: here.count(k) for k in ('right', 'wrong', 'honest')}
            print('%s: right %d / wrong %d / honest error %d' % (name, counts['right'], counts['wrong'],
                                                                   counts['honest']))
            for line, kind, ans in zip(lines, here, answers):
                if kind != 'right':
                    out.write('%s\t%s\t%s\t%s\n' % (name, kind, line, ans))
            if args.against:
                there = [judge(a) for a in run(args.against, lines, opts)]
                print('  %s: right %d / wrong %d / honest error %d' % (
                    args.against, there.count('right'), there.count('wrong'), there.count('honest')))
                lost = [l for l, a, b in zip(lines, there, here) if a == 'right' and b != 'right']
                print('  regressions against %s: %d' % (args.against, len(lost)))
                for l in lost:
                    print('   ', l)


main()
