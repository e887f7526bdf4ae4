#!/usr/bin/env python3
"""Volume check of judge between sin, cos and tan of an angle with a free
name and the same function (or its cofunction) whole, half or quarter turns
away, sometimes a little more (10^-5, 10^-10, 1/1000):

    judge(cos(y/3+123.5) = -cos(y/3+123.5+180))      Degree
    judge(sin(2*y+1/2) <> cos(2*y+1/2+3*pi/2))       Radian

The offsets have decimal and fractional parts; shifts are k*90 (Degree) or
k*pi/2 (Radian), for tan whole multiples of 180 or pi. The truth comes from
mpmath at 50 digits: the difference of the sides at six random points
tells an identity (decided by the relation alone) from a sinusoid in the
angle, which has zeros and both signs (Undefined for every relation). tan
against tan a little off never meets it: = is FALSE, <> TRUE.

Verdicts: right; open (Undefined, or an error, where a decision was due);
wrong (TRUE or FALSE that is not the truth). Modes: Real and Complex,
Standard and Decimal, Degree and Radian.

With --offsets the rows are instead offsets such as pi/5 or -pi/7 (36 or
-72 in Degree) beside k quarter turns and a signed small or fractional
part (1/1000, 1/7, 10^-5, 10^-12), on 5*y and -3*y as well:

    judge(cos(-y+pi/5)=cos(-y+pi/5+1*pi/2+1/1000))

whose quarter-turn form once filled the pool where the typed one is
Undefined.

With --close the rows are judges whose sides differ only past the 13
digits of a decimal command: the turn rows with a small part of 10^-12 ..
10^-16, and constants beside one a hair away,

    judge(tan(y+45)=tan(y+45-10^-12))                 Degree
    judge(_e^(12345.5)=_e^(12345.5+10^-16))          sides past the range

where the truth is the exact one (FALSE for the equation of two different
constants); Undefined there counts as open.

With --stored the sides are a value read back beside the constant it came
from, a hair moved or not: the value stored (S->r, then judge(r=S)) or
left in ans (S, then judge(ans<>S)). A decimal command stores S rounded
once to 13 digits, and the relation compares 13-digit values: where they
meet (or part by less than 10^-14) the sides are equal, so a stored tan of
15/4 degrees is never refuted against its source; elsewhere the stored
value's side of the exact constant decides. Undefined counts as open.
Each row is a pair (the store, then the judge), written with --write to
backup/algebra/tests/cases/decimal_read_back_judges.txt.

With --solve the turn rows are solved as equations, solve(L-(R)=0,y):
{y=y} for an identity, No Solution for tan against tan a little off, a
list of roots for a sinusoid. A second stream adds pairs whose sum is 0
for every y, or nearly so, set equal to a constant,

    solve(cos(y+14/4)+cos(180-14/4-y)=0,y)            Degree: {y=y}
    solve(cos(y+171)+cos(540-171-y)=1,y)              No Solution
    solve(sin(y+1/2)-sin(pi+1-1/2-y)=1/2,y)           Radian: roots

where the sides are a constant (an identity, or no solution) or a
sinusoid (roots where the constant is within its amplitude, and off the
real line in Complex mode). Each root listed is read back (constn as 0
and as 1, trigonometric functions in the mode's unit) and must have a
value at which the equation holds, to 10^-8 of its terms; a root the
reader cannot read is taken as listed.

Run: python3 tools/oracles/trig_close_args/turn_judge_check.py new/casline [old/casline ...] [--offsets|--close|--stored|--solve] [--write]
With --write, writes backup/algebra/tests/cases/trig_turn_judges.txt
(trig_turn_offset_judges.txt with --offsets, decimal_close_judges.txt
with --close, trig_turn_solves.txt with --solve): the lines wrong in the first
old casline (not right in any old one with --offsets) and a small sample of
the rest, each with the new casline's answer where that is right.
"""

import os
import random
import re
import sys

import mpmath
import sympy

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "near_double_root"))
from answer_sets import split_top, sympy_text  # noqa: E402
from build_comparison import judge_builds, print_lost, print_wrong, write_cases  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
CASES_DIR = os.path.join(HERE, "..", "..", "..", "backup", "algebra", "tests", "cases")
CASES = os.path.join(CASES_DIR, "trig_turn_judges.txt")
OFFSET_CASES = os.path.join(CASES_DIR, "trig_turn_offset_judges.txt")
CLOSE_CASES = os.path.join(CASES_DIR, "decimal_close_judges.txt")
SOLVE_CASES = os.path.join(CASES_DIR, "trig_turn_solves.txt")
STORED_CASES = os.path.join(CASES_DIR, "decimal_read_back_judges.txt")
mpmath.mp.dps = 50
MODES = ["--real --standard --angle deg", "--real --decimal --angle deg", "--complex --standard --angle deg",
         "--complex --decimal --angle deg", "--real --standard --angle rad", "--real --decimal --angle rad",
         "--complex --standard --angle rad", "--complex --decimal --angle rad"]
