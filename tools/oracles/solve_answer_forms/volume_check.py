#!/usr/bin/env python3
"""Volume check of three solve answer forms, each line judged by an oracle:

- pole: rational equations P*D/D = c whose cancelled factor D is zero at a
  root of P = c (sympy solveset of P - c, less the zeros of D: the typed
  equation is undefined there). Real/Complex x Standard/Decimal.
- tie: inequalities whose two ends agree to 13 digits or more
  ((x-a)(x-a-10^-k) op 0, typed long quadratics), in Decimal and Complex
  Decimal (sympy, exact fractions): a non-empty set is never FALSE, and each
  shown end is its end's 10-digit value.
- deg: Degree Decimal solve(x = f(a/pi) ...) and neighbours (mpmath: a/pi
  degrees is a/180 radians).
- zpole: equations typed with x^0 or (x-a)^0, and P*(x-a)*x^0/(x-a) = c:
  a power to the exponent 0 is 1, also where its base is 0; the cancelled
  denominator still leaves out a (sympy solveset).
- bigpow: x^n + c = 0 for n up to 70 (mpmath n-th roots of -c): every
  root once, in Complex mode all n of them; Can't Solve! or the equation
  kept unsolved is honest, a part of the roots shown as the whole is wrong.

A line is right, wrong or honest (Overflow, Insufficient Memory). With a
second casline it lists the lines right there and not right in the first.
With --write (two caslines) it adds to backup/algebra/tests/cases/
solve_answer_forms.txt the lines wrong in the old casline and a 3% sample,
each with the new answer, only where the oracle judged that answer right
(the lines there already are kept).

Run: python3 tools/oracles/solve_answer_forms/volume_check.py build/bin/casline [old/casline ...] [--write]
"""

import os
import random
import sys

import mpmath
import sympy as sp

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "near_double_root"))
from answer_sets import exact, parse, same_set, split_top  # noqa: E402
from build_comparison import judge_builds, print_lost, print_wrong, write_cases  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = os.path.join(HERE, "..", "..", "..", "backup", "algebra", "tests", "cases", "solve_answer_forms.txt")
X = sp.Symbol("x")
mpmath.mp.dps = 50
MODES = ["--real --standard", "--real --decimal", "--complex --standard", "--complex --decimal"]


def poly_text(roots):
    return "*".join("(x%+d)" % -r if r else "x" for r in roots)


def pole_rows(rng, n):
    rows = []
    for _ in range(n):
        a = rng.randint(-6, 6)
        roots = [rng.randint(-6, 6) for _ in range(rng.choice([1, 1, 2]))]
        p = sp.prod([X - r for r in roots])
        c = p.subs(X, a) if rng.random() < 0.7 else rng.randint(-5, 5)
        dens = [a] + ([rng.randint(-6, 6)] if rng.random() < 0.3 else [])
        d_text = "*".join("(x%+d)" % -b if b else "x" for b in dens)
        shape = rng.choice(["pd", "dp", "sq"])
        if shape == "pd":
            line = "solve(%s*%s/(%s)=%s,x)" % (poly_text(roots), d_text, d_text, c)
        elif shape == "dp":
            line = "solve(%s*%s/(%s)-%s=0,x)" % (d_text, poly_text(roots), d_text, c)
        else:
            line = "solve((%s)^2*%s/(%s)^2=%s,x)" % (d_text, poly_text(roots), d_text, c)
        mode = rng.choice(MODES)
        domain = sp.S.Complexes if "--complex" in mode else sp.S.Reals
        sols = sp.solveset(p - c, X, domain)
        truth = sorted({complex(sp.N(s, 30)) for s in sols if all(s != b for b in dens)},
                       key=lambda z: (z.real, z.imag))
        rows.append(("pole", mode, line, truth))
    return rows


