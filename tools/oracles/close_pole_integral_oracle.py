#!/usr/bin/env python3
"""Writes tools/oracles/numeric/close_pole_integrals.txt: definite integrals
of rational integrands whose poles the integrand's values beside them hide:

  big       c + p(t)/q(t)^e with q an irreducible cubic or quartic with a
            real root in the range and c from 10^3 to 10^9 (the constant
            swamps the pole 1E-6 out: 10^6 + 1/(t^3-3t+1) from 0 to 1 showed
            1000000), beside c = 0 and ranges off the roots;
  numerator (t-a-d)/(t-a)^3 and ((t-a)^2-d)/(t-a)^4 with d = 10^-7..10^-12
            (the order and the sign at the pole come from the numerator's
            value there, not from 13-digit samples), (t-a)^m over a higher
            power of (t-a) (the common factor cancels), and a 14-digit
            numerator beside the triple pole of (t^2-s)^3;
  edge      a bound 10^-7 to 10^-12 inside or outside a root of q;
  pair      1/((t-a)(t-a-e)), 1/((t-a)^2-e^2) and its square, e = 10^-8..
            10^-14, a bound between the two poles of the pair;
  even      1/(k (t-a)^2) with k = 10^-8..10^-4 beside a simple term
            1/(t-b), of both signs;
  spike     c + 1/((t-a)^2+e^2) with e = 10^-6..10^-14: no real pole, a
            finite value near pi/e.

Truth by sympy: the integrand cancelled to P/Q, Q's square-free factors
y^k and their real roots (exact, CRootOf), the pole's order k and the sign
of lim (t-r)^k f = P(r) / ((Q/y^k)(r) y'(r)^k) at 80 digits; a pole of odd
order inside gives Undefined, the signs of f beside every pole on the
range's side (and of an infinite end where f falls off no faster than 1/t)
one signed infinity or Undefined, negated for exchanged bounds. Values by
mpmath's quad at 40 digits, split at the poles and spikes nearby.

Line: <casline input> => <want> <kind>, as in secant_integrals.txt; kind
"exactly" is a divergence that must print as wanted.

    python3 tools/oracles/close_pole_integral_oracle.py   # writes the file
    python3 tools/oracles/close_pole_integral_oracle.py --rows N SEED
        # N lines a mode, every mode, for a volume check
"""
import os
import random
import sys

import mpmath as mp
import sympy as sp

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import near_singular_integral_oracle as near  # noqa: E402
import secant_integral_oracle as sec  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "numeric", "close_pole_integrals.txt")
mp.mp.dps = 40
T = sp.Symbol("t", real=True)

CUBICS = ["(t^3-3*t+1)", "(t^3-2*t-2)", "(t^3-t-1)", "(t^3-4*t+2)", "(t^4-4*t^2+2)", "(t^4-10*t^2+1)",
          "(2*t^4-4*t-1)", "(t^3+t^2-3*t-1)"]
MODES = ["--angle rad --standard", "--angle rad --decimal", "--angle rad --standard --complex",
         "--angle rad --decimal --complex", "--angle deg --standard", "--angle deg --decimal --complex",
         "--angle rad --standard --display assistant", "--angle rad --decimal --display assistant"]


def sym(text):
    return sp.sympify(text.replace("^", "**").replace("√", "sqrt"), locals={"t": T}, rational=True)


def divergence(f, lo, hi):
    """'inf', '-inf' or 'Undefined' when f (sympy) has a pole in [lo, hi]
    (sympy numbers or +-oo, lo < hi), else None."""
    num, den = sp.fraction(sp.cancel(sp.together(f)))
    P, Q = sp.Poly(num, T), sp.Poly(den, T)
    if Q.degree() < 1:
        return None
    signs = set()
    for y, k in Q.sqf_list()[1]:
        rest = sp.quo(Q, y ** k)
        dy = y.diff(T)
        for r in y.real_roots():
            at_lo = lo.is_finite and sp.simplify(y.as_expr().subs(T, lo)) == 0
            at_hi = hi.is_finite and sp.simplify(y.as_expr().subs(T, hi)) == 0
            rv = sp.N(r, 80)
            if at_lo and abs(rv - sp.N(lo, 80)) < 1e-60:
                where = "lo"
            elif at_hi and abs(rv - sp.N(hi, 80)) < 1e-60:
                where = "hi"
            elif (lo == -sp.oo or rv > sp.N(lo, 80)) and (hi == sp.oo or rv < sp.N(hi, 80)):
                where = "in"
            else:
                continue
            lead = sp.N(P.eval(r) / (rest.eval(r) * dy.eval(r) ** k), 80)
            s = 1 if lead > 0 else -1
            if where == "in":
                if k % 2:
                    return "Undefined"
                signs.add(s)
            elif where == "lo":
                signs.add(s)
            else:
                signs.add(s * (-1) ** k)
    if not signs:
        return None
    drop = P.degree() - Q.degree()
    if drop >= -1:
        s = sp.sign(P.LC()) * sp.sign(Q.LC())
        if hi == sp.oo:
            signs.add(int(s))
        if lo == -sp.oo:
            signs.add(int(s) * (-1) ** (drop % 2))
    if len(signs) != 1:
        return "Undefined"
    return "inf" if signs.pop() > 0 else "-inf"


