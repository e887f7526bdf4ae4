#!/usr/bin/env python3
"""sin, cos and tan: rational multiples of pi (denominators 1 to 60, inside and outside the
closed-form tables), pi multiples added to rationals and names, whole and fractional
degrees, and typed decimals of every size and near quarter turns in Radian and Degree
Decimal mode. Exact answers are compared with mpmath to 20 digits, decimal ones to
the 13th digit.
Run: python3 trig_values_volume.py --bin DIR [--out FILE] [--seed N] [--count N]"""
from _shared import *  # the runner and reader these scripts share

from _judge import *  # the runner and reader these scripts share

from fractions import Fraction as Fr

def frac_text(f):
    return str(f.numerator) if f.denominator == 1 else '%d/%d' % (f.numerator, f.denominator)

def dec_text(x, digits):
    s = mp.nstr(x, digits, min_fixed=-30, max_fixed=30)
    if 'e' in s:
        m, e = s.split('e')
        return m + '_E' + str(int(e))
    return s

FUN = {'sin': mp.sin, 'cos': mp.cos, 'tan': mp.tan}

def build(rng, count):
    cases = []
    qs = [1, 2, 3, 4, 5, 6, 8, 10, 12, 7, 9, 11, 15, 16, 18, 20, 24, 30, 60, 13]
    per = max(1, count // 8)
    # radians, exact rational multiples of pi
    for k in range(per * 3):
        q = qs[k % len(qs)]
        p = rng.randint(-4 * q, 4 * q)
        f = ['sin', 'cos', 'tan'][k % 3]
        arg = Fr(p, q) * mp.pi
        want = ('UNDEF',) if f == 'tan' and Fr(p, q).denominator == 2 else FUN[f](mp.pi * p / q)
        cases.append(((), '%s(%d*π/%d)' % (f, p, q), want, 'rad exact'))
    # radians, pi multiple plus a rational or a name (half-period rules)
    for k in range(per):
        f = ['sin', 'cos', 'tan'][k % 3]
        q = rng.choice([1, 2, 2, 4, 6])
        p = rng.randint(-6, 6)
        a = Fr(rng.randint(-9, 9), rng.randint(1, 5))
        if k % 2:
            line = '%s(x+%d*π/%d)' % (f, p, q); val = mp.mpf(3) / 10 + mp.pi * p / q
        else:
            line = '%s(%s+%d*π/%d)' % (f, frac_text(a), p, q); val = mp.mpf(a.numerator) / a.denominator + mp.pi * p / q
        want = FUN[f](val)
        if f == 'tan' and abs(mp.cos(val)) < mp.mpf('1e-30'): want = ('UNDEF',)
        cases.append(((), line, want, 'rad shifted'))
    # degrees, exact
    for k in range(per * 2):
        f = ['sin', 'cos', 'tan'][k % 3]
        if k % 2:
            d = Fr(rng.randint(-1080, 1080))
        else:
            d = Fr(rng.randint(-2000, 2000), rng.choice([2, 3, 4, 5, 8]))
        want = FUN[f](mp.pi * d.numerator / d.denominator / 180)
        if f == 'tan' and (d / 90).denominator == 1 and (d / 90).numerator % 2: want = ('UNDEF',)
        cases.append((('--angle', 'deg'), '%s(%s)' % (f, frac_text(d)), want, 'deg exact'))
    # decimals, both units
    for k in range(per * 2):
        f = ['sin', 'cos', 'tan'][k % 3]
        deg = k % 2 == 1
        r = rng.random()
        if r < 0.4:
            x = mp.mpf(rng.randint(10**9, 10**10 - 1)) * mp.mpf(10) ** rng.randint(-25, -1) * rng.choice([1, -1])
        elif r < 0.6:
            x = mp.mpf(rng.randint(10**9, 10**10 - 1)) * mp.mpf(10) ** rng.randint(-9, 7) * rng.choice([1, -1])
        else:  # near a multiple of a quarter turn
            kq = rng.randint(-40, 40)
            base = (mp.mpf(90) * kq) if deg else (mp.pi / 2 * kq)
            x = base + rng.choice([1, -1]) * mp.mpf(10) ** rng.randint(-11, -3) * rng.randint(1, 99)
        xt = dec_text(x, 13)
        xv = mp.mpf(xt.replace('_E', 'e'))
        rad = xv * mp.pi / 180 if deg else xv
        want = FUN[f](rad)
        if abs(rad) >= 5e7 * mp.pi: want = ('ERR', 'Domain')
        opts = ('--decimal', '--angle', 'deg') if deg else ('--decimal',)
        if '.' not in xt and '_E' not in xt: xt += '.'
        cases.append((opts, '%s(%s)' % (f, xt), want, 'decimal ' + ('deg' if deg else 'rad')))
    return cases

def main():
    a = std_args(1600, 'trig_values_volume.fail.txt')
    rng = random.Random(a.seed)
    cases = build(rng, a.count)
    outs = run_value_cases(os.path.join(a.bin, 'casline'), cases, a.workers)
    t = Tally()
    for (opts, line, want, tag), got in zip(cases, outs):
        judge_value(t, line, got, want, tag='[%s %s]' % (' '.join(opts), tag), deg='deg' in opts)
    t.report(a.out)

if __name__ == '__main__':
    main()
