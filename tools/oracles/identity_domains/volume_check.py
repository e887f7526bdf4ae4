#!/usr/bin/env python3
"""Volume check of solve on equations, not-equals and inequalities whose
typed form is undefined somewhere its evaluated form is not, judged by
sympy (exact zeros, solveset over the reals or the complex plane):

- pole: P*D/D = c, D/D = 1, P*D/D = P, 1/(1/D) = D, D/D <> c, P*D/D <> c
  with D linear, x^2-k, x^2+k, products and random quadratics whose zeros
  are irrational or non-real. The answer is the solutions off the zeros of
  D, or every x but those zeros (x <> p, or the intervals between them).
- domain: identities cut by logarithms and square roots: ln(A)-ln(A)=0,
  sqrt(A)^2=A, ln(A)/ln(A)=1, ln(A)-ln(A)<>1, ... with A linear or
  quadratic. Real mode: the set where every part has a real value; Complex
  mode: every x but the points where a logarithm's argument is 0 or a
  denominator vanishes.
- ineq: inequalities that hold wherever their typed form has a value:
  D/D > 0, D/D >= 1, ln(A) >= ln(A), sqrt(A)^2 >= A, and false ones.
- near: neighbours: polynomial equations, not-equals, rational and log
  inequalities, and identities without any cut.
- notequal: ln(A) <> c and log(A) <> c whose answer is not every x:
  Real mode, the set where A > 0 less the points where A is e^c (10^c);
  Complex mode, every x but those points and the zeros of A.
- polecut: inequalities P*D/D op c whose typed form is undefined at the
  zeros of D, cancelled by evaluation: the set where P op c, less those
  zeros.
- zeropow: polynomial equations (and a few not-equals and inequalities)
  written term by term with x^0 ((2)*x^3+(4)*x^1+(0)*x^0, x^2+x*x^0):
  x^0 is 1 as evaluation makes it, so 0 is a root where the polynomial
  vanishes there, though 0^0 is Undefined.
- rootne: sqrt(A) <> c, sqrt(A)^2 <> A+k and (A)^(1/3) <> c. Real mode,
  the set where the sides are real less the points where they agree;
  Complex mode, every x but the points where the principal root is c.
  And abs(A) <> A, abs(x)+abs(x-b) <> b, equal on pieces of the line:
  Real mode, the rest of the line; Complex mode, no answer form holds it.
- lnpow: ln(A^k) = k*ln(A), log(x^2) = 2*log(x), ln(x*x), sqrt(x^2) = x
  and their not-equals, which in Real mode hold where the sides are real
  and in Complex mode on a sector no answer form can hold (only an honest
  error is right there), beside true identities (ln(A)+ln(A) = 2*ln(A),
  sqrt(A)^2 = A) and ln(x^2) = 2*ln(x)+1, which has no solution.
- lncancel: P*L/L op c with L = ln(A), log(A), sqrt(A), and sqrt(A)^2 op c:
  the set where P op c less the zeros of L, and in Real mode only where
  the sides are real.
- zeropowcut: u^0 where u is sqrt(A), ln(A), log(A) or 1/(x-a), beside
  x, x^2 or a constant, with every relation: u^0 is 1 where u has a value
  and has none where u has none (off the real line in Real mode, ln of 0,
  a pole). Where u is 0 itself either reading of 0^0 is taken; equations
  whose roots meet such a point are drawn again. A later batch is
  not-equals only, u^0*(x-b) <> 0 among them: pieces whose inner samples
  fall where u is 0.
- absorb: ln(A)^0*(P) = 0 with a root of P at A's zero, (1/(x-a))^0*P = c
  with a root at a, and 1/(1+ln(A)^2) op 0 (Real): ln of 0 and 1/0 have no
  value, though u^0 and 1/(1+u^2) would make one of -inf.
- lncube: ln((A)^k) op k*ln(A) and log((A)^k) op k*log(A) with op <, >,
  <=, >=: equal wherever both sides are real (A > 0), so the set is A > 0
  under <= and >= and empty under < and >.
- lneven: ln((A)^k) op j*ln(A) + m and the log form, k even or odd, with
  op <, >, <=, >=: where A > 0 (the only place both sides are real) it is
  (k - j)*ln(A) op m, solved by sympy; elsewhere no order holds, in
  Complex mode as well. ln(x^2) <= 2*ln(x) is the set x > 0.
- strip: Complex ln(e^(A)) = A, ln(e^x) = x + 2 pi i, ln((A)^2) - 2 ln(A)
  = 2 pi i, which hold on a strip or sector (only an honest error is
  right), beside equations of the same shapes without solution, ln(x) = c*i
  (one point) and polynomials whose roots are the check's own points.
- tie: judge (and bare) f(a) op f(a + c*10^-k) with f ln, log, e^, sqrt,
  a a typed decimal, k = 9..18 (mpmath, 50 digits): TRUE or FALSE must be
  the truth; Undefined (a relation left standing) is honest.

All four Real/Complex x Standard/Decimal modes. A line is right, wrong or
honest (an error, a relation left unsolved). With a second casline (the
one before a change) it lists the lines right there and not right in the
first. With --write (two caslines) it adds to
backup/algebra/tests/cases/identity_domains.txt the lines wrong in the old
casline and right now, and a 3% sample of the rest that is right (the
lines there already are kept).

Run: python3 tools/oracles/identity_domains/volume_check.py build/bin/casline [old/casline] [--write]
"""

