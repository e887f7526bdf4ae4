#!/usr/bin/env python3
"""Volume check of solve and judge on sin/cos/tan equations whose two
arguments differ by a constant, each line judged by mpmath (50 digits):

- close: solve(T(x+a)=T(x+a+h),x) with h exact (10^-k, 1/1000, 3/10^k),
  typed decimal, and ordinary (1, 1/2); sin has the family
  x = U/2 - a - h/2 + n*U, cos x = -a - h/2 + n*U (U = pi, or 180 in Degree
  mode), tan no solution. An answer is right when its families cover
  exactly those residues modulo 2U.
- judge: judge(T(x+a) op T(x+a+h)) for = and <>: sin and cos hold only
  somewhere (Undefined is right, TRUE/FALSE wrong); tan = never holds.
- mixed: solve(k*sin(x+a)=m*sin(x+b),x), k != m: a sinusoid, two residues
  modulo 2U, every entry a root.
All 8 angle/decimal/complex modes plus Assistant.

With --degree-judges it runs judges only, in the four Degree modes:
judge(T(x+a) op T(x+a+h)) for every relation op, h as above or as small as
10^-18 (sin and cos hold somewhere and fail somewhere: Undefined; tan =
never holds), beside identities that stay exactly true (T(x+a) against
T(x+a+360k), cos against -cos half a turn on, a side against itself typed
with a decimal), whose truth is their own.

Run: python3 tools/oracles/trig_close_args/volume_check.py new/casline [old/casline ...] [--write]
     [--degree-judges]
With --write, writes backup/algebra/tests/cases/trig_close_args.txt: lines
wrong in the first old casline and a small sample, where the new is right.
"""

import os
import random
import re
import sys

import mpmath
import sympy as sp

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "near_double_root"))
from answer_sets import split_top, sympy_text  # noqa: E402
from build_comparison import judge_builds, print_lost, print_wrong, write_cases  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = os.path.join(HERE, "..", "..", "..", "backup", "algebra", "tests", "cases", "trig_close_args.txt")
mpmath.mp.dps = 50
MODES = ["--real --standard --angle rad", "--real --decimal --angle rad", "--real --standard --angle deg",
         "--real --decimal --angle deg", "--complex --standard --angle rad", "--complex --decimal --angle rad",
         "--complex --standard --angle deg", "--complex --decimal --angle deg",
         "--real --standard --angle rad --display assistant"]
ARGS = [("1/3", sp.Rational(1, 3)), ("pi/7", sp.pi / 7), ("0", sp.Integer(0)), ("1", sp.Integer(1)),
        ("2/7", sp.Rational(2, 7)), ("sqrt(2)", sp.sqrt(2)), ("pi/3", sp.pi / 3), ("-1/2", sp.Rational(-1, 2))]


def offsets(rng):
    k = rng.randint(3, 14)
    return rng.choice([("10^-%d" % k, sp.Integer(10) ** -k), ("1/1000", sp.Rational(1, 1000)),
                       ("3/10^%d" % k, 3 * sp.Integer(10) ** -k), ("0.%s1" % ("0" * (k - 1)), sp.Integer(10) ** -k),
                       ("1", sp.Integer(1)), ("1/2", sp.Rational(1, 2))])


def unit(mode):
    return sp.Integer(180) if "deg" in mode else sp.pi


def rows(rng, n):
    out = []
    for _ in range(n):
        mode = rng.choice(MODES)
        fn = rng.choice(["sin", "cos", "tan"])
        (at, a), (ht, h) = rng.choice(ARGS), offsets(rng)
        kind = rng.choice(["close", "close", "judge", "mixed"])
        if kind == "close":
            out.append(("close", mode, "solve(%s(x+%s)=%s(x+%s+%s),x)" % (fn, at, fn, at, ht), (fn, a, h)))
        elif kind == "judge":
            op = rng.choice(["=", "<>"])
            out.append(("judge", mode, "judge(%s(x+%s)%s%s(x+%s+%s))" % (fn, at, op, fn, at, ht), (fn, op)))
        else:
            k, m = rng.sample([1, 2, 3, -1, sp.Rational(1, 2)], 2)
            (bt, b) = rng.choice(ARGS)
            line = "solve((%s)*sin(x+%s)=(%s)*sin(x+%s+%s),x)" % (k, at, m, bt, ht)
            out.append(("mixed", mode, line, (k, a, m, b + h)))
    return out


