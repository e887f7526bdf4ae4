#!/usr/bin/env python3
"""Relations and signs of typed decimals, each read as the exact decimal
it is written as, beside fractions and beside sin, cos and tan of typed
decimals.

A typed decimal of up to 15 digits next to a fraction (0.33333333333333
against 1/3, 62.6363636363635 against 689/11) differs from it by less than
a unit of the 13th digit: its 13-digit rounding and the fraction's are equal
or one unit apart the wrong way, so only the exact values decide the
relation (0.33333333333333<1/3 holds, signum(62.6363636363635-689/11) is
-1). Those rows, of kinds "exact" and "signum", are valued exactly by SymPy
and always decidable ("must"). Some lie far apart or are equal exactly, as
the neighbours that the 13-digit values decided right.

sin, cos and tan of a typed decimal angle beside the typed real of 11 to
15 digits next to their value (sin(0.5)<0.479425538604203 is false, sin(0.5)
being 0.4794255386042030002...), valued by mpmath at 120 digits with both
typed decimals read exactly: rows of kind "rad" in radians, "deg" in
degrees (the angle times pi/180). The engine bounds such a value to 40
digits and more, so "must" is every row whose sides lie at least 10^-100
of the value apart; a "may" row may stand undecided, but a truth value
read from it must be the truth. A few rows set the function of a fraction
beside them, or a typed real far from the value, as neighbours.

Trigonometric identities of a typed angle (1=sin(3)^2+cos(3)^2, shown by
SymPy), either side first, join the "rad" and "deg" rows as "may": their
sides are never parted, so = and the non-strict ones must not be refuted,
nor <> held. Rows of kind "degsignum" set a typed real next to tan, sin or
cos of a multiple of 7.5 degrees, an exact root form, and carry the sign
of the difference from SymPy (signum(0.4142135623732-tan(22.5)) is 1).

Output: tools/oracles/constant_sign/typed_decimal_relation.txt

    exact | <relation of typed decimals and fractions> | true/false | must
    signum | <x> | <-1, 0 or 1> | must
    rad | <relation, angles in radians> | true/false | must/may
    deg | <relation, angles in degrees> | true/false | must/may
    chain | <a op b op c of typed decimals and fractions> | true/false | must
    namechain | <a op x op c> | true when some x lies between | must
    cancel-rat, cancel-rad, cancel-deg | <N+c op N+t, the names N cancelling> | true/false | must/may
    degsignum | <x, angles in degrees> | <-1 or 1> | must
    degpi | <identity of an angle k*pi/q, in degrees> | true/false | may
    cancelx-rad, cancelx-deg | <D+z op X+z, x*D/x op X> | true/false | must
    cancelsignum-rad, cancelsignum-deg | <x+D-x-(X), x-x+D-(X), (D-(X))*x/x> | <-1 or 1> | must
    large-rad, large-deg | <f(A) op D, A from 1E5 to 1E6> | true/false | must
    largesignum-rad, largesignum-deg | <D-f(A)> | <-1 or 1> | must
    atandiff-rad, atandiff-deg | <tan^-1(D-(tan^-1(X)))> | <value> | must
    atandigits-rad, atandigits-deg | <tan^-1(D-(tan^-1(X)))> | <value, 17 digits> | must
    atanfrac-rad, atanfrac-deg | <tan^-1 of D and p/q, four forms> | <value, 17 digits> | must
    long | <pi, e, a root, a logarithm or sin, cos, tan beside a typed decimal of 16 to 20 digits> | true/false | must

Each link of a chain and names that cancel are read as the typed
relation of the same decimals is. A stored value is not read so: a stored
result (sqrt(2)->r) is a 13-digit value, and r^2=2 must stay true.

Read by tools/casline/tests/typed_decimal_relation_vectors.cpp, in Standard
and Decimal mode.

Run:  python3 tools/oracles/typed_decimal_relation_oracle.py [count [FILE [seed]]]
      (count 24 draws per group by default; a larger count and another
      file and seed make a volume set)
"""

import os
import random
import sys
from decimal import Decimal

import mpmath
import sympy as sp

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from relation_truth_oracle import collect  # noqa: E402

mpmath.mp.dps = 120
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "constant_sign", "typed_decimal_relation.txt")
SURE = mpmath.mpf(10) ** -100
OPS = ["<", ">", "<=", ">=", "=", "<>"]


