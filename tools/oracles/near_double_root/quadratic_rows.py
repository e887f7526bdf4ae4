"""Quadratic equations x^2 - 2 b x + c = 0 next to a double root, b built
from ln, log, square roots and pi, c = b^2 + tiny (tiny of both signs,
written as a power of ten beside the exact square, or c a typed decimal
cut from b^2). Truth: mpmath at 80 digits, roots b -+ sqrt(b^2 - c)."""

import mpmath

B_FORMS = [("%d*log(%d)", lambda n, a: n * mpmath.log10(a)), ("%d*ln(%d)", lambda n, a: n * mpmath.log(a)),
           ("sqrt(%d)*log(%d)", lambda n, a: mpmath.sqrt(n) * mpmath.log10(a)),
           ("pi*log(%d)/%d", lambda n, a: mpmath.pi * mpmath.log10(n) / a),
           ("%d*pi+ln(%d)", lambda n, a: n * mpmath.pi + mpmath.log(a)),
           ("log(%d)+sqrt(%d)", lambda n, a: mpmath.log10(n) + mpmath.sqrt(a)),
           # Logs of powers of ten fold away, leaving pi, e or a root alone.
           ("pi*log(%d)/%d", lambda n, a: mpmath.pi * mpmath.log10(n) / a),
           ("sqrt(%d)*log(%d)", lambda n, a: mpmath.sqrt(n) * mpmath.log10(a)),
           ("%d*_e*log(%d)", lambda n, a: n * mpmath.e * mpmath.log10(a))]
POWERS_OF_TEN = [10, 100, 1000, 10 ** 6]
MODES = ["", "--decimal", "--complex", "--complex --decimal"]


def rows(rng, n):
    for _ in range(n):
        form, f = rng.choice(B_FORMS)
        n1 = rng.choice([2, 3, 5, 7, 11, 100, 1000, 12345])
        a = rng.choice([2, 3, 5, 7, 13])
        if B_FORMS.index((form, f)) >= 6:
            if form.startswith("pi"):
                n1 = rng.choice(POWERS_OF_TEN)
            else:
                a = rng.choice(POWERS_OF_TEN)
        b_text = form % (n1, a)
        b = f(n1, a)
        k = rng.randint(8, 16)
        sign = rng.choice([-1, 1])
        if rng.random() < 0.6:
            c_text = "(%s)^2%s10^-%d" % (b_text, "+" if sign > 0 else "-", k)
            c = b * b + sign * mpmath.mpf(10) ** -k
        else:
            places = rng.randint(8, 14)
            q = mpmath.floor(b * b * 10 ** places) + (1 if sign > 0 else 0)
            c = q / mpmath.mpf(10) ** places
            c_text = mpmath.nstr(c, 40, strip_zeros=True)
        yield "quad", rng.choice(MODES), "solve(x^2-2*(%s)*x+%s=0,x)" % (b_text, c_text), "%s;%s" % (
            mpmath.nstr(b, 70), mpmath.nstr(b * b - c, 70))


def truth_roots(truth):
    b, disc = (mpmath.mpf(t) for t in truth.split(";"))
    # An exact square (sqrt(5)*log(10^6) squared is 180) left only the
    # rounding of 80 digits.
    if abs(disc) < mpmath.mpf(10) ** -60 * max(1, b * b):
        disc = mpmath.mpf(0)
    if disc >= 0:
        s = mpmath.sqrt(disc)
        return b, disc, [mpmath.mpc(b - s), mpmath.mpc(b + s)]
    s = mpmath.sqrt(-disc)
    return b, disc, [mpmath.mpc(b, -s), mpmath.mpc(b, s)]
