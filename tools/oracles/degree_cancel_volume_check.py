#!/usr/bin/env python3
"""Volume check of Degree-mode approx( of constants whose terms cancel:
sin, cos and tan of angles beside multiples of 90 (and of 30, 45 and 60)
against the value they pass there (1 - sin x beside 90, tan x - 1 beside
45, sin x - 1/2 beside 30), differences of two close angles, and the small
angle forms 1 - cos x, tan x - sin x and pi x/180 - sin x. Angles are typed
as fractions (8997/100), as sums (90-3/100) and with decimals (89.97), in
Standard and Decimal mode, Real and Complex, all under approx(; two
casline builds (after and before a change), each answer against mpmath at
50 digits on the exact angle.

An answer is right when every digit it shows is right (within a unit of
its last one) and it shows 8 at least; a 13-digit answer whose terms
cancelled keeps the noise of the 13-digit steps and is wrong.

Writes summary.txt (counts per build, every line wrong in either) to
OUT_DIR.

Run:  python3 tools/oracles/degree_cancel_volume_check.py NEW_BIN OLD_BIN [OUT_DIR]
"""
import random
import sys
from fractions import Fraction

import mpmath as mp

import thirteen_digit_volume as volume

mp.mp.dps = 50
NEW, OLD, OUT, _ = volume.arguments('degree_cancel.txt')
MODES = (('--angle', 'deg'), ('--complex', '--angle', 'deg'), ('--decimal', '--angle', 'deg'),
         ('--decimal', '--complex', '--angle', 'deg'))


def trig(f, a):
    x = volume.mpq(a / 180)
    if f == 'sin':
        return mp.sinpi(x)
    if f == 'cos':
        return mp.cospi(x)
    return mp.sinpi(x) / mp.cospi(x)


def spellings(a, base, rng):
    """A few ways of typing the exact angle a (a Fraction) beside base."""
    out = ['%d/%d' % (a.numerator, a.denominator) if a.denominator != 1 else str(a.numerator)]
    d = a - base
    if d != 0 and d.denominator != 1:
        out.append('%d%s%d/%d' % (base, '+' if d > 0 else '-', abs(d.numerator), d.denominator))
    digits = 0
    q = a.denominator
    while q % 10 == 0:
        q //= 10
        digits += 1
    if q == 1 and digits > 0 and len(str(abs(a.numerator))) <= 14:
        out.append(('%.*f' % (digits, a)) if rng.random() < 0.8 else '(%.*f)' % (digits, a))
    return out


def want(v):
    if v == 0:
        return ['0']
    return ['=' + mp.nstr(v, 25, min_fixed=-10**6, max_fixed=10**6).replace('e', 'E')]


def forms(rng):
    """(text of the constant with {a} for the angle, its value at an angle,
    the base it cancels beside)."""
    out = []
    for k in range(-4, 6):
        base = 90 * k
        s, c = int(mp.sinpi(Fraction(base, 180))), int(mp.cospi(Fraction(base, 180)))
        if s != 0:
            out.append(('%d-sin({a})' % s, lambda a, s=s: s - trig('sin', a), base))
            out.append(('sin({a})^2-1', lambda a: trig('sin', a) ** 2 - 1, base))
        else:
            out.append(('%d-cos({a})' % c, lambda a, c=c: c - trig('cos', a), base))
            out.append(('2*(%d*cos({a})-1)' % c, lambda a, c=c: 2 * (c * trig('cos', a) - 1), base))
            out.append(('sin({a})*180/π-({a}-%d)*%d' % (base, c),
                        lambda a, c=c, base=base: trig('sin', a) * 180 / mp.pi - volume.mpq(a - base) * c, base))
    for base, text, f in ((30, 'sin({a})-1/2', lambda a: trig('sin', a) - mp.mpf(1) / 2),
                          (60, 'cos({a})-1/2', lambda a: trig('cos', a) - mp.mpf(1) / 2),
                          (45, 'tan({a})-1', lambda a: trig('tan', a) - 1),
                          (45, 'sin({a})-cos({a})', lambda a: trig('sin', a) - trig('cos', a)),
                          (225, 'tan({a})-1', lambda a: trig('tan', a) - 1),
                          (150, '2*sin({a})-1', lambda a: 2 * trig('sin', a) - 1),
                          (0, 'tan({a})-sin({a})', lambda a: trig('tan', a) - trig('sin', a)),
                          (0, '(1-cos({a}))/({a})^2', lambda a: (1 - trig('cos', a)) / volume.mpq(a) ** 2),
                          (0, '{a}*π/180-sin({a})', lambda a: volume.mpq(a) * mp.pi / 180 - trig('sin', a))):
        out.append((text, f, base))
    return out


