#!/usr/bin/env python3
"""Writes tools/oracles/numeric/removable_end_integrals.txt: definite
integrals with a pole pair at a bound, a removable point, or an integrand
singular at an end of the range:

  bound pair  1/((sin x - c)(sin x - c - s 10^-m)), cos too, with a bound on
              a member of the family sin x = c (pi/6, or 30 in degrees): the
              other family's member lies 10^-14 or so inside the range, a
              simple pole there makes the integral Undefined (it showed
              infinity), outside it leaves the bound's pole alone; squared
              factors as even controls;
  removable   (sqrt(x) - 2)/(x - 4), (x^(1/3) - 2)/(x - 8), sin(x - a)/(x - a),
              (e^(x - a) - 1)/(x - a), ln(x/a)/(x - a) and kin, the point
              inside the range (at the centre of the first panel too), at
              either bound or off it: a bounded integrand, whose value must
              show ten digits (it stayed unevaluated, or was Undefined);
  end         x^x, ln(x)/(1 + x), cos(x)/sqrt(x), ln(sin x), ... singular at
              an end, and 1/((x - p)(x - p - 10^-m)) beside a close pole pair
              in Decimal mode: ten digits (the tolerance's five were shown,
              or four digits of a cancelling exact form).

A second file, tools/oracles/numeric/bound_pair_spike_integrals.txt, holds:

  near bound  the pairs above with a bound 10^-12..10^-15 beside the member
              (120 + 10^-13 degrees): a simple pole inside, or the twin
              outside and the pole at the bound, from either side;
  spike       1/((sin x - c)^2 + 10^-m): no real pole, a peak of height
              10^m at the family's members, inside the range, at a bound or
              outside it (the range 0..1 beside 2pi/3 took minutes);
  twin past   1/((x - p)(x - p + 10^-m)) up to a typed decimal short of p
              (3.14): both poles outside, ten digits.

A third file, tools/oracles/numeric/peak_rounding_integrals.txt, holds:

  peak        1/((cos x + 1/2)^2 + 10^-m), 1/((sin x - 1/2)^2 + 10^-m) and
              1/((x - c)^2 + 10^-m), m up to 16, across and beside the
              peak: values up to 10^8 whose 13-digit nodes leave five to
              eight sure digits (36276000 was shown for 36275982.66);
  typed pair  1/((x - (b - 10^-k))(x - (b - 10^-k) -+ 10^-d)) over
              [b - 1, b] for a typed decimal b: a simple pole inside;
  pi twin     1/((x - pi)(x - pi + 10^-m)) up to 3.14, 3.141, 3.1415
              (627.564618 was shown for 627.5646185873).

A fourth file, tools/oracles/numeric/close_twin_integrals.txt, holds:

  close twin  1/((x - pi)(x - pi + 10^-m)) up to 3.14159, 3.141592 and
              3.1415926, typed and under approx (approx in Complex mode
              showed -31634000 for 1530011.2), kind 'rounded'.

A fifth file, tools/oracles/numeric/two_peak_integrals.txt, holds:

  two peaks   1/((sin x - c)^2 + 10^-m), cos too, over ranges that hold two
              of the peaks (mirror images about the middle of 0..180
              degrees: 2.078E10 was shown for 4.157E10, the area of one),
              typed and under approx, and two peaks 1/((x - a)^2 + 10^-m)
              side by side, kind 'rounded'.

The values of the third to the fifth are of kind 'rounded': the digits
shown must be the truth's own,
rounded half up (no digit a unit off, no zero padding a whole part), or the
integral held; ten of them count as right, fewer as short.

Truth: a divergence from f's signs beside every pole in the range at 110
digits (infinite_end_pole_oracle.pole_verdict); values by mpmath's quad
split at the poles and the removable points, at 40 digits.

Line: <casline input> => <want> <kind>; kind 'exactly' for a divergence,
'digits' for a value that must show ten significant digits (right within
0.6 units of the tenth).

    python3 tools/oracles/removable_end_integral_oracle.py --pair BASE NEW OUT
        # the volume check: both caslines on every row, counts and the
        # rows right in BASE and not in NEW; verdicts in OUT.json
    python3 tools/oracles/removable_end_integral_oracle.py --check BINARY OUT.json
    python3 tools/oracles/removable_end_integral_oracle.py --report BASE.json NEW.json
        # one casline's verdicts saved; the counts and regressions of two
    python3 tools/oracles/removable_end_integral_oracle.py --write OUT
        # writes the file: rows base missed and NEW gets right, and a
        # sample of the rest
    ... --pair-new BASE NEW OUT, --check-new BINARY OUT.json, --write-new
        OUT [FIRST]: the same for the second file's families; FIRST, the
        stem of the first file's verdicts, adds its bound pairs the base
        missed
    ... --pair-peak BASE NEW OUT, --write-peak OUT: the third file's
    ... --pair-twin BASE NEW OUT, --write-twin OUT: the fourth file's
    ... --pair-two-peaks BASE NEW OUT, --write-two-peaks OUT: the fifth
        file's
    ... --pair-quadratic BASE NEW OUT: the volume check of
        1/((cos x + a)^2 + b) and kin across pi (no file)
"""
import json
import os
import random
import sys

