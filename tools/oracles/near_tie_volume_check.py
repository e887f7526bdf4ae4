#!/usr/bin/env python3
"""Volume check of near ties decided on noise, in five families, against
mpmath (60 digits) and SymPy:

  long    pi, e, roots, logs and sin, cos, tan of numbers against typed
          decimals of 14 to 17 digits next to them, under judge (Standard,
          Decimal): every typed digit counts.
  ties    trig identities of a typed angle (sin(a)=sin(pi-a), ...) and
          neighbours 10^-11 to 10^-15 off, as the bare relation, judge,
          under |, judge under | and seq(judge), in Standard/Decimal and
          Radian/Degree: a tie is a tie in every form.
  limits  lim(...)|a=v in Assistant and algebra display: the limit at the
          value (sympy), never a product with signum(0).
  quad    x^2 - 2 N log(a) x + c = 0, c next to (N log a)^2, in Real and
          Complex, Standard and Decimal: roots where the discriminant is
          above 0, none below, Decimal roots to 10 digits; Overflow is
          honest.
  logs    Decimal k x + N log(a) - c op 0 with c cut from N log(a): the
          bound to the digits shown, or Overflow.

A line is right, wrong, open (undecided, standing) or honest (Overflow).
With a second casline (the one before a change) it also lists the lines
right there and not right in the first. With --write it writes the lines
wrong in the old casline and a sample of the rest, each with its truth, to
tools/oracles/near_tie/near_tie_volume.txt (tab-separated: family, options,
line, truth).

Run:  python3 tools/oracles/near_tie_volume_check.py build/bin/casline [old/casline] [--write]
"""

import collections
import os
import random
import re
import subprocess
import sys
from decimal import Decimal

import mpmath
import sympy as sp

mpmath.mp.dps = 60
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "near_tie", "near_tie_volume.txt")


def holds(d, op):
    return {"=": d == 0, "<>": d != 0, "<=": d <= 0, ">=": d >= 0, "<": d < 0, ">": d > 0}[op]


def digits_near(v, nd, off):
    e = int(mpmath.floor(mpmath.log10(abs(v))))
    k = int(mpmath.nint(v / mpmath.mpf(10) ** (e - nd + 1))) + off
    return format(Decimal(k).scaleb(e - nd + 1), "f"), mpmath.mpf(k) * mpmath.mpf(10) ** (e - nd + 1)


def long_rows(rng, n):
    consts = [("pi", mpmath.pi), ("_e", mpmath.e), ("pi/4", mpmath.pi / 4), ("_e^2", mpmath.e ** 2),
              ("sqrt(2)+sqrt(3)", mpmath.sqrt(2) + mpmath.sqrt(3))]
    consts += [("sqrt(%d)" % k, mpmath.sqrt(k)) for k in (2, 3, 5, 7, 10, 11, 13)]
    consts += [("ln(%d)" % k, mpmath.log(k)) for k in (2, 3, 5, 7, 10)]
    for f, fn in (("sin", mpmath.sin), ("cos", mpmath.cos), ("tan", mpmath.tan)):
        consts += [("%s(%s)" % (f, t), fn(mpmath.mpf(sp.Rational(t)))) for t in ("1", "2", "1/2", "3")]
    flip = {"<": ">", ">": "<", "<=": ">=", ">=": "<=", "=": "=", "<>": "<>"}
    for _ in range(n):
        name, v = rng.choice(consts)
        txt, val = digits_near(v, rng.choice([14, 15, 16, 16, 17]), rng.choice([-2, -1, 0, 1, 2]))
        op = rng.choice(list(flip))
        truth = "TRUE" if holds(v - val, op) else "FALSE"
        line = "judge(%s%s%s)" % ((txt, flip[op], name) if rng.random() < 0.3 else (name, op, txt))
        yield "long", rng.choice(["", "--decimal"]), line, truth


IDENTITIES = [("sin(%s)", "sin(H-%s)"), ("cos(%s)", "-cos(H-%s)"), ("tan(%s)", "-tan(H-%s)"),
              ("sin(%s)", "cos(H/2-%s)"), ("sin(%s)^2+cos(%s)^2", "1"), ("cos(2*%s)", "1-2*sin(%s)^2"),
              ("sin(2*%s)", "2*sin(%s)*cos(%s)"), ("sin(%s)", "-sin(-%s)"), ("cos(%s)", "cos(2*H-%s)")]