def cases():
    rng = random.Random(3417)
    out = []
    for text, f, base in forms(rng):
        for _ in range(9):
            m = rng.randint(1, 7)
            p = rng.randint(1, 99)
            d = Fraction(p, 10 ** m) * rng.choice((1, -1))
            a = base + d
            if a == 0:
                continue
            v = f(a)
            for spelled in spellings(a, base, rng):
                line = 'approx(%s)' % text.replace('{a}', spelled)
                for flags in MODES:
                    out.append((flags, (), line, want(v)))
    # Differences of two close angles anywhere on the circle.
    for _ in range(40):
        a = Fraction(rng.randint(-72000, 72000), 100)
        h = Fraction(rng.randint(1, 9), 10 ** rng.randint(3, 8))
        for fn in ('sin', 'cos'):
            v = trig(fn, a + h) - trig(fn, a)
            b = a + h
            line = 'approx(%s(%d/%d)-%s(%d/%d))' % (fn, b.numerator, b.denominator, fn, a.numerator, a.denominator)
            for flags in MODES:
                out.append((flags, (), line, want(v)))
    return out


def decimal_text(a):
    """The exact decimal a (a Fraction over a power of ten) as typed."""
    digits = 0
    while (10 ** digits) % a.denominator != 0:
        digits += 1
    return '%s%d.%0*d' % ('-' if a < 0 else '', abs(a) // 1, digits, (abs(a) - abs(a) // 1) * 10 ** digits)


def more_cases():
    """The same forms worked out by Decimal mode without approx; their
    reciprocals, sums of two cancelling parts and values below 1E-15;
    angles typed with 15 to 20 digits, lone functions too. Their own seed:
    the cases above stay as they were."""
    rng = random.Random(3517)
    decimal_modes = MODES[2:]
    out = []
    for text, f, base in forms(rng):
        for _ in range(5):
            m = rng.randint(1, 7)
            d = Fraction(rng.randint(1, 99), 10 ** m) * rng.choice((1, -1))
            a = base + d
            if a == 0:
                continue
            v = f(a)
            for spelled in spellings(a, base, rng):
                line = text.replace('{a}', spelled)
                for flags in decimal_modes:
                    out.append((flags, (), line, want(v)))
                if v != 0 and rng.random() < 0.5:
                    for flags in MODES if rng.random() < 0.5 else decimal_modes:
                        out.append((flags, (), 'approx(1/(%s))' % line if flags in MODES[:2] else '1/(%s)' % line,
                                    want(1 / v)))
    for base, s in ((90, 1), (270, -1), (450, 1), (-90, -1)):
        for _ in range(12):
            d = Fraction(rng.randint(1, 999), 10 ** rng.randint(4, 11)) * rng.choice((1, -1))
            a = base + d
            c = int(mp.cospi(Fraction(base + 90, 180)))
            spelled = decimal_text(a)
            line = '%d-sin(%s)+%d*sin(%s)' % (s, spelled, c, decimal_text(a + 90))
            v = s - trig('sin', a) + c * trig('sin', a + 90)
            for flags in MODES:
                out.append((flags, (), 'approx(%s)' % line if flags in MODES[:2] else line, want(v)))
    # Values of 1E-15 and below: small angles and angles a hair off a turn.
    for _ in range(40):
        d = Fraction(rng.randint(1, 99), 10 ** rng.randint(6, 12)) * rng.choice((1, -1))
        base = rng.choice((0, 360, -360, 720))
        a = base + d
        spelled = rng.choice((decimal_text(a), '%d/%d' % (a.numerator, a.denominator)))
        for line, v in (('1-cos(%s)' % spelled, 1 - trig('cos', a)),
                        ('sin(%s)*180/π-(%s-%d)' % (spelled, spelled, base), trig('sin', a) * 180 / mp.pi - volume.mpq(d))):
            for flags in MODES:
                out.append((flags, (), 'approx(%s)' % line if flags in MODES[:2] else line, want(v)))
    # Angles typed with more digits than a real holds.
    for _ in range(60):
        base = rng.choice((0, 90, 180, 270, 360, -90, 45, 30, 60, 123))
        m = rng.randint(12, 18)
        d = Fraction(rng.randint(10 ** (m - 6), 10 ** (m - 3)), 10 ** m) * rng.choice((1, -1))
        a = base + d
        spelled = decimal_text(a)
        fn = rng.choice(('sin', 'cos', 'tan'))
        line, v = '%s(%s)' % (fn, spelled), trig(fn, a)
        if base in (90, 270, -90) and fn == 'sin' or base in (0, 180, 360) and fn == 'cos':
            s = int(mp.nint(trig(fn, Fraction(base))))
            line, v = '%d-%s' % (s, line), s - v
        for flags in MODES:
            out.append((flags, (), 'approx(%s)' % line if flags in MODES[:2] else line, want(v)))
    return out


RADIAN_MODES = (('--angle', 'rad'), ('--complex', '--angle', 'rad'), ('--decimal', '--angle', 'rad'),
                ('--decimal', '--complex', '--angle', 'rad'))


def strict(v):
    """Every digit shown must be v's own rounding (v at 200 digits)."""
    return ['R0'] if v == 0 else ['R' + mp.nstr(v, 25, min_fixed=-10**6, max_fixed=10**6).replace('e', 'E')]


def complex_want(z):
    """The 13-digit parts of z (either neighbour next to a tie)."""
    z = mp.mpc(z)
    res = volume.accepted(z.real) if z.real != 0 else ['0']
    ims = volume.accepted(z.imag) if z.imag != 0 else ['0']
    return ['(%s,%s)' % (a, b) for a in res for b in ims]


def typed(flags, line):
    """The line as a mode types it: Standard mode under approx(."""
    return line if '--decimal' in flags else 'approx(%s)' % line


def rad(f, a):
    x = volume.mpq(a)
    return {'sin': mp.sin, 'cos': mp.cos, 'tan': mp.tan}[f](x)


def offset(rng, least, most):
    """A small signed exact decimal, 1 to 99 units of 10^-m."""
    return Fraction(rng.randint(1, 99), 10 ** rng.randint(least, most)) * rng.choice((1, -1))


def family_cases():
    """The forms the exact-angle reading did not reach: complex sums whose
    real part cancels, roots and ln of negative cancelling values (Non-Real
    in Real mode), functions of a cancelling difference, a with giving the
    angle, identities that are 0 and one a hair off, values down to 1E-130,
    the inverse functions in both units, Radian constants that cancel and
    plain values that do not (Degree and Radian), every mode. mpmath at 200
    digits; every digit shown must be the value's own rounding. Their own
    seed: the cases above stay as they were."""
    rng = random.Random(3617)
    out = []
    with mp.workdps(200):
        def add(modes, line, real_want, complex_want_=None):
            for flags in modes:
                want = complex_want_ if complex_want_ is not None and '--complex' in flags else real_want
                out.append((flags, (), typed(flags, line), want))
        complex_modes = (MODES[1], MODES[3])
        # Complex sums: the real part cancels beside 180 (or 0), the imaginary beside 90.
        for _ in range(60):
            base, bbase = rng.choice((180, 0, -180, 540)), rng.choice((90, -270, 450, 270))
            a, b = base + offset(rng, 2, 9), bbase + offset(rng, 2, 10)
            c, s = -int(mp.cospi(Fraction(base, 180))), int(mp.sinpi(Fraction(bbase, 180)))
            line = '(%d+cos(%s))+(%d-sin(%s))*_i' % (c, decimal_text(a), s, decimal_text(b))
            add(complex_modes, line, None, complex_want(mp.mpc(c + trig('cos', a), s - trig('sin', b))))
        # Roots and ln of a negative cancelling value.
        for _ in range(70):
            form = rng.choice(('sin90', 'cos0', 'tan45'))
            if form == 'sin90':
                a = rng.choice((90, 450, -270)) + offset(rng, 2, 10)
                inner, u = 'sin(%s)-1' % decimal_text(a), trig('sin', a) - 1
            elif form == 'cos0':
                a = rng.choice((0, 360, -360)) + offset(rng, 2, 9)
                inner, u = 'cos(%s)-1' % decimal_text(a), trig('cos', a) - 1
            else:
                a = 45 - abs(offset(rng, 3, 10))
                inner, u = 'tan(%s)-1' % decimal_text(a), trig('tan', a) - 1
            for line, z, even in (('(%s)^(1/2)' % inner, mp.sqrt(mp.mpc(u)), True),
                                  ('√(%s)' % inner, mp.sqrt(mp.mpc(u)), True),
                                  ('(%s)^(1/3)' % inner, mp.power(mp.mpc(u), mp.mpf(1) / 3), False),
                                  ('ln(%s)' % inner, mp.log(mp.mpc(u)), True),
                                  ('2*(%s)^(3/2)+1' % inner, 2 * mp.power(mp.mpc(u), mp.mpf(3) / 2) + 1, True)):
                real = ['!'] if even else strict(-mp.cbrt(-u))
                if line.startswith('(') and line.endswith('(1/3)') and rng.random() < 0.5:
                    continue
                add(MODES, line, real, complex_want(z))
        # Functions of a cancelling difference, and a with giving the angle.
        for _ in range(60):
            a = rng.choice((90, 450)) + offset(rng, 1, 9)
            b = rng.choice((0, 360)) + offset(rng, 1, 7)
            d1, d2 = 1 - trig('sin', a), 1 - trig('cos', b)
            rows = [('sin(1-sin(%s))' % decimal_text(a), mp.sinpi(d1 / 180)),
                    ('cos(90-(1-cos(%s)))' % decimal_text(b), mp.cospi((90 - d2) / 180)),
                    ('tan(1-sin(%s))*2' % decimal_text(a), 2 * mp.tan(d1 * mp.pi / 180)),
                    ('(1-sin(x))|x=%s' % decimal_text(a), d1),
                    ('(1-cos(x))|x=%s' % decimal_text(b), d2),
                    ('(tan(x)-1)|x=%s' % decimal_text(45 + offset(rng, 2, 9)), None),
                    ('sin(%s)^2-1+cos(%s)^2' % (decimal_text(a), decimal_text(a)), mp.mpf(0)),
                    ('sin(%s)^2-1+cos(%s)^2' % (decimal_text(a), decimal_text(a + offset(rng, 6, 9))), None)]
            for line, v in rows:
                if v is None:
                    # Worked out from the line itself.
                    if line.startswith('(tan'):
                        t = Fraction(line.split('=')[1])
                        v = trig('tan', t) - 1
                    else:
                        p, q = [Fraction(x.split(')')[0]) for x in line.replace('sin(', '|').replace('cos(', '|').split('|')[1:]]
                        v = trig('sin', p) ** 2 - 1 + trig('cos', q) ** 2
                add(MODES, line, strict(v))
        # Values down to 1E-130.
        for _ in range(30):
            m, e = rng.randint(1, 99), rng.randint(26, 42)
            x = mp.mpf(m) / mp.mpf(10) ** e
            add(MODES, 'sin(%d_E-%d)*180/π-%d_E-%d' % (m, e, m, e), strict(mp.sinpi(x / 180) * 180 / mp.pi - x))
        # Inverse functions of typed decimals, both units.
        for _ in range(80):
            if rng.random() < 0.7:
                x = Fraction(rng.randint(-999999, 999999), 10 ** rng.randint(1, 6))
                if abs(x) > 1:
                    x = x / 10 ** len(str(abs(x.numerator)))
            else:
                x = (1 - Fraction(rng.randint(1, 99), 10 ** rng.randint(3, 12))) * rng.choice((1, -1))
            for name, f in (('sin⁻¹', mp.asin), ('cos⁻¹', mp.acos), ('tan⁻¹', mp.atan)):
                v = f(volume.mpq(x))
                add(MODES, '%s(%s)' % (name, decimal_text(x)), strict(v * 180 / mp.pi))
                add(RADIAN_MODES, '%s(%s)' % (name, decimal_text(x)), strict(v))
        # Radian constants that cancel.
        for _ in range(80):
            half_pi = Fraction(15707963267948966, 10 ** 16)
            a = Fraction(round(half_pi * 10 ** 7), 10 ** 7) + offset(rng, 6, 10)
            b = offset(rng, 2, 7)
            c = Fraction(31415926, 10 ** 7) + offset(rng, 7, 10)
            t = Fraction(7853981, 10 ** 7) + offset(rng, 7, 10)
            rows = [('1-sin(%s)' % decimal_text(a), 1 - rad('sin', a)),
                    ('1-cos(%s)' % decimal_text(b), 1 - rad('cos', b)),
                    ('sin(%s)' % decimal_text(c), rad('sin', c)),
                    ('tan(%s)-1' % decimal_text(t), rad('tan', t) - 1),
                    ('%s-sin(%s)' % (decimal_text(b), decimal_text(b)), volume.mpq(b) - rad('sin', b)),
                    ('1/(1-cos(%s))' % decimal_text(b), 1 / (1 - rad('cos', b))),
                    ('sin(1-sin(%s))' % decimal_text(a), mp.sin(1 - rad('sin', a))),
                    ('1-sin(%d/%d)' % (a.numerator, a.denominator), 1 - rad('sin', a))]
            for line, v in rows:
                add(RADIAN_MODES, line, strict(v))
            u = rad('sin', a) - 1
            add(RADIAN_MODES, '(sin(%s)-1)^(1/2)' % decimal_text(a), ['!'] if u < 0 else strict(mp.sqrt(u)),
                complex_want(mp.sqrt(mp.mpc(u))))
        # Plain values that do not cancel, both units.
        for _ in range(120):
            a = Fraction(rng.randint(-400000, 400000), 10 ** rng.randint(1, 5))
            b = Fraction(rng.randint(-4000, 4000), 10 ** rng.randint(0, 3))
            for modes, f in ((MODES, lambda n, x: trig(n, x)), (RADIAN_MODES, lambda n, x: rad(n, x))):
                A, B = decimal_text(a), decimal_text(b)
                rows = [('sin(%s)+cos(%s)' % (A, B), f('sin', a) + f('cos', b)),
                        ('7*sin(%s)-2' % A, 7 * f('sin', a) - 2),
                        ('ln(2+sin(%s))' % A, mp.log(2 + f('sin', a))),
                        ('√(3+cos(%s))*sin(%s)' % (A, B), mp.sqrt(3 + f('cos', a)) * f('sin', b)),
                        ('sin(%s)/cos(%s)' % (A, A), f('tan', a) if f('cos', a) != 0 else None)]
                for line, v in rows:
                    if v is not None and rng.random() < 0.5:
                        add(modes, line, strict(v))
    return out


if __name__ == '__main__':
    if '--families' in sys.argv:
        chosen = family_cases()
    else:
        chosen = cases() if '--approx-only' in sys.argv else cases() + more_cases() + family_cases()
    volume.check(chosen, NEW, OLD, OUT)