import os
import random
import sys

import mpmath
import sympy as sp

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "near_double_root"))
from answer_sets import exact, split_top  # noqa: E402
from build_comparison import judge_builds, print_lost, print_wrong, write_cases  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = os.path.join(HERE, "..", "..", "..", "backup", "algebra", "tests", "cases", "identity_domains.txt")
X = sp.Symbol("x")
MODES = ["--real --standard", "--real --decimal", "--complex --standard", "--complex --decimal"]
SHOWN = {"<": "<", "<=": "≤", ">": ">", ">=": "≥"}


def text(e):
    return sp.sstr(e).replace("**", "^")


def rand_poly(rng, deg):
    while True:
        f = sum(rng.randint(-4, 4) * X ** j for j in range(deg + 1))
        if sp.degree(f, X) == deg:
            return f


def rand_den(rng):
    return rng.choice([X - rng.randint(-3, 3), X ** 2 - rng.randint(1, 9), X ** 2 + rng.randint(1, 4),
                       (X - rng.randint(-3, 3)) * (X - rng.randint(-3, 3)), X ** 2 - X - 1, 2 * X ** 2 - X + 4,
                       X ** 2 + X - 3, 3 * X ** 2 - 2 * X - 2, rand_poly(rng, 2)])


def rand_arg(rng):
    return rng.choice([X, X - rng.randint(-3, 3), rng.randint(1, 3) - X, 2 * X + 1, X ** 2 - rng.randint(1, 4),
                       X ** 2 + 1, rng.randint(1, 4) - X ** 2, (X - 1) * (X - rng.randint(2, 4))])


# Truths: ("set", sympy subset of the reals) for Real-line answers,
# ("points", finite complex set) and ("except", finite complex set) for
# the complex plane.
def real_truth(s):
    return ("set", s)


def zeros(e, domain):
    return set(sp.solveset(sp.expand(e), X, domain)) if sp.expand(e) != 0 else None


def pole_row(rng, complex_mode):
    domain = sp.S.Complexes if complex_mode else sp.S.Reals
    d = rand_den(rng)
    p = rand_poly(rng, rng.randint(1, 2))
    poles = zeros(d, domain)
    kind = rng.choice(["root", "root", "dd", "pd", "inv", "ne", "ne"])
    if kind == "root":
        c = rng.randint(-5, 5)
        line = "solve((%s)*(%s)/(%s)=%d,x)" % (text(p), text(d), text(d), c)
        return line, ("points", zeros(p - c, domain) - poles)
    if kind in ("dd", "pd", "inv"):
        line = {"dd": "solve((%s)/(%s)=1,x)" % (text(d), text(d)),
                "pd": "solve((%s)*(%s)/(%s)=%s,x)" % (text(p), text(d), text(d), text(sp.expand(p))),
                "inv": "solve(1/(1/(%s))=%s,x)" % (text(d), text(d))}[kind]
        return line, ("except", poles)
    if rng.random() < 0.5:
        c = rng.choice([2, 3, -1])
        return "solve((%s)/(%s)<>%d,x)" % (text(d), text(d), c), ("except", poles)
    c = rng.randint(-5, 5)
    line = "solve((%s)*(%s)/(%s)<>%d,x)" % (text(p), text(d), text(d), c)
    return line, ("except", poles | zeros(p - c, domain))


def domain_row(rng, complex_mode):
    a = rand_arg(rng)
    at = text(a)
    kind = rng.choice(["lnln", "sqsq", "lndiv", "sqmul", "lnne", "lnsum", "sqdiv"])
    line = {"lnln": "solve(ln(%s)-ln(%s)=0,x)" % (at, at),
            "sqsq": "solve(sqrt(%s)^2=%s,x)" % (at, at),
            "lndiv": "solve(ln(%s)/ln(%s)=1,x)" % (at, at),
            "sqmul": "solve(sqrt(%s)*sqrt(%s)=%s,x)" % (at, at, at),
            "lnne": "solve(ln(%s)-ln(%s)<>1,x)" % (at, at),
            "lnsum": "solve(ln(%s)+ln(%s)=2*ln(%s),x)" % (at, at, at),
            "sqdiv": "solve(sqrt(%s)/sqrt(%s)=1,x)" % (at, at)}[kind]
    if complex_mode:
        cut = set()
        if kind.startswith("ln"):
            cut |= zeros(a, sp.S.Complexes)
        if kind == "lndiv":
            cut |= zeros(a - 1, sp.S.Complexes)
        if kind == "sqdiv":
            cut |= zeros(a, sp.S.Complexes)
        return line, ("except", cut)
    if kind.startswith("ln"):
        s = sp.solveset(a > 0, X, sp.S.Reals)
    else:
        s = sp.solveset(a >= 0, X, sp.S.Reals)
    if kind == "lndiv":
        s = s - sp.FiniteSet(*zeros(a - 1, sp.S.Reals))
    if kind == "sqdiv":
        s = s - sp.FiniteSet(*zeros(a, sp.S.Reals))
    return line, real_truth(s)


