#!/usr/bin/env python3
"""Writes tools/oracles/solve/fraction_powers.txt: solve lines with two or
three powers of x, at least one a fraction power x^(m/k), with their real
solution sets in Real mode (the real k-th root for odd k, no value below 0
for even k).

Families, drawn with a fixed seed plus the hand cases written out below:
  - c1*x^e1 + c2*x^e2 [+ c3*x^e3] = 0 with small integer or half
    coefficients, exponents m/k (k up to 7) and whole powers, and a constant
    term in some;
  - x^(3/2) + x^(1/2) = c, x^(1/2) - x^(1/4) = c and the like over c.
The set is found twice, independently:
  - SymPy's solveset over the reals on the equation written with
    real_root (odd k) and with the principal root of a non-negative
    variable (even k), where solveset gives a finite set;
  - the real roots of the polynomial in t after x = t^L (L the least common
    multiple of the denominators; t >= 0 when L is even), SymPy's exact
    real_roots, mapped back by x = t^L.
Lines where solveset answers and the two disagree stop the script. Every
root is then put back into the original at 40 digits (mpmath), and the
original is sampled for sign changes between the roots, so that a root
missing from both would show.
Complex mode (a sample of the same lines): every root of the polynomial in
t (mpmath's polyroots at 40 digits), x = t^L, kept where the equation holds
with principal powers at 40 digits.
Other forms of the same equations (Standard, a sample plus hand cases):
the expression alone (meaning expression = 0), the not-equal (every x
where the powers are real less the roots: the pieces of x >= 0 beside an
even root, else x<>v for each root), 2*(f)=0, (f)*(x-2)=0 (2 added),
(f)^2=0, and f^2 written out in powers of x, whose polynomial in t has
every root twice; its roots are found on the square and must be the
roots of f.
Line format (as tools/oracles/solve/solve_sets.txt):
    <casline input> => {v} ; {v} ...
an empty right side: no solution; a complex root is written {re|im}.
Decimal mode with the coefficients typed as decimals (5.0, -1.5): the same
lines, whose reals are made exact before solving, so the same sets.
Never-zero factors (Standard and Decimal): e^(x), e^(-x), 2^x and e^(x^2)
times a drawn equation; e^u never vanishes, so the set is the drawn one's.
Expanded products (Standard): two drawn factors multiplied and written out
term by term, so that no product is left for the solver to see; the set is
found on the written-out terms.
Complex mode, more (principal powers, as above): the lines whose
polynomial in t is of degree 9 to 30 or is one in t^step, and a sample of
drawn lines not in the first Complex group.
Large cofactors (Standard and Decimal): (x^5+1) or x^7 times a factor
whose roots are large; each root is put back at 40 digits.
Cancelling roots (Standard and Decimal): small roots whose exact form
p + q*sqrt(n) nearly cancels, of fraction-power and plain quadratics with
a large middle coefficient, and a never-zero factor 2^x beside a root
where it overflows (x = 8000). Complex mode, last: lines whose exact
candidates are large nested radicals. Quadratics whose b^2 - 4ac passes the
decimal range, their small root to every digit.
"#! decimal", "#! complex" and "#! standard" set casline's mode for the
lines after them; "digits" after the mode asks every printed root to be
within 2e-9 of its own size, not of 1. Values to 15 digits.
tools/casline/tests/solve_set_vectors.cpp runs each input in approx(...)
and compares the printed roots with these.
Run with python3-sympy:  python3 tools/oracles/solve_fraction_power_oracle.py
"""
import math
import os
import random
import signal

import mpmath as mp
import sympy as sp

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "solve", "fraction_powers.txt")

x = sp.Symbol("x", real=True)
t = sp.Symbol("t", real=True)
R = random.Random(20261216)
mp.mp.dps = 40


def real_power(v, e):
    """x^e with the real odd root of a negative x; None where no real value."""
    e = sp.Rational(e)
    if v == 0:
        return mp.mpf(0) if e > 0 else None
    if v < 0:
        if e.q % 2 == 0:
            return None
        return (-1) ** int(e.p % 2) * mp.power(-v, mp.mpf(e.p) / e.q)
    return mp.power(v, mp.mpf(e.p) / e.q)


def value(terms, v):
    total = mp.mpf(0)
    scale = mp.mpf(0)
    for c, e in terms:
        p = real_power(v, e) if e != 0 else mp.mpf(1)
        if p is None:
            return None, None
        total += mp.mpf(sp.Rational(c).p) / sp.Rational(c).q * p
        scale += abs(p * sp.Rational(c))
    return total, scale


def substitution_roots(terms):
    L = 1
    for _, e in terms:
        L = L * sp.Rational(e).q // math.gcd(L, sp.Rational(e).q)
    poly = sp.Poly(sum(sp.Rational(c) * t ** int(sp.Rational(e) * L) for c, e in terms), t)
    roots = set()
    for r in poly.real_roots():
        if L % 2 == 0 and r < 0:
            continue
        xv = r ** L
        if xv == 0 and any(sp.Rational(e) <= 0 for _, e in terms):
            continue
        roots.add(sp.nsimplify(xv) if xv.is_rational else xv)
    return sorted(roots, key=lambda r: float(sp.N(r, 30)))


