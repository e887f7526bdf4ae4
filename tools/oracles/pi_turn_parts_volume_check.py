#!/usr/bin/env python3
"""Volume check of complex values whose angle is a rational multiple of
pi: both casline builds against mpmath at 50 digits, each part rounded
half up to 13 digits, either neighbour next to a tie.

Families:
- sin, cos and tan of q*pi + y*i in radians (Complex Decimal typed, and
  approx( in Complex Standard mode); a part that is exactly 0 (sin or cos
  of q*pi is 0) must print 0;
- e to x + q*pi*i for q not a multiple of 1/2 (and the multiples, which
  must keep their exact zero part);
- sin, cos and tan of -45, 45, 135, 225 degrees beside a small imaginary
  part;
- neighbours: the same functions of complex angles with no pi, real
  angles q*pi in Real mode, and Real mode lines of e^(x+q*pi).

Writes summary.txt to OUT_DIR, and with --vectors the lines wrong before
and a sample to tools/oracles/numeric/pi_turn_parts.txt
(thirteen_digit_volume.py describes the rows).

Run:  python3 tools/oracles/pi_turn_parts_volume_check.py NEW_BIN OLD_BIN [OUT_DIR] [--vectors]
"""
from fractions import Fraction
import random

import mpmath as mp

import thirteen_digit_volume as volume

mp.mp.dps = 50
NEW, OLD, OUT, VECTOR_FILE = volume.arguments('pi_turn_parts.txt')

DEC_REAL, DEC_COMPLEX, STD_REAL, STD_COMPLEX = volume.DEC_REAL, volume.DEC_COMPLEX, volume.STD_REAL, volume.STD_COMPLEX
mpq = volume.mpq
DEG = ('--angle', 'deg')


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


def pi_text(q):
    if q == 1:
        return 'π'
    if q == -1:
        return '-π'
    if q.denominator == 1:
        return '%dπ' % q.numerator
    top = {1: '', -1: '-'}.get(q.numerator, str(q.numerator))
    return '%sπ/%d' % (top, q.denominator)


def cos_sin_pi(q):
    """cos and sin of q*pi, exact 0 and +-1 at multiples of 1/2."""
    half = q * 2
    if half.denominator == 1:
        return [(1, 0), (0, 1), (-1, 0), (0, -1)][half.numerator % 4]
    return mp.cos(mpq(q) * mp.pi), mp.sin(mpq(q) * mp.pi)


def trig_parts(name, c, s, y):
    """f(a + y i) from cos a, sin a (exact zeros kept)."""
    ch, sh = mp.cosh(y), mp.sinh(y)
    if name == 'sin':
        return (s * ch if s else 0), (c * sh if c else 0)
    if name == 'cos':
        return (c * ch if c else 0), (-s * sh if s else 0)
    den = c * c + sh * sh
    return (s * c / den if s * c else 0), sh * ch / den


def random_q(rng):
    kind = rng.randint(0, 3)
    if kind == 0:
        return Fraction(rng.randint(-12, 12), 2)
    if kind == 1:
        return Fraction(rng.randint(-40, 40), rng.choice([3, 4, 5, 6, 8, 12]))
    if kind == 2:
        return Fraction(rng.randint(-2000, 2000), rng.choice([7, 9, 11, 13, 17, 100]))
    return Fraction(rng.randint(-10**6, 10**6), 2)


def random_y(rng):
    """(text, Fraction) of an imaginary part: whole, fraction or typed."""
    kind = rng.randint(0, 2)
    if kind == 0:
        n = rng.choice([1, 2, -1, 3, -2, 5, 10, -7, 20])
        return str(n), Fraction(n), False
    if kind == 1:
        p, q = rng.randint(-60, 60) or 1, rng.choice([3, 7, 9, 13, 100])
        f = Fraction(p, q)
        return '(%d/%d)' % (p, q), f, False
    v = round(rng.uniform(-12, 12), rng.randint(1, 5)) or 0.5
    return repr(v), Fraction(repr(v)), True


def line_of(head, a, yt):
    sign = '' if yt.startswith('-') else '+'
    return '%s(%s%s%s*ⅈ)' % (head, a, sign, yt)


def trig_cases(rng):
    out = []
    for _ in range(900):
        q = random_q(rng)
        yt, y, typed = random_y(rng)
        name = rng.choice(['sin', 'cos', 'tan'])
        c, s = cos_sin_pi(q)
        value = trig_parts(name, c, s, mpq(y))
        want = complex_want(*value)
        if want is None:
            continue
        line = line_of(name, pi_text(q), yt)
        out.append((DEC_COMPLEX, (), line, want))
        if not typed:
            out.append((STD_COMPLEX, (), 'approx(%s)' % line, want))
    return out


