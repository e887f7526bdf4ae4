#!/usr/bin/env python3
"""Writes tools/oracles/solve/solve_sets.txt: solve lines whose answer is a
union of intervals and points, with SymPy's real solution set.

Three families, drawn with a fixed seed plus the edges written out below:
  - absolute-value equations that hold on whole half-lines or intervals
    (|u| = u, |u| = -u, |x-p|+|x-q| = c, |x-p|-|x-q| = c, u/|u| = 1, ...),
    and ordinary ones with isolated roots;
  - rational inequalities whose numerator and denominator share a factor
    (the common zero is a point where the left side is undefined);
  - x^(m/k) = c with m even and k odd, where the real k-th root makes the
    power even in x: written for SymPy as |x|^(m/k) - c;
  - x^(m/k) = x^j and a few like it with k odd, written for SymPy with
    its real_root.
SymPy's solveset over the reals gives the set; each set is cross-checked
by evaluating the left side at its endpoints and at points between them.
Line format:
    <casline input> => <piece> ; <piece> ...
a piece is {v}, (a,b), [a,b], (a,b], [a,b) with -oo / oo for unbounded
ends; an empty right side: no solution. Values to 15 digits.
tools/casline/tests/solve_set_vectors.cpp runs each input in approx(...)
and compares the printed pieces with these.
Run with python3-sympy:  python3 tools/oracles/solve_set_oracle.py
"""
import os
import random

import sympy as sp

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "solve", "solve_sets.txt")

x = sp.Symbol("x")
R = random.Random(20261215)


def text(e):
    return sp.sstr(e).replace("**", "^").replace("Abs(", "abs(").replace("sqrt(", "√(")


def lin(a, b):
    return a * x + b


