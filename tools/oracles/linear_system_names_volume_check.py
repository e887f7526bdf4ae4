#!/usr/bin/env python3
"""Linear systems with a name among the coefficients, through solve, in volume.

Random square systems of 2 to 4 equations (integer and fraction
coefficients, a name a in some coefficients or right sides, rows that are
combinations of others, consistent or not, a column of zeros, unknowns
listed in a shuffled order). Each answer is checked against SymPy, a being
a free symbol:
  - No Solution is right where linsolve finds no generic solution;
  - a list of unknown = value must satisfy every equation identically in a
    and the free unknowns (Decimal: at two points, to the 10 digits shown), with as many free
    unknowns as the generic nullity;
  - the system kept unsolved (the equations given back) or an error is
    honest: no answer is claimed.
Modes: Standard Real, Decimal Real, Standard Complex.

  linear_system_names_volume_check.py --bin DIR [--against BASE_DIR]
      [--count N] [--seed S] [--out FILE]
--against lists the lines right with BASE_DIR's casline and not here.
"""
import argparse
import random
import re
import subprocess

import sympy as sp

A = sp.Symbol('a')
NAMES = ['x', 'y', 'z', 'w']
MODES = (('standard real', ['--standard', '--real']), ('decimal real', ['--decimal', '--real']),
         ('standard complex', ['--standard', '--complex']))


def build(r):
    n = r.randint(2, 4)
    unk = [sp.Symbol(s) for s in NAMES[:n]]
    rows = []
    for _ in range(n):
        row = [sp.Rational(r.randint(-5, 5), r.choice([1, 1, 2, 3])) for _ in range(n)]
        rows.append(row + [sp.Integer(r.randint(-6, 6))])
    k = r.random()
    if k < 0.45:
        i, j = r.sample(range(n), 2)
        c = sp.Rational(r.choice([-2, -1, 1, 2, 3]), r.choice([1, 2]))
        rows[j] = [c * v for v in rows[i]]
        if r.random() < 0.6:
            rows[j][-1] += r.choice([1, -2, A, 2 * A, A - 1, 1 - A])
    elif k < 0.6:
        col = r.randrange(n)
        for row in rows:
            row[col] = 0
    for _ in range(r.choice([1, 1, 2])):
        i, j = r.randrange(n), r.randrange(n + 1)
        rows[i][j] = rows[i][j] + r.choice([A, 2 * A, -A, A / 2])
    if r.random() < 0.3:
        rows = [[v * A if r.random() < 0.3 else v for v in row] for row in rows]
    eqs = [(sum(c * u for c, u in zip(row[:n], unk)), row[n]) for row in rows]
    order = unk[:]
    r.shuffle(order)
    text = 'solve({%s},{%s})' % (','.join('%s=%s' % (tx(lhs), tx(rhs)) for lhs, rhs in eqs),
                                 ','.join(str(u) for u in order))
    return text, eqs, unk


def tx(e):
    return str(e).replace('**', '^')


def run(binary, lines, opts):
    res = subprocess.run([binary + '/casline'] + opts, input='\n'.join(lines) + '\n', capture_output=True,
                         text=True, timeout=900)
    return res.stdout.split('\n')[:len(lines)]


def to_py(s):
    s = s.replace('×', '*').replace('−', '-').replace('ⅈ', 'I').replace('ᴇ', 'E')
    return s.replace('^', '**')


def split_items(body):
    items, depth, cur = [], 0, ''
    for ch in body:
        if ch in '({[':
            depth += 1
        elif ch in ')}]':
            depth -= 1
        if ch == ',' and depth == 0:
            items.append(cur)
            cur = ''
        else:
            cur += ch
    items.append(cur)
    return items


def judge(mode, eqs, unk, ans):
    exprs = [sp.expand(lhs - rhs) for lhs, rhs in eqs]
    sol = sp.linsolve(exprs, unk)
    if ans.startswith('ERROR'):
        return 'honest'
    if ans in ('No Solution', '{}'):
        return 'right' if sol == sp.EmptySet else 'wrong'
    if not (ans.startswith('{') and ans.endswith('}')):
        return 'wrong'
    names = {str(u): u for u in unk}
    try:
        pairs = [item.split('=') for item in split_items(ans[1:-1])]
        if any(len(p) != 2 for p in pairs):
            return 'wrong'
        lefts = [p[0].strip() for p in pairs]
        loc = dict(names)
        loc['a'] = A
        if sorted(lefts) != sorted(names):
            # The system given back unsolved: the same equations again.
            kept = [sp.sympify(to_py(p[0]), locals=loc) - sp.sympify(to_py(p[1]), locals=loc) for p in pairs]
            # Decimal mode shows the coefficients as 10-digit decimals.
            kept = [e.xreplace({f: sp.Rational(str(f)).limit_denominator(1000) for f in e.atoms(sp.Float)})
                    for e in kept]
            return 'honest' if len(kept) == len(exprs) and sp.linsolve(kept, unk) == sol else 'wrong'
        vals = {names[p[0].strip()]: sp.sympify(to_py(p[1]), locals=loc) for p in pairs}
    except (sp.SympifyError, SyntaxError, TypeError):
        return 'wrong'
    if sol == sp.EmptySet:
        return 'wrong'
    (generic,) = list(sol)
    nullity = len(set().union(*[e.free_symbols for e in generic]) & set(unk))
    free = [u for u in unk if sp.simplify(vals[u] - u) == 0]
    if len(free) != nullity:
        return 'wrong'
    for e in exprs:
        res = e.subs(vals, simultaneous=True)
        if mode.startswith('decimal'):
            tried = 0
            for point in ({A: sp.Rational(5, 3)}, {A: sp.Rational(-7, 2)}, {A: sp.Rational(11, 7)}):
                pt = dict(point)
                pt.update({u: sp.Rational(k + 2, 7) for k, u in enumerate(free)})
                at = [sp.N(v.subs(pt), 20) for v in vals.values()]
                if any(not v.is_finite for v in at) or tried == 2:
                    continue  # a pole of the answer: another point
                tried += 1
                if abs(sp.N(res.subs(pt), 30)) > 1e-7 * (1 + sum(abs(v) for v in at)):
                    return 'wrong'
        elif sp.simplify(res) != 0:
            return 'wrong'
    return 'right'


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--bin', required=True)
    ap.add_argument('--against')
    ap.add_argument('--count', type=int, default=600)
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--out', default='/dev/null')
    args = ap.parse_args()
    r = random.Random(args.seed)
    cases = [build(r) for _ in range(args.count)]
    lines = [c[0] for c in cases]
    with open(args.out, 'w') as out:
        for mode, opts in MODES:
            answers = run(args.bin, lines, opts)
            here = [judge(mode, c[1], c[2], a) for c, a in zip(cases, answers)]
            print('%s: right %d / wrong %d / honest %d' % (mode, here.count('right'), here.count('wrong'),
                                                          here.count('honest')))
            for line, kind, ans in zip(lines, here, answers):
                if kind != 'right':
                    out.write('%s\t%s\t%s\t%s\n' % (mode, kind, line, ans))
            if args.against:
                base = run(args.against, lines, opts)
                there = [judge(mode, c[1], c[2], a) for c, a in zip(cases, base)]
                print('  %s: right %d / wrong %d / honest %d' % (args.against, there.count('right'), there.count('wrong'),
                                                              there.count('honest')))
                lost = [(l, a) for l, t, h, a in zip(lines, there, here, answers) if t == 'right' and h != 'right']
                print('  regressions against %s: %d' % (args.against, len(lost)))
                for l, a in lost:
                    print('    %s -> %s' % (l, a))


main()
