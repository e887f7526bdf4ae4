#!/usr/bin/env python3
"""Writes tools/oracles/factor/exp_atoms.txt.

gcd, lcm and factor of polynomials in a power U = b^t (b = 2, 3, 5 or e),
typed with U written out as b^t, so that the engine's product simplifier
merges k*b^(n*t) into b^(n*t+m) whenever b^m divides k (5*5^t is 5^(t+1),
2*2^(2t) is 2^(2t+1)) and the engine has to see those powers as powers of
the same atom. SymPy computes every answer on the polynomials in the
symbol U and the answer is written back with U = b^t. Lines:
  gcd <A> | <B> | <G>        G = SymPy's gcd in U, made primitive, times the
                             gcd of the contents (for integer coefficients
                             SymPy's gcd itself)
  lcm <A> | <B> | <L>        L = SymPy's lcm, up to a constant
  fac <P> | <m1>: <F1> ; ... the factors of P in U other than U itself
                             and constants, each with its multiplicity
read by tools/casline/tests/exp_atom_vectors.cpp, which runs each line
through casline and compares by casline lines (a difference is 0 when
expanded, or at 16 values of t: every line stays below degree 16 in U).

Two sections: the inputs that the engine answered wrongly (gcd 1, or factor
returning its input) before the held atoms took the constant out of the
exponent, and a fixed-seed sample of random products.

Run:  python3 tools/oracles/exp_atom_gcd_oracle.py
      python3 tools/oracles/exp_atom_gcd_oracle.py --check build/bin/casline [N]
The second form writes nothing: it draws N (default 300) random products
of each kind, runs them through the casline given and has SymPy check each
answer with b^t replaced by U (gcd: a constant times SymPy's gcd; lcm: a
constant times SymPy's lcm; factor: multiplies back, and as many factors
in U as SymPy finds), then prints the wrong ones and the counts.

A third section holds gcd and lcm of powers past 32767 (x^40000 and x,
once gcd 1), which the polynomial gcd holds as one atom; SymPy answers on
the polynomials themselves. The sample is drawn with seed 6112 from
products c*b^E*A (b = x or x + 1, E from 0 to 100000, A a product of
small factors, some sharing a factor with b).
      python3 tools/oracles/exp_atom_gcd_oracle.py --check-large OLD NEW [N]
runs the found lines and N (default 400) draws through two caslines and
counts right, wrong and error lines in each, listing every line right in
OLD and not in NEW.
"""
import functools
import math
import os
import random
import re
import subprocess
import sys

import sympy

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "factor", "exp_atoms.txt")
T, U, X = sympy.symbols("t U x")

# Inputs once answered wrongly (gcd 1, factor returning its input):
# (base, exponent name, kind, P, Q) with P and Q polynomials in U.
FOUND_WRONG = [
    (5, T, "gcd", U**2 + 5 * U + 6, U + 3),
    (2, X, "gcd", 2 * U + 2, U + 1),
    (2, X, "gcd", 2 * U**3 - 2, U - 1),
    (2, X, "gcd", U, 2 * U),
    (2, X, "lcm", U, 2 * U),
    (sympy.E, X, "gcd", U, sympy.E * U),
    (sympy.E, X, "gcd", sympy.E * U**2 - sympy.E, U - 1),
    (5, T, "fac", U**2 + 5 * U + 6, None),
    (2, X, "fac", 2 * U**2 - 2, None),
    (sympy.E, X, "fac", sympy.E * U**2 - sympy.E, None),
    (sympy.E, X, "fac", sympy.E**2 * U + sympy.E**2, None),
    (5, T, "fac", -8 * U**5 - 2 * U**4 + 22 * U**3 - 8 * U**2 + 5 * U - 6, None),
    (5, T, "gcd", -8 * U**5 - 2 * U**4 + 22 * U**3 - 8 * U**2 + 5 * U - 6, -8 * U**3 - 10 * U**2 + 20 * U - 6),
    (2, T, "gcd", -4 * U**3 - 16 * U**2 + U + 4, 2 * U**2 + 4 * U - 16),
    (2, T, "gcd", 2 * U**3 + 6 * U**2 - 2 * U, 4 * U**2 - 8 * U),
    (3, T, "fac", 3 * U**3 + 10 * U**2 + 2 * U - 3, None),
    (3, T, "gcd", 3 * U**3 + 10 * U**2 + 2 * U - 3, U**2 - 9),
    (3, T, "fac", 3 * U**3 - 12 * U**2 + 9 * U, None),
    (2, T, "fac", -4 * U**3 + 2 * U - 2, None),
    (2, T, "fac", 2 * U**6 + 2 * U**5 - 22 * U**4 - 52 * U**3 + 2 * U**2 + 26 * U - 6, None),
    (5, T, "fac", 2 * U**7 + 5 * U**6 - 6 * U**5 - 18 * U**4 - 3 * U**3 + 6 * U**2 + 2 * U, None),
    (5, T, "gcd", 16 * U**4 + 40 * U**3 + 5 * U**2 - 28 * U - 12, -2 * U**3 - 8 * U**2 - 7 * U + 2),
    # A constant 1/2 and a negative one in the exponent: 2^(x-1) is U/2.
    (2, X, "gcd", U**2 / 2 - sympy.Rational(1, 2), U + 1),
    (2, X, "lcm", U / 2, U**2 + U),
]


