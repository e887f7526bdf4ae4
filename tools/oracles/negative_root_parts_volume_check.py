#!/usr/bin/env python3
"""Volume check of complex constants shown in decimals: both casline builds
against mpmath at 50 digits, each part rounded half up to 13 digits, either
neighbour next to a tie.

Families:
- roots p/q of negative constants (pi, e, roots, sin, cos, tan and ln of
  exact angles and ratios, sums that cancel), Complex Decimal typed and
  approx( in Complex Standard mode; a part that is exactly 0 (a square
  root, q dividing 2p) must print 0;
- powers and products of such roots: ((c)^(1/q))^n, (c)^(a)*(c)^(b),
  k*(c)^(p/q), 1+(c)^(p/q), (c)^(p/q)/d, which the exact form keeps as
  identities;
- a^(x + q*pi*i/ln a) for a positive rational a (e^(q pi i) in disguise),
  e^x*e^(q*pi*i) and a^(y*i) with no pi;
- approx( of exact real values of trigonometric functions of k*pi/n and of
  radicals in Real and Complex mode, with the Decimal lines beside them;
- degree sin, cos and tan beside a small imaginary part;
- neighbours: Real-mode odd roots of the same constants (real roots),
  complex literals of exact parts, roots of negative whole numbers and
  fractions.

Writes summary.txt to OUT_DIR, and with --vectors the lines wrong before
and a sample to tools/oracles/numeric/negative_root_parts.txt
(thirteen_digit_volume.py describes the rows).

Run:  python3 tools/oracles/negative_root_parts_volume_check.py NEW_BIN OLD_BIN [OUT_DIR] [--vectors]
"""
from fractions import Fraction
import random

import mpmath as mp

import thirteen_digit_volume as volume

mp.mp.dps = 50
NEW, OLD, OUT, VECTOR_FILE = volume.arguments('negative_root_parts.txt')

DEC_REAL, DEC_COMPLEX, STD_REAL, STD_COMPLEX = volume.DEC_REAL, volume.DEC_COMPLEX, volume.STD_REAL, volume.STD_COMPLEX
mpq = volume.mpq
DEG = ('--angle', 'deg')

# Negative constants: text and value.
INNERS = [
    ('-pi', lambda: -mp.pi),
    ('1-pi', lambda: 1 - mp.pi),
    ('2-_e', lambda: 2 - mp.e),
    ('sin(-pi/7)', lambda: mp.sin(-mp.pi / 7)),
    ('cos(4pi/5)', lambda: mp.cos(4 * mp.pi / 5)),
    ('ln(1/3)', lambda: mp.log(mp.mpf(1) / 3)),
    ('-sqrt(2)', lambda: -mp.sqrt(2)),
    ('tan(-pi/9)', lambda: mp.tan(-mp.pi / 9)),
    ('3-pi', lambda: 3 - mp.pi),
    ('-_e', lambda: -mp.e),
    ('1-sqrt(3)', lambda: 1 - mp.sqrt(3)),
    ('-pi^2', lambda: -mp.pi ** 2),
    ('cos(3)', lambda: mp.cos(3)),
    ('sin(-4999pi/1000)', lambda: mp.sin(-4999 * mp.pi / 1000)),
    ('cos(-1001pi/2000)', lambda: mp.cos(-1001 * mp.pi / 2000)),
    ('sin(-pi/5)', lambda: mp.sin(-mp.pi / 5)),
    ('-pi/4', lambda: -mp.pi / 4),
    ('1-_e^2', lambda: 1 - mp.e ** 2),
    ('-ln(2)', lambda: -mp.log(2)),
    ('sqrt(2)-sqrt(3)', lambda: mp.sqrt(2) - mp.sqrt(3)),
    ('cos(1244pi/2000)', lambda: mp.cos(1244 * mp.pi / 2000)),
    ('-2^(1/3)', lambda: -mp.cbrt(2)),
    ('_e-pi', lambda: mp.e - mp.pi),
    ('-3*pi', lambda: -3 * mp.pi),
]
NUMBERS = [('-2', Fraction(-2)), ('-3/7', Fraction(-3, 7)), ('-5', Fraction(-5)), ('-10', Fraction(-10)),
           ('-1/2', Fraction(-1, 2)), ('-27', Fraction(-27))]
