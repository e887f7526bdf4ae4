#!/usr/bin/env python3
"""Volume check of arg, compToPol and compToTrig of powers b^w with a
complex exponent, and of arg and logarithms of exponentials whose angle
lies past pi; two casline builds against mpmath, Complex mode.

Families:
- (-1)^(a+bi) and (-k)^(a+bi), bare, re, im, abs and im of a power of
  them: a real or imaginary value has no stray part;
- arg, compToPol and compToTrig of b^w for negative bases (integers,
  fractions, minus an irrational constant: -pi, -e, -sqrt(2), sqrt(3)-2,
  1-pi, ln(1/3)), positive ones and complex ones, w = i, 1+i, 2-i, -i/2,
  1/2, 1/3, 3, -2;
- arg of e^(k i), c e^(k i), a^(k i) and a^(p+k i) for constants a, with
  k i ln a far past pi (the angle is reduced by whole turns), and log and
  ln of such powers;
- Standard and Decimal, Radian and Degree; compToPol and compToTrig in the
  Assistant display (read back, the form must be the value).
With --family=rational instead: rational bases (positive and negative
integers and fractions, 10 among them) to complex exponents of rational
parts, bare and under abs, signum, arg, re, im, conjg, ln, log, cExpand
and a product with the same base to another power; Standard and Decimal,
Radian and Degree. A Standard line whose input is exact must be answered
exactly (a decimal there is wrong), and the vectors go to
tools/oracles/algebra/rational_complex_powers.txt.

Judge: the principal argument (mpmath at 40 digits). An exact answer must
be the value (sympy reads it back, 1e-20 relative); a decimal one must show
13 right digits (more than half a unit off in the 13th digit of a part is
wrong); a decimal where the input and its answer are exact in Standard
mode counts as wrong unless every digit shown is right; errors other than
Internal Error are honest. The Assistant forms are read back within 1e-9
(they show 10 digits).

Run: python3 tools/oracles/complex_power_arg_volume_check.py NEW_BIN OLD_BIN
     [OUT_DIR] [--seed=N] [--count=N] [--vectors] [--family=rational]
Writes OUT_DIR/summary.txt (counts right / wrong / honest per build and
family, every line right in OLD_BIN and not in NEW_BIN) and, with
--vectors, tools/oracles/algebra/complex_power_args.txt: the lines wrong in
OLD_BIN and right in NEW_BIN (the named lines all, 160 of the others) and
50 lines right in both, read by
tools/casline/tests/oracle_vectors.cpp.
"""
import os
import random
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

import mpmath as mp
import sympy as sp

mp.mp.dps = 40

# (text, value) of bases; the negative irrational ones are those whose
# logarithm is complex.
NEGATIVE_BASES = [('(-2)', -2), ('(-7/3)', mp.mpf(-7) / 3), ('(√(3)-2)', mp.sqrt(3) - 2),
                  ('(1-π)', 1 - mp.pi), ('(-ⅇ)', -mp.e), ('(-π)', -mp.pi), ('(-√(2))', -mp.sqrt(2)),
                  ('ln(1/3)', mp.log(mp.mpf(1) / 3)), ('(1-√(2))', 1 - mp.sqrt(2)),
                  ('(√(5)-3)', mp.sqrt(5) - 3), ('(-ⅇ^2)', -mp.e ** 2), ('(2-π)', 2 - mp.pi),
                  ('(-3*π)', -3 * mp.pi), ('(-π/4)', -mp.pi / 4)]
OTHER_BASES = [('3', mp.mpf(3)), ('(√(2))', mp.sqrt(2)), ('(2/5)', mp.mpf(2) / 5), ('π', mp.pi),
               ('(π-1)', mp.pi - 1), ('(2+_i)', mp.mpc(2, 1)), ('(-1-√(3)*_i)', mp.mpc(-1, -mp.sqrt(3)))]
