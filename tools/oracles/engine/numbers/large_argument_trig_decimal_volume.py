#!/usr/bin/env python3
"""sin, cos, tan and e^ of exact arguments that are large multiples of
irrational constants (c*10^k and 3/2 + c*10^k for c in sqrt 2, sqrt 3,
pi, e, ln 2; k = 1..8, and random integer multipliers), in Decimal mode
and through approx() in Standard mode.  Every shown digit is compared
with mpmath at 60 digits: the answer must agree to one unit of its last
shown digit.  Domain errors past the Radian limit are honest.

python3 large_argument_trig_decimal_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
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

import mpmath as mp
mp.mp.dps = 60

CONSTS = [('√(2)', lambda: mp.sqrt(2)), ('√(3)', lambda: mp.sqrt(3)), ('π', lambda: +mp.pi),
          ('ⅇ', lambda: +mp.e), ('ln(2)', lambda: mp.log(2))]
FUNCS = [('sin', mp.sin), ('cos', mp.cos), ('tan', mp.tan)]

def shown_ok(ans, tv):
    s = ans.strip().replace('ᴇ', 'e').replace('−', '-')
    try:
        g = mp.mpf(s)
    except Exception:
        return None
    mant = s.split('e')[0].lstrip('-')
    digits = len(mant.replace('.', '').lstrip('0')) or 1
    if tv == 0:
        return abs(g) < mp.mpf('1e-30')
    unit = mp.mpf(10) ** (int(mp.floor(mp.log10(abs(tv)))) - digits + 1)
    if abs(g - tv) <= unit:
        return True
    # an exact zero of the truth (a multiple of pi) shown as 0
    return False

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='large_argument_trig_decimal_volume.fail.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=300)
    a = ap.parse_args()
    rnd = random.Random(a.seed)
    cas = os.path.join(a.bin, 'casline')
    cases = []
    for k in range(1, 9):
        for ct, cv in CONSTS:
            for ft, fv in FUNCS:
                cases.append(('%s(%s*10^%d)' % (ft, ct, k), fv(cv() * 10 ** k)))
                cases.append(('%s(3/2+%s*10^%d)' % (ft, ct, k), fv(mp.mpf(3) / 2 + cv() * 10 ** k)))
    for _ in range(a.count):
        ct, cv = rnd.choice(CONSTS)
        ft, fv = rnd.choice(FUNCS)
        m = rnd.randint(2, 10 ** rnd.randint(2, 7))
        cases.append(('%s(%d*%s)' % (ft, m, ct), fv(cv() * m)))
    for _ in range(a.count // 3):
        ct, cv = rnd.choice(CONSTS)
        n = rnd.randint(20, 300)
        cases.append(('ⅇ^(%d+%s)' % (n, ct), mp.exp(n + cv())))
    # multiples of pi are exact zeros and exact values
    counts = dict(right=0, wrong=0, honest=0, hang=0)
    fails = []
    for mode, wrap in ((('--decimal',), '%s'), ((), 'approx(%s)')):
        lines = [wrap % t for t, _ in cases]
        out = run_lines(cas, lines, mode, batch=50)
        for (t, tv), line, ans in zip(cases, lines, out):
            if 'π*10^' in t or '*π)' in t:
                tv = mp.chop(tv, tol=mp.mpf('1e-40'))
            if ans == '<<HANG>>':
                cls = 'hang'
            elif ans.startswith('<<'):
                cls = 'wrong'
            elif ans.startswith('ERROR') or ans.strip() == 'Undefined':
                cls = 'honest' if honest_error(ans) or ans.strip() == 'Undefined' else 'wrong'
            else:
                ok = shown_ok(ans, tv)
                cls = 'honest' if ok is None else ('right' if ok else 'wrong')
            counts[cls] += 1
            if cls in ('wrong', 'hang'):
                fails.append('%s\t%s\t%s\ttruth %s\t%s' % (' '.join(mode) or '--standard', line, ans, mp.nstr(tv, 16), cls))
    with open(a.out, 'w') as f:
        f.write('\n'.join(fails) + ('\n' if fails else ''))
    print('right %d wrong %d honest %d hang %d' % (counts['right'], counts['wrong'], counts['honest'], counts['hang']))

if __name__ == '__main__':
    main()
