#!/usr/bin/env python3
"""Volume check of graph table value cells whose text takes a modulus, an
integer part or a fractional part of the graph's variable, and of their
neighbours without one, against exact rationals and mpmath.

Each run is a number table of y1..y4 over a random range (kitdemo's
scripted Graph & Table demo: seeded functions, the table made, its cells
dumped in the Fix 6 form), in one of the four modes Radian/Degree x
Standard/Decimal. The functions come from these families (a fixed seed):

  mod        mod(x,M), mod(A*x+B,M), mod(x,M)*x, C*mod(x,M)+x, mod(x^2,M),
             mod(K,x+C) (the modulus holds x), mod(x,M)-mod(x,N)
  parts      frac, int and intg of A*x+B, frac(x)*x, int(x)+C*frac(x),
             intg(x/M)*M
  neighbour  polynomials, abs, sin (in the angle unit), and mod, frac and
             int of constants beside x

The truth: x and the constants are exact decimals, so mod (floored, a mod 0
= a), int (toward zero), intg (floor) and frac (x - int x) are worked out in
exact rationals; sin through mpmath at 40 digits (degrees by sinpi). A
shown cell must lie within 0.6 units of the 6th decimal (Fix 6, trailing
zeros dropped); a cell of 9 or more characters (fitted into its width, or
cut at 10 by the dump) within 1 unit of its last decimal; in E form within
the larger of 0.6E-6 and 1e-5 of the value. Undefined or Error is wrong
for a real truth.

Prints per family the cells and the wrong ones; with a second kitdemo (the
one before a change) also the cells shown differently by the two and the
cells right there and wrong in the first.

Run:  python3 tools/oracles/graph_modulus_volume_check.py build/bin/kitdemo [old/kitdemo] [--runs N] [--show N]
"""

import math
import os
import random
import subprocess
import sys
import tempfile
from fractions import Fraction as F

import mpmath

mpmath.mp.dps = 40


def fmod(a, m):
    return a if m == 0 else a - m * math.floor(a / m)


def trunc(a):
    return F(int(a))


def frac(a):
    return a - trunc(a)


def intg(a):
    return F(math.floor(a))


def dec(r):
    """A short random decimal and its text."""
    v = F(r) if isinstance(r, int) else r
    return v


def pick_decimal(rng, low, high, places=(0, 1, 2)):
    p = rng.choice(places)
    n = rng.randint(int(low * 10**p), int(high * 10**p))
    v = F(n, 10**p)
    return v, text_of(v)


def text_of(v):
    if v.denominator == 1:
        return str(v.numerator)
    s = ("%.6f" % (v.numerator / v.denominator)).rstrip("0")
    assert F(s) == v, (s, v)
    return s


def nonzero(rng, low, high):
    while True:
        v, t = pick_decimal(rng, low, high, (0, 1))
        if v != 0:
            return v, t


def sin_of(x, degrees):
    if degrees:
        return mpmath.sinpi(mpmath.mpf(x.numerator) / x.denominator / 180)
    return mpmath.sin(mpmath.mpf(x.numerator) / x.denominator)