EXPONENTS = [('_i', mp.mpc(0, 1)), ('(1+_i)', mp.mpc(1, 1)), ('(2-_i)', mp.mpc(2, -1)),
             ('(-_i/2)', mp.mpc(0, -0.5)), ('(1/2)', mp.mpf(1) / 2), ('(1/3)', mp.mpf(1) / 3),
             ('3', mp.mpf(3)), ('(-2)', mp.mpf(-2)), ('(3*_i)', mp.mpc(0, 3)), ('(-1/2+_i)', mp.mpc(-0.5, 1))]
# Bases of exponentials far around the circle.
TURN_BASES = [('_e', mp.e), ('π', mp.pi), ('√(3)', mp.sqrt(3)), ('(π+1)', mp.pi + 1), ('2', mp.mpf(2)),
              ('10', mp.mpf(10)), ('(1/3)', mp.mpf(1) / 3)]

HONEST = ('Insufficient Memory', 'Overflow', 'Undefined', 'Non-Real', 'Domain', 'Too Complicated', 'Memory')


def power(b, w):
    return mp.exp(w * mp.log(mp.mpc(b)))


def power_cases(rng):
    bases = NEGATIVE_BASES if rng.random() < 0.7 else OTHER_BASES
    (bt, b), (wt, w) = rng.choice(bases), rng.choice(EXPONENTS)
    return '%s^%s' % (bt, wt), power(b, w)


def turn_cases(rng):
    at, a = rng.choice(TURN_BASES)
    k = rng.choice([i for i in range(-40, 41) if i not in (-1, 0, 1)])
    kt = str(k) if rng.random() < 0.7 else '%d/%d' % (k * 3 + rng.choice([1, 2]), 3)
    kv = mp.mpf(k) if '/' not in kt else mp.mpf(int(kt.split('/')[0])) / 3
    shape = rng.random()
    if shape < 0.5:
        return '%s^(%s*_i)' % (at, kt), power(a, mp.mpc(0, kv))
    if shape < 0.75:
        c = rng.choice([('-3', -3), ('2', 2), ('(-1/2)', -0.5), ('(-√(2))', -mp.sqrt(2))])
        return '%s*%s^(%s*_i)' % (c[0], at, kt), c[1] * power(a, mp.mpc(0, kv))
    p = rng.choice([1, 2, -1])
    return '%s^(%d+%s*_i)' % (at, p, kt), power(a, mp.mpc(p, kv))


# Every flag spelled out: the vector file's mode lines change only what
# they name.
def minus_one_cases(rng):
    """(-1)^(a+bi) and negative integer bases, bare, as parts, worked on."""
    k = rng.choice([1, 1, 1, 2, 5, 7])
    a = rng.choice([-3, -2, -1, 0, 1, 2, 3, '1/2', '3/2', '-1/2', '1/3'])
    b = rng.choice([1, -1, 2, -3, '1/2'])
    av = mp.mpf(a) if not isinstance(a, str) else mp.mpf(int(a.split('/')[0])) / int(a.split('/')[1])
    bv = mp.mpf(b) if not isinstance(b, str) else mp.mpf(1) / 2
    text = '(-%d)^(%s+(%s)*_i)' % (k, a, b)
    z = mp.exp(mp.mpc(av, bv) * (mp.log(k) + 1j * mp.pi))
    # A part that is 0 by the value (a whole or half-integer a, k = 1).
    z = mp.mpc(*(p if abs(p) > abs(z) * mp.mpf('1e-30') else 0 for p in (z.real, z.imag)))
    shape = rng.random()
    if shape < 0.3:
        return text, z, 'value'
    if shape < 0.5:
        return 're(%s)' % text, z.real, 'value'
    if shape < 0.7:
        return 'im(%s)' % text, z.imag, 'value'
    if shape < 0.85:
        w = z ** -4
        return 'im((%s)^(-4))' % text, w.imag if abs(w.imag) > abs(w) * mp.mpf('1e-30') else 0, 'value'
    return 'abs(%s)' % text, abs(z), 'value'


