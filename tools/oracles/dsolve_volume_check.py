#!/usr/bin/env python3
"""dSolve in volume: linear equations of order 1 to 3, against mpmath.

Random equations y' + a*y = f, y'' + a*y' + b*y = f and
y''' + a*y'' + b*y' + c*y = f with small integer coefficients (many
third-order ones have a cubic that is irreducible over the rationals) and
forcings 0, k, x, x^2, e^(kx), sin(kx), cos(kx), x*e^(kx); beside them
Euler equations and a few non-linear first-order ones. Each equation is
asked once in general form and once with initial values at x = 0, in
Standard and Decimal, Real and Complex mode, of two casline binaries
(before, after). Judged independently of the form of the answer:

- with initial values, the printed solution is compared at three points
  with mpmath's Taylor-series integration of the equation (odefun, 30
  digits): right within 1e-6 relative;
- in general form, every printed solution is put back into the equation
  with random values for its constants and the residual taken at three
  points (mpmath, 30 digits); right when it vanishes and the answer
  carries as many constants as the order;
- an error message, an unsolved (rearranged) equation or an answer holding
  an unevaluated integral is an honest error.

Prints the counts right / wrong / honest error per build and every line
right before and not right after. With --write it also writes
tools/oracles/algebra/dsolve_volume.txt: the initial value problems that
were not right before and are right after, plus a modest sample, as value
vectors for tools/casline/tests/oracle_vectors.cpp.

    python3 tools/oracles/dsolve_volume_check.py OLD_CASLINE NEW_CASLINE [seed] [equations] [--write]
(OLD_CASLINE may need LD_LIBRARY_PATH set to its folder.)
"""

import concurrent.futures
import os
import random
import re
import subprocess
import sys
from collections import Counter
from fractions import Fraction as F

import mpmath
import sympy

mpmath.mp.dps = 30
X = sympy.Symbol("x")
MODES = [("", "Standard Real"), ("--decimal", "Decimal Real"), ("--complex", "Standard Complex"),
         ("--complex --decimal", "Decimal Complex")]
POINTS = [F(1, 4), F(3, 5), F(6, 5)]


def forcing(rng):
    k = rng.choice([1, 2, -1, 3, F(1, 2)])
    kind = rng.choice(["0", "c", "x", "x2", "exp", "sin", "cos", "xexp"])
    ks = "(%s)" % k if isinstance(k, F) and k.denominator != 1 else str(k)
    c = rng.choice([1, 2, -3, 5])
    if kind == "0":
        return "0", sympy.Integer(0)
    if kind == "c":
        return str(c), sympy.Integer(c)
    if kind == "x":
        return "x", X
    if kind == "x2":
        return "x^2", X ** 2
    kk = sympy.Rational(k.numerator, k.denominator) if isinstance(k, F) else sympy.Integer(k)
    if kind == "exp":
        return "_e^(%s*x)" % ks, sympy.exp(kk * X)
    if kind == "sin":
        return "sin(%s*x)" % ks, sympy.sin(kk * X)
    if kind == "cos":
        return "cos(%s*x)" % ks, sympy.cos(kk * X)
    return "x*_e^(%s*x)" % ks, X * sympy.exp(kk * X)


def term(c, mark):
    if c == 0:
        return ""
    sign = "+" if c > 0 else "-"
    mag = abs(c)
    return "%s%s%s" % (sign, "" if mag == 1 else "%d*" % mag, mark)


def linear(rng, order):
    coeffs = [rng.randint(-4, 4) for _ in range(order)]  # of y^(order-1) .. y
    marks = ["y''", "y'", "y"][3 - order:]
    f_text, f_sym = forcing(rng)
    text = "y" + "'" * order + "".join(term(c, m) for c, m in zip(coeffs, marks)) + "=" + f_text
    # y^(n) = f - sum c_i y^(i)
    def rhs(xv, ys):
        value = f_eval(f_sym, xv)
        for c, i in zip(coeffs, range(order - 1, -1, -1)):
            value -= c * ys[i]
        return value
    return {"text": text, "order": order, "rhs": rhs, "linear": True}


def euler(rng):
    b, c = rng.randint(-4, 4), rng.randint(-4, 4)
    f_text, f_sym = rng.choice([("0", sympy.Integer(0)), ("x", X), ("x^2", X ** 2), ("1", sympy.Integer(1))])
    text = "x^2*y''" + term(b, "x*y'") + term(c, "y") + "=" + f_text
    def rhs(xv, ys):
        return (f_eval(f_sym, xv) - b * xv * ys[1] - c * ys[0]) / xv ** 2
    return {"text": text, "order": 2, "rhs": rhs, "linear": True, "euler": True}