def zero_power_rows(rng, n):
    """Equations whose typed form holds a power to the exponent 0: x^0 and
    (x-a)^0 are 1 as evaluation makes them, also where the base is 0; a
    cancelled denominator still leaves out its zeros."""
    rows = []
    for _ in range(n):
        roots = [rng.randint(-4, 4) for _ in range(rng.choice([1, 2, 2, 3]))]
        p = sp.prod([X - r for r in roots])
        a = rng.choice(roots + [rng.randint(-4, 4)])
        c = p.subs(X, a) if rng.random() < 0.5 else 0
        base = "x" if a == 0 else "(x%+d)" % -a
        shape = rng.choice(["xz", "bz", "den"])
        if shape == "xz":
            line = "solve(%s*x^0=%s,x)" % (poly_text(roots), c)
            out = []
        elif shape == "bz":
            line = "solve(%s^0*%s=%s,x)" % (base, poly_text(roots), c)
            out = []
        else:
            line = "solve(%s*%s*x^0/%s=%s,x)" % (poly_text(roots), base, base, c)
            out = [a]
        mode = rng.choice(MODES)
        domain = sp.S.Complexes if "--complex" in mode else sp.S.Reals
        sols = sp.solveset(p - c, X, domain)
        truth = sorted({complex(sp.N(v, 30)) for v in sols if all(v != b for b in out)},
                       key=lambda z: (z.real, z.imag))
        rows.append(("zpole", mode, line, truth))
    return rows


BIG_CONSTANTS = [("2", 2), ("-3", -3), ("1/2", sp.Rational(1, 2)), ("-5/3", sp.Rational(-5, 3)),
                 ("sqrt(2)", sp.sqrt(2)), ("1.5", sp.Rational(3, 2)), ("-7", -7), ("1000", 1000), ("1", 1),
                 ("-1", -1), ("pi", sp.pi)]


def big_power_rows(rng, n):
    """x^n + c = 0 past the degrees where the exact roots stop printing."""
    rows = []
    for _ in range(n):
        k = rng.choice([rng.randint(2, 40), rng.randint(41, 60), rng.randint(58, 70), rng.randint(58, 70)])
        ct, c = rng.choice(BIG_CONSTANTS)
        mode = rng.choice(MODES)
        w = mpmath.mpmathify(str(sp.N(-c, 60)))
        roots = [mpmath.root(w, k, j) for j in range(k)]
        if "--real" in mode:
            roots = [r for r in roots if abs(mpmath.im(r)) < mpmath.mpf(10) ** -30]
        truth = sorted((complex(r) for r in roots), key=lambda z: (z.real, z.imag))
        if "--real" in mode:
            truth = [complex(z.real, 0) for z in truth]
        rows.append(("bigpow", mode, "solve(x^%d+(%s)=0,x)" % (k, ct), truth))
    return rows


def tie_rows(rng, n):
    rows = []
    for _ in range(n):
        op = rng.choice(["<", "<=", ">", ">="])
        k = rng.randint(10, 30)
        a = sp.Rational(rng.randint(-9999, 9999), rng.choice([1, 10, 100, 1000]))
        form = rng.choice(["prod", "quot", "quad"])
        b = a + sp.Rational(rng.choice([1, 3, 7]), 10 ** k)
        a_t = "(%s)" % a
        b_t = "(%s+%s*10^-%d)" % (a, (b - a) * 10 ** k, k)
        if form == "prod":
            line, e = "solve((x-%s)*(x-%s)%s0,x)" % (a_t, b_t, op), (X - a) * (X - b)
        elif form == "quot":
            line, e = "solve((x-%s)/(x-%s)%s0,x)" % (a_t, b_t, op), (X - a) / (X - b)
        else:
            line, e = "solve(x^2-2*%s*x+%s^2-10^-%d%s0,x)" % (a_t, a_t, 2 * k, op), (X - a) ** 2 - sp.Rational(1, 10 ** (2 * k))
        rel = {"<": sp.Lt, "<=": sp.Le, ">": sp.Gt, ">=": sp.Ge}[op]
        s = sp.solve_univariate_inequality(rel(e, 0), X, relational=False)
        rows.append(("tie", rng.choice(["--real --decimal", "--complex --decimal"]), line, s))
    return rows