import mpmath as mp

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import infinite_end_pole_oracle as ieo  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "numeric", "removable_end_integrals.txt")
OUT_NEW = os.path.join(HERE, "numeric", "bound_pair_spike_integrals.txt")
OUT_PEAK = os.path.join(HERE, "numeric", "peak_rounding_integrals.txt")
OUT_TWIN = os.path.join(HERE, "numeric", "close_twin_integrals.txt")
OUT_TWO_PEAKS = os.path.join(HERE, "numeric", "two_peak_integrals.txt")
mp.mp.dps = 40

MODES = ["--angle rad --standard --real", "--angle rad --decimal --real", "--angle rad --standard --complex",
         "--angle rad --decimal --complex", "--angle deg --standard --real", "--angle deg --decimal --real"]

_values = {}


def value(text):
    key = (text, mp.mp.prec)
    if key not in _values:
        _values[key] = mp.mpf(ieo.sym(text).evalf(mp.mp.dps + 10))
    return _values[key]


def U(deg):
    return mp.pi / 180 if deg else 1


def digits_text(v):
    return mp.nstr(v, 20, min_fixed=-3, max_fixed=6)


def truth(f, poles, splits, lower, upper, deg):
    """(want, kind): a divergence 'exactly', else the value, 'digits'."""
    with mp.workdps(110):
        a, b = value(lower), value(upper)
    lo, hi = min(a, b), max(a, b)
    # A pole worked out from its family at the bound (asin(1/2) in degrees)
    # is that bound, not a hair beside it.
    eps = mp.mpf(10) ** -80

    def placed():
        return [lo if abs(p - lo) < eps else hi if abs(p - hi) < eps else p for p in poles(deg)]
    d = ieo.pole_verdict(lambda x: f(x, deg), placed, lo, hi)
    if d is not None:
        if a > b and d != "Undefined":
            d = "-inf" if d == "inf" else "inf"
        return d, "exactly"

    def g(x):
        try:
            return f(x, deg)
        except ZeroDivisionError:
            return mp.mpf(0)

    inner = sorted({p for p in list(poles(deg)) + list(splits(deg)) if lo < p < hi})
    with mp.workdps(50):
        v = mp.quad(g, [lo] + inner + [hi], maxdegree=12)
    if a > b:
        v = -v
    return digits_text(mp.re(v)), "digits"


# ---- a close pair with a pole on a bound --------------------------------

# (function, c, [(bound text in radians, in degrees)] on members of fn(x) = c)
PAIR_FAMILIES = [("sin", "1/2", [("pi/6", "30"), ("5*pi/6", "150")]),
                 ("cos", "-1/2", [("2*pi/3", "120"), ("-2*pi/3", "-120")]),
                 ("cos", "1/2", [("pi/3", "60")]),
                 ("sin", "-1/2", [("-pi/6", "-30"), ("7*pi/6", "210")]),
                 ("cos", "0", [("pi/2", "90")]),
                 ("sin", "sqrt(2)/2", [("pi/4", "45")])]


def pair_rows(deg):
    out = []
    ten = mp.mpf(10)
    for fn, c, bounds in PAIR_FAMILIES:
        F = mp.sin if fn == "sin" else mp.cos
        inv = (lambda v: [mp.asin(v), mp.pi - mp.asin(v)]) if fn == "sin" else (lambda v: [mp.acos(v), -mp.acos(v)])
        for m in [11, 12, 13, 14]:
            for s in [1, -1]:
                for square in [False, True]:
                    shift = "%s10^(-%d)" % ("-" if s > 0 else "+", m)
                    if square:
                        if m != 13:
                            continue
                        text = "1/((%s(x)-(%s))^2*(%s(x)-(%s)%s)^2)" % (fn, c, fn, c, shift)
                    else:
                        text = "1/((%s(x)-(%s))*(%s(x)-(%s)%s))" % (fn, c, fn, c, shift)
                    k = 2 if square else 1

                    def f(x, u, F=F, c=c, m=m, s=s, k=k):
                        t = F(x * U(u))
                        return 1 / ((t - value(c)) * (t - value(c) - s * ten ** -m)) ** k

                    def poles(u, c=c, m=m, s=s, inv=inv):
                        base = inv(value(c)) + inv(value(c) + s * ten ** -m)
                        return [(b + 2 * j * mp.pi) / U(u) for b in base for j in range(-3, 4)]
                    for rad_b, deg_b in bounds:
                        b = deg_b if deg else rad_b
                        w = "50" if deg else "1"
                        for lower, upper in [(b, "%s+%s" % (b, w)), ("%s-%s" % (b, w), b), ("%s+%s" % (b, w), b),
                                             (b, "%s-%s" % (b, w))]:
                            out.append(("∫(%s,x,%s,%s)" % (text, lower, upper),)
                                       + truth(f, poles, lambda u: [], lower, upper, deg))
    return out


# ---- removable points ---------------------------------------------------