# Rational bases and exponents: the number arithmetic's own powers.
RATIONAL_BASES = ['2', '3', '5', '10', '(1/2)', '(5/3)', '(2/7)', '(-2)', '(-3)', '(-5)', '(-7)', '(-3/2)', '(-1/4)']
RATIONAL_WRAPS = ['', '', 'abs', 'signum', 'arg', 'arg', 're', 'im', 'conjg', 'ln', 'log', 'cExpand', 'product']


def rational_value(text):
    if '/' in text:
        p, q = text.strip('()').split('/')
        return mp.mpf(int(p)) / int(q)
    return mp.mpf(int(text.strip('()')))


def rational_text(r):
    """A rational as typed: a whole number or p/q, signed, no brackets."""
    return str(r.p) if r.q == 1 else '%d/%d' % (r.p, r.q)


def rational_cases(rng):
    """(line, want, kind, degrees matter) for b^(c+d i), b and c, d rational."""
    bt = rng.choice(RATIONAL_BASES)
    b = rational_value(bt)
    c = sp.Rational(rng.randint(-4, 4), rng.choice([1, 1, 2, 3]))
    d = sp.Rational(rng.choice([i for i in range(-9, 10) if i != 0]), rng.choice([1, 1, 2, 3, 5]))
    ct, dt = rational_text(c), rational_text(d)
    exponent = ('%s*_i' % dt if c == 0 else '%s+%s*_i' % (ct, dt)) if rng.random() < 0.7 else \
        ('(%s)+(%s)*_i' % (ct, dt))
    text = '%s^(%s)' % (bt, exponent)
    z = power(b, mp.mpc(mp.mpf(c.p) / c.q, mp.mpf(d.p) / d.q))
    fn = rng.choice(RATIONAL_WRAPS)
    if fn == '':
        return text, z, 'value'
    if fn == 'abs':
        return 'abs(%s)' % text, abs(z), 'value'
    if fn == 'signum':
        return 'signum(%s)' % text, z / abs(z), 'value'
    if fn == 'arg':
        return 'arg(%s)' % text, mp.arg(z), 'arg'
    if fn == 're':
        return 're(%s)' % text, z.real, 'value'
    if fn == 'im':
        return 'im(%s)' % text, z.imag, 'value'
    if fn == 'conjg':
        return 'conjg(%s)' % text, mp.conj(z), 'value'
    if fn == 'ln':
        return 'ln(%s)' % text, mp.log(z), 'value'
    if fn == 'log':
        return 'log(%s)' % text, mp.log(z) / mp.log(10), 'value'
    if fn == 'cExpand':
        return 'cExpand(%s)' % text, z, 'value'
    e = sp.Rational(rng.randint(-3, 3), rng.choice([1, 2]))
    f = sp.Rational(rng.choice([-2, -1, 1, 2, 3]), rng.choice([1, 3]))
    other = power(b, mp.mpc(mp.mpf(e.p) / e.q, mp.mpf(f.p) / f.q))
    return '%s*%s^((%s)+(%s)*_i)' % (text, bt, rational_text(e), rational_text(f)), z * other, 'value'