def ineq_row(rng, complex_mode):
    if rng.random() < 0.5:
        d = rand_den(rng)
        dt = text(d)
        op, c, holds = rng.choice([(">", 0, True), (">=", 1, True), ("<", 2, True), ("<=", 1, True), ("<", 0, False),
                                   (">", 1, False)])
        line = "solve((%s)/(%s)%s%d,x)" % (dt, dt, op, c)
        s = sp.S.Reals - sp.FiniteSet(*zeros(d, sp.S.Reals)) if holds else sp.S.EmptySet
        return line, real_truth(s)
    a = rand_arg(rng)
    at = text(a)
    if rng.random() < 0.5:
        op, holds = rng.choice([(">=", True), ("<=", True), (">", False)])
        line = "solve(ln(%s)%sln(%s),x)" % (at, op, at)
        # Both sides must be real to be ordered, in Complex mode too.
        s = sp.solveset(a > 0, X, sp.S.Reals) if holds else sp.S.EmptySet
        return line, real_truth(s)
    op, holds = rng.choice([(">=", True), ("<=", True), ("<", False)])
    line = "solve(sqrt(%s)^2%s%s,x)" % (at, op, at)
    s = sp.solveset(a >= 0, X, sp.S.Reals) if holds else sp.S.EmptySet
    if complex_mode and holds:
        s = sp.S.Reals
    return line, real_truth(s)


def near_row(rng, complex_mode):
    domain = sp.S.Complexes if complex_mode else sp.S.Reals
    k = rng.random()
    if k < 0.3:
        p = rand_poly(rng, rng.randint(1, 3))
        c = rng.randint(-4, 4)
        return "solve(%s=%d,x)" % (text(p), c), ("points", zeros(p - c, domain) or set())
    if k < 0.45:
        p = rand_poly(rng, rng.randint(1, 2))
        z = zeros(p, domain)
        return "solve(%s<>0,x)" % text(p), ("except", z)
    if k < 0.7:
        a, b = rng.randint(-4, 4), rng.randint(-4, 4)
        if a == b:
            b += 1
        op = rng.choice(["<", ">", "<=", ">="])
        rel = {"<": sp.Lt, ">": sp.Gt, "<=": sp.Le, ">=": sp.Ge}[op]
        e = (X - a) / (X - b)
        s = sp.solveset(rel(e, 0), X, sp.S.Reals)
        return "solve((x-(%d))/(x-(%d))%s0,x)" % (a, b, op), real_truth(s)
    if k < 0.85:
        c = rng.randint(-2, 2)
        op = rng.choice(["<", ">", "<=", ">="])
        rel = {"<": sp.Lt, ">": sp.Gt, "<=": sp.Le, ">=": sp.Ge}[op]
        s = sp.Intersection(sp.solveset(rel(X, sp.exp(c)), X, sp.S.Reals), sp.Interval.open(0, sp.oo))
        return "solve(ln(x)%s%d,x)" % (op, c), real_truth(s)
    p = rand_poly(rng, rng.randint(1, 2))
    return "solve(%s=%s,x)" % (text(p), text(sp.expand(p))), ("except", set())


def notequal_row(rng, complex_mode):
    a = rand_arg(rng)
    c = rng.choice([0, 1, -1, 2])
    name, base = rng.choice([("ln", sp.E), ("log", sp.Integer(10))])
    line = "solve(%s(%s)<>%d,x)" % (name, text(a), c)
    hit = a - base ** c
    if complex_mode:
        return line, ("except", zeros(a, sp.S.Complexes) | zeros(hit, sp.S.Complexes))
    s = sp.solveset(a > 0, X, sp.S.Reals) - sp.FiniteSet(*zeros(hit, sp.S.Reals))
    return line, real_truth(s)


def polecut_row(rng, complex_mode):
    d = rand_den(rng)
    p = rand_poly(rng, rng.randint(1, 2))
    c = rng.randint(-3, 3)
    op = rng.choice(["<", ">", "<=", ">="])
    rel = {"<": sp.Lt, ">": sp.Gt, "<=": sp.Le, ">=": sp.Ge}[op]
    shape = rng.choice(["pd", "dp", "sq"])
    line = {"pd": "solve((%s)*(%s)/(%s)%s%d,x)" % (text(p), text(d), text(d), op, c),
            "dp": "solve((%s)/(%s)*(%s)%s%d,x)" % (text(d), text(d), text(p), op, c),
            "sq": "solve((%s)^2*(%s)/(%s)^2%s%d,x)" % (text(d), text(p), text(d), op, c)}[shape]
    s = sp.solveset(rel(p, c), X, sp.S.Reals) - sp.FiniteSet(*zeros(d, sp.S.Reals))
    return line, real_truth(s)


def poly_terms(rng, f):
    """f written term by term, down to a term in x^0."""
    coeffs = sp.Poly(f, X).all_coeffs()
    deg = len(coeffs) - 1
    terms = []
    for j, c in enumerate(coeffs):
        e = deg - j
        if c == 0 and rng.random() < 0.6 and e != 0:
            continue
        ct = text(c)
        if e == 0:
            terms.append(rng.choice(["(%s)*x^0" % ct, "(%s)*x^0" % ct, "(%s)" % ct]))
        elif e == 1:
            terms.append(rng.choice(["(%s)*x^1" % ct, "(%s)*x*x^0" % ct, "(%s)*x" % ct]))
        else:
            terms.append(rng.choice(["(%s)*x^%d" % (ct, e), "(%s)*x^%d*x^0" % (ct, e)]))
    return "+".join(terms)