class Slow(Exception):
    pass


def _alarm(*_):
    raise Slow()


def solveset_roots(terms):
    """SymPy's own answer, or None when it gives no finite set in time."""
    even = any(sp.Rational(e).q % 2 == 0 for _, e in terms)
    y = sp.Symbol("y", nonnegative=True) if even else x

    def power(e):
        e = sp.Rational(e)
        if e.q == 1:
            return y ** e.p
        return sp.real_root(y, e.q) ** e.p if e.q % 2 else y ** e

    expr = sum(sp.Rational(c) * power(e) for c, e in terms)
    domain = sp.Interval(0, sp.oo) if even else sp.S.Reals
    signal.signal(signal.SIGALRM, _alarm)
    signal.alarm(8)
    try:
        s = sp.solveset(sp.Eq(expr, 0), y, domain)
    except (Slow, NotImplementedError, ValueError, TypeError):
        return None
    finally:
        signal.alarm(0)
    if not isinstance(s, sp.FiniteSet):
        return None
    return sorted(s, key=lambda r: float(sp.N(r, 30)))


def check(terms, roots):
    """Each root holds at 40 digits; no sign change of the original is left
    between or beyond them on a sample of the line."""
    for r in roots:
        v = mp.mpf(sp.N(r, 45))
        total, scale = value(terms, v)
        assert total is not None and abs(total) <= mp.mpf(10) ** -25 * max(1, scale), (terms, r, total)
    even = any(sp.Rational(e).q % 2 == 0 for _, e in terms)
    probes = [mp.mpf(k) / 64 for k in range(-640, 641)] + [mp.mpf(s) * 10 ** k for s in (1, -1) for k in range(-4, 5)]
    probes = sorted(set(p for p in probes if not (even and p < 0) and p != 0))
    known = [mp.mpf(sp.N(r, 45)) for r in roots]
    previous = None
    for p in probes:
        total, _ = value(terms, p)
        if previous is not None and total is not None and previous[1] * total < 0:
            a, b = previous[0], p
            assert any(a <= k <= b for k in known), (terms, a, b)
        if total is not None:
            previous = (p, total)


def principal_value(terms, v):
    """The left side with principal powers at a complex v, and its size."""
    total = mp.mpc(0)
    scale = mp.mpf(0)
    for c, e in terms:
        e = sp.Rational(e)
        if v == 0:
            p = mp.mpc(0) if e > 0 else mp.mpc(1)
        else:
            p = mp.exp(mp.mpf(e.p) / e.q * mp.log(v))
        c = mp.mpf(sp.Rational(c).p) / sp.Rational(c).q
        total += c * p
        scale += abs(c * p)
    return total, scale


def complex_roots(terms):
    """Complex mode: every root of the polynomial in t (mpmath's polyroots
    at 40 digits), x = t^L, kept where the equation holds with principal
    powers at 40 digits; each x once. None when the degree is above 30."""
    L = 1
    for _, e in terms:
        L = L * sp.Rational(e).q // math.gcd(L, sp.Rational(e).q)
    poly = sp.Poly(sum(sp.Rational(c) * t ** int(sp.Rational(e) * L) for c, e in terms), t)
    low = min(int(sp.Rational(e) * L) for _, e in terms)
    reduced = sp.Poly(sp.expand(poly.as_expr() / t ** low), t)
    if reduced.degree() > 30:
        return None
    coefficients = [mp.mpf(sp.Rational(c).p) / sp.Rational(c).q for c in reduced.all_coeffs()]
    ts = mp.polyroots(coefficients, maxsteps=400, extraprec=200) if reduced.degree() > 0 else []
    candidates = list(ts) + ([mp.mpc(0)] if low > 0 else [])
    found = []
    for r in candidates:
        xv = mp.mpc(r) ** L
        total, scale = principal_value(terms, xv)
        if abs(total) > mp.mpf(10) ** -25 * max(1, scale):
            continue
        if any(abs(xv - f) <= mp.mpf(10) ** -20 * max(1, abs(xv)) for f in found):
            continue
        found.append(xv)
    return sorted(found, key=lambda z: (float(z.real), float(z.imag)))


def text_of(c):
    c = sp.Rational(c)
    return str(c) if c.q == 1 else "%d/%d" % (c.p, c.q)


def decimal_text_of(c):
    """c as a typed decimal (5.0, -1.5); None when it has no short one."""
    c = sp.Rational(c)
    q = c.q
    while q % 2 == 0:
        q //= 2
    while q % 5 == 0:
        q //= 5
    if q != 1:
        return None
    text = format(sp.N(c, 20), "f").rstrip("0")
    return text + "0" if text.endswith(".") else text