def holds(diff, op):
    """The truth of left op right for diff = left - right."""
    return {"<": diff < 0, ">": diff > 0, "<=": diff <= 0, ">=": diff >= 0, "=": diff == 0, "<>": diff != 0}[op]


def decimal_text(value, digits, step):
    """The typed decimal of the given significant digits next to value (a
    SymPy rational or an mpmath number), moved by step units of its last
    digit; plain digits, no exponent."""
    magnitude = abs(value)
    e = int(mpmath.floor(mpmath.log10(mpmath.mpf(magnitude.p) / magnitude.q))) if isinstance(value, sp.Rational) \
        else int(mpmath.floor(mpmath.log10(magnitude)))
    shift = digits - 1 - e
    if isinstance(value, sp.Rational):
        q = int(sp.floor(magnitude * sp.Integer(10) ** shift + sp.Rational(1, 2)))
    else:
        q = int(mpmath.floor(magnitude * mpmath.mpf(10) ** shift + mpmath.mpf(1) / 2))
    q = max(q + step, 1)
    text = format(Decimal(q).scaleb(-shift), "f")
    return ("-" if value < 0 else "") + text


def bracket(text):
    return "(%s)" % text if text.startswith("-") else text


def fraction(rng):
    """A fraction p/q (q from 2 to 9999) from 10^-5 to 10^7 in size, either
    sign, and its text."""
    q = rng.choice([rng.randint(2, 99), rng.randint(3, 9999), rng.choice([3, 7, 9, 11, 13, 17, 96, 625])])
    e = rng.randint(-5, 6)
    p = max(1, int(rng.uniform(1, 10) * 10 ** e * q))
    if rng.random() < 0.3:
        p = -p
    value = sp.Rational(p, q)
    text = "%d/%d" % (p, q) if value.q != 1 else "%d" % value.p
    return value, text


def near_decimal(rng, value, far=False):
    """A typed decimal next to value: 12 to 15 digits within two units of
    the last, or (far) 3 to 8 digits moved by up to 40 units."""
    if far:
        return decimal_text(value, rng.randint(3, 8), rng.randint(-40, 40))
    digits = rng.choice([12, 13, 14, 14, 15, 15, 15])
    return decimal_text(value, digits, rng.choice([-2, -1, 0, 0, 1, 2]))


def exact_rows(rng, far=False):
    """A typed decimal against a fraction next to it, in one of five forms."""
    v, f = fraction(rng)
    t = near_decimal(rng, v, far)
    tv = sp.Rational(t)
    op = rng.choice(OPS)
    form = rng.randint(0, 4)
    fb = bracket(f)
    tb = bracket(t)
    if form == 0:
        line, diff = "%s%s%s" % (tb, op, fb), tv - v
    elif form == 1:
        line, diff = "%s%s%s" % (fb, op, tb), v - tv
    elif form == 2:
        line, diff = "%s-%s%s0" % (tb, fb, op), tv - v
    elif form == 3:
        # the whole multiple: q*t against p
        q = v.q
        line, diff = "%d*%s%s%d" % (q, tb, op, v.p), q * tv - v.p
    else:
        n = rng.randint(-50, 50)
        line, diff = "%s%+d%s%s%+d" % (tb, n, op, fb, n), tv - v
    return ["exact | %s | %s | must" % (line, "true" if holds(diff, op) else "false")]


def signum_rows(rng, far=False):
    """signum of a typed decimal less the fraction next to it, either way
    round, or of the whole multiple less the numerator."""
    v, f = fraction(rng)
    t = near_decimal(rng, v, far)
    tv = sp.Rational(t)
    form = rng.randint(0, 2)
    if form == 0:
        x, diff = "%s-%s" % (bracket(t), bracket(f)), tv - v
    elif form == 1:
        x, diff = "%s-%s" % (bracket(f), bracket(t)), v - tv
    else:
        x, diff = "%d*%s-%d" % (v.q, bracket(t), v.p), v.q * tv - v.p
    return ["signum | %s | %d | must" % (x, 1 if diff > 0 else -1 if diff < 0 else 0)]


FUNCTIONS = {"sin": mpmath.sin, "cos": mpmath.cos, "tan": mpmath.tan}