def zeropow_row(rng, complex_mode):
    domain = sp.S.Complexes if complex_mode else sp.S.Reals
    if rng.random() < 0.15:
        k = rng.randint(2, 4)
        c = rng.choice([1, 2, -3])
        f = X ** k + c * X
        line_f = "x^%d+(%d)*x*x^0" % (k, c)
    else:
        lead = rng.choice([sp.Integer(1), sp.Integer(2), sp.Integer(-3), sp.Rational(5, 4), sp.Rational(11, 4),
                           sp.Rational(-3, 2), sp.Rational(1, 2)])
        roots = [rng.choice([0, 0, 1, -1, 2, -3, sp.Rational(1, 2), sp.Rational(-5, 4)])
                 for _ in range(rng.randint(1, 3))]
        f = sp.expand(lead * sp.prod([X - r for r in roots]))
        if rng.random() < 0.3:
            f = sp.expand(f + rng.choice([0, 0, 1, -2]) * X ** 2)
        line_f = poly_terms(rng, f)
    if sp.degree(f, X) < 1:
        f, line_f = X ** 2 + X, "x^2+x*x^0"
    if rng.random() < 0.4:
        # Decimal coefficients: the same values, typed with a point.
        line_f = line_f.replace("(5/4)", "(1.25)").replace("(11/4)", "(2.75)").replace("(-3/2)", "(-1.5)") \
                       .replace("(1/2)", "(0.5)")
    k = rng.random()
    if k < 0.7:
        return "solve(%s=0,x)" % line_f, ("points", zeros(f, domain))
    if k < 0.85:
        return "solve(%s<>0,x)" % line_f, ("except", zeros(f, domain))
    op = rng.choice(["<", ">", "<=", ">="])
    rel = {"<": sp.Lt, ">": sp.Gt, "<=": sp.Le, ">=": sp.Ge}[op]
    return "solve(%s%s0,x)" % (line_f, op), real_truth(sp.solveset(rel(f, 0), X, sp.S.Reals))


def rootne_row(rng, complex_mode):
    a = rand_arg(rng)
    at = text(a)
    shape = rng.choice(["sq", "sq", "sq2", "cube", "abs"])
    if shape == "abs":
        # Equal on a piece of the line: the not-equal is the rest of it.
        b = rng.randint(1, 3)
        line, s = rng.choice([("solve(abs(%s)<>%s,x)" % (at, at), sp.solveset(a < 0, X, sp.S.Reals)),
                              ("solve(abs(x)+abs(x-%d)<>%d,x)" % (b, b),
                               sp.Union(sp.Interval.open(-sp.oo, 0), sp.Interval.open(b, sp.oo)))])
        return line, ("honest",) if complex_mode else real_truth(s)
    if shape == "sq2":
        k = rng.choice([1, 2, -1, sp.Rational(1, 2)])
        line = "solve(sqrt(%s)^2<>%s,x)" % (at, text(a + k))
        if complex_mode:
            return line, ("except", set())
        return line, real_truth(sp.solveset(a >= 0, X, sp.S.Reals))
    c = rng.choice([-2, -1, 0, 1, 2, 3])
    if shape == "sq":
        line = "solve(sqrt(%s)<>%d,x)" % (at, c)
        hit = zeros(a - c ** 2, sp.S.Complexes if complex_mode else sp.S.Reals) if c >= 0 else set()
        if complex_mode:
            return line, ("except", hit)
        return line, real_truth(sp.solveset(a >= 0, X, sp.S.Reals) - sp.FiniteSet(*hit))
    line = "solve((%s)^(1/3)<>%d,x)" % (at, c)
    if complex_mode:
        return line, ("except", zeros(a - c ** 3, sp.S.Complexes) if c >= 0 else set())
    return line, real_truth(sp.S.Reals - sp.FiniteSet(*zeros(a - c ** 3, sp.S.Reals)))


def lnpow_row(rng, complex_mode):
    a = rng.choice([X, X, X - 1, 2 * X + 1, X ** 2 - 2])
    at = text(a)
    k = rng.randint(2, 4)
    shape = rng.choice(["pow", "pow", "log", "mul", "sum", "sqrt", "true", "true", "plus"])
    eq = rng.choice(["=", "=", "<>"])
    if shape == "true":
        line, cut = rng.choice([("solve(ln(%s)+ln(%s)=2*ln(%s),x)" % (at, at, at), "ln"),
                                ("solve(sqrt(%s)^2=%s,x)" % (at, at), "sqrt"),
                                ("solve(ln(%s)-ln(%s)=0,x)" % (at, at), "ln")])
        if complex_mode:
            return line, ("except", zeros(a, sp.S.Complexes) if cut == "ln" else set())
        return line, real_truth(sp.solveset(a > 0 if cut == "ln" else a >= 0, X, sp.S.Reals))
    if shape == "plus":
        return "solve(ln(%s^2)=2*ln(%s)+1,x)" % ("(%s)" % at, at), ("points", set())
    line = {"pow": "solve(ln((%s)^%d)%s%d*ln(%s),x)" % (at, k, eq, k, at),
            "log": "solve(log((%s)^2)%s2*log(%s),x)" % (at, eq, at),
            "mul": "solve(ln((%s)*(%s))%s2*ln(%s),x)" % (at, at, eq, at),
            "sum": "solve(ln((%s)^2)%sln(%s)+ln(%s),x)" % (at, eq, at, at),
            "sqrt": "solve(sqrt((%s)^2)%s%s,x)" % (at, eq, at)}[shape]
    if complex_mode:
        return line, ("honest",)
    if shape == "sqrt":
        s = sp.solveset(a >= 0 if eq == "=" else a < 0, X, sp.S.Reals)
    else:
        s = sp.solveset(a > 0, X, sp.S.Reals) if eq == "=" else sp.S.EmptySet
    return line, real_truth(s)


