#!/usr/bin/env python3
"""dSolve in volume around forced linear equations, against sympy.

Families (random small integer coefficients, seeded):
- third order y''' + a*y'' + b*y' + c*y = f, most with a cubic that has no
  rational root (irrational real roots or a radical conjugate pair);
- second order y'' + a*y' + b*y = f;
- Euler x^2*y'' + b*x*y' + c*y = f, mostly with a complex indicial pair,
  and x^3*y''' + ... = f;
with forcings 0, constants, x, x^2, e^(kx), cos(kx), sin(kx), u*cos(kx) +
v*sin(kx), cos(kx) + x (for Euler: ln(x), sin(ln(x)), cos(ln(x)), ln(x)^2,
x*ln(x), x, x^2, 1). Each equation is asked in general form, with
conditions at x = 0 (Euler: x = 1) and with conditions at x = 1 (Euler:
x = 2), in Standard/Decimal x Real/Complex, of two casline binaries.

Judge (sympy, independent of the form of the answer): every printed
solution is read into sympy, put back into the equation (sympy.diff) and,
for condition problems, into the conditions; residuals are taken with
mpmath at 40 digits at three points. An answer without decimals must
leave residuals below 1e-25 relative (an exact answer: zero up to the
working precision); an answer with decimals below 1e-9 relative. A general
answer must carry as many constants as the order; a condition answer none.
Errors, unsolved (rearranged) equations and unevaluated integrals are
honest errors.

With --hard the equations are constant-coefficient ones of order 2 and 3
(cubics without a rational root) forced by P(x)*e^(ax)*cos or sin(bx),
P = x, x^2, x+1, 2x, also in Degree mode (Real and Complex), and by ln(x),
sqrt(x) and 1/x (conditions at x = 1 and 2), where no elementary
particular solution exists against rounded roots. An answer holding
unevaluated integrals is put back into the equation with every integral a
function whose derivative is its integrand, the functions' values drawn
at random (a right answer leaves no residual whatever antiderivatives
they are); its conditions are left unapplied, so a condition line is an
honest error there. On two processes; --write writes
tools/oracles/algebra/dsolve_hard_volume.txt, Degree lines included.

With --euler the equations are the Euler family alone: second order chosen
by its indicial roots (a double root, two rational or two irrational real
roots, a conjugate pair) and third order, with the forcings above and
waves in ln(x) (cos(2 ln x), x*sin(ln x), ln(x)*cos(ln x), sin(ln x) +
ln x, ...); its decimal answers are judged below 1e-7 relative (exponents
of x shown to ten digits); also in Degree mode (Standard and Decimal, Real), where sines
and cosines of the forcing and of the answer are read in degrees; on two
processes.

Prints right / wrong / honest error for each build, the changes by mode and
every line right before and not right after. With --write it writes
tools/oracles/algebra/dsolve_forced_volume.txt (with --euler
dsolve_euler_volume.txt, with --hard dsolve_hard_volume.txt): the condition problems not right before and
right after (at most 40) and a modest sample, valued at three points by
mpmath's integration of the equation, as vectors for
tools/casline/tests/oracle_vectors.cpp.

    python3 tools/oracles/dsolve_forced_volume_check.py OLD_CASLINE NEW_CASLINE [seed] [equations] [--euler] [--write]
"""

import concurrent.futures
import os
import random
import re
import sys
from collections import Counter
from fractions import Fraction

import mpmath
import sympy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dsolve_volume_check import CONST, run, solutions, truth, vector_line  # noqa: E402  (same folder)

X = sympy.Symbol("x", positive=True)
Y = sympy.Function("y")
MODES = [("", "Standard Real"), ("--decimal", "Decimal Real"), ("--complex", "Standard Complex"),
         ("--complex --decimal", "Decimal Complex")]
DEGREE_MODES = [("--angle deg", "Degree Real"), ("--angle deg --decimal", "Degree Decimal")]
DEGREE_COMPLEX_MODES = [("--angle deg --complex", "Degree Complex"),
                        ("--angle deg --complex --decimal", "Degree Decimal Complex")]


def k_text(k):
    return "(%s)" % k if isinstance(k, sympy.Rational) and k.q != 1 else str(k)