# Lines once shown wrong, kept in every run of the rational family.
RATIONAL_NAMED = [
    ('std', 'abs(2^(3-_i/3))', mp.mpf(8), 'value'),
    ('dec', 'abs(2^(3-_i/3))', mp.mpf(8), 'value'),
    ('std', 'abs((5/3)^(3-5*_i))', mp.mpf(125) / 27, 'value'),
    ('std', '2^(3-_i/3)', power(2, mp.mpc(3, -mp.mpf(1) / 3)), 'value'),
    ('dec', '2^(3-_i/3)', power(2, mp.mpc(3, -mp.mpf(1) / 3)), 'value'),
    ('dec', '(-3)^(-3-2*_i)', power(-3, mp.mpc(-3, -2)), 'value'),
    ('std', 'signum((-3)^((-3)+(-2)*_i))', power(-3, mp.mpc(-3, -2)) / abs(power(-3, mp.mpc(-3, -2))), 'value'),
    ('dec', 'signum((-3)^((-3)+(-2)*_i))', power(-3, mp.mpc(-3, -2)) / abs(power(-3, mp.mpc(-3, -2))), 'value'),
    ('std', 'arg(2^(5*_i))', 5 * mp.log(2) - 2 * mp.pi, 'arg'),
    ('dec', 'arg(2^(5*_i))', 5 * mp.log(2) - 2 * mp.pi, 'arg'),
    ('std-deg', 'arg(2^(5*_i))', (5 * mp.log(2) - 2 * mp.pi) * 180 / mp.pi, 'arg'),
    ('std', 'log(10^(3*_i))', mp.mpc(0, 3 - 2 * mp.pi / mp.log(10)), 'value'),
    ('dec', 'log(10^(3*_i))', mp.mpc(0, 3 - 2 * mp.pi / mp.log(10)), 'value'),
    ('std', 'log(10^(2*_i))', mp.mpc(0, 2 - 2 * mp.pi / mp.log(10)), 'value'),
    ('dec', 'log(10^(2*_i))', mp.mpc(0, 2 - 2 * mp.pi / mp.log(10)), 'value'),
    ('std', 'log(10^(27/2*_i))', mp.log(power(10, mp.mpc(0, 13.5))) / mp.log(10), 'value'),
    ('std', 'cExpand((-5)^(1+_i))', power(-5, mp.mpc(1, 1)), 'value'),
    ('dec', 'cExpand((-5)^(1+_i))', power(-5, mp.mpc(1, 1)), 'value'),
    ('std', '(-7)^(1+_i)', power(-7, mp.mpc(1, 1)), 'value'),
    ('std', 'approx((-7)^(1+_i))', power(-7, mp.mpc(1, 1)), 'value'),
    ('std', '2^(1+_i)*2^(-_i)', mp.mpf(2), 'value'),
]


def zero_parts(z):
    """z with a part that is 0 by the value (below 1E-30 of the other) 0."""
    z = mp.mpc(z)
    big = max(abs(z.real), abs(z.imag))
    return mp.mpc(z.real if abs(z.real) > big * mp.mpf('1e-30') else 0,
                  z.imag if abs(z.imag) > big * mp.mpf('1e-30') else 0)


def build_rational(seed, count):
    """(family, mode, line, want, degrees, kind) of the rational family."""
    rng = random.Random(seed)
    cases = [('rational', m, line, zero_parts(want), m.endswith('deg'), kind)
             for m, line, want, kind in RATIONAL_NAMED]
    seen = {(c[1], c[2]) for c in cases}
    count += len(cases)
    while len(cases) < count:
        line, want, kind = rational_cases(rng)
        z = mp.mpc(want)
        if abs(z) > mp.mpf('1e30') or (z != 0 and abs(z) < mp.mpf('1e-30')):
            continue
        z = zero_parts(z)
        mode = rng.choice(['std', 'dec', 'std-deg', 'dec-deg'])
        deg = mode.endswith('deg')
        if kind == 'arg' and deg:
            z = z * 180 / mp.pi
        if (mode, line) in seen:
            continue
        seen.add((mode, line))
        cases.append(('rational', mode, line, z, deg, kind))
    return cases


MODES = {
    'std': ('--complex', '--standard', '--angle', 'rad', '--display', 'algebra'),
    'dec': ('--complex', '--decimal', '--angle', 'rad', '--display', 'algebra'),
    'std-deg': ('--complex', '--standard', '--angle', 'deg', '--display', 'algebra'),
    'dec-deg': ('--complex', '--decimal', '--angle', 'deg', '--display', 'algebra'),
    'asst': ('--complex', '--standard', '--angle', 'rad', '--display', 'assistant'),
    'asst-deg': ('--complex', '--standard', '--angle', 'deg', '--display', 'assistant'),
}