def lncancel_row(rng, complex_mode):
    a = rng.choice([X, X, X - rng.randint(-2, 2), 2 * X + 1, X ** 2 - 1, 3 - X])
    at = text(a)
    p = rng.choice([X, X, 2 * X - 1, X ** 2, X + 3])
    c = rng.randint(-5, 5)
    op = rng.choice(["<", ">", "<=", ">=", ">", "<", "="])
    name = rng.choice(["ln", "ln", "log", "sqrt", "sqsq"])
    if name == "sqsq":
        line = "solve(sqrt(%s)^2%s%d,x)" % (at, op, c)
        f, cut, poles = a, (a >= 0), set()
    else:
        line = "solve((%s)*%s(%s)/%s(%s)%s%d,x)" % (text(p), name, at, name, at, op, c)
        f = p
        cut = (a > 0) if name != "sqrt" else (a >= 0)
        # Where L is 0 the quotient has no value, and ln(0) none either.
        poles = zeros(a - 1, sp.S.Reals) if name != "sqrt" else set()
        poles |= zeros(a, sp.S.Reals)
    if op == "=":
        domain = sp.S.Complexes if complex_mode else sp.S.Reals
        off = poles
        if complex_mode:
            off = set() if name == "sqsq" else zeros(a, sp.S.Complexes)
            off |= zeros(a - 1, sp.S.Complexes) if name in ("ln", "log") else set()
        pts = zeros(f - c, domain) - off
        if not complex_mode:
            pts = {z for z in pts if bool(cut.subs(X, z))}
        return line, ("points", pts)
    rel = {"<": sp.Lt, ">": sp.Gt, "<=": sp.Le, ">=": sp.Ge}[op]
    s = sp.solveset(rel(f, c), X, sp.S.Reals) - sp.FiniteSet(*poles)
    if not complex_mode:
        s = sp.Intersection(s, sp.solveset(cut, X, sp.S.Reals))
    return line, real_truth(s)


FUNCS = {"ln": mpmath.log, "log": mpmath.log10, "ℯ^": mpmath.exp, "√": mpmath.sqrt}
OPS = {"<": lambda d: d < 0, ">": lambda d: d > 0, "<=": lambda d: d <= 0, ">=": lambda d: d >= 0,
       "=": lambda d: d == 0, "<>": lambda d: d != 0}


def tie_row(rng, complex_mode):
    mpmath.mp.dps = 50
    name = rng.choice(list(FUNCS))
    a = rng.choice(["0.3", "0.75", "1.5", "2.2", "0.07", "12.5", "3.14"])
    c = rng.choice([1, 2, 3, -1, -2, -3])
    k = rng.randint(9, 18)
    op = rng.choice(list(OPS))
    b = "%s%+d*10^-%d" % (a, c, k)
    call = (lambda u: "ℯ^(%s)" % u) if name == "ℯ^" else (lambda u: "%s(%s)" % (name, u))
    f = FUNCS[name]
    d = f(mpmath.mpf(sp.Rational(a))) - f(mpmath.mpf(sp.Rational(a)) + c * mpmath.mpf(10) ** -k)
    line = "%s%s%s" % (call(a), op, call(b))
    if rng.random() < 0.8:
        line = "judge(%s)" % line
    return line, ("truth", bool(OPS[op](d)))


def zeropowcut_row(rng, complex_mode, not_equal=False):
    """not_equal: only <>, with u^0*(x-b) among the forms."""
    domain = sp.S.Complexes if complex_mode else sp.S.Reals
    while True:
        a = rng.randint(-5, 5)
        arg = rng.choice([X - a, a - X])
        kind = rng.choice(["sqrt", "ln", "log", "pole"])
        if kind == "pole":
            ut, undefined, zero = "(1/(%s))" % text(X - a), {sp.Integer(a)}, set()
        else:
            ut = "%s(%s)" % (kind, text(arg))
            zero = zeros(arg if kind == "sqrt" else arg - 1, domain)
            if kind == "sqrt":
                undefined = set() if complex_mode else sp.solveset(arg < 0, X, sp.S.Reals)
            else:
                undefined = zeros(arg, domain) if complex_mode else sp.solveset(arg <= 0, X, sp.S.Reals)
        forms = [(X, "%s^0*x" % ut), (X + 1, "%s^0+x" % ut), (sp.Integer(1), "%s^0" % ut), (X ** 2, "x^2*%s^0" % ut)]
        if not_equal:
            b = rng.randint(-5, 5)
            forms.append((X - b, "%s^0*(%s)" % (ut, text(X - b))))
        form = rng.randrange(len(forms))
        f, lt = forms[form]
        c = rng.choice([0, 1, 2]) if form == 2 else rng.randint(-6, 6)
        if not_equal and form == 4:
            c = 0
        ops = ["=", "<>"] + ([] if complex_mode else ["<", ">", "<=", ">="])
        op = "<>" if not_equal else rng.choice(ops)
        line = "solve(%s%s%d,x)" % (lt, op, c)
        und = sp.FiniteSet(*undefined) if isinstance(undefined, set) else undefined
        if op == "=":
            if f - c == 0:
                sol = domain
            else:
                sol = sp.FiniteSet(*zeros(f - c, domain))
            if zero and sp.Intersection(sol, sp.FiniteSet(*zero)) != sp.S.EmptySet:
                continue
            if f - c != 0:
                if complex_mode:
                    return line, ("points", set(sol) - set(undefined))
                return line, real_truth(sol - und)
            if complex_mode:
                if zero:
                    continue
                return line, ("except", set(undefined))
            alts = [sp.S.Reals - und, sp.S.Reals - und - sp.FiniteSet(*zero)]
            return line, ("either", [real_truth(t) for t in alts])
        if complex_mode:
            out = set(undefined) | (zeros(f - c, domain) or set())
            if f - c == 0:
                return line, ("points", set())
            return line, ("either", [("except", out), ("except", out | zero)])
        rel = {"<>": sp.Ne, "<": sp.Lt, ">": sp.Gt, "<=": sp.Le, ">=": sp.Ge}[op]
        holds = sp.solveset(rel(f, c), X, sp.S.Reals) if f - c != 0 or op != "<>" else sp.S.EmptySet
        if f - c == 0:
            holds = sp.S.Reals if op in ("<=", ">=") else sp.S.EmptySet
        s1 = holds - und
        return line, ("either", [real_truth(s1), real_truth(s1 - sp.FiniteSet(*zero))])