def angle(rng, unit, typed):
    """A typed decimal angle (or, not typed, a fraction) and its value in
    radians: within 10 radians, or 400 degrees."""
    if typed:
        digits = rng.randint(1, 8)
        places = rng.randint(1, 6) if unit == "rad" else rng.randint(1, 5)
        whole = rng.randint(0, 9) if unit == "rad" else rng.randint(0, 399)
        frac = str(rng.randint(1, 10 ** places - 1)).rjust(places, "0")[:max(1, min(places, digits))]
        text = "%d.%s" % (whole, frac)
        if rng.random() < 0.2:
            text = "-" + text
        value = mpmath.mpf(text)
    else:
        p, q = rng.randint(1, 400 if unit == "deg" else 20), rng.randint(2, 9)
        if sp.gcd(p, q) != 1:
            return None, None
        text = "%d/%d" % (p, q)
        value = mpmath.mpf(p) / q
    if unit == "deg":
        value = value * mpmath.pi / 180
    return text, value


def trig_rows(rng, unit, typed=True, far=False):
    """f(a) op t, f(a)-t op 0 or t op f(a), a a typed decimal angle, t the
    typed real next to the value."""
    name = rng.choice(sorted(FUNCTIONS))
    text, a = angle(rng, unit, typed)
    if text is None:
        return []
    if name == "tan" and abs(mpmath.cos(a)) < mpmath.mpf("0.01"):
        return []
    v = FUNCTIONS[name](a)
    if abs(v) < mpmath.mpf("1e-6"):
        return []
    if far:
        t = decimal_text(v, rng.randint(5, 9), rng.choice([-30, -3, 3, 30]))
    else:
        t = decimal_text(v, rng.randint(11, 15), rng.choice([-2, -1, 0, 1, 2]))
    diff = v - mpmath.mpf(t)
    if diff == 0:
        return []
    sure = "must" if abs(diff) >= SURE * abs(v) else "may"
    op = rng.choice(["<", ">", "<=", ">="])
    call = "%s(%s)" % (name, text)
    form = rng.randint(0, 2)
    if form == 0:
        line, truth = "%s%s%s" % (call, op, bracket(t)), holds(diff, op)
    elif form == 1:
        line, truth = "%s-%s%s0" % (call, bracket(t), op), holds(diff, op)
    else:
        line, truth = "%s%s%s" % (bracket(t), op, call), holds(-diff, op)
    return ["%s | %s | %s | %s" % (unit, line, "true" if truth else "false", sure)]


CHAIN_OPS = {"<": ["<", "<="], ">": [">", ">="]}


def chain_rows(rng, far=False):
    """A chain a op b op c of fractions and the typed decimals next to them,
    each link decided on the exact values; true when both are. (A longer
    chain is refused: its first pair is a conjunction by then.)"""
    links = 2
    pool = []
    while len(pool) < links + 1:
        v, f = fraction(rng)
        pool.append((v, f))
        t = near_decimal(rng, v, far)
        pool.append((sp.Rational(t), t))
    members = rng.sample(pool, links + 1)
    if not any("/" in text for _, text in members) or not any("." in text for _, text in members):
        return []
    direction = rng.choice(["<", ">"])
    if rng.random() < 0.6:
        members.sort(key=lambda m: m[0], reverse=direction == ">")
    ops = [rng.choice(CHAIN_OPS[direction]) for _ in range(links)]
    line = bracket(members[0][1])
    truth = True
    for k, op in enumerate(ops):
        line += op + bracket(members[k + 1][1])
        truth = truth and holds(members[k][0] - members[k + 1][0], op)
    return ["chain | %s | %s | must" % (line, "true" if truth else "false")]


def name_chain_rows(rng):
    """a op x op c, a a fraction and c the typed decimal next to it or the
    other way round: true when some x lies between (read as typed only;
    judge leaves it to the conjunction)."""
    v, f = fraction(rng)
    t = near_decimal(rng, v)
    ends = [(v, f), (sp.Rational(t), t)]
    rng.shuffle(ends)
    direction = rng.choice(["<", ">"])
    op1, op2 = rng.choice(CHAIN_OPS[direction]), rng.choice(CHAIN_OPS[direction])
    (a, at), (c, ct) = ends
    gap = c - a if direction == "<" else a - c
    there = gap > 0 or (gap == 0 and op1 not in "<>" and op2 not in "<>")
    line = "%s%sx%s%s" % (bracket(at), op1, op2, bracket(ct))
    return ["namechain | %s | %s | must" % (line, "true" if there else "false")]


