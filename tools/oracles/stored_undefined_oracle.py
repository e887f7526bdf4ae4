#!/usr/bin/env python3
"""Expressions over a stored Undefined, and the same expressions over numbers.

u holds Undefined (signum(0)->u). An expression that reads u has no value,
whatever rewrite would otherwise drop it: 0/u, abs(u)*0, u^0, u-u,
min(u,1), max(u,1), signum(u)*0, and a relation on any of them read by
judge. Each such row expects Undefined. Beside them, the same trees with u
replaced by a number (2, -3, 1/2) are valued exactly by SymPy: these were
right before and must stay right (0/x and x^0 keep their usual values).
Trees whose value SymPy cannot give as a rational (a division by 0, 0^0,
signum of 0, an even root of a negative number) are left out.

Output: backup/algebra/tests/cases/stored_undefined_oracle.txt, a case
file (INPUT => RESULT) run by tools/casline/tests/case_files.cpp; the
Undefined rows are read again in Decimal mode, and the named relations by
judge in the Assistant.

Run:  python3 tools/oracles/stored_undefined_oracle.py [count]   (160 by default)
With --volume PATH it writes count trees over u, x and numbers, one casline
line each, for a volume check against two builds.
"""

import os
import random
import sys

import sympy

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
OUT = os.path.join(ROOT, "backup", "algebra", "tests", "cases", "stored_undefined_oracle.txt")

NUMBERS = ["0", "1", "2", "(-3)", "(1/2)"]
EXPONENTS = ["0", "(-1)", "2", "3", "(-2)"]


class Skip(Exception):
    pass


def tree(rng, depth):
    """A random tree over the leaf U (the stored name) and numbers."""
    if depth == 0 or rng.random() < 0.25:
        return ("leaf", "U" if rng.random() < 0.5 else rng.choice(NUMBERS))
    kind = rng.choice(["+", "-", "*", "/", "^", "abs", "signum", "min", "max", "neg", "list0"])
    if kind in ("+", "-", "*", "/", "min", "max"):
        a, b = tree(rng, depth - 1), tree(rng, depth - 1)
        if rng.random() < 0.5:
            a, b = b, a
        return (kind, a, b)
    if kind == "^":
        return ("^", tree(rng, depth - 1), rng.choice(EXPONENTS))
    if kind == "list0":
        return ("*", tree(rng, depth - 1), ("leaf", "0"))
    return (kind, tree(rng, depth - 1))


def has_u(t):
    return t[0] == "leaf" and t[1] == "U" or t[0] != "leaf" and any(has_u(s) for s in t[1:] if isinstance(s, tuple))


def text(t, name):
    k = t[0]
    if k == "leaf":
        return name if t[1] == "U" else t[1]
    if k in ("+", "-", "*", "/"):
        return "(%s%s%s)" % (text(t[1], name), k, text(t[2], name))
    if k == "^":
        return "(%s)^%s" % (text(t[1], name), t[2])
    if k == "neg":
        return "(-%s)" % text(t[1], name)
    if k in ("min", "max"):
        return "%s(%s,%s)" % (k, text(t[1], name), text(t[2], name))
    return "%s(%s)" % (k, text(t[1], name))


def value(t, u):
    """The exact value with U = u, or Skip where the engine's value is no
    rational number or is Undefined on its own."""
    k = t[0]
    if k == "leaf":
        return sympy.Rational(u) if t[1] == "U" else sympy.Rational(t[1].strip("()"))
    if k == "^":
        b = value(t[1], u)
        e = int(t[2].strip("()"))
        if b == 0 and e <= 0:
            raise Skip()
        return b ** e
    if k == "neg":
        return -value(t[1], u)
    if k == "abs":
        return abs(value(t[1], u))
    if k == "signum":
        v = value(t[1], u)
        if v == 0:
            raise Skip()
        return sympy.sign(v)
    a, b = value(t[1], u), value(t[2], u)
    if k == "+":
        return a + b
    if k == "-":
        return a - b
    if k == "*":
        return a * b
    if k == "/":
        if b == 0:
            raise Skip()
        return a / b
    if k == "min":
        return min(a, b)
    return max(a, b)


def shown(v):
    v = sympy.Rational(v)
    return str(v.p) if v.q == 1 else "%d/%d" % (v.p, v.q)


def relation(rng, expression):
    op = rng.choice(["=", "<", ">", "<=", ">=", "<>"])
    return "%s%s%s" % (expression, op, rng.choice(["0", "1", "(-2)"]))


# The rewrites named one by one: each dropped u before.
NAMED = ["0/u", "0*u^(-1)", "abs(u)*0", "0*abs(u)", "signum(u)*0", "u^0", "0^u", "1^u", "u^(-1)*0", "(u-u)*0",
         "u-u", "min(u,1)", "max(u,1)", "min(1,u)", "max(u,-1)", "min(u,u)", "abs(u)", "signum(u)", "sqrt(u)*0",
         "0/abs(u)", "(0/u)^0", "max(u,1)*0"]
NAMED_JUDGED = ["0/u=0", "abs(u)*0=0", "u^0=1", "min(u,1)<2", "max(u,1)>0", "min(u,1)=min(u,1)", "0/u<>1",
                "signum(u)*0>=0", "u-u=0"]


def main():
    args = sys.argv[1:]
    volume = None
    if args and args[0] == "--volume":
        volume = args[1]
        args = args[2:]
    count = int(args[0]) if args else 160
    rng = random.Random(6147)
    trees = []
    while len(trees) < count:
        t = tree(rng, rng.randint(1, 4))
        if has_u(t):
            trees.append(t)
    if volume is not None:
        with open(volume, "w") as f:
            f.write("signum(0)->u\n")
            for t in trees:
                for name in ("u", "x"):
                    f.write(text(t, name) + "\n")
                f.write("judge(%s)\n" % relation(rng, text(t, "u")))
                for n in ("2", "(-3)", "(1/2)"):
                    f.write(text(t, n) + "\n")
        return
    lines = ["# Generated by tools/oracles/stored_undefined_oracle.py; do not edit.",
             "# A stored Undefined read back keeps every expression that reads it Undefined",
             "signum(0)->u => Undefined"]
    lines += ["%s => Undefined" % e for e in NAMED]
    lines += ["judge(%s) => Undefined" % r for r in NAMED_JUDGED]
    lines.append("# An unassigned name keeps its usual values")
    lines += ["0/x => 0", "x^0 => 1", "x-x => 0", "abs(x)*0 => 0", "{u,x}*0 => {Undefined,0}",
              "{u,1}^0 => {Undefined,1}", "{0/u,0/x} => {Undefined,0}"]
    lines.append("# Random trees over u, and over numbers in its place")
    seen = set()
    undefined = []
    for t in trees:
        for line in ("%s => Undefined" % text(t, "u"), "judge(%s) => Undefined" % relation(rng, text(t, "u"))):
            undefined.append(line)
        for n in ("2", "(-3)", "(1/2)"):
            try:
                v = value(t, n.strip("()"))
            except Skip:
                continue
            line = "%s => %s" % (text(t, n), shown(v))
            if line not in seen:
                seen.add(line)
                undefined.append(line)
    lines += undefined
    lines.append("# In Decimal mode too")
    lines.append("--decimal")
    lines += [line for line in undefined if line.endswith("=> Undefined")]
    lines.append("# judge in the Assistant, which leaves names unread")
    lines.append("--standard --display assistant")
    lines += ["judge(%s) => Undefined" % r for r in NAMED_JUDGED]
    lines += ["judge(x*0=0) => TRUE", "judge(0/x) => FALSE"]
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
