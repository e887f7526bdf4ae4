#!/usr/bin/env python3
"""Volume check of G-Solve Root and x-Cal on graphs with jumps (int, intg,
frac, mod, signum) and on continuous neighbours, and of derivative cells
at a cusp of abs beside a large constant, against mpmath.

Root runs: kitdemo's Graph & Table demo draws y1 in a view [-W, W] (W of
7.7, 3.85 or 15.4: 154 pixel steps), runs Root (3060) and steps right
with key 609, printing xc and yc after each; a shown root is a line with
yc=0. x-Cal runs type the target into the dialog's row and press OK
(1002). The truth: the view is sampled at 6000 points and at every
multiple of 1/40 (where the jumps of these texts lie); a sign change is
halved 140 times at 50 digits and is a root only when the values at both
ends of the last bracket are below 1E-20 (a jump leaves one side far
from 0); a sample whose value is below 1E-30 is a root itself. A shown
root is right when it lies within 1E-9 (relative beyond 1) of a true one;
an x-Cal point with yc=0 where f is 0 (the search for 0, not for the
typed target) is wrong.
A run is wrong when it shows a root that is none; the roots it misses
are counted apart (the grid walk misses a crossing within one pixel of a
jump by design).

Cell runs: a number table over A-2s .. A+2s with the derivative column,
in Radian or Degree, Real or Complex, the text having a cusp at A (abs of
sin(x-A), of tan(x-A), abs(x-A)*cos x) beside a constant K up to 3E10, and
smooth neighbours (abs(sin(x-A))^3, (x-A)*abs(sin(x-A)), sin x). The
truth: mpmath's one-sided derivatives at 50 digits; where they part the
cell must read Undefined (or Error), else a number within 0.55 units of
its last shown digit.

Prints the counts per family; with a second kitdemo (the one before a
change) also the runs wrong there and right here, and every run right
there and wrong here (a shown root lost counts too).

Run:  python3 tools/oracles/gsolve_jump_volume_check.py NEW/kitdemo [OLD/kitdemo] [--seed N]
"""

import os
import random
import re
import subprocess
import sys
import tempfile

import mpmath

mpmath.mp.dps = 50


def trunc(v):
    return mpmath.floor(v) if v >= 0 else mpmath.ceil(v)


NAMES = {
    "int": trunc,
    "intg": mpmath.floor,
    "frac": lambda v: v - trunc(v),
    "mod": lambda v, m: v - m * mpmath.floor(v / m),
    "signum": mpmath.sign,
    "abs": abs,
}


def function(text, degree=False):
    code = re.sub(r"\d+\.\d+|\d+", lambda m: "mpf('%s')" % m.group(0), text).replace("^", "**")
    env = dict(NAMES)
    env["mpf"] = mpmath.mpf
    scale = mpmath.pi / 180 if degree else 1
    env["sin"] = lambda v: mpmath.sin(v * scale)
    env["cos"] = lambda v: mpmath.cos(v * scale)
    env["tan"] = lambda v: mpmath.tan(v * scale)

    def f(v):
        env["x"] = v
        return eval(code, {"__builtins__": {}}, env)  # noqa: S307 - our own case table

    return f


def true_roots(f, width, target):
    lo, hi = -mpmath.mpf(width), mpmath.mpf(width)
    points = {lo + (hi - lo) * k / 6000 for k in range(6001)}
    points |= {mpmath.mpf(k) / 40 for k in range(int(-width * 40) - 1, int(width * 40) + 2)}
    points = sorted(p for p in points if lo <= p <= hi)
    g = lambda v: f(v) - target  # noqa: E731
    values = [g(p) for p in points]
    roots = [p for p, v in zip(points, values) if abs(v) < mpmath.mpf(10) ** -30]
    for (a, va), (b, vb) in zip(zip(points, values), zip(points[1:], values[1:])):
        if abs(va) < mpmath.mpf(10) ** -30 or abs(vb) < mpmath.mpf(10) ** -30 or (va > 0) == (vb > 0):
            continue
        for _ in range(140):
            m = (a + b) / 2
            vm = g(m)
            if vm == 0:
                a = b = m
                break
            if (vm > 0) == (va > 0):
                a, va = m, vm
            else:
                b, vb = m, vm
        if abs(g(a)) < mpmath.mpf(10) ** -20 and abs(g(b)) < mpmath.mpf(10) ** -20:
            roots.append((a + b) / 2)
    return sorted(float(r) for r in roots)


