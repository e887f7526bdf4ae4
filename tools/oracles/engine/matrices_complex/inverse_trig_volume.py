#!/usr/bin/env python3
"""Inverse sine, cosine and tangent: the exact-value arguments and their negatives in
Radian and Degree, Real and Complex; compositions with sin, cos, tan and 1/tan of
rationals, pi multiples and complex numbers (principal values); rationals; typed
decimals inside and outside [-1,1] and close to 1. Compared with mpmath (exact to 20
digits, decimals to the 13th digit; Real mode outside [-1,1] must say Non-Real Result).
Run: python3 inverse_trig_volume.py --bin DIR [--out FILE] [--seed N] [--count N]"""
from _shared import *  # the runner and reader these scripts share

from _judge import *  # the runner and reader these scripts share

from fractions import Fraction as Fr
import sympy as sp

def dec_text(x, digits):
    s = mp.nstr(x, digits, min_fixed=-30, max_fixed=30)
    if 'e' in s:
        m, e = s.split('e')
        return m + '_E' + str(int(e))
    return s if ('.' in s) else s + '.'

def ftext(f):
    return str(f.numerator) if f.denominator == 1 else '(%d/%d)' % (f.numerator, f.denominator)

EXACT = ['0', '1', '1/2', '√(2)/2', '1/√(2)', '√(3)/2', '√(3)', '1/√(3)', '√(3)/3', '2-√(3)', '2+√(3)',
         '√(2)-1', '√(2)+1', '(√(5)-1)/4', '(1+√(5))/4', '√(2)*√(3)/2', '2', '3', '1/3', '5/4']

def val(text):
    return sp.N(sym(text.replace('√(', 'sqrt(')), 40)

def principal_asin(x):   # principal value, and the calculator's choice on the real cut
    x = mp.mpf(x) if not isinstance(x, mp.mpc) else x
    if not isinstance(x, mp.mpc) and abs(x) > 1:
        s = mp.sign(x)
        return mp.mpc(mp.pi / 2 * s, -s * mp.log(mp.sqrt(x * x - 1) + abs(x)))
    return mp.asin(x)

def principal_acos(x):
    return mp.pi / 2 - principal_asin(x)

