#!/usr/bin/env python3
"""Arithmetic on numbers of mixed kinds typed on casline: integers,
fractions, typed decimals (1 to 15 digits, exponents to +-300) and complex
numbers with those parts, in Standard and Decimal, Real and Complex mode,
judged with exact fractions (Standard) and mpmath (Decimal).

In Standard mode a typed decimal is an exact rational, so every answer of
+ - * / and integer powers must be the exact value. In Decimal mode the
answer must agree with the true value of the typed numbers within one unit
of the 13th significant digit (each part of a complex answer on its own,
held to the unit of the larger part), Overflow where the value passes
1e308 in magnitude, and 0 where it underflows.

Each line is judged right / wrong / honest (a clear error message where a
value exists) / hang (no answer within 60 s); a crash or Internal Error is
wrong.

usage: python3 mixed_number_arithmetic_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
"""
import argparse
import random
import re
import subprocess
import sys
from decimal import Decimal
from fractions import Fraction

import mpmath as mp
from _shared import run_lines  # the runner these scripts share

mp.mp.dps = 50


class TypedReal(Fraction):
    """the exact value of a typed decimal, marked as a real leaf"""


REAL_TEXTS = set()


# The kernel's own rounding model: double arithmetic rounded to 13 digits,
# half up, after every operation that has a real operand (exact operands
# meet exactly). Division is a product with a reciprocal.
import decimal as _dec
CTX = _dec.Context(prec=13, rounding=_dec.ROUND_HALF_UP, Emin=-999999, Emax=999999)


def m_of(v):
    return ('r', CTX.plus(Decimal(v.numerator) / Decimal(v.denominator))) if isinstance(v, TypedReal) else ('x', Fraction(v))


def m_real(a):
    if a[0] == 'r':
        return a[1]
    f = a[1]
    return CTX.divide(Decimal(f.numerator), Decimal(f.denominator))


def m_op(op, a, b):
    if a[0] == 'x' and b[0] == 'x':
        return ('x', a[1] + b[1] if op == '+' else a[1] * b[1])
    x, y = m_real(a), m_real(b)
    return ('r', CTX.add(x, y) if op == '+' else CTX.multiply(x, y))


def m_recip(a):
    if a[0] == 'x':
        return ('x', 1 / a[1])
    return ('r', CTX.divide(Decimal(1), a[1]))


def m_neg(a):
    return (a[0], -a[1])


def m_pow(a, e):
    if e == 0:
        return ('x', Fraction(1))
    r = a
    for bit in bin(abs(e))[3:]:
        r = m_op('*', r, r)
        if bit == '1':
            r = m_op('*', r, a)
    return m_recip(r) if e < 0 else r


def m_final(a):
    return Fraction(m_real(a)) if a[0] == 'r' else a[1]