def removable_rows(deg):
    out = []
    forms = []
    for r, a in [("2", "4"), ("3", "9"), ("1", "1"), ("sqrt(3)", "3"), ("3/2", "9/4")]:
        forms.append(("(sqrt(x)-%s)/(x-%s)" % (r, a), lambda x, u, r=r, a=a: (mp.sqrt(x) - value(r)) / (x - value(a)), a))
        forms.append(("(x-%s)/(sqrt(x)-%s)" % (a, r), lambda x, u, r=r, a=a: (x - value(a)) / (mp.sqrt(x) - value(r)), a))
    for r, a in [("2", "8"), ("3", "27"), ("1", "1")]:
        forms.append(("(x^(1/3)-%s)/(x-%s)" % (r, a),
                      lambda x, u, r=r, a=a: (mp.cbrt(x) - value(r)) / (x - value(a)), a))
    for a in ["1", "2", "5/2", "4"]:
        forms.append(("sin(x-%s)/(x-%s)" % (a, a), lambda x, u, a=a: mp.sin((x - value(a)) * U(u)) / (x - value(a)), a))
        forms.append(("(_e^(x-%s)-1)/(x-%s)" % (a, a), lambda x, u, a=a: mp.expm1(x - value(a)) / (x - value(a)), a))
        forms.append(("(1-cos(x-%s))/(x-%s)^2" % (a, a),
                      lambda x, u, a=a: (1 - mp.cos((x - value(a)) * U(u))) / (x - value(a)) ** 2, a))
        forms.append(("ln(x/%s)/(x-%s)" % (a, a), lambda x, u, a=a: mp.log(x / value(a)) / (x - value(a)), a))
        forms.append(("(x^2-(%s)^2)/(x-%s)" % (a, a), lambda x, u, a=a: (x * x - value(a) ** 2) / (x - value(a)), a))
    for text, f, a in forms:
        if "/(x-1)" in text and text.startswith("ln"):
            continue
        for lower, upper in [("%s-1" % a, "%s+1" % a), ("%s-1/2" % a, "%s+1/2" % a), (a, "%s+1" % a),
                             ("%s-1/2" % a, a), ("%s+1" % a, "%s-1/2" % a), ("%s-1/2" % a, "%s+2" % a)]:
            # Below 0 the roots and the logarithm leave the real line.
            if value(lower) < 0 or value(upper) < 0:
                continue
            out.append(("∫(%s,x,%s,%s)" % (text, lower, upper),)
                       + truth(f, lambda u: [], lambda u, a=a: [value(a)], lower, upper, deg))
    return out


# ---- ends where the integrand is singular --------------------------------

def end_rows(deg):
    out = []
    forms = [("x^x", lambda x, d: x ** x, "0"),
             ("ln(x)/(1+x)", lambda x, d: mp.log(x) / (1 + x), "0"),
             ("ln(x)/(1+x^2)", lambda x, d: mp.log(x) / (1 + x * x), "0"),
             ("ln(x)^2/(1+x)", lambda x, d: mp.log(x) ** 2 / (1 + x), "0"),
             ("x^x*ln(x)", lambda x, d: x ** x * mp.log(x), "0"),
             ("x^(2*x)", lambda x, d: x ** (2 * x), "0"),
             ("ln(x)*_e^(-x^2)", lambda x, d: mp.log(x) * mp.exp(-x * x), "0"),
             ("_e^(-x)/sqrt(x)*ln(1+x)", lambda x, d: mp.exp(-x) / mp.sqrt(x) * mp.log(1 + x), "0"),
             ("sqrt(x)*ln(x)/(1+x)", lambda x, d: mp.sqrt(x) * mp.log(x) / (1 + x), "0"),
             ("ln(1-x)/(1+x)", lambda x, d: mp.log(1 - x) / (1 + x), "1"),
             ("sqrt(1-x)/(1+x^3)", lambda x, d: mp.sqrt(1 - x) / (1 + x ** 3), "1"),
             ("x^(1/3)/(1+x^2)", lambda x, d: mp.cbrt(x) / (1 + x * x), "0"),
             ("ln(x)*cos(x)", lambda x, d: mp.log(x) * mp.cos(x * U(d)), "0"),
             ("cos(x)/sqrt(x)", lambda x, d: mp.cos(x * U(d)) / mp.sqrt(x), "0"),
             ("ln(x)/(2+sin(x))", lambda x, d: mp.log(x) / (2 + mp.sin(x * U(d))), "0"),
             ("x^x/(1+x)", lambda x, d: x ** x / (1 + x), "0")]
    for text, f, end in forms:
        for width in ["1", "1/2", "3/4", "3/2"]:
            if end == "1" and width == "3/2":
                continue
            lower, upper = (end, width) if end == "0" else ("1-%s" % width, "1")
            out.append(("∫(%s,x,%s,%s)" % (text, lower, upper),)
                       + truth(lambda x, d, f=f: f(x, d), lambda d: [], lambda d: [], lower, upper, deg))
            if width == "1":
                out.append(("∫(%s,x,%s,%s)" % (text, upper, lower),)
                           + truth(lambda x, d, f=f: f(x, d), lambda d: [], lambda d: [], upper, lower, deg))
    # A pole pair 10^-m apart just past the range: its exact form cancels.
    for p in ["pi", "_e", "sqrt(2)", "3/2"]:
        for m in [9, 10, 11, 12]:
            text = "1/((x-%s)*(x-%s-10^(-%d)))" % (p, p, m)

            def f(x, d, p=p, m=m):
                return 1 / ((x - value(p)) * (x - value(p) - mp.mpf(10) ** -m))

            def poles(d, p=p, m=m):
                return [value(p), value(p) + mp.mpf(10) ** -m]
            for lower, upper in [("0", "%s-1/10" % p), ("%s-1" % p, "%s-1/100" % p), ("%s+1/10" % p, "%s+2" % p),
                                 ("%s-1/100" % p, "0")]:
                out.append(("∫(%s,x,%s,%s)" % (text, lower, upper),) + truth(f, poles, lambda d: [], lower, upper, deg))
    return out


