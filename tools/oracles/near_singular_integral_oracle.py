#!/usr/bin/env python3
"""Writes tools/oracles/numeric/near_singular_integrals.txt: definite
integrals whose integrand is unbounded, or nearly so, where the numeric
path is easily fooled, and their convergent neighbours:

  abs   |D|^(-p) with D's zero found only on a grid (t - cos(t), t^5-t-1):
        p >= 1 diverges to +infinity across it, p = 1/2 converges;
  spike 1/((t-c)^2 + e) and 1/((t-c)^4 + e), e from 10^-6 to 10^-20, in the
        five-operand form and the four-operand decimal one (in the file only
        spikes wide enough for 13 digits to place);
  long  poles in every period over ranges of hundreds of periods (1/sin^2,
        tan^2, cos/sin^2, 1/sin, 1/|sin|), beside 1/(2+sin), sin^2;
  pair  1/(D^2 - e): two simple zeros closer than a grid cell, f of the other
        sign between them (Undefined); 1/(D^2 - e)^2 (+infinity) and
        1/(D^2 + e) (a value) beside it;
  bound 1/D with a bound typed within 10^-11 of D's zero, inside or
        outside the range (volume check only: outside, the value lies
        beyond what 13-digit nodes can place and may be refused).

Truth: zeros by mpmath's findroot at 40 digits; a divergent integral's sign
from the integrand just beside each pole on the range's side (negated for
exchanged bounds; signs that differ give Undefined); values from closed
forms (the spikes' arctangents, whole periods times one period) or from
mpmath's quad with the range split at the zeros and near-zeros.

Line: <casline input> => <want> <kind>, as in secant_integrals.txt.

    python3 tools/oracles/near_singular_integral_oracle.py   # writes the file
    python3 tools/oracles/near_singular_integral_oracle.py --compare BASE NEW [-v]
        # the volume check over many more lines: ok, wrong or held
        # (an error or unevaluated) on each binary
"""
import os
import random
import sys
from fractions import Fraction as Fr

import mpmath as mp

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import secant_integral_oracle as sec  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "numeric", "near_singular_integrals.txt")
mp.mp.dps = 40

# Functions whose real zero no solver gives exactly: text, function, a
# range around the zero the draws keep to.
UNSOLVED = [
    ("t-cos(t)", lambda t: t - mp.cos(t), (-1.5, 2.5)),
    ("t^5-t-1", lambda t: t ** 5 - t - 1, (0.2, 1.9)),
    ("sin(t)-t/3", lambda t: mp.sin(t) - t / 3, (1.0, 3.8)),
    ("t^3-2", lambda t: t ** 3 - 2, (0.3, 2.2)),
]


def dec(x, digits):
    """x as casline decimal text with the digits after the point given."""
    s = mp.nstr(mp.mpf(x), 40, min_fixed=-50, max_fixed=50)
    v = mp.mpf(s)
    out = ("%." + str(digits) + "f") % float(v) if digits <= 12 else None
    if out is None:
        q = mp.nint(v * mp.mpf(10) ** digits)
        sign = "-" if q < 0 else ""
        body = str(int(abs(q))).rjust(digits + 1, "0")
        out = sign + body[:-digits] + "." + body[-digits:]
    return out


def value_of(text):
    return mp.mpf(text)


def zeros_of(g, lo, hi, cells=4000):
    xs = [lo + (hi - lo) * i / cells for i in range(cells + 1)]
    gs = [g(x) for x in xs]
    out = []
    for x0, x1, g0, g1 in zip(xs, xs[1:], gs, gs[1:]):
        if g0 == 0:
            out.append(x0)
        elif g0 * g1 < 0:
            out.append(mp.findroot(g, (x0, x1), solver="anderson"))
    return out


def diverges(f, poles, lo, hi, exchanged, side=None):
    """The divergence over [lo, hi] with the given poles in it."""
    signs = set()
    for p in poles:
        eps = (side or mp.mpf(10) ** -12) * max(1, abs(p))
        if p > lo:
            signs.add(mp.sign(f(p - min(eps, (p - lo) / 2))))
        if p < hi:
            signs.add(mp.sign(f(p + min(eps, (hi - p) / 2))))
    if len(signs) != 1:
        return "Undefined"
    s = signs.pop() * (-1 if exchanged else 1)
    return "inf" if s > 0 else "-inf"


def quad_split(f, lo, hi, points):
    inner = sorted(set(p for p in points if lo < p < hi))
    return mp.quad(f, [lo] + inner + [hi], maxdegree=10)