# Lines that once crashed or were wrong, kept in every run.
NAMED = [('power', 'std', 'arg((-π)^_i)', mp.log(mp.pi)), ('power', 'dec', 'arg((-ⅇ)^_i)', mp.mpf(1)),
         ('power', 'std', 'arg((-√(2))^_i)', mp.log(2) / 2), ('power', 'std', 'arg(ln(1/3)^_i)', mp.log(mp.log(3))),
         ('power', 'std', 'arg((√(3)-2)^_i)', mp.log(2 - mp.sqrt(3))),
         ('power', 'dec', 'arg((√(3)-2)^_i)', mp.log(2 - mp.sqrt(3))),
         ('power', 'dec', 'arg((1-π)^(2+_i))', mp.log(mp.pi - 1)),
         ('power', 'std', 'arg((√(3)-9/2)^(1+_i))', mp.log(mp.mpf(9) / 2 - mp.sqrt(3)) + mp.pi - 2 * mp.pi),
         ('power', 'std', 'arg((-ⅇ)^(2-_i))', mp.mpf(-1)), ('power', 'std', 'arg((-ⅇ^2)^_i)', mp.mpf(2)),
         ('turn', 'std', 'arg(_e^(-11*_i))', 4 * mp.pi - 11), ('turn', 'std', 'arg(-3*_e^(-11*_i))', 3 * mp.pi - 11),
         ('turn', 'std-deg', 'arg(_e^(-11*_i))', 720 - 1980 / mp.pi),
         ('turn', 'std-deg', 'arg(-3*_e^(-11*_i))', 540 - 1980 / mp.pi),
         ('turn', 'std', 'arg(π^(7*_i))', 7 * mp.log(mp.pi) - 2 * mp.pi)]
NAMED_FORMS = [('compToPol', '(-π)^_i', power(-mp.pi, mp.mpc(0, 1))),
               ('compToTrig', '(-π)^_i', power(-mp.pi, mp.mpc(0, 1))),
               ('compToPol', '(√(3)-2)^_i', power(mp.sqrt(3) - 2, mp.mpc(0, 1))),
               ('compToTrig', '(√(3)-2)^_i', power(mp.sqrt(3) - 2, mp.mpc(0, 1)))]


def build(seed, count):
    """(family, mode, line, want, degrees, kind) with kind arg, form or log."""
    rng = random.Random(seed)
    cases = [(f, m, line, want, m.endswith('deg'), 'arg') for f, m, line, want in NAMED]
    cases += [('power', m, '%s(%s)' % (fn, text), z, m.endswith('deg'), 'form')
              for fn, text, z in NAMED_FORMS for m in ('asst', 'asst-deg')]
    seen = {(c[1], c[2]) for c in cases}
    count += len(cases)
    while len(cases) < count:
        pick = rng.random()
        if pick < 0.15:
            line, want, kind = minus_one_cases(rng)
            # A part that is 0 by the value is 0 exactly.
            want = mp.mpc(want)
            if abs(want.imag) <= abs(want) * mp.mpf('1e-30'):
                want = mp.mpc(want.real, 0)
            mode = rng.choice(['std', 'dec'])
            if (mode, line) not in seen:
                seen.add((mode, line))
                cases.append(('minus', mode, line, want, False, kind))
            continue
        family = 'power' if pick < 0.65 else 'turn'
        text, z = power_cases(rng) if family == 'power' else turn_cases(rng)
        if abs(z) < mp.mpf('1e-30') or abs(z) > mp.mpf('1e30'):
            continue
        # A real power of a negative base: its angle is pi, not the sign of
        # the imaginary part's rounding.
        if abs(z.imag) <= abs(z) * mp.mpf('1e-30'):
            z = mp.mpc(z.real, 0)
        deg = rng.random() < 0.4
        what = rng.random()
        if family == 'power' and what < 0.35:
            fn = rng.choice(['compToPol', 'compToTrig'])
            mode = 'asst-deg' if deg else 'asst'
            line, want, kind = '%s(%s)' % (fn, text), z, 'form'
        elif family == 'turn' and what < 0.25:
            fn = rng.choice(['log', 'ln'])
            mode = rng.choice(['std', 'dec'])
            deg = False
            want = mp.log(z) / (mp.log(10) if fn == 'log' else 1)
            line, kind = '%s(%s)' % (fn, text), 'log'
        else:
            mode = rng.choice(['std', 'dec']) + ('-deg' if deg else '')
            want = mp.arg(z) * (180 / mp.pi if deg else 1)
            line, kind = 'arg(%s)' % text, 'arg'
        if (mode, line) in seen:
            continue
        seen.add((mode, line))
        cases.append((family, mode, line, want, deg, kind))
    return cases


