#!/usr/bin/env python3
"""sinh, cosh, tanh and their inverses: typed decimals from 1E-25 to past the overflow
edge, inverse arguments inside and outside the real domain and close to 1, Real-mode
domain errors, exact compositions such as cosh(sinh^-1(t)), inverses of direct
functions of complex constants, purely imaginary and complex decimal arguments.
Compared with mpmath (principal branches; exact to 20 digits, decimals to 13).
Run: python3 hyperbolic_volume.py --bin DIR [--out FILE] [--seed N] [--count N]"""
from _shared import *  # the runner and reader these scripts share

from _judge import *  # the runner and reader these scripts share

from fractions import Fraction as Fr

def dec_text(x, digits):
    s = mp.nstr(x, digits, min_fixed=-30, max_fixed=30)
    if 'e' in s:
        m, e = s.split('e')
        return m + '_E' + str(int(e))
    return s if '.' in s else s + '.'

def ftext(f):
    return str(f.numerator) if f.denominator == 1 else '(%d/%d)' % (f.numerator, f.denominator)

def fval(f):
    return mp.mpf(f.numerator) / f.denominator

def c_acosh(z):
    z = mp.mpc(z)
    return mp.log(z + mp.sqrt(z - 1) * mp.sqrt(z + 1))

def c_atanh(z):
    z = mp.mpc(z)
    return (mp.log(1 + z) - mp.log(1 - z)) / 2

def c_asinh(z):
    z = mp.mpc(z)
    return mp.asinh(z)

INV = {'sinh⁻¹': c_asinh, 'cosh⁻¹': c_acosh, 'tanh⁻¹': c_atanh}
DIR = {'sinh': mp.sinh, 'cosh': mp.cosh, 'tanh': mp.tanh}

def clean(v):
    v = mp.mpc(v)
    if abs(v.imag) < mp.mpf('1e-35'): return mp.mpc(v.real, 0)
    return v

