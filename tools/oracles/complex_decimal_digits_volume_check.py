#!/usr/bin/env python3
"""Volume check of decimal values of sin, cos, tan, sinh, cosh, tanh and exp
of complex numbers with exact parts (integers, fractions) or typed
decimal parts, in Complex Decimal mode and through approx( in Complex
Standard mode, radians; both casline builds against mpmath at 60 digits,
each part rounded half up to 13 digits. A part that cancels (sin x cosh y
next to a zero of sin x) or that is too small beside the other part to be
fixed by a double kernel (below 1E-12 of the larger part) is left out.
Beside a typed decimal part the value at the parts' 13 digits is accepted
too (Decimal mode works a fraction out before the number is formed).

With --constants it checks complex constants instead, each part the
true value rounded once and a part that is 0 by the form 0 (mpmath at 50
digits), in Radian and Degree, Decimal and approx(, Real and Complex:
- a^(x+y*i) without pi for rational, e and root bases a, and such powers
  times a rational;
- a factor times e^x and e^(q*pi*i), and e^x*e^(q*pi*i) beside a rational;
- powers of roots of negative constants whose zero part appears only once
  the powers are multiplied out (((-2)^(1/3))^3 is -2), and products of
  roots of one base;
- square and other roots of sin, cos and tan of whole and half degrees
  (and of their radian forms k*pi/n), the principal root of a negative
  value in Complex mode, the real root in Real mode;
- a root base to a power q*pi*i/ln(base), which is e^(q*pi*i).

With --products it checks products, quotients, powers and roots of
complex constants a + b*i with parts of integers, fractions, pi, e,
radicals and ln 2 (mpmath at 50 digits, each part rounded once, in Radian
and Degree, Decimal and approx(, Complex):
- c*e^(q*pi*i) and (a+b*i)*e^(q*pi*i) for such constants c, a and b;
- (a+b*i)*(c+d*i), (a+b*i)/(c+d*i) and k*(a+b*i)^n;
- principal roots (a+b*i)^(p/q), sqrt(a+b*i), ((a+b*i)^(1/n))^m, and
  roots of i and of imaginary constants;
- whole powers ((a+b*i)^(1/n))^(n*j) of roots, which are (a+b*i)^j (all
  of them kept in the vectors, each right line);
- k*a^(u+v*i) where v ln a lies near a zero of the cosine or the sine, so
  that one part is small beside the other (3*(5/2)^(1-12/7*i)).

With --outer it checks abs, arg, ln, e^, sqrt and signum of such
quotients, products and roots ((1-2*i)/(-7+0*i), (a+b*i)/k, a quotient
plus c+d*i, sqrt(k*i), roots of a+b*i with integer or constant parts),
each part rounded once, in Radian and Degree (ln and e^ in Radian),
Decimal and approx(: the inner value is not rounded before the outer
function takes it.

With --degree it checks Degree-mode constants only, each part the true
value rounded once: whole powers of roots of sin, cos and tan of whole and
half degrees (((cos(160.5))^(1/4))^2 is i times a root, its real part 0
exactly) and, where the whole power n p/q is whole, of typed tenths of a
degree, in Complex and Real mode; and sin, cos and tan of a complex angle
whose real part is a fraction or a typed decimal and whose imaginary part
is small (sin(1/3+0.001i), taken on the exact angle), in Complex mode.

Writes summary.txt to OUT_DIR, and with --vectors the lines wrong before
and a sample to tools/oracles/numeric/complex_function_digits.txt (with
--constants complex_constant_digits.txt, with --products
complex_product_digits.txt, with --outer complex_outer_digits.txt, with
--degree degree_complex_digits.txt;
thirteen_digit_volume.py describes the rows; a complex answer is
"(re,im)").

With --trig it checks sin, cos and tan of complex constants with
constant parts, in Radian and Degree (the angle in degrees), a part that
is 0 exactly (sin(pi+pi*i)) 0; abs, arg and ln of roots of a + b*i and
of sums; (a+a*i)*e^(q*pi*i) with a rational, which q turns onto an axis; and
whole powers past 16 of roots ((z^(1/6))^18 is z^3); and sin, cos, tan,
ln, abs, arg and signum of a complex constant worked on further (/3, ^2,
*5/7, +sqrt(2)...), and any of them or sinh, cosh and tanh worked on by
arithmetic or a second function (2*sin(pi+pi*i), abs(sin(z)) in Degree,
read whole and rounded once): each part rounded once, mpmath at 50
digits, Decimal and approx(, Complex (complex_trig_digits.txt).

With --hyperbolic it checks sinh, cosh and tanh of complex constants
a+b*i and a+q*pi*i (a part 0 exactly there), Radian and Degree
(complex_hyperbolic_digits.txt); with --exponent e to complex constants
(beside quarter turns of pi too), a+b*i to complex powers and whole powers
of a+b*sqrt(3)*i whose zero part is 0 by value
(complex_exponent_digits.txt).

--also-old=BIN keeps in the vectors the lines wrong in a further old build
too.

Run:  python3 tools/oracles/complex_decimal_digits_volume_check.py NEW_BIN OLD_BIN [OUT_DIR] [--vectors]
      [--constants | --products | --outer | --degree | --trig | --hyperbolic | --exponent]
      [--also-old=BIN]
"""
from fractions import Fraction
import random
import sys

import mpmath as mp

import thirteen_digit_volume as volume
from negative_root_parts_volume_check import INNERS, cis_pi, complex_want, frac_text, mpq, polar

CONSTANTS = '--constants' in sys.argv
PRODUCTS = '--products' in sys.argv
DEGREE = '--degree' in sys.argv
OUTER = '--outer' in sys.argv
TRIG = '--trig' in sys.argv
HYPERBOLIC = '--hyperbolic' in sys.argv
EXPONENT = '--exponent' in sys.argv
mp.mp.dps = 50 if CONSTANTS or PRODUCTS or DEGREE or OUTER or TRIG or HYPERBOLIC or EXPONENT else 60
NEW, OLD, OUT, VECTOR_FILE = volume.arguments('complex_constant_digits.txt' if CONSTANTS else
                                              'complex_trig_digits.txt' if TRIG else
                                              'complex_hyperbolic_digits.txt' if HYPERBOLIC else
                                              'complex_exponent_digits.txt' if EXPONENT else
                                              'complex_product_digits.txt' if PRODUCTS else
                                              'degree_complex_digits.txt' if DEGREE else
                                              'complex_outer_digits.txt' if OUTER else
                                              'complex_function_digits.txt')
DEG = ('--angle', 'deg')

FUNCTIONS = {'sin': mp.sin, 'cos': mp.cos, 'tan': mp.tan, 'sinh': mp.sinh, 'cosh': mp.cosh, 'tanh': mp.tanh,
             'ℯ^': mp.exp}


def parts():
    rng = random.Random(23)
    out = []  # (text, value) of a real part
    for _ in range(40):
        p, q = rng.randint(-40, 40), rng.randint(2, 29)
        out.append(('%d/%d' % (p, q), mp.mpf(p) / q))
    for _ in range(20):
        v = round(rng.uniform(-4, 4), rng.randint(1, 6))
        out.append((repr(v), mp.mpf(repr(v))))
    for n in (1, 2, 3, -1, -2):
        out.append((str(n), mp.mpf(n)))
    return out