def run(binary, flags, lines):
    cmd = ['nice', '-n', '10', 'timeout', '600', binary] + list(flags)
    p = subprocess.run(cmd, input='\n'.join(lines) + '\n', capture_output=True, text=True)
    out = p.stdout.split('\n')
    if len(out) > len(lines) and out[-1] == '':
        out.pop()
    if p.returncode in (0, 1) and len(out) == len(lines):
        return out
    # A crash loses the rest of the batch: each line again on its own.
    return [run(binary, flags, [line])[0] if len(lines) > 1 else '<<crash %d>>' % p.returncode for line in lines]


def answers(binary, cases):
    groups = {}
    for i, c in enumerate(cases):
        groups.setdefault(c[1], []).append(i)
    jobs = []
    for mode, idx in groups.items():
        for k in range(0, len(idx), 80):
            jobs.append((mode, idx[k:k + 80]))
    got = [None] * len(cases)
    with ThreadPoolExecutor(max_workers=2) as pool:
        outs = pool.map(lambda job: run(binary, MODES[job[0]], [cases[i][2] for i in job[1]]), jobs)
        for (mode, idx), out in zip(jobs, outs):
            for i, o in zip(idx, out):
                got[i] = o
    return got


_LOCALS = None


def read_back(shown, deg):
    """The value of a printed answer (sympy at 40 digits)."""
    global _LOCALS
    if _LOCALS is None:
        _LOCALS = {'E': sp.E, 'I': sp.I, 'pi': sp.pi, 'ln': sp.log, 'sqrt': sp.sqrt, 'atan': sp.atan,
                   'log': lambda u: sp.log(u, 10)}
    s = shown.strip().replace('tan⁻¹', 'atan').replace('×', '*').replace('ⅇ', 'E').replace('π', 'pi')
    s = s.replace('√', 'sqrt').replace('^', '**').replace('−', '-')
    s = s.replace('°', '*pi/180')
    s = re.sub(r'ᴇ\+?', '*10**', s)
    s = re.sub(r'(\d)ⅈ', r'\1*I', s)
    s = re.sub(r'\)ⅈ', r')*I', s).replace('ⅈ', 'I')
    s = re.sub(r'(\d)([a-zA-Z\(])', r'\1*\2', s)
    local = dict(_LOCALS)
    if deg:
        k = sp.pi / 180
        local.update({'sin': lambda u: sp.sin(u * k), 'cos': lambda u: sp.cos(u * k), 'atan': lambda u: sp.atan(u) / k})
    else:
        local.update({'sin': sp.sin, 'cos': sp.cos})
    v = sp.N(sp.sympify(s, locals=local), 40)
    if v.free_symbols:
        raise ValueError('names left')
    return mp.mpc(str(sp.re(v)), str(sp.im(v)))


def units_off(got, want):
    if want == 0:
        return 0 if got == 0 else mp.inf
    return abs(got - want) / mp.mpf(10) ** (mp.floor(mp.log10(abs(want))) - 12)