def command(terms, number_text=text_of):
    """c1*x^e1 + ... = -(last term), the way a person types it."""
    def term(c, e):
        e = sp.Rational(e)
        power = "1" if e == 0 else ("x" if e == 1 else ("x^%d" % e.p if e.q == 1 else "x^(%d/%d)" % (e.p, e.q)))
        if e == 0:
            return "(%s)" % number_text(c)
        return "(%s)*%s" % (number_text(c), power)
    left = "+".join(term(c, e) for c, e in terms[:-1])
    c, e = terms[-1]
    return "solve(%s=%s,x)" % (left, term(-sp.Rational(c), e))


def expression(terms):
    """c1*x^e1 + ... + ck*x^ek, all on one side."""
    def term(c, e):
        e = sp.Rational(e)
        if e == 0:
            return "(%s)" % text_of(c)
        power = "x" if e == 1 else ("x^%d" % e.p if e.q == 1 else "x^(%d/%d)" % (e.p, e.q))
        return "(%s)*%s" % (text_of(c), power)
    return "+".join(term(c, e) for c, e in terms)


def squared(terms):
    """The terms of f^2, written out in powers of x."""
    out = {}
    for c1, e1 in terms:
        for c2, e2 in terms:
            e = sp.Rational(e1) + sp.Rational(e2)
            out[e] = out.get(e, 0) + sp.Rational(c1) * sp.Rational(c2)
    return [(c, e) for e, c in sorted(out.items()) if c != 0]


def shown_set(roots):
    return " ; ".join("{%.15g}" % float(sp.N(r, 30)) for r in roots)


def except_pieces(roots):
    """The pieces of x >= 0 without the (non-negative) roots."""
    ends = [float(sp.N(r, 30)) for r in roots]
    out, low, low_in = [], 0.0, True
    for r in ends:
        if r > low:
            out.append("%s%.15g,%.15g)" % ("[" if low_in else "(", low, r))
        low, low_in = r, False
    out.append("%s%.15g,oo)" % ("[" if low_in else "(", low))
    return " ; ".join(out)


def other_form_rows(terms):
    """The lines of the other forms of f = 0 with their oracle sets."""
    roots = substitution_roots(terms)
    check(terms, roots)
    f = expression(terms)
    rows = ["solve(%s,x) => %s" % (f, shown_set(roots))]
    # Every x where the powers are real less the roots: beside an even root
    # the pieces of x >= 0 between the roots, else the roots as points.
    even = any(sp.Rational(e).q % 2 == 0 for _, e in terms)
    rows.append("%s => %s" % (command(terms).replace("=", "<>", 1),
                              except_pieces(roots) if even else (shown_set(roots) or "(-oo,oo)")))
    rows.append("solve(2*(%s)=0,x) => %s" % (f, shown_set(roots)))
    with_two = sorted(set(roots) | {sp.Integer(2)}, key=lambda r: float(sp.N(r, 30)))
    rows.append("solve((%s)*(x-2)=0,x) => %s" % (f, shown_set(with_two)))
    rows.append("solve((%s)^2=0,x) => %s" % (f, shown_set(roots)))
    return rows


def double_row(terms):
    """f^2 written out: its roots, found on the square, are f's."""
    square = squared(terms)
    roots = substitution_roots(square)
    mine = substitution_roots(terms)
    assert [float(sp.N(r, 30)) for r in roots] == [float(sp.N(r, 30)) for r in mine], terms
    return "solve(%s=0,x) => %s" % (expression(square), shown_set(roots))


OTHER_HAND = [
    [(3, 2), (1, 5), (-2, "15/7")],
    [(sp.Rational(1, 2), 2), (1, "4/3"), (-1, 0)],
    [(-2, "1/3"), (1, 3), (-1, 0)],
    [(1, "5/3"), (-1, "1/3"), (-1, 0)],
    [(1, "1/2"), (-1, "1/4"), (1, 0)],
]

DOUBLE_HAND = [
    [(1, "5/3"), (-1, "1/3"), (-1, 0)],
    [(1, "5/3"), (-2, "1/3"), (3, 0)],
    [(1, "5/3"), (-3, "1/3"), (-1, 0)],
    [(1, "7/5"), (-2, "1/5"), (1, 0)],
    [(1, "3/2"), (-3, "1/2"), (1, 0)],
]


def other_forms(cases):
    """The section of other forms: hand cases, then a sample of the draws."""
    pick = random.Random(20261215)
    lines = ["# The expression, not-equal, multiple, product and power forms, and written-out squares (Standard)",
             "#! standard"]
    for h in OTHER_HAND:
        lines.extend(other_form_rows([(sp.Rational(c), sp.Rational(e)) for c, e in h]))
    lines.append("solve((x^(5/3)-x^(1/3)-1)*(x^2+1)=0,x) => %s" % shown_set(substitution_roots(
        [(1, sp.Rational(5, 3)), (-1, sp.Rational(1, 3)), (-1, 0)])))
    lines.append("solve(x^(1/3)*(x^(5/3)-x^(1/3)-1)=0,x) => {0} ; %s" % shown_set(substitution_roots(
        [(1, sp.Rational(5, 3)), (-1, sp.Rational(1, 3)), (-1, 0)])))
    drawn = [c for c in cases[len(HAND):] if max(sp.Rational(e) * degree_lcm(c) for _, e in c) <= 30]
    for terms in pick.sample(drawn, 14):
        lines.extend(other_form_rows(terms))
    for h in DOUBLE_HAND:
        lines.append(double_row([(sp.Rational(c), sp.Rational(e)) for c, e in h]))
    small = [c for c in drawn if max(sp.Rational(e) * degree_lcm(c) for _, e in c) <= 15]
    for terms in pick.sample(small, 14):
        lines.append(double_row(terms))
    return lines


