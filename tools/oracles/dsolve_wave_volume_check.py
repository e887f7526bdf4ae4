#!/usr/bin/env python3
"""dSolve in volume around forcings made of waves, against sympy.

Families (random small coefficients, seeded):
- constant coefficients of order 1, 2 and 3 (third order mostly with a
  cubic without rational root), some built resonant on purpose (b*i a root
  of the characteristic polynomial), with forcings e^(a*x)*cos(b*x),
  e^(a*x)*sin(b*x), x*cos(b*x), x^2*sin(b*x), x*e^(a*x)*sin(b*x),
  cos(b*x)^2, sin(b*x)^2, sin(b*x)*cos(b*x), cos(x)*cos(2*x), sin(x)^3 and
  cos(x)^2 + x;
- Euler x^2*y'' + b*x*y' + c*y = f with forcings cos(k*ln(x)),
  sin(k*ln(x)) (often resonant: indicial t^2 + k^2), x*cos(ln(x)),
  ln(x)*sin(ln(x));
- a sample of the neighbouring forced families of
  dsolve_forced_volume_check.py (constants, x, x^2, e^(kx), single waves).
Each equation is asked in general form, with conditions at x = 0 (Euler:
x = 1) and at x = 1 (Euler: x = 2), in Standard and Decimal (Real mode), of
two casline binaries. The judge is dsolve_forced_volume_check.judge: the
printed solutions are read into sympy, differentiated and put back into
the equation and the conditions, residuals taken with mpmath at 40 digits
(exact answers below 1e-25 relative, answers with decimals below 1e-9).

With --write it writes tools/oracles/algebra/dsolve_wave_volume.txt: the
condition problems not right before and right after (at most 40) and a
modest sample of right ones, valued by mpmath's integration of the
equation, as vectors for tools/casline/tests/oracle_vectors.cpp.

    python3 tools/oracles/dsolve_wave_volume_check.py OLD_CASLINE NEW_CASLINE [seed] [equations] [--write]
"""

import os
import random
import sys
from fractions import Fraction

import sympy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dsolve_forced_volume_check as forced  # noqa: E402  (same folder)
from dsolve_volume_check import truth, vector_line  # noqa: E402

X = forced.X
MODES = [("", "Standard Real"), ("--decimal", "Decimal Real")]
SLOPES = [sympy.Integer(1), sympy.Integer(2), sympy.Integer(3), sympy.Rational(1, 2)]
RATES = [sympy.Integer(-1), sympy.Integer(1), sympy.Integer(-2), sympy.Integer(2), sympy.Rational(1, 2)]


def wave_forcing(rng, b=None):
    """A forcing of the wave families (text, sympy), b the slope when given."""
    b = b if b is not None else rng.choice(SLOPES)
    a = rng.choice(RATES)
    u = rng.choice([1, 2, -3])
    bt, at = forced.k_text(b), forced.k_text(a)
    c, s = sympy.cos(b * X), sympy.sin(b * X)
    kind = rng.choice(["ecos", "esin", "xcos", "x2sin", "xesin", "cos2", "sin2", "sincos", "cosprod", "sin3",
                       "cos2x", "ecos", "xcos"])
    if kind == "ecos":
        return "%s*ⅇ^(%s*x)*cos(%s*x)" % (u, at, bt), u * sympy.exp(a * X) * c
    if kind == "esin":
        return "ⅇ^(%s*x)*sin(%s*x)" % (at, bt), sympy.exp(a * X) * s
    if kind == "xcos":
        return "%s*x*cos(%s*x)" % (u, bt), u * X * c
    if kind == "x2sin":
        return "x^2*sin(%s*x)" % bt, X ** 2 * s
    if kind == "xesin":
        return "x*ⅇ^(%s*x)*sin(%s*x)" % (at, bt), X * sympy.exp(a * X) * s
    if kind == "cos2":
        return "cos(%s*x)^2" % bt, c ** 2
    if kind == "sin2":
        return "%s*sin(%s*x)^2" % (u, bt), u * s ** 2
    if kind == "sincos":
        return "sin(%s*x)*cos(%s*x)" % (bt, bt), s * c
    if kind == "cosprod":
        return "cos(x)*cos(2*x)", sympy.cos(X) * sympy.cos(2 * X)
    if kind == "sin3":
        return "sin(x)^3", sympy.sin(X) ** 3
    return "cos(%s*x)^2+x" % bt, c ** 2 + X