def fmt(v):
    return mp.nstr(v, 20, min_fixed=-5, max_fixed=5)


def oriented(lower, upper, value):
    return value if lower <= upper else -value


# ---------------------------------------------------------------- families

def abs_power(r):
    text, g, (a, b) = r.choice(UNSOLVED)
    p = r.choice([Fr(1), Fr(1), Fr(3, 2), Fr(2), Fr(1, 2)])
    form = r.choice(["1/abs({d})^({p})", "abs({d})^(-{p})"])
    ptext = str(p.numerator) if p.denominator == 1 else "%d/%d" % (p.numerator, p.denominator)
    lower = mp.mpf(round(r.uniform(a, b), 2))
    upper = mp.mpf(round(r.uniform(a, b), 2))
    if abs(lower - upper) < 0.1:
        return None
    lo, hi = min(lower, upper), max(lower, upper)
    power = -mp.mpf(p.numerator) / p.denominator

    def f(t):
        # Nodes that round onto the zero itself carry no weight.
        v = abs(g(t))
        return v ** power if v != 0 else mp.mpf(0)
    zs = zeros_of(g, lo, hi)
    if any(abs(z - lo) < 1e-3 or abs(z - hi) < 1e-3 for z in zs):
        return None
    line = "∫(%s,t,%s,%s)" % (form.format(d=text, p=ptext), mp.nstr(lower, 4), mp.nstr(upper, 4))
    if zs and p >= 1:
        return line, ("inf" if lower < upper else "-inf"), "diverges"
    if zs:
        # |D|^(-1/2) converges: split at the zero, and closer in.
        pts = [z + s * mp.mpf(10) ** -k for z in zs for s in (-1, 1) for k in (3, 6)] + zs
        return line, fmt(oriented(lower, upper, quad_split(f, lo, hi, pts))), "value"
    return line, fmt(oriented(lower, upper, quad_split(f, lo, hi, []))), "value"


def spike(r, decimal, answerable):
    c = r.choice([Fr(0), Fr(0), Fr(1, 2), Fr(-3, 4), Fr(2)])
    k = r.randint(6, 16)
    quartic = r.random() < 0.3
    if quartic:
        k = r.randint(8, 20)
    # Away from 0 a spike narrower than 13 digits can place is refused.
    if answerable and c != 0 and not quartic:
        k = min(k, 10)
    eps = mp.mpf(10) ** -k
    left = r.choice([1, 2, 5, 10, 50, 100])
    right = r.choice([left, left, 1, 3, 20, 100])
    lower, upper = c - left, c + right
    if r.random() < 0.25:
        lower, upper = upper, lower
    ctext = "t" if c == 0 else "(t-%s)" % sec.text_of(c) if c > 0 else "(t+%s)" % sec.text_of(-c)
    power = 4 if quartic else 2
    extra = r.random() < 0.2
    integrand = "1/(%s^%d+10^(-%d))" % (ctext, power, k)
    if extra:
        integrand = "1/(2+sin(t))+" + integrand
    cm = mp.mpf(c.numerator) / c.denominator
    lo = mp.mpf(min(lower, upper).numerator) / min(lower, upper).denominator
    hi = mp.mpf(max(lower, upper).numerator) / max(lower, upper).denominator
    if quartic:
        w = eps ** mp.mpf(0.25)
        f = lambda t: 1 / ((t - cm) ** 4 + eps)  # noqa: E731
        v = quad_split(f, lo, hi, [cm] + [cm + s * w * m for s in (-1, 1) for m in (1, 10, 100, 1000)])
    else:
        se = mp.sqrt(eps)
        v = (mp.atan((hi - cm) / se) - mp.atan((lo - cm) / se)) / se
    if extra:
        v += mp.quad(lambda t: 1 / (2 + mp.sin(t)), mp.linspace(lo, hi, 41))
    five = not decimal or r.random() < 0.6
    tol = r.choice(["0", "0", "10^(-8)"]) if five else None
    ops = [integrand, "t", sec.text_of(lower), sec.text_of(upper)] + ([tol] if tol else [])
    return "∫(%s)" % ",".join(ops), fmt(oriented(lower, upper, v)), "value"