NONLINEAR = [("y'=x*y^2", lambda xv, ys: xv * ys[0] ** 2), ("y'=y*(1-y)", lambda xv, ys: ys[0] * (1 - ys[0])),
             ("y'=(x+1)*y", lambda xv, ys: (xv + 1) * ys[0]), ("y'=y^2+1", lambda xv, ys: ys[0] ** 2 + 1),
             ("y'=x/y", lambda xv, ys: xv / ys[0]), ("y'=y/x+x", lambda xv, ys: ys[0] / xv + xv)]


def f_eval(f_sym, xv):
    return mpmath.mpf(0) + sympy.lambdify(X, f_sym, "mpmath")(xv) if f_sym != 0 else mpmath.mpf(0)


def equations(seed, count):
    rng = random.Random(seed)
    out = []
    while len(out) < count:
        r = rng.random()
        if r < 0.08:
            out.append(euler(rng))
        elif r < 0.13:
            text, rhs = rng.choice(NONLINEAR)
            out.append({"text": text, "order": 1, "rhs": rhs, "linear": False})
        else:
            out.append(linear(rng, rng.choice([1, 2, 2, 3, 3])))
    return out


def commands(eq, rng):
    """The general command and one with initial values (at x = 1 for Euler and x/y equations)."""
    order = eq["order"]
    x0 = 1 if eq.get("euler") or eq["text"] in ("y'=x/y", "y'=y/x+x") else 0
    values = [rng.choice([0, 1, 2, -1, F(1, 2)]) for _ in range(order)]
    if eq["text"] in ("y'=x/y",):
        values[0] = 2
    conds = ["y%s(%d)=%s" % ("'" * i, x0, v) for i, v in enumerate(values)]
    general = "dSolve(%s,x,y)" % eq["text"]
    ivp = "dSolve(%s,x,y,%s)" % (eq["text"], ",".join(conds))
    return general, ivp, x0, values


def truth(eq, x0, values):
    order = eq["order"]
    rhs = eq["rhs"]
    f = mpmath.odefun(lambda xv, ys: list(ys[1:]) + [rhs(xv, ys)], x0, [mpmath.mpf(v.numerator) / v.denominator
                                                                       if isinstance(v, F) else mpmath.mpf(v)
                                                                       for v in values])
    return [f(mpmath.mpf(p.numerator) / p.denominator + x0)[0] for p in POINTS]


def run(binary, options, command):
    env = dict(os.environ)
    env["LD_LIBRARY_PATH"] = os.path.dirname(os.path.abspath(binary))
    try:
        r = subprocess.run(["taskset", "-c", "2-7", binary] + options.split() + [command], capture_output=True,
                           timeout=90, env=env)
    except subprocess.TimeoutExpired:
        return "TIMEOUT"
    return r.stdout.decode("utf-8", "replace").strip()


CONST = re.compile(r"const\((\d+)\)")


def to_sympy(text):
    t = text.replace("×", "*").replace("ⅇ", "E").replace("ⅈ", "I").replace("π", "pi").replace("ᴇ", "e")
    t = t.replace("^", "**").replace("ln(", "log(").replace("√", "sqrt")
    t = CONST.sub(lambda m: "C%s" % m.group(1), t)
    return sympy.sympify(t, locals={"E": sympy.E, "I": sympy.I})


def solutions(out):
    """The right sides of y = ... of a printed answer, or the kind of honest error."""
    if out.startswith("ERROR") or out == "TIMEOUT" or "'" in out or "∫" in out:
        return None
    if not (out.startswith("{") and out.endswith("}")):
        return None
    parts = [p for p in re.split(r",(?![^()]*\))", out[1:-1]) if p]
    rights = []
    for p in parts:
        if not p.startswith("y="):
            return "implicit"
        try:
            rights.append(to_sympy(p[2:]))
        except Exception:  # noqa: BLE001 - an unreadable answer is judged wrong
            return "unreadable"
    return rights


def residual_ok(eq, expr, rng):
    order = eq["order"]
    consts = sorted((s for s in expr.free_symbols if s.name.startswith("C")), key=str)
    subs = {c: sympy.Rational(rng.randint(3, 13), 7) for c in consts}
    e = expr.subs(subs)
    ds = [e] + [sympy.diff(e, X, i) for i in range(1, order + 1)]
    fs = [sympy.lambdify(X, d, "mpmath") for d in ds]
    for p in POINTS:
        xv = mpmath.mpf(p.numerator) / p.denominator + (1 if eq.get("euler") or "/x" in eq["text"] else 0)
        vals = [mpmath.mpmathify(f(xv)) for f in fs]
        want = eq["rhs"](xv, vals[:order])
        scale = 1 + sum(abs(v) for v in vals)
        if abs(vals[order] - want) > 1e-6 * scale:
            return False
    return True