def const_forcing(rng):
    k = rng.choice([sympy.Integer(1), sympy.Integer(2), sympy.Integer(3), sympy.Rational(1, 2)])
    u, v = rng.choice([1, 2, -3]), rng.choice([1, -1, 4])
    kt = k_text(k)
    kind = rng.choice(["cos", "sin", "cos", "sin", "both", "cosx", "0", "c", "x", "x2", "exp"])
    if kind == "cos":
        return "%s*cos(%s*x)" % (u, kt), u * sympy.cos(k * X)
    if kind == "sin":
        return "sin(%s*x)" % kt, sympy.sin(k * X)
    if kind == "both":
        return "%s*cos(%s*x)+%s*sin(%s*x)" % (u, kt, v, kt), u * sympy.cos(k * X) + v * sympy.sin(k * X)
    if kind == "cosx":
        return "cos(%s*x)+x" % kt, sympy.cos(k * X) + X
    if kind == "0":
        return "0", sympy.Integer(0)
    if kind == "c":
        return str(u), sympy.Integer(u)
    if kind == "x":
        return "x", X
    if kind == "x2":
        return "x^2", X ** 2
    return "_e^(%s*x)" % kt, sympy.exp(k * X)


EULER_FORCINGS = [("0", sympy.Integer(0)), ("1", sympy.Integer(1)), ("x", X), ("x^2", X ** 2),
                  ("ln(x)", sympy.log(X)), ("sin(ln(x))", sympy.sin(sympy.log(X))),
                  ("cos(ln(x))", sympy.cos(sympy.log(X))), ("ln(x)^2", sympy.log(X) ** 2),
                  ("x*ln(x)", X * sympy.log(X)), ("sin(2*ln(x))", sympy.sin(2 * sympy.log(X)))]


# Waves in ln(x) beside the forcings above, for the Euler family by roots.
EULER_WAVES = [("cos(2*ln(x))", sympy.cos(2 * sympy.log(X))), ("sin(3*ln(x))", sympy.sin(3 * sympy.log(X))),
               ("x*sin(ln(x))", X * sympy.sin(sympy.log(X))),
               ("ln(x)*cos(ln(x))", sympy.log(X) * sympy.cos(sympy.log(X))),
               ("sin(ln(x))+ln(x)", sympy.sin(sympy.log(X)) + sympy.log(X)),
               ("3*cos(ln(x))-sin(ln(x))", 3 * sympy.cos(sympy.log(X)) - sympy.sin(sympy.log(X)))]


def term(c, mark):
    if c == 0:
        return ""
    sign = "+" if c > 0 else "-"
    return "%s%s%s" % (sign, "" if abs(c) == 1 else "%d*" % abs(c), mark)


def has_rational_root(coeffs):
    t = sympy.Symbol("t")
    p = sympy.Poly([1] + list(coeffs), t)
    return any(f.degree() == 1 for f, _ in sympy.factor_list(p)[1])


def const_coeff(rng, order):
    while True:
        coeffs = [rng.randint(-4, 4) for _ in range(order)]
        if order == 2 or not has_rational_root(coeffs) or rng.random() < 0.25:
            break
    marks = ["y''", "y'", "y"][3 - order:]
    f_text, f_sym = const_forcing(rng)
    text = "y" + "'" * order + "".join(term(c, m) for c, m in zip(coeffs, marks)) + "=" + f_text
    ops = [(1, order)] + [(c, order - 1 - i) for i, c in enumerate(coeffs)]
    return {"text": text, "order": order, "ops": ops, "f": f_sym, "points": (0, 1), "euler": False}


def euler(rng, order):
    if order == 2:
        while True:
            b, c = rng.randint(-4, 5), rng.randint(-3, 9)
            if (b - 1) ** 2 - 4 * c < 0 or rng.random() < 0.2:
                break
        text = "x^2*y''" + term(b, "x*y'") + term(c, "y")
        ops = [(X ** 2, 2), (b * X, 1), (c, 0)]
    else:
        a, b, c = rng.randint(-3, 4), rng.randint(-3, 4), rng.randint(-3, 4)
        text = "x^3*y'''" + term(a, "x^2*y''") + term(b, "x*y'") + term(c, "y")
        ops = [(X ** 3, 3), (a * X ** 2, 2), (b * X, 1), (c, 0)]
    f_text, f_sym = rng.choice(EULER_FORCINGS)
    return {"text": text + "=" + f_text, "order": order, "ops": ops, "f": f_sym, "points": (1, 2), "euler": True}


# Decimal answers of the Euler family carry powers x^m with m shown to ten
# digits, whose third derivatives at x = 11/5 leave residuals near 1e-8 of
# the scale: such answers are right below 1e-7 (a wrong one leaves O(1)).
EULER_DECIMAL_DIGITS = -7


