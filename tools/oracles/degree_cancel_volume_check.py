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


if __name__ == '__main__':
    chosen = cases() if '--approx-only' in sys.argv else cases() + more_cases()
    volume.check(chosen, NEW, OLD, OUT)