def run(kitdemo, lines):
    fd, path = tempfile.mkstemp(suffix=".txt")
    os.write(fd, ("\n".join(lines) + "\n").encode("latin-1"))
    os.close(fd)
    png = path + ".png"
    out = subprocess.run(["taskset", "-c", "0-7", kitdemo, "--script", path, "--png", png],
                         capture_output=True, timeout=120).stdout.decode("latin-1")
    for p in (path, png):
        if os.path.exists(p):
            os.unlink(p)
    out = out.replace("\xee\x01", "-")
    return re.sub("\xee[\x02\x03\x04\x05\x06]", "E", out)


def solve_script(text, width, command, target):
    s = ["demo graph", "seed flag 2 1", "seed flag 3 1", "seed flag 4 0", "seed flag 22 1",
         "seed function 1 3123 " + text, "seed real E41A -%s" % width, "seed real E41B %s" % width,
         "seed real E41E -3.8", "seed real E41F 3.8", "command 3097", "command %d" % command]
    if command == 3067:
        s += ["type " + target, "command 1002"]
    s.append("command 9000")
    for _ in range(16):
        s += ["key 609", "command 9000"]
    return s


def shown_roots(out, target):
    roots = []
    for line in out.splitlines():
        m = re.match(r"xc=(\S+) yc=(\S+)", line)
        if m and float(m.group(2)) == float(target) and (not roots or roots[-1] != float(m.group(1))):
            roots.append(float(m.group(1)))
    return roots


def near(r, t):
    return abs(r - t) <= 1e-9 * max(1.0, abs(t))


def judge_solve(roots, truth):
    false = [r for r in roots if not any(near(r, t) for t in truth)]
    missed = [t for t in truth[:17] if not any(near(r, t) for r in roots)]
    return false, missed


def pick(rng, values):
    return rng.choice(values)


