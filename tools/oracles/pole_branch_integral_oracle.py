#!/usr/bin/env python3
"""Writes tools/oracles/numeric/pole_branch_integrals.txt: definite integrals
with poles inside the range, at its ends and in close pairs, removable
singularities and branch points:

  periodic  1/((sin x - c)(sin x - c - 10^-m)), the same with cos, and
            1/((x - a) sin x) with a 10^-m from a multiple of pi (or of 180
            in degrees): two simple poles closer than 13 digits, each a
            member of a periodic family; a range holding one is Undefined
            (they showed infinity). Their squares and 1/(sin x - c)^2 as
            even controls, which diverge to infinity;
  bound     (x - p - d)/(x - p)^k with p pi/2, pi/3, e, sqrt(3), 1/3 or
            2^(1/3) and d = +-10^-m: a pole at a bound whose sign the
            numerator's zero d away decides; a pole inside is Undefined
            for odd k and has the sign of -d for even k;
  removable (sqrt(x) - r)/(x - r^2) and its kin (r = 2^(1/4), sqrt(2), ...):
            a real, bounded integrand (it showed Non-Real Result);
  radical   sqrt(x)/(x - a), a simple pole beside a branch point, and
            1/sqrt(x - a), sqrt(a - x) from or across the branch point a;
            across it Real mode must refuse (Non-Real Result) and Complex
            mode gives both parts.

Modes: Real and Complex, Radian and Degree, Standard and Decimal; the
trigonometric rows are read in the mode's angle unit.

Truth: a divergence from f's signs beside every pole in the range at 110
digits (Undefined where they differ, the signed infinity otherwise,
negated for exchanged bounds); values by mpmath's quad split at the poles,
the removable points and the branch points, at 40 digits.

Line: <casline input> => <want> <kind>, as in infinite_end_poles.txt.

    python3 tools/oracles/pole_branch_integral_oracle.py --check BINARY OUT.json
    python3 tools/oracles/pole_branch_integral_oracle.py --compare BASE NEW [-v]
        # the volume check (BASE or NEW may be --check's .json)
    python3 tools/oracles/pole_branch_integral_oracle.py --pair BASE NEW OUT [--limit N [--skip K]]
        # both, block by block, verdicts in OUT.base.json and OUT.mine.json
    python3 tools/oracles/pole_branch_integral_oracle.py --write BASE.json NEW.json
        # writes the file: rows base missed and the mended one gets right,
        # and a sample of the rest
"""
import os
import random
import sys

import mpmath as mp

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import infinite_end_pole_oracle as ieo  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "numeric", "pole_branch_integrals.txt")
mp.mp.dps = 40

# Each mode with the share of the rows it runs.
MODES = [("--angle rad --standard --real", 420), ("--angle rad --decimal --real", 320),
         ("--angle rad --standard --complex", 260), ("--angle rad --decimal --complex", 260),
         ("--angle deg --standard --real", 300), ("--angle deg --decimal --complex", 240)]


_values = {}


def value(text):
    """The number the text stands for, at the working precision."""
    key = (text, mp.mp.prec)
    if key not in _values:
        _values[key] = mp.mpf(ieo.sym(text).evalf(mp.mp.dps + 10))
    return _values[key]


def U(deg):
    """Radians per unit of angle, at the working precision."""
    return mp.pi / 180 if deg else 1


class Row:
    """An integrand: its text, f(x) in radians or degrees, its poles and
    points to split at (callables of the unit), and whether it is real
    only on part of the line (real_from: f is real for x >= it)."""

    def __init__(self, text, f, poles, splits=None, trig=False, real_from=None):
        self.text, self.f, self.poles, self.splits, self.trig = text, f, poles, splits or (lambda u: []), trig
        self.real_from = real_from


def truth(row, lower, upper, unit):
    """(want, kind) for the row over [lower, upper] in the unit (True for
    degrees): 'exactly' for a divergence, 'value' or 'complex'."""
    # At the poles' own precision: a pole at a bound is that bound.
    with mp.workdps(110):
        a, b = value(lower), value(upper)
    lo, hi = min(a, b), max(a, b)

    def f(x):
        return row.f(x, unit)

    d = ieo.pole_verdict(f, lambda: row.poles(unit), lo, hi)
    if d is not None:
        if a > b and d != "Undefined":
            d = "-inf" if d == "inf" else "inf"
        return d, "exactly"

    def g(x):
        try:
            return f(x)
        except ZeroDivisionError:
            return mp.mpf(0)

    inner = sorted({p for p in list(row.poles(unit)) + list(row.splits(unit)) if lo < p < hi})
    with mp.workdps(50):
        v = mp.quad(g, [lo] + inner + [hi], maxdegree=10)
    if a > b:
        v = -v
    if abs(mp.im(v)) > mp.mpf(10) ** -25 * max(1, abs(v)):
        return "%s,%s" % (ieo.fmt(mp.re(v)), ieo.fmt(mp.im(v))), "complex"
    return ieo.fmt(mp.re(v)), "value"