NAMES = ["x", "2*x", "x*y", "y^2"]


def cancel_rows(rng, unit):
    """A name beside each side that cancels: N+c op N+t, c a fraction or
    sin, cos or tan of a typed angle, t the typed real next to its value."""
    name = rng.choice(NAMES)
    op = rng.choice(OPS if unit == "rat" else ["<", ">", "<=", ">="])
    if unit == "rat":
        v, c = fraction(rng)
        t = near_decimal(rng, v)
        diff = v - sp.Rational(t)
        sure = "must"
    else:
        fn = rng.choice(sorted(FUNCTIONS))
        text, a = angle(rng, unit, True)
        if fn == "tan" and abs(mpmath.cos(a)) < mpmath.mpf("0.01"):
            return []
        v = FUNCTIONS[fn](a)
        if abs(v) < mpmath.mpf("1e-6"):
            return []
        t = decimal_text(v, rng.randint(11, 15), rng.choice([-2, -1, 0, 1, 2]))
        diff = v - mpmath.mpf(t)
        if diff == 0:
            return []
        c = "%s(%s)" % (fn, text)
        sure = "must" if abs(diff) >= SURE * abs(v) else "may"
    if rng.random() < 0.5:
        line = "%s+%s%s%s+%s" % (name, bracket(c), op, name, bracket(t))
    else:
        line = "%s-%s%s%s-%s" % (bracket(t), name, op, bracket(c), name)
        diff = -diff
    return ["cancel-%s | %s | %s | %s" % (unit, line, "true" if holds(diff, op) else "false", sure)]
IDENTITIES = [("sin({a})^2+cos({a})^2", "1"), ("1-cos({a})^2", "sin({a})^2"),
              ("cos({a}+{a})", "1-2sin({a})^2"), ("sin(2*{a})", "2sin({a})cos({a})"),
              ("cos({a})^2-sin({a})^2", "cos(2*{a})"), ("tan({a})", "sin({a})/cos({a})")]
SWAPPED = {"=": "=", "<>": "<>", "<=": ">=", ">=": "<="}


def identity_rows(rng, unit):
    """A trigonometric identity of a typed angle, either side first: its two
    sides equal, shown so by SymPy; = and the non-strict ones hold, <> not.
    The sides are bounded together to 120 digits and no further."""
    whole = rng.randint(1, 9) if unit == "rad" else rng.randint(1, 359)
    text = rng.choice(["%d" % whole, "%d.5" % whole, "%d.25" % whole])
    a = mpmath.mpf(text) * (mpmath.pi / 180 if unit == "deg" else 1)
    left, right = rng.choice(IDENTITIES)
    if left.startswith("tan") and abs(mpmath.cos(a)) < 0.01:
        return []
    sides = [sp.sympify(side.format(a="x").replace("2sin", "2*sin").replace(")cos", ")*cos").replace("^", "**")) for side in (left, right)]
    if sp.simplify(sp.expand_trig(sides[0] - sides[1])) != 0:
        return []
    return ["%s | %s | %s | may" % ((unit,) + identity_line(rng, left, right, text))]


def identity_line(rng, left, right, text):
    """The identity left = right at a = text as a relation, its sides in a
    random order under a random operator, and whether it holds."""
    op = rng.choice(["=", "<=", ">=", "<>"])
    first, second = (left, right) if rng.random() < 0.5 else (right, left)
    if (first, second) == (right, left):
        op = SWAPPED[op]
    return "%s%s%s" % (first.format(a=text), op, second.format(a=text)), "false" if op == "<>" else "true"