def deg_rows(rng, n):
    rows = []
    fns = {"sin": mpmath.sin, "cos": mpmath.cos, "tan": mpmath.tan}
    for _ in range(n):
        f = rng.choice(list(fns))
        a = rng.choice([1, 2, 3, 5, 7, 11, 90, 180, 360, 720]) * rng.choice([1, -1])
        b = rng.randint(-50, 50)
        shape = rng.choice(["bare", "sum", "shift", "sq", "deg"])
        v = fns[f](mpmath.mpf(a) / 180)
        if shape == "bare":
            line, vals = "solve(x=%s(%d/pi),x)" % (f, a), [v]
        elif shape == "sum":
            line, vals = "solve(x=%s(%d/pi)+%s(%d),x)" % (f, a, f, b), [v + fns[f](mpmath.pi * b / 180)]
        elif shape == "shift":
            line, vals = "solve(x-%d=%s(%d/pi),x)" % (b, f, a), [v + b]
        elif shape == "sq":
            line = "solve(x^2=%s(%d/pi)^2,x)" % (f, a)
            vals = sorted({-abs(v), abs(v)})
        else:
            line, vals = "solve(x=%s(%d),x)" % (f, b), [fns[f](mpmath.pi * b / 180)]
        vals = [complex(t) for t in vals]
        rows.append(("deg", "--real --decimal --angle deg", line, sorted(vals, key=lambda z: (z.real, z.imag))))
    return rows


def honest(ans):
    return ans.startswith("ERROR :Overflow") or ans.startswith("ERROR :Insufficient")


def points(ans):
    if ans == "No Solution" or ans == "{}":
        return []
    if not (ans.startswith("{") and ans.endswith("}")):
        return None
    out = []
    for part in split_top(ans[1:-1]):
        if not part.startswith("x="):
            return None
        v = exact(part[2:])
        if v is None or v.free_symbols:
            return None
        out.append(complex(sp.N(v, 30)))
    return sorted(out, key=lambda z: (z.real, z.imag))


def same_points(got, want):
    if got is None or len(got) != len(want):
        return False
    if all(abs(g - w) <= 1e-9 * max(1.0, abs(w)) for g, w in zip(got, want)):
        return True
    # Roots of equal real part may sort apart by noise in it: match each to
    # a distinct nearest one.
    free = list(want)
    for g in got:
        near = [w for w in free if abs(g - w) <= 1e-9 * max(1.0, abs(w))]
        if not near:
            return False
        free.remove(min(near, key=lambda w: abs(g - w)))
    return True


def truth_pieces(s):
    """A sympy set of the real line as pieces (low, low_in, high, high_in)."""
    if s == sp.S.EmptySet:
        return []
    parts = s.args if isinstance(s, sp.Union) else (s,)
    out = []
    for p in parts:
        if isinstance(p, sp.FiniteSet):
            for v in p:
                w = mpmath.mpf(str(sp.N(v, 60)))
                out.append((w, True, w, True))
            continue
        lo = None if p.start == -sp.oo else mpmath.mpf(str(sp.N(p.start, 60)))
        hi = None if p.end == sp.oo else mpmath.mpf(str(sp.N(p.end, 60)))
        out.append((lo, not p.left_open and lo is not None, hi, not p.right_open and hi is not None))
    return sorted(out, key=lambda q: (q[0] is not None, q[0] if q[0] is not None else 0))


def verdict(row, ans):
    family, _, _, truth = row
    if honest(ans):
        return "honest"
    if family == "bigpow" and (ans.startswith("ERROR :Can't Solve") or "x^" in ans):
        return "honest"
    if family == "tie":
        want = truth_pieces(truth)
        got = parse(ans)
        return "right" if same_set(got, want, mpmath.mpf(10) ** -9) else "wrong"
    return "right" if same_points(points(ans), truth) else "wrong"


def rows_all():
    rng = random.Random(25)
    rows = pole_rows(rng, 1200) + tie_rows(rng, 1200) + deg_rows(rng, 800)
    # Added later, from its own stream: the rows above stay.
    return rows + zero_power_rows(random.Random(34), 400) + big_power_rows(random.Random(36), 600)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    rows = rows_all()
    results = judge_builds(args, rows, verdict)
    print_lost(rows, results)
    print_wrong(rows, results)
    if "--write" in sys.argv and len(results) > 1:
        new, old = results[0], results[1]
        rng = random.Random(7)
        keep = [i for i in range(len(rows)) if new[2][i] == "right" and
                (old[2][i] != "right" or rng.random() < 0.03)]
        write_cases(CASES, "solve_answer_forms/volume_check.py",
                    "sympy solveset less the undefined points, sympy inequalities, mpmath",
                    rows, new[1], keep, sorted({r[1] for r in rows}),
                    lambda mode: "%s --angle %s" % (" ".join(mode.split()[:2]), "deg" if "deg" in mode else "rad"),
                    append=True)


if __name__ == "__main__":
    main()