# ---- periodic close pairs -----------------------------------------------

def periodic_rows():
    rows = []
    ten = mp.mpf(10)

    def family(base, lo=-6, hi=6):
        # Whole turns, 2 pi at the working precision.
        return lambda u: [(b + 2 * k * mp.pi) / U(u) for b in base(u) for k in range(lo, hi + 1)]

    for fn in ["sin", "cos"]:
        F = mp.sin if fn == "sin" else mp.cos
        inv = (lambda c: [mp.asin(c), mp.pi - mp.asin(c)]) if fn == "sin" else (lambda c: [mp.acos(c), -mp.acos(c)])
        for c in ["1/2", "1/3", "-1/2", "0"]:
            for m in [11, 12, 13, 14]:
                text = "1/((%s(x)-(%s))*(%s(x)-(%s)-10^(-%d)))" % (fn, c, fn, c, m)
                f = (lambda x, u, F=F, c=c, m=m: 1 / ((F(x * U(u)) - value(c)) * (F(x * U(u)) - value(c) - ten ** -m)))
                poles = family(lambda u, c=c, m=m, inv=inv: inv(value(c)) + inv(value(c) + ten ** -m))
                rows.append(Row(text, f, poles, trig=True))
            text = "1/((%s(x)-(%s))^2*(%s(x)-(%s)-10^(-%d))^2)" % (fn, c, fn, c, 13)
            f = (lambda x, u, F=F, c=c: 1 / ((F(x * U(u)) - value(c)) ** 2 * (F(x * U(u)) - value(c) - ten ** -13) ** 2))
            rows.append(Row(text, f, family(lambda u, c=c, inv=inv: inv(value(c)) + inv(value(c) + ten ** -13)),
                            trig=True))
            text = "1/(%s(x)-(%s))^2" % (fn, c)
            f = (lambda x, u, F=F, c=c: 1 / (F(x * U(u)) - value(c)) ** 2)
            rows.append(Row(text, f, family(lambda u, c=c, inv=inv: inv(value(c))), trig=True))
    # 1/((x - a) sin x), a beside a multiple of the half turn: in radians
    # a = k pi + 10^-m, in degrees 180 k + 10^-m.
    for k in [1, 2, -1]:
        for m in [11, 12, 13]:
            for sign in ["+", "-"]:
                s = 1 if sign == "+" else -1
                for deg in [False, True]:
                    a_text = ("%d" % (180 * k) if deg else ("%d*pi" % k if k != 1 else "pi")) + "%s10^(-%d)" % (sign, m)
                    text = "1/((x-(%s))*sin(x))" % a_text

                    def poles(u, k=k, m=m, s=s, deg=deg):
                        a = (180 * k if deg else k * mp.pi) + s * ten ** -m
                        return [a] + [j * mp.pi / (mp.pi / 180 if deg else 1) for j in range(-8, 9)]

                    def f(x, u, k=k, m=m, s=s, deg=deg):
                        a = (180 * k if deg else k * mp.pi) + s * ten ** -m
                        return 1 / ((x - a) * mp.sin(x * U(u)))
                    row = Row(text, f, poles, trig=True)
                    row.degree_only = deg
                    rows.append(row)
    return rows


def periodic_ranges(row, unit):
    """Ranges about the row's first positive pole, and wide ones, in the
    unit's numbers."""
    u = 180 if unit else 1
    positive = sorted(p for p in row.poles(unit) if p > mp.mpf(10) ** -6)
    p = positive[0]
    scale = 1 / U(unit)
    out = [("0", "%d" % (2 if u == 1 else 120)), ("-1" if u == 1 else "-60", "0"), ("%d" % (2 if u == 1 else 120), "0"),
           (mp.nstr(p - scale / 2, 5), mp.nstr(p + scale / 2, 5)),
           ("0" if p > 0.1 * scale else mp.nstr(p / 2, 4), mp.nstr(p - scale / 100, 6)),
           (mp.nstr(p + scale / 100, 6), mp.nstr(p + scale / 2, 5)),
           ("-7" if u == 1 else "-400", "7" if u == 1 else "400")]
    return out


# ---- a pole at a bound beside a numerator zero --------------------------