def degree_lcm(terms):
    L = 1
    for _, e in terms:
        L = L * sp.Rational(e).q // math.gcd(L, sp.Rational(e).q)
    return L


def random_terms():
    count = R.choice([2, 2, 3, 3])
    terms = []
    for i in range(count):
        k = R.choice([1, 2, 2, 3, 3, 4, 5, 5, 6, 7])
        m = R.randint(1, 2 * k + 3)
        if i == count - 1 and R.random() < 0.4:
            k, m = 1, R.randint(0, 2)
        c = R.choice([1, 1, -1, 2, -2, 3, -3, sp.Rational(1, 2), sp.Rational(-1, 2)])
        terms.append((c, sp.Rational(m, k)))
    exps = [e for _, e in terms]
    if len(set(exps)) < len(exps) or all(e.q == 1 for e in exps):
        return None
    # Past this degree of the polynomial in t exact real roots cost minutes.
    L = 1
    for e in exps:
        L = L * e.q // math.gcd(L, e.q)
    if max(exps) * L > 60:
        return None
    return terms


HAND = [
    [(1, "1/2"), (1, "1/3"), (-2, 0)],
    [(1, "2/3"), (-3, "1/3"), (2, 0)],
    [(1, "1/2"), (-1, "1/4"), (-6, 0)],
    [(1, "3/2"), (-1, "1/2"), (1, 0)],
    [(1, "5/2"), (1, "1/2"), (1, 0)],
    [(-2, "5/2"), (2, "7/2"), (1, 1)],
    [(1, 2), (1, "8/5"), (-2, "2/3")],
    [(3, 2), (1, 5), (-2, "15/7")],
    [(sp.Rational(1, 2), 2), (1, "4/3"), (-1, 0)],
    [(-2, "1/3"), (1, 3), (-1, 0)],
    [(1, "1/2"), (-1, 1), (2, 0)],
    [(1, "1/3"), (-1, "1/5")],
    [(1, "1/6"), (-1, "1/4"), (-1, 0)],
] + [[(1, "3/2"), (1, "1/2"), (-c, 0)] for c in (-1, 0, 1, 2, 3, 10, sp.Rational(1, 2))] + [
    [(1, "1/2"), (-1, "1/4"), (-c, 0)] for c in (-1, sp.Rational(-1, 4), 0, 2, 12)]


EXP_FACTORS = ["_e^(x)", "_e^(-x)", "2^(x)", "_e^(x^2)"]


def never_zero_factor_rows(cases):
    """e^u*(f)=0 has f's roots: the factor only scales f."""
    pick = random.Random(20261217)
    hand = [(1, sp.Rational(5, 3)), (-1, sp.Rational(1, 3)), (-1, 0)]
    drawn = [c for c in cases[len(HAND):] if max(sp.Rational(e) * degree_lcm(c) for _, e in c) <= 30]
    lines = ["# A never-zero factor (e^u, 2^x) times an equation in fraction powers: the equation's roots",
             "#! standard"]
    for factor in EXP_FACTORS:
        lines.append("solve(%s*(%s)=0,x) => %s" % (factor, expression(hand), shown_set(substitution_roots(hand))))
    lines.append("solve(_e^(x)*(x^5-x-1)=0,x) => {%.15g}" % float(sp.real_roots(sp.Poly(t**5 - t - 1, t))[0]))
    for terms in pick.sample(drawn, 16):
        roots = substitution_roots(terms)
        check(terms, roots)
        lines.append("solve(%s*(%s)=0,x) => %s" % (pick.choice(EXP_FACTORS), expression(terms), shown_set(roots)))
    lines.append("#! decimal")
    for terms in pick.sample(drawn, 6):
        roots = substitution_roots(terms)
        lines.append("solve(%s*(%s)=0,x) => %s" % (pick.choice(EXP_FACTORS), expression(terms), shown_set(roots)))
    return lines


def product_terms(a, b):
    out = {}
    for c1, e1 in a:
        for c2, e2 in b:
            e = sp.Rational(e1) + sp.Rational(e2)
            out[e] = out.get(e, 0) + sp.Rational(c1) * sp.Rational(c2)
    return [(c, e) for e, c in sorted(out.items(), reverse=True) if c != 0]


EXPANDED_HAND = [
    ([(1, "1/5"), (1, 0)], [(1, "6/5"), (5, "3/5"), (2, 0)]),
    ([(2, "5/7"), (-1, 0)], [(1, "6/7"), (3, "3/7"), (-2, 0)]),
    ([(1, "1/3"), (-2, 0)], [(1, "4/3"), (4, "2/3"), (1, 0)]),
]


