#!/usr/bin/env python3
"""Writes tools/oracles/numeric/mixed_pole_integrals.txt: definite integrals
over poles of even order beside others, where one signed infinity is easily
claimed for an integral that has none, or none given for one that has it:

  rational  1/((t-a)^2 (t^2-b)) and 1/((t^2-a)^2 (t^2-b)), with b square or
            not (a simple pole at +-sqrt(2) gave -infinity, where f takes
            both signs beside it), times 1 or (t+c); the range around the
            poles, beside them, or ending at one; convergent neighbours
            where the range holds none;
  even      (t^2 - c e)/(D - e)^2 with D an even dip (2 - 2cos(t) + t^4,
            2 - 2cos(t), t - ln(1+t), cosh(t) - 1) and e = 10^-8..10^-10:
            two double poles a few 1E-5 apart, the numerator of one sign at
            both (one signed infinity); reading f 1E-5 beside them falls on
            D's 13-digit cancellation, and the answer was refused.

  unsolved  c/(S P^e): an even pole S beside the zeros of a cubic or
            quintic P that the solver gives only as decimals (a simple pole
            at a root of t^3 - 3t + 1 was passed over and one signed
            infinity claimed), and heavy products of radical poles whose
            series run out of room.
  beside    (t-d)/P^2 with d a root of P cut to 6 digits: the numerator's
            zero lies within 1E-6 of the even pole, so f's signs read that
            far out differ while f has one sign at the pole (Undefined was
            claimed for an infinity).
  past      c/(S P^2) with one bound 1E-8..1E-12 past a root of P, outside
            the range: that root is no pole of the integral (it was counted
            as one that cannot be read, and Undefined given).

Truth: poles by sympy (rational) or mpmath's findroot at 40 digits (dips);
a divergent integral's sign from the integrand just beside each pole on the
range's side, negated for exchanged bounds, signs that differ giving
Undefined (near_singular_integral_oracle.diverges); values by mpmath's quad
split at the poles nearby.

Line: <casline input> => <want> <kind>, as in secant_integrals.txt; kind
"exactly" is a divergence that must print as wanted, with no refusal.

    python3 tools/oracles/mixed_pole_integral_oracle.py   # writes the file
    python3 tools/oracles/mixed_pole_integral_oracle.py --rows N SEED
        # N lines a mode of the same families, for a volume check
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
OUT = os.path.join(HERE, "numeric", "mixed_pole_integrals.txt")
mp.mp.dps = 40
T = sp.Symbol("t", real=True)

# Even dips with a double zero at 0: text, function, half its second
# derivative there.
DIPS = [
    ("2-2cos(t)+t^4", lambda t: 2 - 2 * mp.cos(t) + t ** 4, mp.mpf(1)),
    ("2-2cos(t)", lambda t: 2 - 2 * mp.cos(t), mp.mpf(1)),
    ("t-ln(1+t)", lambda t: t - mp.log(1 + t), mp.mpf(1) / 2),
    ("cosh(t)-1", lambda t: mp.cosh(t) - 1, mp.mpf(1) / 2),
]


def number(x):
    return mp.nstr(mp.mpf(x), 4)


def typed_bounds(r, x0, x1):
    """x0..x1 typed to 4 digits, swapped three times in ten, with their values."""
    if r.random() < 0.3:
        x0, x1 = x1, x0
    lower, upper = number(x0), number(x1)
    return lower, upper, mp.mpf(lower), mp.mpf(upper)


def rational(r):
    a = r.choice([1, 2, -1, 3])
    b = r.choice([2, 3, 5, 6, 7, 4, 9])
    square = r.choice(["(t-(%d))^2" % a, "(t^2-%d)^2" % abs(a)])
    numerator = r.choice([("1", 1), ("(t+4)", T + 4), ("(t-5)", T - 5)])
    text = "%s/(%s*(t^2-%d))" % (numerator[0], square, b)
    f_sym = numerator[1] / (sp.sympify(square.replace("^", "**"), locals={"t": T}) * (T ** 2 - b))
    poles = sorted(set(float(p) for p in sp.solve(sp.denom(sp.together(f_sym)), T)))
    exact_poles = sorted(set(sp.solve(sp.denom(sp.together(f_sym)), T)), key=float)
    f = sp.lambdify(T, f_sym, "mpmath")
    where = r.choice(["around", "around", "beside", "at"])
    if where == "at":
        # One bound on a pole, typed exactly (sqrt(b) or an integer).
        p = r.choice(exact_poles)
        other = mp.mpf(round(float(p) + r.choice([-1, 1]) * r.uniform(0.3, 3.5), 1))
        typed = sp.sstr(p).replace("**", "^").replace("sqrt", "√")
        lower, upper = (typed, number(other)) if r.random() < 0.5 else (number(other), typed)
        lo_v, hi_v = (mp.mpf(float(p)), other) if lower == typed else (other, mp.mpf(float(p)))
    else:
        if where == "around":
            x0, x1 = r.uniform(-4, 0.5), r.uniform(0.5, 4)
        else:
            # Between two neighbouring poles, or past the last.
            edges = [-6.0] + poles + [6.0]
            i = r.randrange(len(edges) - 1)
            x0, x1 = sorted(r.uniform(edges[i] + 0.05, edges[i + 1] - 0.05) for _ in range(2))
        x0, x1 = round(x0, 1), round(x1, 1)
        if abs(x1 - x0) < 0.1 or any(abs(x - p) < 0.05 for x in (x0, x1) for p in poles):
            return None
        lower, upper, lo_v, hi_v = typed_bounds(r, x0, x1)
    lo, hi = min(lo_v, hi_v), max(lo_v, hi_v)
    inside = [mp.mpf(p) for p in poles if lo - mp.mpf(10) ** -30 <= p <= hi + mp.mpf(10) ** -30]
    line = "∫(%s,t,%s,%s)" % (text, lower, upper)
    if inside:
        # Bounds on a pole are read from inside the range only.
        want = near.diverges(f, inside, lo, hi, lo_v > hi_v, side=mp.mpf(10) ** -9)
        return line, want, "exactly"
    if where == "at":
        return None
    value = near.oriented(lo_v, hi_v, near.quad_split(f, lo, hi, []))
    return line, near.fmt(value), "value"


def even(r):
    dtext, d, half = r.choice(DIPS)
    k = r.randint(8, 10)
    eps = mp.mpf(10) ** -k
    c, ctext = r.choice([(mp.mpf(1) / 4, "1/4*10^(-%d)"), (mp.mpf(4), "4*10^(-%d)"), (mp.mpf(6), "6*10^(-%d)")])
    lower = mp.mpf(round(r.uniform(-1.0, -0.1), 2))
    upper = mp.mpf(round(r.uniform(0.1, 1.0), 2))
    if r.random() < 0.5:
        lower, upper = upper, lower
    tol = r.choice(["", ",0", ",10^(-8)"])
    w = mp.sqrt(eps / half)
    f = lambda t: (t ** 2 - c * eps) / (d(t) - eps) ** 2  # noqa: E731
    poles = sorted(mp.findroot(lambda t: d(t) - eps, s * w) for s in (-1, 1))
    line = "∫((t^2-%s)/(%s-10^(-%d))^2,t,%s,%s%s)" % (ctext % k, dtext, k, number(lower), number(upper), tol)
    want = near.diverges(f, poles, min(lower, upper), max(lower, upper), lower > upper,
                         side=(poles[1] - poles[0]) / 100)
    return line, want, "exactly"


UNSOLVED = ["(t^3-3*t+1)", "(t^3-2*t-2)", "(t^5-t-1)", "(t^3-t-1)", "(t^3-4*t+2)"]
SQUARES = ["(t-1)^2", "(t-2)^2", "(t-(1/2))^2", "(t+1)^2", "(t^2-2)^2"]


def unsolved(r):
    p = r.choice(UNSOLVED)
    e = r.choice([1, 1, 2])
    square = r.choice(SQUARES)
    numerator = r.choice(["1", "t", "(t^2+1)", "(-2)"])
    text = "%s/(%s*%s%s)" % (numerator, square, p, "^%d" % e if e > 1 else "")
    f_sym = sp.sympify(text.replace("^", "**"), locals={"t": T})
    den = sp.Poly(sp.denom(sp.together(f_sym)), T)
    poles = sorted(set(mp.mpf(str(sp.N(z, 45))) for z in den.real_roots()))
    f = sp.lambdify(T, f_sym, "mpmath")
    x0, x1 = round(r.uniform(-3, 3), 1), round(r.uniform(-3, 3), 1)
    if abs(x1 - x0) < 0.1 or any(abs(x - p) < 0.05 for x in (x0, x1) for p in poles):
        return None
    lower, upper = number(x0), number(x1)
    lo_v, hi_v = mp.mpf(lower), mp.mpf(upper)
    lo, hi = min(lo_v, hi_v), max(lo_v, hi_v)
    inside = [q for q in poles if lo < q < hi]
    line = "∫(%s,t,%s,%s)" % (text, lower, upper)
    if inside:
        return line, near.diverges(f, inside, lo, hi, lo_v > hi_v, side=mp.mpf(10) ** -9), "exactly"
    value = near.oriented(lo_v, hi_v, near.quad_split(f, lo, hi, []))
    return line, near.fmt(value), "value"


def beside(r):
    p = r.choice(UNSOLVED)
    den = sp.Poly(sp.sympify(p.replace("^", "**"), locals={"t": T}), T)
    roots = [mp.mpf(str(sp.N(z, 45))) for z in den.real_roots()]
    root = r.choice(roots)
    cut = "%.6f" % float(root)
    d = mp.mpf(cut)
    if abs(d - root) < mp.mpf(10) ** -10:
        return None
    text = "(t-(%s))/%s^2" % (cut, p)
    coefficients = [mp.mpf(int(c)) for c in den.all_coeffs()]
    f = lambda t: (t - d) / mp.polyval(coefficients, t) ** 2  # noqa: E731
    x0 = round(float(root) + r.choice([-1, 1]) * r.uniform(0.2, 1.5), 1)
    x1 = round(float(root) + (1 if x0 < root else -1) * r.uniform(0.2, 1.5), 1)
    if any(abs(x - q) < 0.05 for x in (x0, x1) for q in roots):
        return None
    lower, upper, lo_v, hi_v = typed_bounds(r, x0, x1)
    lo, hi = min(lo_v, hi_v), max(lo_v, hi_v)
    inside = [q for q in roots if lo < q < hi]
    line = "∫(%s,t,%s,%s)" % (text, lower, upper)
    return line, near.diverges(f, inside, lo, hi, lo_v > hi_v, side=mp.mpf(10) ** -12), "exactly"


def past(r):
    p = r.choice(UNSOLVED)
    square = r.choice(SQUARES)
    numerator = r.choice(["1", "t", "(-1)"])
    text = "%s/(%s*%s^2)" % (numerator, square, p)
    f_sym = sp.sympify(text.replace("^", "**"), locals={"t": T})
    poles = sorted(set(mp.mpf(str(sp.N(z, 45)))
                       for z in sp.Poly(sp.denom(sp.together(f_sym)), T).real_roots()))
    root = r.choice([mp.mpf(str(sp.N(z, 45))) for z in sp.Poly(sp.sympify(p.replace("^", "**"), locals={"t": T}), T).real_roots()])
    away = r.choice([-1, 1])
    edge = mp.nstr(root + away * mp.mpf(10) ** -r.randint(8, 12), 25)
    other = round(float(root) + away * r.uniform(0.5, 3), 1)
    if any(abs(other - q) < 0.05 for q in poles):
        return None
    lower, upper = (edge, number(other)) if r.random() < 0.6 else (number(other), edge)
    lo_v, hi_v = mp.mpf(lower), mp.mpf(upper)
    lo, hi = min(lo_v, hi_v), max(lo_v, hi_v)
    inside = [q for q in poles if lo < q < hi]
    if not inside:
        return None
    f = sp.lambdify(T, f_sym, "mpmath")
    line = "∫(%s,t,%s,%s)" % (text, lower, upper)
    return line, near.diverges(f, inside, lo, hi, lo_v > hi_v, side=mp.mpf(10) ** -20), "exactly"


# Products of many powers whose series about a radical pole run out of
# room; a simple or triple pole inside, or one at a bound.
HEAVY = [
    ("(1-2*t^2)/((t^2-2)^2*(t^2-3*t+1)^3*(t^2-8)^3)", "0.9", "-0.5"),
    ("(t^2+1)/((t^2-8)^3*(t^2-3*t+1)^3*(t^3-3*t+1)^2)", "2", "-1"),
    ("(t-1)/((t^4-2)^3*(t^2-3*t+1)^3*(t+1)^2)", "(3+√(5))/2", "√(3)"),
]


def heavy():
    out = []
    for text, lower, upper in HEAVY:
        f_sym = sp.sympify(text.replace("^", "**"), locals={"t": T})
        f = sp.lambdify(T, f_sym, "mpmath")
        lo_v = mp.mpf(str(sp.N(sp.sympify(lower.replace("√", "sqrt")), 45)))
        hi_v = mp.mpf(str(sp.N(sp.sympify(upper.replace("√", "sqrt")), 45)))
        lo, hi = min(lo_v, hi_v), max(lo_v, hi_v)
        den = sp.Poly(sp.denom(sp.together(f_sym)), T)
        poles = [q for q in (mp.mpf(str(sp.N(z, 45))) for z in den.real_roots())
                 if lo - mp.mpf(10) ** -30 <= q <= hi + mp.mpf(10) ** -30]
        want = near.diverges(f, sorted(set(poles)), lo, hi, lo_v > hi_v, side=mp.mpf(10) ** -9)
        out.append("∫(%s,t,%s,%s) => %s exactly" % (text, lower, upper, want))
    return out


def mode_blocks(per_mode, seed, draw, first=lambda decimal: []):
    """per_mode rows in Standard and in Decimal; draw(r, n) makes the nth
    row of a block, or None to draw again."""
    r = random.Random(seed)
    out = []
    for decimal in (False, True):
        block = first(decimal)
        while len(block) < per_mode:
            row = draw(r, len(block))
            if row is not None:
                block.append("%s => %s %s" % row)
        out.append(("--angle rad --%s" % ("decimal" if decimal else "standard"), block))
    return out


def unsolved_rows(per_mode, seed):
    return mode_blocks(per_mode, seed, lambda r, n: unsolved(r), lambda decimal: heavy() if decimal else [])


def beside_rows(per_mode, seed):
    return mode_blocks(per_mode, seed, lambda r, n: beside(r) if n % 2 == 0 else past(r))


def rows(per_mode, seed):
    return mode_blocks(per_mode, seed, lambda r, n: rational(r) if n % 3 != 2 else even(r))


def main():
    if len(sys.argv) > 3 and sys.argv[1] == "--rows":
        n, seed = int(sys.argv[2]), int(sys.argv[3])
        for directive, block in rows(n, seed) + unsolved_rows(n, seed) + beside_rows(n, seed):
            print(directive)
            print("\n".join(block))
        return
    sec.write_blocks(OUT, "mixed_pole_integral_oracle.py",
                     rows(per_mode=30, seed=1931) + unsolved_rows(per_mode=20, seed=3172) +
                     beside_rows(per_mode=12, seed=5519))


if __name__ == "__main__":
    main()