def want_of(*values):
    """Accepted "(re,im)" pairs: each value's parts rounded; None where a
    part is too small beside the other to be judged at 13 digits."""
    out = []
    for w in values:
        re_, im_ = w.real, w.imag
        size = abs(w)
        if size == 0 or size > 1e300 or abs(re_) < 1e-12 * size or abs(im_) < 1e-12 * size:
            return None
        out += ['(%s,%s)' % (a, b) for a in volume.accepted(re_) for b in volume.accepted(im_)]
    return sorted(set(out), key=out.index)


def cases():
    rng = random.Random(5)
    ps = parts()
    out = []
    for _ in range(330):
        (xt, x), (yt, y) = rng.choice(ps), rng.choice(ps)
        if y == 0:
            continue
        z = mp.mpc(x, y)
        ztext = '(%s%s%s*ⅈ)' % (xt, '+' if not yt.startswith('-') else '', yt)
        for name, f in FUNCTIONS.items():
            if name in ('sinh', 'cosh', 'tanh', 'ℯ^') and rng.random() < 0.5:
                continue
            line = '%s(%s)' % (name, ztext[1:-1]) if name != 'ℯ^' else 'ℯ^%s' % ztext
            if '.' in ztext:
                # Beside a typed decimal a fraction part is worked out to
                # 13 digits before the number is formed.
                rounded = mp.mpc(mp.mpf(str(volume.rounded(x))), mp.mpf(str(volume.rounded(y))))
                want = want_of(f(z), f(rounded))
                if want is not None:
                    out.append((('--decimal', '--complex'), (), line, want))
                continue
            want = want_of(f(z))
            if want is None:
                continue
            out.append((('--decimal', '--complex'), (), line, want))
            out.append((('--complex',), (), 'approx(%s)' % line, want))
    return out


def both_ways(out, line, want, modes=((), DEG), real=False):
    """The line typed in Complex Decimal and under approx( in Complex (Real
    Decimal and Real where real), in each angle mode given."""
    if want is None:
        return
    decimal, standard = (volume.DEC_REAL, volume.STD_REAL) if real else (volume.DEC_COMPLEX, volume.STD_COMPLEX)
    for angle in modes:
        out.append((decimal + angle, (), line, want))
        out.append((standard + angle, (), 'approx(%s)' % line, want))


def imaginary_power_cases(rng):
    """a^(x+y i) with no pi: e^(x ln a) turned by y ln a radians."""
    out = []
    bases = [('2', mp.mpf(2)), ('3', mp.mpf(3)), ('10', mp.mpf(10)), ('1/2', mp.mpf(1) / 2), ('5/2', mp.mpf(5) / 2),
             ('7', mp.mpf(7)), ('ℯ', mp.e), ('√(2)', mp.sqrt(2)), ('π', mp.pi), ('2/3', mp.mpf(2) / 3)]
    for _ in range(220):
        bt, b = rng.choice(bases)
        y = Fraction(rng.randint(-30, 30), rng.choice([1, 1, 2, 3, 4, 7])) or Fraction(1)
        x = rng.choice([Fraction(0)] * 3 + [Fraction(1), Fraction(-2), Fraction(1, 2), Fraction(3, 4)])
        yt = frac_text(y) if y.denominator == 1 and y > 0 else '(%s)' % frac_text(y)
        exponent = '%s*ⅈ' % yt if x == 0 else '%s+%s*ⅈ' % (frac_text(x), yt)
        w = mp.power(b, mp.mpc(mpq(x), mpq(y)))
        k = rng.choice([None, None, Fraction(3), Fraction(-2), Fraction(5, 7)])
        line = '(%s)^(%s)' % (bt, exponent)
        if k is not None:
            line = '%s*%s' % (frac_text(k) if k.denominator == 1 else '(%s)' % frac_text(k), line)
            w *= mpq(k)
        both_ways(out, line, complex_want(w.real, w.imag), rng.choice([((),), (DEG,), ((), DEG)]))
    return out


def scaled_turn_cases(rng):
    """k*e^x*e^(q pi i), k*e^(x+q pi i) and e^x*e^(q pi i)*k."""
    out = []
    for _ in range(200):
        k = rng.choice([Fraction(3), Fraction(-2), Fraction(1, 3), Fraction(-5, 7), Fraction(10), Fraction(7, 4)])
        x = rng.choice([Fraction(1), Fraction(2), Fraction(-1), Fraction(1, 2), Fraction(-3, 4)])
        q = Fraction(rng.randint(-12, 12), rng.choice([2, 3, 4, 5, 6, 8])) or Fraction(3, 4)
        kt = frac_text(k) if k.denominator == 1 and k > 0 else '(%s)' % frac_text(k)
        xt = frac_text(x) if x.denominator == 1 and x > 0 else '(%s)' % frac_text(x)
        shape = rng.randrange(4)
        if shape == 0:
            line = '%s*ℯ^%s*ℯ^(%s*π*ⅈ)' % (kt, xt, '(%s)' % frac_text(q))
        elif shape == 1:
            line = '%s*ℯ^(%s+%s*π*ⅈ)' % (kt, frac_text(x), '(%s)' % frac_text(q))
        elif shape == 2:
            line = 'ℯ^%s*ℯ^(%s*π*ⅈ)*%s' % (xt, '(%s)' % frac_text(q), kt)
        else:
            line = '%s*ℯ^(%s*π*ⅈ)' % (kt, '(%s)' % frac_text(q))
            x = Fraction(0)
        both_ways(out, line, polar(mp.exp(mpq(x)), q, scale=mpq(k)), rng.choice([((),), (DEG,)]))
    return out


def modes(rng, text):
    """Radian or Degree for a constant; Radian alone for one with an angle
    in radians."""
    if any(name in text for name in ('sin', 'cos', 'tan')):
        return ((),)
    return rng.choice([((),), (DEG,)])