# Written-out products with a root whose exact form is a difference of two
# large radicals: x^(2/7) + 5x^(1/7) + 1 = 0 has x = -57965/2 +
# 12649*sqrt(21)/2 = -1.7e-5, of which 13 digits of each part keep too few
# after cancelling. They stand among the drawn products, and again with
# every digit checked among the cancelling rows.
CANCELLING = [([(1, "2/7"), (5, "1/7"), (1, 0)], [(1, "2/7"), (2, 0)])]


def expanded_product_rows():
    """(f1)*(f2) written out: every real root of either factor."""
    pick = random.Random(20261218)
    lines = ["# Two factors multiplied and written out term by term (Standard)", "#! standard"]
    pairs = [([(sp.Rational(c), sp.Rational(e)) for c, e in a], [(sp.Rational(c), sp.Rational(e)) for c, e in b])
             for a, b in EXPANDED_HAND]
    while len(pairs) < 24:
        k = pick.choice([3, 5, 7])
        a = [(1, sp.Rational(pick.randint(1, 2), k)), (pick.choice([1, -1, 2, -2]), 0)]
        m = pick.randint(1, 3)
        b = [(1, sp.Rational(2 * m, k)), (pick.choice([1, 3, 4, 5, -3]), sp.Rational(m, k)),
             (pick.choice([1, 2, -1, -2]), 0)]
        pairs.append((a, b))
    for a, b in pairs:
        terms = product_terms(a, b)
        roots = substitution_roots(terms)
        check(terms, roots)
        lines.append("solve(%s=0,x) => %s" % (expression(terms), shown_set(roots)))
    return lines


def large_cofactor_rows():
    """Roots whose cofactor is large at them, put back at 40 digits."""
    rows = [
        ("solve((x^5+1)*(x^(1/3)-5-sqrt(3))=0,x)", (x**5 + 1) * (sp.real_root(x, 3) - 5 - sp.sqrt(3)),
         [sp.Integer(-1), (5 + sp.sqrt(3)) ** 3]),
        ("solve((x^5+1)*(x^(1/3)-4-sqrt(2))=0,x)", (x**5 + 1) * (sp.real_root(x, 3) - 4 - sp.sqrt(2)),
         [sp.Integer(-1), (4 + sp.sqrt(2)) ** 3]),
        ("solve(x^7*(-x^(15/7)+3*x^(13/7))=0,x)", x**7 * (-sp.real_root(x, 7) ** 15 + 3 * sp.real_root(x, 7) ** 13),
         [-sp.Integer(27) * sp.sqrt(3), sp.Integer(0), sp.Integer(27) * sp.sqrt(3)]),
    ]
    square = squared([(1, sp.Rational(2, 5)), (-5, sp.Rational(1, 5)), (1, 0)])
    upper = [(c, e + sp.Rational(6, 5)) for c, e in square]
    roots = substitution_roots(upper)
    check(upper, roots)
    rows.append(("solve(%s=0,x)" % expression(upper), None, roots))
    lines = ["# A large cofactor beside the roots", "#! standard"]
    decimal = ["#! decimal"]
    for line, f, roots in rows:
        for r in roots:
            if f is not None:
                value = f.subs(x, r)
                size = sum(abs(term.subs(x, r)) for term in sp.Add.make_args(sp.expand(f)))
                assert abs(sp.N(value, 40)) <= sp.Float(10) ** -25 * max(1, sp.N(size, 40)), (line, r)
        roots = sorted(set(roots), key=lambda r: float(sp.N(r, 30)))
        lines.append("%s => %s" % (line, shown_set(roots)))
        decimal.append("%s => %s" % (line, shown_set(roots)))
    return lines + decimal


COMPLEX_HAND = [
    [(-1, 2), (5, "5/7"), (-1, 0)],
    [(-1, 3), (5, "1/3"), (-1, 0)],
    [(-2, "12/5"), (5, "1/5"), (1, 0)],
    [(1, "6/5"), (1, "3/5"), (3, 0)],
    [(1, "9/7"), (-2, "2/7"), (1, 0)],
]


def complex_more_rows(cases):
    """Complex mode: hand lines of high degree in t, then drawn ones."""
    lines = ["# Complex mode: high degree in t and t^step splits", "#! complex"]
    chosen = [[(sp.Rational(c), sp.Rational(e)) for c, e in h] for h in COMPLEX_HAND]
    chosen += [c for c in cases[1::3] if degree_lcm(c) > 1][:20]
    for terms in chosen:
        roots = complex_roots(terms)
        if roots is None:
            continue
        shown = " ; ".join("{%.15g|%.15g}" % (float(z.real), float(z.imag)) for z in roots)
        lines.append("%s => %s" % (command(terms), shown))
    return lines


def domain_rows():
    """A square-root factor beside a plain cubic: its roots below 0 have no
    real square root, so they are no roots of the typed equation."""
    lines = ["# A square root beside a plain polynomial factor: roots outside the domain left out", "#! standard"]
    for cubic in (t**3 - 5 * t + 3, t**3 - 7 * t - 5):
        roots = [r for r in sp.Poly(cubic, t).real_roots() if r >= 0] + [sp.Integer(1)]
        roots = sorted(set(roots), key=lambda r: float(sp.N(r, 30)))
        text = str(sp.expand(cubic)).replace("**", "^").replace("t", "x").replace(" ", "")
        lines.append("solve((x^(1/2)-1)*(%s)=0,x) => %s" % (text, shown_set(roots)))
    return lines