def typed(expr, base, name):
    """A polynomial in U as the calculator's input, U written as base^name."""
    text = sympy.sstr(sympy.expand(expr.subs(U, base**name)))
    text = text.replace("**", "^").replace("exp(", "_e^(").replace(" ", "")
    return re.sub(r"\bE\b", "_e", text)


def factors_in_u(p):
    """The non-constant factors of p other than U, with multiplicities."""
    content, listed = sympy.factor_list(sympy.expand(p), U)
    back = content * sympy.Mul(*[f**m for f, m in listed])
    assert sympy.expand(back - p) == 0, p
    return [(f, m) for f, m in listed if f.has(U) and f != U]


def rational_content(p):
    """The gcd of the coefficients of p in U: gcd of the numerators over the
    lcm of the denominators (the content of 2^(2x)/2-1/2 is 1/2)."""
    coeffs = [sympy.Rational(c) for c in sympy.Poly(p, U).coeffs()]
    return sympy.Rational(functools.reduce(math.gcd, [c.p for c in coeffs]),
                          functools.reduce(math.lcm, [c.q for c in coeffs]))


def gcd_with_contents(p, q):
    """SymPy's gcd made primitive over the integers with a positive leading
    coefficient, times the gcd of the two contents: for integer
    coefficients SymPy's gcd itself."""
    if not all(c.is_Rational for c in sympy.Poly(p, U).coeffs() + sympy.Poly(q, U).coeffs()):
        return sympy.gcd(p, q)
    g = sympy.Poly(sympy.gcd(p, q), U)
    if g.is_ground:
        primitive = sympy.Integer(1)
    else:
        primitive = sympy.Poly(g.as_expr() / rational_content(g.as_expr()), U)
        primitive = primitive.as_expr() if primitive.LC() > 0 else -primitive.as_expr()
    c1, c2 = rational_content(p), rational_content(q)
    both = sympy.Rational(math.gcd(c1.p, c2.p), math.lcm(c1.q, c2.q))
    return sympy.expand(both * primitive)


def line(base, name, kind, p, q):
    # The test compares at 16 values of b^t: no polynomial on a line, and
    # no answer, may reach degree 16 in U.
    for poly in (p, q, sympy.lcm(p, q) if q is not None else None):
        assert poly is None or sympy.degree(poly, U) <= 15, poly
    if kind == "fac":
        listed = factors_in_u(p)
        assert listed, p
        return "fac %s | %s" % (typed(p, base, name),
                                " ; ".join("%d: %s" % (m, typed(f, base, name)) for f, m in listed))
    answer = gcd_with_contents(p, q) if kind == "gcd" else sympy.lcm(p, q)
    return "%s %s | %s | %s" % (kind, typed(p, base, name), typed(q, base, name), typed(answer, base, name))


def draws(rng, count):
    """(base, kind, P, Q): a product of two or three random polynomials in
    U and a second polynomial sharing the first factor."""
    def upoly(degree):
        lead = rng.choice([1, 2, 3, -2, 4])
        return sympy.expand(sum(rng.randint(-4, 4) * U**i for i in range(degree)) + lead * U**degree)
    out = []
    while len(out) < count:
        base = rng.choice([2, 2, 3, 5, sympy.E])
        fs = [upoly(rng.randint(1, 3)) for _ in range(rng.randint(2, 3))]
        p = sympy.expand(sympy.Mul(*fs))
        q = sympy.expand(fs[0] * upoly(rng.randint(1, 2)))
        if p.is_number or q.is_number:
            continue
        kind = rng.choice(["gcd", "gcd", "lcm", "fac"])
        if kind == "fac" and not factors_in_u(p):
            continue
        out.append((base, kind, p, q))
    return out


