#!/usr/bin/env python3
"""Volume check of near ties: quadratic inequalities with long typed
coefficients next to a double root (sympy, exact fractions), quadratic
equations next to a double root with ln/log/sqrt/pi coefficients in
Real/Complex x Standard/Decimal (mpmath, 80 digits), and f(a) against
f(a + 10^-k) in Degree/Radian x Standard/Decimal (mpmath).

A line is right, wrong, open (undecided: the relation or judge left as it
is) or honest (Overflow, Insufficient Memory). With a second casline (the
one before a change) it lists the lines right there and not right in the
first. With --write (and two caslines) it writes the case file
backup/algebra/tests/cases/near_double_root.txt: every line wrong in the
old casline and a sample of the rest, each with the new answer, written
only where the oracle judged that answer right.

Run:  python3 tools/oracles/near_double_root/volume_check.py build/bin/casline [old/casline] [--write]
"""

import collections
import os
import random
import re
import sys

import mpmath

import inequality_rows
import quadratic_rows
import relation_rows
import sympy as sp

from answer_sets import exact, parse, same_set
from casline_run import run

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = os.path.join(HERE, "..", "..", "..", "backup", "algebra", "tests", "cases", "near_double_root.txt")


def honest(ans):
    return ans.startswith("ERROR :Overflow") or ans.startswith("ERROR :Insufficient")


def ineq_verdict(mode, line, truth, ans):
    if honest(ans):
        return "honest"
    got = parse(ans)
    if got is None:
        return "open" if ans.startswith("{") and "x" in ans and not ans.startswith("ERROR") else "wrong"
    return "right" if same_set(got, inequality_rows.truth_set(truth)) else "wrong"


def root_value(text):
    v = exact(text)
    if v is None:
        return None
    try:
        w = sp.N(v, 60)
        return mpmath.mpc(str(sp.re(w)), str(sp.im(w)))
    except Exception:
        return None


def quad_verdict(mode, line, truth, ans):
    if honest(ans):
        return "honest"
    b, disc, want = quadratic_rows.truth_roots(truth)
    if disc < 0 and "--complex" not in mode:
        return "right" if ans == "No Solution" else "wrong"
    if not ans.startswith("{x=") or not ans.endswith("}"):
        return "wrong"
    parts = [p for p in re.split(r",(?=x=)", ans[1:-1])]
    got = [root_value(p[2:]) for p in parts]
    if any(g is None for g in got):
        return "wrong"
    if disc == 0:
        want = want[:1]
    decimal = "--decimal" in mode
    if len(got) == 1 and len(want) == 2:
        return "wrong"
    if len(got) != len(want):
        return "wrong"
    key = lambda z: (float(z.real), float(z.imag))
    got, want = sorted(got, key=key), sorted(want, key=key)
    for g, w in zip(got, want):
        # Each part to its own shown digits: 10 in Decimal, exact otherwise.
        tol = mpmath.mpf("2e-9") if decimal else mpmath.mpf(10) ** -30
        if abs(g.real - w.real) > tol * abs(w.real) + tol * abs(w.imag):
            return "wrong"
        if abs(g.imag - w.imag) > tol * abs(w.imag) + (tol * abs(w.real) if w.imag == 0 else 0):
            return "wrong"
    return "right"


def rel_verdict(mode, line, truth, ans):
    if ans in ("TRUE", "FALSE", "No Solution"):
        return "right" if (ans == "TRUE") == (truth == "TRUE") else "wrong"
    if ans == "Undefined" or (ans and not ans.startswith("ERROR") and ans != "Identity"):
        return "open"
    if ans == "Identity":
        return "right" if truth == "TRUE" else "wrong"
    return "honest" if honest(ans) else "wrong"


VERDICTS = {"ineq": ineq_verdict, "quad": quad_verdict, "rel": rel_verdict}


def verdict(row, ans):
    return VERDICTS[row[0]](row[1], row[2], row[3], ans)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    rng = random.Random(2424)
    rows = (list(inequality_rows.rows(rng, 1300)) + list(quadratic_rows.rows(rng, 1600)) +
            list(relation_rows.rows(rng, 1500)))
    outs = [run(exe, rows) for exe in args]
    counts = collections.Counter()
    worse = []
    for i, r in enumerate(rows):
        vs = tuple(verdict(r, o[i]) for o in outs)
        counts[(r[0],) + vs] += 1
        if len(vs) == 2 and vs[1] == "right" and vs[0] != "right":
            worse.append((r, outs[0][i], outs[1][i]))
    print(len(rows), "lines; counts by family, verdict new, verdict old:")
    for k in sorted(counts):
        print(counts[k], *k)
    for name, k in (("new", 0), ("old", 1)):
        if k < len(outs):
            c = collections.Counter(verdict(r, outs[k][i]) for i, r in enumerate(rows))
            print(name, dict(c))
    for r, new, old in worse:
        print("right before, not now:", r[0], r[1], r[2], "|", old[:80], "|", new[:80])
    if "--show" in sys.argv:
        for i, r in enumerate(rows):
            if verdict(r, outs[0][i]) == "wrong":
                print("WRONG", r[1], r[2], "|", outs[0][i][:160])
    if "--write" in sys.argv and len(outs) == 2:
        sample = random.Random(7)
        groups = collections.defaultdict(list)
        for i, r in enumerate(rows):
            if verdict(r, outs[0][i]) != "right":
                continue
            if verdict(r, outs[1][i]) == "wrong" or sample.random() < 0.02:
                groups[r[1]].append("%s => %s" % (r[2], outs[0][i]))
        with open(CASES, "w", encoding="utf-8") as f:
            f.write("# Written by tools/oracles/near_double_root/volume_check.py --write; each answer judged\n")
            f.write("# right by the oracle (sympy with exact fractions, mpmath at 80 digits).\n")
            for mode in sorted(groups):
                f.write("\n--real --standard --angle rad\n" + (mode + "\n" if mode else ""))
                f.write("# near ties, %s\n" % (mode or "Standard"))
                f.write("\n".join(groups[mode]) + "\n")


if __name__ == "__main__":
    main()
