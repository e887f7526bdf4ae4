#!/usr/bin/env python3
"""fMin and fMax of a wave over a range whose ends lie on, or a hair off,
members of the family where the extremum is taken, against exact truth.

The wave takes its extremum exactly at c + P k (k whole): cos(2x) + 1,
cos(x), cos(x)^2, sin(x), sin(x)^2, sin(2x), cos(3x) + 1 in radians or
degrees. Each end is a member, or a member moved by 10^-d (d from 6 to
14) either way, written exactly ("-pi/2+2*pi*31415-10^(-9)"). The truth is
every member inside the closed range, decided at 60 digits; an end that
is no member is never a point (its value falls short of the extremum).
Ranges hold 1 to 100 members; they start near 0 or far out (up to 3E6
units). Beside them, five-operand lines over a range narrower than the
numeric search's steps (1 to 1 + 10^-13), whose truth is the better end.

  extremum_periodic_ends_oracle.py --vectors
      writes tools/oracles/numeric/extremum_periodic_ends.txt, rows of
      "line => value @ point @ ...", "--" lines setting the modes, in
      Standard and Decimal mode, radians and degrees.
  extremum_periodic_ends_oracle.py --volume NEW [OLD]
      runs some 1200 lines through casline NEW (and OLD), judges them
      against the truth and prints the wrong ones per mode, and the lines
      right with OLD and wrong with NEW.
"""

import os
import random
import re
import subprocess
import sys

import mpmath

mpmath.mp.dps = 60
MP = mpmath.mpf

HERE = os.path.dirname(os.path.abspath(__file__))
VECTORS = os.path.join(HERE, "numeric", "extremum_periodic_ends.txt")

# (text, fMin?, offset of the first member, period) in half-turns: a
# member is (offset + period k) half-turns (pi radians, 180 degrees).
WAVES = [
    ("cos(2*x)+1", False, MP(0), MP(1)),
    ("cos(x)", False, MP(0), MP(2)),
    ("cos(x)^2", False, MP(0), MP(1)),
    ("sin(x)", True, MP(-1) / 2, MP(2)),
    ("sin(x)^2", True, MP(0), MP(1)),
    ("sin(2*x)", False, MP(1) / 4, MP(1)),
    ("cos(3*x)+1", True, MP(1) / 3, MP(2) / 3),
]
BEST = {"cos(2*x)+1": 2, "cos(x)": 1, "cos(x)^2": 1, "sin(x)": -1, "sin(x)^2": 0, "sin(2*x)": 1, "cos(3*x)+1": 0}


def member_text(offset, period, k, degrees):
    """offset + period k half-turns, exactly, in the line's unit."""
    total = offset + period * k
    # offsets and periods are thirds, quarters and halves: twelfths
    twelfths = int(mpmath.nint(total * 12))
    if degrees:
        return str(twelfths * 15)
    g = _gcd(abs(twelfths), 12) if twelfths else 12
    p, q = twelfths // g, 12 // g
    if p == 0:
        return "0"
    top = "pi" if p == 1 else "-pi" if p == -1 else "%d*pi" % p
    return top if q == 1 else "%s/%d" % (top, q)


def _gcd(a, b):
    while b:
        a, b = b, a % b
    return a


def member_value(offset, period, k, degrees):
    half = MP(180) if degrees else mpmath.pi
    return (offset + period * k) * half


class Row:
    def __init__(self, line, value, points):
        self.line, self.value, self.points = line, value, points


def make_row(rng, degrees, far):
    text, is_min, offset, period = rng.choice(WAVES)
    start = rng.choice([0, 1, 3, -40, 17]) if not far else rng.choice([10000, 31415, 100000, 271828, 1000000, 3000000])
    if rng.random() < 0.5:
        start = -start
    count = rng.choice([1, 2, 3, 10, 50, 98, 99])
    ends = []
    for k in (start, start + count):
        d = rng.choice([0, 0, 6, 8, 9, 10, 11, 12, 13, 14])
        sign = rng.choice([-1, 1]) if d else 0
        body = member_text(offset, period, k, degrees)
        shift = "" if not d else "%s10^(-%d)" % ("+" if sign > 0 else "-", d)
        exact = member_value(offset, period, k, degrees) + (sign * MP(10) ** -d if d else 0)
        ends.append((body + shift if body != "0" or not shift else shift.lstrip("+"), exact))
    (lo_text, lo), (hi_text, hi) = ends
    points = []
    half = MP(180) if degrees else mpmath.pi
    k = int(mpmath.floor((lo / half - offset) / period)) - 1
    while True:
        x = member_value(offset, period, k, degrees)
        if x > hi:
            break
        if x >= lo:
            points.append(x)
        k += 1
    if not points:
        return None
    line = "%s(%s,x,%s,%s)" % ("fMin" if is_min else "fMax", text, lo_text, hi_text)
    return Row(line, MP(BEST[text]), points)


