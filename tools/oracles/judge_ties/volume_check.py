#!/usr/bin/env python3
"""Volume check of judge and solve near ties, on unknown functions and on
removed poles, each line judged by an oracle (mpmath at 50 digits, sympy):

- tie: f(a) op f(a+h), h = 10^-10 .. 10^-16, bare and under judge, for sin,
  cos, tan, their inverses, ln, e^, sqrt, sinh and tanh, in Radian/Degree x
  Standard/Decimal x Real/Complex and Assistant. TRUE and FALSE must be the
  truth; Undefined (or a relation left standing) is open, never wrong.
- fn: relations between applications of a function the calculator does not
  know (arctan, arcsin typed out, f, ...): only the same argument decides;
  different arguments, however close, are open, and TRUE or FALSE is wrong.
  Sides that hold names in a function argument likewise (sin(x+a) against
  sin(x+a+h)); sides whose names cancel are decided by the constant left.
- pole: solve of P*D/D = c (a root on the cancelled factor is no root) and
  of identities N/N = 1, P*D/D = P, D/D <> c (every x but the zeros of D),
  in every mode including Assistant (sympy).
- near: neighbours: judge of constants close together and far apart, and
  solve of polynomial equations and not-equals.

A line is right, wrong, open (undecided, a kept relation) or honest
(Overflow, Insufficient Memory). With a second casline it lists the lines
right there and not right in the first. With --write (two caslines) it
writes backup/algebra/tests/cases/judge_ties.txt: the lines wrong in the old
casline and a 2% sample, only where the oracle judged the new answer right.

Run: python3 tools/oracles/judge_ties/volume_check.py build/bin/casline [old/casline ...] [--write]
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
CASES = os.path.join(HERE, "..", "..", "..", "backup", "algebra", "tests", "cases", "judge_ties.txt")
X = sp.Symbol("x")
mpmath.mp.dps = 50

# Every angle, decimal and complex mode; the Assistant display in radians.
MODES = ["--real --standard --angle rad", "--real --decimal --angle rad", "--real --standard --angle deg",
         "--real --decimal --angle deg", "--complex --standard --angle rad", "--complex --decimal --angle rad",
         "--complex --standard --angle deg", "--complex --decimal --angle deg",
         "--real --standard --angle rad --display assistant", "--real --decimal --angle rad --display assistant"]

TRIG = {"sin": mpmath.sin, "cos": mpmath.cos, "tan": mpmath.tan}
INVERSE = {"sin⁻¹": mpmath.asin, "cos⁻¹": mpmath.acos, "tan⁻¹": mpmath.atan}
OTHER = {"ln": mpmath.log, "√": mpmath.sqrt, "sinh": mpmath.sinh, "tanh": mpmath.tanh, "ℯ^": mpmath.exp}
ARGS = [("1/pi", 1 / mpmath.pi), ("1/3", mpmath.mpf(1) / 3), ("2/7", mpmath.mpf(2) / 7), ("1/2", mpmath.mpf(1) / 2),
        ("sqrt(2)/3", mpmath.sqrt(2) / 3), ("pi/7", mpmath.pi / 7), ("pi/3", mpmath.pi / 3),
        ("pi/5", mpmath.pi / 5), ("ln(2)", mpmath.log(2)), ("3/4", mpmath.mpf(3) / 4),
        ("1/pi^2", 1 / mpmath.pi ** 2), ("0.3", mpmath.mpf(3) / 10)]
OPS = ["<", ">", "<=", ">=", "=", "<>"]
UNKNOWN = ["arctan", "arcsin", "arccos", "f", "myfn"]


def holds(d, op):
    return {"=": d == 0, "<>": d != 0, "<=": d <= 0, ">=": d >= 0, "<": d < 0, ">": d > 0}[op]


def call(name, arg):
    return "ℯ^(%s)" % arg if name == "ℯ^" else "%s(%s)" % (name, arg)


def value(name, a, deg):
    if name in TRIG:
        return TRIG[name](a * mpmath.pi / 180 if deg else a)
    if name in INVERSE:
        return INVERSE[name](a)  # degrees scale the value, never its order
    return OTHER[name](a)


def tie_rows(rng, n):
    rows = []
    names = list(TRIG) + list(INVERSE) + list(OTHER)
    for _ in range(n):
        name = rng.choice(names)
        mode = rng.choice(MODES)
        # In a decimal command a typed decimal plus 10^-k is a decimal sum,
        # 13 digits: not the exact argument the oracle takes.
        text, a = rng.choice([g for g in ARGS if g[0] != "0.3" or "--decimal" not in mode])
        if name in ("sin⁻¹", "cos⁻¹") and a >= 1:
            continue
        k = rng.randint(10, 16)
        c = rng.choice([1, 1, 1, 3, 7])
        h_text = "10^-%d" % k if c == 1 else "%d*10^-%d" % (c, k)
        d = value(name, a, "deg" in mode) - value(name, a + c * mpmath.mpf(10) ** -k, "deg" in mode)
        op = rng.choice(OPS)
        rel = "%s%s%s" % (call(name, text), op, call(name, "%s+%s" % (text, h_text)))
        line = "judge(%s)" % rel if rng.random() < 0.75 else rel
        rows.append(("tie", mode, line, ("truth", holds(d, op))))
    return rows


def fn_rows(rng, n):
    rows = []
    same_value = [("1/2", "0.5"), ("2/4", "1/2"), ("sqrt(4)", "2"), ("1+1", "2"), ("3/4", "0.75")]
    for _ in range(n):
        g = rng.choice(UNKNOWN)
        op = rng.choice(OPS)
        mode = rng.choice(MODES)
        text, _ = rng.choice([g for g in ARGS if g[0] != "0.3" or "--decimal" not in mode])
        k = rng.randint(9, 18)
        kind = rng.choice(["same", "value", "near", "apart", "offset", "inner", "scaled", "cancel"])
        if kind == "same":
            rel, truth = "%s(%s)%s%s(%s)" % (g, text, op, g, text), ("truth", holds(0, op))
        elif kind == "value":
            p, q = rng.choice(same_value)
            rel, truth = "%s(%s)%s%s(%s)" % (g, p, op, g, q), ("truth", holds(0, op))
        elif kind == "near":
            rel, truth = "%s(%s)%s%s(%s+10^-%d)" % (g, text, op, g, text, k), ("open",)
        elif kind == "apart":
            a, b = rng.sample(range(-3, 6), 2)
            rel, truth = "%s(%d)%s%s(%d)" % (g, a, op, g, b), ("open",)
        elif kind == "offset":
            s = rng.choice([1, -1])
            c = mpmath.mpf(s) * mpmath.mpf(10) ** -k
            rel = "%s(%s)%s10^-%d%s%s(%s)" % (g, text, "+" if s > 0 else "-", k, op, g, text)
            truth = ("truth", holds(c, op))
        elif kind == "inner":
            fn = rng.choice(["sin", "cos", "ln", g])
            rel = "%s(x+%s)%s%s(x+%s+10^-%d)" % (fn, text, op, fn, text, k)
            # ln increases: its left side is below the right for every x of
            # its domain; sin, cos and an unknown function meet somewhere.
            truth = ("truth", holds(-1, op)) if fn == "ln" else ("open",)
        elif kind == "scaled":
            rel, truth = "x*(%s)%sx*(%s+10^-%d)" % (text, op, text, k), ("open",)
        else:
            c = -mpmath.mpf(10) ** -k
            rel, truth = "x+%s%sx+%s+10^-%d" % (text, op, text, k), ("truth", holds(c, op))
        rows.append(("fn", mode, "judge(%s)" % rel, truth))
    return rows


def poly_text(roots):
    return "*".join("(x%+d)" % -r if r else "x" for r in roots)


def solve_modes(rng):
    return rng.choice([m for m in MODES if "deg" not in m])


def pole_rows(rng, n):
    rows = []
    for _ in range(n):
        mode = solve_modes(rng)
        domain = sp.S.Complexes if "--complex" in mode else sp.S.Reals
        dens = sorted({rng.randint(-6, 6) for _ in range(rng.choice([1, 1, 2]))})
        d_text = "*".join("(x%+d)" % -b if b else "x" for b in dens)
        roots = [rng.randint(-6, 6) for _ in range(rng.choice([1, 1, 2]))]
        p = sp.prod([X - r for r in roots])
        kind = rng.choice(["root", "root", "ident", "ident", "neq"])
        if kind == "root":
            a = rng.choice(dens)
            c = p.subs(X, a) if rng.random() < 0.7 else rng.randint(-5, 5)
            line = "solve(%s*%s/(%s)=%s,x)" % (poly_text(roots), d_text, d_text, c)
            sols = sp.solveset(p - c, X, domain)
            truth = ("points", sorted({complex(sp.N(s, 30)) for s in sols if all(s != b for b in dens)},
                                      key=lambda z: (z.real, z.imag)))
        elif kind == "ident":
            shape = rng.choice(["pd", "dd", "sq"])
            if shape == "pd":
                line = "solve(%s*%s/(%s)=%s,x)" % (poly_text(roots), d_text, d_text, sp.sstr(sp.expand(p)))
            elif shape == "dd":
                line = "solve(%s/(%s)=1,x)" % (d_text, d_text)
            else:
                line = "solve((%s)^2/(%s)=%s,x)" % (d_text, d_text, d_text)
            truth = ("except", sorted({complex(b) for b in dens}, key=lambda z: (z.real, z.imag)))
        else:
            c = rng.choice([2, 3, -1])
            line = "solve(%s/(%s)<>%d,x)" % (d_text, d_text, c)
            truth = ("except", sorted({complex(b) for b in dens}, key=lambda z: (z.real, z.imag)))
        rows.append(("pole", mode, line.replace("**", "^"), truth))
    return rows


CONSTANTS = [("sqrt(2)", mpmath.sqrt(2)), ("pi", mpmath.pi), ("ln(3)", mpmath.log(3)), ("e^(1)", mpmath.e),
             ("sqrt(3)+sqrt(5)", mpmath.sqrt(3) + mpmath.sqrt(5)), ("cos(1)", mpmath.cos(1)),
             ("tan⁻¹(2)", mpmath.atan(2)), ("log(7)", mpmath.log10(7))]


def near_rows(rng, n):
    rows = []
    for _ in range(n):
        if rng.random() < 0.5:
            text, v = rng.choice(CONSTANTS)
            if text == "e^(1)":
                text = "ℯ^(1)"
            digits = rng.choice([3, 8, 12, 13, 14, 15, 16, 18])
            q = mpmath.nstr(v, digits, strip_zeros=False)
            # A typed decimal holds 13 digits at most; longer ones as fractions.
            q = q if digits <= 12 and rng.random() < 0.5 else str(sp.Rational(q))
            op = rng.choice(OPS)
            # tan⁻¹ answers in degrees there; the oracle's value is radians.
            mode = rng.choice([m for m in MODES if "deg" not in m or ("cos" not in text and "⁻¹" not in text)])
            rows.append(("near", mode, "judge(%s%s%s)" % (text, op, q), ("truth", holds(v - mpmath.mpf(sp.Rational(q)), op))))
            continue
        mode = solve_modes(rng)
        domain = sp.S.Complexes if "--complex" in mode else sp.S.Reals
        roots = [rng.randint(-6, 6) for _ in range(rng.choice([1, 2]))]
        p = sp.prod([X - r for r in roots])
        if rng.random() < 0.7:
            c = rng.randint(-4, 4)
            sols = sp.solveset(p - c, X, domain)
            pts = sorted({complex(sp.N(s, 30)) for s in sols}, key=lambda z: (z.real, z.imag))
            rows.append(("near", mode, "solve(%s=%d,x)" % (poly_text(roots), c), ("points", pts)))
        else:
            pts = sorted({complex(r) for r in roots}, key=lambda z: (z.real, z.imag))
            rows.append(("near", mode, "solve(%s<>0,x)" % poly_text(roots), ("except", pts)))
    return rows


def honest(ans):
    return ans.startswith("ERROR :Overflow") or ans.startswith("ERROR :Insufficient")


def entries(ans, sign):
    """The values v of the answer's entries x<sign>v; None when another
    form stands in it."""
    if ans == "No Solution" or ans == "{}":
        return []
    if not (ans.startswith("{") and ans.endswith("}")):
        return None
    out = []
    for part in split_top(ans[1:-1]):
        if not part.startswith("x" + sign):
            return None
        v = exact(part[len(sign) + 1:])
        if v is None or v.free_symbols:
            return None
        out.append(complex(sp.N(v, 30)))
    return sorted(out, key=lambda z: (z.real, z.imag))


def same_points(got, want):
    if got is None or len(got) != len(want):
        return False
    return all(abs(g - w) <= 1e-9 * max(1.0, abs(w)) for g, w in zip(got, want))


def verdict(row, ans, mode):
    truth = row[3]
    if honest(ans):
        return "honest"
    if truth[0] == "points":
        return "right" if same_points(entries(ans, "="), truth[1]) else "wrong"
    if truth[0] == "except":
        want = [z for z in truth[1] if "--complex" in mode or z.imag == 0]
        if ans == "{x=x}":
            return "right" if not want else "wrong"
        return "right" if want and same_points(entries(ans, "≠"), want) else "wrong"
    decided = {"TRUE": True, "FALSE": False, "No Solution": False}
    if ans in decided:
        if truth[0] == "open":
            return "wrong"
        return "right" if decided[ans] == truth[1] else "wrong"
    if ans == "Undefined" or not row[2].startswith("judge("):
        return "open"
    return "wrong"


def rows_all():
    rng = random.Random(30)
    return tie_rows(rng, 1400) + fn_rows(rng, 900) + pole_rows(rng, 900) + near_rows(rng, 900)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    rows = rows_all()
    results = judge_builds(args, rows, lambda r, a: verdict(r, a, r[1]))
    print_lost(rows, results, shown=30)
    print_wrong(rows, results, shown=60)
    if "--write" in sys.argv and len(results) > 1:
        new, old = results[0], results[1]
        rng = random.Random(7)
        keep = [i for i in range(len(rows)) if new[2][i] in ("right", "open") and
                (old[2][i] == "wrong" or (new[2][i] == "right" and rng.random() < 0.02))]
        write_cases(CASES, "judge_ties/volume_check.py",
                    "mpmath at 50 digits, sympy solveset; or honestly undecided",
                    rows, new[1], keep, sorted({rows[i][1] for i in keep}),
                    lambda mode: mode if "--display" in mode else mode + " --display algebra")


if __name__ == "__main__":
    main()
