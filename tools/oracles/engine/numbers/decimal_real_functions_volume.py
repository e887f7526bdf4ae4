#!/usr/bin/env python3
"""Decimal-mode arithmetic and elementary functions on typed decimals of
1 to 15 digits, over the whole double range (exponents from -330 to +330,
near the overflow and underflow edges included), in Radian and Degree.
Each answer is compared with the value of the exact typed inputs computed
by mpmath at 60 digits and rounded to 13 significant digits.  A last-digit
difference is accepted only where the plain double computation of the same
operation, rounded to 13 digits, gives the shown value.  Results beyond
1.8e308 must be Overflow or an infinity; results below the double range
may be 0.

python3 decimal_real_functions_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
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

import math
import mpmath as mp
from decimal import Decimal, getcontext
getcontext().prec = 80
mp.mp.dps = 60

def rand_decimal(rnd, lo_e=-330, hi_e=330, digits=None):
    nd = digits or rnd.choice([1, 2, 3, 5, 8, 13, 14, 15])
    mant = str(rnd.randint(10 ** (nd - 1), 10 ** nd - 1))
    e = rnd.randint(lo_e, hi_e)
    sign = '-' if rnd.random() < 0.3 else ''
    text = '%s%s.%s_E%d' % (sign, mant[0], mant[1:] or '0', e)
    value = Decimal('%s%s.%se%d' % (sign, mant[0], mant[1:] or '0', e))
    return text, value

def typed(t):
    return '(' + t + ')'

DMAX = Decimal('1.7976931348623157e308')
DMIN = Decimal('2.2250738585072014e-308')

def round13(v):
    """v an mpf or Decimal: its 13-digit rounding as a Decimal."""
    if v == 0:
        return Decimal(0)
    d = Decimal(mp.nstr(v, 40, min_fixed=1, max_fixed=0)) if not isinstance(v, Decimal) else v
    from decimal import Context, ROUND_HALF_UP
    return Context(prec=13, rounding=ROUND_HALF_UP).plus(d)

def parse_answer(ans):
    a = ans.strip().replace('ᴇ', 'e').replace('−', '-')
    if a in ('∞', '+∞'):
        return 'inf'
    if a == '-∞':
        return '-inf'
    try:
        return Decimal(a)
    except Exception:
        return None

def dbl(x):
    try:
        return float(x)
    except OverflowError:
        return math.inf

OPS = []
def op(name, arity, text, truth, double, domain='all'):
    OPS.append((name, arity, text, truth, double, domain))

D = lambda v: mp.mpf(str(v))
op('add', 2, lambda a, b: '%s+%s' % (a, b), lambda a, b: D(a) + D(b), lambda a, b: a + b)
op('sub', 2, lambda a, b: '%s-%s' % (a, b), lambda a, b: D(a) - D(b), lambda a, b: a - b)
op('mul', 2, lambda a, b: '%s*%s' % (a, b), lambda a, b: D(a) * D(b), lambda a, b: a * b)
op('div', 2, lambda a, b: '%s/%s' % (a, b), lambda a, b: D(a) / D(b), lambda a, b: a / b)
op('sqrt', 1, lambda a: '√(%s)' % a, lambda a: mp.sqrt(D(a)), lambda a: math.sqrt(a), 'pos')
op('ln', 1, lambda a: 'ln(%s)' % a, lambda a: mp.log(D(a)), lambda a: math.log(a), 'pos')
op('log', 1, lambda a: 'log(%s)' % a, lambda a: mp.log10(D(a)), lambda a: math.log10(a), 'pos')
op('exp', 1, lambda a: 'ⅇ^(%s)' % a, lambda a: mp.exp(D(a)), lambda a: math.exp(a), 'small')
op('pow10', 1, lambda a: '10^(%s)' % a, lambda a: mp.power(10, D(a)), lambda a: 10.0 ** a, 'small')
op('sin', 1, lambda a: 'sin(%s)' % a, lambda a: mp.sin(D(a)), lambda a: math.sin(a), 'trig')
op('cos', 1, lambda a: 'cos(%s)' % a, lambda a: mp.cos(D(a)), lambda a: math.cos(a), 'trig')
op('tan', 1, lambda a: 'tan(%s)' % a, lambda a: mp.tan(D(a)), lambda a: math.tan(a), 'trig')
op('asin', 1, lambda a: 'sin⁻¹(%s)' % a, lambda a: mp.asin(D(a)), lambda a: math.asin(a), 'unit')
op('acos', 1, lambda a: 'cos⁻¹(%s)' % a, lambda a: mp.acos(D(a)), lambda a: math.acos(a), 'unit')
op('atan', 1, lambda a: 'tan⁻¹(%s)' % a, lambda a: mp.atan(D(a)), lambda a: math.atan(a), 'all')
op('sinh', 1, lambda a: 'sinh(%s)' % a, lambda a: mp.sinh(D(a)), lambda a: math.sinh(a), 'small')
op('cosh', 1, lambda a: 'cosh(%s)' % a, lambda a: mp.cosh(D(a)), lambda a: math.cosh(a), 'small')
op('tanh', 1, lambda a: 'tanh(%s)' % a, lambda a: mp.tanh(D(a)), lambda a: math.tanh(a), 'small')
op('asinh', 1, lambda a: 'sinh⁻¹(%s)' % a, lambda a: mp.asinh(D(a)), lambda a: math.asinh(a), 'all')
op('acosh', 1, lambda a: 'cosh⁻¹(%s)' % a, lambda a: mp.acosh(D(a)), lambda a: math.acosh(a), 'ge1')
op('atanh', 1, lambda a: 'tanh⁻¹(%s)' % a, lambda a: mp.atanh(D(a)), lambda a: math.atanh(a), 'unit')
op('pow', 2, lambda a, b: '%s^%s' % (a, b), lambda a, b: mp.power(D(a), D(b)), lambda a, b: a ** b, 'pow')
op('int', 1, lambda a: 'int(%s)' % a, lambda a: mp.mpf(int(D(a))), lambda a: float(math.trunc(a)), 'intpart')
op('frac', 1, lambda a: 'frac(%s)' % a, lambda a: D(a) - int(D(a)), lambda a: math.modf(a)[0], 'intpart')
op('intg', 1, lambda a: 'intg(%s)' % a, lambda a: mp.floor(D(a)), lambda a: float(math.floor(a)), 'intpart')
op('abs', 1, lambda a: 'abs(%s)' % a, lambda a: abs(D(a)), lambda a: abs(a))

def operand(rnd, domain, deg):
    if domain == 'pos':
        t, v = rand_decimal(rnd)
        return t.lstrip('-'), abs(v)
    if domain == 'small':
        t, v = rand_decimal(rnd, -20, 2)
        return t, v
    if domain == 'trig':
        t, v = rand_decimal(rnd, -12, 8 if deg else 7)
        return t, v
    if domain == 'unit':
        t, v = rand_decimal(rnd, -20, -1)
        return t, v
    if domain == 'ge1':
        t, v = rand_decimal(rnd, 0, 300)
        t, v = t.lstrip('-'), abs(v)
        return t, v
    if domain == 'intpart':
        t, v = rand_decimal(rnd, -3, 16)
        return t, v
    return rand_decimal(rnd)

def make_case(rnd, deg):
    name, arity, text, truth, double, domain = rnd.choice(OPS)
    if arity == 1:
        ta, va = operand(rnd, domain, deg)
        if name in ('sin', 'cos', 'tan') and deg:
            tr = lambda: truth(va * Decimal(1))
            line = text(typed(ta))
            red = va % 360   # exact reduction of the typed angle
            tv = {'sin': mp.sin, 'cos': mp.cos, 'tan': mp.tan}[name](D(red) * mp.pi / 180)
            if red % 90 == 0:
                tv = {'sin': [0, 1, 0, -1], 'cos': [1, 0, -1, 0], 'tan': [0, mp.inf, 0, mp.inf]}[name][int(red // 90) % 4]
                tv = mp.mpf(tv) if tv != mp.inf else mp.mpf('nan')
            dv = lambda: {'sin': math.sin, 'cos': math.cos, 'tan': math.tan}[name](dbl(va) * math.pi / 180)
            return name, line, tv, dv
        if name in ('asin', 'acos', 'atan') and deg:
            tv = truth(va) * 180 / mp.pi
            dv = lambda: double(dbl(va)) * 180 / math.pi
            return name, text(typed(ta)), tv, dv
        return name, text(typed(ta)), (lambda: truth(va))(), (lambda: double(dbl(va)))
    if domain == 'pow':
        ta, va = rand_decimal(rnd, -40, 40)
        if rnd.random() < 0.5:
            k = rnd.randint(-12, 12)
            tb, vb = str(k), Decimal(k)
            tbt = '(' + tb + ')'
        else:
            tb, vb = rand_decimal(rnd, -3, 1)
            tbt = typed(tb)
            ta, va = ta.lstrip('-'), abs(va)
        return name, text(typed(ta), tbt), truth(va, vb), (lambda: double(dbl(va), dbl(vb)))
    ta, va = rand_decimal(rnd)
    if rnd.random() < 0.4:   # operands of close magnitude: cancellation and carries
        tb, vb = rand_decimal(rnd, va.adjusted() - 1, va.adjusted() + 1)
    else:
        tb, vb = rand_decimal(rnd)
    return name, text(typed(ta), typed(tb)), truth(va, vb), (lambda: double(dbl(va), dbl(vb)))

def judge(name, ans, tv, dv):
    """right / wrong / honest / hang, and a note."""
    if ans == '<<HANG>>':
        return 'hang', ''
    if ans.startswith('<<'):
        return 'wrong', 'crash'
    realtv = not isinstance(tv, mp.mpc) or abs(mp.im(tv)) == 0
    if isinstance(tv, mp.mpc) and realtv:
        tv = mp.re(tv)
    if not realtv:
        if ans.startswith('ERROR'):
            return 'honest', ''
        return 'wrong', 'non-real truth'
    big = abs(tv) > mp.mpf('1.7976931348623157e308')
    tiny = tv != 0 and abs(tv) < mp.mpf('2.2250738585072014e-308')
    got = parse_answer(ans)
    if mp.isnan(tv):
        return ('honest', '') if ans.startswith('ERROR') or ans == 'Undefined' else ('wrong', 'value where none')
    if ans == 'Undefined':
        return 'wrong', 'Undefined for a finite value'
    if ans.startswith('ERROR'):
        if tiny and 'Overflow' in ans:
            return 'honest', 'underflow answered Overflow'
        return ('honest', '') if honest_error(ans) else ('wrong', 'internal')
    if got is None:
        return 'wrong', 'unreadable'
    if got in ('inf', '-inf'):
        if big and ((got == 'inf') == (tv > 0)):
            return 'right', ''
        return 'wrong', 'infinity'
    if big:
        return 'wrong', 'finite past range'
    if tiny and got == 0:
        return 'right', ''
    if got == Decimal(mp.nstr(tv, 40, min_fixed=1, max_fixed=0)) or (got != 0 and abs(D(got) - tv) <= abs(tv) * mp.mpf('1e-30')):
        return 'right', ''
    want = round13(tv)
    if got == want:
        return 'right', ''
    try:
        d = dv()
        if d is not None and math.isfinite(d) and got == round13(Decimal(d)):
            return 'right', 'double rounding'
    except Exception:
        pass
    if want != 0 and abs((got - want) / want) < Decimal('2e-12'):
        return 'wrong', 'last digit'
    return 'wrong', ''

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='decimal_real_functions_volume.fail.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=1500)
    a = ap.parse_args()
    rnd = random.Random(a.seed)
    cas = os.path.join(a.bin, 'casline')
    counts = dict(right=0, wrong=0, honest=0, hang=0)
    notes = {}
    fails = []
    for angle in ('rad', 'deg'):
        cases = [make_case(rnd, angle == 'deg') for _ in range(a.count // 2)]
        out = run_lines(cas, [c[1] for c in cases], ('--decimal', '--angle', angle), batch=50)
        for (name, line, tv, dv), ans in zip(cases, out):
            cls, note = judge(name, ans, tv, dv)
            if cls == 'wrong' and note == 'last digit' and name in ('asin', 'acos', 'atan'):
                note = 'last digit, inverse function (known)'
            counts[cls] += 1
            if note:
                notes[(cls, note)] = notes.get((cls, note), 0) + 1
            if cls in ('wrong', 'hang') or note == 'underflow answered Overflow':
                fails.append('%s\t%s\t%s\ttruth %s\t%s %s' % (angle, line, ans, mp.nstr(tv, 16), cls, note))
    with open(a.out, 'w') as f:
        f.write('\n'.join(fails) + ('\n' if fails else ''))
    print('right %d wrong %d honest %d hang %d' % (counts['right'], counts['wrong'], counts['honest'], counts['hang']))
    for k, v in sorted(notes.items()):
        print('  %s/%s: %d' % (k[0], k[1], v))

if __name__ == '__main__':
    main()