# ---- a bound a hair beside a member, spikes, a twin past a typed bound ---

def near_bound_rows(deg):
    out = []
    ten = mp.mpf(10)
    for fn, c, bounds in PAIR_FAMILIES[:3]:
        F = mp.sin if fn == "sin" else mp.cos
        inv = (lambda v: [mp.asin(v), mp.pi - mp.asin(v)]) if fn == "sin" else (lambda v: [mp.acos(v), -mp.acos(v)])
        for m in [13, 14]:
            for s in [1, -1]:
                shift = "%s10^(-%d)" % ("-" if s > 0 else "+", m)
                text = "1/((%s(x)-(%s))*(%s(x)-(%s)%s))" % (fn, c, fn, c, shift)

                def f(x, u, F=F, c=c, m=m, s=s):
                    t = F(x * U(u))
                    return 1 / ((t - value(c)) * (t - value(c) - s * ten ** -m))

                def poles(u, c=c, m=m, s=s, inv=inv):
                    base = inv(value(c)) + inv(value(c) + s * ten ** -m)
                    return [(b + 2 * j * mp.pi) / U(u) for b in base for j in range(-3, 4)]
                for rad_b, deg_b in bounds[:1]:
                    b = deg_b if deg else rad_b
                    w = "50" if deg else "1"
                    for k in [12, 13, 15]:
                        for side in "+-":
                            near = "%s%s10^(-%d)" % (b, side, k)
                            ranges = [("%s-%s" % (b, w), near), (near, "%s+%s" % (b, w)), (near, "%s-%s" % (b, w))]
                            if value(b) > 0:
                                ranges.append(("0", near))
                            for lower, upper in ranges:
                                want = truth(f, poles, lambda u: [], lower, upper, deg)
                                # Only divergences: a value beside a pole
                                # 10^-13 past a bound is no test of the rule.
                                if want[1] == "exactly":
                                    out.append(("∫(%s,x,%s,%s)" % (text, lower, upper),) + want)
    return out


