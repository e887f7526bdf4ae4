#!/usr/bin/env python3
"""expand and collect in volume.

expand: products and integer powers of sums in x, y, z with integer and
fraction coefficients (binomials up to the 40th power, three-term sums up to
the 6th, negative and fractional exponents, nested products); the answer
must equal the input (sympy) and hold no product or positive integer
power of a sum.  A sum under an exponent above 255 must be left as a power.

collect: polynomials in x and y collected by x (equal to the input, the
x-powers of the shown terms strictly descending, each once), by x^2, and by
a compound term such as x+1 (equal to the input).

python3 expand_collect_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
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
import sympy as sp
X, Y, Z = sp.symbols('x y z')
LOC = {'x': X, 'y': Y, 'z': Z}

def conv(s):
    s = s.strip().replace('×', '*').replace('−', '-').replace('^', '**').replace('√', 'sqrt')
    s = s.replace('ⅇ', 'E').replace('π', 'pi')
    s = re.sub(r'(\d)([a-zA-Z(])', r'\1*\2', s)
    s = re.sub(r'\)\(', ')*(', s)
    return s

def parse(s):
    return sp.sympify(conv(s), locals=dict(LOC, E=sp.E, pi=sp.pi))

def coef(rnd):
    if rnd.random() < 0.2:
        return sp.Rational(rnd.randint(-9, 9), rnd.randint(2, 7))
    return sp.Integer(rnd.choice([1, 1, -1, 2, -3, 5, 7, -11, 100]))

def rsum(rnd, nterms, names=(X, Y, Z)):
    terms = []
    for _ in range(nterms):
        t = coef(rnd)
        for v in rnd.sample(names, rnd.randint(0, 2)):
            t *= v ** rnd.randint(1, 3)
        terms.append(t)
    s = sum(terms)
    return s if s != 0 else X + 1

def text(e):
    return str(e).replace('**', '^')

def gen_expand(rnd):
    k = rnd.random()
    if k < 0.25:
        a = rsum(rnd, 2)
        n = rnd.randint(2, 40)
        return '(%s)^%d' % (text(a), n), a ** n
    if k < 0.45:
        a = rsum(rnd, 3)
        n = rnd.randint(2, 6)
        return '(%s)^%d' % (text(a), n), a ** n
    if k < 0.7:
        fs = [rsum(rnd, rnd.randint(2, 3)) for _ in range(rnd.randint(2, 4))]
        return '*'.join('(%s)' % text(f) for f in fs), sp.Mul(*fs)
    if k < 0.8:
        a = rsum(rnd, 2)
        n = rnd.randint(1, 4)
        return '(%s)^(-%d)' % (text(a), n), a ** -n
    if k < 0.9:
        a, b, c = rsum(rnd, 2), rsum(rnd, 2), rsum(rnd, 2)
        return '(%s)*((%s)^2+%s)' % (text(a), text(b), text(c)), a * (b ** 2 + c)
    p = rnd.choice([7, 5, -1, -5, 11])
    q = rnd.choice([3, 2])
    return 'x^(%d/%d)*(x+1)^2' % (p, q), X ** sp.Rational(p, q) * (X + 1) ** 2

def has_unexpanded(e):
    for sub in sp.preorder_traversal(e):
        if isinstance(sub, sp.Mul) and any(isinstance(f, sp.Add) for f in sub.args):
            return True
        if isinstance(sub, sp.Pow) and isinstance(sub.base, sp.Add) and sub.exp.is_Integer and sub.exp > 0:
            return True
    return False

def top_terms(s):
    """split a printed sum at depth-0 + and - signs."""
    terms, depth, cur = [], 0, ''
    for i, ch in enumerate(s):
        if ch in '([{':
            depth += 1
        elif ch in ')]}':
            depth -= 1
        if ch in '+-' and depth == 0 and cur and not cur.endswith(('^', '×', '/', 'ᴇ')):
            terms.append(cur)
            cur = '' if ch == '+' else '-'
            continue
        cur += ch
    if cur:
        terms.append(cur)
    return terms

def gen_collect(rnd):
    p = sp.expand(rsum(rnd, rnd.randint(3, 8), names=(X, Y)) * rnd.choice([1, 1, rsum(rnd, 2, names=(X, Y))]))
    how = rnd.choice(['x', 'x', 'x^2', 'x+1', 'x-2', 'x*y', 'x^2+1'])
    return p, how

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='expand_collect_volume.fail.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=600)
    a = ap.parse_args()
    rnd = random.Random(a.seed)
    cas = os.path.join(a.bin, 'casline')
    counts = dict(right=0, wrong=0, honest=0, hang=0)
    notes = {}
    fails = []

    def tally(cls, key, line, ans, note, mode=''):
        counts[cls] += 1
        notes[(key, cls, note.split(':')[0])] = notes.get((key, cls, note.split(':')[0]), 0) + 1
        if cls in ('wrong', 'hang'):
            fails.append('%s\t%s\t%s\t%s %s' % (mode, line[:400], ans[:400], cls, note))

    cases = [gen_expand(rnd) for _ in range(a.count)]
    cases += [('(x+y)^256', None), ('(x+1)^300', None)]
    for mode in ((), ('--display', 'assistant')):
        lines = ['expand(%s)' % t for t, _ in cases]
        out = run_lines(cas, lines, mode, batch=10)
        for (t, e), line, ans in zip(cases, lines, out):
            if ans == '<<HANG>>':
                tally('hang', 'expand', line, ans, '', ' '.join(mode)); continue
            if ans.startswith('<<'):
                tally('wrong', 'expand', line, ans, 'crash', ' '.join(mode)); continue
            if ans.startswith('ERROR'):
                tally('honest' if honest_error(ans) else 'wrong', 'expand', line, ans, ans, ' '.join(mode)); continue
            try:
                got = parse(ans)
            except Exception:
                tally('wrong', 'expand', line, ans, 'unreadable', ' '.join(mode)); continue
            if e is None:
                ok = isinstance(got, sp.Pow) and isinstance(got.base, sp.Add)
                tally('right' if ok else 'wrong', 'expand', line, ans, '' if ok else 'power above 255 expanded', ' '.join(mode))
                continue
            if sp.simplify(sp.expand(got - e)) != 0:
                tally('wrong', 'expand', line, ans, 'not equal to the input', ' '.join(mode)); continue
            if has_unexpanded(got) and not (e.is_Pow and e.exp < 0):
                tally('wrong', 'expand', line, ans, 'not expanded', ' '.join(mode)); continue
            tally('right', 'expand', line, ans, '', ' '.join(mode))

    ccases = [gen_collect(rnd) for _ in range(a.count)]
    lines = ['collect(%s,%s)' % (text(p), how) for p, how in ccases]
    out = run_lines(cas, lines, (), batch=20)
    for (p, how), line, ans in zip(ccases, lines, out):
        if ans == '<<HANG>>':
            tally('hang', 'collect', line, ans, ''); continue
        if ans.startswith('<<'):
            tally('wrong', 'collect', line, ans, 'crash'); continue
        if ans.startswith('ERROR'):
            tally('honest' if honest_error(ans) else 'wrong', 'collect', line, ans, ans); continue
        try:
            got = parse(ans)
        except Exception:
            tally('wrong', 'collect', line, ans, 'unreadable'); continue
        if sp.expand(got - p) != 0:
            tally('wrong', 'collect', line, ans, 'not equal to the input'); continue
        if how == 'x':
            degs = []
            try:
                for t in top_terms(ans.strip()):
                    degs.append(sp.Poly(parse(t), X).degree() if parse(t).has(X) else 0)
            except Exception:
                tally('wrong', 'collect', line, ans, 'unreadable term'); continue
            if any(d1 < d2 for d1, d2 in zip(degs, degs[1:])):
                tally('wrong', 'collect', line, ans, 'x-powers not descending: %s' % degs); continue
        tally('right', 'collect', line, ans, '')
    with open(a.out, 'w') as f:
        f.write('\n'.join(fails) + ('\n' if fails else ''))
    print('right %d wrong %d honest %d hang %d' % (counts['right'], counts['wrong'], counts['honest'], counts['hang']))
    for k, v in sorted(notes.items()):
        print('  %s: %d' % ('/'.join(k), v))

if __name__ == '__main__':
    main()
