#!/usr/bin/env python3
"""Writes tools/oracles/numeric/numeric_integrals.txt: definite integrals in
the five-operand form (integrand, t, lower, upper, tolerance), which goes to
the numeric back end, with the same integral in the four-operand form beside
it, in Radian and Degree mode, Standard and Decimal. The integrands are the
secant, tangent and cotangent forms of secant_integral_oracle.py, rational
functions with simple and double poles at integers, and pole-free ones;
their ranges hold no pole, a pole at a bound, or poles inside. Tolerances
are 0 (the default 1E-5) and 1/10^5.

A pole in the closed range makes the integral diverge whatever the
tolerance: its sign is that of the integrand beside each pole on the
range's side, negated for bounds the other way; poles of both signs give
Undefined (expected() of secant_integral_oracle.py). Convergent values come
from mpmath's quad at 30 digits.

Line: <casline input> => <want> <kind>, as in secant_integrals.txt.

    python3 tools/oracles/numeric_integral_oracle.py   # writes the file
    python3 tools/oracles/numeric_integral_oracle.py --compare BASE NEW [-v]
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
OUT = os.path.join(HERE, "numeric", "numeric_integrals.txt")
TOLERANCES = ("0", "1/10^5")
# Forms in t with poles at P and Q (integers): text, mpmath function.
RATIONAL = [
    ("1/(t-P)", lambda t, p, q: 1 / (t - p)),
    ("1/(t-P)^2", lambda t, p, q: 1 / (t - p) ** 2),
    ("1/((t-P)*(t-Q))", lambda t, p, q: 1 / ((t - p) * (t - q))),
    ("(t+1)/((t-P)*(t-Q)^2)", lambda t, p, q: (t + 1) / ((t - p) * (t - q) ** 2)),
    ("(2*t+1)/(t-P)^3", lambda t, p, q: (2 * t + 1) / (t - p) ** 3),
]
# Pole-free forms: text with U for the angle's argument, mpmath function of
# t and the angle factor.
SMOOTH = [
    ("t^2-3*t", lambda t, c: t ** 2 - 3 * t),
    ("ℯ^(t/4)", lambda t, c: mp.exp(t / 4)),
    ("sin(U)/(2+cos(U))", lambda t, c: mp.sin(c * t) / (2 + mp.cos(c * t))),
    ("1/(1+t^2)", lambda t, c: 1 / (1 + t ** 2)),
]


def shift(v):
    """The text of t - v after the t."""
    return "-%d" % v if v >= 0 else "+%d" % -v


class RationalCase:
    def __init__(self, form, p, q):
        self.text, self.fn = form
        self.p, self.q = p, q
        self.integrand = self.text.replace("-P", shift(p)).replace("-Q", shift(q))

    def f(self, t):
        return self.fn(t, mp.mpf(self.p), mp.mpf(self.q))

    def poles(self):
        return sorted({self.p} | ({self.q} if "Q" in self.text else set()))

    def poles_in(self, lo, hi):
        return [mp.mpf(p) for p in self.poles() if lo <= p <= hi]


class SmoothCase:
    def __init__(self, form, deg):
        self.text, self.fn = form
        self.factor = mp.pi / 180 if deg else mp.mpf(1)
        self.integrand = self.text.replace("U", "t")

    def f(self, t):
        return self.fn(t, self.factor)

    def poles_in(self, lo, hi):
        return []


def rational_bounds(r, case):
    """Texts of a range without a pole, with a pole at a bound, or with one inside."""
    poles = case.poles()
    kind = r.choice(["free", "end", "end", "inside", "inside"])
    if kind == "end":
        at = r.choice(poles)
        other = Fr(r.randint(-24, 24), 4)
        if other == at:
            other += Fr(1, 2)
        pair = [str(at), sec.text_of(other)]
    elif kind == "inside":
        at = r.choice(poles)
        pair = [sec.text_of(at - Fr(r.randint(1, 20), 5)), sec.text_of(at + Fr(r.randint(1, 20), 5))]
    else:
        gaps = [(-9, poles[0])] + list(zip(poles, poles[1:])) + [(poles[-1], 9)]
        a, b = r.choice([g for g in gaps if g[1] - g[0] >= 1] or [(poles[-1], 9)])
        x0 = Fr(a) + Fr(r.randint(1, 4), 10) * (b - a)
        x1 = Fr(a) + Fr(r.randint(6, 9), 10) * (b - a)
        pair = [sec.text_of(x0), sec.text_of(x1)]
    if r.random() < 0.4:
        pair.reverse()
    return pair


def secant_bounds(r, case, deg):
    """As secant_integral_oracle.rows draws them."""
    kind = r.choice(["free", "free", "end", "end", "inside"])
    k = r.randint(-2, 2)
    p0, p1 = sorted([case.pole(k), case.pole(k + 1)])
    width = p1 - p0

    def num(v):
        return sec.text_of(Fr(int(mp.nint(v * (4 if deg else 20))), 4 if deg else 20))

    if kind == "free":
        pair = [num(p0 + width * mp.mpf(r.uniform(0.05, 0.45))), num(p0 + width * mp.mpf(r.uniform(0.55, 0.95)))]
    elif kind == "end":
        below, above = (k, k + 1) if case.pole(k) == p0 else (k + 1, k)
        pair = [case.pole_text(r.choice([below, above])), num(p0 + width * mp.mpf(r.uniform(0.1, 0.9)))]
    else:
        pair = [num(p0 + width * mp.mpf(r.uniform(0.05, 0.9))), num(p1 + width * mp.mpf(r.uniform(0.05, 0.9)))]
    if r.random() < 0.4:
        pair.reverse()
    return pair


def draw(r, deg):
    """One case and its bound texts."""
    family = r.choice(["secant", "secant", "rational", "rational", "smooth"])
    if family == "secant":
        form = r.choice([f for f in sec.FORMS if f[0] in ("sec", "tan", "cot", "sec2", "csc2", "sectan")])
        a = r.choice([Fr(1), Fr(1), Fr(2), Fr(-1), Fr(1, 2)])
        b = r.choice([Fr(0), Fr(0), Fr(30), Fr(-45)]) if deg else r.choice([Fr(0), Fr(0), Fr(1), Fr(-1, 2)])
        case = sec.Case(deg, form, a, b)
        return case, secant_bounds(r, case, deg)
    if family == "rational":
        p, q = r.randint(-4, 4), r.randint(-4, 4)
        if q == p:
            q = p + 3
        # (t+1)/((t+1)(t-Q)^2) has no pole at -1
        p = 2 if p == -1 else p
        case = RationalCase(r.choice(RATIONAL), p, q)
        return case, rational_bounds(r, case)
    case = SmoothCase(r.choice(SMOOTH), deg)
    lo, hi = Fr(r.randint(-20, 20), 4), Fr(r.randint(-20, 20), 4)
    if deg and "U" in case.text:
        lo, hi = lo * 40, hi * 40
    return case, [sec.text_of(lo), sec.text_of(hi)]


def rows(per_mode=140, seed=5164):
    r = random.Random(seed)
    out = []
    for deg in (False, True):
        for decimal in (False, True):
            block = []
            while len(block) < 2 * per_mode:
                case, (t0, t1) = draw(r, deg)
                lower, upper = sec.bound_value(t0, deg), sec.bound_value(t1, deg)
                if lower == upper:
                    continue
                want, what = sec.expected(case, lower, upper)
                tol = r.choice(TOLERANCES)
                block.append("∫(%s,t,%s,%s,%s) => %s %s" % (case.integrand, t0, t1, tol, want, what))
                block.append("∫(%s,t,%s,%s) => %s %s" % (case.integrand, t0, t1, want, what))
            out.append(("--angle %s --%s" % ("deg" if deg else "rad", "decimal" if decimal else "standard"), block))
    return out


# Integrable singularities and removable poles, five-operand form only, for
# --compare (the numeric back end leaves some of them unevaluated, and its
# digits near a singularity are those its tolerance allows):
# text with C for the point, mpmath function of t and c, and the forms'
# kind: "cross" for a real root whose range holds the point inside,
# "end" for one singular at a bound, "cancel" for poles that cancel (their
# point is fixed).
def real_root(x, p, q):
    """x^(p/q) for an odd q, real for negative x too."""
    return mp.sign(x) ** p * abs(x) ** (mp.mpf(p) / q)


SINGULAR = [
    ("1/(t-C)^(1/3)", lambda t, c: 1 / real_root(t - c, 1, 3), "cross"),
    ("1/(t-C)^(2/3)", lambda t, c: 1 / real_root(t - c, 2, 3), "cross"),
    ("1/(t-C)^(2/5)+t^2", lambda t, c: 1 / real_root(t - c, 2, 5) + t ** 2, "cross"),
    ("1/(t-C)^(4/7)+1", lambda t, c: 1 / real_root(t - c, 4, 7) + 1, "cross"),
    ("1/sqrt(t-C)", lambda t, c: 1 / mp.sqrt(t - c), "end"),
    ("1/(t-C)^(2/3)", lambda t, c: 1 / real_root(t - c, 2, 3), "end"),
    ("(t-C)^(-1/4)", lambda t, c: 1 / real_root(t - c, 1, 4), "end"),
    # Their antiderivatives: quad loses the value to the cancellation.
    ("tan(t)+1/(t-π/2)", lambda t, c: mp.log(abs((t - mp.pi / 2) / mp.cos(t))), "cancel"),
    ("1/cos(t)-1/(π/2-t)", lambda t, c: mp.log(abs((1 + mp.sin(t)) * (mp.pi / 2 - t) / mp.cos(t))), "cancel"),
    ("1/sin(t)-1/t", lambda t, c: mp.log(abs(mp.tan(t / 2) / t)), "cancel"),
]


def decimal_text(q):
    """A Fraction whose denominator divides 4 typed as a decimal, 2. for 2."""
    return ("%d." % q.numerator) if q.denominator == 1 else repr(float(q))


def singular_line(r, decimal, quarters):
    """One five-operand line of SINGULAR and its value (none diverges); its
    point is an integer, or a quarter when quarters is true."""
    text, fn, kind = r.choice(SINGULAR)
    if kind == "cancel":
        # The point inside: pi/2, or 0 for 1/sin(t)-1/t.
        at = Fr(0) if "sin" in text else Fr(157, 100)
        lo, hi = at - Fr(r.randint(2, 12), 8), at + Fr(r.randint(2, 12), 8)
        # No other pole of tan or sec (3pi/2) nor of csc (+/-pi) in range.
        hi = min(hi, Fr(4)) if "sin" not in text else min(hi, Fr(3))
        lo = max(lo, Fr(-3)) if "sin" in text else lo
        c, texts = mp.mpf(0), [sec.text_of(lo), sec.text_of(hi)]
        values = [mp.mpf(lo.numerator) / lo.denominator, mp.mpf(hi.numerator) / hi.denominator]
    else:
        at = Fr(r.randint(-12, 12), 4) if quarters else Fr(r.randint(-3, 3))
        c = mp.mpf(at.numerator) / at.denominator
        if kind == "cross":
            lo, hi = at - Fr(r.randint(1, 16), 4), at + Fr(r.randint(1, 16), 4)
            texts = [sec.text_of(lo), sec.text_of(hi)]
        else:
            hi = at + Fr(r.randint(1, 24), 4)
            # In a decimal command the singular bound is typed as a decimal.
            texts = [decimal_text(at) if decimal else sec.text_of(at), sec.text_of(hi)]
            lo = at
        values = [mp.mpf(lo.numerator) / lo.denominator, mp.mpf(hi.numerator) / hi.denominator]
    point = ("-" + sec.text_of(at)) if at >= 0 else ("+" + sec.text_of(-at))
    integrand = text.replace("-C", point).replace("(t-0)", "t") if kind != "cancel" else text
    if r.random() < 0.4:
        texts.reverse()
        values.reverse()
    points = [p for p in sorted(set(values + [c])) if min(values) <= p <= max(values)]
    if kind == "cancel":
        v = fn(values[1], c) - fn(values[0], c)
    else:
        v = mp.quad(lambda t: fn(t, c), points) * (1 if values[0] < values[1] else -1)
    tol = r.choice(TOLERANCES)
    return "∫(%s,t,%s,%s,%s) => %s value" % (integrand, texts[0], texts[1], tol, mp.nstr(v, 20, min_fixed=-5, max_fixed=5))


def singular_rows(per_mode=150, seed=5167, quarters=True):
    r = random.Random(seed)
    out = []
    for decimal in (False, True):
        block = [singular_line(r, decimal, quarters) for _ in range(per_mode)]
        out.append(("--angle rad --%s" % ("decimal" if decimal else "standard"), block))
    return out


def five_operands(line):
    """True for a five-operand line: its tolerance allows more error."""
    head = line.split(" => ")[0]
    depth, commas = 0, 0
    for ch in head[2:-1]:
        depth += ch == "("
        depth -= ch == ")"
        commas += ch == "," and depth == 0
    return commas == 4


def main():
    if len(sys.argv) > 3 and sys.argv[1] == "--compare":
        sec.compare(sys.argv[2], sys.argv[3], rows() + singular_rows())
        return
    sec.write_blocks(OUT, "numeric_integral_oracle.py", rows(per_mode=16, seed=5165))


if __name__ == "__main__":
    main()