EXPONENTS = [Fraction(1, 2), Fraction(1, 3), Fraction(2, 3), Fraction(-1, 3), Fraction(5, 3), Fraction(1, 5),
             Fraction(2, 5), Fraction(1, 6), Fraction(5, 6), Fraction(3, 4), Fraction(-2, 3), Fraction(4, 3),
             Fraction(1, 7), Fraction(-1, 2), Fraction(3, 2), Fraction(1, 4), Fraction(7, 6), Fraction(-5, 6)]


def complex_want(re_, im_):
    """Accepted "(re,im)" texts (0 for an exact zero part); None where a
    non-zero part is too small beside the other to be judged."""
    size = max(abs(re_), abs(im_))
    if size == 0 or size > 1e300:
        return None
    for part in (re_, im_):
        if part != 0 and abs(part) < 1e-12 * size:
            return None
    return ['(%s,%s)' % (a, b) for a in volume.accepted(re_) for b in volume.accepted(im_)]


def cis_pi(q):
    """cos and sin of q*pi, exact 0 and +-1 at multiples of 1/2."""
    half = q * 2
    if half.denominator == 1:
        return [(1, 0), (0, 1), (-1, 0), (0, -1)][half.numerator % 4]
    return mp.cos(mpq(q) * mp.pi), mp.sin(mpq(q) * mp.pi)


def polar(m, q, scale=1, shift=0):
    """shift + scale * m * e^(q pi i), its exact zero parts kept."""
    c, s = cis_pi(q)
    re_ = shift + (scale * m * c if c else 0)
    im_ = scale * m * s if s else 0
    return complex_want(re_, im_)


def frac_text(f):
    return str(f.numerator) if f.denominator == 1 else '%d/%d' % (f.numerator, f.denominator)


def both_modes(out, line, want):
    """The line typed in Complex Decimal and under approx( in Complex."""
    if want is None:
        return
    out.append((DEC_COMPLEX, (), line, want))
    out.append((STD_COMPLEX, (), 'approx(%s)' % line, want))


def root_cases():
    out = []
    for text, value in INNERS:
        c = value()
        assert c < 0, text
        for e in EXPONENTS:
            both_modes(out, '(%s)^(%s)' % (text, frac_text(e)), polar(abs(c) ** mpq(e), e))
    for text, c in NUMBERS:
        for e in EXPONENTS[:8]:
            both_modes(out, '(%s)^(%s)' % (text, frac_text(e)), polar(abs(mpq(c)) ** mpq(e), e))
    return out


def power_cases(rng):
    out = []
    for text, value in INNERS:
        m = abs(value())
        for q in (2, 3, 4, 5, 6):
            for n in (q, 2 * q, 2, q + 1, -q):
                root = '(%s)^(1/%d)' % (text, q)
                both_modes(out, '(%s)^(%d)' % (root, n), polar(m ** (mp.mpf(n) / q), Fraction(n, q)))
            a = Fraction(1, q)
            b = Fraction(q - 1, q)
            both_modes(out, '(%s)^(%s)*(%s)^(%s)' % (text, frac_text(a), text, frac_text(b)),
                       polar(m ** (mpq(a + b)), a + b))
        for _ in range(4):
            e = rng.choice(EXPONENTS)
            k = rng.choice([Fraction(3), Fraction(-2), Fraction(1, 3), Fraction(5, 7)])
            power = '(%s)^(%s)' % (text, frac_text(e))
            both_modes(out, '%s*%s' % (frac_text(k) if k.denominator == 1 else '(%s)' % frac_text(k), power),
                       polar(m ** mpq(e), e, scale=mpq(k)))
            both_modes(out, '1+%s' % power, polar(m ** mpq(e), e, shift=1))
            both_modes(out, '%s/pi' % power, polar(m ** mpq(e) / mp.pi, e))
            both_modes(out, 'sqrt(2)*%s' % power, polar(m ** mpq(e) * mp.sqrt(2), e))
    return out