# Periodic integrands: text, function, poles ('sin' at k pi, 'cos' at pi/2 +
# k pi, None), one period.
PERIODIC = [
    ("1/sin(t)^2", lambda t: 1 / mp.sin(t) ** 2, "sin"),
    ("tan(t)^2", lambda t: mp.tan(t) ** 2, "cos"),
    ("cos(t)/sin(t)^2", lambda t: mp.cos(t) / mp.sin(t) ** 2, "sin"),
    ("1/sin(t)", lambda t: 1 / mp.sin(t), "sin"),
    ("1/cos(t)^2", lambda t: 1 / mp.cos(t) ** 2, "cos"),
    ("1/abs(sin(t))", lambda t: 1 / abs(mp.sin(t)), "sin"),
    ("sin(t)/cos(t)", lambda t: mp.tan(t), "cos"),
    ("1/(2+sin(t))", lambda t: 1 / (2 + mp.sin(t)), None),
    ("sin(t)^2", lambda t: mp.sin(t) ** 2, None),
    ("1/(3+cos(t))", lambda t: 1 / (3 + mp.cos(t)), None),
]


def long_range(r, decimal):
    text, f, zero = r.choice(PERIODIC)
    a = mp.mpf(r.choice([1, 0.5, -3, 7, 2.25]))
    length = r.choice([300, 500, 800, 1000, 2000, 5000])
    lower, upper = a, a + length
    if r.random() < 0.3:
        lower, upper = upper, lower
    lo, hi = min(lower, upper), max(lower, upper)
    five = not decimal or r.random() < 0.5
    line = "∫(%s,t,%s,%s%s)" % (text, mp.nstr(lower, 6), mp.nstr(upper, 6), ",0" if five else "")
    if zero is not None:
        shift = 0 if zero == "sin" else mp.pi / 2
        k0 = int(mp.ceil((lo - shift) / mp.pi))
        poles = [shift + k * mp.pi for k in (k0, k0 + 1)]
        # Every period holds the same poles: two beside each end decide.
        k1 = int(mp.floor((hi - shift) / mp.pi))
        poles += [shift + k * mp.pi for k in (k1 - 1, k1)]
        return line, diverges(f, [p for p in poles if lo <= p <= hi], lo, hi, lower > upper), "diverges"
    period = 2 * mp.pi
    n = int(mp.floor((hi - lo) / period))
    one = mp.quad(f, mp.linspace(lo, lo + period, 9))
    rest = mp.quad(f, mp.linspace(lo + n * period, hi, 9))
    return line, fmt(oriented(lower, upper, n * one + rest)), "value"


def pair(r, answerable):
    text, g, (a, b) = r.choice(UNSOLVED)
    z = zeros_of(g, mp.mpf(a), mp.mpf(b))[0]
    k = r.choice([8, 10, 12, 14] if answerable else [8, 10, 12, 14, 16, 18])
    eps = mp.mpf(10) ** -k
    kind = r.choice(["minus", "minus", "minus", "square", "plus"])
    lower = mp.mpf(round(float(z) - r.uniform(0.1, 1.2), 2))
    upper = mp.mpf(round(float(z) + r.uniform(0.1, 1.2), 2))
    if r.random() < 0.3:
        lower, upper = upper, lower
    lo, hi = min(lower, upper), max(lower, upper)
    if kind == "plus":
        integrand = "1/((%s)^2+10^(-%d))" % (text, k)
        f = lambda t: 1 / (g(t) ** 2 + eps)  # noqa: E731
        d = abs(mp.diff(g, z))
        w = mp.sqrt(eps) / d
        pts = [z] + [z + s * w * m for s in (-1, 1) for m in (1, 10, 100, 1000, 10 ** 4)]
        line = "∫(%s,t,%s,%s)" % (integrand, mp.nstr(lower, 4), mp.nstr(upper, 4))
        return line, fmt(oriented(lower, upper, quad_split(f, lo, hi, pts))), "value"
    power = 2 if kind == "square" else 1
    integrand = "1/((%s)^2-10^(-%d))%s" % (text, k, "^2" if power == 2 else "")
    f = lambda t: 1 / (g(t) ** 2 - eps) ** power  # noqa: E731
    se = mp.sqrt(eps)
    poles = [mp.findroot(lambda t: g(t) - s * se, z) for s in (-1, 1)]
    gap = abs(poles[0] - poles[1])
    want = diverges(f, sorted(poles), lo, hi, lower > upper, side=gap / 100 / max(1, abs(z)))
    line = "∫(%s,t,%s,%s)" % (integrand, mp.nstr(lower, 4), mp.nstr(upper, 4))
    return line, want, "diverges"