def euler_by_roots(rng):
    """x^2*y'' + b*x*y' + c*y = f chosen by its indicial roots (t^2 + (b-1)*t + c):
    a double root, two rational or two irrational real roots, or a pair."""
    kind = rng.choice(["double", "rational", "irrational", "pair"])
    while True:
        if kind == "double":
            m = rng.choice([-1, 0, 1, 1, 2, 3])
            b, c = 1 - 2 * m, m * m
        elif kind == "rational":
            m1, m2 = rng.sample([-2, -1, 0, 1, 2, 3], 2)
            b, c = 1 - (m1 + m2), m1 * m2
        else:
            b, c = rng.randint(-4, 5), rng.randint(-4, 9)
        disc = (b - 1) ** 2 - 4 * c
        if kind in ("double", "rational") or (kind == "pair" and disc < 0) or \
                (kind == "irrational" and disc > 0 and sympy.sqrt(disc).is_irrational):
            break
    text = "x^2*y''" + term(b, "x*y'") + term(c, "y")
    f_text, f_sym = rng.choice(EULER_FORCINGS + EULER_WAVES + EULER_WAVES)
    return {"text": text + "=" + f_text, "order": 2, "ops": [(X ** 2, 2), (b * X, 1), (c, 0)], "f": f_sym,
            "points": (1, 2), "euler": True, "decimal_digits": EULER_DECIMAL_DIGITS}


def euler_equations(seed, count):
    """The Euler family: second order by indicial roots, a third of the lines third order."""
    rng = random.Random(seed)
    out = []
    while len(out) < count:
        if rng.random() < 0.65:
            out.append(euler_by_roots(rng))
        else:
            eq = euler(rng, 3)
            f_text, f_sym = rng.choice(EULER_FORCINGS + EULER_WAVES)
            eq["text"] = eq["text"].split("=")[0] + "=" + f_text
            eq["f"] = f_sym
            eq["decimal_digits"] = EULER_DECIMAL_DIGITS
            out.append(eq)
    return out


def equations(seed, count):
    rng = random.Random(seed)
    out = []
    while len(out) < count:
        r = rng.random()
        if r < 0.45:
            out.append(const_coeff(rng, 3))
        elif r < 0.65:
            out.append(const_coeff(rng, 2))
        elif r < 0.9:
            out.append(euler(rng, 2))
        else:
            out.append(euler(rng, 3))
    return out


# --hard: constant coefficients (order 2 and 3) against the forcings that
# once ran out of memory: a polynomial times an exponential times a wave,
# read in Degree mode too (its coefficients then rational in pi), and
# ln(x), sqrt(x) and 1/x, which against a cubic with rounded roots have no
# elementary particular solution (an unsolved answer is honest there).
def hard_forcing(rng):
    kind = rng.choice(["wave", "wave", "wave", "ln", "sqrt", "inv"])
    if kind == "ln":
        return "ln(x)", sympy.log(X), True
    if kind == "sqrt":
        return "sqrt(x)", sympy.sqrt(X), True
    if kind == "inv":
        return "1/x", 1 / X, True
    a = rng.choice([0, 1, -1, 2])
    b = rng.choice([1, 2, 3])
    p_text, p_sym = rng.choice([("x", X), ("x^2", X ** 2), ("(x+1)", X + 1), ("2*x", 2 * X)])
    trig = rng.choice(["cos", "sin"])
    parts = [p_text]
    if a:
        parts.append("_e^(%s)" % ("x" if a == 1 else "%d*x" % a))
    parts.append("%s(%s)" % (trig, "x" if b == 1 else "%d*x" % b))
    return "*".join(parts), p_sym * sympy.exp(a * X) * getattr(sympy, trig)(b * X), False


def hard_equations(seed, count):
    rng = random.Random(seed)
    out = []
    while len(out) < count:
        order = rng.choice([2, 3, 3])
        while True:
            coeffs = [rng.randint(-4, 4) for _ in range(order)]
            if order == 2 or not has_rational_root(coeffs):
                break
        f_text, f_sym, positive = hard_forcing(rng)
        marks = ["y''", "y'", "y"][3 - order:]
        text = "y" + "'" * order + "".join(term(c, m) for c, m in zip(coeffs, marks)) + "=" + f_text
        ops = [(1, order)] + [(c, order - 1 - i) for i, c in enumerate(coeffs)]
        out.append({"text": text, "order": order, "ops": ops, "f": f_sym, "points": (1, 2) if positive else (0, 1),
                    "euler": positive, "integrals": True})
    return out