def spike_rows(deg):
    out = []
    ten = mp.mpf(10)
    for fn, c, bounds in PAIR_FAMILIES[:4]:
        F = mp.sin if fn == "sin" else mp.cos
        inv = (lambda v: [mp.asin(v), mp.pi - mp.asin(v)]) if fn == "sin" else (lambda v: [mp.acos(v), -mp.acos(v)])
        for m in [8, 10, 12, 14]:
            text = "1/((%s(x)-(%s))^2+10^(-%d))" % (fn, c, m)

            def f(x, u, F=F, c=c, m=m):
                return 1 / ((F(x * U(u)) - value(c)) ** 2 + ten ** -m)

            def splits(u, c=c, m=m, inv=inv):
                # The peaks and their shoulders, for quad.
                out_ = []
                for b in inv(value(c)):
                    for j in range(-3, 4):
                        p = (b + 2 * j * mp.pi) / U(u)
                        out_.append(p)
                        for h in [10, 1000]:
                            out_ += [p - h * ten ** (-m // 2) / U(u), p + h * ten ** (-m // 2) / U(u)]
                return out_
            rad_b, deg_b = bounds[0]
            b = deg_b if deg else rad_b
            w = "50" if deg else "1"
            one = "50" if deg else "1"
            for lower, upper in [("0", one), ("%s+%s/10" % (b, w), "%s+%s" % (b, w)), ("%s-%s" % (b, w), "%s+%s" % (b, w)),
                                 (b, "%s+%s" % (b, w)), ("%s+%s" % (b, w), "%s-%s" % (b, w))]:
                out.append(("∫(%s,x,%s,%s)" % (text, lower, upper),)
                           + truth(f, lambda u: [], splits, lower, upper, deg))
    return out


def twin_past_rows(deg):
    out = []
    for p, typed in [("pi", "3.14"), ("_e", "2.718"), ("sqrt(2)", "1.414")]:
        for m in [12, 13, 14]:
            text = "1/((x-%s)*(x-%s+10^(-%d)))" % (p, p, m)

            def f(x, d, p=p, m=m):
                return 1 / ((x - value(p)) * (x - value(p) + mp.mpf(10) ** -m))

            def poles(d, p=p, m=m):
                return [value(p), value(p) - mp.mpf(10) ** -m]
            for lower, upper in [("0", typed), (typed, "0"), ("1", typed), ("%s-1/100" % p, "0")]:
                out.append(("∫(%s,x,%s,%s)" % (text, lower, upper),) + truth(f, poles, lambda d: [], lower, upper, deg))
    return out


# ---- tall peaks, pairs beside a typed bound, the twin beside pi ---------

def rounded(row):
    want, kind = row
    return (want, "rounded") if kind == "digits" else row


def peak_rows(deg):
    out = []
    ten = mp.mpf(10)
    w = "180" if deg else "pi"
    forms = [("cos", "-1/2", [("0", w), ("0", "120" if deg else "2"), ("100" if deg else "2", "130" if deg else "3"),
                              ("119" if deg else "2*pi/3-1/50", "120" if deg else "2*pi/3")]),
             ("sin", "1/2", [("0", "90" if deg else "1"), ("0", w)])]
    for fn, c, ranges in forms:
        F = mp.sin if fn == "sin" else mp.cos
        inv = (lambda v: [mp.asin(v), mp.pi - mp.asin(v)]) if fn == "sin" else (lambda v: [mp.acos(v), -mp.acos(v)])
        for m in range(6, 17):
            text = "1/((%s(x)-(%s))^2+10^(-%d))" % (fn, c, m)

            def f(x, u, F=F, c=c, m=m):
                return 1 / ((F(x * U(u)) - value(c)) ** 2 + ten ** -m)

            def splits(u, c=c, m=m, inv=inv):
                out_ = []
                for b in inv(value(c)):
                    for j in range(-1, 2):
                        p = (b + 2 * j * mp.pi) / U(u)
                        out_.append(p)
                        for h in [1, 10, 1000]:
                            out_ += [p - h * ten ** (-mp.mpf(m) / 2) / U(u), p + h * ten ** (-mp.mpf(m) / 2) / U(u)]
                return out_
            for lower, upper in ranges:
                out.append(("∫(%s,x,%s,%s)" % (text, lower, upper),)
                           + rounded(truth(f, lambda u: [], splits, lower, upper, deg)))
    for c in ["sqrt(2)", "1/3"]:
        for m in range(8, 17, 2):
            text = "1/((x-%s)^2+10^(-%d))" % (c, m)

            def f(x, u, c=c, m=m):
                return 1 / ((x - value(c)) ** 2 + ten ** -m)

            def splits(u, c=c, m=m):
                p = value(c)
                return [p] + [p + s * h * ten ** (-mp.mpf(m) / 2) for s in (-1, 1) for h in (1, 10, 1000)]
            for lower, upper in [("0", "2"), ("%s-1/1000" % c, "3")]:
                out.append(("∫(%s,x,%s,%s)" % (text, lower, upper),)
                           + rounded(truth(f, lambda u: [], splits, lower, upper, deg)))
    return out


def typed_pair_rows(deg):
    out = []
    ten = mp.mpf(10)
    for b in ["3.14", "2.5", "1.414"]:
        for k in [6, 10, 13, 14]:
            for d in [8, 14]:
                for s in [1, -1]:
                    p = "(%s-10^(-%d))" % (b, k)
                    text = "1/((x-%s)*(x-%s%s10^(-%d)))" % (p, p, "-" if s > 0 else "+", d)

                    def f(x, u, b=b, k=k, d=d, s=s):
                        q = value(b) - ten ** -k
                        return 1 / ((x - q) * (x - q - s * ten ** -d))

                    def poles(u, b=b, k=k, d=d, s=s):
                        q = value(b) - ten ** -k
                        return [q, q + s * ten ** -d]
                    lower, upper = "%s-1" % b, b
                    out.append(("∫(%s,x,%s,%s)" % (text, lower, upper),)
                               + rounded(truth(f, poles, lambda u: [], lower, upper, deg)))
    for m in [12, 13, 14, 15]:
        text = "1/((x-pi)*(x-pi+10^(-%d)))" % m

        def f(x, u, m=m):
            return 1 / ((x - mp.pi) * (x - mp.pi + ten ** -m))

        def poles(u, m=m):
            return [mp.pi, mp.pi - ten ** -m]
        for upper in ["3.14", "3.141", "3.1415"]:
            out.append(("∫(%s,x,0,%s)" % (text, upper),) + rounded(truth(f, poles, lambda u: [], "0", upper, deg)))
    return out


# ---- twin poles beside pi, up to a typed decimal closer to it -------------

def close_twin_rows(deg):
    """1/((x - pi)(x - pi + 10^-m)) from 0, 1 or 3 up to 3.14159, 3.141592 or
    3.1415926, as typed and under approx: both poles outside, the exact form
    a difference of logarithms that cancels to its last 20 digits (approx
    in Complex mode showed -31634000 for 1530011.2). The truth is that
    difference at 60 digits; quad would not resolve the poles a hair past
    the bound."""
    out = []
    ten = mp.mpf(10)
    for m in [8, 10, 12, 13, 14, 15, 16]:
        text = "1/((x-pi)*(x-pi+10^(-%d)))" % m
        for lower in ["0", "1", "3"]:
            for upper in ["3.14159", "3.141592", "3.1415926"]:
                with mp.workdps(60):
                    p1, p2 = mp.pi, mp.pi - ten ** -m

                    def F(x):
                        return (mp.log(abs(x - p1)) - mp.log(abs(x - p2))) / (p1 - p2)
                    want = digits_text(F(mp.mpf(upper)) - F(mp.mpf(lower)))
                integral = "∫(%s,x,%s,%s)" % (text, lower, upper)
                out.append((integral, want, "rounded"))
                out.append(("approx(%s)" % integral, want, "rounded"))
    return out


# ---- wide trig quadratics across the half-angle tangent's pole ----------

def trig_quadratic_rows(deg):
    """1/((cos x + a)^2 + b) and 1/((sin x + a)^2 + b) over ranges that hold
    or end at an odd multiple of pi (180 degrees), where the half-angle
    tangent of the antiderivative has its pole: in Complex mode its
    arctangents take complex coefficients (tan^-1(tan(x/2)/sqrt(2 + 16i)))
    and the integral up to pi was Undefined. Kind 'rounded'."""
    out = []
    ten = mp.mpf(10)
    for fn in ["cos", "sin"]:
        F = mp.cos if fn == "cos" else mp.sin
        for a in ["1/2", "-1/3", "2"]:
            for b in ["1", "1/4", "10^(-6)"]:
                text = "1/((%s(x)+%s)^2+%s)" % (fn, a if not a.startswith("-") else "(%s)" % a, b)

                def f(x, u, F=F, a=a, b=b):
                    return 1 / ((F(x * U(u)) + value(a)) ** 2 + value(b))

                def splits(u, fn=fn, a=a, b=b):
                    # The peaks (where the function meets -a) and their
                    # shoulders, and the multiples of pi, for quad.
                    v = -value(a)
                    base = []
                    if abs(v) <= 1:
                        base = [mp.acos(v), -mp.acos(v)] if fn == "cos" else [mp.asin(v), mp.pi - mp.asin(v)]
                    w = mp.sqrt(value(b))
                    out_ = [j * mp.pi / U(u) for j in range(-3, 4)]
                    for c in base:
                        for j in range(-2, 3):
                            p = (c + 2 * j * mp.pi) / U(u)
                            out_ += [p] + [p + h * w / U(u) for h in (-1000, -10, 10, 1000)]
                    return out_
                ranges = ([("0", "180"), ("0", "360"), ("-180", "180"), ("60", "230"), ("180", "400")] if deg else
                          [("0", "pi"), ("0", "2*pi"), ("-pi", "pi"), ("1", "4"), ("pi", "7")])
                for lower, upper in ranges:
                    out.append(("∫(%s,x,%s,%s)" % (text, lower, upper),)
                               + rounded(truth(f, lambda u: [], splits, lower, upper, deg)))
    return out


# ---- two peaks, the second between the nodes --------------------------

def two_peak_rows(deg):
    """1/((sin x - c)^2 + 10^-m) and 1/((cos x - c)^2 + 10^-m) over ranges
    that hold two of the peaks, often mirror images about the middle, and
    1/((x - a)^2 + 10^-m) + 1/((x - b)^2 + 10^-m) and kin: once the
    refinement had found one peak its tolerance, relative to that peak's
    area, let the panel around the other pass unseen (0..180 degrees with
    c = 1/2, 10^-16: 2.078E10 for 4.157E10). Typed and under approx, kind
    'rounded'."""
    out = []
    ten = mp.mpf(10)
    w = "180" if deg else "pi"
    forms = [("sin", "1/2", [("0", w), ("10" if deg else "1/5", "170" if deg else "3"),
                             ("0", "360" if deg else "2*pi")]),
             ("sin", "-1/3", [("180" if deg else "pi", "360" if deg else "2*pi"), ("-180" if deg else "-pi", "0")]),
             ("cos", "1/2", [("-90" if deg else "-pi/2", "90" if deg else "pi/2"), ("-%s" % w, w)]),
             ("cos", "-1/4", [("0", "360" if deg else "2*pi")])]
    for fn, c, ranges in forms:
        F = mp.sin if fn == "sin" else mp.cos
        inv = (lambda v: [mp.asin(v), mp.pi - mp.asin(v)]) if fn == "sin" else (lambda v: [mp.acos(v), -mp.acos(v)])
        for m in [6, 8, 10, 12, 13, 14, 15, 16]:
            text = "1/((%s(x)-(%s))^2+10^(-%d))" % (fn, c, m)

            def f(x, u, F=F, c=c, m=m):
                return 1 / ((F(x * U(u)) - value(c)) ** 2 + ten ** -m)

            def splits(u, c=c, m=m, inv=inv):
                out_ = []
                for b in inv(value(c)):
                    for j in range(-2, 3):
                        p = (b + 2 * j * mp.pi) / U(u)
                        out_.append(p)
                        for h in [1, 10, 1000]:
                            out_ += [p - h * ten ** (-mp.mpf(m) / 2) / U(u), p + h * ten ** (-mp.mpf(m) / 2) / U(u)]
                return out_
            for lower, upper in ranges:
                integral = "∫(%s,x,%s,%s)" % (text, lower, upper)
                row = rounded(truth(f, lambda u: [], splits, lower, upper, deg))
                out.append((integral,) + row)
                if m % 2 == 0:
                    out.append(("approx(%s)" % integral,) + row)
    for a, b in [("sqrt(2)", "3*sqrt(2)"), ("1/3", "5/3"), ("_e", "pi")]:
        for m in [8, 12, 14, 16]:
            text = "1/((x-%s)^2+10^(-%d))+1/((x-%s)^2+10^(-%d))" % (a, m, b, m)

            def f(x, u, a=a, b=b, m=m):
                return 1 / ((x - value(a)) ** 2 + ten ** -m) + 1 / ((x - value(b)) ** 2 + ten ** -m)

            def splits(u, a=a, b=b, m=m):
                out_ = []
                for p in (value(a), value(b)):
                    out_ += [p] + [p + s_ * h * ten ** (-mp.mpf(m) / 2) for s_ in (-1, 1) for h in (1, 10, 1000)]
                return out_
            lower, upper = "0", "(%s)+(%s)" % (a, b)
            integral = "∫(%s,x,%s,%s)" % (text, lower, upper)
            out.append((integral,) + rounded(truth(f, lambda u: [], splits, lower, upper, deg)))
    return out


def peak_file_rows(deg):
    return peak_rows(deg) + typed_pair_rows(deg)


def all_rows(deg):
    return pair_rows(deg) + removable_rows(deg) + end_rows(deg)


def new_rows(deg):
    return near_bound_rows(deg) + spike_rows(deg) + twin_past_rows(deg)


def blocks(rows=all_rows):
    # ORACLE_BLOCKS_CACHE=FILE keeps the truths worked out once for the
    # runs of both caslines.
    cache = os.environ.get("ORACLE_BLOCKS_CACHE")
    if cache:
        cache += "." + rows.__name__
        if os.path.exists(cache):
            with open(cache) as f:
                return [tuple(b) for b in json.load(f)]
        out = _blocks(rows)
        with open(cache, "w") as f:
            json.dump(out, f)
        return out
    return _blocks(rows)


def _blocks(rows):
    rad = rows(False)
    deg = rows(True)
    out = []
    for mode in MODES:
        pool = deg if "deg" in mode else rad
        out.append((mode, ["%s => %s %s" % r for r in pool]))
    return out


# ---- judging ------------------------------------------------------------

def judge(want, kind, shown, parts):
    """'right', 'short' (the digits shown right, fewer than ten), 'wrong'
    or 'honest' (an error, the integral held, a time-out)."""
    if kind == "rounded":
        return judge_rounded(want, shown, parts)
    if kind != "digits":
        return ieo.judge(want, kind, shown, parts)
    s = shown.replace("\u2212", "-")
    if s.startswith("\u222b") or s == "TIMEOUT" or s.startswith("ERROR"):
        return "honest"
    if parts is None:
        return "wrong"
    re, im, unit = parts
    w = mp.mpf(want)
    tenth = mp.mpf(10) ** (mp.floor(mp.log10(abs(w))) - 9) if w != 0 else mp.mpf(10) ** -12
    if abs(im) > tenth:
        return "wrong"
    if abs(re - w) <= 0.6 * tenth:
        return "right"
    return "short" if abs(re - w) <= unit else "wrong"


def judge_rounded(want, shown, parts):
    """As judge's digits, but a value with fewer than ten digits must show
    the truth's own, rounded half up: 'short' for those, else 'wrong' (a
    digit a unit off, or zeros padding a whole part: 36276000 for
    36275982.66)."""
    s = shown.replace("\u2212", "-")
    if s.startswith("\u222b") or s == "TIMEOUT" or s.startswith("ERROR"):
        return "honest"
    if parts is None:
        return "wrong"
    re, im, unit = parts
    w = mp.mpf(want)
    tenth = mp.mpf(10) ** (mp.floor(mp.log10(abs(w))) - 9) if w != 0 else mp.mpf(10) ** -12
    if abs(im) > tenth:
        return "wrong"
    if abs(re - w) <= 0.6 * tenth and unit <= tenth:
        return "right"
    return "short" if abs(re - w) <= unit / 2 * (1 + mp.mpf(10) ** -9) else "wrong"


def check(binary, blocks_):
    verdicts = {}
    # ORACLE_STRIDE=k reads every k-th line of each block: a shorter volume
    # check on a shared machine.
    stride = int(os.environ.get("ORACLE_STRIDE", "1"))
    for directive, block in blocks_:
        block = block[::stride]
        inputs = [line.split(" => ")[0].replace("∫(", "_int(") for line in block]
        shown = ieo.run(binary, directive.replace("--standard", ""), inputs)
        unit = "--angle deg" if "deg" in directive else "--angle rad"
        exact = [i for i, s in enumerate(shown) if s and ieo.parse_parts(s) is None and not s.startswith("ERROR") and
                 not s.startswith("\u222b") and s not in ("TIMEOUT", "Undefined", "\u221e", "-\u221e")]
        values = list(shown)
        for i, v in zip(exact, ieo.run(binary, unit + " --decimal --complex",
                                       ["approx(%s)" % shown[i].replace("\u1d07", "_E") for i in exact])):
            values[i] = v
        for line, s, v in zip(block, shown, values):
            want, kind = line.split(" => ")[1].split(" ")
            verdicts[directive + " || " + line] = (judge(want, kind, s, ieo.parse_parts(v)), s)
        print(directive, len(block), "lines", file=sys.stderr, flush=True)
    return verdicts


def pair(base, mine, out, rows=all_rows):
    bl = blocks(rows)
    a = check(base, bl)
    with open(out + ".base.json", "w") as f:
        json.dump(a, f)
    b = check(mine, bl)
    with open(out + ".mine.json", "w") as f:
        json.dump(b, f)
    report(a, b)


def report(a, b):
    for name, table in (("base", a), ("mine", b)):
        counts = {}
        for v in table.values():
            counts[v[0]] = counts.get(v[0], 0) + 1
        print(name, " ".join("%s %d" % kv for kv in sorted(counts.items())))
    regressions = [k for k in a if k in b and a[k][0] == "right" and b[k][0] != "right"]
    for k in regressions:
        print("REGRESSION %s | base %s | now %s" % (k, a[k][1][:60], b[k][1][:60]))
    print("lines:", len(a), "regressions:", len(regressions))


def write(out, rows=all_rows, path=OUT, also=None, most=40, complex_trig_sample=True):
    """also: the verdicts' stem of a check of the first file's rows, whose
    bound pairs the base missed join the blocks. complex_trig_sample:
    whether the Complex blocks' sample of the rows right in both may take
    peaks of sin and cos."""
    with open(out + ".base.json") as f:
        a = json.load(f)
    with open(out + ".mine.json") as f:
        b = json.load(f)
    extra = {}
    if also:
        with open(also + ".base.json") as f:
            a.update(json.load(f))
        with open(also + ".mine.json") as f:
            b.update(json.load(f))
        for directive, block in blocks():
            extra[directive] = [line for line in block if "))*(" in line and "10^(-" in line]
    rnd = random.Random(8164)
    with open(path, "w") as f:
        f.write("# Generated by tools/oracles/removable_end_integral_oracle.py; do not edit.\n")
        for directive, block in blocks(rows):
            key = lambda line: directive + " || " + line
            block = [line for line in block + extra.get(directive, []) if key(line) in a and key(line) in b]
            # A 'rounded' row the base showed wrong is mended by the truth's
            # digits or by holding the integral.
            missed = [line for line in block if (a[key(line)][0] != "right" and b[key(line)][0] == "right") or
                      (line.endswith(" rounded") and a[key(line)][0] == "wrong" and b[key(line)][0] != "wrong")]
            rest = [line for line in block if a[key(line)][0] == "right" and b[key(line)][0] == "right"]
            # CI time: a sample of each a block.
            if not complex_trig_sample and "--complex" in directive:
                rest = [line for line in rest if "(cos(x)" not in line and "(sin(x)" not in line]
            picked = sorted(rnd.sample(missed, min(len(missed), most))) + sorted(rnd.sample(rest, min(len(rest), max(8, 12 - len(missed)))))
            f.write(directive + "\n")
            for line in picked:
                f.write(line + "\n")


def main():
    if len(sys.argv) > 4 and sys.argv[1] == "--pair":
        pair(sys.argv[2], sys.argv[3], sys.argv[4])
    elif len(sys.argv) > 4 and sys.argv[1] == "--pair-new":
        pair(sys.argv[2], sys.argv[3], sys.argv[4], new_rows)
    elif len(sys.argv) > 4 and sys.argv[1] == "--pair-peak":
        pair(sys.argv[2], sys.argv[3], sys.argv[4], peak_file_rows)
    elif len(sys.argv) > 2 and sys.argv[1] == "--write-peak":
        # CI time: a peak line costs seconds, a peak of sin or cos in
        # Complex mode up to half a minute: there only those the base missed.
        write(sys.argv[2], peak_file_rows, OUT_PEAK, most=7, complex_trig_sample=False)
    elif len(sys.argv) > 4 and sys.argv[1] == "--pair-twin":
        pair(sys.argv[2], sys.argv[3], sys.argv[4], close_twin_rows)
    elif len(sys.argv) > 2 and sys.argv[1] == "--write-twin":
        write(sys.argv[2], close_twin_rows, OUT_TWIN, most=7)
    elif len(sys.argv) > 4 and sys.argv[1] == "--pair-two-peaks":
        pair(sys.argv[2], sys.argv[3], sys.argv[4], two_peak_rows)
    elif len(sys.argv) > 2 and sys.argv[1] == "--write-two-peaks":
        write(sys.argv[2], two_peak_rows, OUT_TWO_PEAKS, most=7)
    elif len(sys.argv) > 4 and sys.argv[1] == "--pair-quadratic":
        pair(sys.argv[2], sys.argv[3], sys.argv[4], trig_quadratic_rows)
    elif len(sys.argv) > 1 and sys.argv[1] == "--print-peak":
        for directive, block in blocks(peak_file_rows):
            print(directive)
            print("\n".join(block))
    elif len(sys.argv) > 3 and sys.argv[1] == "--check-new":
        with open(sys.argv[3], "w") as f:
            json.dump(check(sys.argv[2], blocks(new_rows)), f)
    elif len(sys.argv) > 2 and sys.argv[1] == "--write-new":
        write(sys.argv[2], new_rows, OUT_NEW, sys.argv[3] if len(sys.argv) > 3 else None)
    elif len(sys.argv) > 3 and sys.argv[1] == "--check":
        with open(sys.argv[3], "w") as f:
            json.dump(check(sys.argv[2], blocks()), f)
    elif len(sys.argv) > 3 and sys.argv[1] == "--report":
        with open(sys.argv[2]) as f:
            a = json.load(f)
        with open(sys.argv[3]) as f:
            b = json.load(f)
        report(a, b)
    elif len(sys.argv) > 2 and sys.argv[1] == "--write":
        write(sys.argv[2])
    elif len(sys.argv) > 1 and sys.argv[1] == "--count":
        print(sum(len(b) for _, b in blocks()), sum(len(b) for _, b in blocks(new_rows)))
    elif len(sys.argv) > 1 and sys.argv[1] == "--print-new":
        for directive, block in blocks(new_rows):
            print(directive)
            print("\n".join(block))
    else:
        print(__doc__)


if __name__ == "__main__":
    main()
