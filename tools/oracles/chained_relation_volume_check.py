#!/usr/bin/python3
"""Pairs of inequalities joined by 'and', through the old and new casline in
Algebra/Assistant x Standard/Decimal. Every printed answer is read back
(Python compares chains as a<b<c does) and evaluated at random points
against the typed line; right = equivalent at all points. Counts
right->not right (regressions), and the lines whose shape changed."""
import random
import re
import subprocess
import sys

OLD, NEW = sys.argv[1], sys.argv[2]
rng = random.Random(11)
names = ["x", "y", "z", "a", "b"]
ops = ["<", ">", "<=", ">="]


def side():
    r = rng.random()
    if r < 0.5:
        return rng.choice(names)
    if r < 0.7:
        return str(rng.randint(-3, 3))
    if r < 0.85:
        return f"{rng.choice(names)}+{rng.randint(1, 3)}"
    return f"{rng.randint(2, 3)}*{rng.choice(names)}"


lines = []
for _ in range(700):
    a, b, c = side(), side(), side()
    if rng.random() < 0.6:
        lines.append(f"{a}{rng.choice(ops)}{b} and {b}{rng.choice(ops)}{c}")
    else:
        lines.append(f"{b}{rng.choice(ops)}{c} and {a}{rng.choice(ops)}{b}")


def pyexpr(text):
    t = text.replace("×", "*").replace("≤", "<=").replace("≥", ">=").replace("≠", "!=").replace("^", "**")
    t = t.replace("and", " and ").replace("or", " or ").replace("TRUE", "True").replace("FALSE", "False")
    t = re.sub(r"(\d)([a-z(])", r"\1*\2", t)
    return t


def same(typed, shown, points):
    try:
        for env in points:
            if bool(eval(pyexpr(typed), {}, env)) != bool(eval(pyexpr(shown), {}, env)):
                return False
        return True
    except Exception:
        return False


points = [{n: rng.choice([-3, -2, -1, 0, 1, 2, 3, rng.uniform(-4, 4)]) for n in names} for _ in range(60)]
tally = {}
changed = 0
for mode in ([], ["--decimal"], ["--display", "assistant"], ["--display", "assistant", "--decimal"]):
    old = subprocess.run([OLD] + mode + lines, capture_output=True, text=True).stdout.splitlines()
    new = subprocess.run([NEW] + mode + lines, capture_output=True, text=True).stdout.splitlines()
    for line, o, n in zip(lines, old, new):
        ro, rn = same(line, o, points), same(line, n, points)
        key = (" ".join(mode) or "algebra", "right" if ro else "wrong", "right" if rn else "wrong")
        tally[key] = tally.get(key, 0) + 1
        if o != n:
            changed += 1
            print("CHANGED", mode, line, "|", o, "->", n)
        if ro and not rn:
            print("REGRESSION", mode, line, o, "->", n)
for k in sorted(tally):
    print(*k, tally[k])
print("changed", changed)
