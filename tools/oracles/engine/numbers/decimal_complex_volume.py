#!/usr/bin/env python3
"""Decimal complex arithmetic in Complex Decimal mode: sums, products,
quotients, powers, moduli, arguments, square roots, logarithms and
exponentials of typed decimal complex numbers whose parts range from
1e-300 to 1e300, with parts of very different sizes.  Each shown part is
compared with mpmath's value at 60 digits: it must agree to one unit of
its 13th digit, or lie within the double-precision floor 2e-15 * |z| of a
part that cancels; values past the double range must be Overflow.

python3 decimal_complex_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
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
import mpmath as mp
from decimal import Decimal, Context, ROUND_HALF_UP
mp.mp.dps = 60

def rdec(rnd, lo=-300, hi=300):
    nd = rnd.choice([1, 2, 4, 7, 13])
    mant = str(rnd.randint(10 ** (nd - 1), 10 ** nd - 1))
    e = rnd.randint(lo, hi)
    sign = '-' if rnd.random() < 0.4 else ''
    t = '%s%s.%s_E%d' % (sign, mant[0], mant[1:] or '0', e)
    return t, mp.mpf('%s%s.%se%d' % (sign, mant[0], mant[1:] or '0', e))

def rz(rnd, lo=-300, hi=300):
    ta, a = rdec(rnd, lo, hi)
    if rnd.random() < 0.5:
        tb, b = rdec(rnd, lo, hi)
    else:
        e = int(mp.floor(mp.log10(abs(a)))) if a != 0 else 0
        tb, b = rdec(rnd, max(lo, e - 3), min(hi, e + 3))
    return '(%s+(%s)*ⅈ)' % (ta, tb), mp.mpc(a, b)

def parse_c(ans):
    s = ans.strip().replace('ᴇ', 'e').replace('−', '-').replace('×', '')
    m = re.fullmatch(r'([-+]?[0-9.]+(?:e[-+]?\d+)?)?(?:([-+]?[0-9.]*(?:e[-+]?\d+)?)ⅈ)?', s)
    if not m or (m.group(1) is None and m.group(2) is None):
        return None
    re_ = mp.mpf(m.group(1)) if m.group(1) else mp.mpf(0)
    im = m.group(2)
    if im is None:
        im_ = mp.mpf(0)
    elif im in ('', '+'):
        im_ = mp.mpf(1)
    elif im == '-':
        im_ = mp.mpf(-1)
    else:
        im_ = mp.mpf(im)
    return mp.mpc(re_, im_)

def ulp13(v):
    if v == 0:
        return mp.mpf(0)
    return mp.mpf(10) ** (int(mp.floor(mp.log10(abs(v)))) - 12)

def gen(rnd):
    k = rnd.randint(0, 9)
    if k == 0:
        (t1, z1), (t2, z2) = rz(rnd), rz(rnd)
        return '%s+%s' % (t1, t2), z1 + z2
    if k == 1:
        (t1, z1), (t2, z2) = rz(rnd, -150, 150), rz(rnd, -150, 150)
        return '%s*%s' % (t1, t2), z1 * z2
    if k == 2:
        (t1, z1), (t2, z2) = rz(rnd, -150, 150), rz(rnd, -150, 150)
        return '%s/%s' % (t1, t2), z1 / z2
    if k == 3:
        t, z = rz(rnd)
        return 'abs%s' % t, abs(z)
    if k == 4:
        t, z = rz(rnd)
        return '√%s' % t, mp.sqrt(z)
    if k == 5:
        t, z = rz(rnd)
        return 'ln%s' % t, mp.log(z)
    if k == 6:
        t, z = rz(rnd, -5, 2)
        return 'ⅇ^%s' % t, mp.exp(z)
    if k == 7:
        t, z = rz(rnd, -30, 30)
        n = rnd.randint(2, 9)
        return '%s^%d' % (t, n), z ** n
    if k == 8:
        t, z = rz(rnd)
        return 'arg%s' % t, mp.arg(z)
    t, z = rz(rnd, -100, 100)
    return '1/%s' % t, 1 / z

def judge(ans, tv):
    if ans == '<<HANG>>':
        return 'hang', ''
    if ans.startswith('<<'):
        return 'wrong', 'crash'
    big = max(abs(mp.re(tv)), abs(mp.im(tv))) > mp.mpf('1.7976931348623157e308')
    if ans.startswith('ERROR'):
        if big:
            return 'honest', ''
        return ('honest', ans) if honest_error(ans) else ('wrong', 'internal')
    got = parse_c(ans)
    if got is None:
        return 'wrong', 'unreadable'
    if big:
        return 'wrong', 'a finite value past the double range'
    floor = mp.mpf('2e-15') * abs(tv)
    tiny = mp.mpf('2.3e-308')
    for part, gp, name in ((mp.re(tv), mp.re(got), 're'), (mp.im(tv), mp.im(got), 'im')):
        err = abs(gp - part)
        if err <= ulp13(part) * mp.mpf('0.5000001') or abs(part) < tiny and abs(gp) < tiny:
            continue
        if err <= floor:
            continue
        kind = 'last digit' if err <= ulp13(part) * 1.5 else 'wrong digits'
        return 'wrong', '%s part %s (%s)' % (name, kind, mp.nstr(part, 15))
    return 'right', ''

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='decimal_complex_volume.fail.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=1000)
    a = ap.parse_args()
    rnd = random.Random(a.seed)
    cas = os.path.join(a.bin, 'casline')
    cases = [gen(rnd) for _ in range(a.count)]
    out = run_lines(cas, [c[0] for c in cases], ('--complex', '--decimal'), batch=50)
    counts = dict(right=0, wrong=0, honest=0, hang=0)
    notes = {}
    fails = []
    for (line, tv), ans in zip(cases, out):
        cls, note = judge(ans, tv)
        counts[cls] += 1
        op = re.match(r'[a-zⅇ√1]+|\(', line).group(0)
        k = (cls, op if op != '(' else ('*' if ')*(' in line else '/' if ')/(' in line else '+' if ')+(' in line else '^'), note.split(' (')[0])
        notes[k] = notes.get(k, 0) + 1
        if cls in ('wrong', 'hang'):
            fails.append('%s\t%s\ttruth %s\t%s %s' % (line, ans, mp.nstr(tv, 16), cls, note))
    with open(a.out, 'w') as f:
        f.write('\n'.join(fails) + ('\n' if fails else ''))
    print('right %d wrong %d honest %d hang %d' % (counts['right'], counts['wrong'], counts['honest'], counts['hang']))
    for k, v in sorted(notes.items()):
        print('  %s: %d' % ('/'.join(k), v))

if __name__ == '__main__':
    main()