def judge(case, shown):
    """'right', 'wrong' or 'honest', with a note."""
    family, mode, line, want, deg, kind = case
    if shown.startswith('<<') or 'Internal' in shown:
        return 'wrong', 'crash: ' + shown
    if shown.startswith('ERROR'):
        return ('honest' if any(h in shown for h in HONEST) else 'wrong'), shown
    try:
        v = read_back(shown, deg and kind != 'form' or (kind == 'form' and deg))
    except Exception:
        return 'wrong', 'not a value: ' + shown
    want = mp.mpc(want)
    if kind == 'form':
        ok = abs(v - want) <= mp.mpf('1e-9') * max(1, abs(want))
        return ('right' if ok else 'wrong'), 'reads %s want %s' % (mp.nstr(v, 15), mp.nstr(want, 15))
    decimal = re.search(r'\d\.\d|ᴇ', shown) is not None
    if decimal and family == 'rational' and mode.startswith('std') and not line.startswith('approx('):
        return 'wrong', 'a decimal for an exact input in Standard mode: want %s' % mp.nstr(want, 16)
    if decimal:
        # A part that is 0 by the value must be 0; one far below the other
        # is held to the other's 13th digit.
        big = max(abs(want.real), abs(want.imag))
        for g, w in ((v.real, want.real), (v.imag, want.imag)):
            if abs(w) <= big * mp.mpf('1e-30') and g != 0:
                return 'wrong', 'a stray part beside a value whose part is 0: want %s' % mp.nstr(want, 16)
        off = max(units_off(g, w) if abs(w) > big * mp.mpf('1e-13') else abs(g - w) / (big * mp.mpf('1e-12'))
                  for g, w in ((v.real, want.real), (v.imag, want.imag)))
        ok = off <= mp.mpf('0.5000001')
        return ('right' if ok else 'wrong'), '%.3g units of the 13th digit, want %s' % (float(min(off, 1e30)), mp.nstr(want, 16))
    ok = abs(v - want) <= mp.mpf('1e-20') * max(1, abs(want))
    return ('right' if ok else 'wrong'), 'reads %s want %s' % (mp.nstr(v, 15), mp.nstr(want, 15))


def value_text(z):
    z = mp.mpc(z)
    if z == 0:
        return '0'
    re_, im_ = mp.nstr(z.real, 20, min_fixed=-5, max_fixed=20), mp.nstr(z.imag, 20, min_fixed=-5, max_fixed=20)
    if abs(z.imag) <= abs(z) * mp.mpf('1e-30'):
        return re_.replace('e', 'E')
    return '[%s, %s]' % (re_.replace('e', 'E'), im_.replace('e', 'E'))


RATIONAL_HEADER = ['# Written by tools/oracles/complex_power_arg_volume_check.py --vectors --family=rational',
                   '# (seed %d): rational bases to complex exponents of rational parts, bare and under',
                   '# abs, signum, arg, re, im, conjg, ln, log, cExpand and products; mpmath at 40 digits.']


def write_vectors(path, rows, seed, header=None):
    """rows: (mode, line, want, exact) grouped by mode; Standard lines that
    the new build answers exactly are held to an exact answer."""
    out = ['# Written by tools/oracles/complex_power_arg_volume_check.py --vectors (seed %d): arg,' % seed,
           '# compToPol and compToTrig of powers with a complex exponent (negative bases whose',
           '# logarithm is complex among them), arg and logarithms of exponentials past a half',
           '# turn; mpmath at 40 digits.']
    if header is not None:
        out = [header[0], header[1] % seed] + header[2:]
    for mode in MODES:
        group = [r for r in rows if r[0] == mode]
        if not group:
            continue
        flags = ' '.join(MODES[mode])
        out.append(flags)
        out.append('# %s' % mode)
        out.append('@tol 1e-12' if 'asst' not in mode else '@tol 1e-9')
        for exact in (True, False):
            lines = [r for r in group if r[3] == exact]
            if not lines:
                continue
            out.append('@exact' if exact else '@exact off')
            for _, line, want, _ in sorted(lines, key=lambda r: r[1]):
                out.append('%s => () %s' % (line, value_text(want)))
    with open(path, 'w') as f:
        f.write('\n'.join(out) + '\n')