def entries(answer):
    """The right sides of x = v entries, or None when the answer is no such list."""
    if not (answer.startswith("{") and answer.endswith("}")):
        return None
    vals = []
    for piece in split_top(answer[1:-1]):
        if not piece.startswith("x="):
            return None
        vals.append(piece[2:])
    return vals


def value_of(text, U):
    """Calculator text as sympy; in Degree mode trig reads and gives degrees."""
    d = sp.Integer(1) if U == sp.pi else sp.pi / 180
    loc = {"sin": lambda u: sp.sin(u * d), "cos": lambda u: sp.cos(u * d), "tan": lambda u: sp.tan(u * d),
           "atan": lambda u: sp.atan(u) / d, "asin": lambda u: sp.asin(u) / d, "acos": lambda u: sp.acos(u) / d,
           "log10": lambda u: sp.log(u, 10)}
    t = sympy_text(text).replace("tan⁻¹(", "atan(").replace("sin⁻¹(", "asin(").replace("cos⁻¹(", "acos(")
    try:
        return sp.sympify(t, locals=loc, rational=True)
    except Exception:
        return None


def residues(vals, U):
    """Every value modulo 2U, each family stepped through one period."""
    got = []
    for v in vals:
        n = sp.Symbol("n")
        e = value_of(re.sub(r"constn\(\d+\)", "n", v), U)
        if e is None:
            return None
        base = mpmath.mpf(str(sp.N(e.subs(n, 0), 60)))
        step = mpmath.mpf(str(sp.N(e.subs(n, 1) - e.subs(n, 0), 60))) if e.has(n) else mpmath.mpf(0)
        period = 2 * mpmath.mpf(str(sp.N(U, 60)))
        if step == 0:
            return None  # a single point cannot be the whole family
        count = int(mpmath.nint(period / abs(step)))
        if count < 1 or abs(count * abs(step) - period) > mpmath.mpf(10) ** -30:
            return None
        for j in range(count):
            got.append(mpmath.fmod(base + j * step, period) % period)
    return got


def same_residues(got, want, U, tol):
    period = 2 * mpmath.mpf(str(sp.N(U, 60)))

    def near(p, q):
        d = abs(p - q) % period
        return min(d, period - d) <= tol

    return all(any(near(g, w) for w in want) for g in got) and all(any(near(g, w) for g in got) for w in want)


def tolerance(mode):
    return mpmath.mpf(10) ** (-9 if "decimal" in mode else -30)


DEGREE_MODES = [m for m in MODES if "deg" in m]
HOLDS = {"=": lambda d: d == 0, "<>": lambda d: d != 0, "<": lambda d: d < 0, ">": lambda d: d > 0,
         "<=": lambda d: d <= 0, ">=": lambda d: d >= 0}