# Powers past 32767, which the polynomial gcd holds as one atom: gcd and
# lcm of products b^E * A with E past it. SymPy answers on the polynomials
# themselves (sparse in x and y); a linear base x + c is first moved to
# the name z = x + c, where SymPy's gcd does not expand its power.
Y, Z = sympy.symbols("y z")
LARGE_FOUND = [("gcd", X**40000, X), ("gcd", X**32768, X**2), ("gcd", (X + 1)**40000, (X + 1)**3),
               ("lcm", X**40000, X), ("gcd", X**40000 * Y, X * Y**2), ("lcm", (X - 2)**50000, (X - 2)**7 * (X + 3))]
LARGE_EXPONENTS = [0, 0, 1, 2, 3, 7, 32767, 32768, 40000, 65535, 65536, 100000]
# in x alone: SymPy takes seconds over a product in x and y of degree 40000
LARGE_PARTNERS = [X + 1, X - 2, 2 * X + 3, X**2 + 1, X**2 + X + 1, X**2 + X, X**3 - 2]


def shift_of(p, q):
    """c when every power past 32767 in p and q has the base x + c."""
    shifts = set()
    for e in (p, q):
        for f in sympy.Mul.make_args(e):
            b, k = f.as_base_exp()
            if k.is_Integer and k > 32767:
                poly = sympy.Poly(b, X) if b.free_symbols == {X} else None
                if poly is None or poly.degree() != 1 or poly.LC() != 1:
                    return None
                shifts.add(poly.nth(0))
    return shifts.pop() if len(shifts) == 1 else None


def large_answer(kind, p, q):
    c = shift_of(p, q)
    if c not in (None, 0):
        moved = [sympy.factor(e.subs(X, Z - c)) for e in (p, q)]
        answer = sympy.gcd(*moved) if kind == "gcd" else sympy.lcm(*moved)
        return sympy.factor(answer).subs(Z, X + c)
    return sympy.factor(sympy.gcd(p, q) if kind == "gcd" else sympy.lcm(p, q))


def large_text(e):
    return sympy.sstr(e).replace("**", "^").replace(" ", "")


def shares_with_base(p, q):
    """Whether a factor beside a power past 32767 shares a factor with its
    base (x^2+x beside x^40000): the engine answers Overflow there, as it
    cannot show the exponents' answer right; the vector file keeps the
    lines it answers."""
    bases, others = set(), set()
    for e in (p, q):
        for f in sympy.Mul.make_args(e):
            b, k = f.as_base_exp()
            (bases if k.is_Integer and k > 32767 else others).add(b)
    return any(not o.is_number and o not in bases and sympy.gcd(o, b) != 1 for o in others for b in bases)


def large_line(kind, p, q):
    return "%s %s | %s | %s" % (kind, large_text(p), large_text(q), large_text(large_answer(kind, p, q)))


def large_draws(rng, count):
    out = []
    while len(out) < count:
        base = rng.choice([X, X, X, X + 1])
        e1, e2 = rng.choice(LARGE_EXPONENTS), rng.choice(LARGE_EXPONENTS)
        if max(e1, e2) <= 32767:
            continue
        sides = []
        for e in (e1, e2):
            side = rng.choice([1, 1, 2, 3, 6]) * base**e
            for _ in range(rng.randint(0, 2)):
                side *= rng.choice(LARGE_PARTNERS)**rng.randint(1, 3)
            sides.append(side)
        out.append((rng.choice(["gcd", "gcd", "lcm"]), sides[0], sides[1]))
    return out


def check_large(old, new, count):
    """Counts right, wrong and error lines in two builds; lists the lines
    right in the first and not in the second."""
    rng = random.Random(6112)
    cases = [(k, p, q) for k, p, q in LARGE_FOUND] + large_draws(rng, count)
    lines = ["%s(%s,%s)" % (k, large_text(p), large_text(q)) for k, p, q in cases]
    wants = [large_answer(k, p, q) for k, p, q in cases]
    verdicts = {}
    for name, prog in (("old", old), ("new", new)):
        run = subprocess.run([prog], input="\n".join(lines) + "\n", capture_output=True, text=True, timeout=1200)
        shown = run.stdout.split("\n")[:len(lines)]
        shown += ["<no answer>"] * (len(lines) - len(shown))
        verdicts[name] = []
        for (kind, p, q), want, text in zip(cases, wants, shown):
            if "ERROR" in text or text == "<no answer>":
                verdicts[name].append(("error", text))
                continue
            try:
                got = sympy.sympify(text.replace("\u00d7", "*").replace("^", "**"), locals={"x": X, "y": Y})
                ok = sympy.expand(got - want) == 0 or sympy.expand(got + want) == 0
            except (sympy.SympifyError, SyntaxError, TypeError):
                ok = False
            verdicts[name].append(("right" if ok else "wrong", text))
        counts = {v: sum(1 for w, _ in verdicts[name] if w == v) for v in ("right", "wrong", "error")}
        print(name, "right %(right)d wrong %(wrong)d error %(error)d" % counts)
    regressions = 0
    for line, (o, _), (n, text) in zip(lines, verdicts["old"], verdicts["new"]):
        if o == "right" and n != "right":
            regressions += 1
            print("REGRESSION", line, "=>", text)
        elif n == "wrong":
            print("WRONG", line, "=>", text)
    print("%d lines, %d regressions" % (len(lines), regressions))
    return regressions


