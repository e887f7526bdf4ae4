#!/usr/bin/env python3
"""Integer factorisation and gcd/lcm in volume.

factor(n): n built from primes of every reach of the trial division (below
256, below 30029, just above 30029, up to 10^9, word-sized rests), prime
powers, negative n, and random integers of up to 40 digits.  The shown
product must equal n and every shown base must be prime, in ascending
order.  A few primes and semiprimes beyond 2^64 show whether the search
ends.

gcd(a,b) and lcm(a,b): integers of up to 600 digits (and past the
integer size), negative values and zero, fractions, lists, and polynomials
in x and y built with a known common factor; compared with sympy (gcd up to
the sign rule: positive leading coefficient).

python3 integer_factor_gcd_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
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
X, Y = sp.symbols('x y')

def conv(s):
    s = s.strip().replace('×', '*').replace('−', '-').replace('^', '**').replace('√', 'sqrt')
    s = re.sub(r'(\d)([a-z(])', r'\1*\2', s)
    s = re.sub(r'\)\(', ')*(', s)
    return s

def parse(s):
    return sp.sympify(conv(s), locals={'x': X, 'y': Y})

def rand_prime(rnd, lo, hi):
    return sp.randprime(lo, hi)

def factor_cases(rnd, count):
    out = []
    for _ in range(count):
        k = rnd.random()
        if k < 0.2:
            n = sp.prod([rand_prime(rnd, 2, 256) ** rnd.randint(1, 4) for _ in range(rnd.randint(1, 5))])
        elif k < 0.4:
            n = sp.prod([rand_prime(rnd, 256, 30030) ** rnd.randint(1, 3) for _ in range(rnd.randint(1, 4))])
        elif k < 0.55:
            n = sp.prod([rand_prime(rnd, 30030, 31000) for _ in range(rnd.randint(2, 3))]) * rnd.randint(1, 1000)
        elif k < 0.7:
            n = sp.prod([rand_prime(rnd, 10 ** 5, 10 ** 9) for _ in range(2)]) * rand_prime(rnd, 2, 30030) ** rnd.randint(1, 3)
        elif k < 0.8:
            p = rand_prime(rnd, 30030, 10 ** 6)
            n = p ** rnd.randint(2, 3) * rnd.randint(1, 10 ** 6)
        else:
            n = rnd.randint(2, 10 ** rnd.randint(3, 40))
            f = sp.factorint(n, limit=10 ** 6)
            # keep only those whose rest is within reach: the part above 10^6 below 2^64
            rest = n
            for p, e in f.items():
                if p < 10 ** 6:
                    rest //= p ** e
            # a rest past 2^64 without a factor below 10^6 leaves the search
            # to run to its square root: those go to the --slow list instead
            if rest >= 2 ** 64:
                n = n // rest * (rest % 10 ** 6 + 1)
        if rnd.random() < 0.15:
            n = -n
        out.append(int(n))
    return out

def judge_factor(n, ans):
    if ans == '<<HANG>>':
        return 'hang', ''
    if ans.startswith('<<'):
        return 'wrong', 'crash'
    if ans.startswith('ERROR'):
        return ('honest', ans) if honest_error(ans) else ('wrong', 'internal')
    s = ans.strip()
    sign = 1
    if s.startswith('-'):
        sign, s = -1, s[1:]
    prod, bases = 1, []
    for part in s.split('×'):
        m = re.fullmatch(r'(\d+)(?:\^(\d+))?', part)
        if not m:
            return 'wrong', 'unreadable'
        b, e = int(m.group(1)), int(m.group(2) or 1)
        bases.append(b)
        prod *= b ** e
    if sign * prod != n:
        return 'wrong', 'product %d' % (sign * prod)
    if abs(n) > 1:
        for b in bases:
            if not sp.isprime(b):
                return 'wrong', 'composite factor %d' % b
        if bases != sorted(bases):
            return 'wrong', 'order'
    return 'right', ''

def gcd_cases(rnd, count):
    out = []
    for _ in range(count):
        k = rnd.random()
        if k < 0.3:
            g = rnd.randint(1, 10 ** rnd.randint(1, 200))
            a = g * rnd.randint(-10 ** rnd.randint(1, 250), 10 ** rnd.randint(1, 250))
            b = g * rnd.randint(-10 ** rnd.randint(1, 250), 10 ** rnd.randint(1, 250))
            if rnd.random() < 0.1:
                a = 0
            out.append((str(a), str(b), sp.Integer(a), sp.Integer(b)))
        elif k < 0.45:
            a = sp.Rational(rnd.randint(-10 ** 12, 10 ** 12), rnd.randint(1, 10 ** 9))
            b = sp.Rational(rnd.randint(-10 ** 12, 10 ** 12), rnd.randint(1, 10 ** 9))
            out.append(('(%s)' % a, '(%s)' % b, a, b))
        else:
            def rp(deg, nv):
                terms = []
                for _ in range(rnd.randint(1, 4)):
                    c = rnd.randint(-9, 9)
                    terms.append(c * X ** rnd.randint(0, deg) * (Y ** rnd.randint(0, 2) if nv > 1 else 1))
                p = sp.expand(sum(terms))
                return p if p != 0 else X + 1
            nv = rnd.choice([1, 1, 2])
            g = rp(3, nv)
            if g.is_number:
                g = X + rnd.randint(-5, 5)
            a = sp.expand(g * rp(3, nv) * rnd.choice([1, 2, -3, 6]))
            b = sp.expand(g * rp(3, nv) * rnd.choice([1, 4, -1, 9]))
            if a == 0 or b == 0:
                continue
            out.append((str(a).replace('**', '^'), str(b).replace('**', '^'), a, b))
    return out

def judge_gcd(kind, a, b, ans):
    if ans == '<<HANG>>':
        return 'hang', ''
    if ans.startswith('<<'):
        return 'wrong', 'crash'
    if ans.startswith('ERROR'):
        return ('honest', ans) if honest_error(ans) else ('wrong', 'internal')
    try:
        got = parse(ans)
    except Exception:
        return 'wrong', 'unreadable'
    if kind == 'gcd':
        want = sp.gcd(a, b)
    else:
        want = sp.lcm(a, b)
    if a.is_number and b.is_number:
        want = abs(want)
        return ('right', '') if sp.simplify(got - want) == 0 else ('wrong', 'want %s' % want)
    if sp.expand(got - want) == 0:
        return 'right', ''
    if sp.expand(got + want) == 0:
        return ('wrong', 'negated') if kind == 'gcd' else ('right', 'lcm of the other sign')
    return 'wrong', 'want %s' % sp.factor(want)

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='integer_factor_gcd_volume.fail.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=600)
    ap.add_argument('--slow', action='store_true', help='also the searches past 2^64 (60 s each)')
    a = ap.parse_args()
    rnd = random.Random(a.seed)
    sp_seed = a.seed
    import random as _r
    _r.seed(sp_seed)
    cas = os.path.join(a.bin, 'casline')
    counts = dict(right=0, wrong=0, honest=0, hang=0)
    notes = {}
    fails = []
    ns = factor_cases(rnd, a.count)
    lines = ['factor(%d)' % n for n in ns]
    if a.slow:
        slow = [10 ** 25 + 13, 100000000000031 * 100000000000067, 1000003 * 4294967311 * 4294967357,
                233507370203723172527785, 1906182002477445932854, 60560257950560839605226]
        ns += slow
        lines += ['factor(%d)' % n for n in slow]
    out = run_lines(cas, lines, (), batch=25)
    for n, line, ans in zip(ns, lines, out):
        cls, note = judge_factor(n, ans)
        counts[cls] += 1
        notes[('factor', cls, note.split(' ')[0])] = notes.get(('factor', cls, note.split(' ')[0]), 0) + 1
        if cls in ('wrong', 'hang'):
            fails.append('%s\t%s\t%s %s' % (line, ans[:300], cls, note))
    cases = gcd_cases(rnd, a.count)
    for mode in ((), ('--decimal',)):
        lines, meta = [], []
        for ta, tb, va, vb in cases:
            for kind in ('gcd', 'lcm'):
                lines.append('%s(%s,%s)' % (kind, ta, tb))
                meta.append((kind, va, vb))
        if mode:
            lines, meta = lines[::3], meta[::3]
        out = run_lines(cas, lines, mode, batch=25)
        for (kind, va, vb), line, ans in zip(meta, lines, out):
            if mode and not (va.is_number and vb.is_number):
                continue
            if mode and ('.' in ans or 'ᴇ' in ans):
                # Decimal mode: only the value is compared
                try:
                    got = sp.Float(ans.replace('ᴇ', 'e'), 20)
                    want = abs(sp.gcd(va, vb) if kind == 'gcd' else sp.lcm(va, vb))
                    cls, note = ('right', '') if abs(got - want) <= abs(want) * sp.Float('1e-12') else ('wrong', 'want %s' % sp.N(want, 13))
                except Exception:
                    cls, note = judge_gcd(kind, va, vb, ans)
            else:
                cls, note = judge_gcd(kind, va, vb, ans)
            counts[cls] += 1
            key = (kind + (' decimal' if mode else ''), cls, note.split(' ')[0])
            notes[key] = notes.get(key, 0) + 1
            if cls in ('wrong', 'hang'):
                fails.append('%s\t%s\t%s\t%s %s' % (' '.join(mode), line[:300], ans[:300], cls, note[:300]))
    with open(a.out, 'w') as f:
        f.write('\n'.join(fails) + ('\n' if fails else ''))
    print('right %d wrong %d honest %d hang %d' % (counts['right'], counts['wrong'], counts['honest'], counts['hang']))
    for k, v in sorted(notes.items()):
        print('  %s: %d' % ('/'.join(k), v))

if __name__ == '__main__':
    main()