def exp_cases(rng):
    out = []
    bases = [('2', Fraction(2)), ('3', Fraction(3)), ('10', Fraction(10)), ('1/2', Fraction(1, 2)),
             ('5/2', Fraction(5, 2)), ('7', Fraction(7))]
    for _ in range(260):
        bt, b = rng.choice(bases)
        q = Fraction(rng.randint(-24, 24), rng.choice([1, 2, 3, 4, 6, 8]))
        if q == 0:
            continue
        x = rng.choice([Fraction(0), Fraction(1), Fraction(-2), Fraction(1, 2), Fraction(3, 4)])
        qt = frac_text(q)
        angle = '(%s)*π*ⅈ/ln(%s)' % (qt, bt) if q.denominator != 1 else '%s*π*ⅈ/ln(%s)' % (qt, bt)
        exponent = angle if x == 0 else '%s+%s' % (frac_text(x), angle)
        scale = mpq(b) ** mpq(x)
        both_modes(out, '(%s)^(%s)' % (bt, exponent), polar(scale, q))
    for _ in range(120):
        x = rng.choice([('2.5', Fraction(5, 2)), ('1/3', Fraction(1, 3)), ('2', Fraction(2)), ('-1', Fraction(-1)),
                        ('0.5', Fraction(1, 2))])
        q = Fraction(rng.randint(-12, 12), rng.choice([3, 4, 5, 6, 8])) or Fraction(1, 4)
        line = 'ℯ^(%s)*ℯ^(%s*π*ⅈ)' % (x[0], '(%s)' % frac_text(q))
        want = polar(mp.exp(mpq(x[1])), q)
        if want is None:
            continue
        out.append((DEC_COMPLEX, (), line, want))
        if '.' not in x[0]:
            out.append((STD_COMPLEX, (), 'approx(%s)' % line, want))
    for bt, b in bases:
        for y in (1, 2, -3, Fraction(1, 2)):
            w = mp.power(mpq(b), mp.mpc(0, mpq(Fraction(y))))
            both_modes(out, '(%s)^(%s*ⅈ)' % (bt, '(%s)' % frac_text(Fraction(y))), complex_want(w.real, w.imag))
    return out


