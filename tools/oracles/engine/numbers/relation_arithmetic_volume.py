#!/usr/bin/env python3
"""Arithmetic on relations: a relation L op R (op one of <, >, <=, >=,
=, <>) with linear sides in x plus a constant, times a constant of known
sign, raised to an integer power, or added to / multiplied by another
relation.  For sums and constant products the answer must be equivalent
to the input at 400 sample values of x; for powers and products of two
relations every sample that satisfies the input(s) must satisfy the
answer.  An error is honest (the engine refuses undecidable signs).

python3 relation_arithmetic_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
runs DIR/casline.
"""
# ---- runner: batches of lines through one calculator process ----
import subprocess, sys, os, argparse, random, time

from _shared import run_lines  # the runner these scripts share

def is_error(ans):
    return ans.startswith('ERROR') or ans.startswith('<<')

def honest_error(ans):
    if ans.startswith('<<'):
        return False
    low = ans.lower()
    bad = ('internal', 'stopped')
    return ans.startswith('ERROR') and not any(b in low for b in bad)

import re
from fractions import Fraction as F
import sympy as sp
X, Y = sp.symbols('x y')
OPS = {'<': lambda a, b: a < b, '>': lambda a, b: a > b, '<=': lambda a, b: a <= b, '>=': lambda a, b: a >= b,
       '=': lambda a, b: a == b, '<>': lambda a, b: a != b}
SHOWN = {'<': '<', '>': '>', '≤': '<=', '≥': '>=', '=': '=', '≠': '<>'}

def side(rnd):
    k = rnd.random()
    if k < 0.45:
        v = rnd.randint(-9, 9)
        return str(v), sp.Integer(v)
    a, b = rnd.choice([1, 2, -1, -3, F(1, 2)]), rnd.randint(-6, 6)
    e = sp.Rational(a.numerator, a.denominator) * X + b if isinstance(a, F) else a * X + b
    return '(%s)' % str(e).replace('**', '^'), e

def relation(rnd, with_eq=True):
    lt, le = side(rnd)
    rt, re_ = side(rnd)
    if not (le.has(X) or re_.has(X)):
        lt, le = 'x', X
    op = rnd.choice(['<', '>', '<=', '>='] + (['=', '<>'] if with_eq else []))
    return '(%s%s%s)' % (lt, op, rt), (le, op, re_)

def parse_rel(ans):
    m = re.fullmatch(r'(.*?)(≤|≥|≠|<|>|=)(.*)', ans.strip())
    if not m:
        return None
    conv = lambda s: sp.sympify(re.sub(r'(\d)([a-z(])', r'\1*\2', s.replace('×', '*').replace('^', '**').replace('−', '-')),
                                locals={'x': X, 'y': Y})
    return conv(m.group(1)), SHOWN[m.group(2)], conv(m.group(3))

def holds(rel, xv):
    l, op, r = rel
    try:
        lv, rv = sp.nsimplify(l.subs(X, xv)), sp.nsimplify(r.subs(X, xv))
        if not (lv.is_real and rv.is_real):
            return None
        return bool(OPS[op](lv, rv))
    except Exception:
        return None

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='relation_arithmetic_volume.fail.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=400)
    a = ap.parse_args()
    rnd = random.Random(a.seed)
    cas = os.path.join(a.bin, 'casline')
    cases = []
    for _ in range(a.count):
        t, r = relation(rnd)
        k = rnd.random()
        if k < 0.3:
            c = rnd.randint(-9, 9)
            cases.append(('%s+%d' % (t, c), 'equiv', lambda xv, r=r, c=c: holds(r, xv), lambda l, o, rr, c=c: (l, o, rr)))
        elif k < 0.6:
            c = sp.Rational(rnd.randint(-9, 9) or 1, rnd.randint(1, 4))
            cases.append(('%s*(%s)' % (t, c), 'equiv', lambda xv, r=r: holds(r, xv), None))
        elif k < 0.85:
            n = rnd.choice([-3, -2, -1, 2, 3, 4])
            cases.append(('%s^(%d)' % (t, n), 'implies', lambda xv, r=r: holds(r, xv), None))
        else:
            t2, r2 = relation(rnd, with_eq=False)
            if rnd.random() < 0.5:
                cases.append(('%s+%s' % (t, t2.replace('x', 'x')), 'implies',
                              lambda xv, r=r, r2=r2: (holds(r, xv) and holds(r2, xv)) if holds(r, xv) is not None and holds(r2, xv) is not None else None, None))
            else:
                cases.append(('%s*%s' % (t, t2), 'implies',
                              lambda xv, r=r, r2=r2: (holds(r, xv) and holds(r2, xv)) if holds(r, xv) is not None and holds(r2, xv) is not None else None, None))
    lines = [c[0] for c in cases]
    out = run_lines(cas, lines, (), batch=40)
    samples = [sp.Rational(i, 8) for i in range(-200, 201)] + [sp.Rational(k, 3) for k in range(-30, 31)]
    counts = dict(right=0, wrong=0, honest=0, hang=0)
    fails = []
    for (line, kind, orig, _), ans in zip(cases, out):
        if ans == '<<HANG>>':
            cls, note = 'hang', ''
        elif ans.startswith('<<'):
            cls, note = 'wrong', 'crash'
        elif ans.startswith('ERROR'):
            cls, note = ('honest', '') if honest_error(ans) else ('wrong', 'internal')
        else:
            rel = parse_rel(ans) if ans.strip() not in ('No Solution', 'Undefined') else None
            if ans.strip() == 'No Solution':
                # right only when the input holds at no sample
                held = [xv for xv in samples if orig(xv)]
                cls, note = ('right', '') if not held else ('wrong', 'No Solution but the input holds at x=%s' % held[0])
            elif ans.strip() == 'Undefined':
                cls, note = 'honest', 'Undefined'
            elif rel is None:
                truthy = ans.strip() in ('TRUE', 'FALSE', 'true', 'false')
                cls, note = ('honest', 'not a relation') if truthy else ('wrong', 'unreadable')
            else:
                cls, note = 'right', ''
                for xv in samples:
                    o = orig(xv)
                    if o is None:
                        continue
                    g = holds(rel, xv)
                    if g is None:
                        continue
                    if (kind == 'equiv' and o != g) or (kind == 'implies' and o and not g):
                        cls, note = 'wrong', 'at x=%s input %s answer %s' % (xv, o, g)
                        break
        counts[cls] += 1
        if cls in ('wrong', 'hang'):
            fails.append('%s\t%s\t%s %s' % (line, ans, cls, note))
    with open(a.out, 'w') as f:
        f.write('\n'.join(fails) + ('\n' if fails else ''))
    print('right %d wrong %d honest %d hang %d' % (counts['right'], counts['wrong'], counts['honest'], counts['hang']))

if __name__ == '__main__':
    main()