def near_bound(r):
    text, g, (a, b) = r.choice(UNSOLVED)
    z = zeros_of(g, mp.mpf(a), mp.mpf(b))[0]
    # Typed bounds keep 13 significant digits.
    digits = r.choice([10, 11, 12, 13]) - (1 if abs(z) >= 1 else 0)
    typed = dec(z + r.choice([-1, 1]) * r.choice([3, 7, 20, 60]) * mp.mpf(10) ** -(digits + 1), digits)
    t = value_of(typed)
    far = mp.mpf(round(float(z) + r.choice([-1, 1]) * r.uniform(0.2, 0.8), 2))
    lower, upper = (t, far) if r.random() < 0.5 else (far, t)
    lo, hi = min(lower, upper), max(lower, upper)
    f = lambda x: 1 / g(x)  # noqa: E731
    line = "∫(1/(%s),t,%s,%s)" % (text, typed if lower == t else mp.nstr(far, 4),
                                  mp.nstr(far, 4) if lower == t else typed)
    if lo < z < hi:
        return line, "Undefined", "diverges"
    d = abs(z - t)
    pts = [t + (1 if t < far else -1) * d * m for m in (1, 10, 100, 10 ** 3, 10 ** 5, 10 ** 7, 10 ** 9)]
    return line, fmt(oriented(lower, upper, quad_split(f, lo, hi, pts))), "value"


def rows(per_mode, seed, with_bounds):
    r = random.Random(seed)
    out = []
    for decimal in (False, True):
        block = []
        draws = [abs_power, lambda q: spike(q, decimal, not with_bounds), lambda q: long_range(q, decimal),
                 lambda q: pair(q, not with_bounds)]
        if with_bounds:
            draws.append(near_bound)
        while len(block) < per_mode:
            row = draws[len(block) % len(draws)](r)
            if row is None:
                continue
            block.append("%s => %s %s" % row)
        out.append(("--angle rad --%s" % ("decimal" if decimal else "standard"), block))
    return out


def main():
    if len(sys.argv) > 3 and sys.argv[1] == "--compare":
        blocks = rows(per_mode=600, seed=8264, with_bounds=True)
        a = sec.check(sys.argv[2], blocks)
        b = sec.check(sys.argv[3], blocks)
        count = {}
        for key in a:
            va, vb = strict(key[1], a[key]), strict(key[1], b[key])
            count[(va, vb)] = count.get((va, vb), 0) + 1
            if (vb == "wrong" or (va == "ok" and vb != "ok")) and len(sys.argv) > 4:
                print("%s | %s | base %s | now %s" % (key[0], key[1], a[key][1][:60], b[key][1][:60]))
        for pair_ in sorted(count):
            print("base %-5s -> now %-5s : %d" % (pair_[0], pair_[1], count[pair_]))
        print("lines:", len(a))
        return
    sec.write_blocks(OUT, "near_singular_integral_oracle.py", rows(per_mode=40, seed=8261, with_bounds=False))


def strict(line, verdict):
    """sec.check's verdict, stricter for divergence and kinder to errors: a
    divergent line must show its own infinity (or Undefined), and a refused
    value is held, not wrong."""
    judged, shown = verdict
    want, kind = line.split(" => ")[1].split(" ")
    shown = shown.replace("\u2212", "-")
    if shown.startswith("ERROR") or shown.startswith("\u222b") or shown.startswith("TIMEOUT"):
        return "held"
    if kind == "diverges":
        wanted = {"inf": "\u221e", "-inf": "-\u221e", "Undefined": "Undefined"}[want]
        return "ok" if shown == wanted else "wrong"
    # Right within one unit of the last digit shown: a whole number ends in
    # the zeros that pad its kept digits (99346000 for 99345946.67), and
    # 1.2492083E+10 keeps eight.
    mantissa, _, exponent = shown.replace("\u1d07", "e").partition("e")
    plain = mantissa.lstrip("-")
    if judged == "wrong" and plain.replace(".", "", 1).isdigit():
        if "." in plain:
            unit = mp.mpf(10) ** -(len(plain.split(".")[1]))
        else:
            unit = mp.mpf(10) ** (len(plain) - len(plain.rstrip("0")))
        scale = mp.mpf(10) ** int(exponent or 0)
        if abs(mp.mpf(mantissa) * scale - mp.mpf(want)) <= unit * scale:
            return "ok"
    return judged


if __name__ == "__main__":
    main()