def bound_rows():
    rows = []
    for p in ["pi/2", "pi/3", "_e", "sqrt(3)", "1/3", "2^(1/3)"]:
        for m in [8, 10, 12]:
            for sign in ["+", "-"]:
                d = 1 if sign == "+" else -1
                for k in [1, 2, 3, 4]:
                    text = "(x-%s%s10^(-%d))/(x-%s)^%d" % (p, "-" if sign == "+" else "+", m, p, k)
                    if k == 1:
                        text = "(x-%s%s10^(-%d))/(x-%s)" % (p, "-" if sign == "+" else "+", m, p)
                    f = (lambda x, u, p=p, s=d / abs(d), m=m, k=k:
                         (x - value(p) - s * mp.mpf(10) ** -m) / (x - value(p)) ** k)
                    rows.append((Row(text, f, lambda u, p=p: [value(p)]), p))
    return rows


def bound_ranges(p):
    return [(p, p + "+1"), (p + "-1/4", p), (p + "+1", p), (p + "-1/4", p + "+1"), (p + "+1/10", p + "+1")]


# ---- removable singularities and radicals -------------------------------

def removable_rows():
    rows = []
    for r, r2 in [("2^(1/4)", "sqrt(2)"), ("3^(1/4)", "sqrt(3)"), ("sqrt(2)", "2"), ("1", "1"), ("2", "4"),
                  ("5^(1/4)", "sqrt(5)"), ("sqrt(3)", "3"), ("sqrt(pi)", "pi")]:
        R = lambda r=r: value(r)
        R2 = lambda r2=r2: value(r2)
        point = lambda u, R2=R2: [R2()]
        rows.append((Row("(sqrt(x)-%s)/(x-%s)" % (r, r2), lambda x, u, R=R, R2=R2: (mp.sqrt(x) - R()) / (x - R2()),
                         lambda u: [], point), r2))
        rows.append((Row("(x-%s)/(sqrt(x)-%s)" % (r2, r), lambda x, u, R=R, R2=R2: (x - R2()) / (mp.sqrt(x) - R()),
                         lambda u: [], point), r2))
        rows.append((Row("sqrt(x)*(sqrt(x)-%s)/(x-%s)" % (r, r2),
                         lambda x, u, R=R, R2=R2: mp.sqrt(x) * (mp.sqrt(x) - R()) / (x - R2()), lambda u: [], point),
                     r2))
        rows.append((Row("(sqrt(x+1)-%s)/(x+1-%s)" % (r, r2),
                         lambda x, u, R=R, R2=R2: (mp.sqrt(x + 1) - R()) / (x + 1 - R2()), lambda u: [],
                         lambda u, R2=R2: [R2() - 1]), "(%s-1)" % r2))
        # A true pole beside the branch point at 0.
        rows.append((Row("sqrt(x)/(x-%s)" % r2, lambda x, u, R2=R2: mp.sqrt(x) / (x - R2()),
                         lambda u, R2=R2: [R2()]), r2))
        rows.append((Row("1/(sqrt(x)*(x+%s))" % r2, lambda x, u, R2=R2: 1 / (mp.sqrt(x) * (x + R2())), lambda u: [],
                         lambda u: [mp.mpf(0)]), r2))
    return rows


def removable_ranges(point):
    # Point inside, at either bound, both ways round, and off it; the
    # branch point 0 of the square roots below the range but for the last.
    return [("1/2", "%s+1" % point), (point, "%s+1" % point), ("1/2", point), ("%s+1" % point, "1/2"),
            ("%s+1/2" % point, "%s+2" % point), ("0", point)]


def branch_rows():
    rows = []
    for a in ["sqrt(2)", "pi/4", "1/3", "_e"]:
        A = lambda a=a: value(a)
        at = lambda u, A=A: [A()]
        rows.append((Row("1/sqrt(x-%s)" % a, lambda x, u, A=A: 1 / mp.sqrt(x - A()), lambda u: [], at), a))
        rows.append((Row("sqrt(x-%s)" % a, lambda x, u, A=A: mp.sqrt(x - A()), lambda u: [], at), a))
        rows.append((Row("sqrt(%s-x)" % a, lambda x, u, A=A: mp.sqrt(A() - x), lambda u: [], at), a))
        rows.append((Row("x/sqrt(x-%s)" % a, lambda x, u, A=A: x / mp.sqrt(x - A()), lambda u: [], at), a))
    return rows


def branch_ranges(a):
    return [(a, a + "+1"), (a + "+1", a), (a + "-1/2", a + "+1"), (a + "-1/2", a), (a + "+1/100", a + "+2")]


# ---- the blocks ---------------------------------------------------------