def write():
    rng = random.Random(6110)
    rows = ["# generated by tools/oracles/exp_atom_gcd_oracle.py (SymPy gcd, lcm, factor_list in U = b^t)",
            "# inputs answered wrongly before the held atoms took the constant out of the exponent"]
    rows += [line(*case) for case in FOUND_WRONG]
    rows.append("# random products in 2^t, 3^t, 5^t and e^t (seed 6110)")
    rows += [line(base, T, kind, p, q) for base, kind, p, q in draws(rng, 60)]
    rows.append("# powers past 32767 (held as one atom): gcd 1 and lcm x^40001 once; a fixed-seed sample (6112)")
    rows += [large_line(k, p, q) for k, p, q in LARGE_FOUND]
    rows += [large_line(k, p, q) for k, p, q in large_draws(random.Random(6112), 12) if not shares_with_base(p, q)]
    with open(OUT, "w") as f:
        f.write("\n".join(rows) + "\n")
    print("wrote %d lines to %s" % (len(rows), OUT))


def to_sympy(shown):
    """casline's printed answer as a SymPy expression in t."""
    s = shown.strip().replace("\u00d7", "*").replace("\u2147", "E").replace("\u2212", "-").replace("^", "**")
    s = re.sub(r"(\d)([a-zA-Z(])", r"\1*\2", s).replace(")(", ")*(")
    return sympy.sympify(s, locals={"t": T, "E": sympy.E})


def in_u(expr, base):
    """expr with every power of base in t written through U."""
    expr = sympy.powsimp(sympy.expand_power_exp(sympy.expand(expr)), force=True)
    expr = sympy.expand(sympy.expand_power_exp(expr))
    return sympy.simplify(expr.subs(base**T, U))


def check(casline, count):
    rng = random.Random(6111)
    cases = draws(rng, count)
    lines = []
    for base, kind, p, q in cases:
        command = {"gcd": "gcd", "lcm": "lcm", "fac": "factor"}[kind]
        args = typed(p, base, T) if kind == "fac" else "%s,%s" % (typed(p, base, T), typed(q, base, T))
        lines.append("%s(%s)" % (command, args))
    shown = []
    for i in range(0, len(lines), 20):
        chunk = lines[i:i + 20]
        run = subprocess.run([casline], input="\n".join(chunk) + "\n", capture_output=True, text=True, timeout=300)
        out = run.stdout.split("\n")[:len(chunk)]
        shown += out + ["<no answer>"] * (len(chunk) - len(out))
    wrong = errors = 0
    for (base, kind, p, q), text, typed_line in zip(cases, shown, lines):
        if "ERROR" in text or text == "<no answer>":
            errors += 1
            print("ERROR", typed_line, "=>", text)
            continue
        shown_expr = to_sympy(text)
        got = in_u(shown_expr, base)
        if kind == "fac":
            ok = sympy.expand(got - p) == 0
            if ok:
                # Each factor of the answer read in U on its own: a sum in
                # U counts with its power, powers of U and numbers do not.
                pieces = sum(m for f, m in factors_in_u(p))
                found = 0
                for f in sympy.Mul.make_args(shown_expr):
                    b, e = f.as_base_exp()
                    bu = in_u(b, base)
                    if bu.has(U) and bu.is_Add and e.is_Integer:
                        found += int(e)
                ok = found == pieces
        else:
            want = gcd_with_contents(p, q) if kind == "gcd" else sympy.lcm(p, q)
            ratio = sympy.cancel(got / want)
            ok = ratio != 0 and not ratio.has(U) and not ratio.has(T)
            if kind == "gcd" and ok:
                ok = sympy.expand(got - want) == 0 or sympy.expand(got + want) == 0
        if not ok:
            wrong += 1
            print("WRONG", typed_line, "=>", text)
    print("%d lines: %d wrong, %d errors" % (len(cases), wrong, errors))
    return wrong


if __name__ == "__main__":
    if len(sys.argv) >= 4 and sys.argv[1] == "--check-large":
        count = int(sys.argv[4]) if len(sys.argv) > 4 else 400
        sys.exit(1 if check_large(sys.argv[2], sys.argv[3], count) else 0)
    if len(sys.argv) >= 3 and sys.argv[1] == "--check":
        sys.exit(1 if check(sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 300) else 0)
    write()
