#!/usr/bin/env python3
"""int, intg, frac, mod, fRound, sRound and propFrac on rationals (small to 10^20),
typed decimals in Standard and Decimal mode, irrational constants (roots, pi and e
multiples, logarithms, sums of roots) below and past 10^13, complex values with
rational or irrational parts, moduli of every sign including irrational ones, and
integer polynomials modulo an integer. Compared with SymPy's exact floor (values to
20 digits, decimals to 13; Overflow is an honest answer).
Run: python3 number_parts_volume.py --bin DIR [--out FILE] [--seed N] [--count N]"""
from _shared import *  # the runner and reader these scripts share

from _judge import *  # the runner and reader these scripts share

import sympy as sp
from fractions import Fraction as Fr

def rnd_value(rng):
    """returns (text, sympy exact value)"""
    r = rng.random()
    if r < 0.3:
        q = rng.choice([1, 2, 3, 4, 7, 10, 12, 99, 1000])
        p = rng.randint(-10**rng.randint(1, 20), 10**rng.randint(1, 20))
        v = sp.Rational(p, q)
        return ('(%d/%d)' % (p, q), v)
    if r < 0.45:
        d = rng.randint(1, 12)
        m = rng.randint(-10**rng.randint(1, 13), 10**rng.randint(1, 13))
        txt = str(sp.Rational(m, 10**d).evalf(30))
        s = ('%d' % abs(m)).rjust(d + 1, '0')
        txt = ('-' if m < 0 else '') + s[:-d] + '.' + s[-d:]
        return (txt, sp.Rational(m, 10**d))
    if r < 0.85:
        k = rng.choice([2, 3, 5, 7, 10, 11])
        sc = rng.choice([1, 1, 10**rng.randint(1, 18)]) * rng.choice([1, -1])
        kind = rng.randrange(6)
        if kind == 0: return ('%d*√(%d)' % (sc, k), sc * sp.sqrt(k))
        if kind == 1:
            p, q = rng.randint(1, 30), rng.choice([1, 2, 3, 7])
            return ('%d*π*%d/%d' % (sc, p, q), sc * sp.pi * p / q)
        if kind == 2:
            e = rng.randint(-20, 80)
            return ('ⅇ^(%d)' % e, sp.exp(e))
        if kind == 3: return ('%d*ln(%d)' % (sc, k), sc * sp.log(k))
        if kind == 4: return ('(√(2)+√(3))*%d' % sc, (sp.sqrt(2) + sp.sqrt(3)) * sc)
        return ('%d*(π-3)' % sc, sc * (sp.pi - 3))
    a = sp.Rational(rng.randint(-99, 99), rng.choice([1, 2, 4, 10]))
    b = sp.Rational(rng.randint(-99, 99), rng.choice([1, 3, 4, 10]))
    if rng.random() < 0.5:
        return ('(%s+(%s)*ⅈ)' % (a, b), a + b * sp.I)
    return ('(%s+√(2)*(%s)*ⅈ)' % (a, b), a + sp.sqrt(2) * b * sp.I)

def trunc(v): return sp.sign(v) * sp.floor(abs(v))

def parts(v, f):
    return f(sp.re(v)) + sp.I * f(sp.im(v))

def fround(v, n):
    u = sp.Integer(10) ** (-n)
    def one(x):
        if x == 0: return sp.Integer(0)
        return sp.sign(x) * sp.floor(abs(x) / u + sp.Rational(1, 2)) * u
    return one(sp.re(v)) + sp.I * one(sp.im(v))

def sround(v, n):
    n = 10 if n == 0 else n
    def one(x):
        if x == 0: return sp.Integer(0)
        e = sp.floor(sp.log(abs(x), 10))
        # guard exact powers of ten
        e = int(e)
        u = sp.Integer(10) ** (e + 1 - n)
        return sp.sign(x) * sp.floor(abs(x) / u + sp.Rational(1, 2)) * u
    return one(sp.re(v)) + sp.I * one(sp.im(v))