INNER = [("y", 1), ("y/3", mpmath.mpf(1) / 3), ("2*y", 2), ("-y", -1)]
DEG_OFFSETS = ["123.5", "0.001", "47.25", "-12.75", "1/2", "30", "1", "2/7", "200.125", "-0.5"]
RAD_OFFSETS = ["1/2", "0.25", "1", "2/7", "pi/7", "-1.5", "0.001", "3"]
SMALL = ["10^-5", "10^-10", "1/1000"]
RELATIONS = ["=", "=", "<>", "<>", "<", ">", "<=", ">="]
OFFSET_INNER = [("y", 1), ("-y", -1), ("2*y", 2), ("5*y", 5), ("-3*y", -3)]
OFFSET_RAD = ["pi/5", "-pi/5", "pi/7", "-pi/7", "2*pi/9", "3*pi/11"]
OFFSET_DEG = ["36", "-72", "25.7", "10.5"]
OFFSET_SMALL = ["+1/1000", "-1/1000", "+10^-12", "-10^-12", "+1/7", "-1/7", "+10^-5", "-10^-5"]
OFFSET_MODES = ["--real --standard --angle rad", "--complex --standard --angle rad", "--real --standard --angle deg",
                "--complex --standard --angle deg", "--real --decimal --angle rad", "--complex --decimal --angle rad"]


def value(text):
    """An offset as written (decimals and fractions), in mpmath."""
    return mpmath.mpf(mpmath.mpmathify(eval(text.replace("^", "**").replace("pi", "mpmath.pi"),
                                            {"mpmath": mpmath})))


def side_fn(fn):
    return {"sin": mpmath.sin, "cos": mpmath.cos, "tan": mpmath.tan}[fn]