def rows_for(rng, degrees, far, count):
    out = []
    while len(out) < count:
        row = make_row(rng, degrees, far)
        if row is not None:
            out.append(row)
    return out


# Reproducers kept beside the random rows: (modes, line, value, points as
# exact texts).
NAMED = [
    ("--decimal --angle deg", "fMax(cos(2*x)+1,x,0,180-10^(-8))", "2", ["0"]),
    ("--decimal --angle deg", "fMin(sin(x),x,-90,270+10^(-10))", "-1", ["-90", "270"]),
    ("--decimal --angle deg", "fMax(cos(2*x)+1,x,45000,45360-10^(-6))", "2", ["45000", "45180"]),
    ("--decimal --angle deg", "fMin(sin(x)^2,x,-540-10^(-11),-540+10^(-11))", "0", ["-540"]),
    ("--decimal --angle deg", "fMax(cos(x)^2,x,45000,45180-10^(-11))", "1", ["45000"]),
    ("--decimal", "fMax(sin(2*x),x,pi/4-3*pi,pi/4-2*pi+10^(-10))", "1", ["pi/4-3*pi", "pi/4-2*pi"]),
    ("--decimal", "fMin(sin(x),x,-pi/2-2000*pi-10^(-8),-pi/2-1802*pi)",
     "-1", ["-pi/2-%d*pi" % (2000 - 2 * i) for i in range(100)]),
    ("--decimal", "fMax(cos(x),x,2*pi-10^(-6),200*pi)", "1", ["%d*pi" % (2 * i) for i in range(1, 101)]),
    ("--standard", "fMin(cos(3*x)+1,x,pi/3-10^(-6),pi-10^(-14))", "0", ["pi/3"]),
    ("--standard", "fMax(sin(2*x),x,pi/4-10^(-6),5*pi/4-10^(-14))", "1", ["pi/4"]),
    ("--standard", "fMin(sin(x),x,-pi/2-80*pi+10^(-12),-pi/2-78*pi+10^(-6))", "-1", ["-pi/2-78*pi"]),
    ("--standard", "fMin(sin(x),x,-pi/2+2*pi*31415,-pi/2+2*pi*31416)", "-1",
     ["-pi/2+2*pi*31415", "-pi/2+2*pi*31416"]),
    ("--standard", "fMax(cos(x)^2,x,10000*pi-10^(-9),10001*pi+10^(-9))", "1", ["10000*pi", "10001*pi"]),
    ("--standard", "fMin(sin(x),x,-pi/2+2*pi*31415,-pi/2+2*pi*31465)", "-1",
     ["-pi/2+2*pi*%d" % k for k in range(31415, 31466)]),
]


# Five-operand lines over a range narrower than the numeric search's steps:
# the better end, the truth read from the function at both ends.
NARROW = [
    ("fMin", "x^2", lambda x: x ** 2, "1", "1+10^(-13)"),
    ("fMin", "x^2", lambda x: x ** 2, "1000", "1000+10^(-10)"),
    ("fMax", "x^2", lambda x: x ** 2, "-1-10^(-13)", "-1"),
    ("fMin", "1/x", lambda x: 1 / x, "2", "2+10^(-13)"),
    ("fMin", "sin(x)", mpmath.sin, "-1.5707963267949", "-1.5707963267948"),
    ("fMax", "cos(x)", mpmath.cos, "3", "3+10^(-12)"),
]


def narrow_rows():
    rows = []
    for kind, text, f, lo, hi in NARROW:
        ends = [exact(lo), exact(hi)]
        values = [f(e) for e in ends]
        best = min(values) if kind == "fMin" else max(values)
        rows.append(Row("%s(%s,x,%s,%s,4)" % (kind, text, lo, hi), best, [ends[values.index(best)]]))
    return rows


def exact(text):
    return MP(eval(text.replace("^", "**"), {"__builtins__": {}}, {"pi": mpmath.pi}))