def modv(x, m):
    if m == 0: return x
    return x - m * sp.floor(x / m)

def big(v):
    return abs(sp.N(v, 30)) > 10**12

def build(rng, count):
    cases = []
    for k in range(count):
        txt, v = rnd_value(rng)
        cplx = sp.im(v) != 0
        which = ['int', 'intg', 'frac', 'mod', 'fRound', 'sRound', 'propFrac', 'modpoly'][k % 8]
        dec = rng.random() < 0.3
        opts = (('--complex',) if cplx else ()) + (('--decimal',) if dec else ())
        if which in ('int', 'intg', 'frac'):
            f = {'int': trunc, 'intg': sp.floor, 'frac': lambda x: x - trunc(x)}[which]
            want = parts(v, f); line = '%s(%s)' % (which, txt)
        elif which == 'mod':
            if cplx: continue
            mt, m = rng.choice([('3', 3), ('-3', -3), ('7', 7), ('1', 1), ('(3/2)', sp.Rational(3, 2)), ('(-5/7)', sp.Rational(-5, 7)),
                                ('10^15', 10**15), ('π', sp.pi), ('√(2)', sp.sqrt(2)), ('0', 0), ('2.5', sp.Rational(5, 2))])
            want = modv(v, m); line = 'mod(%s,%s)' % (txt, mt)
        elif which == 'fRound':
            n = rng.randint(0, 9); want = fround(v, n); line = 'fRound(%s,%d)' % (txt, n)
        elif which == 'sRound':
            n = rng.randint(0, 9); want = sround(v, n); line = 'sRound(%s,%d)' % (txt, n)
        elif which == 'propFrac':
            if dec: continue
            p, q = rng.randint(-10**6, 10**6), rng.randint(1, 999)
            if cplx:
                p2 = rng.randint(-999, 999)
                line = 'propFrac(%d/%d+%d/%d*ⅈ)' % (p, q, p2, q); want = sp.Rational(p, q) + sp.I * sp.Rational(p2, q)
            else:
                line = 'propFrac(%d/%d)' % (p, q); want = sp.Rational(p, q)
        else:  # integer polynomial modulo an integer: names count as integers
            m = rng.choice([2, 3, 5, 7, 10, -3])
            cs = [rng.randint(-30, 30) for _ in range(rng.randint(1, 4))]
            x = sp.Symbol('x')
            poly = sum(c * x**i for i, c in enumerate(cs))
            line = 'mod(%s,%d)' % (str(poly).replace('**', '^'), m)
            def red(c):
                return c % m if m > 0 else -((-c) % (-m))
            want = ('POLY', sp.expand(sum(red(c) * x**i for i, c in enumerate(cs))))
            opts = ()
        cases.append((opts, line, want, which, big(want) if not isinstance(want, tuple) else False))
    return cases

def main():
    a = std_args(1600, 'number_parts_volume.fail.txt')
    rng = random.Random(a.seed)
    cases = build(rng, a.count)
    outs = run_value_cases(os.path.join(a.bin, 'casline'), [c[:4] for c in cases], a.workers)
    t = Tally()
    for (opts, line, want, tag, isbig), got in zip(cases, outs):
        if isinstance(want, tuple) and want[0] == 'POLY':
            if classify_raw(t, line, got): continue
            try:
                ok = sp.expand(sym(got) - want[1]) == 0
            except Exception:
                ok = False
            t.add('right' if ok else 'wrong', line, '[%s] WRONG got %s want %s' % (tag, got, want[1]))
            continue
        w = mp.mpc(str(sp.re(sp.N(want, 45))), str(sp.im(sp.N(want, 45))))
        judge_value(t, line, got, w, tag='[%s %s%s]' % (' '.join(opts), tag, ' big' if isbig else ''))
    t.report(a.out)

if __name__ == '__main__':
    main()