def build(rng, count):
    cases = []
    per = max(1, count // 8)
    F = {'sin⁻¹': (principal_asin, mp.sin), 'cos⁻¹': (principal_acos, mp.cos), 'tan⁻¹': (mp.atan, mp.tan)}
    names = list(F)
    # exact table arguments, both signs, radians and degrees, Real and Complex
    for k in range(per * 2):
        f = names[k % 3]
        e = rng.choice(EXACT); neg = rng.random() < 0.5
        arg = ('-(%s)' % e) if neg else e
        x = mp.mpf(str(val(arg)))
        deg = rng.random() < 0.4
        cplx = rng.random() < 0.4
        opts = (('--complex',) if cplx else ()) + (('--angle', 'deg') if deg else ())
        if f != 'tan⁻¹' and abs(x) > 1 and not cplx:
            want = ('ERR', 'Non-Real')
        else:
            want = F[f][0](x) * (180 / mp.pi if deg else 1)
        cases.append((opts, '%s(%s)' % (f, arg.replace('√(', 'sqrt(')), want, 'exact'))
    # compositions with the direct function of a numeric constant
    for k in range(per * 2):
        f = names[k % 3]
        r = rng.random()
        if r < 0.5:
            u = Fr(rng.randint(-200, 200), rng.choice([1, 1, 2, 3, 7, 10]))
            ut = ftext(u); uv = mp.mpf(u.numerator) / u.denominator; opts = ()
        elif r < 0.75:
            p, q = rng.randint(-30, 30), rng.choice([2, 3, 4, 5, 6, 7, 9, 12])
            ut = '%d*π/%d' % (p, q); uv = mp.pi * p / q; opts = ()
        else:
            a, b = Fr(rng.randint(-9, 9), rng.choice([1, 2])), Fr(rng.randint(-9, 9), rng.choice([1, 2, 3]))
            ut = '%s+%s*ⅈ' % (ftext(a), ftext(b)); uv = mp.mpc(mp.mpf(a.numerator) / a.denominator, mp.mpf(b.numerator) / b.denominator)
            opts = ('--complex',)
        direct = F[f][1]
        inner = direct(uv)
        if f == 'tan⁻¹' and rng.random() < 0.3:
            line = 'tan⁻¹(1/tan(%s))' % ut
            inner = 1 / mp.tan(uv) if mp.tan(uv) != 0 else mp.inf
        else:
            line = '%s(%s(%s))' % (f, {'sin⁻¹': 'sin', 'cos⁻¹': 'cos', 'tan⁻¹': 'tan'}[f], ut)
        if inner == mp.inf:
            cases.append((opts, line, ('UNDEF',), 'composition')); continue
        if isinstance(inner, mp.mpc):
            want = {'sin⁻¹': mp.asin, 'cos⁻¹': mp.acos, 'tan⁻¹': mp.atan}[f](inner)
        else:
            want = F[f][0](inner)
        if abs(mp.cos(uv)) < mp.mpf('1e-30') and 'tan' in line: want = ('ANY',)
        if 'tan⁻¹(1/tan' in line and abs(mp.sin(uv)) < mp.mpf('1e-30'): want = ('UNDEF',)
        cases.append((opts, line, want, 'composition'))
    # rationals, exact mode (values, rewritten forms)
    for k in range(per):
        f = names[k % 3]
        x = Fr(rng.randint(-30, 30), rng.randint(1, 30))
        cplx = rng.random() < 0.3
        opts = ('--complex',) if cplx else ()
        xv = mp.mpf(x.numerator) / x.denominator
        if f != 'tan⁻¹' and abs(xv) > 1 and not cplx:
            want = ('ERR', 'Non-Real')
        else:
            want = F[f][0](xv)
        cases.append((opts, '%s(%s)' % (f, ftext(x)), want, 'rational'))
    # decimals: radians and degrees, Real and Complex
    for k in range(per * 3):
        f = names[k % 3]
        deg = k % 2 == 1
        r = rng.random()
        if f == 'tan⁻¹':
            x = mp.mpf(rng.randint(10**9, 10**10 - 1)) * mp.mpf(10) ** rng.randint(-25, 5) * rng.choice([1, -1])
        elif r < 0.5:
            x = mp.mpf(rng.randint(-10**10, 10**10)) / 10**10
        elif r < 0.7:
            x = (1 - mp.mpf(10) ** rng.randint(-12, -2) * rng.randint(1, 9)) * rng.choice([1, -1])
        else:
            x = mp.mpf(rng.randint(1001, 50000)) / 1000 * rng.choice([1, -1])
        xt = dec_text(x, 12)
        xv = mp.mpf(xt.replace('_E', 'e'))
        cplx = abs(xv) > 1 and f != 'tan⁻¹'
        opts = ('--decimal',) + (('--complex',) if cplx else ()) + (('--angle', 'deg') if deg else ())
        want = F[f][0](xv) * (180 / mp.pi if deg else 1)
        cases.append((opts, '%s(%s)' % (f, xt), want, 'decimal'))
    return cases

def main():
    a = std_args(1600, 'inverse_trig_volume.fail.txt')
    rng = random.Random(a.seed)
    cases = build(rng, a.count)
    outs = run_value_cases(os.path.join(a.bin, 'casline'), cases, a.workers)
    t = Tally()
    for (opts, line, want, tag), got in zip(cases, outs):
        judge_value(t, line, got, want, tag='[%s %s]' % (' '.join(opts), tag), deg='deg' in opts)
    t.report(a.out)

if __name__ == '__main__':
    main()