def commands(eq, rng):
    """The general command and one with conditions at each of the equation's two points."""
    out = [("dSolve(%s,x,y)" % eq["text"], None)]
    for a in eq["points"]:
        values = [rng.choice([0, 1, 2, -1, sympy.Rational(1, 2)]) for _ in range(eq["order"])]
        conds = ",".join("y%s(%s)=%s" % ("'" * i, a, v) for i, v in enumerate(values))
        out.append(("dSolve(%s,x,y,%s)" % (eq["text"], conds), (a, values)))
    return out


def in_radians(e):
    """e with the arguments of its sines, cosines and tangents read as degrees."""
    for f in (sympy.sin, sympy.cos, sympy.tan):
        e = e.replace(f, lambda a, f=f: f(sympy.pi * a / 180))
    return e


def in_degrees(eq):
    """The equation as Degree mode reads it: its forcing's angles in degrees."""
    return dict(eq, degree=True, f=in_radians(eq["f"]))


def integral_solutions(out):
    """y from an answer written through unevaluated integrals ({L=0} with L
    linear in y), None when the answer is not of that form."""
    if "∫" not in out or "'" in out or not (out.startswith("{") and out.endswith("}")):
        return None
    rights = []
    for part in re.split(r",(?![^()]*\))", out[1:-1]):
        if not part.endswith("=0"):
            return None
        text = part[:-2].replace("∫(", "Integral(")
        text = text.replace("×", "*").replace("ⅇ", "E").replace("ⅈ", "I").replace("π", "pi").replace("ᴇ", "e")
        text = text.replace("^", "**").replace("ln(", "log(").replace("√", "sqrt")
        text = CONST.sub(lambda m: "C%s" % m.group(1), text)
        y = sympy.Symbol("y")
        left = sympy.sympify(text, locals={"E": sympy.E, "I": sympy.I, "x": X, "y": y, "Integral": sympy.Integral})
        a, b = sympy.diff(left, y), left.subs(y, 0)
        if a == 0 or a.has(y):
            return None
        rights.append(-b / a)
    return rights


def judge_integrals(eq, out, conditions, rng):
    """An answer holding unevaluated integrals, put back into the equation:
    the integrals are differentiated by sympy, and what is left of them takes
    random values (the residual of a right answer vanishes whatever
    antiderivatives they stand for). The Part leaves the conditions unapplied
    to such an answer: a condition line whose answer solves the equation is
    an honest error, a general line right."""
    sols = integral_solutions(out)
    if sols is None:
        return "honest", ""
    sample = [sympy.Rational(13, 10), sympy.Rational(11, 5), sympy.Rational(3, 1)]
    coefficients = [(sympy.lambdify(X, c, "mpmath"), n) for c, n in eq["ops"]]
    forcing = sympy.lambdify(X, eq["f"], "mpmath")
    approximate = any(ch in out for ch in ".ᴇ")
    try:
        for s in sols:
            if eq.get("degree"):
                s = in_radians(s)
            consts = sorted((c for c in s.free_symbols if c.name.startswith("C")), key=str)
            if len(consts) != eq["order"]:
                return "wrong", "%d constants" % len(consts)
            s = s.subs({c: sympy.Rational(rng.randint(3, 13), 7) for c in consts})
            # Each integral becomes a function F(x) whose derivative is its
            # integrand (sympy would pull factors out of a differentiated
            # integral and so make it another object).
            held = sorted(s.atoms(sympy.Integral), key=sympy.count_ops)
            names = {i: sympy.Function("F%d" % k)(X) for k, i in enumerate(held)}
            slopes = {sympy.Derivative(names[i], X): i.function.xreplace(names) for i in held}
            ds = [s.xreplace(names)]
            for _ in range(eq["order"]):
                ds.append(sympy.diff(ds[-1], X).xreplace(slopes))
            stand_ins = {f: sympy.Rational(rng.randint(-9, 9), 4) for f in names.values()}
            ds = [sympy.lambdify(X, d.xreplace(stand_ins), "mpmath") for d in ds]
            with mpmath.workdps(40):
                tol = mpmath.mpf(10) ** (-7 if approximate else -25)
                for p in sample:
                    xv = mpmath.mpf(p.p) / p.q
                    values = [mpmath.mpmathify(d(xv)) for d in ds]
                    residual = sum(c(xv) * values[n] for c, n in coefficients) - forcing(xv)
                    if not abs(residual) <= tol * (1 + max(abs(v) for v in values)):
                        return "wrong", "residual %s at x=%s" % (mpmath.nstr(abs(residual), 5), p)
        return ("honest", "conditions left") if conditions else ("right", "")
    except Exception as e:  # noqa: BLE001 - a value that cannot be taken is judged wrong
        return "wrong", "unreadable (%s)" % type(e).__name__


