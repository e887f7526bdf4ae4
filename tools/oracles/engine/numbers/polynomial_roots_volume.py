#!/usr/bin/env python3
"""solve of polynomials that have no exact roots (random integer and
decimal coefficients, degrees 3 to 30, clusters of close roots, repeated
factors, very different coefficient sizes) in Real and Complex mode,
Standard and Decimal.  The shown roots are matched one to one with the
distinct roots that sympy/mpmath find at 50 digits (their multiplicities
merged); each shown part must agree to its 10 shown digits.

python3 polynomial_roots_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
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
import mpmath as mp
mp.mp.dps = 50
X = sp.Symbol('x')

def poly_text(coeffs):
    """coeffs highest first, sympy Rationals/Floats as typed text."""
    n = len(coeffs) - 1
    parts = []
    for i, c in enumerate(coeffs):
        e = n - i
        if c == 0:
            continue
        cs = c if isinstance(c, str) else str(c)
        term = '(%s)' % cs
        if e >= 2:
            term += '*x^%d' % e
        elif e == 1:
            term += '*x'
        parts.append(term)
    return '+'.join(parts)

def gen_case(rnd):
    kind = rnd.choice(['int', 'int', 'int', 'big', 'cluster', 'repeat', 'decimal', 'spread', 'wilk'])
    if kind == 'int':
        n = rnd.randint(3, 14)
        c = [rnd.randint(-20, 20) for _ in range(n + 1)]
        c[0] = rnd.choice([1, -1, 2, 3, -5, 7])
        if c[-1] == 0:
            c[-1] = 1
        p = sp.Poly(c, X)
    elif kind == 'big':
        n = rnd.randint(15, 30)
        c = [0] * (n + 1)
        c[0] = 1
        for _ in range(rnd.randint(2, 5)):
            c[rnd.randint(1, n)] = rnd.randint(-9, 9)
        if c[-1] == 0:
            c[-1] = rnd.randint(1, 9)
        p = sp.Poly(c, X)
    elif kind == 'cluster':
        a = rnd.randint(-30, 30)
        k = rnd.choice([10, 100, 1000, 10000])
        d = rnd.randint(1, 3)
        base = sp.Poly([1, 0, rnd.randint(-5, 5), rnd.randint(1, 9)], X)
        p = sp.Poly((k * X - a * k - 1) * (k * X - a * k - 1 - d), X) * base
        if rnd.random() < 0.5:
            p = p * sp.Poly(k * X - a * k - 1 - 2 * d, X)
    elif kind == 'repeat':
        q = sp.Poly([1] + [rnd.randint(-6, 6) for _ in range(rnd.randint(3, 5))], X)
        if q.eval(0) == 0:
            q = q + 1
        p = q ** 2 * sp.Poly([1, rnd.randint(-5, 5)], X)
    elif kind == 'decimal':
        n = rnd.randint(3, 9)
        c = []
        for i in range(n + 1):
            m = rnd.randint(-99999, 99999)
            c.append(sp.Rational(m, 10 ** rnd.randint(0, 4)))
        if c[0] == 0:
            c[0] = sp.Rational(13, 10)
        if c[-1] == 0:
            c[-1] = sp.Rational(7, 10)
        p = sp.Poly(c, X)
        txt = poly_text(['%s' % sp.Float(ci, 15) if ci.q != 1 else str(ci) for ci in c])
        txt = re.sub(r'(\d)\.?0*\)', lambda m: m.group(0), txt)
        return kind, p, poly_text([str(ci.p / ci.q) if ci.q != 1 else str(ci) for ci in c])
    elif kind == 'spread':
        n = rnd.randint(3, 8)
        c = [rnd.choice([-1, 1]) * rnd.randint(1, 9) * 10 ** rnd.randint(0, 12) for _ in range(n + 1)]
        p = sp.Poly(c, X)
    else:  # perturbed product of (x - k)
        m = rnd.randint(5, 12)
        p = sp.Poly(sp.prod([X - k for k in range(1, m + 1)]), X) + rnd.choice([1, -1, 2, 1000]) * X ** rnd.randint(1, m - 1)
    return kind, p, poly_text([str(ci) for ci in p.all_coeffs()])

def true_roots(p):
    """distinct complex roots (mpmath mpc) with multiplicity."""
    out = []
    for f, k in sp.sqf_list(p)[1]:
        f = sp.Poly(f, X)
        if f.degree() == 0:
            continue
        for r in f.nroots(n=40, maxsteps=500):
            out.append((complex(sp.re(r).evalf(40), sp.im(r).evalf(40)) if False else mp.mpc(str(sp.re(r)), str(sp.im(r))), k))
    return out

def conv(s):
    s = s.replace('×', '*').replace('ⅈ', 'I').replace('√', 'sqrt').replace('π', 'pi')
    s = s.replace('ᴇ', 'e').replace('^', '**').replace('−', '-')
    s = re.sub(r'(\d)(I|sqrt|\()', r'\1*\2', s)
    return s

def parse_roots(ans):
    a = ans.strip()
    if not (a.startswith('{') and a.endswith('}')):
        return None
    inner = a[1:-1]
    if inner == '':
        return []
    vals = []
    for part in re.split(r',(?=x=)', inner):
        if not part.startswith('x='):
            return None
        v = sp.sympify(conv(part[2:]))
        v = sp.N(v, 30)
        vals.append(mp.mpc(str(sp.re(v)), str(sp.im(v))))
    return vals

def close(shown, true):
    tol_re = mp.mpf('6e-10') * abs(true.real) + mp.mpf('1e-11') * abs(true)
    tol_im = mp.mpf('6e-10') * abs(true.imag) + mp.mpf('1e-11') * abs(true)
    return abs(shown.real - true.real) <= tol_re and abs(shown.imag - true.imag) <= tol_im

def judge(ans, troots, real_only):
    if ans == '<<HANG>>':
        return 'hang', ''
    if ans.startswith('<<'):
        return 'wrong', 'crash'
    want = [r for r, k in troots if not real_only or abs(r.imag) < mp.mpf('1e-30')]
    if ans.startswith('ERROR'):
        return ('honest', ans) if honest_error(ans) else ('wrong', 'internal')
    if 'No Solution' in ans or ans.strip() == '{}':
        return ('right', '') if not want else ('wrong', 'no solution claimed')
    try:
        got = parse_roots(ans)
    except Exception:
        got = None
    if got is None:
        return 'wrong', 'unreadable'
    if len(got) != len(want):
        return 'wrong', 'count %d for %d' % (len(got), len(want))
    left = list(want)
    bad = []
    for g in got:
        best = min(left, key=lambda t: abs(t - g))
        if close(g, best):
            left.remove(best)
        else:
            bad.append((g, best))
    if bad:
        return 'wrong', 'root off: shown %s true %s' % (mp.nstr(bad[0][0], 12), mp.nstr(bad[0][1], 14))
    return 'right', ''

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='polynomial_roots_volume.fail.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=400)
    a = ap.parse_args()
    rnd = random.Random(a.seed)
    cas = os.path.join(a.bin, 'casline')
    cases = [gen_case(rnd) for _ in range(a.count)]
    truths = [true_roots(p) for _, p, _ in cases]
    counts = dict(right=0, wrong=0, honest=0, hang=0)
    kinds = {}
    fails = []
    for mode in (('--complex',), ('--real',), ('--complex', '--decimal'), ('--real', '--decimal')):
        lines = ['solve(%s=0,x)' % t for _, _, t in cases]
        out = run_lines(cas, lines, mode, batch=20)
        for (kind, p, t), tr, line, ans in zip(cases, truths, lines, out):
            cls, note = judge(ans, tr, '--real' in mode)
            counts[cls] += 1
            kinds.setdefault(kind, dict(right=0, wrong=0, honest=0, hang=0))[cls] += 1
            if cls in ('wrong', 'hang'):
                fails.append('%s\t%s\t%s\t%s %s' % (' '.join(mode), line, ans[:400], cls, note))
    with open(a.out, 'w') as f:
        f.write('\n'.join(fails) + ('\n' if fails else ''))
    print('right %d wrong %d honest %d hang %d' % (counts['right'], counts['wrong'], counts['honest'], counts['hang']))
    for k, v in sorted(kinds.items()):
        print('  %s: %s' % (k, v))

if __name__ == '__main__':
    main()