UNDERFLOW_HAND = [
    ("2^(x)", [(1, 2), (5, "9/5"), (3, 1), (-1, 0)]),
    ("_e^(-x)", [(1, "9/7"), (5, "8/7"), (-1, "1/7")]),
    ("_e^(x)", [(1, "3/7"), (3, "2/7"), (1, 0)]),
]


def underflow_rows():
    """A never-zero factor that underflows at a root (2^-3140): the root
    is the equation's all the same."""
    lines = ["# A never-zero factor that underflows at a root of the equation beside it", "#! standard"]
    for factor, h in UNDERFLOW_HAND:
        terms = [(sp.Rational(c), sp.Rational(e)) for c, e in h]
        roots = substitution_roots(terms)
        check(terms, roots)
        lines.append("solve(%s*(%s)=0,x) => %s" % (factor, expression(terms), shown_set(roots)))
    return lines


def cancelling_section(mode, cases):
    """Rows of exact roots p + q*sqrt(n) whose parts nearly cancel, each
    printed root within 2e-9 of its own size ("digits" on the mode line)."""
    lines = ["#! %s digits" % mode]
    for terms in cases:
        roots = substitution_roots(terms)
        check(terms, roots)
        lines.append("%s => %s" % (command(terms), shown_set(roots)))
    return lines


def cancelling_rows():
    """Small roots after cancellation: a*x^(2/L) + b*x^(1/L) + c = 0 and
    a*x^2 + b*x + c = 0 with a large middle coefficient b, and a never-zero
    factor beside a large root."""
    pick = random.Random(20261219)

    def quadratic(a, b, c, k):
        return [(sp.Integer(a), sp.Rational(2, k)), (sp.Integer(b), sp.Rational(1, k)), (sp.Integer(c), 0)]

    hand = [quadratic(1, 23, 1, 3), quadratic(1, -30, 1, 4), quadratic(1, 37, 2, 3), quadratic(1, 5, 1, 7),
            [(-2, sp.Rational(12, 7)), (5, sp.Rational(11, 7)), (1, sp.Rational(10, 7)), (-6, sp.Rational(2, 7)),
             (15, sp.Rational(1, 7)), (3, 0)],
            [(3, sp.Rational(11, 7)), (15, sp.Rational(10, 7)), (-3, sp.Rational(9, 7)), (-2, sp.Rational(3, 7)),
             (-10, sp.Rational(2, 7)), (2, sp.Rational(1, 7))],
            [(1, 2), (-10, sp.Rational(9, 5)), (27, sp.Rational(8, 5)), (-10, sp.Rational(7, 5)), (1, sp.Rational(6, 5))],
            [(-1, sp.Rational(8, 7)), (5, 1), (3, sp.Rational(6, 7))]]
    middles = [10, 37, 101, 1010, 3000, 12345, 10**5, 777777]
    drawn = []
    while len(drawn) < 8:
        terms = quadratic(pick.choice([1, 2, 3, -1, 5]), pick.choice([-1, 1]) * pick.choice(middles),
                          pick.choice([1, 2, -3, 7, 11, -5]), pick.choice([3, 5]))
        if terms not in drawn and terms not in hand:
            drawn.append(terms)
    plain = [quadratic(1, 777777, 1, 1), quadratic(1, -100000, 1, 1), quadratic(1, -1010, 1, 1)]
    while len(plain) < 11:
        terms = quadratic(pick.choice([1, 2, 3, -1, 5]), pick.choice([-1, 1]) * pick.choice(middles),
                          pick.choice([1, 2, -3, 7, 11, -5]), 1)
        if terms not in plain:
            plain.append(terms)
    lines = ["# Small roots whose exact form cancels (p + q*sqrt(n), the parts nearly equal); every digit shown"]
    products = [product_terms([(sp.Rational(c), sp.Rational(e)) for c, e in a],
                              [(sp.Rational(c), sp.Rational(e)) for c, e in b]) for a, b in CANCELLING]
    lines += cancelling_section("standard", hand + drawn[:5] + products)
    lines.append("solve((x^2+1)*(%s)=0,x) => %s" % (expression(hand[0]), shown_set(substitution_roots(hand[0]))))
    lines += cancelling_section("decimal", hand[:4] + hand[6:] + drawn[5:] + plain + products)
    lines.extend(overflow_factor_rows())
    return lines


def written_out(factor, terms):
    """factor*(c1*x^e1 + ...) written out: (c1)*factor*x^e1 + ..."""
    def term(c, e):
        e = sp.Rational(e)
        if e == 0:
            return "(%s)*%s" % (text_of(c), factor)
        power = "x" if e == 1 else "x^(%d/%d)" % (e.p, e.q) if e.q != 1 else "x^%d" % e.p
        return "(%s)*%s*%s" % (text_of(c), factor, power)
    return "+".join(term(c, e) for c, e in terms)


