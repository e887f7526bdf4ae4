#!/usr/bin/env python3
"""Degree and radian marks in volume: v°, vʳ, sin, cos and tan of marked
values, marks inside exponents (2^(v°) and e^(vʳ)), marks on lists and on
sums of marked terms, for random values (integers, fractions, multiples of
pi, decimals, large values), in Radian and Degree, Standard, Decimal and
Assistant. Each answer is compared with mpmath (exact answers to 30
digits, read in the mode's angle unit; decimals at the digits shown)."""
from _shared import *  # the runner and reader these scripts share
def val(r):
    k = r.random()
    if k < 0.4:
        v = r.choice([0, 30, 45, 60, 90, 180, 270, 360, -90, 720, 1, 2, 15])
        if r.random() < 0.3:
            v = r.randint(-1000, 1000)
        return str(v) if v >= 0 else '(%d)' % v, mp.mpf(v)
    if k < 0.6:
        p, q = r.randint(-50, 50), r.randint(1, 12)
        return '(%d/%d)' % (p, q), mp.mpf(p) / q
    if k < 0.8:
        p, q = r.randint(-6, 6), r.choice([1, 2, 3, 4, 6])
        return '(%d*π/%d)' % (p, q), mp.pi * p / q
    mant, e = r.randint(1, 10 ** r.randint(1, 10)), r.randint(-6, 4)
    return '(%d_E%d)' % (mant, e), mant * mp.mpf(10) ** e

def build(r, deg):
    kind = r.choice(['deg', 'rad', 'trig', 'trig', 'exp', 'list', 'sum'])
    a, va = val(r)
    conv_deg = (lambda v: v) if deg else (lambda v: v * mp.pi / 180)   # v° in the mode's unit
    conv_rad = (lambda v: v * 180 / mp.pi) if deg else (lambda v: v)   # vʳ in the mode's unit
    to_rad = (lambda u: u * mp.pi / 180) if deg else (lambda u: u)      # mode unit -> radians
    if kind == 'deg':
        return '%s°' % a, [conv_deg(va)]
    if kind == 'rad':
        return '%sʳ' % a, [conv_rad(va)]
    if kind == 'trig':
        f = r.choice(['sin', 'cos', 'tan'])
        mark = r.choice(['°', 'ʳ'])
        ang = va * mp.pi / 180 if mark == '°' else va
        fn = {'sin': mp.sin, 'cos': mp.cos, 'tan': mp.tan}[f]
        if f == 'tan' and abs(mp.cos(ang)) < mp.mpf(10) ** -30:
            return None
        return '%s(%s%s)' % (f, a, mark), [fn(ang)]
    if kind == 'exp':
        mark = r.choice(['°', 'ʳ'])
        ang = va * mp.pi / 180 if mark == '°' else va
        if abs(ang) > 200:
            return None
        return '2^(%s%s)' % (a, mark), [mp.mpf(2) ** ang]
    if kind == 'list':
        b, vb = val(r)
        return '{%s,%s}°' % (a, b), [conv_deg(va), conv_deg(vb)]
    b, vb = val(r)
    return '%s°+%sʳ' % (a, b), [conv_deg(va) + conv_rad(vb)]

def main():
    args = parse_args(1500, 'angle_marks_volume.fail.txt')
    r = random.Random(args.seed)
    tally = Tally()
    modes = [('rad-std', False, False, ['--angle', 'rad']), ('deg-std', True, False, ['--angle', 'deg']),
             ('rad-dec', False, True, ['--angle', 'rad', '--decimal']), ('deg-dec', True, True, ['--angle', 'deg', '--decimal']),
             ('rad-asst', False, False, ['--angle', 'rad', '--display', 'assistant']),
             ('deg-asst', True, False, ['--angle', 'deg', '--display', 'assistant'])]
    for mname, deg, decimal, opts in modes:
        cases = [c for c in (build(r, deg) for _ in range(args.count // len(modes))) if c]
        for (line, want), ans in zip(cases, casline(args.bin, [c[0] for c in cases], opts)):
            if is_fault_marker(ans):
                tally.add('hang' if 'HANG' in ans else 'wrong', line, mname, ans, '')
                continue
            if is_error(ans):
                tally.add('honest', line, mname, ans, '')
                continue
            items = parse_list(ans) if ans.startswith('{') else [ans]
            if len(items) != len(want):
                tally.add('wrong', line, mname, ans, str(want))
                continue
            worst = 'right'
            for g, w in zip(items, want):
                if decimal:
                    k = judge_decimal(g, w) if abs(w) > mp.mpf(10) ** -25 else ('right' if g == '0' else judge_decimal(g, w))
                else:
                    try:
                        loc = dict(LOC)
                        if deg:
                            f = sp.pi / 180
                            loc.update({'sin': lambda u: sp.sin(u * f), 'cos': lambda u: sp.cos(u * f), 'tan': lambda u: sp.tan(u * f)})
                        v = sp.N(sp.sympify(to_py(g), locals=loc), 40)
                        k = 'right' if abs(mp.mpf(str(v)) - w) <= mp.mpf(10) ** -25 * max(1, abs(w)) else 'wrong'
                    except Exception:
                        k = 'wrong'
                if k == 'wrong':
                    worst = 'wrong'
                    break
                if k == 'last':
                    worst = 'last'
            tally.add(worst, line, mname, ans, '{%s}' % ','.join(mp.nstr(w, 15) for w in want))
    tally.report(args.out)

main()