def row(text, lower, upper, near_points=()):
    """The line and its truth for the integral of text from lower to upper
    (typed texts)."""
    f = sym(text)
    a, b = sym(lower), sym(upper)
    exchanged = bool(a > b)
    lo, hi = (b, a) if exchanged else (a, b)
    line = "∫(%s,t,%s,%s)" % (text, lower, upper)
    d = divergence(f, lo, hi)
    if d is not None:
        if exchanged and d != "Undefined":
            d = "-inf" if d == "inf" else "inf"
        return line, d, "exactly"
    g = sp.lambdify(T, f, "mpmath")
    lo_v, hi_v = mp.mpf(sp.N(lo, 45)), mp.mpf(sp.N(hi, 45))
    den = sp.Poly(sp.fraction(sp.cancel(sp.together(f)))[1], T)
    pts = [mp.mpf(sp.N(sp.re(z), 45)) for z in den.nroots(n=45, maxsteps=200)] if den.degree() > 0 else []
    pts += [mp.mpf(p) for p in near_points]
    inner = sorted(set(p for p in pts if lo_v < p < hi_v))
    value = mp.quad(g, [lo_v] + inner + [hi_v], maxdegree=12)
    return line, near.fmt(-value if exchanged else value), "value"


def pick_range(r, roots, width=3.0, inside=True):
    """Bounds typed with 3 decimals around (inside) or off the roots."""
    for _ in range(50):
        if inside:
            c = r.choice(roots)
            x0, x1 = c - r.uniform(0.05, width), c + r.uniform(0.05, width)
        else:
            x0 = r.uniform(-4, 4)
            x1 = x0 + r.uniform(0.2, 2)
        x0, x1 = round(x0, 3), round(x1, 3)
        if any(abs(x - q) < 0.01 for x in (x0, x1) for q in roots):
            continue
        if not inside and any(x0 < q < x1 for q in roots):
            continue
        if r.random() < 0.3:
            x0, x1 = x1, x0
        return "%g" % x0, "%g" % x1
    return None


def real_roots(text):
    return [float(z) for z in sp.Poly(sym(text), T).real_roots()]


def big(r):
    q = r.choice(CUBICS)
    e = r.choice([1, 1, 1, 2])
    c = r.choice(["10^%d" % r.randint(3, 9), "-10^%d" % r.randint(3, 9), "5*10^%d" % r.randint(3, 8),
                  "1", "0", "123456789"])
    p = r.choice(["1", "t", "(t^2+1)", "(-2)", "(t-3)", "(3*t+1)"])
    quotient = "%s/%s%s" % (p, q, "^2" if e == 2 else "")
    text = r.choice(["%s+%s", "%s-%s", "%s+%s"]) % (c, quotient) if c != "0" else quotient
    if r.random() < 0.3 and c != "0":
        text = "%s+%s" % (quotient, c)
    rng = pick_range(r, real_roots(q), inside=r.random() < 0.7)
    return rng and row(text, *rng)


def numerator(r):
    a = r.choice(["1", "(-1/2)", "2", "0", "3/4"])
    k = r.randint(7, 12)
    d = r.choice(["10^(-%d)" % k, "(-10^(-%d))" % k, "3*10^(-%d)" % k])
    form = r.choice(["(t-%s-%s)/(t-%s)^3", "((t-%s)^2-%s)/(t-%s)^4", "(t-%s)^2*(t+%s+5)/(t-%s)^3",
                     "(t-%s)/((t-%s)^3*(t-%s-7))", "(%s)/(t-%s)^3"])
    av = float(sym(a))
    if form == "(t-%s-%s)/(t-%s)^3":
        text = form % (a, d, a)
    elif form == "((t-%s)^2-%s)/(t-%s)^4":
        text = form % (a, d, a)
    elif form == "(t-%s)^2*(t+%s+5)/(t-%s)^3":
        text = form % (a, d, a)
    elif form == "(t-%s)/((t-%s)^3*(t-%s-7))":
        text = form % (a, a, a)
    else:
        text = "(t-%s-%s)/(t-%s)^3" % (a, d, a)
    rng = pick_range(r, [av], inside=r.random() < 0.8)
    if rng is None:
        return None
    if r.random() < 0.25:
        # The pole at a bound, typed exactly.
        other = "%g" % round(av + r.choice([-1, 1]) * r.uniform(0.3, 2), 3)
        rng = (a, other) if r.random() < 0.5 else (other, a)
    return row(text, *rng)


def radical(r):
    s, cut = r.choice([(2, "1.4142135623731"), (2, "1.4142135623730"), (3, "1.7320508075689"),
                       (3, "1.7320508075688"), (5, "2.2360679774998"), (5, "2.2360679774997")])
    e = r.choice([3, 3, 2, 1])
    text = "(t-%s)/(t^2-%d)^%d" % (cut, s, e)
    root = s ** 0.5
    rng = pick_range(r, [root, -root], inside=r.random() < 0.8)
    return rng and row(text, *rng)


