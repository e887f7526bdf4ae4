#!/usr/bin/env python3
"""Definite integrals of integrands without an elementary antiderivative
(Gaussians, sin(x)/x, x^x, sqrt(1+x^3), 1/ln x, cos(x^2), e^(sin x),
oscillating and peaked integrands), on finite and infinite ranges, with
and without a typed tolerance, in Standard, Decimal, Radian, Degree and
Complex mode.  The shown value is compared with mpmath's quadrature at
30 digits: 10 shown digits must agree, or at least the typed (or the
default 1e-5) tolerance must hold; outside it the line is wrong.

python3 numeric_integral_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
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

def rint(rnd, a, b):
    return rnd.randint(a, b)

def gen_case(rnd, deg):
    """(text, mp function, a, b, a_text, b_text)"""
    k = rnd.randint(1, 9)
    c = rnd.randint(1, 5)
    ang = (mp.pi / 180) if deg else 1
    kinds = [
        ('ⅇ^(-%d*x^2)' % k, lambda x: mp.exp(-k * x * x), 'any'),
        ('sin(%d*x)/x' % k, lambda x: mp.sin(k * x * ang) / x, 'pos'),
        ('x^x', lambda x: x ** x, 'pos'),
        ('√(1+%d*x^3)' % k, lambda x: mp.sqrt(1 + k * x ** 3), 'pos'),
        ('1/ln(x)', lambda x: 1 / mp.log(x), 'gt1'),
        ('cos(x^2)', lambda x: mp.cos(x * x * ang), 'any'),
        ('ⅇ^(sin(x))', lambda x: mp.exp(mp.sin(x * ang)), 'any'),
        ('ln(x)/(%d+x)' % c, lambda x: mp.log(x) / (c + x), 'pos'),
        ('ⅇ^(-x)*ln(x)', lambda x: mp.exp(-x) * mp.log(x), 'pos'),
        ('1/(1+x^%d)' % (k + 2), lambda x: 1 / (1 + x ** (k + 2)), 'pos'),
        ('x^%d/(ⅇ^x-1)' % c, lambda x: x ** c / (mp.exp(x) - 1), 'pos'),
        ('tan⁻¹(x)/x', lambda x: (mp.atan(x) / ang) / x, 'pos'),
        ('√(x)*ⅇ^(-x)', lambda x: mp.sqrt(x) * mp.exp(-x), 'pos'),
        ('sin(x^2+%d)' % c, lambda x: mp.sin((x * x + c) * ang), 'any'),
        ('1/√(1+x^4)', lambda x: 1 / mp.sqrt(1 + x ** 4), 'any'),
    ]
    text, f, dom = rnd.choice(kinds)
    inf_kind = rnd.random()
    infinite_ok = text.startswith('ⅇ^(-') or text.startswith('1/(1+') or text.startswith('x^') and '/(ⅇ^x' in text \
        or text.startswith('√(x)*ⅇ') or text.startswith('ⅇ^(-x)') or text.startswith('1/√(1+x^4)')
    if infinite_ok and inf_kind < 0.3 and not deg:
        lo = {'any': rnd.choice([0, -rnd.randint(0, 3)]), 'pos': rnd.choice([0, 1, 2]), 'gt1': 2}[dom]
        if text.startswith('ⅇ^(-x)*ln') or (text.startswith('x^') and lo == 0 and False):
            lo = max(lo, 1)
        if dom == 'any' and rnd.random() < 0.4:
            return text, f, -mp.inf, mp.inf, '-∞', '∞'
        return text, f, mp.mpf(lo), mp.inf, str(lo), '∞'
    # finite range with endpoints of 1..4 significant digits
    def endpoint(lo, hi):
        v = mp.mpf(rnd.randint(int(lo * 100), int(hi * 100))) / 100
        return v
    if dom == 'any':
        a, b = endpoint(-10, 10), endpoint(-10, 10)
    elif dom == 'pos':
        a, b = endpoint(0.01, 20), endpoint(0.01, 20)
    else:
        a, b = endpoint(1.1, 30), endpoint(1.1, 30)
    if a == b:
        b = a + 1
    fmt = lambda v: mp.nstr(v, 6, min_fixed=-10, max_fixed=10)
    return text, f, a, b, fmt(a), fmt(b)

def parse(ans):
    s = ans.strip().replace('ᴇ', 'e').replace('−', '-').replace('×', '*').replace('ⅈ', 'j').replace('π', 'pi')
    s = s.replace('√', 'sqrt')
    s = re.sub(r'(\d)(pi|sqrt|j)', r'\1*\2', s)
    s = s.replace('^', '**')
    if re.fullmatch(r'[-+*/().0-9ejpisqrt ]*', s) is None:
        return None
    try:
        return mp.mpmathify(eval(s, {'pi': mp.pi, 'sqrt': mp.sqrt, 'e': mp.e, 'j': 1j}))
    except Exception:
        return None

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='numeric_integral_volume.fail.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=600)
    a = ap.parse_args()
    rnd = random.Random(a.seed)
    cas = os.path.join(a.bin, 'casline')
    counts = dict(right=0, wrong=0, honest=0, hang=0)
    notes = {}
    fails = []
    modes = [('--standard',), ('--decimal',), ('--angle', 'deg'), ('--decimal', '--angle', 'deg'), ('--complex',)]
    for mode in modes:
        deg = 'deg' in mode
        cases = []
        for _ in range(a.count // len(modes)):
            text, f, lo, hi, tlo, thi = gen_case(rnd, deg)
            tolchoice = rnd.choice([None, None, 6, 9, 3])
            line = '∫(%s,x,%s,%s%s)' % (text, tlo, thi, '' if tolchoice is None else ',1/10^%d' % tolchoice)
            line = line.replace('∫(', '_int(').replace('∞', '_inf')
            tol = mp.mpf(10) ** -(tolchoice if tolchoice else 5)
            try:
                truth = mp.quad(f, [lo, hi] if not (mp.isinf(lo) or mp.isinf(hi)) else [lo, 0, hi] if mp.isinf(lo) else [lo, hi], maxdegree=10)
                if (not mp.isinf(hi)) and abs(hi - lo) > 5:
                    pts = mp.linspace(lo, hi, 40)
                    truth = mp.quad(f, pts)
            except Exception:
                continue
            cases.append((line, truth, tol))
        out = run_lines(cas, [c[0] for c in cases], mode, batch=10)
        for (line, truth, tol), ans in zip(cases, out):
            if ans == '<<HANG>>':
                cls, note = 'hang', ''
            elif ans.startswith('<<'):
                cls, note = 'wrong', 'crash'
            elif ans.startswith('ERROR'):
                cls, note = ('honest', ans) if honest_error(ans) else ('wrong', 'internal')
            else:
                got = parse(ans)
                if got is None:
                    cls, note = 'honest', 'kept as typed'
                else:
                    err = abs(got - truth)
                    if err <= mp.mpf('1.01e-9') * abs(truth) + mp.mpf('1e-13'):
                        cls, note = 'right', ''
                    elif err <= tol * max(1, abs(truth)):
                        cls, note = 'right', 'within tolerance only'
                    else:
                        cls, note = 'wrong', 'rel err %s' % mp.nstr(err / max(abs(truth), mp.mpf('1e-30')), 3)
            counts[cls] += 1
            key = (cls, note.split(' ')[0] if note else '')
            notes[key] = notes.get(key, 0) + 1
            if cls in ('wrong', 'hang') or note.startswith('within'):
                fails.append('%s\t%s\t%s\ttruth %s\t%s %s' % (' '.join(mode), line, ans, mp.nstr(truth, 15), cls, note))
    with open(a.out, 'w') as f:
        f.write('\n'.join(fails) + ('\n' if fails else ''))
    print('right %d wrong %d honest %d hang %d' % (counts['right'], counts['wrong'], counts['honest'], counts['hang']))
    for k, v in sorted(notes.items()):
        print('  %s/%s: %d' % (k[0], k[1], v))

if __name__ == '__main__':
    main()