def equation(order, coeffs, f_text, f_sym):
    marks = ["y''", "y'", "y"][3 - order:]
    text = "y" + "'" * order + "".join(forced.term(c, m) for c, m in zip(coeffs, marks)) + "=" + f_text
    ops = [(1, order)] + [(c, order - 1 - i) for i, c in enumerate(coeffs)]
    return {"text": text, "order": order, "ops": ops, "f": f_sym, "points": (0, 1), "euler": False}


def const_coeff(rng, order):
    if order >= 2 and rng.random() < 0.3:
        # Resonant on purpose: (D^2 + b^2), times (D - r) for order 3.
        b = rng.choice([1, 2, 3])
        f_text, f_sym = wave_forcing(rng, sympy.Integer(b))
        if order == 2:
            return equation(2, [0, b * b], f_text, f_sym)
        r = rng.choice([-2, -1, 1, 3])
        return equation(3, [-r, b * b, -r * b * b], f_text, f_sym)
    while True:
        coeffs = [rng.randint(-4, 4) for _ in range(order)]
        if order < 3 or not forced.has_rational_root(coeffs) or rng.random() < 0.25:
            break
    f_text, f_sym = wave_forcing(rng)
    return equation(order, coeffs, f_text, f_sym)


def euler(rng):
    k = rng.choice([1, 2, 3])
    if rng.random() < 0.6:
        b, c = 1, k * k  # indicial t^2 + k^2: the forcing resonates
    else:
        b, c = rng.randint(-3, 4), rng.randint(1, 9)
    text = "x^2*y''" + forced.term(b, "x*y'") + forced.term(c, "y")
    ops = [(X ** 2, 2), (b * X, 1), (c, 0)]
    lnx = sympy.log(X)
    f_text, f_sym = rng.choice([("cos(%d*ln(x))" % k, sympy.cos(k * lnx)), ("sin(%d*ln(x))" % k, sympy.sin(k * lnx)),
                                ("x*cos(ln(x))", X * sympy.cos(lnx)), ("ln(x)*sin(ln(x))", lnx * sympy.sin(lnx))])
    return {"text": text + "=" + f_text, "order": 2, "ops": ops, "f": f_sym, "points": (1, 2), "euler": True}


def equations(seed, count, neighbours):
    rng = random.Random(seed)
    out = []
    while len(out) < count:
        r = rng.random()
        if r < 0.15:
            out.append(const_coeff(rng, 1))
        elif r < 0.45:
            out.append(const_coeff(rng, 2))
        elif r < 0.85:
            out.append(const_coeff(rng, 3))
        else:
            out.append(euler(rng))
    return out + forced.equations(seed + 7, neighbours)


def main():
    args = [a for a in sys.argv[1:] if a != "--write"]
    write = "--write" in sys.argv
    old, new = args[0], args[1]
    seed = int(args[2]) if len(args) > 2 else 32
    count = int(args[3]) if len(args) > 3 else 110
    eqs = equations(seed, count, count // 3)
    rng = random.Random(seed + 1)
    jobs = []
    for eq in eqs:
        for command, conditions in forced.commands(eq, rng):
            for options, mode in MODES:
                jobs.append((eq, command, conditions, options, mode))
    after, mended = forced.compare(jobs, len(eqs), old, new, 2, ("wrong", "honest"))
    if write:
        write_vectors(jobs, after, mended, seed)


def write_vectors(jobs, after, mended, seed):
    """Condition problems mended here (at most 40) and a sample of right ones, valued by mpmath."""
    right = [j for j, (b, _) in zip(jobs, after) if b == "right" and j[2] is not None and j not in mended]
    rows = [j for j in mended if j[2] is not None][:40] + random.Random(seed + 3).sample(right, min(12, len(right)))
    by_mode = {}
    for eq, command, (a, values), options, _ in rows:
        try:
            expected = truth({"order": eq["order"], "rhs": forced.rhs_of(eq)}, a,
                             [Fraction(int(v.p), int(v.q)) for v in map(sympy.Rational, values)])
        except Exception:  # noqa: BLE001 - no value (a pole on the way): no vector
            continue
        by_mode.setdefault(options, []).append(vector_line(command, expected, a))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "algebra", "dsolve_wave_volume.txt")
    with open(path, "w", encoding="utf-8") as out:
        out.write("# Written by tools/oracles/dsolve_wave_volume_check.py --write (seed %d): condition problems\n" % seed)
        out.write("# of dSolve with wave forcings, valued by mpmath's Taylor-series integration of the equation.\n")
        for options, _ in MODES:
            if options not in by_mode:
                continue
            full = "%s --real" % ("--decimal" if "decimal" in options else "--standard")
            out.write("# Conditions, %s\n%s\n@tol 1e-7\n" % (full, full))
            for line in by_mode[options]:
                out.write(line + "\n")


if __name__ == "__main__":
    main()