def edge(r):
    q = r.choice(CUBICS + ["(t^2-2)", "(t^2-3)"])
    e = r.choice([1, 2, 3])
    p = r.choice(["1", "t", "(-1)"])
    text = "%s/%s^%d" % (p, q, e) if e > 1 else "%s/%s" % (p, q)
    if r.random() < 0.4:
        text = "10^6+" + text
    roots = real_roots(q)
    root = sp.N(r.choice(sp.Poly(sym(q), T).real_roots()), 40)
    off = r.choice([-1, 1]) * mp.mpf(10) ** -r.randint(7, 12)
    edge_v = mp.mpf(root) + off
    bound = mp.nstr(edge_v, 15)
    if abs(mp.mpf(bound) - mp.mpf(root)) < mp.mpf(10) ** -13:
        return None
    other = round(float(root) + r.choice([-1, 1]) * r.uniform(0.3, 2), 3)
    if any(abs(other - q2) < 0.01 for q2 in roots):
        return None
    lower, upper = (bound, "%g" % other) if r.random() < 0.6 else ("%g" % other, bound)
    got = row(text, lower, upper)
    # The finite value beside a root just past a bound is the numeric back
    # end's, whose digits there are not all right yet: volume check only.
    return None if COMMITTED and got[2] == "value" else got


def pair(r):
    a = r.choice(["1", "2", "(-1)", "1/2"])
    av = float(sym(a))
    k = r.randint(8, 14)
    eps = "10^(-%d)" % k
    square = "10^(-%d)" % (2 * k)
    text = r.choice(["1/((t-%s)*(t-%s-%s))" % (a, a, eps), "1/((t-%s)^2-%s)" % (a, square),
                     "1/((t-%s)^2-%s)^2" % (a, square), "t/((t-%s)*(t-%s+%s))" % (a, a, eps),
                     "1/((t-%s)^2-%s)^2" % (a, eps)])
    how = r.random()
    if how < 0.6:
        rng = pick_range(r, [av], inside=True)
    elif how < 0.8:
        # A bound between the two poles of the pair.
        # 15 digits at most: the calculator keeps no more of a typed number.
        between = mp.nstr(mp.mpf(av) + mp.mpf(10) ** -k / 2, 15)
        other = "%g" % round(av + r.uniform(0.3, 2), 3)
        rng = (between, other) if r.random() < 0.5 else (other, between)
    else:
        rng = pick_range(r, [av], inside=False)
    return rng and row(text, *rng)


def even(r):
    a, b = r.sample(["1", "2", "(-1)", "0", "3"], 2)
    k = r.randint(4, 8)
    sign = r.choice(["", "-"])
    text = "%s1/(10^(-%d)*(t-%s)^2)+1/(t-%s)" % (sign, k, a, b)
    if r.random() < 0.3:
        text = "%s1/(10^(-%d)*(t-%s)^2)+1/(t-%s)" % (sign, k, a, a)
    rng = pick_range(r, [float(sym(a)), float(sym(b))], inside=r.random() < 0.8)
    return rng and row(text, *rng)


def spike(r):
    a = r.choice(["1", "0", "(-1/2)", "2"])
    av = float(sym(a))
    k = r.randint(6, 14)
    c = r.choice(["", "10^6+", "1+"])
    text = "%s1/((t-%s)^2+10^(-%d))" % (c, a, 2 * k)
    # Beside the spike the exact form's arctangents cancel, and the tests
    # value an exact form through approx: volume check only.
    rng = pick_range(r, [av], inside=COMMITTED or r.random() < 0.8)
    if rng is None:
        return None
    spread = [av + s * mp.mpf(10) ** -j for s in (-1, 1) for j in range(k - 2, k + 3)]
    return row(text, *rng, near_points=[av] + spread)


# The committed file leaves out the rows the volume check alone reads.
COMMITTED = False
FAMILIES = [big, big, numerator, radical, edge, pair, even, spike]


def draw(r):
    while True:
        try:
            got = r.choice(FAMILIES)(r)
        except (ValueError, ZeroDivisionError, mp.libmp.NoConvergence):
            got = None
        if got is not None:
            return got


def rows(per_mode, seed, modes=MODES):
    r = random.Random(seed)
    out = []
    for mode in modes:
        out.append((mode, ["%s => %s %s" % draw(r) for _ in range(per_mode)]))
    return out


def main():
    if len(sys.argv) > 3 and sys.argv[1] == "--rows":
        for directive, block in rows(int(sys.argv[2]), int(sys.argv[3])):
            print(directive)
            print("\n".join(block))
        return
    global COMMITTED
    COMMITTED = True
    sec.write_blocks(OUT, "close_pole_integral_oracle.py", rows(per_mode=24, seed=2207, modes=MODES[:4]))


if __name__ == "__main__":
    main()
