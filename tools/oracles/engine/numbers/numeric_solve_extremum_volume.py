#!/usr/bin/env python3
"""Numeric solve with a start value and bounds, solve(f=0,x,start,lo,hi),
on transcendental equations (sines with linear terms, exponentials against
lines, logarithms, x*cos x, arctangents), and fMin/fMax of transcendental
and polynomial functions on intervals, in Radian, Degree and Decimal.
A shown root must lie within the bounds and make f vanish to the shown
digits (|f(x)| no more than the change of f over the last shown digit);
"No Solution" where f changes sign inside the bounds is wrong.  A shown
extremum must equal the true extreme value found by a dense mpmath scan
with refinement to 10 digits, and f at the shown position must give it.

python3 numeric_solve_extremum_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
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
mp.mp.dps = 30

def R(rnd, lo, hi, den=1):
    v = rnd.randint(lo * den, hi * den)
    return mp.mpf(v) / den, (str(v) if den == 1 else '(%d/%d)' % (v, den))

def gen_f(rnd, deg):
    ang = mp.pi / 180 if deg else 1
    a, at = R(rnd, 1, 9)
    b, bt = R(rnd, -9, 9)
    c, ct = R(rnd, -20, 20, 2)
    d, dt = R(rnd, 1, 5)
    tw = 57 if deg else 1   # Degree: scale arguments so the waves are the same
    kinds = [
        ('%s*sin(%s*x)+%s*x-(%s)' % (at, d * tw if deg else dt, bt, ct),
         lambda x: a * mp.sin(d * tw * x * ang if deg else d * x) + b * x - c, (-10, 10)),
        ('ⅇ^(x/%s)-%s*x-(%s)' % (dt, at, ct), lambda x: mp.exp(x / d) - a * x - c, (-20, 30)),
        ('ln(x)+%s*x-(%s)' % (bt, ct), lambda x: mp.log(x) + b * x - c, (0.001, 50)),
        ('x*cos(%sx)-(%s)' % ('' if not deg else '57*', ct), lambda x: x * mp.cos(x * (57 * ang if deg else 1)) - c, (-15, 15)),
        ('tan⁻¹(x)-(%s)*x/%s-(%s)' % (bt, at, ct), lambda x: (mp.atan(x) / ang) - b * x / a - c, (-40, 40)),
        ('x^3-%s*x+(%s)+sin(x)' % (at, ct), lambda x: x ** 3 - a * x + c + mp.sin(x * ang), (-10, 10)),
        ('√(x+%s)-%s+x/%s' % (dt, at, dt), lambda x: mp.sqrt(x + d) - a + x / d, (-d, 60)),
    ]
    return rnd.choice(kinds)

def dense_extreme(f, lo, hi, mode):
    n = 4000
    xs = [lo + (hi - lo) * i / n for i in range(n + 1)]
    vals = []
    for x in xs:
        try:
            v = f(x)
            if isinstance(v, mp.mpc):
                continue
            vals.append((v, x))
        except Exception:
            pass
    if not vals:
        return None
    sgn = 1 if mode == 'min' else -1
    vals.sort(key=lambda t: sgn * t[0])
    best = vals[0]
    h = (hi - lo) / n
    for v0, x0 in vals[:6]:
        a_, b_ = max(lo, x0 - h), min(hi, x0 + h)
        for _ in range(120):
            m1 = a_ + (b_ - a_) * 0.381966
            m2 = a_ + (b_ - a_) * 0.618034
            try:
                if sgn * f(m1) < sgn * f(m2):
                    b_ = m2
                else:
                    a_ = m1
            except Exception:
                break
        xm = (a_ + b_) / 2
        try:
            vm = f(xm)
            if sgn * vm < sgn * best[0]:
                best = (vm, xm)
        except Exception:
            pass
    return best

DEG = [False]

def parse_num(s):
    s = s.strip().replace('ᴇ', 'e').replace('−', '-').replace('×', '*').replace('π', 'pi').replace('ⅇ', 'E')
    s = s.replace('√', 'sqrt').replace('^', '**')
    s = re.sub(r'(\d)(pi|sqrt|E|\()', r'\1*\2', s)
    if re.fullmatch(r'[-+*/().0-9eEpisqrt ]*', s) is None:
        try:
            import sympy as sp
            t = s.replace('sin⁻¹', 'asin').replace('cos⁻¹', 'acos').replace('tan⁻¹', 'atan')
            loc = {'E': sp.E, 'ln': sp.log, 'pi': sp.pi}
            if DEG[0]:
                k = sp.pi / 180
                loc.update(sin=lambda u: sp.sin(u * k), cos=lambda u: sp.cos(u * k), tan=lambda u: sp.tan(u * k),
                           asin=lambda u: sp.asin(u) / k, acos=lambda u: sp.acos(u) / k, atan=lambda u: sp.atan(u) / k)
            v = sp.N(sp.sympify(t, locals=loc), 40)
            if v.is_real:
                return mp.mpf(str(v))
        except Exception:
            pass
        return None
    try:
        return mp.mpf(eval(s, {'pi': mp.pi, 'sqrt': mp.sqrt, 'E': mp.e}))
    except Exception:
        return None

def fmt(v):
    return mp.nstr(v, 6, min_fixed=-12, max_fixed=12)

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='numeric_solve_extremum_volume.fail.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=600)
    a = ap.parse_args()
    rnd = random.Random(a.seed)
    cas = os.path.join(a.bin, 'casline')
    counts = dict(right=0, wrong=0, honest=0, hang=0)
    notes = {}
    fails = []
    modes = [('--standard',), ('--angle', 'deg'), ('--decimal',)]
    for mode in modes:
        deg = 'deg' in mode
        DEG[0] = deg
        cases = []
        for i in range(a.count // len(modes)):
            text, f, (L, H) = gen_f(rnd, deg)
            lo = mp.mpf(rnd.randint(int(L * 10), int(H * 10))) / 10
            hi = mp.mpf(rnd.randint(int(L * 10), int(H * 10))) / 10
            if lo > hi:
                lo, hi = hi, lo
            if hi - lo < 0.5:
                hi = lo + 1
            if i % 2 == 0:
                for _try in range(8):
                    if sign_change(f, lo, hi) or rnd.random() < 0.1:
                        break
                    text, f, (L, H) = gen_f(rnd, deg)
                    lo = mp.mpf(rnd.randint(int(L * 10), int(H * 10))) / 10
                    hi = lo + mp.mpf(rnd.randint(5, int((H - L) * 10))) / 10
                start = lo + (hi - lo) * mp.mpf(rnd.randint(0, 10)) / 10
                line = 'solve(%s=0,x,%s,%s,%s)' % (text, fmt(start), fmt(lo), fmt(hi))
                cases.append(('solve', line, f, lo, hi))
            else:
                m = rnd.choice(['min', 'max'])
                line = 'f%s(%s,x,%s,%s)' % ('Min' if m == 'min' else 'Max', text, fmt(lo), fmt(hi))
                cases.append((m, line, f, lo, hi))
        out = run_lines(cas, [c[1] for c in cases], mode, batch=10)
        for (kind, line, f, lo, hi), ans in zip(cases, out):
            cls, note = judge(kind, ans, f, lo, hi)
            counts[cls] += 1
            key = (cls, kind, note.split(':')[0])
            notes[key] = notes.get(key, 0) + 1
            if cls in ('wrong', 'hang'):
                fails.append('%s\t%s\t%s\t%s %s' % (' '.join(mode), line, ans, cls, note))
    with open(a.out, 'w') as fo:
        fo.write('\n'.join(fails) + ('\n' if fails else ''))
    print('right %d wrong %d honest %d hang %d' % (counts['right'], counts['wrong'], counts['honest'], counts['hang']))
    for k, v in sorted(notes.items()):
        print('  %s: %d' % ('/'.join(k), v))

def sign_change(f, lo, hi):
    n = 400
    prev = None
    for i in range(n + 1):
        x = lo + (hi - lo) * i / n
        try:
            v = f(x)
            if isinstance(v, mp.mpc):
                prev = None
                continue
        except Exception:
            prev = None
            continue
        if v == 0:
            return True
        if prev is not None and (prev < 0) != (v < 0):
            return True
        prev = v
    return False

def judge(kind, ans, f, lo, hi):
    if ans == '<<HANG>>':
        return 'hang', ''
    if ans.startswith('<<'):
        return 'wrong', 'crash'
    if ans.startswith('ERROR'):
        if 'No Solution' in ans and kind == 'solve' and sign_change(f, lo, hi):
            return 'wrong', 'No Solution with a sign change inside the bounds'
        return ('honest', ans) if honest_error(ans) else ('wrong', 'internal')
    if kind == 'solve':
        m = re.fullmatch(r'\{x=(.*)\}', ans.strip())
        if not m:
            if ans.strip().startswith('{') and ans.strip().endswith('=0}'):
                return 'honest', 'kept as typed'
            return 'wrong', 'unreadable'
        x = parse_num(m.group(1))
        if x is None:
            return 'wrong', 'unreadable'
        if x < lo - mp.mpf('1e-12') or x > hi + mp.mpf('1e-12'):
            return 'wrong', 'root outside the bounds'
        # the change of f over one unit of the last shown digit
        digits = len(re.sub(r'[^0-9]', '', m.group(1).split('ᴇ')[0]).lstrip('0')) or 1
        ulp = abs(x) * mp.mpf(10) ** (1 - min(digits, 10)) if x != 0 else mp.mpf('1e-12')
        h = max(ulp, mp.mpf('1e-20'))
        try:
            fx = f(x)
            slope = abs(f(x + h) - f(x - h)) / 2
        except Exception:
            return 'wrong', 'shown root outside the domain'
        if abs(fx) <= 2 * slope + mp.mpf('1e-12'):
            return 'right', ''
        return 'wrong', 'f(shown)=%s' % mp.nstr(fx, 5)
    m = re.fullmatch(r'\{(Min|Max)Value=(.*),x=(.*)\}', ans.strip())
    if not m:
        return 'wrong', 'unreadable'
    v, x = parse_num(m.group(2)), parse_num(m.group(3))
    if v is None or x is None:
        return 'honest', 'unread exact form'
    best = dense_extreme(f, lo, hi, kind)
    if best is None:
        return 'honest', 'no oracle'
    tv, tx = best
    tolv = mp.mpf('1.01e-9') * max(abs(tv), mp.mpf('1e-3'))
    if (kind == 'min' and v > tv + tolv) or (kind == 'max' and v < tv - tolv):
        return 'wrong', 'value %s true %s at %s' % (mp.nstr(v, 12), mp.nstr(tv, 12), mp.nstr(tx, 12))
    if abs(v - tv) > tolv:
        return 'wrong', 'value beyond the true extreme: %s true %s' % (mp.nstr(v, 12), mp.nstr(tv, 12))
    if x < lo - mp.mpf('1e-12') or x > hi + mp.mpf('1e-12'):
        return 'wrong', 'position outside the interval'
    try:
        fx = f(x)
    except Exception:
        return 'wrong', 'position outside the domain'
    if abs(fx - v) > tolv * 10:
        return 'wrong', 'f(shown x)=%s is not the shown value' % mp.nstr(fx, 12)
    return 'right', ''

if __name__ == '__main__':
    main()