def exp_cases(rng):
    out = []
    xs = [('0.5', Fraction(1, 2)), ('1/3', Fraction(1, 3)), ('2', Fraction(2)), ('-1.25', Fraction(-5, 4)),
          ('0', Fraction(0)), ('3/7', Fraction(3, 7)), ('-2', Fraction(-2)), ('0.1', Fraction(1, 10)),
          ('10', Fraction(10)), ('-7/3', Fraction(-7, 3)), ('2.75', Fraction(11, 4))]
    for _ in range(700):
        xt, x = rng.choice(xs)
        q = random_q(rng)
        c, s = cos_sin_pi(q)
        scale = mp.exp(mpq(x))
        line = 'ℯ^(%s+%s*ⅈ)' % (xt, pi_text(q)) if xt != '0' else 'ℯ^(%s*ⅈ)' % pi_text(q)
        want = complex_want(scale * c if c else 0, scale * s if s else 0)
        if want is None:
            continue
        out.append((DEC_COMPLEX, (), line, want))
        if '.' not in xt:
            out.append((STD_COMPLEX, (), 'approx(%s)' % line, want))
    return out


def degree_cases(rng):
    out = []
    for _ in range(250):
        a = rng.choice([-45, 45, 135, -135, 225, 315, -315, 405])
        v = rng.choice([round(rng.uniform(-0.5, 0.5), rng.randint(1, 4)), rng.choice([0.1, 0.01, -0.01, 0.001])])
        v = v or 0.01
        yt = repr(v)
        name = rng.choice(['sin', 'cos', 'tan'])
        x = mp.mpf(a) * mp.pi / 180
        c, s = mp.cos(x), mp.sin(x)
        value = trig_parts(name, c, s, mp.mpf(yt) * mp.pi / 180)
        want = complex_want(*value)
        if want is None:
            continue
        out.append((DEC_COMPLEX + DEG, (), line_of(name, str(a), yt), want))
        p, d = Fraction(yt).numerator, Fraction(yt).denominator
        out.append((STD_COMPLEX + DEG, (), 'approx(%s)' % line_of(name, str(a), '(%d/%d)' % (p, d)), want))
    return out


def neighbour_cases(rng):
    out = []
    funcs = {'sin': mp.sin, 'cos': mp.cos, 'tan': mp.tan}
    for _ in range(300):
        a = Fraction(rng.randint(-300, 300), rng.choice([7, 10, 13]))
        yt, y, typed = random_y(rng)
        name = rng.choice(['sin', 'cos', 'tan', 'exp'])
        z = mp.mpc(mpq(a), mpq(y))
        w = mp.exp(z) if name == 'exp' else funcs[name](z)
        want = complex_want(w.real, w.imag)
        if want is None:
            continue
        if typed:
            # Beside a typed decimal the fraction part is worked out to 13
            # digits first.
            z = mp.mpc(mp.mpf(str(volume.rounded(mpq(a)))), mpq(y))
            w = mp.exp(z) if name == 'exp' else funcs[name](z)
            want += complex_want(w.real, w.imag) or []
        at = '(%d/%d)' % (a.numerator, a.denominator)
        line = line_of('ℯ^', at, yt).replace('ℯ^(', 'ℯ^(', 1) if name == 'exp' else line_of(name, at, yt)
        out.append((DEC_COMPLEX, (), line, want))
    for _ in range(250):
        q = random_q(rng) + Fraction(rng.choice([0, 1, -1]), rng.choice([5, 9]))
        name = rng.choice(['sin', 'cos', 'tan'])
        c, s = cos_sin_pi(q)
        if name == 'tan':
            if c == 0:
                continue
            v = s / c if s else 0
        else:
            v = s if name == 'sin' else c
        want = volume.accepted(v)
        flags = rng.choice([DEC_REAL, DEC_COMPLEX])
        out.append((flags, (), '%s(%s)' % (name, pi_text(q)), want))
        out.append((STD_REAL, (), 'approx(%s(%s))' % (name, pi_text(q)), want))
    for _ in range(60):
        q = random_q(rng)
        x = Fraction(rng.randint(-20, 20), rng.choice([1, 3, 4]))
        v = mp.exp(mpq(x) + mpq(q) * mp.pi)
        out.append((DEC_REAL, (), 'ℯ^((%d/%d)+%s)' % (x.numerator, x.denominator, pi_text(q)), volume.accepted(v)))
    return out


def cases():
    rng = random.Random(31)
    out = trig_cases(rng) + exp_cases(rng) + degree_cases(rng) + neighbour_cases(rng)
    return [(flags, setup, line, [w if w.startswith('(') else '(%s,0)' % w for w in want])
            for flags, setup, line, want in out]


if __name__ == '__main__':
    volume.check(cases(), NEW, OLD, OUT, VECTOR_FILE,
                 '# Generated by tools/oracles/pi_turn_parts_volume_check.py; do not edit.\n')