def make(rng, family):
    """(text, f(x, degrees)) of one function of the family."""
    if family == "mod":
        m, mt = nonzero(rng, -4, 8)
        a, at = nonzero(rng, -3, 3)
        b, bt = pick_decimal(rng, -5, 5)
        c, ct = nonzero(rng, -3, 3)
        k = rng.randint(-9, 12)
        n, nt = nonzero(rng, 1, 5)
        kind = rng.randrange(7)
        if kind == 0:
            return "mod(x,%s)" % mt, lambda x, d: fmod(x, m)
        if kind == 1:
            return "mod(%s*x+%s,%s)" % (at, bt, mt), lambda x, d: fmod(a * x + b, m)
        if kind == 2:
            return "mod(x,%s)*x" % mt, lambda x, d: fmod(x, m) * x
        if kind == 3:
            return "%s*mod(x,%s)+x" % (ct, mt), lambda x, d: c * fmod(x, m) + x
        if kind == 4:
            return "mod(x^2,%s)" % mt, lambda x, d: fmod(x * x, m)
        if kind == 5:
            return "mod(%d,x+%s)" % (k, bt), lambda x, d: fmod(F(k), x + b)
        return "mod(x,%s)-mod(x,%s)" % (mt, nt), lambda x, d: fmod(x, m) - fmod(x, n)
    if family == "parts":
        a, at = nonzero(rng, -3, 3)
        b, bt = pick_decimal(rng, -5, 5)
        c, ct = nonzero(rng, -3, 3)
        m, mt = nonzero(rng, 1, 4)
        kind = rng.randrange(6)
        if kind == 0:
            return "frac(%s*x+%s)" % (at, bt), lambda x, d: frac(a * x + b)
        if kind == 1:
            return "int(%s*x+%s)" % (at, bt), lambda x, d: trunc(a * x + b)
        if kind == 2:
            return "intg(%s*x+%s)" % (at, bt), lambda x, d: intg(a * x + b)
        if kind == 3:
            return "frac(x)*x", lambda x, d: frac(x) * x
        if kind == 4:
            return "int(x)+%s*frac(x)" % ct, lambda x, d: trunc(x) + c * frac(x)
        return "intg(x/%s)*%s" % (mt, mt), lambda x, d: intg(x / m) * m
    a, at = nonzero(rng, -3, 3)
    b, bt = pick_decimal(rng, -5, 5)
    kind = rng.randrange(7)
    if kind == 0:
        return "x^2-%s" % bt, lambda x, d: x * x - b
    if kind == 1:
        return "%s*x+%s" % (at, bt), lambda x, d: a * x + b
    if kind == 2:
        return "abs(x-%s)" % bt, lambda x, d: abs(x - b)
    if kind == 3:
        return "%s*sin(x)" % at, lambda x, d: a * sin_of(x, d)
    if kind == 4:
        return "(x-%s)^3/10" % bt, lambda x, d: (x - b)**3 / 10
    if kind == 5:
        return "mod(7,3)*x+frac(2.5)", lambda x, d: x + F(1, 2)
    return "int(-3.7)*x+mod(%s,2)" % bt, lambda x, d: -3 * x + fmod(b, F(2))


def table_script(mode, start, end, step, texts):
    degrees, decimal = mode
    lines = ["demo graph", "seed flag 2 %d" % (0 if degrees else 1), "seed flag 3 1",
             "seed flag 4 %d" % (1 if decimal else 0), "seed flag 8 0", "seed flag 22 0", "seed flag 31 0",
             "seed real E42C %s" % start, "seed real E42D %s" % end, "seed real E42E %s" % step]
    for i, t in enumerate(texts):
        lines.append("seed function %d 3123 %s" % (i + 1, t))
    return lines + ["command 3102", "command 9001"]


def run(binary, lines):
    fd, path = tempfile.mkstemp(suffix=".txt")
    os.write(fd, ("\n".join(lines) + "\n").encode("latin-1"))
    os.close(fd)
    png = path + ".png"
    try:
        out = subprocess.run([binary, "--script", path, "--png", png], capture_output=True, timeout=120).stdout
    finally:
        os.unlink(path)
        if os.path.exists(png):
            os.unlink(png)
    text = out.decode("latin-1").replace("\xee\x01", "-")
    for mark in "\x02\x03\x04\x05\x06":
        text = text.replace("\xee" + mark, "E")
    return [line.split() for line in text.splitlines() if line.strip()]