def real_cases(rng):
    out = []
    for n in (3, 4, 5, 6, 8, 10, 12):
        for k in range(-2 * n, 2 * n + 1):
            if Fraction(k, n).denominator == 1:
                continue
            for name in ('sin', 'cos', 'tan'):
                if name == 'tan' and Fraction(2 * k, n).denominator == 1:
                    continue
                c, s_ = cis_pi(Fraction(k, n))
                v = s_ if name == 'sin' else c if name == 'cos' else (s_ / c if s_ else 0)
                line = '%s(%dπ/%d)' % (name, k, n)
                want = ['(%s,0)' % w for w in volume.accepted(v)]
                flags = rng.choice([STD_REAL, STD_COMPLEX])
                out.append((flags, (), 'approx(%s)' % line, want))
                if rng.random() < 0.3:
                    out.append((rng.choice([DEC_REAL, DEC_COMPLEX]), (), line, want))
    radicals = [('2^(1/3)', mp.cbrt(2)), ('π^(1/3)', mp.cbrt(mp.pi)), ('√(2)+√(3)', mp.sqrt(2) + mp.sqrt(3)),
                ('ln(2)', mp.log(2)), ('π/7', mp.pi / 7), ('ℯ^(1/3)', mp.exp(mp.mpf(1) / 3)),
                ('√(5-2√(5))', mp.sqrt(5 - 2 * mp.sqrt(5))), ('2^(1/3)/2', mp.cbrt(2) / 2),
                ('3^(1/5)', mp.mpf(3) ** (mp.mpf(1) / 5)), ('(π-1)^(1/3)', mp.cbrt(mp.pi - 1)),
                ('√(3)/2', mp.sqrt(3) / 2), ('7^(2/3)', mp.mpf(7) ** (mp.mpf(2) / 3))]
    for text, v in radicals:
        want = ['(%s,0)' % w for w in volume.accepted(v)]
        for flags in (STD_REAL, STD_COMPLEX):
            out.append((flags, (), 'approx(%s)' % text, want))
        out.append((DEC_REAL, (), text, want))
    # The same functions of whole and half degrees.
    for _ in range(160):
        d = Fraction(rng.randint(-720, 720), rng.choice([1, 1, 2, 4]))
        name = rng.choice(['sin', 'cos', 'tan'])
        if name == 'tan' and (d / 90).denominator == 1 and (d / 90).numerator % 2:
            continue
        c, s_ = cis_pi(d / 180)
        v = s_ if name == 'sin' else c if name == 'cos' else (s_ / c if s_ else 0)
        want = ['(%s,0)' % w for w in volume.accepted(v)]
        line = '%s(%s)' % (name, frac_text(d) if d.denominator == 1 else '(%s)' % frac_text(d))
        out.append((rng.choice([STD_REAL, STD_COMPLEX]) + DEG, (), 'approx(%s)' % line, want))
        out.append((rng.choice([DEC_REAL, DEC_COMPLEX]) + DEG, (), line, want))
    # Real-mode odd roots of the negative constants: the real root.
    for text, value in INNERS:
        c = value()
        for e in (Fraction(1, 3), Fraction(2, 3), Fraction(1, 5), Fraction(-1, 3)):
            v = abs(c) ** mpq(e) * (-1 if e.numerator % 2 else 1)
            want = ['(%s,0)' % w for w in volume.accepted(v)]
            line = '(%s)^(%s)' % (text, frac_text(e))
            out.append((DEC_REAL, (), line, want))
            out.append((STD_REAL, (), 'approx(%s)' % line, want))
    return out


def degree_cases(rng):
    out = []
    for _ in range(200):
        a = rng.choice([30, 45, 60, -45, -60, 135, 1, 10, Fraction(1, 3), Fraction(7, 2), 89, 120])
        v = rng.choice([0.001, -0.001, 0.01, 0.0005, 0.002])
        name = rng.choice(['sin', 'cos', 'tan'])
        z = mp.mpc(mpq(Fraction(a)), mp.mpf(repr(v))) * mp.pi / 180
        w = {'sin': mp.sin, 'cos': mp.cos, 'tan': mp.tan}[name](z)
        want = complex_want(w.real, w.imag)
        if want is None:
            continue
        at = str(a) if isinstance(a, int) else frac_text(a)
        out.append((DEC_COMPLEX + DEG, (), '%s(%s+%s*ⅈ)' % (name, at, repr(v)), want))
        f = Fraction(repr(v))
        out.append((STD_COMPLEX + DEG, (), 'approx(%s(%s+(%s)*ⅈ))' % (name, at, frac_text(f)), want))
    return out


def literal_cases(rng):
    out = []
    for _ in range(120):
        a = Fraction(rng.randint(-50, 50), rng.choice([1, 3, 7, 9]))
        b = Fraction(rng.randint(-50, 50) or 1, rng.choice([1, 3, 7, 11]))
        root = rng.choice([('√(2)', mp.sqrt(2)), ('π', mp.pi), ('ℯ', mp.e), ('3^(1/3)', mp.cbrt(3))])
        line = '(%s)+(%s)*%s*ⅈ' % (frac_text(a), frac_text(b), root[0])
        both_modes(out, line, complex_want(mpq(a), mpq(b) * root[1]))
    return out


def cases():
    rng = random.Random(32)
    out = root_cases() + power_cases(rng) + exp_cases(rng) + real_cases(rng) + degree_cases(rng) + literal_cases(rng)
    return [(flags, setup, line, [w if w.startswith('(') else '(%s,0)' % w for w in want])
            for flags, setup, line, want in out]


if __name__ == '__main__':
    volume.check(cases(), NEW, OLD, OUT, VECTOR_FILE,
                 '# Generated by tools/oracles/negative_root_parts_volume_check.py; do not edit.\n')