def absorb_row(rng, complex_mode):
    domain = sp.S.Complexes if complex_mode else sp.S.Reals
    a = rng.randint(-4, 4)
    arg = rng.choice([X - a, a - X])
    name = rng.choice(["ln", "log"])
    shape = rng.choice(["lnroot", "lnroot", "pole", "pole"] + ([] if complex_mode else ["inv", "inv"]))
    if shape == "lnroot":
        # P has a root at A = 0; its other root is kept off A = 1, where
        # ln(A)^0 is 0^0.
        b = rng.choice([r for r in range(-5, 6) if arg.subs(X, r) != 1])
        p = sp.expand((X - a) * (X - b))
        line = "solve(%s(%s)^0*(%s)=0,x)" % (name, text(arg), text(p))
        sol = {sp.Integer(a), sp.Integer(b)} - {sp.Integer(a)}
        if not complex_mode:
            sol = {z for z in sol if arg.subs(X, z) > 0}
        return line, ("points", sol)
    if shape == "pole":
        roots = [a] + [rng.randint(-4, 4) for _ in range(rng.randint(0, 1))]
        p = sp.expand(sp.prod([X - r for r in roots]) + rng.choice([0, 0, 1, -2]))
        c = p.subs(X, a)
        line = "solve((1/(%s))^0*(%s)=%s,x)" % (text(X - a), text(p), c)
        return line, ("points", zeros(p - c, domain) - {sp.Integer(a)})
    op = rng.choice(["<", ">", "<=", ">="])
    line = "solve(1/(1+%s(%s)^2)%s0,x)" % (name, text(arg), op)
    s = sp.solveset(arg > 0, X, sp.S.Reals) if op in (">", ">=") else sp.S.EmptySet
    return line, real_truth(s)


def lncube_row(rng, complex_mode):
    a = rng.choice([X, X, X - rng.randint(-8, 8), rng.randint(-3, 3) - X, 2 * X + 1])
    at = text(a)
    k = rng.choice([3, 3, 5, 2, 4])
    name = rng.choice(["ln", "log"])
    op = rng.choice(["<", ">", "<=", ">="])
    line = "solve(%s((%s)^%d)%s%d*%s(%s),x)" % (name, at, k, op, k, name, at)
    s = sp.solveset(a > 0, X, sp.S.Reals) if op in ("<=", ">=") else sp.S.EmptySet
    return line, real_truth(s)


def lneven_row(rng, complex_mode):
    a = rng.choice([X, X, X - rng.randint(-8, 8), rng.randint(-3, 3) - X, 2 * X + 1, X ** 2 + 1])
    at = text(a)
    k = rng.choice([2, 2, 4, 6, 3])
    j = rng.choice([k, k, 1, 2, k - 1])
    m = rng.choice([0, 0, 1, -2, 3])
    name = rng.choice(["ln", "log"])
    op = rng.choice(["<", ">", "<=", ">="])
    tail = "" if m == 0 else "%+d" % m
    line = "solve(%s((%s)^%d)%s%d*%s(%s)%s,x)" % (name, at, k, op, j, name, at, tail)
    log = sp.log(a) if name == "ln" else sp.log(a, 10)
    rel = {"<": sp.Lt, ">": sp.Gt, "<=": sp.Le, ">=": sp.Ge}[op]
    if k == j:
        s = sp.solveset(a > 0, X, sp.S.Reals) if rel(0, m) == sp.true else sp.S.EmptySet
    else:
        s = sp.Intersection(sp.solveset(rel((k - j) * log, m), X, sp.S.Reals), sp.solveset(a > 0, X, sp.S.Reals))
    return line, real_truth(s)


CHECK_POINTS = [sp.Integer(-1), 4 * sp.I / 3, -4 * sp.I / 3, (-5 + 2 * sp.I) / 3, (-5 - 2 * sp.I) / 3,
                (7 + 5 * sp.I) / 3, (2 - 7 * sp.I) / 3, sp.Rational(-8, 3)]


