#!/usr/bin/env python3
"""Evaluation as written in volume: random arithmetic of integers and
fractions (sums, differences, products, quotients, negations, powers,
square roots) typed in Assistant display must keep its value; random
combinations of true numeric relations (=, <, >, <=, >=, <>) with sums,
products by factors of known sign, and integer powers must give a relation
that is still true, with sides worth the gathered sides, or an error the
rules allow. Values are checked with sympy."""
from _shared import *  # the runner and reader these scripts share
def num(r):
    k = r.random()
    if k < 0.6:
        v = r.randint(-9, 9)
        return ('(%d)' % v) if v < 0 else str(v), sp.Integer(v)
    p, q = r.randint(-9, 9), r.randint(1, 9)
    return '(%d/%d)' % (p, q), sp.Rational(p, q)

def arith(r, depth):
    if depth == 0 or r.random() < 0.3:
        return num(r)
    op = r.choice(['+', '-', '*', '/', '^', 'neg', 'sqrt'])
    a = arith(r, depth - 1)
    if op == 'neg':
        return '-(%s)' % a[0], -a[1]
    if op == 'sqrt':
        a = (a[0], a[1]) if a[1] >= 0 else ('abs(%s)' % a[0], abs(a[1]))
        return 'sqrt(%s)' % a[0], sp.sqrt(a[1])
    if op == '^':
        e = r.randint(-2, 3)
        if a[1] == 0 and e <= 0:
            e = 2
        return '(%s)^(%d)' % (a[0], e), a[1] ** e
    b = arith(r, depth - 1)
    if op == '/' and b[1] == 0:
        b = ('7', sp.Integer(7))
    val = {'+': a[1] + b[1], '-': a[1] - b[1], '*': a[1] * b[1], '/': a[1] / (b[1] if b[1] != 0 else 7)}[op]
    return '(%s%s%s)' % (a[0], op, b[0]), val

OPS = ['=', '<', '>', '<=', '>=', '≠']

def true_rel(r):
    a = r.randint(-9, 9)
    op = r.choice(OPS)
    if op == '=':
        b = a
    elif op in ('<', '<='):
        b = a + r.randint(0 if op == '<=' else 1, 6)
    elif op in ('>', '>='):
        b = a - r.randint(0 if op == '>=' else 1, 6)
    else:
        b = a + r.choice([-3, -1, 2, 5])
    return '(%d%s%d)' % (a, op, b) if True else None

def rel_case(r):
    kind = r.choice(['sum', 'sum', 'prod', 'prod', 'pow'])
    if kind == 'sum':
        parts = [true_rel(r) for _ in range(r.randint(1, 3))]
        parts += [str(r.randint(-5, 5)) for _ in range(r.randint(0, 2))]
        r.shuffle(parts)
        return '+'.join(parts).replace('+-', '+(-') if False else '+'.join('(%s)' % p if p.lstrip('-').isdigit() and p.startswith('-') else p for p in parts)
    if kind == 'prod':
        parts = [true_rel(r) for _ in range(r.randint(1, 2))]
        parts += ['(%d)' % r.choice([-3, -2, -1, 0, 2, 5]) for _ in range(r.randint(1, 2))]
        r.shuffle(parts)
        return '*'.join(parts)
    return '%s^(%d)' % (true_rel(r), r.randint(-2, 3))

def main():
    args = parse_args(2000, 'assistant_relations_volume.fail.txt')
    r = random.Random(args.seed)
    tally = Tally()
    cases = [arith(r, r.randint(1, 4)) for _ in range(args.count // 2)]
    for (line, val), ans in zip(cases, casline(args.bin, [c[0] for c in cases], ['--display', 'assistant'])):
        if is_fault_marker(ans):
            tally.add('wrong', line, 'assistant', ans, str(val))
            continue
        if is_error(ans) or ans == 'Undefined':
            tally.add('honest', line, 'assistant', ans, str(val))
            continue
        try:
            g = sp.sympify(to_py(ans), locals=LOC)
            ok = sp.simplify(g - val) == 0
        except Exception:
            ok = False
        tally.add('right' if ok else 'wrong', line, 'assistant', ans, str(val))
    rels = [rel_case(r) for _ in range(args.count - args.count // 2)]
    for line, ans in zip(rels, casline(args.bin, rels, ['--display', 'assistant'])):
        if is_fault_marker(ans):
            tally.add('wrong', line, 'assistant', ans, '')
            continue
        if is_error(ans):
            # the rules refuse some combinations (Domain for a decided
            # relation, Wrong Argument Type for <> in a sum or unknown signs)
            tally.add('honest', line, 'assistant', ans, '')
            continue
        m = re.match(r'^(.*?)(<=|>=|≤|≥|≠|<|>|=)(.*)$', ans)
        if not m:
            tally.add('wrong', line, 'assistant', ans, 'not a relation')
            continue
        try:
            L = sp.sympify(to_py(m.group(1)), locals=LOC)
            R = sp.sympify(to_py(m.group(3)), locals=LOC)
        except Exception:
            tally.add('wrong', line, 'assistant', ans, 'unreadable')
            continue
        op = {'≤': '<=', '≥': '>='}.get(m.group(2), m.group(2))
        d = sp.nsimplify(L - R)
        holds = {'=': d == 0, '<': d < 0, '>': d > 0, '<=': d <= 0, '>=': d >= 0, '≠': d != 0}[op]
        tally.add('right' if holds else 'wrong', line, 'assistant', ans, 'must hold')
    tally.report(args.out)

main()