def overflow_factor_rows():
    """A never-zero factor beside a root where it overflows (2^x at x =
    8000): typed as a product and written out, the roots of the rest."""
    lines = ["# A never-zero factor beside a root where it overflows"]
    for mode in ("standard", "decimal"):
        lines.append("#! %s digits" % mode)
        for factor, terms in (("2^(x)", [(1, sp.Rational(1, 3)), (-20, 0)]),
                              ("2^(x)", [(-1, sp.Rational(8, 7)), (5, 1), (3, sp.Rational(6, 7))]),
                              ("_e^(x)", [(1, sp.Rational(1, 3)), (-20, 0)])):
            roots = substitution_roots(terms)
            check(terms, roots)
            lines.append("solve(%s*(%s)=0,x) => %s" % (factor, expression(terms), shown_set(roots)))
        for factor, terms in (("2^(x)", [(1, sp.Rational(1, 3)), (-20, 0)]),
                              ("3^(x)", [(1, sp.Rational(1, 2)), (-80, 0)]),
                              ("2^(x)", [(-1, sp.Rational(8, 7)), (5, 1), (3, sp.Rational(6, 7))])):
            roots = substitution_roots(terms)
            check(terms, roots)
            lines.append("solve(%s=0,x) => %s" % (written_out(factor, terms), shown_set(roots)))
    return lines


def large_candidate_rows():
    """Complex mode: equations whose exact candidates are large nested
    radicals (a sextic in t), checked against principal powers as above."""
    lines = ["# Complex mode: large exact candidates", "#! complex"]
    hand = [[(3, 3), (3, sp.Rational(8, 3)), (1, sp.Rational(1, 3)), (1, 0)],
            [(2, 4), (-6, 3), (-1, sp.Rational(5, 2)), (3, sp.Rational(3, 2)), (5, 1), (-15, 0)]]
    for terms in hand:
        terms = [(sp.Rational(c), sp.Rational(e)) for c, e in terms]
        roots = complex_roots(terms)
        shown = " ; ".join("{%.15g|%.15g}" % (float(z.real), float(z.imag)) for z in roots)
        lines.append("%s => %s" % (command(terms), shown))
    roots = complex_roots([(sp.Rational(c), sp.Rational(e)) for c, e in hand[0]])
    shown = " ; ".join("{%.15g|%.15g}" % (float(z.real), float(z.imag)) for z in roots)
    lines.append("solve((%s)*(x+2)=0,x) => {-2|0} ; %s" % (expression(hand[0]), shown))
    return lines


def huge_radicand_rows():
    """Quadratics whose b^2 - 4ac passes the decimal range (about 1e308)
    while both roots stay in it: the small root -c/(a x_big) to every
    digit. Typed as a person would, with powers of ten."""
    hand = [("1", "10^155", "1"), ("1", "7*10^180", "2"), ("2", "4*10^175", "2"),
            ("10^(-200)", "10^60", "1"), ("3", "-5*10^200", "7")]
    pick = random.Random(20261215)
    drawn = []
    while len(drawn) < 8:
        j = pick.choice(range(0, 201, 10))
        k = pick.choice(range(100, 301, 10))
        c = pick.choice([1, 2, -3, 7, -11])
        a, b = sp.Rational(1, 10 ** j), sp.Integer(10) ** k
        if 2 * k + j < 310 or not 1e-300 < abs(float(c / b)) or abs(b / a) > sp.Integer(10) ** 300:
            continue
        row = ("1/10^%d" % j if j else "1", "10^%d" % k, str(c))
        if row not in drawn:
            drawn.append(row)
    lines = ["# Radicands past the decimal range: the small root to every digit"]
    for mode, rows in (("standard", hand), ("decimal", hand + drawn)):
        lines.append("#! %s digits" % mode)
        for a, b, c in rows:
            ea, eb, ec = (sp.sympify(v.replace("^", "**")) for v in (a, b, c))
            # At 900 digits: at 30, sympy's value of the small root cancels too.
            roots = [sp.Float(sp.N(r, 900), 900) for r in sp.solve(ea * t ** 2 + eb * t + ec, t)]
            roots.sort()
            with mp.workdps(1000):
                for r in roots:
                    v = mp.mpf(r)
                    total = mp.mpf(sp.N(ea, 900)) * v * v + mp.mpf(sp.N(eb, 900)) * v + mp.mpf(sp.N(ec, 900))
                    assert abs(total) <= mp.mpf(10) ** -600 * max(abs(mp.mpf(sp.N(eb, 900)) * v), 1), (a, b, c, r)
            lines.append("solve(%s*x^2+(%s)*x+(%s)=0,x) => %s" % (a, b, c, " ; ".join("{%.15g}" % float(r) for r in roots)))
    return lines