def tie_rows(rng, n):
    for _ in range(n):
        deg = rng.random() < 0.35
        mode = ("--decimal " if rng.random() < 0.5 else "") + ("--angle deg" if deg else "")
        left, right = rng.choice(IDENTITIES)
        a = "%d.%d" % (rng.randint(1, 170) if deg else rng.randint(0, 2), rng.randint(1, 9))
        op = rng.choice(["=", "<>", "<=", ">=", "<", ">"])
        off = rng.randint(11, 15) if rng.random() < 0.25 else 0
        right = "(%s)+10^(-%d)" % (right, off) if off else right
        truth = "TRUE" if holds(-mpmath.mpf(10) ** -off if off else 0, op) else "FALSE"
        half = "180" if deg else "pi"
        fill = lambda t, v: t.replace("%s", v).replace("H", half)
        form = rng.choice(["bare", "judge", "with", "withjudge", "seq"])
        if form == "bare":
            line = fill(left, a) + op + fill(right, a)
        elif form == "judge":
            line = "judge(%s%s%s)" % (fill(left, a), op, fill(right, a))
        elif form == "with":
            line = "%s%s%s|x=%s" % (fill(left, "x"), op, fill(right, "x"), a)
        elif form == "withjudge":
            line = "judge(%s%s%s)|x=%s" % (fill(left, "x"), op, fill(right, "x"), a)
        else:
            b = "(%s+k/10)" % a
            line = "seq(judge(%s%s%s),k,0,2)" % (fill(left, b), op, fill(right, b))
        yield "ties", mode.strip(), line, truth


def limit_rows():
    x, a = sp.symbols("x a")
    bodies = [("a*ln(x)", a * sp.log(x), 0, "1"), ("a/x", a / x, 0, "1"), ("x^a", x ** a, 0, "1"),
              ("(1-(x-1)^(2*a*(x-1)))/(1-x)", (1 - (x - 1) ** (2 * a * (x - 1))) / (1 - x), 1, "1"),
              ("sin(a*x)/x", sp.sin(a * x) / x, 0, None), ("(1+a*x)^(1/x)", (1 + a * x) ** (1 / x), 0, None),
              ("a*x*ln(x)", a * x * sp.log(x), 0, "1"), ("(_e^(a*x)-1)/x", (sp.exp(a * x) - 1) / x, 0, None),
              ("x^(a*x)", x ** (a * x), 0, "1"), ("a*_e^(1/x)", a * sp.exp(1 / x), 0, "-1")]
    for text, body, at, side in bodies:
        for vt, v in (("0", 0), ("1", 1), ("-1", -1), ("2", 2), ("1/2", sp.Rational(1, 2)), ("-3", -3)):
            t = sp.limit(body.subs(a, v), x, at, {"1": "+", "-1": "-", None: "+-"}[side])
            line = "lim(%s,x,%d%s)|a=%s" % (text, at, "," + side if side else "", vt)
            for mode in ("--display assistant", "--decimal --display assistant", "", "--decimal"):
                yield "limits", mode, line, sp.sstr(t)


def quad_rows(rng, n):
    for _ in range(n):
        N, a, f = rng.choice([1, 7, 10, 123, 1000, 12345, 10 ** 5, 10 ** 6]), rng.choice([2, 3, 5, 7, 10]), rng.choice(["ln", "log"])
        v = N * (mpmath.log(a) if f == "ln" else mpmath.log10(a))
        ctext, _ = digits_near(v * v, rng.randint(8, 16), rng.choice([-2, -1, 0, 1, 2]))
        mode = rng.choice(["", "--decimal", "--complex", "--decimal --complex"])
        yield "quad", mode, "solve(x^2-2*%d*%s(%d)*x+%s=0,x)" % (N, f, a, ctext), ""


def log_rows(rng, n):
    for _ in range(n):
        N, a, f, k = rng.choice([10, 100, 1000, 10 ** 4, 10 ** 5, 10 ** 6, 10 ** 8, 10 ** 11]), rng.choice([2, 3, 5, 7]), \
            rng.choice(["log", "ln"]), rng.choice([1, 2, 3])
        v = N * (mpmath.log10(a) if f == "log" else mpmath.log(a))
        ctext, c = digits_near(v, rng.randint(4, 13), rng.choice([-1, 0, 1]))
        if c == v:
            continue
        op = rng.choice(["=", "<", ">="])
        mode = rng.choice(["--decimal", "--decimal", "--decimal --angle deg", ""])
        yield "logs", mode, "solve(%d*x+%d*%s(%d)-%s%s0,x)" % (k, N, f, a, ctext, op), mpmath.nstr(-(v - c) / k, 20)


def quad_truth(line):
    m = re.match(r"solve\(x\^2-2\*(\d+)\*(ln|log)\((\d+)\)\*x\+([0-9.]+)=0,x\)", line)
    N, f, a, c = int(m.group(1)), m.group(2), int(m.group(3)), mpmath.mpf(m.group(4))
    v = N * (mpmath.log(a) if f == "ln" else mpmath.log10(a))
    d = v * v - c
    r = mpmath.sqrt(d) if d >= 0 else mpmath.mpc(0, mpmath.sqrt(-d))
    return [complex(v - r), complex(v + r)], d >= 0


def number(t):
    try:
        return complex(eval(t.replace("ᴇ", "e").replace("×ⅈ", "j").replace("ⅈ", "1j")))
    except Exception:
        return None


