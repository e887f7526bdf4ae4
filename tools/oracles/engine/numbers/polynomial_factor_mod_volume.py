#!/usr/bin/env python3
"""factor of integer polynomials in x whose factoring runs through the
modular arithmetic (products of random irreducible factors of degree 1 to
8, polynomials that split modulo every prime such as x^4-10x^2+1 and its
degree-8 relative, products with repeated factors, coefficients up to
10^12, content and sign).  The shown factors multiplied back must give the
input, and their count (with multiplicity, constants aside) must equal
sympy's factor_list: an unsplit reducible factor is wrong.

python3 polynomial_factor_mod_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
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
X = sp.Symbol('x')

SPECIAL = [X**4 - 10*X**2 + 1, X**8 - 40*X**6 + 352*X**4 - 960*X**2 + 576, X**4 + 1, X**4 - 72*X**2 + 4,
           X**6 + X**3 + 1, X**4 - 4*X**2 + 16, X**8 + 1, X**5 - X - 1, X**4 + 4, X**6 - 3]

def rpoly(rnd, deg, big=False):
    c = [rnd.randint(-9, 9) for _ in range(deg + 1)]
    c[0] = rnd.choice([1, 1, 2, -3, 5]) if not big else rnd.randint(1, 10 ** 6)
    if big:
        c[-1] = rnd.randint(-10 ** 6, 10 ** 6) or 1
    if c[-1] == 0:
        c[-1] = rnd.randint(1, 7)
    return sp.Poly(c, X).as_expr()

def gen(rnd):
    k = rnd.random()
    if k < 0.35:
        fs = [rpoly(rnd, rnd.randint(1, 6)) for _ in range(rnd.randint(2, 4))]
    elif k < 0.55:
        fs = [rnd.choice(SPECIAL), rpoly(rnd, rnd.randint(1, 4))]
        if rnd.random() < 0.4:
            fs.append(rnd.choice(SPECIAL))
    elif k < 0.7:
        f = rpoly(rnd, rnd.randint(1, 4))
        fs = [f, f, rpoly(rnd, rnd.randint(1, 3))]
        if rnd.random() < 0.5:
            fs.append(f)
    elif k < 0.85:
        fs = [rpoly(rnd, rnd.randint(1, 3), big=True) for _ in range(rnd.randint(2, 3))]
    else:
        fs = [X - rnd.randint(-50, 50) for _ in range(rnd.randint(3, 9))] + [rpoly(rnd, rnd.randint(2, 5))]
    p = sp.expand(sp.Mul(*fs) * rnd.choice([1, 1, -1, 6, -4]))
    return p

def conv(s):
    s = s.strip().replace('×', '*').replace('−', '-').replace('^', '**')
    s = re.sub(r'(\d)([a-z(])', r'\1*\2', s)
    s = re.sub(r'\)\(', ')*(', s)
    return s

def flat(e):
    out = []
    for f in sp.Mul.make_args(e):
        if isinstance(f, sp.Mul):
            out += flat(f)
        else:
            out.append(f)
    return out

def nfactors(e):
    n = 0
    for f in flat(e):
        b, k = (f.base, f.exp) if isinstance(f, sp.Pow) else (f, 1)
        if b.has(X):
            n += int(k)
    return n

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='polynomial_factor_mod_volume.fail.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=400)
    a = ap.parse_args()
    rnd = random.Random(a.seed)
    cas = os.path.join(a.bin, 'casline')
    polys = [gen(rnd) for _ in range(a.count)]
    lines = ['factor(%s)' % str(p).replace('**', '^') for p in polys]
    out = run_lines(cas, lines, (), batch=10)
    counts = dict(right=0, wrong=0, honest=0, hang=0)
    fails = []
    for p, line, ans in zip(polys, lines, out):
        if ans == '<<HANG>>':
            cls, note = 'hang', ''
        elif ans.startswith('<<'):
            cls, note = 'wrong', 'crash'
        elif ans.startswith('ERROR'):
            cls, note = ('honest', ans) if honest_error(ans) else ('wrong', 'internal')
        else:
            try:
                g = sp.sympify(conv(ans), locals={'x': X}, evaluate=False)
                if sp.expand(g - p) != 0:
                    cls, note = 'wrong', 'product differs from the input'
                else:
                    want = sum(k for f, k in sp.factor_list(p)[1])
                    have = nfactors(g)
                    cls, note = ('right', '') if have == want else ('wrong', 'incomplete: %d factors for %d' % (have, want))
            except Exception as e:
                cls, note = 'wrong', 'unreadable'
        counts[cls] += 1
        if cls in ('wrong', 'hang'):
            fails.append('%s\t%s\t%s %s' % (line, ans[:400], cls, note))
    with open(a.out, 'w') as f:
        f.write('\n'.join(fails) + ('\n' if fails else ''))
    print('right %d wrong %d honest %d hang %d' % (counts['right'], counts['wrong'], counts['honest'], counts['hang']))

if __name__ == '__main__':
    main()