def degree_judge_rows(rng, n):
    """Judges in Degree mode of two close angles (truth Undefined for sin
    and cos, and for tan beside an inequality) and of identities (truth
    from the sign of the difference, 0)."""
    out = []
    for _ in range(n):
        mode = rng.choice(DEGREE_MODES)
        fn = rng.choice(["sin", "cos", "tan"])
        at = rng.choice(["1/3", "1/2", "0", "1", "2/7", "-1/2", "123.5", "0.001"])
        scale = rng.choice(["x", "2*x", "x/3"])
        op = rng.choice(list(HOLDS))
        kind = rng.random()
        if kind < 0.6:
            k = rng.randint(10, 18)
            ht = rng.choice(["10^-%d" % k, "3/10^%d" % k, "1/1000", "1"])
            line = "judge(%s(%s+%s)%s%s(%s+%s+%s))" % (fn, scale, at, op, fn, scale, at, ht)
            if fn == "tan" and op in ("=", "<>"):
                truth = "FALSE" if op == "=" else "TRUE"
            else:
                truth = "Undefined"
        elif kind < 0.8:
            turns = rng.randint(1, 3)
            if fn == "cos" and rng.random() < 0.5:
                line = "judge(cos(%s+%s)%s-cos(%s+%s+180))" % (scale, at, op, scale, at)
            else:
                line = "judge(%s(%s+%s)%s%s(%s+%s+%d*360))" % (fn, scale, at, op, fn, scale, at, turns)
            truth = "TRUE" if HOLDS[op](0) else "FALSE"
        else:
            typed = {"1/3": "1/3", "1/2": "0.5", "0": "0.", "1": "1.", "2/7": "2/7", "-1/2": "-0.5",
                     "123.5": "247/2", "0.001": "1/1000"}[at]
            line = "judge(%s(%s+%s)%s%s(%s+%s))" % (fn, scale, at, op, fn, scale, typed)
            truth = "TRUE" if HOLDS[op](0) else "FALSE"
        out.append(("degjudge", mode, line, truth))
    return out


def verdict(row, answer):
    fam, mode, line, truth = row
    if fam == "degjudge":
        if answer == truth:
            return "right"
        return "open" if answer == "Undefined" else "wrong"
    if "Overflow" in answer or "Memory" in answer:
        return "honest"
    U = unit(mode)
    if fam == "judge":
        fn, op = truth
        if fn == "tan":
            want = "FALSE" if op == "=" else "TRUE"
            return "right" if answer == want else ("open" if answer == "Undefined" else "wrong")
        return "right" if answer == "Undefined" else "wrong"
    if answer in ("No Solution", "{}"):
        if fam == "close" and truth[0] == "tan":
            return "right"
        return "wrong"
    vals = entries(answer)
    if vals is None:
        return "open"
    got = residues(vals, U)
    if got is None:
        return "wrong"
    if fam == "close":
        fn, a, h = truth
        if fn == "tan":
            return "wrong"
        r0 = (U / 2 if fn == "sin" else 0) - a - h / 2
        want = [mpmath.mpf(str(sp.N(r0 + j * U, 60))) % (2 * mpmath.mpf(str(sp.N(U, 60)))) for j in (0, 1)]
        return "right" if same_residues(got, want, U, tolerance(mode)) else "wrong"
    k, a, m, b = truth
    scale = sp.pi / U
    ok = len(set(mpmath.nstr(g, 20) for g in got)) == 2
    for g in got:
        val = k * mpmath.sin((g + mpmath.mpf(str(sp.N(a, 60)))) * mpmath.mpf(str(sp.N(scale, 60)))) - \
            m * mpmath.sin((g + mpmath.mpf(str(sp.N(b, 60)))) * mpmath.mpf(str(sp.N(scale, 60))))
        ok = ok and abs(val) <= mpmath.mpf(10) ** (-8 if "decimal" in mode else -25)
    return "right" if ok else "wrong"


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    rng = random.Random(31)
    rs = degree_judge_rows(random.Random(34), 1600) if "--degree-judges" in sys.argv else rows(rng, 1200)
    results = judge_builds(args, rs, verdict)
    print_lost(rs, results)
    if "--show" in sys.argv:
        print_wrong(rs, results, shown=len(rs))
    if "--write" in sys.argv and len(results) > 1 and "--degree-judges" not in sys.argv:
        new, old = results[0], results[1][2]
        chosen = [i for i in range(len(rs))
                  if new[2][i] == "right" and (old[i] == "wrong" or rng.random() < 0.02)]
        write_cases(CASES, "trig_close_args/volume_check.py", "mpmath at 50 digits", rs, new[1], chosen, MODES,
                    lambda mode: mode + ("" if "display" in mode else " --display algebra"))


if __name__ == "__main__":
    main()