def special_sign_rows(rng):
    """signum of a typed real next to tan, sin or cos of a multiple of 7.5
    degrees, an exact root form (tan(22.5) is sqrt(2)-1): the real within
    three units of its 12th to 15th digit."""
    k = rng.randint(1, 47)
    degrees = sp.Rational(15, 2) * k
    name = rng.choice(["tan", "tan", "sin", "cos"])
    if name == "tan" and degrees % 180 == 90:
        return []
    v = {"tan": sp.tan, "sin": sp.sin, "cos": sp.cos}[name](degrees * sp.pi / 180)
    if v == 0:
        return []
    t = decimal_text(mpmath.mpf(sp.N(v, 60)), rng.randint(12, 15), rng.randint(-3, 3))
    diff = sp.Rational(t) - v
    if abs(sp.N(diff, 60)) < sp.Rational(1, 10 ** 40):
        return []
    call = "%s(%s)" % (name, "%d.5" % (degrees.p // 2) if degrees.q == 2 else "%d" % degrees)
    return ["degsignum | %s-%s | %d | must" % (bracket(t), call, 1 if sp.N(diff, 60) > 0 else -1)]


def pi_identity_rows(rng):
    """A trigonometric identity, in degrees, of an angle k*pi/q: read in
    degrees it is no multiple of pi in radians, and its sides were settled
    to 13 digits apart (1=sin(pi/5)^2+cos(pi/5)^2 was refuted)."""
    k, q = rng.randint(1, 11), rng.choice([3, 5, 7, 9, 11])
    text = "%dpi/%d" % (k, q)
    a = k * mpmath.pi / q * mpmath.pi / 180
    left, right = rng.choice(IDENTITIES)
    if left.startswith("tan") and abs(mpmath.cos(a)) < 0.01:
        return []
    return ["degpi | %s | %s | may" % identity_line(rng, left, right, text)]


def exact_side(rng, unit):
    """A fraction, p+q*sqrt(n), k*pi/q, or sin or cos of a typed angle, and
    its value."""
    kind = rng.random()
    if kind < 0.3:
        v, f = fraction(rng)
        return f, mpmath.mpf(v.p) / v.q
    if kind < 0.4:
        k, q = rng.randint(1, 9), rng.randint(1, 7)
        return "%dpi/%d" % (k, q), k * mpmath.pi / q
    if kind < 0.7:
        p, q, n = rng.randint(-5, 5), rng.randint(1, 4), rng.choice([2, 3, 5, 6, 7])
        return "%d+%dsqrt(%d)" % (p, q, n), p + q * mpmath.sqrt(n)
    name = rng.choice(["sin", "cos"])
    text, a = angle(rng, unit, True)
    return "%s(%s)" % (name, text), FUNCTIONS[name](a)


def cancel_exact_rows(rng, unit):
    """Names that cancel around a typed real beside a fraction, a root form,
    a multiple of pi or a sine or cosine: D+z op X+z and x*D/x op X, and
    signum of x+D-x-(X), x-x+D-(X) and (D-(X))*x/x. Worked out in 13-digit
    steps, the typed real was rounded once it met another number
    (0.24264068711929+4)."""
    x, v = exact_side(rng, unit)
    if abs(v) < mpmath.mpf("1e-3"):
        return []
    t = decimal_text(v, rng.randint(12, 15), rng.choice([-2, -1, 1, 2]))
    diff = mpmath.mpf(t) - v
    if abs(diff) < SURE * abs(v):
        return []
    op = rng.choice(["<", ">", "<=", ">="])
    form = rng.randint(0, 1)
    if form == 0:
        line = "%s+z%s%s+z" % (bracket(t), op, x)
    else:
        line = "x*%s/x%s%s" % (bracket(t), op, x)
    s = 1 if diff > 0 else -1
    sig = rng.choice(["x+%s-x-(%s)", "x-x+%s-(%s)", "(%s-(%s))*x/x"]) % (bracket(t), x)
    return ["cancelx-%s | %s | %s | must" % (unit, line, "true" if holds(diff, op) else "false"),
            "cancelsignum-%s | %s | %d | must" % (unit, sig, s)]


def large_angle_rows(rng, unit):
    """sin, cos or tan of a typed angle from 1E5 to 1E6 beside the typed real
    next to its value, and signum of their difference: such angles were
    settled to 13 digits first."""
    name = rng.choice(sorted(FUNCTIONS))
    text = "%d.%d" % (rng.randint(100000, 999999), rng.randint(1, 9))
    a = mpmath.mpf(text) * (mpmath.pi / 180 if unit == "deg" else 1)
    v = FUNCTIONS[name](a)
    if abs(v) < mpmath.mpf("1e-3") or abs(v) > 1000:
        return []
    t = decimal_text(v, rng.randint(13, 15), rng.choice([-2, -1, 1, 2]))
    diff = v - mpmath.mpf(t)
    op = rng.choice(OPS)
    call = "%s(%s)" % (name, text)
    return ["large-%s | %s%s%s | %s | must" % (unit, call, op, bracket(t), "true" if holds(diff, op) else "false"),
            "largesignum-%s | %s-%s | %d | must" % (unit, bracket(t), call, -1 if diff > 0 else 1)]


def arctan_difference_row(t, p, q, n, unit, kind="atandiff", digits=8):
    """The row of tan^-1(t-(tan^-1(p+q*sqrt(n)))), valued by mpmath."""
    inner = mpmath.atan(p + q * mpmath.sqrt(n)) * (180 / mpmath.pi if unit == "deg" else 1)
    value = mpmath.atan(mpmath.mpf(t) - inner) * (180 / mpmath.pi if unit == "deg" else 1)
    line = "tan\u207b\u00b9(%s-(tan\u207b\u00b9(%d+%dsqrt(%d))))" % (bracket(t), p, q, n)
    return "%s-%s | %s | %s | must" % (kind, unit, line, mpmath.nstr(value, digits))


def arctan_difference_rows(rng, unit):
    """tan^-1 of a typed real less tan^-1 of p+q*sqrt(n), the typed real
    next to that angle: the difference cancels to 1E-9 and less, and was
    worked out in 13-digit steps to 0 or noise of either sign. Its value by
    mpmath; the sign and the first two digits must be right."""
    p, q, n = rng.randint(-5, 5), rng.randint(1, 4), rng.choice([2, 3, 5, 6, 7])
    inner = mpmath.atan(p + q * mpmath.sqrt(n)) * (180 / mpmath.pi if unit == "deg" else 1)
    if abs(inner) < mpmath.mpf("1e-3"):
        return []
    t = decimal_text(inner, rng.randint(12, 14), rng.choice([-2, -1, 1, 2]))
    if abs(mpmath.mpf(t) - inner) < SURE:
        return []
    return [arctan_difference_row(t, p, q, n, unit)]


def arctan_digits_rows(rng, unit):
    """The same cancelling tan^-1 at 17 digits: every digit shown must be
    right, the 13th to a unit (a few in degrees, scaled in 13-digit steps)."""
    p, q, n = rng.randint(-5, 5), rng.randint(1, 4), rng.choice([2, 3, 5, 6, 7])
    inner = mpmath.atan(p + q * mpmath.sqrt(n)) * (180 / mpmath.pi if unit == "deg" else 1)
    if abs(inner) < mpmath.mpf("1e-3"):
        return []
    t = decimal_text(inner, rng.randint(12, 15), rng.choice([-3, -2, -1, 1, 2, 3]))
    if abs(mpmath.mpf(t) - inner) < SURE:
        return []
    return [arctan_difference_row(t, p, q, n, unit, "atandigits", 17)]


def arctan_fraction_row(t, value, unit, form):
    """The row of tan^-1 of the typed real t and the fraction (text, value)
    in one of four forms, valued by mpmath."""
    text, f = value
    d = mpmath.mpf(t) - mpmath.mpf(f.p) / f.q
    minus = text[1:] if text.startswith("-") else "-" + text
    line, x = [("%s-(%s)" % (bracket(t), text), d), ("(%s)-%s" % (text, bracket(t)), -d),
               ("-(%s-(%s))" % (bracket(t), text), -d), ("%s+(%s)" % (bracket(t), minus), d)][form]
    scale = 180 / mpmath.pi if unit == "deg" else 1
    return "atanfrac-%s | tan\u207b\u00b9(%s) | %s | must" % (unit, line, mpmath.nstr(mpmath.atan(x) * scale, 17))


def arctan_fraction_rows(rng, unit, far=False):
    """tan^-1 of a typed real and the fraction next to it (their difference
    was worked out in 13-digit steps to noise of either sign), or far from
    it: every digit shown must be right."""
    f, text = fraction(rng)
    t = near_decimal(rng, f, far)
    if mpmath.mpf(t) == mpmath.mpf(f.p) / f.q:
        return []
    return [arctan_fraction_row(t, (text, f), unit, rng.randrange(4))]


LONG_CONSTANTS = (("pi", mpmath.pi), ("_e", mpmath.e), ("sqrt(2)", mpmath.sqrt(2)), ("sqrt(7)", mpmath.sqrt(7)),
                  ("ln(2)", mpmath.log(2)), ("ln(10)", mpmath.log(10)), ("_e^2", mpmath.e ** 2),
                  ("sqrt(2)+sqrt(3)", mpmath.sqrt(2) + mpmath.sqrt(3)), ("pi/4", mpmath.pi / 4),
                  ("sin(1)", mpmath.sin(1)), ("cos(3)", mpmath.cos(3)), ("tan(1/2)", mpmath.tan(mpmath.mpf(1) / 2)))


# Common logarithms, decided on ln bounds over ln 10 (log(2) against a
# 20-digit neighbour was left Undefined).
LOG_CONSTANTS = (("log(2)", mpmath.log10(2)), ("log(7)", mpmath.log10(7)), ("log(30)", mpmath.log10(30)))


def long_rows(rng, constants=LONG_CONSTANTS):
    """A constant against a typed decimal of 16 to 20 digits next to it:
    more digits than a decimal real holds, read exactly (e<2.718281828459047
    was refuted, the typed number cut to 2.71828182845904)."""
    c, v = rng.choice(constants)
    t = decimal_text(v, rng.randint(16, 20), rng.choice([-2, -1, 0, 1, 2]))
    diff = v - mpmath.mpf(t)
    op = rng.choice(OPS)
    if rng.random() < 0.5:
        return ["long | %s%s%s | %s | must" % (c, op, bracket(t), "true" if holds(diff, op) else "false")]
    return ["long | %s%s%s | %s | must" % (bracket(t), op, c, "true" if holds(-diff, op) else "false")]


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 24
    out = sys.argv[2] if len(sys.argv) > 2 else OUT
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 160
    rng = random.Random(seed)
    # Neighbours take a fifth of each group.
    few = max(1, count // 5)
    lines = ["# Generated by tools/oracles/typed_decimal_relation_oracle.py; do not edit.",
             "# a typed decimal next to a fraction, decided on the exact values",
             "exact | 0.33333333333333<1/3 | true | must",
             "exact | 0.3333333333333=1/3 | false | must",
             "exact | 0.25=1/4 | true | must"]
    lines += collect(exact_rows, rng, count)
    lines.append("# the same far apart")
    lines += collect(lambda r: exact_rows(r, True), rng, few)
    lines += ["# signum of a typed decimal less the fraction next to it",
              "signum | 62.6363636363635-689/11 | -1 | must",
              "signum | 0.5-1/2 | 0 | must"]
    lines += collect(signum_rows, rng, count)
    lines.append("# the same far apart")
    lines += collect(lambda r: signum_rows(r, True), rng, few)
    for unit, title in (("rad", "radians"), ("deg", "degrees")):
        lines.append("# sin, cos and tan of a typed decimal in %s beside the typed real next to the value" % title)
        if unit == "rad":
            lines.append("rad | sin(0.5)<0.479425538604203 | false | must")
        lines += collect(lambda r: trig_rows(r, unit), rng, count)
        lines.append("# the same of a fraction, and far apart")
        lines += collect(lambda r: trig_rows(r, unit, typed=False), rng, few)
        lines += collect(lambda r: trig_rows(r, unit, far=True), rng, few)
    lines += ["# chains of fractions and typed decimals next to them, link by link",
              "chain | 0.1<1/3<0.33333333333333 | false | must",
              "chain | 0.1<0.33333333333333<1/3 | true | must"]
    lines += collect(chain_rows, rng, count)
    lines.append("# the same far apart")
    lines += collect(lambda r: chain_rows(r, True), rng, few)
    lines += ["# a chain with a name between a fraction and the typed decimal next to it",
              "namechain | 0.33333333333333<x<1/3 | true | must",
              "namechain | 1/3<x<0.33333333333333 | false | must"]
    lines += collect(name_chain_rows, rng, few)
    lines += ["# names that cancel beside a fraction, and beside sin, cos and tan of a typed angle",
              "cancel-rat | x+1/3>x+0.33333333333333 | true | must",
              "cancel-rad | x+sin(0.5)>x+0.479425538604203 | true | must"]
    for unit in ("rat", "rad", "deg"):
        lines += collect(lambda r: cancel_rows(r, unit), rng, count)
    for unit, title in (("rad", "radians"), ("deg", "degrees")):
        lines.append("# trigonometric identities of a typed angle in %s: the sides agree to 120 digits" % title)
        if unit == "rad":
            lines += ["rad | 1=sin(3)^2+cos(3)^2 | true | may", "rad | cos(6.5+6.5)=1-2sin(6.5)^2 | true | may"]
        else:
            lines += ["deg | 1-cos(1)^2=sin(1)^2 | true | may", "deg | cos(0.5+0.5)<>1-2sin(0.5)^2 | false | may"]
        lines += collect(lambda r: identity_rows(r, unit), rng, count)
    lines += ["# signum, in degrees, of a typed real next to a function of a multiple of 7.5 degrees",
              "degsignum | 0.4142135623732-tan(22.5) | 1 | must",
              "degsignum | 0.2679491924314-tan(15) | 1 | must"]
    lines += collect(special_sign_rows, rng, count)
    lines += ["# in degrees, trigonometric identities of an angle k*pi/q",
              "degpi | 1=sin(1pi/5)^2+cos(1pi/5)^2 | true | may"]
    lines += collect(pi_identity_rows, rng, count)
    for unit in ("rad", "deg"):
        lines.append("# names that cancel around a typed real beside an exact value, and signum of them, in %s" % unit)
        if unit == "deg":
            lines += ["cancelx-deg | x*0.796529918024196/x<=sin(52.8) | true | must",
                      "cancelx-deg | 0.24264068711929+z>=-4+3sqrt(2)+z | true | must",
                      "cancelsignum-deg | x+4.2426406871195-x-(0+3sqrt(2)) | 1 | must",
                      "cancelsignum-deg | x-x+1.68085106383-(79/47) | 1 | must",
                      "cancelsignum-deg | (4.18879020478639-(4pi/3))*x/x | -1 | must"]
        lines += collect(lambda r: cancel_exact_rows(r, unit), rng, count)
    for unit in ("rad", "deg"):
        lines.append("# sin, cos and tan of a typed angle from 1E5 to 1E6 in %s" % unit)
        if unit == "rad":
            lines += ["large-rad | cos(100001.5)<>-0.1063512337288 | true | must",
                      "largesignum-rad | 9.349478989897-tan(100001.5) | 1 | must"]
        else:
            lines += ["large-deg | tan(250000.5)>-0.35411857253070 | true | must"]
        lines += collect(lambda r: large_angle_rows(r, unit), rng, count)
    for unit in ("rad", "deg"):
        lines.append("# tan^-1 of a typed real less the tan^-1 next to it, in %s" % unit)
        if unit == "deg":
            lines.append(arctan_difference_row("83.58843092115", 4, 2, 6, "deg"))
        lines += collect(lambda r: arctan_difference_rows(r, unit), rng, count)
    for unit in ("rad", "deg"):
        lines.append("# the same at 17 digits, in %s" % unit)
        if unit == "deg":
            lines.append(arctan_difference_row("83.58843092115", 4, 2, 6, "deg", "atandigits", 17))
            lines.append(arctan_difference_row("-53.557216581953", -4, 1, 7, "deg", "atandigits", 17))
        lines += collect(lambda r: arctan_digits_rows(r, unit), rng, count)
    for unit in ("rad", "deg"):
        lines.append("# tan^-1 of a typed real and a fraction next to it, and far from it, in %s" % unit)
        if unit == "rad":
            lines.append(arctan_fraction_row("10.6666666666667", ("32/3", sp.Rational(32, 3)), "rad", 0))
        else:
            lines.append(arctan_fraction_row("0.112676056338", ("8/71", sp.Rational(8, 71)), "deg", 0))
        lines += collect(lambda r: arctan_fraction_rows(r, unit), rng, count)
        lines += collect(lambda r: arctan_fraction_rows(r, unit, True), rng, few)
    lines += ["# a constant against a typed decimal of 16 to 20 digits next to it",
              "long | _e<2.718281828459047 | true | must",
              "long | pi<3.1415926535897933 | true | must"]
    lines += collect(long_rows, random.Random(seed + 1), count * 2)
    lines += collect(lambda r: long_rows(r, LOG_CONSTANTS), random.Random(seed + 2), count)
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