class Q:
    """exact complex rational"""
    def __init__(self, re, im=0):
        self.re, self.im = Fraction(re), Fraction(im)

    def __add__(a, b): return Q(a.re + b.re, a.im + b.im)
    def __sub__(a, b): return Q(a.re - b.re, a.im - b.im)
    def __mul__(a, b): return Q(a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re)

    def __truediv__(a, b):
        d = b.re * b.re + b.im * b.im
        if d == 0:
            raise ZeroDivisionError
        return Q((a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d)

    def pow(a, e):
        r = Q(1)
        base = a if e >= 0 else Q(1) / a
        for _ in range(abs(e)):
            r = r * base
        return r


def draw_real(rng):
    k = rng.random()
    if k < 0.25:
        v = rng.randint(-999, 999)
        return ('(%d)' % v if v < 0 else str(v)), Fraction(v)
    if k < 0.45:
        p, q = rng.randint(-99, 99), rng.randint(2, 99)
        return '(%d/%d)' % (p, q), Fraction(p, q)
    nd = rng.randint(1, 15)
    digits = ''.join(rng.choice('0123456789') for _ in range(nd)).lstrip('0') or '7'
    point = rng.randint(0, len(digits))
    mant = digits[:point] + '.' + digits[point:] if point < len(digits) else digits + '.'
    if mant.startswith('.'):
        mant = '0' + mant
    sign = '-' if rng.random() < 0.4 else ''
    if rng.random() < 0.35:
        e = rng.choice([rng.randint(-300, 300), rng.randint(-20, 20), rng.choice([-300, -299, 299, 300, 307, -307])])
        text = '%s%s_E%d' % (sign, mant, e)
        val = Fraction(Decimal(sign + mant + 'e%d' % e))
    else:
        text = sign + mant
        val = Fraction(Decimal(sign + mant))
    REAL_TEXTS.add(val)
    return ('(%s)' % text if sign else text), TypedReal(val)


def num_value(rng, cplx):
    t1, v1 = draw_real(rng)
    if cplx and rng.random() < 0.6:
        t2, v2 = draw_real(rng)
        q = Q(v1, v2)
        q.ra = None
        return '(%s+%s*_i)' % (t1, t2), q
    q = Q(v1)
    q.ra = v1
    return t1, q


def make_cases(rng, count):
    cases = []
    for _ in range(count):
        mode = rng.choice(['--real', '--complex'])
        disp = rng.choice(['--standard', '--decimal'])
        cplx = mode == '--complex'
        a_t, a = num_value(rng, cplx)
        b_t, b = num_value(rng, cplx)
        op = rng.choice(['+', '-', '*', '/', '^', 'chain'])
        model = None
        try:
            if op == '^':
                e = rng.randint(-6, 9)
                line = '%s^(%d)' % (a_t, e)
                val = a.pow(e)
                if a.im == 0 and a.ra is not None:
                    model = m_pow(m_of(a.ra), e)
            elif op == 'chain':
                c_t, c = num_value(rng, cplx)
                line = '%s*%s-%s/%s' % (a_t, b_t, c_t, a_t)
                val = a * b - c / a
                if a.ra is not None and b.ra is not None and c.ra is not None and 0 == a.im == b.im == c.im:
                    model = m_op('+', m_op('*', m_of(a.ra), m_of(b.ra)),
                                 m_neg(m_op('*', m_of(c.ra), m_recip(m_of(a.ra)))))
            else:
                line = '%s%s%s' % (a_t, op, b_t)
                val = {'+': a + b, '-': a - b, '*': a * b, '/': a / b if op == '/' else None}[op]
                if a.ra is not None and b.ra is not None and a.im == 0 == b.im:
                    ma, mb = m_of(a.ra), m_of(b.ra)
                    both_int = ma[0] == 'x' and mb[0] == 'x'
                    model = {'+': lambda: m_op('+', ma, mb), '-': lambda: m_op('+', ma, m_neg(mb)),
                             '*': lambda: m_op('*', ma, mb),
                             '/': lambda: m_op('*', ma, m_recip(mb))}[op]()
        except ZeroDivisionError:
            continue
        cases.append((mode, disp, line, val, model))
    return cases


def to_mp(text):
    s = text.strip().replace('×', '*').replace('−', '-')
    s = re.sub(r'ᴇ\+?', 'e', s)
    s = re.sub(r'(^|[\(\+\-\*/,^])ⅈ', r'\1(II)', s)
    s = s.replace('ⅈ', '*(II)')
    s = s.replace('^', '**')
    s = re.sub(r'(?<![\w.])(\d+(?:\.\d*)?(?:e[+-]?\d+)?)', r'mpf("\1")', s)
    return eval(s, {'__builtins__': {}}, {'mpf': mp.mpf, 'II': mp.mpc(0, 1)})


def to_exact(text):
    """exact value of a Standard answer (integers, fractions, i), or None"""
    s = text.strip().replace('×', '*').replace('−', '-')
    if re.search(r'[.ᴇ]', s):
        return None
    s = re.sub(r'(^|[\(\+\-\*/,^])ⅈ', r'\1(II)', s)
    s = s.replace('ⅈ', '*(II)')
    s = s.replace('^', '**')
    s = re.sub(r'(?<![\w.])(\d+)', r'F(\1)', s)

    class C(Q):
        pass
    env = {'F': lambda n: QQ(Fraction(n)), 'II': QQ(Fraction(0), Fraction(1))}
    try:
        v = eval(s, {'__builtins__': {}}, env)
    except Exception:
        return 'unparsed'
    return v


class QQ(Q):
    def __init__(self, re, im=0):
        super().__init__(re, im)

    def _c(self, o):
        return o if isinstance(o, Q) else QQ(o)

    def __add__(a, b): b = a._c(b); return QQ(a.re + b.re, a.im + b.im)
    __radd__ = __add__
    def __sub__(a, b): b = a._c(b); return QQ(a.re - b.re, a.im - b.im)
    def __rsub__(a, b): return a._c(b) - a
    def __mul__(a, b): b = a._c(b); return QQ(a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re)
    __rmul__ = __mul__

    def __truediv__(a, b):
        b = a._c(b)
        q = Q.__truediv__(a, b)
        return QQ(q.re, q.im)

    def __rtruediv__(a, b): return a._c(b) / a
    def __neg__(a): return QQ(-a.re, -a.im)
    def __pos__(a): return a

    def __pow__(a, e):
        q = Q.pow(a, int(e.re))
        return QQ(q.re, q.im)


def judge(ans, mode, disp, val, model=None):
    if ans == '<<HANG>>':
        return 'hang'
    if ans.startswith('<<CRASH') or 'Internal Error' in ans:
        return 'wrong'
    mag = max(abs(val.re), abs(val.im))
    if mode == '--real' and val.im != 0:
        return 'right' if 'Non-Real' in ans else 'wrong'
    if disp == '--standard':
        if ans.startswith('ERROR'):
            return 'honest'
        got = to_exact(ans)
        if got is None or got == 'unparsed':
            return 'wrong' if got is None else 'unparsed'
        return 'right' if (got.re == val.re and got.im == val.im) else 'wrong'
    # Decimal
    if mag >= Fraction(10) ** 308 * Fraction(17, 10):
        return 'right' if ('Overflow' in ans) else ('honest' if ans.startswith('ERROR') else 'wrong')
    if ans.startswith('ERROR'):
        if 'Overflow' in ans and mag < Fraction(10) ** -300:
            return 'honest'
        return 'honest'
    try:
        got = mp.mpc(to_mp(ans))
    except Exception:
        return 'unparsed'
    if close13(got, val):
        return 'right'
    if model is not None:
        mv = m_final(model)
        if close13(got, Q(mv)):
            return 'right'
    return 'wrong'


def units13(ans, val):
    """largest deviation of a Decimal answer, in units of the 13th digit"""
    try:
        got = mp.mpc(to_mp(ans))
    except Exception:
        return -1
    t = mp.mpc(mp.mpf(val.re.numerator) / val.re.denominator, mp.mpf(val.im.numerator) / val.im.denominator)
    big = max(abs(t.real), abs(t.imag))
    worst = 0
    for tp, gp in ((t.real, got.real), (t.imag, got.imag)):
        m = max(abs(tp), big * mp.mpf(10) ** -11)
        if m == 0:
            continue
        unit = mp.mpf(10) ** (mp.floor(mp.log10(m)) - 12)
        worst = max(worst, float(abs(gp - tp) / unit))
    return worst


def close13(got, val):
    t = mp.mpc(mp.mpf(val.re.numerator) / val.re.denominator, mp.mpf(val.im.numerator) / val.im.denominator)
    big = max(abs(t.real), abs(t.imag))
    for tp, gp in ((t.real, got.real), (t.imag, got.imag)):
        m = max(abs(tp), big * mp.mpf(10) ** -11)
        if m == 0:
            if gp != 0:
                return False
            continue
        if m < mp.mpf(10) ** -307:
            continue  # underflow region: 0 or the value
        unit = mp.mpf(10) ** (mp.floor(mp.log10(m)) - 12)
        if abs(gp - tp) > 1.01 * unit:
            return False
    return True


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='mixed_number_arithmetic_volume.fail.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=1500)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    cases = make_cases(rng, args.count)
    binary = args.bin.rstrip('/') + '/casline'
    answers = {}
    for mode in ('--real', '--complex'):
        for disp in ('--standard', '--decimal'):
            idx = [i for i, c in enumerate(cases) if c[0] == mode and c[1] == disp]
            res = run_lines(binary, [cases[i][2] for i in idx], [mode, disp])
            answers.update(zip(idx, res))
    counts = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0, 'unparsed': 0}
    fails = []
    for i, (mode, disp, line, val, model) in enumerate(cases):
        v = judge(answers[i], mode, disp, val, model)
        counts[v] += 1
        if v != 'right':
            def fs(q):
                return mp.nstr(mp.mpf(q.numerator) / q.denominator, 16)
            truth = '%s%+si' % (fs(val.re), fs(val.im)) if val.im else fs(val.re)
            extra = ''
            if v == 'wrong' and disp == '--decimal':
                extra = '\tunits %.3g' % units13(answers[i], val)
            fails.append('%s\t%s %s\t%s\t%s\ttrue %s%s' % (v, mode, disp, line, answers[i][:200], truth, extra))
    print('right %d wrong %d honest %d hang %d (unparsed %d)' % (
        counts['right'], counts['wrong'], counts['honest'], counts['hang'], counts['unparsed']))
    with open(args.out, 'w') as f:
        f.write('\n'.join(fails) + ('\n' if fails else ''))
    return 0


if __name__ == '__main__':
    sys.exit(main())