def verdict(family, mode, line, truth, ans):
    if family in ("long", "ties"):
        if family == "ties" and line.startswith("seq("):
            vals = ans.strip("{}").split(",")
            if all(v == truth for v in vals):
                return "right"
            return "wrong" if any(v in ("TRUE", "FALSE") and v != truth for v in vals) else "open"
        if ans == "TRUE" or ans in ("FALSE", "No Solution"):
            return "right" if (ans == "TRUE") == (truth == "TRUE") else "wrong"
        if ans.startswith("ERROR") or not ans:
            return "wrong"
        if line.startswith("judge") or "judge(" in line:
            return "open"
        return "right" if truth == "TRUE" else "open"
    if family == "limits":
        if "signum(0)" in ans or ans.startswith("ERROR") or ans == "Undefined":
            return "wrong"
        if "signum" in ans or "lim(" in ans:
            return "open"
        t = ans.replace("∞", "oo").replace("×", "*").replace("ⅇ", "E").replace("ᴇ", "e").replace("^", "**")
        try:
            got, want = sp.sympify(t), sp.sympify(truth)
            if want.is_infinite or got.is_infinite:
                return "right" if got == want else "wrong"
            return "right" if abs(complex(sp.N(got - want, 30))) < 1e-9 * max(1, abs(complex(sp.N(want)))) else "wrong"
        except Exception:
            return "wrong"
    if ans.startswith("ERROR :Overflow"):
        return "honest"
    if family == "quad":
        roots, real = quad_truth(line)
        if not real and "--complex" not in mode:
            return "right" if ans == "No Solution" else "wrong"
        if not ans.startswith("{x="):
            return "wrong"
        if "--decimal" not in mode:
            return "right"
        got = [number(p[2:]) for p in ans[1:-1].split(",")]
        if any(g is None for g in got):
            return "wrong"
        want = roots if abs(roots[0] - roots[1]) > 1e-9 * abs(roots[0]) else roots[:1]
        key = lambda z: (z.real, z.imag)
        return "right" if len(got) == len(want) and all(
            abs(g - w) <= 2e-9 * abs(w) for g, w in zip(sorted(got, key=key), sorted(want, key=key))) else "wrong"
    op = re.search(r"(=|<|>=)0,x\)$", line).group(1)
    if "--decimal" not in mode:
        return "right" if ans.startswith("{x") and "x=x" not in ans else "wrong"
    head = {"=": "{x=", "<": "{x<", ">=": "{x≥"}[op]
    if not ans.startswith(head) or not ans.endswith("}"):
        return "wrong"
    t = ans[len(head):-1].replace("ᴇ", "E")
    try:
        g = Decimal(t)
    except Exception:
        return "wrong"
    shown = len(t.split("E")[0].replace("-", "").replace(".", "").lstrip("0"))
    return "right" if abs(g - Decimal(truth)) <= Decimal("1.5") * abs(g) * Decimal(10) ** (1 - shown) else "wrong"


def run(exe, rows):
    out = [None] * len(rows)
    groups = collections.defaultdict(list)
    for i, r in enumerate(rows):
        groups[r[1]].append(i)
    for mode, idx in groups.items():
        text = "\n".join(rows[i][2] for i in idx) + "\n"
        lines = subprocess.run([exe] + mode.split(), input=text, capture_output=True, text=True).stdout.split("\n")
        for k, i in enumerate(idx):
            out[i] = lines[k] if k < len(lines) else ""
    return out


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    rng = random.Random(2211)
    rows = list(long_rows(rng, 1500)) + list(tie_rows(rng, 1500)) + list(limit_rows()) + \
        list(quad_rows(rng, 400)) + list(log_rows(rng, 500))
    outs = [run(exe, rows) for exe in args]
    counts = collections.Counter()
    worse = []
    for i, r in enumerate(rows):
        vs = tuple(verdict(*r, o[i]) for o in outs)
        counts[(r[0],) + vs] += 1
        if len(vs) == 2 and vs[1] == "right" and vs[0] != "right":
            worse.append((r, outs[0][i], outs[1][i]))
    for k in sorted(counts):
        print(counts[k], *k)
    for r, new, old in worse:
        print("right before, not now:", r[0], r[1], r[2], "|", old[:80], "|", new[:80])
    if "--write" in sys.argv and len(outs) == 2:
        sample = random.Random(7)
        with open(OUT, "w", encoding="utf-8") as f:
            f.write("# Written by tools/oracles/near_tie_volume_check.py --write; family, options, line, truth.\n")
            f.write("# Lines wrong before the change, then a sample of the rest.\n")
            for i, r in enumerate(rows):
                if verdict(*r, outs[1][i]) == "wrong" or sample.random() < 0.04:
                    f.write("\t".join(r) + "\n")


if __name__ == "__main__":
    main()
