#!/usr/bin/env python3
"""compToPol and compToTrig (Assistant display, Radian and Degree) and arg (Standard and
Decimal) of complex values built as powers b^w, with bases that are negative integers,
negative fractions or negative irrational constants (sqrt(k)-m, 1-pi, -e, ln(1/3)) and
positive ones, exponents i, a+b*i, 1/2, 1/3 and integers, and of sums a+b*i with
irrational parts. The polar or trigonometric form read back must equal the value, and
arg must be the real principal argument (mpmath, 20 digits; decimals to 13 digits;
Assistant decimals to 10 digits).
Run: python3 polar_forms_volume.py --bin DIR [--out FILE] [--seed N] [--count N]"""
from _shared import *  # the runner and reader these scripts share

from _judge import *  # the runner and reader these scripts share
from _judge import _sympy_value

BASES = [('(-2)', -2), ('(-7/3)', mp.mpf(-7) / 3), ('(√(3)-2)', mp.sqrt(3) - 2), ('(1-π)', 1 - mp.pi),
         ('(-ⅇ)', -mp.e), ('ln(1/3)', mp.log(mp.mpf(1) / 3)), ('(1-√(2))', 1 - mp.sqrt(2)), ('(√(5)-3)', mp.sqrt(5) - 3),
         ('3', mp.mpf(3)), ('(√(2))', mp.sqrt(2)), ('(2/5)', mp.mpf(2) / 5), ('(2+_i)', mp.mpc(2, 1)), ('(-1-√(3)*_i)', mp.mpc(-1, -mp.sqrt(3)))]
EXPS = [('_i', mp.mpc(0, 1)), ('(1+_i)', mp.mpc(1, 1)), ('(2-_i)', mp.mpc(2, -1)), ('(1/2)', mp.mpf(1) / 2),
        ('(1/3)', mp.mpf(1) / 3), ('3', mp.mpf(3)), ('(-2)', mp.mpf(-2)), ('(-_i/2)', mp.mpc(0, -0.5))]

def build(rng, count):
    cases = []
    while len(cases) < count:
        if rng.random() < 0.8:
            (bt, b), (et, e) = rng.choice(BASES), rng.choice(EXPS)
            text = '%s^%s' % (bt, et)
            z = mp.exp(e * mp.log(mp.mpc(b)))
        else:
            a = rng.choice([('√(2)', mp.sqrt(2)), ('(-π)', -mp.pi), ('(1/3)', mp.mpf(1) / 3), ('(-√(5))', -mp.sqrt(5)), ('0', 0)])
            c = rng.choice([('√(3)', mp.sqrt(3)), ('(-π/4)', -mp.pi / 4), ('(-2)', -2), ('ⅇ', mp.e)])
            text = '(%s+%s*_i)' % (a[0], c[0]); z = mp.mpc(a[1], c[1])
        if abs(z) < mp.mpf('1e-30') or abs(z.imag) < mp.mpf('1e-30') * abs(z):
            continue
        which = rng.choice(['compToPol', 'compToTrig', 'arg', 'argdec'])
        deg = rng.random() < 0.4
        if which in ('compToPol', 'compToTrig'):
            opts = ('--complex', '--display', 'assistant') + (('--angle', 'deg') if deg else ())
            cases.append((opts, '%s(%s)' % (which, text), z, which))
        else:
            opts = ('--complex',) + (('--decimal',) if which == 'argdec' else ()) + (('--angle', 'deg') if deg else ())
            cases.append((opts, 'arg(%s)' % text, mp.arg(z) * (180 / mp.pi if deg else 1), 'arg'))
    return cases

def main():
    a = std_args(800, 'polar_forms_volume.fail.txt')
    rng = random.Random(a.seed)
    cases = build(rng, a.count)
    outs = run_value_cases(os.path.join(a.bin, 'casline'), cases, a.workers)
    t = Tally()
    for (opts, line, want, tag), got in zip(cases, outs):
        deg = 'deg' in opts
        if tag == 'compToPol' and deg:
            got = got.replace('°', '*π/180')
        if 'assistant' in opts and ('.' in got) and not got.startswith('ERROR'):
            try:
                v = _sympy_value(got, deg)
                ok = abs(v - want) <= mp.mpf('1e-9') * max(1, abs(want))
                t.add('right' if ok else 'wrong', line, '[%s] WRONG got %s = %s want %s' % (' '.join(opts), got[:200], mp.nstr(v, 12), mp.nstr(want, 12)))
            except Exception:
                t.add('wrong', line, '[%s] unreadable %s' % (' '.join(opts), got[:200]))
            continue
        judge_value(t, line, got, want, tag='[%s %s]' % (' '.join(opts), tag), deg=deg)
    t.report(a.out)

if __name__ == '__main__':
    main()