def line_of(spec):
    fn, fn2, inner, a, k, h, sign, op, degrees = spec
    if k == 0:
        shift = ""
    elif degrees:
        shift = "%+d*360" % (k // 4) if k % 4 == 0 else "%+d" % (90 * k)
    else:
        shift = {1: "+pi/2", -1: "-pi/2", 2: "+pi", -2: "-pi", 3: "+3*pi/2", -3: "-3*pi/2",
                 4: "+2*pi", -4: "-2*pi"}[k]
    left = "%s(%s+%s)" % (fn, inner, a)
    right = "%s%s(%s+%s%s%s)" % (sign, fn2, inner, a, shift, "+" + h if h else "")
    return "judge(%s%s%s)" % (left, op, right)


def offset_line(spec):
    """A shift written as k*pi/2 (k*90 in Degree) with its small part signed."""
    fn, fn2, inner, a, k, h, sign, op, degrees = spec
    shift = "%d" % (90 * k) if degrees else "%d*pi/2" % k
    left = "%s(%s+%s)" % (fn, inner, a)
    right = "%s%s(%s+%s+%s%s)" % (sign, fn2, inner, a, shift, h)
    return "judge(%s%s%s)" % (left, op, right)


def make_offset_row(rng):
    mode = rng.choice(OFFSET_MODES)
    degrees = "deg" in mode
    fn = rng.choice(["sin", "cos", "tan"])
    fn2 = rng.choice([fn, fn, "sin", "cos", "tan"])
    inner = rng.choice(OFFSET_INNER)[0]
    a = rng.choice(OFFSET_DEG if degrees else OFFSET_RAD)
    k = rng.randint(-5, 5)
    h = rng.choice(OFFSET_SMALL) if rng.random() < 0.85 else ""
    spec = (fn, fn2, inner, a, k, h, rng.choice(["", "-"]), rng.choice(RELATIONS), degrees)
    return ("offsets", mode, offset_line(spec), spec)


# The known lines of the offset rows: Undefined, then an error.
OFFSET_FIXED = [
    ("--real --standard --angle rad", ("cos", "cos", "-y", "pi/5", 1, "+1/1000", "", "=", False)),
    ("--complex --standard --angle rad", ("tan", "tan", "5*y", "pi/5", 1, "+10^-12", "", "<=", False)),
    ("--real --standard --angle rad", ("cos", "cos", "y", "-pi/5", -2, "-1/1000", "", "<>", False)),
    ("--real --standard --angle rad", ("tan", "cos", "-3*y", "-pi/5", -1, "+1/7", "-", "<=", False)),
    ("--complex --standard --angle rad", ("tan", "sin", "2*y", "-pi/5", -5, "-10^-5", "", ">=", False)),
    ("--real --standard --angle rad", ("tan", "cos", "5*y", "pi/7", -3, "+10^-12", "-", ">", False)),
]


CLOSE_SMALL = ["+10^-12", "-10^-12", "+10^-13", "-10^-13", "+10^-14", "+10^-16", "-10^-16", "+2*10^-15"]
# Constants typed beside the same one a hair away: exp past the range,
# ordinary sizes, roots and logarithms.
# atan is no function of the calculator's (tan^-1 is): atan(a) against
# atan(b) are two calls of an unknown function, undecided unless a and b
# are one value.
CLOSE_CONSTANTS = ["_e^(%s)", "ln(%s)", "sqrt(%s)", "%s^3", "atan(%s)", "sin(%s)", "10^(%s)"]
CLOSE_BASES = ["12345.5", "2.5", "0.75", "1/3", "7", "300.25", "-1.5"]


def make_close_row(rng):
    """A turn row with a small part past 13 digits, or two constants."""
    mode = rng.choice(MODES)
    degrees = "deg" in mode
    if rng.random() < 0.6:
        fn = rng.choice(["sin", "cos", "tan"])
        fn2 = fn if fn == "tan" or rng.random() < 0.7 else ("cos" if fn == "sin" else "sin")
        k = 2 * rng.randint(-2, 2) if fn2 == "tan" else rng.randint(-4, 4)
        spec = (fn, fn2, rng.choice(INNER)[0], rng.choice(DEG_OFFSETS if degrees else RAD_OFFSETS), k,
                rng.choice(CLOSE_SMALL), rng.choice(["", "-"]), rng.choice(RELATIONS), degrees)
        return ("close", mode, offset_line(spec), spec + (truth(spec),))
    form = rng.choice(CLOSE_CONSTANTS)
    base = rng.choice(CLOSE_BASES)
    if form in ("ln(%s)", "sqrt(%s)") and base.startswith("-"):
        base = base[1:]
    small = rng.choice(CLOSE_SMALL + ["", ""])
    op = rng.choice(RELATIONS)
    line = "judge(%s%s%s)" % (form % base, op, form % (base + small))
    return ("constants", mode, line, (form, base, small, op, degrees, constant_truth(form, base, small, op, degrees)))


def exact_value(text):
    """A typed number, its decimals read exactly (floats would lose 10^-16
    beside 12345.5)."""
    return mpmath.mpf(str(sympy.sympify(text.replace("^", "**"), rational=True).evalf(60)))


def constant_truth(form, base, small, op, degrees):
    """The relation between the two constants, exactly (50 digits and a
    check that they part); Undefined outside the real domain."""
    unit = mpmath.pi / 180 if degrees and form in ("sin(%s)",) else mpmath.mpf(1)
    if form == "atan(%s)" and exact_value(base) != exact_value(base + small):
        return "Undefined"

    def side(text):
        v = exact_value(text)
        return {"_e^(%s)": lambda: mpmath.exp(v), "ln(%s)": lambda: mpmath.log(v) if v > 0 else None,
                "sqrt(%s)": lambda: mpmath.sqrt(v) if v >= 0 else None, "%s^3": lambda: v ** 3,
                "atan(%s)": lambda: mpmath.atan(v), "tan⁻¹(%s)": lambda: mpmath.atan(v) * (180 / mpmath.pi if degrees else 1),
                "sin(%s)": lambda: mpmath.sin(v * unit), "10^(%s)": lambda: mpmath.mpf(10) ** v}[form]()

    a, b = side(base), side(base + small)
    if a is None or b is None:
        return "Undefined"
    d = a - b
    sign = 0 if d == 0 else (1 if d > 0 else -1)
    holds = {"=": sign == 0, "<>": sign != 0, "<": sign < 0, ">": sign > 0, "<=": sign <= 0, ">=": sign >= 0}[op]
    return "TRUE" if holds else "FALSE"


# Constants a value is read back beside: angles in the mode's unit, tan^-1
# in it too.
STORED_FORMS = ["tan(%s)", "sin(%s)", "cos(%s)", "sqrt(%s)", "ln(%s)", "_e^(%s)", "tan⁻¹(%s)", "%s"]
STORED_MOVES = ["", "", "", "+10^-16", "-10^-16", "+10^-15", "+10^-14", "-10^-13", "+10^-12"]


def stored_source(rng):
    """A fraction p/q (sometimes a whole number) in a form of STORED_FORMS."""
    q = rng.choice([1, 2, 3, 4, 7, 8, 9])
    p = rng.randint(1, 40) * rng.choice([1, 1, -1])
    form = rng.choice(STORED_FORMS)
    if form in ("sqrt(%s)", "ln(%s)"):
        p = abs(p)
    return form % ("%d/%d" % (p, q) if q > 1 else "%d" % p)


def stored_value(text, degrees):
    """A source as mpmath reads it: its angles (and tan^-1) in the mode's
    unit."""
    unit = mpmath.pi / 180 if degrees else mpmath.mpf(1)
    names = {"tan": lambda v: mpmath.tan(v * unit), "sin": lambda v: mpmath.sin(v * unit),
             "cos": lambda v: mpmath.cos(v * unit), "sqrt": mpmath.sqrt, "ln": mpmath.log,
             "atan": lambda v: mpmath.atan(v) / unit, "_e": mpmath.e, "mpf": mpmath.mpf}
    code = re.sub(r"(\d+)", r"mpf(\1)", text.replace("^", "**").replace("tan⁻¹", "atan"))
    return mpmath.mpf(eval(code, {"__builtins__": {}}, names))


def rounded13(v):
    """v rounded once to 13 significant digits, half up."""
    if v == 0:
        return v
    e = int(mpmath.floor(mpmath.log10(abs(v))))
    scale = mpmath.mpf(10) ** (e - 12)
    return mpmath.sign(v) * mpmath.floor(abs(v) / scale + mpmath.mpf(1) / 2) * scale


def stored_truth(source, move, op, ans_side, decimal, degrees):
    exact = stored_value(source, degrees)
    kept = exact + (stored_value(move[1:], False) * (1 if move[0] == "+" else -1) if move else 0)
    rational = any(abs(exact * q - mpmath.nint(exact * q)) < mpmath.mpf(10) ** -40 for q in range(1, 400))
    if decimal and rational:
        # beside a number alone (ln(1) is 0, sqrt(9/4) is 3/2) a stored
        # value is the decimal its digits spell, compared exactly
        kept = rounded13(kept)
        d = kept - exact
        sign = 0 if d == 0 else (1 if d > 0 else -1)
    elif decimal:
        kept = rounded13(kept)
        d = kept - rounded13(exact)
        sign = 0 if abs(d) < mpmath.mpf(10) ** -14 else (1 if kept > exact else -1)
    else:
        d = kept - exact
        sign = 0 if d == 0 else (1 if d > 0 else -1)
    if not ans_side:
        sign = -sign
    holds = {"=": sign == 0, "<>": sign != 0, "<": sign < 0, ">": sign > 0, "<=": sign <= 0, ">=": sign >= 0}[op]
    return "TRUE" if holds else "FALSE"


def make_stored_rows(rng, index):
    """The store (or the line ans takes) and the judge of the value against
    its source: two rows, the first judged by nothing."""
    mode = rng.choice(MODES)
    degrees = "deg" in mode
    source = stored_source(rng)
    move = rng.choice(STORED_MOVES)
    op = rng.choice(RELATIONS)
    how = rng.choice(["stored", "stored", "ans"])
    name = "ans" if how == "ans" else "rb%d" % index
    setup = source + move + ("" if how == "ans" else "->" + name)
    first = rng.random() < 0.7
    line = "judge(%s%s%s)" % ((name, op, source) if first else (source, op, name))
    truth = stored_truth(source, move, op, first, "decimal" in mode, degrees)
    return [("setup", mode, setup, (None,)), ("stored", mode, line, (source, move, op, how, truth))]


def make_row(rng):
    mode = rng.choice(MODES)
    degrees = "deg" in mode
    fn = rng.choice(["sin", "cos", "tan"])
    inner = rng.choice(INNER)[0]
    a = rng.choice(DEG_OFFSETS if degrees else RAD_OFFSETS)
    if fn == "tan":
        k = 2 * rng.randint(-2, 2)
        fn2 = "tan"
    else:
        k = rng.randint(-4, 4)
        fn2 = rng.choice([fn, fn, "cos" if fn == "sin" else "sin"])
    sign = rng.choice(["", "-"])
    h = rng.choice(SMALL) if rng.random() < 0.25 else ""
    op = rng.choice(RELATIONS)
    spec = (fn, fn2, inner, a, k, h, sign, op, degrees)
    return ("turns", mode, line_of(spec), spec)


# Lines named beside the random ones: an identity across a half turn with a
# decimal part came out FALSE, its negation TRUE, and sides a little more
# than whole turns apart (which meet somewhere) FALSE or TRUE.
FIXED = [
    ("--real --standard --angle deg", ("cos", "cos", "y/3", "123.5", 2, "", "-", "=", True)),
    ("--real --standard --angle deg", ("cos", "cos", "y/3", "0.001", 2, "", "-", "<>", True)),
    ("--real --standard --angle deg", ("sin", "sin", "y", "90", 8, "10^-10", "", "=", True)),
    ("--real --standard --angle deg", ("sin", "sin", "y", "90", 4, "10^-5", "", "=", True)),
    ("--real --standard --angle deg", ("sin", "sin", "y/3", "90", 0, "10^-10", "", "<>", True)),
    ("--real --standard --angle deg", ("sin", "sin", "y/3", "90", 4, "10^-6", "", "<>", True)),
    ("--real --standard --angle rad", ("cos", "cos", "y", "1+pi/7", 2, "", "-", "=", False)),
]


# Identities across a half turn, which the half-angle method answered No
# Solution (cos(y+1)+cos(179-y) = 0 in degrees, the same sides).
SOLVE_FIXED = [
    ("--real --standard --angle deg", ("cos", "cos", "y", "1", 2, "", "-", "=", True)),
    ("--complex --standard --angle deg", ("cos", "cos", "y/3", "123.5", 2, "", "-", "=", True)),
    ("--real --standard --angle rad", ("cos", "cos", "y", "1+pi/7", 2, "", "-", "=", False)),
]

# The stored values refuted against their source (Degree Decimal), and the
# same in radians.
STORED_FIXED = [
    ("--real --decimal --angle deg", "tan(15/4)", "stored", "="),
    ("--real --decimal --angle deg", "tan(25/9)", "stored", "="),
    ("--complex --decimal --angle deg", "tan(11/9)", "ans", "<>"),
    ("--real --decimal --angle rad", "tan(15/4)", "stored", "="),
]

# Named lines beside the random close rows.
CLOSE_FIXED = [
    ("--real --decimal --angle deg", ("tan", "tan", "y", "45", 0, "-10^-12", "", "=", True)),
    ("--complex --decimal --angle deg", ("tan", "tan", "y", "-33.3", -8, "-10^-12", "", "<>", True)),
    ("--real --decimal --angle deg", ("tan", "tan", "-y", "17.25", 6, "", "", "=", True)),
    ("--real --decimal --angle deg", ("sin", "sin", "y/3", "0", -2, "-10^-12", "-", "=", True)),
    ("--real --decimal --angle deg", ("tan", "tan", "y", "200.125", 2, "+10^-10", "", "<>", True)),
]


def truth(spec):
    fn, fn2, inner, a, k, h, sign, op, degrees = spec
    m = dict(INNER + OFFSET_INNER)[inner]
    unit = mpmath.pi / 180 if degrees else mpmath.mpf(1)
    quarter = 90 if degrees else mpmath.pi / 2
    off = value(a)
    extra = value(h) if h else mpmath.mpf(0)
    rng = random.Random(7)

    def difference(y):
        left = side_fn(fn)((m * y + off) * unit)
        right = side_fn(fn2)((m * y + off + k * quarter + extra) * unit)
        return left - (-right if sign else right)

    points = [mpmath.mpf(rng.uniform(-50, 50)) + mpmath.mpf(1) / 7 for _ in range(6)]
    identity = all(abs(difference(y)) < mpmath.mpf(10) ** -35 for y in points)
    if identity:
        return {"=": "TRUE", "<>": "FALSE", "<": "FALSE", ">": "FALSE", "<=": "TRUE", ">=": "TRUE"}[op]
    if fn == "tan" and fn2 == "tan" and not sign and op in ("=", "<>"):
        # tan(u) against tan(u + h), h no whole number of half turns: never
        # equal where both are defined (tan(u) = -cot(u) has no real u).
        return "FALSE" if op == "=" else "TRUE"
    return "Undefined"


def solve_line(spec):
    """The turn row as an equation solved for y: sides that are one value
    for every y give {y=y}."""
    fn, fn2, inner, a, k, h, sign, op, degrees = spec
    relation = line_of(spec)[len("judge("):-1]
    left, right = relation.split(op, 1)
    return "solve(%s-(%s)=0,y)" % (left, right)


def solve_truth(spec):
    """{y=y} for an identity, No Solution for tan against tan a little off,
    else a family of roots (any list of them counts)."""
    judged = truth(spec[:7] + ("=", spec[8]))
    if judged == "TRUE":
        return "{y=y}"
    return "No Solution" if judged == "FALSE" else "roots"


# Pairs whose sum is a constant for every y (a sum or difference of two
# sines or cosines half a turn apart), and the same a degree or a tenth
# of a radian off, which leaves a sinusoid.
PAIR_SHAPES = ["cos(y+%(a)s)+cos(%(s)s-%(a)s-y)", "sin(y+%(a)s)-sin(%(s)s-%(a)s-y)",
               "sin(y+%(a)s)+sin(y+%(a)s+%(s)s)", "cos(y+%(a)s)-cos(y+%(a)s-%(w)s)"]
PAIR_DEG = {"s": ["180", "540", "-180"], "w": "360", "off": ["181", "539.5", "-179"]}
PAIR_RAD = {"s": ["pi", "3*pi", "-pi"], "w": "2*pi", "off": ["pi+1/10", "3*pi-0.05", "-pi+1/10"]}
PAIR_CONSTANTS = ["0", "0", "1", "-1/2", "2", "0.25"]


def pair_offset(rng, degrees):
    if degrees:
        return rng.choice([str(rng.randint(-200, 200)), "%d/%d" % (rng.randint(1, 50), rng.randint(2, 9)),
                           rng.choice(["123.5", "-12.75", "0.001", "47.25"])])
    return rng.choice(["%d/%d" % (rng.randint(1, 9), rng.randint(2, 9)), str(rng.randint(-3, 3)),
                       rng.choice(["0.25", "-1.5", "pi/7", "2/7"])])


def make_pair_row(rng):
    mode = rng.choice(MODES)
    degrees = "deg" in mode
    table = PAIR_DEG if degrees else PAIR_RAD
    a = pair_offset(rng, degrees)
    if a.startswith("-"):
        a = "(%s)" % a
    near = rng.random() < 0.25
    s = rng.choice(table["off"] if near else table["s"])
    shape = rng.choice(PAIR_SHAPES)
    w = table["w"] if not near else table["off"][0]
    left = (shape % {"a": a, "s": s, "w": w}).replace("+-", "-")
    c = rng.choice(PAIR_CONSTANTS)
    line = "solve(%s=%s,y)" % (left, c)
    return ("pairs", mode, line, ("pairs", left, c, degrees, "--complex" in mode, pair_truth(left, c, degrees,
                                                                                          "--complex" in mode)))


def typed_function(text, degrees):
    """The typed side as an mpmath function of y, trigonometric functions
    in the mode's unit, decimals read exactly."""
    y = sympy.Symbol("y")
    unit = sympy.pi / 180 if degrees else sympy.Integer(1)
    names = {"sin": lambda u: sympy.sin(u * unit), "cos": lambda u: sympy.cos(u * unit),
             "tan": lambda u: sympy.tan(u * unit), "y": y}
    expr = sympy.sympify(sympy_text(text), locals=names, rational=True)
    return sympy.lambdify(y, expr, "mpmath")


def pair_truth(left, c, degrees, complex_mode):
    """{y=y} where the side is c for every y, No Solution where it is
    another constant (or, in Real mode, a sinusoid that never reaches c),
    else roots."""
    f = typed_function(left, degrees)
    cv = value(c)
    quarter = 90 if degrees else mpmath.pi / 2
    rng = random.Random(11)
    points = [mpmath.mpf(rng.uniform(-50, 50)) + mpmath.mpf(1) / 7 for _ in range(6)]
    values = [f(y) for y in points]
    if all(abs(v - values[0]) < mpmath.mpf(10) ** -35 for v in values):
        return "{y=y}" if abs(values[0] - cv) < mpmath.mpf(10) ** -35 else "No Solution"
    # a*cos(y) + b*sin(y) in the unit's angle: its amplitude.
    amplitude = mpmath.sqrt(f(mpmath.mpf(0)) ** 2 + f(quarter) ** 2)
    if not complex_mode and amplitude < abs(cv) - mpmath.mpf(10) ** -30:
        return "No Solution"
    return "roots"


def root_texts(answer):
    """The right sides of the entries y=v of a list answer (other than
    {y=y}), and whether the list keeps an equation unsolved; None for any
    other answer."""
    if not (answer.startswith("{") and answer.endswith("}")) or answer == "{y=y}":
        return None
    parts = split_top(answer[1:-1])
    roots = [p[2:] for p in parts if p.startswith("y=")]
    return roots, len(roots) < len(parts)


def root_value(text, degrees, k):
    """A listed root with every constn(j) as k, as a complex number; None
    where it cannot be read, False where it has no finite value."""
    text = text.replace("sin⁻¹(", "asin(").replace("cos⁻¹(", "acos(").replace("tan⁻¹(", "atan(")
    text = re.sub(r"constn\(\d+\)", "(%d)" % k, text)
    back = 180 / sympy.pi if degrees else sympy.Integer(1)
    unit = sympy.pi / 180 if degrees else sympy.Integer(1)
    names = {"sin": lambda u: sympy.sin(u * unit), "cos": lambda u: sympy.cos(u * unit),
             "tan": lambda u: sympy.tan(u * unit), "asin": lambda u: sympy.asin(u) * back,
             "acos": lambda u: sympy.acos(u) * back, "atan": lambda u: sympy.atan(u) * back}
    try:
        expr = sympy.sympify(sympy_text(text), locals=names, rational=True)
    except Exception:
        return None
    if expr.free_symbols:
        return None
    try:
        v = complex(sympy.N(expr, 30))
    except Exception:
        return False
    if v != v or abs(v) == float("inf"):
        return False
    return v


def roots_hold(row, answer):
    """Whether every root listed has a value at which the equation holds
    (real in Real mode); roots the reader cannot read count as held."""
    line = row[2]
    degrees = "deg" in row[1]
    body = line[len("solve("):-len(",y)")]
    left, right = body.split("=", 1) if "<>" not in body else (body, "0")
    f = typed_function("(%s)-(%s)" % (left, right), degrees)
    g = typed_function("abs(%s)+abs(%s)" % (left, right), degrees)
    for text in root_texts(answer)[0]:
        for k in (0, 1):
            v = root_value(text, degrees, k)
            if v is None:
                break
            if v is False:
                return False
            if "--real" in row[1] and abs(v.imag) > 1e-9 * max(1.0, abs(v)):
                return False
            y = mpmath.mpc(v.real, v.imag)
            try:
                residual = abs(f(y))
                size = abs(g(y)) + 1
            except Exception:
                return False
            if not mpmath.isfinite(residual) or residual > mpmath.mpf(10) ** -8 * size:
                return False
    return True


def verdict(row, answer):
    if row[0] == "setup":
        return "setup"
    want = row[3][-1]
    if want == "roots":
        listed = root_texts(answer)
        if listed is not None:
            # An equation kept unsolved beside the roots is honest.
            return "wrong" if not roots_hold(row, answer) else ("open" if listed[1] else "right")
        return "open" if answer.startswith("ERROR") or answer.startswith("solve(") else "wrong"
    if answer == want:
        return "right"
    if answer == "Undefined" or answer.startswith("ERROR"):
        return "open"
    return "wrong"


def write_stored_cases(rows, answers, keep):
    """Each kept judge with the store before it, grouped by mode; a pair is
    never split, so a judge reads the value its own store left."""
    with open(STORED_CASES, "w") as f:
        f.write("# Written by tools/oracles/trig_close_args/turn_judge_check.py --stored --write; each\n")
        f.write("# judge right by the oracle (mpmath at 50 digits, stored values rounded once\n")
        f.write("# to 13 digits in Decimal mode).\n")
        for mode in MODES:
            pairs = [i for i in keep if rows[i][1] == mode and answers[i] == rows[i][3][-1]]
            if not pairs:
                continue
            f.write("\n%s\n" % mode)
            for i in pairs:
                f.write("%s => %s\n%s => %s\n" % (rows[i - 1][2], answers[i - 1], rows[i][2], answers[i]))
    print("wrote", len(keep), "judges to", STORED_CASES)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    write = "--write" in sys.argv
    offsets = "--offsets" in sys.argv
    close = "--close" in sys.argv
    rng = random.Random(3434)
    if "--solve" in sys.argv:
        rows = [("solve", mode, solve_line(spec), spec + (solve_truth(spec),)) for mode, spec in SOLVE_FIXED]
        for _ in range(1200):
            _, mode, _, spec = make_row(rng)
            rows.append(("solve", mode, solve_line(spec), spec + (solve_truth(spec),)))
        # The pairs draw from their own stream: the rows above stay.
        pairs = random.Random(3636)
        rows += [make_pair_row(pairs) for _ in range(1600)]
    elif "--stored" in sys.argv:
        rows = []
        for mode, source, how, op in STORED_FIXED:
            name = "ans" if how == "ans" else "rb%d" % len(rows)
            rows.append(("setup", mode, source + ("" if how == "ans" else "->" + name), (None,)))
            rows.append(("stored", mode, "judge(%s%s%s)" % (name, op, source),
                         (source, "", op, how, stored_truth(source, "", op, True, "decimal" in mode, "deg" in mode))))
        for index in range(1200):
            rows += make_stored_rows(rng, index)
    elif close:
        rows = [("close", mode, offset_line(spec), spec + (truth(spec),)) for mode, spec in CLOSE_FIXED]
        rows += [make_close_row(rng) for _ in range(1600)]
        # tan^-1 itself beside the same a hair away, drawn apart so that the
        # rows above stay as they were.
        more = random.Random(3636)
        for _ in range(240):
            mode = more.choice(MODES)
            base, small, op = more.choice(CLOSE_BASES), more.choice(CLOSE_SMALL + [""]), more.choice(RELATIONS)
            line = "judge(tan⁻¹(%s)%stan⁻¹(%s))" % (base, op, base + small)
            rows.append(("constants", mode, line, ("tan⁻¹(%s)", base, small, op, "deg" in mode,
                                                   constant_truth("tan⁻¹(%s)", base, small, op, "deg" in mode))))
    elif offsets:
        rows = [("offsets", mode, offset_line(spec), spec + (truth(spec),)) for mode, spec in OFFSET_FIXED]
        for _ in range(900):
            fam, mode, line, spec = make_offset_row(rng)
            rows.append((fam, mode, line, spec + (truth(spec),)))
    else:
        rows = [("turns", mode, line_of(spec), spec + (truth(spec),)) for mode, spec in FIXED]
        for _ in range(1600):
            fam, mode, line, spec = make_row(rng)
            rows.append((fam, mode, line, spec + (truth(spec),)))
    results = judge_builds(args, rows, verdict)
    for mode in (OFFSET_MODES if offsets else MODES):
        if close or "--solve" in sys.argv or "--stored" in sys.argv:
            for fam in ("close", "constants", "solve", "pairs", "stored"):
                idx = [i for i, r in enumerate(rows) if r[1] == mode and r[0] == fam]
                print(mode, fam, [(exe, {k: [v[i] for i in idx].count(k) for k in ("right", "wrong", "open")})
                                  for exe, _, v in results])
            continue
        idx = [i for i, r in enumerate(rows) if r[1] == mode]
        print(mode, [(os.path.basename(os.path.dirname(os.path.dirname(exe))) or exe,
                      {k: [verdicts[i] for i in idx].count(k) for k in ("right", "wrong", "open")})
                     for exe, _, verdicts in results])
    print_lost(rows, results)
    print_wrong(rows, results)
    if write and "--solve" in sys.argv and len(results) > 1:
        new = results[0]
        moved = [i for i in range(len(rows)) if new[2][i] == "right" and any(r[2][i] != "right" for r in results[1:])]
        sample = [i for i in range(len(rows)) if new[2][i] == "right"][::40]
        keep = sorted(set(moved) | set(sample) | set(range(len(SOLVE_FIXED))))
        write_cases(SOLVE_CASES, "trig_close_args/turn_judge_check.py --solve", "mpmath at 50 digits", rows, new[1],
                    keep, MODES)
    elif write and "--stored" in sys.argv and len(results) > 1:
        new = results[0]
        judged = [i for i in range(len(rows)) if rows[i][0] == "stored"]
        moved = [i for i in judged if new[2][i] == "right" and any(r[2][i] != "right" for r in results[1:])]
        sample = [i for i in judged if new[2][i] == "right"][::25]
        keep = sorted(set(moved) | set(sample) | {1, 3, 5, 7})
        write_stored_cases(rows, new[1], keep)
    elif write and close and len(results) > 1:
        new = results[0]
        moved = [i for i in range(len(rows)) if new[2][i] == "right" and any(r[2][i] != "right" for r in results[1:])]
        sample = [i for i in range(len(rows)) if new[2][i] == "right"][::40]
        keep = sorted(set(moved) | set(sample) | set(range(len(CLOSE_FIXED))))
        # added to the rows held: a sample taken again would drop some
        write_cases(CLOSE_CASES, "trig_close_args/turn_judge_check.py --close", "mpmath at 50 digits", rows, new[1],
                    keep, MODES, append=True)
    elif write and offsets and len(results) > 1:
        new = results[0]
        lost = [i for i in range(len(rows)) if new[2][i] == "right" and any(r[2][i] != "right" for r in results[1:])]
        sample = [i for i in range(len(rows)) if new[2][i] == "right"][::30]
        keep = sorted(set(lost) | set(sample) | set(range(len(OFFSET_FIXED))))
        write_cases(OFFSET_CASES, "trig_close_args/turn_judge_check.py --offsets", "mpmath at 50 digits", rows, new[1],
                    keep, OFFSET_MODES)
        print("wrote", len(keep), "rows to", OFFSET_CASES)
    elif write and len(results) > 1:
        new, old = results[0], results[1]
        fixed = [i for i in range(len(rows)) if old[2][i] == "wrong" and new[2][i] == "right"]
        sample = [i for i in range(len(rows)) if new[2][i] == "right"][::40]
        keep = sorted(set(fixed) | set(sample))
        write_cases(CASES, "trig_close_args/turn_judge_check.py", "mpmath at 50 digits", rows, new[1], keep, MODES)
        print("wrote", len(keep), "rows to", CASES)


if __name__ == "__main__":
    main()