def judge(eq, out, conditions, rng):
    """right / wrong / honest, and a short reason."""
    if eq.get("integrals") and "∫" in out:
        return judge_integrals(eq, out, conditions, rng)
    sols = solutions(out)
    if sols is None:
        return "honest", ""
    if isinstance(sols, str):
        return "wrong", sols
    approximate = any(ch in out for ch in ".ᴇ")
    sample = [sympy.Rational(1, 2), sympy.Rational(13, 10), sympy.Rational(11, 5)]
    if not eq["euler"]:
        sample = [sympy.Rational(-1, 3)] + sample[:2]
    coefficients = [(sympy.lambdify(X, c, "mpmath"), n) for c, n in eq["ops"]]
    forcing = sympy.lambdify(X, eq["f"], "mpmath")
    try:
        for s in sols:
            s = s.subs({sym: X for sym in s.free_symbols if sym.name == "x"})
            if eq.get("degree"):
                s = in_radians(s)
            consts = sorted((c for c in s.free_symbols if c.name.startswith("C")), key=str)
            want = 0 if conditions else eq["order"]
            if len(consts) != want:
                return "wrong", "%d constants" % len(consts)
            s = s.subs({c: sympy.Rational(rng.randint(3, 13), 7) for c in consts})
            ds = [sympy.lambdify(X, sympy.diff(s, X, n), "mpmath") for n in range(eq["order"] + 1)]
            with mpmath.workdps(40):
                tol = mpmath.mpf(10) ** (eq.get("decimal_digits", -9) if approximate else -25)
                checks = []
                for p in sample:
                    xv = mpmath.mpf(p.p) / p.q
                    values = [mpmath.mpmathify(d(xv)) for d in ds]
                    residual = sum(c(xv) * values[n] for c, n in coefficients) - forcing(xv)
                    checks.append((residual, values, p))
                if conditions:
                    a, wanted = conditions
                    xa = mpmath.mpf(a)
                    values = [mpmath.mpmathify(d(xa)) for d in ds]
                    checks += [(values[i] - mpmath.mpf(sympy.Rational(v).p) / sympy.Rational(v).q, values, a)
                               for i, v in enumerate(wanted)]
                for residual, values, p in checks:
                    scale = 1 + max(abs(v) for v in values)
                    if not abs(residual) <= tol * scale:
                        return "wrong", "residual %s at x=%s" % (mpmath.nstr(abs(residual), 5), p)
        return "right", ""
    except Exception as e:  # noqa: BLE001 - a value that cannot be taken is judged wrong
        return "wrong", "unreadable (%s)" % type(e).__name__


def judge_job(args):
    eq, out, conditions, seed = args
    return judge(eq, out, conditions, random.Random(seed))


def compare(jobs, equation_count, old, new, workers, shown):
    """Runs every job through both builds, judges each answer, prints the
    counts and the regressions; returns the judgements after and the jobs
    mended. shown: the judgements whose lines are printed."""
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        olds = list(pool.map(lambda j: run(old, j[3], j[1]), jobs))
        news = list(pool.map(lambda j: run(new, j[3], j[1]), jobs))
    with concurrent.futures.ProcessPoolExecutor(workers) as pool:
        before = list(pool.map(judge_job, [(j[0], o, j[2], i) for i, (j, o) in enumerate(zip(jobs, olds))],
                               chunksize=8))
        after = list(pool.map(judge_job, [(j[0], n, j[2], i) for i, (j, n) in enumerate(zip(jobs, news))],
                              chunksize=8))
    counts = {"before": Counter(), "after": Counter()}
    by_mode = Counter()
    regressions, mended = [], []
    for job, o, n, (a, _), (b, why) in zip(jobs, olds, news, before, after):
        eq, command, conditions, options, mode = job
        counts["before"][a] += 1
        counts["after"][b] += 1
        by_mode[(mode, a, b)] += 1
        if a == "right" and b != "right":
            regressions.append((mode, command, o, n))
        if a != "right" and b == "right":
            mended.append(job)
        if b in shown:
            print("%s after [%s] %s (%s)\n    -> %s" % (b.upper(), mode, command, why, n))
    print("lines: %d (%d equations)" % (len(jobs), equation_count))
    for which in ("before", "after"):
        c = counts[which]
        print("%-6s right %d, wrong %d, honest error %d" % (which, c["right"], c["wrong"], c["honest"]))
    for (mode, a, b), n in sorted(by_mode.items()):
        if a != b:
            print("  %-17s %s -> %s: %d" % (mode, a, b, n))
    print("right before, not right after: %d" % len(regressions))
    for mode, command, o, n in regressions:
        print("  [%s] %s\n    before %s\n    after  %s" % (mode, command, o, n))
    return after, mended