def cancelling_power_cases(rng):
    """((c)^(p/q))^n whose angle n p/q pi may be a quarter turn, and
    products of two roots of one base."""
    out = []
    bases = [('-2', mp.mpf(-2)), ('-5', mp.mpf(-5)), ('-1/2', mp.mpf(-1) / 2), ('-27', mp.mpf(-27))]
    bases += [(t, v()) for t, v in INNERS[:12]]
    for text, c in bases:
        m = abs(c)
        for q in (2, 3, 4, 6):
            for p in (1, -1, 2, 3):
                if Fraction(p, q).denominator == 1:
                    continue
                for n in (q, 2 * q, q // 2 if q % 2 == 0 else q + 1, -q, 3):
                    e = Fraction(p, q) * n
                    line = '((%s)^(%s))^(%d)' % (text, frac_text(Fraction(p, q)), n)
                    both_ways(out, line, polar(m ** mpq(e), Fraction(p, q) * n), modes(rng, text))
        for a, b in ((Fraction(1, 3), Fraction(2, 3)), (Fraction(1, 4), Fraction(1, 4)), (Fraction(1, 6), Fraction(1, 3)),
                     (Fraction(3, 4), Fraction(1, 4)), (Fraction(1, 2), Fraction(1, 2))):
            line = '(%s)^(%s)*(%s)^(%s)' % (text, frac_text(a), text, frac_text(b))
            both_ways(out, line, polar(m ** mpq(a + b), a + b), modes(rng, text))
    return out


def degree_trig_value(name, d):
    """sin, cos or tan of d degrees, exact; None at a pole of tan or a zero."""
    c, s_ = cis_pi(d / 180)
    if name == 'tan' and c == 0:
        return None
    v = s_ if name == 'sin' else c if name == 'cos' else (s_ / c if s_ else 0)
    return None if v == 0 else v


def trig_root_cases(rng):
    """Roots of sin, cos and tan of degree angles, and of their radian
    forms: the principal root in Complex mode, the real root in Real mode
    (an even root of a negative value has none there)."""
    out = []
    exponents = [Fraction(1, 2), Fraction(1, 3), Fraction(2, 3), Fraction(-1, 2), Fraction(1, 4), Fraction(3, 2),
                 Fraction(-1, 3), Fraction(1, 5), Fraction(5, 6)]
    for _ in range(520):
        d = Fraction(rng.randint(-400, 400), rng.choice([1, 1, 1, 2]))
        name = rng.choice(['sin', 'cos', 'tan'])
        v = degree_trig_value(name, d)
        if v is None:
            continue
        e = rng.choice(exponents)
        radians = rng.random() < 0.3
        if radians:
            t = d / 180
            angle = '%dπ/%d' % (t.numerator, t.denominator) if t.denominator != 1 else '%dπ' % t.numerator
            modes = ()
        else:
            angle = frac_text(d) if d.denominator == 1 else '(%s)' % frac_text(d)
            modes = DEG
        inner = '%s(%s)' % (name, angle)
        line = '√(%s)' % inner if e == Fraction(1, 2) and rng.random() < 0.6 else '(%s)^(%s)' % (inner, frac_text(e))
        m = abs(mp.mpf(v)) ** mpq(e)
        if v > 0:
            want = complex_want(m, 0)
        else:
            want = polar(abs(mp.mpf(v)) ** mpq(e), e)
        both_ways(out, line, want, (modes,))
        # Real mode: the real root, where there is one.
        if v < 0 and e.denominator % 2 == 0:
            continue
        real = m if v > 0 else (-m if e.numerator % 2 else m)
        both_ways(out, line, complex_want(real, 0), (modes,), real=True)
    return out


def root_base_turn_cases(rng):
    """b^(q pi i/ln b) for a root base b: e^(q pi i), and b^(1+q pi i/ln b),
    which is b e^(q pi i)."""
    out = []
    bases = [('√(2)', mp.sqrt(2)), ('√(3)', mp.sqrt(3)), ('2^(1/3)', mp.cbrt(2)), ('√(5)/2', mp.sqrt(5) / 2),
             ('3^(2/3)', mp.cbrt(9)), ('√(2)+1', mp.sqrt(2) + 1)]
    for _ in range(80):
        b, value = rng.choice(bases)
        q = Fraction(rng.randint(-8, 8), rng.choice([1, 2, 3, 4, 6])) or Fraction(1)
        qt = frac_text(q) if q.denominator == 1 and q > 0 else '(%s)' % frac_text(q)
        shape = rng.randrange(3)
        if shape == 0 and b in ('√(2)', '√(3)'):
            line = '%s^(%s*π*ⅈ/ln(%s))' % (b, qt, b)
        elif shape < 2:
            line = '(%s)^(%s*π*ⅈ/ln(%s))' % (b, qt, b)
        else:
            line = '(%s)^(1+%s*π*ⅈ/ln(%s))' % (b, qt, b)
        both_ways(out, line, polar(value if shape == 2 else mp.mpf(1), q), rng.choice([((),), (DEG,)]))
    return out


def named_cases():
    """The lines as first reported, each in both ways."""
    out = []
    w = mp.power(2, mp.mpc(0, 2))
    both_ways(out, '2^(2ⅈ)', complex_want(w.real, w.imag))
    both_ways(out, '3*ℯ^(1)*ℯ^(3/4*π*ⅈ)', polar(3 * mp.e, Fraction(3, 4)))
    both_ways(out, '((-2)^(1/3))^3', complex_want(mp.mpf(-2), 0))
    both_ways(out, '√(2)^(π*ⅈ/ln(√(2)))', complex_want(mp.mpf(-1), 0))
    for line, value in (('√(sin(-100))', mp.sin(-100 * mp.pi / 180)), ('(cos(200))^(1/3)', mp.cos(200 * mp.pi / 180))):
        e = Fraction(1, 2) if line.startswith('√') else Fraction(1, 3)
        both_ways(out, line, polar(abs(value) ** mpq(e), e), (DEG,))
    return out


def constant_cases():
    rng = random.Random(33)
    out = (named_cases() + imaginary_power_cases(rng) + scaled_turn_cases(rng) + cancelling_power_cases(rng) +
           trig_root_cases(rng) + root_base_turn_cases(rng))
    return [(flags, setup, line, [w if w.startswith('(') else '(%s,0)' % w for w in want])
            for flags, setup, line, want in out]


# Real constants of the products' parts: (text, value).
PART_CONSTANTS = [
    ('2', lambda: mp.mpf(2)), ('3', lambda: mp.mpf(3)), ('5', lambda: mp.mpf(5)), ('7/3', lambda: mp.mpf(7) / 3),
    ('3/4', lambda: mp.mpf(3) / 4), ('√(2)', lambda: mp.sqrt(2)), ('√(3)', lambda: mp.sqrt(3)),
    ('√(5)/2', lambda: mp.sqrt(5) / 2), ('π', lambda: mp.pi), ('ℯ', lambda: mp.e), ('ln(2)', lambda: mp.log(2)),
    ('2^(1/3)', lambda: mp.cbrt(2)), ('π^2', lambda: mp.pi ** 2), ('10', lambda: mp.mpf(10)),
    ('1/9', lambda: mp.mpf(1) / 9), ('(√(7)-1)', lambda: mp.sqrt(7) - 1),
]


def complex_constant(rng):
    """A random a+b*i with constant parts: its text (bracketed) and value."""
    (at, a), (bt, b) = rng.choice(PART_CONSTANTS), rng.choice(PART_CONSTANTS)
    sa, sb = rng.choice(['', '-']), rng.choice(['+', '-'])
    value = mp.mpc((-1 if sa else 1) * a(), (-1 if sb == '-' else 1) * b())
    return '(%s%s%s%s*ⅈ)' % (sa, at, sb, bt), value


def want_value(w):
    return complex_want(w.real, w.imag)


def product_cases(rng):
    """Scaled turns, products, quotients and whole powers of a+b*i."""
    out = []
    for _ in range(160):
        q = Fraction(rng.randint(-36, 36), rng.randint(1, 12)) or Fraction(1, 7)
        qt = '(%s)' % frac_text(q)
        turn = mp.expjpi(mpq(q))
        if rng.random() < 0.4:
            ct, c = rng.choice(PART_CONSTANTS)
            line, w = '%s*ℯ^(%s*π*ⅈ)' % (ct, qt), c() * turn
        else:
            zt, z = complex_constant(rng)
            line, w = '%s*ℯ^(%s*π*ⅈ)' % (zt, qt), z * turn
        both_ways(out, line, want_value(w), rng.choice([((),), (DEG,)]))
    for _ in range(160):
        (zt, z), (ut, u) = complex_constant(rng), complex_constant(rng)
        shape = rng.randrange(3)
        if shape == 0:
            line, w = '%s*%s' % (zt, ut), z * u
        elif shape == 1:
            line, w = '%s/%s' % (zt, ut), z / u
        else:
            n = rng.choice([-3, -2, -1, 2, 3, 4, 5])
            k = rng.choice([Fraction(1), Fraction(3), Fraction(-2, 5)])
            line = '%s^(%d)' % (zt, n)
            w = z ** n * mpq(k)
            if k != 1:
                line = '(%s)*%s' % (frac_text(k), line)
        both_ways(out, line, want_value(w), rng.choice([((),), (DEG,)]))
    return out


def complex_root_cases(rng):
    """Principal roots of a+b*i, their whole powers, and roots of i."""
    out = []
    for _ in range(220):
        zt, z = complex_constant(rng)
        n = rng.randint(2, 7)
        shape = rng.randrange(4)
        if shape == 0:
            line, w = '√%s' % zt, mp.sqrt(z)
        elif shape == 1:
            line, w = '%s^(1/%d)' % (zt, n), mp.power(z, mp.mpf(1) / n)
        elif shape == 2:
            m = rng.choice([2, 3, 4, -1, -2, n + 1])
            line, w = '(%s^(1/%d))^(%d)' % (zt, n, m), mp.power(mp.power(z, mp.mpf(1) / n), m)
        else:
            e = Fraction(rng.choice([-3, -2, -1, 1, 2, 3, 5]), n)
            if e.denominator == 1:
                e = Fraction(e.numerator, n + 1)
            line, w = '%s^(%s)' % (zt, frac_text(e)), mp.power(z, mpq(e))
        both_ways(out, line, want_value(w), rng.choice([((),), (DEG,)]))
    for _ in range(40):
        e = Fraction(rng.choice([1, -1, 2, 3, -2]), rng.randint(2, 9))
        ct, c = rng.choice(PART_CONSTANTS)
        sign = rng.choice([1, -1])
        base = mp.mpc(0, sign * c())
        line = '(%s%s*ⅈ)^(%s)' % ('' if sign > 0 else '-', ct, frac_text(e))
        # The angle +-pi/2 exactly: its parts are those of a turn by e/2.
        q = e * Fraction(sign, 2)
        both_ways(out, line, polar(abs(base) ** mpq(e), q), rng.choice([((),), (DEG,)]))
    return out


def near_zero_part_cases():
    """k*a^(u+v*i) with v ln a within 1E-3 of a zero of cos or sin: one part
    much smaller than the other (fixed inputs, every one in each mode)."""
    out = []
    bases = [Fraction(5, 2), Fraction(2), Fraction(3), Fraction(7, 3), Fraction(10), Fraction(3, 2)]
    for a in bases:
        ln_a = mp.log(mpq(a))
        found = []
        for d in range(1, 14):
            for n in range(-60, 61):
                v = Fraction(n, d)
                if v == 0 or v.denominator != d:
                    continue
                turns = mpq(v) * ln_a / (mp.pi / 2)
                if abs(turns - mp.nint(turns)) < 2e-3:
                    found.append(v)
        for v in found[:6]:
            for u, k in ((Fraction(1), Fraction(3)), (Fraction(0), Fraction(1)), (Fraction(-1, 2), Fraction(-7, 4))):
                at = '(%s)' % frac_text(a)
                ut = '' if u == 0 else '%s+' % frac_text(u)
                line = '%s^(%s(%s)*ⅈ)' % (at, ut, frac_text(v))
                if k != 1:
                    line = '%s*%s' % (frac_text(k) if k.denominator == 1 and k > 0 else '(%s)' % frac_text(k), line)
                w = mpq(k) * mp.power(mpq(a), mp.mpc(mpq(u), mpq(v)))
                both_ways(out, line, want_value(w))
    return out


def whole_power_of_root_cases():
    """(z^(1/n))^(n*j) and (sqrt(z))^(2*j), which are z^j: a root rounded
    before the power was rounded again by it, and a part that is 0 came out
    as noise. A part below 1E-40 of the other at 50 digits is 0 (z^j has
    exact parts)."""
    rng = random.Random(35)
    out = []
    for _ in range(60):
        zt, z = complex_constant(rng)
        n = rng.randint(2, 6)
        j = rng.choice([2, 3, 4, -1, -2])
        if rng.random() < 0.25:
            n = 2
            line = '(√%s)^%s' % (zt, n * j if j > 0 else '(%d)' % (n * j))
        else:
            line = '(%s^(1/%d))^%s' % (zt, n, n * j if j > 0 else '(%d)' % (n * j))
        w = mp.power(z, j)
        size = max(abs(w.real), abs(w.imag))
        w = mp.mpc(0 if abs(w.real) < 1e-40 * size else w.real, 0 if abs(w.imag) < 1e-40 * size else w.imag)
        both_ways(out, line, want_value(w))
    return out


def product_constant_cases():
    rng = random.Random(34)
    out = []
    both_ways(out, '3*(5/2)^(1+(-12/7)*ⅈ)', want_value(3 * mp.power(mp.mpf(5) / 2, mp.mpc(1, mp.mpf(-12) / 7))))
    out += product_cases(rng) + complex_root_cases(rng) + near_zero_part_cases()
    out += whole_power_of_root_cases()
    return [(flags, setup, line, [w if w.startswith('(') else '(%s,0)' % w for w in want])
            for flags, setup, line, want in out]


def trig_root_power_cases(rng):
    """Whole powers n of roots p/q of sin, cos and tan of degree angles:
    principal powers compose, so the value is the function to the power
    n p/q (its principal value in Complex mode); in Real mode the real root
    to the power n, where the root is real."""
    out = []
    exponents = [Fraction(1, 2), Fraction(1, 3), Fraction(1, 4), Fraction(1, 5), Fraction(2, 3), Fraction(1, 6),
                 Fraction(3, 4)]
    for _ in range(500):
        d = Fraction(rng.randint(-720, 720), rng.choice([1, 1, 2]))
        name = rng.choice(['sin', 'cos', 'tan'])
        v = degree_trig_value(name, d)
        if v is None:
            continue
        e = rng.choice(exponents)
        n = rng.choice([2, 2, 3, 4, 5, 6, -1, -2, -3])
        angle = frac_text(d) if d.denominator == 1 else '(%s)' % frac_text(d)
        if rng.random() < 0.3 and d.denominator == 2:
            angle = '%s.5' % (int(d - Fraction(1, 2)) if d > 0 else '-%d' % int(-d - Fraction(1, 2)))
        inner = '%s(%s)' % (name, angle)
        root = '√(%s)' % inner if e == Fraction(1, 2) and rng.random() < 0.5 else '(%s)^(%s)' % (inner, frac_text(e))
        line = '(%s)^%s' % (root, n if n > 0 else '(%d)' % n)
        total = e * n
        m = abs(mp.mpf(v)) ** mpq(total)
        want = complex_want(m, 0) if v > 0 else polar(m, total)
        both_ways(out, line, want, (DEG,))
        if v < 0 and e.denominator % 2 == 0:
            continue
        real = m if v > 0 or (e.numerator * n) % 2 == 0 else -m
        both_ways(out, line, complex_want(real, 0), (DEG,), real=True)
    return out


def complex_angle_cases(rng):
    """sin, cos and tan in degrees of a + b i, a a fraction or a typed
    decimal beside the quarter turns (or anywhere), b small."""
    out = []
    for _ in range(300):
        a = Fraction(rng.randint(-2000, 2000), rng.choice([3, 7, 9, 11, 13, 6, 12]))
        if rng.random() < 0.3:
            a = Fraction(90 * rng.randint(-4, 4)) + Fraction(rng.randint(1, 99), rng.choice([3, 7, 30, 70]))
        b = Fraction(rng.choice([1, -1, 3, -7, 5]), 10 ** rng.randint(1, 6))
        name = rng.choice(['sin', 'cos', 'tan'])
        z = mp.mpc(mpq(a), mpq(b)) * mp.pi / 180
        w = FUNCTIONS[name](z)
        want = complex_want(w.real, w.imag)
        if want is None:
            continue
        btext = mp.nstr(mpq(b), 12, min_fixed=-20, max_fixed=20)
        out.append((volume.DEC_COMPLEX + DEG, (), '%s(%s+%s*ⅈ)' % (name, frac_text(a), btext), want))
        out.append((volume.STD_COMPLEX + DEG, (), 'approx(%s(%s+(%s)*ⅈ))' % (name, frac_text(a), frac_text(b)), want))
    return out


def typed_angle_root_power_cases(rng):
    """Whole powers n of roots p/q of sin, cos and tan of a typed tenth of
    a degree (sin(-719.3)) where n p/q is whole: the function to that power,
    rounded once, not a power of its 13-digit value."""
    out = []
    forms = [(1, 2, 4), (1, 3, -3), (2, 3, 3), (1, 4, 8), (1, 2, -2), (1, 2, 6), (1, 3, 6), (3, 4, 4), (1, 5, 10),
             (1, 3, 3), (1, 2, 2)]
    for _ in range(400):
        k = rng.randint(-7200, 7200)
        if k % 10 == 0:
            continue
        d = Fraction(k, 10)
        name = rng.choice(['sin', 'cos', 'tan'])
        c, s_ = cis_pi(d / 180)
        v = s_ if name == 'sin' else c if name == 'cos' else s_ / c
        p, q, n = rng.choice(forms)
        e = Fraction(p, q)
        angle = '%s%d.%d' % ('-' if k < 0 else '', abs(k) // 10, abs(k) % 10)
        line = '((%s(%s))^(%s))^%s' % (name, angle, frac_text(e), n if n > 0 else '(%d)' % n)
        total = e * n
        m = abs(mp.mpf(v)) ** mpq(total)
        want = complex_want(m, 0) if v > 0 else polar(m, total)
        both_ways(out, line, want, (DEG,))
        if v < 0 and q % 2 == 0:
            continue
        both_ways(out, line, complex_want(m if v > 0 or (p * n) % 2 == 0 else -m, 0), (DEG,), real=True)
    return out


def integer_complex(rng):
    a, b = rng.randint(-9, 9), rng.randint(-9, 9)
    return '(%d%s%d*ⅈ)' % (a, '+' if b >= 0 else '-', abs(b)), mp.mpc(a, b)


def outer_inner(rng):
    """An inner complex value whose parts a settled reading would round:
    its text and value."""
    shape = rng.randrange(6)
    if shape == 0:
        (zt, z), (ut, u) = integer_complex(rng), integer_complex(rng)
        if u == 0:
            return None
        return '%s/%s' % (zt, ut), z / u
    if shape == 1:
        (zt, z), k = integer_complex(rng), rng.choice([3, 6, 7, 9, -4])
        return '%s/%d' % (zt, k), z / k
    if shape == 2:
        (zt, z), (ut, u), (vt, v) = integer_complex(rng), integer_complex(rng), integer_complex(rng)
        if u == 0:
            return None
        return '%s/%s+%s' % (zt, ut, vt), z / u + v
    if shape == 3:
        k = rng.choice([1, 2, 3, 5, 9, 12]) * rng.choice([1, -1])
        return '√(%d*ⅈ)' % k, mp.sqrt(mp.mpc(0, k))
    if shape == 4:
        (zt, z), n = integer_complex(rng), rng.choice([2, 3, 5])
        return '%s^(1/%d)' % (zt, n), mp.power(z, mp.mpf(1) / n)
    (zt, z), (ut, u) = complex_constant(rng), complex_constant(rng)
    return rng.choice([('%s/%s' % (zt, ut), z / u), ('%s*%s' % (zt, ut), z * u), ('√%s' % zt, mp.sqrt(z))])


def outer_cases():
    """abs, arg, ln, e^, sqrt and signum of a quotient, product or root
    (the vector rows from the first 100 draws, to keep the test small)."""
    rng = random.Random(35)
    out = []
    for _ in range(100 if '--vectors' in sys.argv else 700):
        inner = outer_inner(rng)
        if inner is None or inner[1] == 0:
            continue
        zt, z = inner
        name = rng.choice(['abs', 'abs', 'arg', 'arg', 'ln', 'ℯ^', '√', 'signum'])
        if name == 'abs':
            both_ways(out, 'abs(%s)' % zt, complex_want(abs(z), 0))
        elif name == 'arg':
            both_ways(out, 'arg(%s)' % zt, complex_want(mp.arg(z), 0), ((),))
            both_ways(out, 'arg(%s)' % zt, complex_want(mp.degrees(mp.arg(z)), 0), (DEG,))
        elif name == 'ln':
            both_ways(out, 'ln(%s)' % zt, want_value(mp.log(z)), ((),))
        elif name == 'ℯ^':
            both_ways(out, 'ℯ^(%s)' % zt, want_value(mp.exp(z)), ((),))
        elif name == '√':
            both_ways(out, '√(%s)' % zt, want_value(mp.sqrt(z)))
        else:
            both_ways(out, 'signum(%s)' % zt, want_value(z / abs(z)))
    return out


def snapped(w):
    """w with a part below 1E-40 of the other taken as 0: at 50 digits only
    a part that is 0 exactly (sin(pi+pi*i) is -i sinh(pi)) comes out so."""
    size = max(abs(w.real), abs(w.imag))
    return mp.mpc(0 if abs(w.real) < 1e-40 * size else w.real, 0 if abs(w.imag) < 1e-40 * size else w.imag)


def root_of_sum(rng):
    """A root of a + b*i with integer or constant parts, or of a sum of two
    such values: its text and value."""
    shape = rng.randrange(3)
    if shape == 0:
        (zt, z), n = integer_complex(rng), rng.randint(2, 7)
        return '%s^(1/%d)' % (zt, n), mp.power(z, mp.mpf(1) / n)
    (zt, z), (wt, w) = complex_constant(rng), complex_constant(rng)
    if shape == 1:
        return '√(%s+%s)' % (zt, wt), mp.sqrt(z + w)
    p, q = rng.choice([1, -1, 2, 3, 5, -3]), rng.randint(2, 6)
    return '%s^(%d/%d)' % (zt, p, q), mp.power(z, mp.mpf(p) / q)


def trig_cases():
    """sin, cos and tan of complex constants (a+b*i with constant parts, and
    k/q*pi+b*i, whose real or imaginary part may be 0 exactly), in Radian
    and Degree (the angle in degrees); abs, arg and ln of roots of sums; a+b*i
    with |a| = |b| rational turned onto an axis by e^(q*pi*i); whole powers
    past 16 of roots. The vector rows come from the first 60 draws."""
    rng = random.Random(35)
    out = []
    trig = {'sin': mp.sin, 'cos': mp.cos, 'tan': mp.tan}
    pi_i = mp.mpc(mp.pi, mp.pi)
    both_ways(out, 'tan(π+π*ⅈ)', want_value(snapped(mp.tan(pi_i))), ((),))
    both_ways(out, 'tan(π+π*ⅈ)', want_value(snapped(mp.tan(pi_i * mp.pi / 180))), (DEG,))
    both_ways(out, 'abs(√((4-3*ⅈ)))', complex_want(abs(mp.sqrt(mp.mpc(4, -3))), 0))
    both_ways(out, '(7/3-7/3*ⅈ)*ℯ^((-31/4)*π*ⅈ)',
              want_value(snapped(mp.mpc(mp.mpf(7) / 3, -mp.mpf(7) / 3) * mp.expjpi(mp.mpf(-31) / 4))))
    both_ways(out, '((1/9-7/3*ⅈ)^(1/6))^18', want_value(snapped(mp.power(mp.mpc(mp.mpf(1) / 9, -mp.mpf(7) / 3), 3))))
    both_ways(out, 'ln((2+4*ⅈ)^(1/5))', want_value(mp.log(mp.power(mp.mpc(2, 4), mp.mpf(1) / 5))), ((),))
    both_ways(out, 'ln((-9+1*ⅈ)/9)', want_value(mp.log(mp.mpc(-9, 1) / 9)), ((),))
    for _ in range(60 if '--vectors' in sys.argv else 400):
        shape = rng.randrange(5)
        if shape <= 1:
            name = rng.choice(sorted(trig))
            if shape == 0:
                zt, z = complex_constant(rng)
            else:
                q = Fraction(rng.randint(-12, 12), rng.choice([1, 2, 3, 4, 6]))
                bt, b = rng.choice(PART_CONSTANTS)
                sign = rng.choice(['+', '-'])
                zt = '(%s*π%s%s*ⅈ)' % (frac_text(q), sign, bt)
                z = mp.mpc(mpq(q) * mp.pi, (-1 if sign == '-' else 1) * b())
            line = '%s(%s)' % (name, zt[1:-1])
            both_ways(out, line, want_value(snapped(trig[name](z))), ((),))
            both_ways(out, line, want_value(snapped(trig[name](z * mp.pi / 180))), (DEG,))
        elif shape == 2:
            rt, r = root_of_sum(rng)
            name = rng.choice(['abs', 'arg', 'ln'])
            if name == 'ln':
                both_ways(out, 'ln(%s)' % rt, want_value(mp.log(r)), ((),))
            elif name == 'abs':
                both_ways(out, 'abs(%s)' % rt, complex_want(abs(r), 0))
            else:
                both_ways(out, 'arg(%s)' % rt, complex_want(mp.arg(r), 0), ((),))
                both_ways(out, 'arg(%s)' % rt, complex_want(mp.degrees(mp.arg(r)), 0), (DEG,))
        elif shape == 3:
            a = Fraction(rng.randint(1, 12), rng.randint(1, 9)) * rng.choice([1, -1])
            sign = rng.choice([1, -1])
            # a + sign*a*i lies on an odd eighth; q brings it onto an axis.
            q = Fraction(rng.choice([1, 3, 5, 7]) + 2 * rng.randint(-8, 8), 4)
            zt = '(%s%s%s*ⅈ)' % (frac_text(a), '+' if sign * a > 0 else '-', frac_text(abs(a)))
            z = mp.mpc(mpq(a), sign * mpq(a))
            both_ways(out, '%s*ℯ^((%s)*π*ⅈ)' % (zt, frac_text(q)), want_value(snapped(z * mp.expjpi(mpq(q)))))
        else:
            zt, z = complex_constant(rng) if rng.random() < 0.5 else integer_complex(rng)
            if z == 0:
                continue
            n = rng.randint(2, 6)
            j = rng.choice([5, 6, 7, 8])
            both_ways(out, '(%s^(1/%d))^%d' % (zt, n, n * j), want_value(snapped(mp.power(z, j))))
    out += worked_on_cases() + whole_expression_cases()
    return [(flags, setup, line, [w if w.startswith('(') else '(%s,0)' % w for w in want])
            for flags, setup, line, want in out]


def line_value(text, degrees):
    """The value of a typed line in ASCII (sqrt, pi, _e, _i, ^, ln, abs,
    arg, signum, sinh, cosh, tanh, conjg, re, im, approx), trig and arg in degrees where
    asked, mpmath at the working precision; ln's imaginary part and the
    hyperbolic functions are radians in either mode."""
    scale = mp.pi / 180 if degrees else 1
    names = {'sin': lambda z: mp.sin(z * scale), 'cos': lambda z: mp.cos(z * scale),
             'tan': lambda z: mp.tan(z * scale), 'ln': mp.log, 'sqrt': mp.sqrt, 'abs': abs,
             'arg': lambda z: mp.arg(z) / scale, 'signum': lambda z: z / abs(z), 'approx': lambda z: z,
             'sinh': mp.sinh, 'cosh': mp.cosh, 'tanh': mp.tanh, 'conjg': mp.conj, 're': mp.re, 'im': mp.im,
             'pi': mp.pi, '_e': mp.e, '_i': mp.mpc(0, 1)}
    return mp.mpc(eval(text.replace('^', '**'), {'__builtins__': {}}, names))


# Lines whose function value was rounded to 13 digits before the work on it.
WORKED_ON_LINES = [
    ('approx(sin(((sqrt(2))+(-pi/2)*_i))^2)', 'std deg'), ('cos(((sqrt(5)/2)+(2^(1/3))*_i))^2', 'dec deg'),
    ('ln(((-sqrt(3))+(1)*_i))/3', 'dec'), ('approx(cos(((_e^(-1))+(-sqrt(3))*_i))/3)', 'std'),
    ('tan(((5/4)+(_e^(1/2))*_i))^2', 'dec deg'), ('approx(ln(((sqrt(7)-1)+(-7/3)*_i))/3)', 'std deg'),
    ('cos(((_e^(-1))+(3*pi/4)*_i))/3', 'dec deg'), ('ln(((1/2)+(_e)*_i))/3', 'dec'),
    ('sin(((0)+(pi/6)*_i))^3', 'dec'), ('ln(((-7/3)+(-sqrt(3))*_i))*5/7', 'dec'),
    ('approx(ln(((_e^(-1))+(_e^(-1))*_i))^2)', 'std'), ('approx(tan(((_e)+(_e^(-1))*_i))*5/7)', 'std'),
    ('approx(ln(((-pi/2)+(-1)*_i))/3)', 'std'), ('approx(ln(((_e^2)+(-pi)*_i))*5/7)', 'std'),
    ('ln(((sqrt(5)/2)+(-pi/2)*_i))*5/7', 'dec deg'), ('sin(((0)+(-1)*_i))/3', 'dec'),
    ('sin(((5*pi)+(_e)*_i))*5/7', 'dec'), ('ln(((ln(2))+(1)*_i))*5/7', 'dec'),
    ('approx(tan(((pi^2)+(_e^(1/2))*_i))*5/7)', 'std deg'), ('approx(ln(((1)+(5/4)*_i))^3)', 'std'),
    ('ln(((-1)+(pi/6)*_i))^3', 'dec'), ('ln(((-7/3)+(sqrt(7)-1)*_i))*5/7', 'dec deg'),
    ('approx(ln(((1/2)+(_e)*_i))/3)', 'std deg'), ('approx(tan(((-pi/2)+(13/7)*_i))*5/7)', 'std deg'),
    ('sin(((-sqrt(3))+(5/4)*_i))*5/7', 'dec deg'), ('ln(((-7/3)+(sqrt(7)-1)*_i))*5/7', 'dec'),
]

WORKED_ON_PARTS = ['0', '1', '-1', '5/4', '-7/3', '1/2', '13/7', 'sqrt(2)', '-sqrt(3)', 'sqrt(5)/2', 'pi/6',
                   '-pi/2', '3*pi/4', '5*pi', '_e', '_e^(-1)', '_e^(1/2)', 'pi^2', 'ln(2)', '(sqrt(7)-1)']


def worked_on_cases():
    """sin, cos, tan, ln, abs, arg and signum of a complex constant worked on
    further (/3, ^2, ^3, *5/7, -1/3, +sqrt(2), 2*): the value must keep its
    guard digits until the answer is rounded. The named lines, then draws in
    each mode (arg and the trig in degrees under Degree)."""
    out = []
    modes = {'dec': volume.DEC_COMPLEX, 'std': volume.STD_COMPLEX}
    for line, mode in WORKED_ON_LINES:
        kind, *angle = mode.split()
        want = want_value(snapped(line_value(line, bool(angle))))
        if want is not None:
            out.append((modes[kind] + (DEG if angle else ()), (), line, want))
    rng = random.Random(36)
    for _ in range(60 if '--vectors' in sys.argv else 300):
        name = rng.choice(['sin', 'cos', 'tan', 'ln', 'abs', 'arg', 'signum'])
        a, b = rng.choice(WORKED_ON_PARTS), rng.choice(WORKED_ON_PARTS)
        inner = '%s(((%s)+(%s)*_i))' % (name, a, b)
        work = rng.choice(['%s/3', '%s^2', '%s^3', '%s*5/7', '%s-1/3', '%s+sqrt(2)', '2*%s'])
        line = work % inner
        for degrees in (False, True):
            try:
                value = line_value(line, degrees)
            except (ZeroDivisionError, ValueError):
                continue
            both_ways(out, line, want_value(snapped(value)), (DEG if degrees else (),))
    return out


# Expressions worked on further as first reported: each step rounded to
# 13 digits moved the last digit.
WHOLE_LINES = [
    ('2*sin(pi+pi*_i)', ''), ('2*sin(pi+pi*_i)', 'deg'), ('sin(-_i)/3', ''), ('sin(-_i)/3', 'deg'),
    ('abs(sin(pi/3+2*_i))', 'deg'), ('abs(sin(1+2*_i))', 'deg'), ('sin(1/2+_i)^2', ''),
    ('2*tan(2+pi*_i)', 'deg'), ('ln(pi+pi*_i)^2', 'deg'), ('cos(pi+_i)^3', ''),
    ('cosh(ln(-1-_i))', ''), ('cos(sinh(-pi-pi*_i))', ''), ('re(sin(sqrt(2)-3*_i))', ''),
    ('sinh(conjg(5*pi+5/4*_i))', ''), ('sin(tan(5/4+1/2*_i))', ''),
]

WHOLE_WORK = ['%s/3', '%s^2', '%s^3', '%s*5/7', '%s-1/3', '%s+sqrt(2)', '2*%s', 'abs(%s)', 'arg(%s)', 'ln(%s)',
              '%s*(1+_i)', '%s/(2-_i)', 'sqrt(%s)', '%s+sin(1+_i)', 'signum(%s)', 'sin(%s)', 'cosh(%s)',
              'tanh(%s)', 'conjg(%s)', 're(%s)', 'im(%s)']


def whole_expression_cases():
    """Functions of complex constants (sin, cos, tan, sinh, cosh, tanh, ln,
    abs, arg, signum) worked on further by arithmetic or by a second
    function: read whole, the answer is rounded once. The named lines, then
    draws in Radian and Degree (trig and arg in degrees there)."""
    out = []
    modes = {'': (), 'deg': DEG}
    for line, angle in WHOLE_LINES:
        want = want_value(snapped(line_value(line, angle == 'deg')))
        both_ways(out, line, want, (modes[angle],))
    rng = random.Random(37)
    names = ['sin', 'cos', 'tan', 'sinh', 'cosh', 'tanh', 'ln', 'abs', 'arg', 'signum']
    for _ in range(40 if '--vectors' in sys.argv else 300):
        name = rng.choice(names)
        a, b = rng.choice(WORKED_ON_PARTS), rng.choice(WORKED_ON_PARTS)
        inner = '%s(((%s)+(%s)*_i))' % (name, a, b)
        line = rng.choice(WHOLE_WORK) % inner
        for degrees in (False, True):
            try:
                value = line_value(line, degrees)
            except (ZeroDivisionError, ValueError):
                continue
            if abs(value) < 1e-40:
                # 0 exactly (im(tanh(pi/6-pi/2*i))): no part to judge.
                continue
            both_ways(out, line, want_value(snapped(value)), (DEG if degrees else (),))
    return out


# The lines as reported: sinh(-pi+pi i) showed -2.4E-12 i for 0.
HYPERBOLIC_LINES = ['sinh(-pi+pi*_i)', 'tanh(1-pi/2*_i)', 'tanh(-pi+pi*_i)', 'sinh(pi^2*_i)', 'tanh(2+_i)^2',
                    '2*cosh(-3+_e*_i)', 'sinh(2-pi*_i)^2', 'tanh(_e^2*_i)+1', 'sinh(-1-pi*_i)+1',
                    'sinh(pi/6+2*_i)+1', 'sinh(5*pi+_i)^2']


def hyperbolic_cases():
    """sinh, cosh and tanh of complex constants a + b i (parts of rationals,
    multiples of pi, e, roots, ln 2; a part of the value may be 0 exactly,
    sinh(pi i) is imaginary), bare, then worked on further; Radian and
    Degree (the hyperbolic functions take radians in both), Decimal and
    approx(, Complex; mpmath at 50 digits, each part rounded once."""
    out = []
    for line in HYPERBOLIC_LINES:
        want = want_value(snapped(line_value(line, False)))
        both_ways(out, line, want)
    rng = random.Random(38)
    funcs = {'sinh': mp.sinh, 'cosh': mp.cosh, 'tanh': mp.tanh}
    for _ in range(60 if '--vectors' in sys.argv else 500):
        name = rng.choice(sorted(funcs))
        if rng.random() < 0.5:
            zt, z = complex_constant(rng)
        else:
            # k/q pi on the imaginary side: a part of the value 0 exactly.
            q = Fraction(rng.randint(-12, 12), rng.choice([1, 2, 3, 4, 6]))
            at, a = rng.choice(PART_CONSTANTS + [('0', lambda: mp.mpf(0))])
            sign = rng.choice(['', '-'])
            zt = '(%s%s+%s*π*ⅈ)' % (sign, at, '(%s)' % frac_text(q))
            z = mp.mpc((-1 if sign else 1) * a(), mpq(q) * mp.pi)
        line = '%s(%s)' % (name, zt[1:-1])
        value = snapped(funcs[name](z))
        if abs(value) < 1e-40:
            # 0 exactly (tanh(2*pi*i)): no part to judge at 13 digits.
            continue
        both_ways(out, line, want_value(value), rng.choice([((),), (DEG,), ((), DEG)]))
    return [(flags, setup, line, [w if w.startswith('(') else '(%s,0)' % w for w in want])
            for flags, setup, line, want in out]


def exponent_cases():
    """e to a complex constant x + y i (x irrational beside a quarter turn
    of pi, e^(-pi/2-pi i), or any constant parts), a + b i to a complex
    power ((4+4i)^(-7-2i), the principal e^(w ln z)), and whole powers of
    a + b i whose zero part is 0 by value only ((-1+sqrt(3) i)^3 is 8);
    Radian and Degree, Decimal and approx(, Complex; mpmath at 50 digits,
    each part rounded once."""
    out = []
    both_ways(out, 'ℯ^(-π/2-π*ⅈ)', want_value(snapped(mp.exp(mp.mpc(-mp.pi / 2, -mp.pi)))))
    both_ways(out, '(4+4*ⅈ)^(-7-2*ⅈ)', want_value(mp.power(mp.mpc(4, 4), mp.mpc(-7, -2))))
    both_ways(out, '(-1+√(3)*ⅈ)^3', complex_want(mp.mpf(8), 0))
    rng = random.Random(39)
    for _ in range(40 if '--vectors' in sys.argv else 300):
        shape = rng.randrange(3)
        if shape == 0:
            at, a = rng.choice(PART_CONSTANTS)
            sign = rng.choice(['', '-'])
            if rng.random() < 0.5:
                q = Fraction(rng.randint(-8, 8), 2)
                yt, y = '(%s)*π' % frac_text(q), mpq(q) * mp.pi
            else:
                bt, b = rng.choice(PART_CONSTANTS)
                yt, y = bt, b()
            line = 'ℯ^(%s%s+%s*ⅈ)' % (sign, at, yt)
            w = mp.exp(mp.mpc((-1 if sign else 1) * a(), y))
            if mp.mpf(y / mp.pi * 2) == mp.nint(y / mp.pi * 2):
                w = snapped(w)
        elif shape == 1:
            (zt, z), (wt, w_) = rng.choice([complex_constant, integer_complex])(rng), complex_constant(rng)
            if z == 0:
                continue
            line = '%s^%s' % (zt, wt)
            w = mp.power(z, w_)
        else:
            # (a + b sqrt(3) i)^n on a sixth or third turn: 0 parts by value.
            a = Fraction(rng.choice([1, -1, 2, -2, 3, 1]) , rng.choice([1, 1, 2, 3]))
            sign = rng.choice([1, -1])
            n = rng.choice([3, 6, -3, 9, 3])
            zt = '(%s%s%s*√(3)*ⅈ)' % (frac_text(a), '+' if sign > 0 else '-', frac_text(abs(a)))
            line = '%s^%s' % (zt, n if n > 0 else '(%d)' % n)
            w = snapped(mp.power(mp.mpc(mpq(a), sign * mpq(abs(a)) * mp.sqrt(3)), n))
        both_ways(out, line, want_value(w), rng.choice([((),), (DEG,)]))
    return [(flags, setup, line, [x if x.startswith('(') else '(%s,0)' % x for x in want])
            for flags, setup, line, want in out]


def degree_cases():
    rng = random.Random(34)
    out = trig_root_power_cases(rng) + complex_angle_cases(rng) + typed_angle_root_power_cases(random.Random(35))
    return [(flags, setup, line, [w if w.startswith('(') else '(%s,0)' % w for w in want])
            for flags, setup, line, want in out]


if __name__ == '__main__':
    if PRODUCTS:
        volume.check(product_constant_cases(), NEW, OLD, OUT, VECTOR_FILE,
                     '# Generated by tools/oracles/complex_decimal_digits_volume_check.py --products; do not edit.\n',
                     keep_last=len(whole_power_of_root_cases()))
    elif TRIG:
        volume.check(trig_cases(), NEW, OLD, OUT, VECTOR_FILE,
                     '# Generated by tools/oracles/complex_decimal_digits_volume_check.py --trig; do not edit.\n',
                     also_old=volume.also_old())
    elif HYPERBOLIC:
        volume.check(hyperbolic_cases(), NEW, OLD, OUT, VECTOR_FILE,
                     '# Generated by tools/oracles/complex_decimal_digits_volume_check.py --hyperbolic; do not edit.\n',
                     also_old=volume.also_old())
    elif EXPONENT:
        volume.check(exponent_cases(), NEW, OLD, OUT, VECTOR_FILE,
                     '# Generated by tools/oracles/complex_decimal_digits_volume_check.py --exponent; do not edit.\n',
                     also_old=volume.also_old())
    elif OUTER:
        volume.check(outer_cases(), NEW, OLD, OUT, VECTOR_FILE,
                     '# Generated by tools/oracles/complex_decimal_digits_volume_check.py --outer; do not edit.\n')
    elif DEGREE:
        volume.check(degree_cases(), NEW, OLD, OUT, VECTOR_FILE,
                     '# Generated by tools/oracles/complex_decimal_digits_volume_check.py --degree; do not edit.\n',
                     also_old=volume.also_old())
    elif CONSTANTS:
        volume.check(constant_cases(), NEW, OLD, OUT, VECTOR_FILE,
                     '# Generated by tools/oracles/complex_decimal_digits_volume_check.py --constants; do not edit.\n')
    else:
        volume.check(cases(), NEW, OLD, OUT, VECTOR_FILE,
                     '# Generated by tools/oracles/complex_decimal_digits_volume_check.py; do not edit.\n')
