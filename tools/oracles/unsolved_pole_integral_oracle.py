#!/usr/bin/env python3
"""Writes tools/oracles/numeric/unsolved_pole_integrals.txt: definite
integrals over denominators whose real zeros no solver gives exactly (a
root of t^5-t-1, of t-cos(t), of e^t-3t), in the four- and five-operand
forms, Radian and Degree, Standard and Decimal. The integrand is N/D or
N/D^2 with N free of zeros at D's zeros, so each zero in the closed range is
a pole; sin(D)/D and (e^D-1)/D are the neighbours where a zero of the
denominator is no pole; ranges hold zeros inside or none.

Truth: the zeros of D located on a grid of 2000 cells over the range and
refined by mpmath's findroot at 30 digits; divergence from the sign of the
integrand beside each zero (expected() of secant_integral_oracle.py);
convergent values from mpmath's quad.

Line: <casline input> => <want> <kind>, as in secant_integrals.txt.

    python3 tools/oracles/unsolved_pole_integral_oracle.py   # writes the file
    python3 tools/oracles/unsolved_pole_integral_oracle.py --compare BASE NEW [-v]
        # the volume check over many more lines, counted by verdict
"""
import os
import random
import sys
from fractions import Fraction as Fr

import mpmath as mp

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import secant_integral_oracle as sec  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "numeric", "unsolved_pole_integrals.txt")
mp.mp.dps = 30

# Denominators: casline text, mpmath function of t and the angle factor.
RADIAN = [
    ("t-cos(t)", lambda t, c: t - mp.cos(t)),
    ("t^5-t-1", lambda t, c: t ** 5 - t - 1),
    ("t^7-3*t^2+1", lambda t, c: t ** 7 - 3 * t ** 2 + 1),
    ("ℯ^t-3*t", lambda t, c: mp.exp(t) - 3 * t),
    ("sin(t)-t/3", lambda t, c: mp.sin(t) - t / 3),
    ("t*ℯ^t-1", lambda t, c: t * mp.exp(t) - 1),
    ("t^6-2*t-1", lambda t, c: t ** 6 - 2 * t - 1),
]
DEGREE = [
    ("t-50*cos(t)", lambda t, c: t - 50 * mp.cos(c * t)),
    ("30*sin(t)-t+5", lambda t, c: 30 * mp.sin(c * t) - t + 5),
    ("t/90-cos(t)", lambda t, c: t / 90 - mp.cos(c * t)),
]
# Numerators without a zero near D's: text, function.
NUMERATORS = [("1", lambda t: 1), ("(t^2+1)", lambda t: t ** 2 + 1), ("-3", lambda t: -3)]


class Case:
    def __init__(self, integrand, f, den, kind):
        self.integrand, self.f, self.den, self.kind = integrand, f, den, kind

    def zeros_in(self, lo, hi):
        cells = 2000
        xs = [lo + (hi - lo) * i / cells for i in range(cells + 1)]
        gs = [self.den(x) for x in xs]
        out = []
        for x0, x1, g0, g1 in zip(xs, xs[1:], gs, gs[1:]):
            if g0 == 0:
                out.append(x0)
            elif g0 * g1 < 0:
                out.append(mp.findroot(self.den, (x0, x1), solver="anderson"))
        if gs[-1] == 0:
            out.append(xs[-1])
        return out

    def poles_in(self, lo, hi):
        return self.zeros_in(lo, hi) if self.kind == "pole" else []


def quotient(h, d):
    """h(d)/d, and its limit 1 at d = 0 (h is sin or e^d - 1)."""
    return h(d) / d if d != 0 else mp.mpf(1)


def draw(r, deg):
    c = mp.pi / 180 if deg else mp.mpf(1)
    text, g = r.choice(DEGREE if deg else RADIAN)
    den = lambda t: g(t, c)  # noqa: E731
    pick = r.random()
    if pick < 0.7:
        ntext, n = r.choice(NUMERATORS)
        power = r.choice([1, 1, 2])
        shown = "(%s)^2" % text if power == 2 else "(%s)" % text
        case = Case("%s/%s" % (ntext, shown), lambda t: n(t) / den(t) ** power, den, "pole")
    elif pick < 0.85:
        # sin reads its argument in the angle unit: sin(D)/D tends to c.
        case = Case("sin(%s)/(%s)" % (text, text), lambda t: quotient(lambda d: mp.sin(c * d) / c, den(t)) * c,
                    den, "removable")
    else:
        case = Case("(ℯ^(%s)-1)/(%s)" % (text, text), lambda t: quotient(mp.expm1, den(t)), den, "removable")
    scale = 40 if deg else 1
    lo, hi = Fr(r.randint(-12, 12), 4) * scale, Fr(r.randint(-12, 12), 4) * scale
    return case, lo, hi


def rows(per_mode=120, seed=8201):
    r = random.Random(seed)
    out = []
    for deg in (False, True):
        for decimal in (False, True):
            block = []
            while len(block) < per_mode:
                case, lower, upper = draw(r, deg)
                if lower == upper:
                    continue
                lo, hi = (mp.mpf(lower.numerator) / lower.denominator, mp.mpf(upper.numerator) / upper.denominator)
                # A removable zero's quotient is left to D of moderate size:
                # far out it oscillates or overflows, away from the point.
                if case.kind == "removable" and max(abs(den_at) for den_at in
                                                    (case.den(lo + (hi - lo) * i / 200) for i in range(201))) > 30:
                    continue
                want, what = sec.expected(case, lo, hi)
                tol = r.choice(("0", "1/10^5", None))
                ops = [case.integrand, "t", sec.text_of(lower), sec.text_of(upper)] + ([tol] if tol else [])
                if what == "value" and tol:
                    continue  # its digits are those its tolerance allows
                block.append("∫(%s) => %s %s" % (",".join(ops), want, what))
            out.append(("--angle %s --%s" % ("deg" if deg else "rad", "decimal" if decimal else "standard"), block))
    return out


def main():
    if len(sys.argv) > 3 and sys.argv[1] == "--compare":
        sec.compare(sys.argv[2], sys.argv[3], rows(per_mode=200, seed=8207))
        return
    sec.write_blocks(OUT, "unsolved_pole_integral_oracle.py", rows(per_mode=14, seed=8201))


if __name__ == "__main__":
    main()