def main():
    args = [a for a in sys.argv[1:] if not a.startswith('--')]
    opts = dict(a[2:].split('=', 1) for a in sys.argv[1:] if a.startswith('--') and '=' in a)
    new, old = args[0], args[1]
    out_dir = args[2] if len(args) > 2 else '.'
    seed, count = int(opts.get('seed', 1)), int(opts.get('count', 1600))
    rational = opts.get('family') == 'rational'
    cases = build_rational(seed, count) if rational else build(seed, count)
    got_new = answers(os.path.join(new, 'casline'), cases)
    got_old = answers(os.path.join(old, 'casline'), cases)
    counts = {}
    lines, regressions, mended = [], [], []
    for case, a_new, a_old in zip(cases, got_new, got_old):
        j_new, n_new = judge(case, a_new)
        j_old, n_old = judge(case, a_old)
        for build_name, j in (('old', j_old), ('new', j_new)):
            for key in ((build_name, 'all'), (build_name, case[0] + '/' + case[5])):
                counts.setdefault(key, {'right': 0, 'wrong': 0, 'honest': 0})[j] += 1
        row = '[%s] %s\n    old: %s (%s)\n    new: %s (%s)' % (case[1], case[2], a_old, n_old, a_new, n_new)
        if j_old == 'right' and j_new != 'right':
            regressions.append(row)
        if j_old != 'right' and j_new == 'right':
            mended.append(case)
        if j_new != 'right':
            lines.append(row)
    os.makedirs(out_dir, exist_ok=True)
    report = ['%d lines, seed %d' % (len(cases), seed), 'right / wrong / honest, old -> new:']
    for key in sorted({k[1] for k in counts}):
        o = counts.get(('old', key), {'right': 0, 'wrong': 0, 'honest': 0})
        n = counts.get(('new', key), {'right': 0, 'wrong': 0, 'honest': 0})
        report.append('  %-12s %d/%d/%d -> %d/%d/%d' % (key, o['right'], o['wrong'], o['honest'],
                                                      n['right'], n['wrong'], n['honest']))
    report.append('regressions (right in old, not in new): %d' % len(regressions))
    report += regressions
    report.append('not right in new: %d' % len(lines))
    report += lines
    with open(os.path.join(out_dir, 'summary.txt'), 'w') as f:
        f.write('\n'.join(report) + '\n')
    print('\n'.join(report[:len(counts) // 2 + 3]))
    if '--vectors' in sys.argv:
        rng = random.Random(seed + 1)
        named = len(RATIONAL_NAMED) if rational else len(NAMED) + 2 * len(NAMED_FORMS)
        keep = [c for c in mended if cases.index(c) < named]
        rest = [c for c in mended if cases.index(c) >= named]
        keep += rng.sample(rest, min(len(rest), 160))
        right_both = [c for c, a, b in zip(cases, got_new, got_old)
                      if judge(c, a)[0] == 'right' and judge(c, b)[0] == 'right' and c not in mended]
        keep += rng.sample(right_both, min(len(right_both), 50))
        by_line = {(c[1], c[2]): a for c, a in zip(cases, got_new)}
        rows = []
        for c in keep:
            shown = by_line[(c[1], c[2])]
            exact = c[1].startswith('std') and re.search(r'\d\.\d|ᴇ', shown) is None
            want = c[3]
            rows.append((c[1], c[2], want, exact))
        name = 'rational_complex_powers.txt' if rational else 'complex_power_args.txt'
        path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'algebra', name)
        write_vectors(path, rows, seed, RATIONAL_HEADER if rational else None)
        print('wrote %d rows to %s' % (len(rows), path))


if __name__ == '__main__':
    main()