def lift_overflow_rows():
    """Polynomials with tiny or huge coefficients whose factors cannot be
    lifted within the integers' range, while their roots are in it: solved
    whole, every root to every digit."""
    hand = ["x^2+(7/10^150)*x+(3/10^310)", "x^2-(3/10^200)", "x^2+x+(3/10^300)",
            "5*x^2-(2/10^120)*x-(7/10^250)", "(10^(-200))*x^2-x-1",
            "x^3+(7/10^150)*x^2+(3/10^310)*x"]
    lines = ["# Factors beyond the integers' range: the polynomial solved whole"]
    for mode in ("standard", "decimal"):
        lines.append("#! %s digits" % mode)
        for poly in hand:
            expr = sp.sympify(poly.replace("^", "**"), locals={"x": t})
            roots = sorted(sp.Float(sp.N(r, 900), 900) for r in sp.solve(expr, t))
            with mp.workdps(1000):
                for r in roots:
                    assert abs(mp.mpf(sp.N(expr.subs(t, r), 900))) <= mp.mpf(10) ** -600, (poly, r)
            lines.append("solve(%s=0,x) => %s" % (poly, " ; ".join("{%.15g}" % float(r) for r in roots)))
    return lines


def principal_complex_rows():
    """Complex mode: polynomials in t = x^(1/L) whose roots t reach one x
    many times (t^10 = -3 gives x = ±i√3 from each of its ten roots), or
    whose roots over radicals outgrow the answer's room: each root once."""
    hand = [[(3, "7/2"), (3, 3), (1, 2), (1, "3/2"), (2, "1/2"), (2, 0)],
            [(-2, "12/5"), (5, "11/5"), (1, 2), (-6, "2/5"), (15, "1/5"), (3, 0)],
            [(1, 2), (3, 0)], [(1, "4/3"), (-2, "2/3"), (5, 0)]]
    lines = ["# Complex mode: one x for the many roots t that reach it", "#! complex"]
    for h in hand:
        terms = [(sp.Rational(c), sp.Rational(e)) for c, e in h]
        # A part below 1e-30 of the root is polyroots' noise.
        roots = [mp.chop(z, tol=mp.mpf(10) ** -30 * abs(z)) for z in complex_roots(terms)]
        shown = " ; ".join("{%.15g|%.15g}" % (float(mp.re(z)), float(mp.im(z))) for z in roots)
        lines.append("%s => %s" % (command(terms), shown))
    return lines


def main():
    cases = []
    seen = set()
    for h in HAND:
        cases.append([(sp.Rational(c), sp.Rational(e)) for c, e in h if c != 0])
    while len(cases) < 260:
        terms = random_terms()
        if terms is not None:
            cases.append(terms)
    lines = ["# Generated by tools/oracles/solve_fraction_power_oracle.py; do not edit."]
    rows = {"standard": [], "decimal": []}
    for i, terms in enumerate(cases):
        line = command(terms)
        if line in seen:
            continue
        seen.add(line)
        roots = substitution_roots(terms)
        other = solveset_roots(terms)
        if other is not None:
            a = [float(sp.N(r, 30)) for r in roots]
            b = [float(sp.N(r, 30)) for r in other]
            if len(a) != len(b) or any(abs(p - q) > 1e-12 * max(1, abs(q)) for p, q in zip(a, b)):
                raise SystemExit("solveset and the substitution differ on %s: %s %s" % (line, a, b))
        check(terms, roots)
        shown = " ; ".join("{%.15g}" % float(sp.N(r, 30)) for r in roots)
        # Every fourth drawn line runs in Decimal mode too.
        rows["decimal" if i % 4 == 3 else "standard"].append("%s => %s" % (line, shown))
    lines.append("# Two or three powers of x, fraction powers among them (Standard)")
    lines.append("#! standard")
    lines.extend(rows["standard"])
    lines.append("# Complex mode: principal powers, complex roots as {re|im}")
    lines.append("#! complex")
    complex_rows = 0
    for terms in cases[::3]:
        roots = complex_roots(terms)
        if roots is None:
            continue
        shown = " ; ".join("{%.15g|%.15g}" % (float(z.real), float(z.imag)) for z in roots)
        lines.append("%s => %s" % (command(terms), shown))
        complex_rows += 1
        if complex_rows == 60:
            break
    lines.append("# The same kind in Decimal mode")
    lines.append("#! decimal")
    lines.extend(rows["decimal"])
    lines.extend(other_forms(cases))
    lines.append("# Decimal mode, the coefficients typed as decimals: the same sets")
    lines.append("#! decimal")
    typed = 0
    for terms in cases[1::4]:
        if any(decimal_text_of(c) is None for c, _ in terms):
            continue
        lines.append("%s => %s" % (command(terms, decimal_text_of), shown_set(substitution_roots(terms))))
        typed += 1
        if typed == 50:
            break
    lines.extend(never_zero_factor_rows(cases))
    lines.extend(expanded_product_rows())
    lines.extend(large_cofactor_rows())
    lines.extend(complex_more_rows(cases))
    lines.extend(domain_rows())
    lines.extend(underflow_rows())
    lines.extend(cancelling_rows())
    lines.extend(large_candidate_rows())
    lines.extend(huge_radicand_rows())
    lines.extend(lift_overflow_rows())
    lines.extend(principal_complex_rows())
    with open(OUT, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
