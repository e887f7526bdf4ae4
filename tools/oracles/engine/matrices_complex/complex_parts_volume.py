#!/usr/bin/env python3
"""cExpand, re, im and conjg of random complex expressions built from integers,
fractions, roots, pi and i with sums, products, quotients, integer, fractional and
complex powers, exp, ln, log, the trigonometric and hyperbolic functions and their
inverses, abs and conjg; Complex Standard and Decimal, and cExpand in Real mode.
compToPol and compToTrig are read in the Assistant display in Radian and Degree.
Every answer is evaluated and compared with mpmath's principal values (exact to 20
digits, decimals to the 13th digit).
Run: python3 complex_parts_volume.py --bin DIR [--out FILE] [--seed N] [--count N]"""
from _shared import *  # the runner and reader these scripts share

from _judge import *  # the runner and reader these scripts share
from _judge import _sympy_value

from fractions import Fraction as Fr

def leaf(rng):
    r = rng.random()
    if r < 0.35:
        k = rng.randint(-9, 9); return str(k) if k >= 0 else '(%d)' % k, mp.mpf(k)
    if r < 0.5:
        p, q = rng.randint(-9, 9), rng.randint(2, 7); return '(%d/%d)' % (p, q), mp.mpf(p) / q
    if r < 0.6:
        k = rng.choice([2, 3, 5]); return '√(%d)' % k, mp.sqrt(k)
    if r < 0.68:
        return 'π', +mp.pi
    a, b = rng.randint(-6, 6), rng.randint(-6, 6)
    if b == 0: b = 1
    return '(%d+%d*ⅈ)' % (a, b), mp.mpc(a, b)

UN = [('ⅇ^', mp.exp), ('ln', mp.log), ('log', lambda z: mp.log(z) / mp.log(10)), ('sin', mp.sin), ('cos', mp.cos),
      ('tan', mp.tan), ('sinh', mp.sinh), ('cosh', mp.cosh), ('tanh', mp.tanh), ('sin⁻¹', mp.asin), ('cos⁻¹', mp.acos),
      ('tan⁻¹', mp.atan), ('sinh⁻¹', mp.asinh), ('cosh⁻¹', lambda z: mp.log(z + mp.sqrt(z - 1) * mp.sqrt(z + 1))),
      ('tanh⁻¹', lambda z: (mp.log(1 + z) - mp.log(1 - z)) / 2), ('abs', abs), ('conjg', mp.conj)]

def expr(rng, depth):
    if depth <= 0 or rng.random() < 0.25:
        return leaf(rng)
    r = rng.random()
    if r < 0.45:
        (a, va), (b, vb) = expr(rng, depth - 1), expr(rng, depth - 1)
        op = rng.choice('+-*/')
        if op == '/' and abs(vb) < 1e-9: op = '*'
        v = {'+': va + vb, '-': va - vb, '*': va * vb, '/': va / vb if op == '/' else None}[op]
        return '(%s%s%s)' % (a, op, b), v
    if r < 0.65:
        a, va = expr(rng, depth - 1)
        if abs(va) < 1e-9: return a, va
        e = rng.choice(['int', 'int', 'half', 'third', 'cplx'])
        if e == 'int':
            n = rng.randint(-12, 12); return '(%s)^(%d)' % (a, n), mp.mpc(va) ** n
        if e == 'half': return '(%s)^(1/2)' % a, mp.sqrt(mp.mpc(va))
        if e == 'third': return '(%s)^(1/3)' % a, mp.exp(mp.log(mp.mpc(va)) / 3)
        return '(%s)^(1+ⅈ)' % a, mp.exp((1 + 1j) * mp.log(mp.mpc(va)))
    name, f = rng.choice(UN)
    a, va = expr(rng, depth - 1)
    va = mp.mpc(va)
    if name in ('ln', 'log') and abs(va) < 1e-9: return a, va
    if name == 'ⅇ^' and abs(va) > 40: return a, va
    if name in ('sinh', 'cosh', 'tanh', 'sin', 'cos', 'tan') and abs(va) > 40: return a, va
    # keep off the branch cuts of the inverses (real arguments beyond the real domain)
    if name in ('sin⁻¹', 'cos⁻¹', 'tanh⁻¹') and abs(va.imag) < 1e-20 and abs(va.real) >= 1: return a, va
    if name == 'cosh⁻¹' and abs(va.imag) < 1e-20 and va.real <= 1: return a, va
    if name in ('tan⁻¹', 'sinh⁻¹') and abs(va.real) < 1e-20 and abs(va.imag) >= 1: return a, va
    if name in ('ln', 'log') and abs(va.imag) < 1e-20 and va.real < 0: pass  # ln(-r) = ln r + i pi
    try:
        v = f(va)
    except Exception:
        return a, va
    if name == 'tan' and abs(mp.cos(va)) < 1e-9: return a, va
    if name == 'ⅇ^':
        return 'ⅇ^(%s)' % a, v
    return '%s(%s)' % (name, a), v