def strip_row(rng, complex_mode):
    a = rng.choice([X, X, X - 1, 2 * X + 1, X + 2])
    at = text(a)
    shape = rng.choice(["exp", "exp2", "sector", "none", "none", "none", "lnc", "at", "at"])
    if shape == "exp":
        line = "solve(ln(_e^(%s))=%s,x)" % (at, at)
        return line, ("honest",) if complex_mode else real_truth(sp.S.Reals)
    if shape == "exp2":
        return "solve(ln(_e^x)=x+2*_i*pi,x)", ("honest",) if complex_mode else ("points", set())
    if shape == "sector":
        return "solve(ln((%s)^2)-2*ln(%s)=2*_i*pi,x)" % (at, at), ("honest",) if complex_mode else ("points", set())
    if shape == "none":
        line = rng.choice(["solve(ln((%s)^2)-2*ln(%s)=4*_i*pi,x)" % (at, at), "solve(ln(_e^x)=x+3*_i*pi,x)",
                           "solve(ln((%s)^2)=2*ln(%s)+1,x)" % (at, at), "solve(ln(_e^(%s))=%s+1,x)" % (at, at)])
        return line, ("points", set())
    if shape == "lnc":
        c = rng.choice([1, 2, -1, -3])
        return "solve(ln(x)=%d*_i,x)" % c, ("points", {sp.exp(c * sp.I)} if complex_mode else set())
    pts = rng.sample(CHECK_POINTS, rng.randint(1, 2)) + ([sp.Integer(rng.randint(-3, 3))] if rng.random() < 0.5 else [])
    p = sp.expand(sp.prod([3 * X - 3 * z for z in pts]))
    line = "solve(%s=0,x)" % text(p).replace("I", "_i")
    return line, ("points", zeros(p, sp.S.Complexes if complex_mode else sp.S.Reals))


def rows_all():
    rng = random.Random(32)
    rows = []
    for family, maker, n in (("pole", pole_row, 900), ("domain", domain_row, 500), ("ineq", ineq_row, 400),
                             ("near", near_row, 500), ("tie", tie_row, 700)):
        for _ in range(n):
            mode = rng.choice(MODES)
            line, truth = maker(rng, "--complex" in mode)
            rows.append((family, mode, line, truth))
    # Families added later draw from their own stream: the rows above stay.
    rng = random.Random(33)
    for family, maker, n in (("notequal", notequal_row, 400), ("polecut", polecut_row, 600)):
        for _ in range(n):
            mode = rng.choice(MODES)
            line, truth = maker(rng, "--complex" in mode)
            rows.append((family, mode, line, truth))
    rng = random.Random(34)
    for family, maker, n in (("zeropow", zeropow_row, 500), ("rootne", rootne_row, 500), ("lnpow", lnpow_row, 400),
                             ("lncancel", lncancel_row, 600)):
        for _ in range(n):
            mode = rng.choice(MODES)
            line, truth = maker(rng, "--complex" in mode)
            rows.append((family, mode, line, truth))
    rng = random.Random(35)
    for _ in range(600):
        mode = rng.choice(MODES)
        line, truth = zeropowcut_row(rng, "--complex" in mode)
        rows.append(("zeropowcut", mode, line, truth))
    rng = random.Random(36)
    for family, maker, n in (("absorb", absorb_row, 500), ("lncube", lncube_row, 500), ("strip", strip_row, 500)):
        for _ in range(n):
            mode = rng.choice(MODES)
            line, truth = maker(rng, "--complex" in mode)
            rows.append((family, mode, line, truth))
    for _ in range(600):
        mode = rng.choice(MODES)
        line, truth = zeropowcut_row(rng, "--complex" in mode)
        rows.append(("zeropowcut", mode, line, truth))
    rng = random.Random(37)
    for _ in range(800):
        mode = rng.choice(MODES)
        line, truth = zeropowcut_row(rng, "--complex" in mode, not_equal=True)
        rows.append(("zeropowcut", mode, line, truth))
    rng = random.Random(38)
    for _ in range(600):
        mode = rng.choice(MODES)
        line, truth = lneven_row(rng, "--complex" in mode)
        rows.append(("lneven", mode, line, truth))
    return rows


# Reading answers.
def value(t):
    v = exact(t)
    if v is None or v.free_symbols:
        return None
    try:
        return complex(sp.N(v, 40))
    except Exception:
        return None


def close(a, b):
    return abs(a - b) <= 1e-9 * max(1.0, abs(b))


def same_points(got, want):
    want = sorted(want, key=lambda z: (z.real, z.imag))
    got = sorted(got, key=lambda z: (z.real, z.imag))
    return len(got) == len(want) and all(close(g, w) for g, w in zip(got, want))


def entries(ans):
    """(kind, values) of an answer made of x=v or x<>v entries only."""
    if ans in ("No Solution", "{}"):
        return ("=", [])
    if not (ans.startswith("{") and ans.endswith("}")):
        return None
    parts = split_top(ans[1:-1])
    if parts == ["x=x"]:
        return ("≠", [])
    for sign in ("=", "≠"):
        if all(p.startswith("x" + sign) for p in parts):
            vals = [value(p[2:]) for p in parts]
            return None if any(v is None for v in vals) else (sign, vals)
    return None