def vector_groups():
    rng = random.Random(2020)
    groups = []
    for mode, degrees in [("--standard --angle deg", True), ("--decimal --angle deg", True),
                          ("--standard", False), ("--decimal", False)]:
        rows = rows_for(rng, degrees, False, 6) + rows_for(rng, degrees, True, 3)
        rows += [Row(line, exact(value), [exact(p) for p in points])
                 for m, line, value, points in NAMED if m == mode]
        if mode == "--standard":
            rows += narrow_rows()
        groups.append((mode, rows))
    return groups


def write_vectors():
    out = ["# Generated by tools/oracles/extremum_periodic_ends_oracle.py --vectors; do not edit.",
           "# line => value @ point @ ...: every member inside the range, decided at 60 digits"]
    for mode, rows in vector_groups():
        out.append(mode)
        for row in rows:
            out.append("%s => %s%s" % (row.line, mpmath.nstr(row.value, 15),
                                       "".join(" @ " + mpmath.nstr(p, 17) for p in row.points)))
    with open(VECTORS, "w") as f:
        f.write("\n".join(out) + "\n")


# ---- the volume check ----

def parse_number(text, degrees):
    t = text.replace("\u00d7", "*").replace("\u03c0", "pi").replace("\u1d07", "E").replace("^", "**")
    if re.search(r"[A-DF-Za-z_]", t.replace("pi", "")):
        return None
    t = re.sub(r"\d+(?:\.\d*)?(?:E[-+]?\d+)?", lambda m: "mpf('%s')" % m.group(0), t)
    return MP(eval(t, {"__builtins__": {}}, {"mpf": MP, "pi": mpmath.pi}))


def claimed_unit(text, value):
    m = re.fullmatch(r"-?(\d+)(?:\.(\d+))?(?:\u1d07(-?\d+))?", text)
    if m is None:
        return MP(10) ** -12 * max(1, abs(value))
    places = len(m.group(2) or "")
    if m.group(3):
        return MP(10) ** (int(m.group(3)) - places)
    whole = 0 if m.group(1) == "0" else len(m.group(1))
    return MP(10) ** -max(places, min(4, 10 - whole))


def judge(row, shown, degrees):
    m = re.fullmatch(r"\{(?:Min|Max)Value=([^,]*)((?:,x=[^,]*)*)\}", shown)
    if m is None:
        return "FORM"
    value = parse_number(m.group(1), degrees)
    if value is None or abs(value - row.value) > MP(2) * 10 ** -9 * max(1, abs(row.value)):
        return "VALUE"
    hits = [0] * len(row.points)
    for text in m.group(2).split(",x=")[1:]:
        x = parse_number(text, degrees)
        if x is None:
            return "FORM"
        i = min(range(len(row.points)), key=lambda j: abs(row.points[j] - x))
        if abs(row.points[i] - x) > claimed_unit(text, x) * (1 + MP(10) ** -9):
            return "STRAY"
        hits[i] += 1
    if any(h > 1 for h in hits):
        return "DUP"
    if any(h == 0 for h in hits):
        return "MISSING"
    return "ok"


def run(binary, mode, lines):
    out = subprocess.run([binary] + mode.split(), input="\n".join(lines) + "\n", capture_output=True,
                         text=True, timeout=3000).stdout.split("\n")
    return out[:len(lines)]


def volume(new, old):
    rng = random.Random(77)
    total = {}
    for mode, degrees in [("--standard --angle deg", True), ("--decimal --angle deg", True),
                          ("--standard", False), ("--decimal", False)]:
        rows = rows_for(rng, degrees, False, 200) + rows_for(rng, degrees, True, 100)
        lines = [r.line for r in rows]
        shown = {b: run(b, mode, lines) for b in [new] + ([old] if old else [])}
        wrong_new = wrong_old = worse = 0
        for i, row in enumerate(rows):
            jn = judge(row, shown[new][i], degrees)
            jo = judge(row, shown[old][i], degrees) if old else "ok"
            wrong_new += jn != "ok"
            wrong_old += jo != "ok"
            if jo == "ok" and jn != "ok":
                worse += 1
                print("WORSE", mode, row.line, jn, shown[new][i][:200])
        total[mode] = (len(rows), wrong_old, wrong_new, worse)
        print("%-24s lines %d  wrong OLD %d  wrong NEW %d  right->wrong %d" % ((mode,) + total[mode]), flush=True)


def main():
    if "--vectors" in sys.argv:
        write_vectors()
        return
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    volume(args[0], args[1] if len(args) > 1 else None)


if __name__ == "__main__":
    main()