def abs_cases():
    cases = []
    edges = [
        (sp.Abs(x) - x, "abs(x)=x"),
        (sp.Abs(x) + x, "abs(x)+x=0"),
        (sp.Abs(x) + x, "abs(x)=-x"),
        (sp.Abs(x + 2) + sp.Abs(x - 4) - 6, "abs(x+2)+abs(x-4)=6"),
        (sp.Abs(x) + sp.Abs(x - 1) - 1, "abs(x)+abs(x-1)=1"),
        (sp.Abs(x - 1) - sp.Abs(x - 3) - 2, "abs(x-1)-abs(x-3)=2"),
        (x / sp.Abs(x) - 1, "x/abs(x)=1"),
        (sp.Abs(x) / x - 1, "abs(x)/x=1"),
        (sp.Abs(x) / x + 1, "abs(x)/x=-1"),
        (sp.sqrt(x ** 2) - x, "√(x^2)=x"),
        (sp.Abs(x) * x - x ** 2, "abs(x)*x=x^2"),
        (sp.Abs(2 * x) - 2 * x, "abs(2x)=2x"),
        (sp.Abs(x - 1) - 2, "abs(x-1)=2"),
        (sp.Abs(x) + 1, "abs(x)+1=0"),
    ]
    for e, line in edges:
        cases.append(("solve(%s,x)" % line, e))
    for _ in range(40):
        kind = R.choice(["self", "two", "diff", "sign", "shift"])
        p = R.randint(-6, 6)
        q = R.randint(-6, 6)
        a = R.choice([1, 2, 3, -1, -2])
        if kind == "self":
            u = lin(a, p)
            s = R.choice([1, -1])
            e = sp.Abs(u) - s * u
        elif kind == "two":
            c = abs(p - q) + R.choice([0, 0, 2, -1])
            e = sp.Abs(x - p) + sp.Abs(x - q) - c
        elif kind == "diff":
            c = R.choice([p - q, q - p, 0, (p - q) // 2])
            e = sp.Abs(x - p) - sp.Abs(x - q) - c
        elif kind == "sign":
            u = lin(a, p)
            e = u / sp.Abs(u) - R.choice([1, -1])
        else:
            e = sp.Abs(x - p) - (x - q)
        cases.append(("solve(%s=0,x)" % text(e), e))
    return cases


def rational_cases():
    cases = []
    edges = ["(x^2+x)/(x+1)<=0", "(x^2+x)/(x+1)<0", "(x^2-19x+90)/(x-9)<0", "(x^2-19x+90)/(x-9)<=0",
             "(x^2-7x+10)/(x-2)<=0"]
    for line in edges:
        lhs, op = (line[:-3], line[-3:-1]) if line[-3] in "<>" else (line[:-2], line[-2])
        rel = sp.sympify(lhs.replace("^", "**").replace("19x", "19*x").replace("7x", "7*x"), locals={"x": x})
        cases.append(("solve(%s,x)" % line, (rel, op)))
    for _ in range(30):
        a, b, c = R.randint(-6, 6), R.randint(-6, 6), R.randint(-6, 6)
        if R.random() < 0.5:
            num = sp.expand((x - a) * (x - b))
            den = x - a
        else:
            num = sp.expand((x - a) * (x - b))
            den = sp.expand((x - a) * (x - c))
        op = R.choice(["<", ">", "<=", ">="])
        rel = num / den
        cases.append(("solve((%s)/(%s)%s0,x)" % (text(num), text(den), op), (rel, op)))
    return cases


def power_cases():
    cases = []
    for m, k, c in [(2, 3, 4), (4, 3, 16), (2, 5, 4), (2, 3, 5), (4, 5, 3), (2, 3, 0), (2, 3, -4), (6, 5, 64)]:
        cases.append(("solve(x^(%d/%d)=%d,x)" % (m, k, c), ("power", sp.Rational(m, k), c)))
    return cases


def fraction_power_cases():
    """x^(m/k) = x^j with k odd, in Real mode the real k-th root (every
    m < 2k prime to k, j = 1, 2, 3), then a few with a coefficient and
    with two fraction powers."""
    cases = []
    for k in (3, 5, 7):
        for m in range(1, 2 * k):
            if sp.gcd(m, k) != 1:
                continue
            for j in (1, 2, 3):
                cases.append(("solve(x^(%d/%d)=x^%d,x)" % (m, k, j), sp.real_root(x, k) ** m - x ** j))
    for command, e in [("solve(x^(1/3)=2x,x)", sp.real_root(x, 3) - 2 * x),
                       ("solve(x^(1/3)=x/4,x)", sp.real_root(x, 3) - x / 4),
                       ("solve(x^(1/3)=-x,x)", sp.real_root(x, 3) + x)]:
        cases.append((command, e))
    # Two fraction powers, where SymPy's solveset gives up: the set is
    # {u^q : u a real root of the polynomial in u = the real q-th root}
    # (SymPy's real_roots), and check() evaluates the real roots of x.
    u = sp.Symbol("u")
    for command, e, q, poly in [
            ("solve(x^(1/3)=x^(1/5),x)", sp.real_root(x, 3) - sp.real_root(x, 5), 15, u ** 5 - u ** 3),
            ("solve(x^(2/3)=x^(1/3),x)", sp.real_root(x, 3) ** 2 - sp.real_root(x, 3), 3, u ** 2 - u),
            ("solve(2x^(1/5)=x^(3/5),x)", 2 * sp.real_root(x, 5) - sp.real_root(x, 5) ** 3, 5, 2 * u - u ** 3)]:
        cases.append((command, ("roots", e, q, sp.Poly(poly, u))))
    return cases


def poles(e):
    # SymPy's solveset keeps x = 0 in the answer to |x|/x = 1: the zeros of
    # the denominators are taken out here.
    _, den = sp.fraction(sp.together(e))
    return sp.solveset(sp.Eq(den, 0), x, sp.S.Reals) if den.has(x) else sp.S.EmptySet


def solution_set(case):
    if isinstance(case, tuple) and case[0] == "roots":
        _, _, q, poly = case
        return sp.FiniteSet(*[r ** q for r in sp.real_roots(poly)]), case
    if isinstance(case, tuple) and case[0] == "power":
        # |x|^e = c: x = +-c^(1/e) for c > 0 (SymPy's solveset finds none).
        _, e, c = case
        if c < 0:
            return sp.S.EmptySet, case
        r = sp.Integer(c) ** (1 / e)
        return sp.FiniteSet(r, -r), case
    if isinstance(case, tuple):
        rel, op = case
        relation = {"<": rel < 0, ">": rel > 0, "<=": rel <= 0, ">=": rel >= 0}[op]
        return sp.Complement(sp.solveset(relation, x, sp.S.Reals), poles(rel)), case
    return sp.Complement(sp.solveset(sp.Eq(case, 0), x, sp.S.Reals), poles(case)), case


def holds(case, v):
    if isinstance(case, tuple) and case[0] == "roots":
        case = case[1]
    if isinstance(case, tuple) and case[0] == "power":
        _, e, c = case
        return abs(sp.N(sp.Abs(v) ** e - c, 30)) < 1e-20
    if isinstance(case, tuple):
        rel, op = case
        val = rel.subs(x, v)
        if not val.is_finite or val.has(sp.zoo, sp.nan):
            return False
        val = sp.N(val, 30)
        return bool({"<": val < 0, ">": val > 0, "<=": val <= 0, ">=": val >= 0}[op])
    val = case.subs(x, v)
    if val.has(sp.zoo, sp.nan) or not val.is_finite:
        return False
    return abs(sp.N(val, 30)) < 1e-20


def pieces(s):
    if s == sp.S.EmptySet:
        return []
    parts = list(s.args) if isinstance(s, sp.Union) else [s]
    out = []
    for p in parts:
        if isinstance(p, sp.FiniteSet):
            out.extend(("{", v, v, "}") for v in p)
        elif isinstance(p, sp.Interval):
            out.append(("(" if p.left_open else "[", p.start, p.end, ")" if p.right_open else "]"))
        else:
            raise ValueError("unexpected set %s" % s)
    out.sort(key=lambda t: (float(t[1]), float(t[2])))
    return out


def check(case, ps):
    """Endpoints and inner points agree with a direct evaluation."""
    probes = set()
    for _, a, b, _ in ps:
        for v in (a, b):
            if v.is_finite:
                probes.update([v, v - sp.Rational(1, 7), v + sp.Rational(1, 7)])
    probes.update(sp.Rational(n, 3) for n in range(-30, 31))
    for v in probes:
        inside = False
        for l, a, b, r in ps:
            lo_ok = (v > a) or (v == a and l in "[{")
            hi_ok = (v < b) or (v == b and r in "]}")
            inside = inside or (lo_ok and hi_ok)
        assert inside == holds(case, v), (case, v, ps)


def end(v):
    if v == sp.oo:
        return "oo"
    if v == -sp.oo:
        return "-oo"
    return "%.15g" % float(v)


def main():
    lines = ["# Generated by tools/oracles/solve_set_oracle.py; do not edit."]
    for title, cases in [("Absolute values on whole pieces of the line", abs_cases()),
                         ("Inequalities with a cancelled factor", rational_cases()),
                         ("Even powers over odd roots", power_cases()),
                         ("Fraction powers of x against whole powers (real odd roots)", fraction_power_cases())]:
        lines.append("# " + title)
        seen = set()
        for command, case in cases:
            if command in seen:
                continue
            seen.add(command)
            s, _ = solution_set(case)
            ps = pieces(s)
            check(case, ps)
            shown = []
            for l, a, b, r in ps:
                shown.append("{%s}" % end(a) if l == "{" else "%s%s,%s%s" % (l, end(a), end(b), r))
            lines.append("%s => %s" % (command, " ; ".join(shown)))
    with open(OUT, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