def main():
    flags = ("--write", "--euler", "--hard")
    args = [a for a in sys.argv[1:] if a not in flags]
    write = "--write" in sys.argv
    family = "euler" if "--euler" in sys.argv else "hard" if "--hard" in sys.argv else "forced"
    old, new = args[0], args[1]
    seed = int(args[2]) if len(args) > 2 else (33 if family == "euler" else 30)
    count = int(args[3]) if len(args) > 3 else 80
    eqs = (euler_equations(seed, count) if family == "euler" else hard_equations(seed, count) if family == "hard"
           else equations(seed, count))
    rng = random.Random(seed + 1)
    jobs = []
    # The Euler family is asked in Degree mode too, where the forcing's waves
    # and the answer's are read in degrees.
    modes = MODES + DEGREE_MODES if family in ("euler", "hard") else MODES
    if family == "hard":
        modes = modes + DEGREE_COMPLEX_MODES
    for eq in eqs:
        for command, conditions in commands(eq, rng):
            for options, mode in modes:
                jobs.append((in_degrees(eq) if "deg" in options else eq, command, conditions, options, mode))
    after, mended = compare(jobs, len(eqs), old, new, 4 if family == "forced" else 2, ("wrong",))
    if write:
        write_vectors(jobs, after, mended, seed, family, modes)


def rhs_of(eq):
    """y^(n) as a function of x and (y, y', ...), for mpmath's integration."""
    lead = sympy.lambdify(X, eq["ops"][0][0], "mpmath")
    lower = [(sympy.lambdify(X, c, "mpmath"), n) for c, n in eq["ops"][1:]]
    f = sympy.lambdify(X, eq["f"], "mpmath")
    return lambda xv, ys: (f(xv) - sum(c(xv) * ys[n] for c, n in lower)) / lead(xv)


def write_vectors(jobs, after, mended, seed, family, modes):
    """Condition problems mended here (at most 40) and a sample of right ones, valued by mpmath."""
    # The Euler family's vectors are read in radians; the hard family's
    # Degree lines carry their angle unit (its forcing valued in radians).
    degrees = family == "hard"
    right = [j for j, (b, _) in zip(jobs, after)
             if b == "right" and j[2] is not None and j not in mended and (degrees or "deg" not in j[3])]
    rows = [j for j in mended if j[2] is not None and (degrees or "deg" not in j[3])][:40]
    rows += random.Random(seed + 3).sample(right, min(16, len(right)))
    by_mode = {}
    for eq, command, (a, values), options, _ in rows:
        try:
            expected = truth({"order": eq["order"], "rhs": rhs_of(eq)}, a,
                             [Fraction(int(v.p), int(v.q)) for v in map(sympy.Rational, values)])
        except Exception:  # noqa: BLE001 - no value (a pole on the way): no vector
            continue
        by_mode.setdefault(options, []).append(vector_line(command, expected, a))
    name = {"euler": "dsolve_euler_volume.txt", "hard": "dsolve_hard_volume.txt"}.get(family, "dsolve_forced_volume.txt")
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "algebra", name)
    with open(path, "w", encoding="utf-8") as out:
        out.write("# Written by tools/oracles/dsolve_forced_volume_check.py --write%s (seed %d): condition problems\n"
                  % ({"euler": " --euler", "hard": " --hard"}.get(family, ""), seed))
        out.write("# of %s dSolve, valued by mpmath's Taylor-series integration of the equation.\n"
                  % {"euler": "Euler", "hard": "wave-forced (Radian and Degree)"}.get(family, "forced linear"))
        for options, _ in modes:
            if options not in by_mode:
                continue
            full = "%s %s" % ("--decimal" if "decimal" in options else "--standard",
                              "--complex" if "complex" in options else "--real")
            if degrees:
                full += " --angle deg" if "deg" in options else " --angle rad"
            out.write("# Conditions, %s\n%s\n@tol 1e-7\n" % (full, full))
            for line in by_mode[options]:
                out.write(line + "\n")

if __name__ == "__main__":
    main()