def judge(eq, command, out, ivp, expected, rng):
    sols = solutions(out)
    if sols is None:
        return "honest"
    if isinstance(sols, str):
        return "wrong"
    try:
        if ivp:
            if len(sols) != 1 or sols[0].free_symbols - {X}:
                return "wrong"
            f = sympy.lambdify(X, sols[0], "mpmath")
            for p, want in zip(POINTS, expected):
                got = mpmath.mpmathify(f(mpmath.mpf(p.numerator) / p.denominator + expected_x0(eq)))
                if abs(got - want) > 1e-6 * (1 + abs(want)):
                    return "wrong"
            return "right"
        for s in sols:
            if not residual_ok(eq, s, rng):
                return "wrong"
        if eq["linear"]:
            consts = set().union(*[{c for c in s.free_symbols if c.name.startswith("C")} for s in sols])
            if len(consts) != eq["order"]:
                return "wrong"
        return "right"
    except Exception:  # noqa: BLE001 - a value that cannot be taken is judged wrong
        return "wrong"


def expected_x0(eq):
    return 1 if eq.get("euler") or eq["text"] in ("y'=x/y", "y'=y/x+x") else 0


def vector_line(command, expected, x0):
    cells = []
    for p, v in zip(POINTS, expected):
        xv = p + x0
        cells.append("(x=%s) %s" % (xv, mpmath.nstr(v, 15, min_fixed=-1, max_fixed=-1).replace("e", "E")))
    return "y|%s => %s" % (command, " ; ".join(cells))


def main():
    args = [a for a in sys.argv[1:] if a != "--write"]
    write = "--write" in sys.argv
    old, new = args[0], args[1]
    seed = int(args[2]) if len(args) > 2 else 28
    count = int(args[3]) if len(args) > 3 else 110
    eqs = equations(seed, count)
    rng = random.Random(seed + 1)
    jobs = []
    for eq in eqs:
        general, ivp, x0, values = commands(eq, rng)
        try:
            expected = truth(eq, x0, values)
        except Exception:  # noqa: BLE001 - no truth (a pole before the points): general form only
            expected = None
        for options, mode in MODES:
            jobs.append((eq, general, False, None, options, mode))
            if expected is not None:
                jobs.append((eq, ivp, True, expected, options, mode))
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        olds = list(pool.map(lambda j: run(old, j[4], j[1]), jobs))
        news = list(pool.map(lambda j: run(new, j[4], j[1]), jobs))
    counts = {"before": Counter(), "after": Counter()}
    by_mode = Counter()
    regressions, mended = [], []
    jrng = random.Random(seed + 2)
    for job, o, n in zip(jobs, olds, news):
        eq, command, ivp, expected, options, mode = job
        a = judge(eq, command, o, ivp, expected, jrng)
        b = judge(eq, command, n, ivp, expected, jrng)
        counts["before"][a] += 1
        counts["after"][b] += 1
        by_mode[(mode, a, b)] += 1
        if a == "right" and b != "right":
            regressions.append((mode, command, o, n))
        if a != "right" and b == "right":
            mended.append((job, o, n))
        if b == "wrong":
            print("WRONG after [%s] %s\n    -> %s" % (mode, command, n))
    print("lines: %d (%d equations)" % (len(jobs), len(eqs)))
    for which in ("before", "after"):
        c = counts[which]
        print("%-6s right %d, wrong %d, honest error %d" % (which, c["right"], c["wrong"], c["honest"]))
    for (mode, a, b), n in sorted(by_mode.items()):
        if a != b:
            print("  %-17s %s -> %s: %d" % (mode, a, b, n))
    print("right before, not right after: %d" % len(regressions))
    for mode, command, o, n in regressions:
        print("  [%s] %s\n    before %s\n    after  %s" % (mode, command, o, n))
    if write:
        write_vectors(jobs, olds, news, mended, seed)


def write_vectors(jobs, olds, news, mended, seed):
    rng = random.Random(seed + 3)
    chosen = {}
    for job, _, _ in mended:
        eq, command, ivp, expected, options, mode = job
        if ivp:
            chosen.setdefault(options, []).append((command, expected, expected_x0(eq)))
    sample = [j for j, n in zip(jobs, news) if j[2] and judge(j[0], j[1], n, True, j[3], rng) == "right"]
    for job in rng.sample(sample, min(12, len(sample))):
        eq, command, ivp, expected, options, mode = job
        rows = chosen.setdefault(options, [])
        if all(r[0] != command for r in rows):
            rows.append((command, expected, expected_x0(eq)))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "algebra", "dsolve_volume.txt")
    with open(path, "w", encoding="utf-8") as out:
        out.write("# Written by tools/oracles/dsolve_volume_check.py --write (seed %d): initial value problems of\n" % seed)
        out.write("# linear dSolve, valued by mpmath's Taylor-series integration of the equation itself.\n")
        for options, _ in MODES:
            rows = chosen.get(options, [])
            if not rows:
                continue
            full = "%s %s" % ("--decimal" if "decimal" in options else "--standard",
                              "--complex" if "complex" in options else "--real")
            out.write("# Initial values, %s\n" % full)
            out.write("%s\n@tol 1e-7\n" % full)
            for command, expected, x0 in rows:
                out.write(vector_line(command, expected, x0) + "\n")


if __name__ == "__main__":
    main()