def right(shown, truth):
    try:
        value = float(shown)
    except ValueError:
        return False
    t = float(truth)
    mantissa, _, exponent = shown.lower().partition("e")
    if exponent:
        return abs(value - t) <= max(0.6e-6, 1e-5 * abs(t))
    # Fix 6 with its trailing zeros dropped; a long cell keeps fewer decimals
    # (fitted into its width or cut at 10 characters by the dump), its last
    # one rounded or cut. A shown 0 is no rounding of 0.4.
    if len(shown) >= 9:
        places = len(mantissa.split(".")[1]) if "." in mantissa else 0
        return abs(value - t) <= 10.0**-places + 1e-12 * abs(t)
    return abs(value - t) <= 0.6e-6 + 1e-12 * abs(t)


def main():
    args = [a for a in sys.argv[1:]]
    runs, show = 40, 5
    for flag in ("--runs", "--show"):
        if flag in args:
            i = args.index(flag)
            if flag == "--runs":
                runs = int(args[i + 1])
            else:
                show = int(args[i + 1])
            del args[i:i + 2]
    binaries = args
    rng = random.Random(20261216)
    stats = {}
    worse = []
    changed = {}
    examples = {}
    for mode in [(False, False), (False, True), (True, False), (True, True)]:
        for _ in range(runs):
            families = [rng.choice(["mod", "mod", "parts", "neighbour"]) for _ in range(4)]
            funcs = [make(rng, f) for f in families]
            start, st = pick_decimal(rng, -12, 12)
            step = rng.choice([F(1, 4), F(3, 10), F(1, 2), F(7, 10), F(1), F(3, 2), F(9, 4)])
            rows = rng.randint(5, 9)
            end = start + step * (rows - 1)
            script = table_script(mode, st, text_of(end), text_of(step), [t for t, _ in funcs])
            outs = [run(b, script) for b in binaries]
            for r in range(rows):
                x = start + step * r
                for i, (text, f) in enumerate(funcs):
                    truth = f(x, mode[0])
                    fam = families[i]
                    s = stats.setdefault(fam, [0] * (1 + len(binaries)))
                    s[0] += 1
                    verdicts = []
                    for k, out in enumerate(outs):
                        cell = out[r][i + 1] if r < len(out) and i + 1 < len(out[r]) else "(none)"
                        ok = right(cell, truth)
                        verdicts.append((ok, cell))
                        if not ok:
                            s[1 + k] += 1
                            examples.setdefault((fam, k), []).append(
                                "%s %s x=%s: %s (truth %s)" % (["rad", "deg"][mode[0]] + ["/std", "/dec"][mode[1]],
                                                             text, text_of(x), cell, mpmath.nstr(truth, 12)))
                    if len(verdicts) == 2 and verdicts[0][1] != verdicts[1][1]:
                        changed[fam] = changed.get(fam, 0) + 1
                    if len(verdicts) == 2 and not verdicts[0][0] and verdicts[1][0]:
                        worse.append("%s x=%s: now %s, before %s (truth %s)" %
                                     (text, text_of(x), verdicts[0][1], verdicts[1][1], mpmath.nstr(truth, 12)))
    names = ["wrong"] + (["wrong before"] if len(binaries) > 1 else [])
    for fam, s in sorted(stats.items()):
        print("%-10s cells %5d  %s" % (fam, s[0], "  ".join("%s %d" % (n, v) for n, v in zip(names, s[1:]))))
    print("total      cells %5d  %s" % (sum(s[0] for s in stats.values()),
                                        "  ".join("%s %d" % (n, sum(s[1 + k] for s in stats.values()))
                                                  for k, n in enumerate(names))))
    for (fam, k), lines in sorted(examples.items()):
        print("-- %s, %s:" % (fam, names[k]))
        for line in lines[:show]:
            print("   " + line)
    if len(binaries) > 1:
        print("cells shown differently: %s" % (", ".join("%s %d" % kv for kv in sorted(changed.items())) or "none"))
        print("right before and wrong now: %d" % len(worse))
        for line in worse[:show]:
            print("   " + line)


if __name__ == "__main__":
    main()