def real_pieces(ans):
    """The answer as a sympy subset of the reals, or None."""
    if ans in ("No Solution", "{}"):
        return sp.S.EmptySet
    if not (ans.startswith("{") and ans.endswith("}")):
        return None
    e = entries(ans)
    if e is not None:
        if any(abs(v.imag) > 1e-12 for v in e[1]):
            return None
        pts = sp.FiniteSet(*[sp.Float(v.real, 30) for v in e[1]])
        return pts if e[0] == "=" else sp.S.Reals - pts
    out = sp.S.EmptySet
    for part in split_top(ans[1:-1]):
        s = piece(part)
        if s is None:
            return None
        out = sp.Union(out, s)
    return out


def piece(part):
    for a in ("≤", "<"):
        for b in ("≤", "<"):
            bits = part.split("x")
            if len(bits) == 2 and bits[0].endswith(a) and bits[1].startswith(b):
                lo, hi = value(bits[0][:-1]), value(bits[1][1:])
                if lo is None or hi is None:
                    return None
                return sp.Interval(sp.Float(lo.real, 30), sp.Float(hi.real, 30), a == "<", b == "<")
    mirror = {"<": ">", "≤": "≥"}
    for op in ("≤", "<"):
        # c < x reads as x > c.
        if part.endswith(op + "x") and not part.startswith("x"):
            part = "x" + mirror[op] + part[:-2]
            break
    for op in ("≤", "≥", "<", ">", "="):
        if part.startswith("x" + op):
            v = value(part[2:])
            if v is None:
                return None
            f = sp.Float(v.real, 30)
            return {"≤": sp.Interval(-sp.oo, f), "<": sp.Interval.open(-sp.oo, f), "≥": sp.Interval(f, sp.oo),
                    ">": sp.Interval.open(f, sp.oo), "=": sp.FiniteSet(f)}[op]
    return None


def ends(s):
    """The finite boundary points of a real set, in order."""
    return sorted((b for b in s.boundary if b.is_finite), key=float)


def same_real_set(got, want):
    if got is None:
        return False
    a, b = ends(got), ends(want)
    if len(a) != len(b) or not all(abs(float(x) - float(y)) <= 1e-9 * max(1.0, abs(float(y))) for x, y in zip(a, b)):
        return False
    # Each boundary point is in both or neither, and so is a point inside
    # each gap between them and beyond the outer ones.
    if any(bool(got.contains(x)) != bool(want.contains(y)) for x, y in zip(a, b)):
        return False
    fb = [float(y) for y in b]
    probes = [(x + y) / 2 for x, y in zip(fb, fb[1:])]
    probes += [fb[0] - 1, fb[-1] + 1] if fb else [0.0]
    return all(bool(got.contains(sp.Float(t, 30))) == bool(want.contains(sp.Float(t, 30))) for t in probes)


def kept_unsolved(ans):
    """An answer that keeps a relation not solved for x."""
    return ans.startswith("{") and ans.endswith("}") and any(
        p != "x=x" and not p.startswith("x≠") and piece(p) is None for p in split_top(ans[1:-1]))


def verdict(row, ans):
    truth = row[3]
    if truth[0] == "either":
        got = [verdict(row[:3] + (t,), ans) for t in truth[1]]
        return "right" if "right" in got else got[0]
    if ans.startswith("ERROR"):
        return "honest"
    if truth[0] == "honest":
        return "honest" if kept_unsolved(ans) else "wrong"
    if row[0] in ("zeropow", "rootne", "lnpow", "lncancel", "absorb", "lncube", "strip", "lneven") and \
            kept_unsolved(ans):
        return "honest"
    if truth[0] == "truth":
        if ans in ("TRUE", "FALSE"):
            return "right" if (ans == "TRUE") == truth[1] else "wrong"
        return "honest" if ans == "Undefined" or not row[2].startswith("judge(") else "wrong"
    if truth[0] == "set":
        return "right" if same_real_set(real_pieces(ans), truth[1]) else "wrong"
    e = entries(ans)
    complex_mode = "--complex" in row[1]
    want = [complex(sp.N(z, 40)) for z in truth[1]]
    if not complex_mode:
        # Real mode: compare as subsets of the real line.
        want = [w for w in want if abs(w.imag) < 1e-12]
        pts = sp.FiniteSet(*[sp.Float(w.real, 30) for w in want])
        s = pts if truth[0] == "points" else sp.S.Reals - pts
        return "right" if same_real_set(real_pieces(ans), s) else "wrong"
    if e is None:
        return "wrong"
    if truth[0] == "points":
        return "right" if e[0] == "=" and same_points(e[1], want) else "wrong"
    return "right" if e[0] == "≠" and same_points(e[1], want) else "wrong"


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    rows = rows_all()
    results = judge_builds(args, rows, verdict)
    print_lost(rows, results, shown=40)
    print_wrong(rows, results, shown=80)
    if "--write" in sys.argv and len(results) > 1:
        new, old = results[0], results[1]
        rng = random.Random(7)
        keep = [i for i in range(len(rows)) if new[2][i] == "right" and
                (old[2][i] != "right" or rng.random() < 0.03)]
        write_cases(CASES, "identity_domains/volume_check.py",
                    "sympy solveset over the reals or the complex plane", rows, new[1], keep, MODES, append=True)


if __name__ == "__main__":
    main()