def solve_cases(rng, count):
    """(family, text, width, command, target) for Root and x-Cal runs."""
    n = lambda a, b: str(rng.randint(a, b))  # noqa: E731
    minus = lambda a, b: "%+d" % -rng.randint(a, b)  # noqa: E731
    q = lambda: pick(rng, ["0.5", "0.25", "2", "1.5"])  # noqa: E731
    half = lambda: str(rng.randint(-12, 12) / 4).rstrip("0").rstrip(".")  # noqa: E731
    families = {
        "int+x": lambda: "int(x)+x" + minus(-6, 6),
        "int(x/a)+x": lambda: "int(x/%s)+x-%s" % (q(), half().lstrip("-") or "0"),
        "intg+x": lambda: "intg(x)+x" + minus(-6, 6),
        "frac+int": lambda: "frac(x)-%s+int(x)*%s" % (pick(rng, ["0.5", "1", "0.25"]), pick(rng, ["0.25", "0.5", "-0.5"])),
        "mod+x": lambda: "mod(x,%s)-%s+x/%s" % ((m := n(1, 3)), m, pick(rng, ["4", "8", "-4", "3"])),
        "signum+x": lambda: "signum(x-%s)+%s*x-%s" % (pick(rng, ["0", "1", "0.5"]), pick(rng, ["1", "0.5", "2"]),
                                                     pick(rng, ["1", "0", "2", "1.5"])),
        "int*a+x^2": lambda: "int(x)*%s+x^2-%s" % (pick(rng, ["1", "-1", "2"]), n(1, 9)),
        "mod-c": lambda: "mod(x,%s)-%s" % (n(1, 4), pick(rng, ["0.5", "1", "0.25", "1.5"])),
        "poly": lambda: pick(rng, ["x^2-%s" % n(1, 20), "(x-%s)*(x+%s)" % (n(0, 5), n(1, 5)),
                                   "x^3-%s*x" % n(1, 9), "x/%s%s" % (n(1, 4), minus(-1, 1))]),
        "sin/abs": lambda: pick(rng, ["sin(x)-0.%s" % n(1, 9), "abs(x-%s)-%s" % (n(-3, 3), n(1, 3)),
                                      "cos(x)+x/%s" % n(2, 9)]),
    }
    names = list(families)
    cases = []
    for i in range(count):
        family = names[i % len(names)]
        cases.append((family, families[family](), pick(rng, ["7.7", "7.7", "3.85", "15.4"]), 3060, "0"))
    for i in range(count // 6):
        m = n(1, 4)
        text, target = pick(rng, [("mod(x,%s)" % m, str(rng.randint(0, 4 * int(m) - 1) / 4)),
                                  ("int(x)+x", n(-5, 5)), ("frac(x)+int(x)/2", pick(rng, ["0.5", "1", "0.25"]))])
        cases.append(("x-Cal " + text.split("(")[0], text, "7.7", 3067, target.rstrip("0").rstrip(".") or "0"))
    return cases


def cell_cases(rng, count):
    """(family, text, A, s, degree, complex) for derivative tables."""
    forms = {
        "abs(sin)": "abs(sin(x-{A}))+{K}",
        "abs(sin)+bx": "abs(sin(x-{A}))+{B}*x+{K}",
        "abs(tan)": "abs(tan(x-{A}))+{K}",
        "abs*cos": "abs(x-{A})*cos(x)+{K}",
        "abs(x)": "abs(x-{A})+{K}",
        "abs(sin)^3": "abs(sin(x-{A}))^3+{K}",
        "(x-a)abs(sin)": "(x-{A})*abs(sin(x-{A}))+{K}",
        "sin": "sin(x)+{B}*x+{K}",
    }
    names = list(forms)
    cases = []
    for i in range(count):
        family = names[i % len(names)]
        a = pick(rng, ["0", "1", "2", "0.5", "3", "30", "45"])
        k = pick(rng, ["0", "1000", "100000000", "10000000000", "300000000", "30000000000"])
        text = forms[family].format(A=a, K=k, B=pick(rng, ["2", "0.5", "3"]))
        text = text.replace("x-0)", "x)").replace("(x)*", "x*")
        text = text[:-2] if text.endswith("+0") else text
        cases.append((family, text, a, pick(rng, ["0.5", "0.25", "1", "0.1"]), rng.random() < 0.5, rng.random() < 0.4))
    return cases


def table_script(text, a, s, degree, cplx):
    A, S = mpmath.mpf(a), mpmath.mpf(s)
    fmt = lambda v: mpmath.nstr(v, 15, min_fixed=-20, max_fixed=20).rstrip("0").rstrip(".")  # noqa: E731
    # Setup flag 3: 1 Real, 2 Complex.
    return ["demo graph", "seed flag 2 %d" % (0 if degree else 1), "seed flag 3 %d" % (2 if cplx else 1), "seed flag 4 0",
            "seed flag 8 0", "seed flag 22 1", "seed flag 31 0", "seed real E42C " + fmt(A - 2 * S),
            "seed real E42D " + fmt(A + 2 * S), "seed real E42E " + s, "seed function 1 3123 " + text,
            "command 3102", "command 9001"]


def derivative_truth(f, x):
    with mpmath.workdps(60):
        right = mpmath.diff(f, x, direction=1)
        left = mpmath.diff(f, x, direction=-1)
    if abs(right - left) > mpmath.mpf(10) ** -20 * max(1, abs(right)):
        return None
    return right


def cell_right(shown, truth):
    if shown in ("Undefined", "Error"):
        return truth is None
    if truth is None:
        return False
    try:
        v = float(shown)
    except ValueError:
        return False
    mantissa = shown.split("E")[0].lstrip("-")
    exponent = int(shown.split("E")[1]) if "E" in shown else 0
    decimals = len(mantissa.split(".")[1]) if "." in mantissa else 0
    return abs(v - float(truth)) <= 0.55 * 10.0 ** (exponent - decimals)


def cell_rows(out, f, a, s):
    rows = []
    A, S = mpmath.mpf(a), mpmath.mpf(s)
    lines = [l.split() for l in out.splitlines() if len(l.split()) == 3]
    for k, line in enumerate(lines[:5]):
        x = A + (k - 2) * S
        truth = derivative_truth(f, x)
        rows.append((mpmath.nstr(x, 8), line[2], truth, cell_right(line[2], truth)))
    return rows


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    seed = int(sys.argv[sys.argv.index("--seed") + 1]) if "--seed" in sys.argv else 20261216
    if "--seed" in sys.argv:
        args.remove(str(seed))
    binaries = args[:2]
    rng = random.Random(seed)
    totals = {b: {"runs": 0, "wrong": 0, "missed": 0} for b in binaries}
    worse = []
    better = 0
    by_family = {}
    for family, text, width, command, target in solve_cases(rng, int(os.environ.get('GSOLVE_RUNS', '420'))):
        truth = true_roots(function(text), float(width), mpmath.mpf(target))
        verdict = []
        for b in binaries:
            out = run(b, solve_script(text, width, command, target))
            roots = shown_roots(out, target)
            false, missed = judge_solve(roots, truth)
            if float(target) != 0:
                # A point of the search for 0, not for the typed target.
                false += [r for r in shown_roots(out, "0") if abs(function(text)(mpmath.mpf(r))) < 1e-9]
            verdict.append((roots, false, missed))
            totals[b]["runs"] += 1
            totals[b]["wrong"] += bool(false)
            totals[b]["missed"] += len(missed)
            fam = by_family.setdefault(family, {x: [0, 0] for x in binaries})
            fam[b][0] += 1
            fam[b][1] += bool(false)
        if verdict[0][1]:
            print("  WRONG %s (%s, view %s, target %s): shows %s truth %s" % (text, family, width, target, verdict[0][0],
                                                                          truth[:17]))
        if len(binaries) == 2:
            (new_roots, new_false, new_missed), (old_roots, old_false, old_missed) = verdict
            lost = [t for t in truth[:17] if any(near(r, t) for r in old_roots) and not any(near(r, t) for r in new_roots)]
            if (new_false and not old_false) or lost:
                worse.append("%s (%s, view %s, target %s): old %s new %s truth %s" %
                             (text, family, width, target, old_roots, new_roots, truth[:17]))
            if old_false and not new_false:
                better += 1
    print("G-Solve runs (Root and x-Cal), wrong = shows a root that is none:")
    for family, counts in by_family.items():
        print("  %-16s " % family + "  ".join("%s %d/%d" % (label, c[1], c[0])
                                             for label, c in zip(("new", "old"), counts.values())))
    for b in binaries:
        t = totals[b]
        print("  %s: %d runs, %d wrong, %d true roots missed" % (b, t["runs"], t["wrong"], t["missed"]))
    cell_totals = {b: [0, 0] for b in binaries}
    cell_family = {}
    for family, text, a, s, degree, cplx in cell_cases(rng, int(os.environ.get('GSOLVE_TABLES', '240'))):
        f = function(text, degree)
        results = []
        for b in binaries:
            rows = cell_rows(run(b, table_script(text, a, s, degree, cplx)), f, a, s)
            results.append(rows)
            wrong = sum(1 for r in rows if not r[3])
            cell_totals[b][0] += len(rows)
            cell_totals[b][1] += wrong
            fam = cell_family.setdefault(family, {x: [0, 0] for x in binaries})
            fam[b][0] += len(rows)
            fam[b][1] += wrong
        if len(binaries) == 2:
            for new, old in zip(*results):
                if old[3] and not new[3]:
                    worse.append("cell %s at %s (%s%s): old %s new %s truth %s" %
                                 (text, new[0], "Deg" if degree else "Rad", " Cplx" if cplx else "", old[1], new[1],
                                  None if new[2] is None else mpmath.nstr(new[2], 10)))
                if new[3] and not old[3]:
                    better += 1
    print("Derivative cells (5 rows a table; wrong = not the truth's value or Undefined):")
    for family, counts in cell_family.items():
        print("  %-16s " % family + "  ".join("%s %d/%d" % (label, c[1], c[0])
                                             for label, c in zip(("new", "old"), counts.values())))
    for b in binaries:
        print("  %s: %d cells, %d wrong" % (b, cell_totals[b][0], cell_totals[b][1]))
    if len(binaries) == 2:
        print("wrong before and right now: %d; right before and wrong now: %d" % (better, len(worse)))
        for line in worse:
            print("  WORSE " + line)


if __name__ == "__main__":
    main()