def all_rows(unit_deg):
    """(line, want, kind) over every row for the angle unit."""
    unit = unit_deg
    out = []
    for row in periodic_rows():
        if getattr(row, "degree_only", None) is not None and row.degree_only != unit_deg:
            continue
        for lower, upper in periodic_ranges(row, unit):
            out.append(("∫(%s,x,%s,%s)" % (row.text, lower, upper),) + truth(row, lower, upper, unit))
    for row, p in bound_rows():
        for lower, upper in bound_ranges(p):
            out.append(("∫(%s,x,%s,%s)" % (row.text, lower, upper),) + truth(row, lower, upper, unit))
    for row, point in removable_rows():
        for lower, upper in removable_ranges(point):
            out.append(("∫(%s,x,%s,%s)" % (row.text, lower, upper),) + truth(row, lower, upper, unit))
    for row, a in branch_rows():
        for lower, upper in branch_ranges(a):
            out.append(("∫(%s,x,%s,%s)" % (row.text, lower, upper),) + truth(row, lower, upper, unit))
    return out


def moded(line, want, kind, mode):
    """The row as the mode must answer it: Real mode refuses a value with
    an imaginary part."""
    if kind == "complex" and "--real" in mode:
        return "%s => Undefined nonreal" % line
    return "%s => %s %s" % (line, want, kind)


def rows():
    rad = all_rows(False)
    deg = all_rows(True)
    blocks = []
    for mode, share in MODES:
        pool = deg if "deg" in mode else rad
        picked = random.Random(mode).sample(pool, min(share, len(pool)))
        # The three faults named: every mode runs them.
        for must in MUST:
            for r in pool:
                if r[0] == must and r not in picked:
                    picked.append(r)
        blocks.append((mode, [moded(*r, mode) for r in picked]))
    return blocks


MUST = ["∫(1/((sin(x)-(1/2))*(sin(x)-(1/2)-10^(-13))),x,0,2)",
        "∫((x-pi/2-10^(-10))/(x-pi/2)^3,x,pi/2,pi/2+1)",
        "∫((sqrt(x)-2^(1/4))/(x-sqrt(2)),x,1/2,sqrt(2)+1)"]


def main():
    cache = sys.argv[sys.argv.index("--rows-cache") + 1] if "--rows-cache" in sys.argv else None
    import json
    if cache and os.path.exists(cache):
        with open(cache) as f:
            blocks = [tuple(b) for b in json.load(f)]
    else:
        blocks = rows()
        if cache:
            with open(cache, "w") as f:
                json.dump(blocks, f)
    if "--limit" in sys.argv:
        # The first N rows of each block: a volume check in the time a
        # loaded machine leaves.
        n = int(sys.argv[sys.argv.index("--limit") + 1])
        skip = int(sys.argv[sys.argv.index("--skip") + 1]) if "--skip" in sys.argv else 0
        blocks = [(d, b[skip:skip + n]) for d, b in blocks]
    if len(sys.argv) > 4 and sys.argv[1] == "--pair":
        # Both caslines block by block, the verdicts saved after each.
        base, mine = {}, {}
        for block in blocks:
            for binary, table, out in ((sys.argv[2], base, sys.argv[4] + ".base.json"),
                                       (sys.argv[3], mine, sys.argv[4] + ".mine.json")):
                table.update(ieo.check(binary, [block]))
                with open(out, "w") as f:
                    json.dump({" || ".join(k): v for k, v in table.items()}, f)
        return
    if len(sys.argv) > 3 and sys.argv[1] == "--check":
        with open(sys.argv[3], "w") as f:
            json.dump({" || ".join(k): v for k, v in ieo.check(sys.argv[2], blocks).items()}, f)
        return
    if len(sys.argv) > 3 and sys.argv[1] == "--compare":
        ieo.compare(sys.argv[2], sys.argv[3], blocks, "-v" in sys.argv)
        return
    if len(sys.argv) > 1 and sys.argv[1] == "--all":
        for directive, block in blocks:
            print(directive)
            print("\n".join(block))
        return
    writing = len(sys.argv) > 3 and sys.argv[1] == "--write"
    base = ieo.verdicts_of(sys.argv[2], blocks) if writing else None
    mine = ieo.verdicts_of(sys.argv[3], blocks) if writing else None
    with open(OUT, "w") as f:
        f.write("# Generated by tools/oracles/pole_branch_integral_oracle.py; do not edit.\n")
        for directive, block in ieo.committed(blocks, random.Random(8204), base, mine):
            f.write(directive + "\n")
            for line in block:
                f.write(line + "\n")


if __name__ == "__main__":
    main()