def build(rng, count):
    cases = []
    per = max(1, count // 8)
    # decimals, direct functions
    for k in range(per * 2):
        f = list(DIR)[k % 3]
        r = rng.random()
        if r < 0.3:
            x = mp.mpf(rng.randint(10**9, 10**10 - 1)) * mp.mpf(10) ** rng.randint(-25, -10)
        elif r < 0.8:
            x = mp.mpf(rng.randint(10**9, 10**10 - 1)) * mp.mpf(10) ** rng.randint(-9, 1)
        else:
            x = mp.mpf(rng.randint(100, 240)) + mp.mpf(rng.randint(0, 999)) / 1000
        x *= rng.choice([1, -1])
        xt = dec_text(x, 10); xv = mp.mpf(xt.replace('_E', 'e'))
        w = DIR[f](xv)
        want = ('ERR', 'Overflow') if abs(w) >= mp.mpf('1.7e308') else w
        cases.append((('--decimal',), '%s(%s)' % (f, xt), want, 'decimal'))
    # decimals, inverse functions, inside and outside the real domain
    for k in range(per * 2):
        f = list(INV)[k % 3]
        r = rng.random()
        if r < 0.4:
            x = mp.mpf(rng.randint(-10**10, 10**10)) / 10**10
        elif r < 0.7:
            x = mp.mpf(rng.randint(10**9, 10**10 - 1)) * mp.mpf(10) ** rng.randint(-9, 3) * rng.choice([1, -1])
        else:
            x = (1 + rng.choice([1, -1]) * mp.mpf(10) ** rng.randint(-11, -3) * rng.randint(1, 9)) * rng.choice([1, -1])
        xt = dec_text(x, 12); xv = mp.mpf(xt.replace('_E', 'e'))
        w = clean(INV[f](xv))
        cplx = w.imag != 0
        if abs(xv) == 1 and f == 'tanh⁻¹': want = ('ANY',)
        else: want = w
        opts = ('--decimal',) + (('--complex',) if cplx or rng.random() < 0.2 else ())
        cases.append((opts, '%s(%s)' % (f, xt), want, 'decimal inverse'))
    # Real mode outside the domain
    for k in range(per // 4):
        f = rng.choice(['cosh⁻¹', 'tanh⁻¹'])
        x = Fr(rng.randint(-20, 20), rng.randint(1, 4))
        xv = fval(x)
        if f == 'cosh⁻¹' and xv >= 1 or f == 'tanh⁻¹' and abs(xv) <= 1: continue
        cases.append(((), '%s(%s)' % (f, ftext(x)), ('ERR', 'Non-Real'), 'real domain'))
    # compositions of a direct and an inverse function, exact
    for k in range(per):
        outer = list(DIR)[k % 3]; inner = list(INV)[rng.randrange(3)]
        t = Fr(rng.randint(-12, 12), rng.randint(1, 5))
        tv = fval(t)
        w = clean(DIR[outer](INV[inner](tv)))
        cplx = w.imag != 0 or abs(INV[inner](tv).imag) > 0
        if inner == 'tanh⁻¹' and abs(tv) == 1 or inner == 'cosh⁻¹' and outer == 'tanh' and tv == 0:
            continue
        opts = ('--complex',) if cplx else ()
        cases.append((opts, '%s(%s(%s))' % (outer, inner, ftext(t)), w, 'composition'))
    # inverse of a direct function of a complex constant
    for k in range(per):
        f = list(INV)[k % 3]
        a, b = Fr(rng.randint(-9, 9), rng.choice([1, 2])), Fr(rng.randint(-12, 12), rng.choice([1, 2, 3]))
        d = {'sinh⁻¹': 'sinh', 'cosh⁻¹': 'cosh', 'tanh⁻¹': 'tanh'}[f]
        u = mp.mpc(fval(a), fval(b))
        inner = DIR[d](u)
        if rng.random() < 0.25 and f == 'tanh⁻¹':
            line = 'tanh⁻¹(1/tanh(%s+%s*ⅈ))' % (ftext(a), ftext(b)); inner = 1 / mp.tanh(u)
        else:
            line = '%s(%s(%s+%s*ⅈ))' % (f, d, ftext(a), ftext(b))
        if abs(mp.cosh(u)) < mp.mpf('1e-30') or abs(mp.sinh(u)) < mp.mpf('1e-30') and 'tanh' in line:
            continue
        cases.append((('--complex',), line, clean(INV[f](inner)), 'inverse of direct'))
    # purely imaginary and complex decimal arguments
    for k in range(per):
        f = (list(DIR) + list(INV))[k % 6]
        if rng.random() < 0.5:
            b = Fr(rng.randint(-20, 20), rng.choice([1, 2, 3]))
            line = '%s(%s*ⅈ)' % (f, ftext(b)); z = mp.mpc(0, fval(b)); opts = ('--complex',)
        else:
            a = mp.mpf(rng.randint(-5000, 5000)) / 1000; b = mp.mpf(rng.randint(-5000, 5000)) / 1000
            line = '%s(%s+%s*ⅈ)' % (f, dec_text(a, 6), '(' + dec_text(b, 6) + ')'); z = mp.mpc(a, b)
            opts = ('--complex', '--decimal')
        fn = DIR.get(f) or INV.get(f)
        try:
            w = clean(fn(z))
        except Exception:
            continue
        cases.append((opts, line, w, 'imaginary/complex'))
    return cases

def main():
    a = std_args(1600, 'hyperbolic_volume.fail.txt')
    rng = random.Random(a.seed)
    cases = build(rng, a.count)
    outs = run_value_cases(os.path.join(a.bin, 'casline'), cases, a.workers)
    t = Tally()
    for (opts, line, want, tag), got in zip(cases, outs):
        judge_value(t, line, got, want, tag='[%s %s]' % (' '.join(opts), tag))
    t.report(a.out)

if __name__ == '__main__':
    main()