def build(rng, count):
    cases = []
    while len(cases) < count:
        k = len(cases)
        e, v = expr(rng, rng.randint(1, 3))
        v = mp.mpc(v)
        if abs(v) > 1e40 or not mp.isfinite(v.real) or not mp.isfinite(v.imag): continue
        which = ['cExpand', 're', 'im', 'conjg', 'cExpand', 'compToPol', 'compToTrig', 'cExpandReal'][k % 8]
        dec = rng.random() < 0.35
        if which == 'cExpandReal' and ('^(1/3)' in e or '^(1/2)' in e or '^(1+' in e):
            continue  # Real mode reads odd roots of negatives as real roots
        if which == 'cExpandReal':
            cases.append(((), 'cExpand(%s)' % e, v, 'cExpand real mode')); continue
        opts = ('--complex',) + (('--decimal',) if dec else ())
        if which in ('compToPol', 'compToTrig'):
            deg = rng.random() < 0.4 and not re.search(r'sin|cos|tan', e)  # Degree reads trig arguments in degrees
            opts = ('--complex', '--display', 'assistant') + (('--angle', 'deg') if deg else ())
            cases.append((opts, '%s(%s)' % (which, e), v, which)); continue
        want = {'cExpand': v, 're': mp.mpc(v.real, 0), 'im': mp.mpc(v.imag, 0), 'conjg': mp.conj(v)}[which]
        cases.append((opts, '%s(%s)' % (which, e), want, which))
    return cases

def main():
    a = std_args(1200, 'complex_parts_volume.fail.txt')
    rng = random.Random(a.seed)
    cases = build(rng, a.count)
    outs = run_value_cases(os.path.join(a.bin, 'casline'), cases, a.workers, batch=30)
    t = Tally()
    for (opts, line, want, tag), got in zip(cases, outs):
        deg = 'deg' in opts
        if tag == 'compToPol' and deg:
            got = got.replace('°', '*π/180')
            deg = True
        # Assistant display prints decimals to 10 digits
        rel = mp.mpf('1e-9') if 'assistant' in opts and '.' in got else mp.mpf('1e-20')
        if 'assistant' in opts and '.' in got:
            try:
                v = _sympy_value(got, deg)
                ok = abs(v - want) <= rel * max(1, abs(want))
                t.add('right' if ok else 'wrong', line, '[%s] WRONG got %s want %s' % (' '.join(opts), got[:200], mp.nstr(want, 12)))
            except Exception as e:
                t.add('wrong', line, '[%s] unreadable %s' % (' '.join(opts), got[:200]))
            continue
        judge_value(t, line, got, want, tag='[%s %s]' % (' '.join(opts), tag), deg=deg)
    t.report(a.out)

if __name__ == '__main__':
    main()
