#!/usr/bin/python3
"""Volume check of solve( on equations no exact method solves, which go to
the numeric fallback from 0: x·e^x = c, x + e^x = c, x·ln(x) = c, x·2^x = c,
x^2·e^x = c, e^x = c·x, cos(x) = c·x and x^3 + e^x = c for c over many
magnitudes, both signs.

Oracle: mpmath at 40 digits. Each listed value v must be a real root: the
equation's residual is 0 within the 13-digit rounding and mpmath's
findroot from v lands within 1e-8 relative of v. An answer that leaves the
equation unsolved is an honest non-answer when the equation has a real root
(and right when it has none); an ERROR line is an honest error (right for
Can't Solve / No Solution when there is no real root). Anything else is
wrong.

usage: special_equation_volume_check.py OLD_CASLINE NEW_CASLINE [OUT]
OUT gets the rows `mode|command|verdict-base|verdict-new` of lines that
differ or are wrong, plus every 25th line.
"""
import os
import subprocess
import sys

import mpmath as mp
import sympy

mp.mp.dps = 40

E = "_e"
FAMILIES = [
    ("x*{e}^x={c}", lambda x, c: x * mp.e ** x - c, (-60, 800)),
    ("x+{e}^x={c}", lambda x, c: x + mp.e ** x - c, (-1e6, 800)),
    ("x*ln(x)={c}", lambda x, c: x * mp.log(x) - c if x > 0 else None, (1e-30, 1e8)),
    ("x*2^x={c}", lambda x, c: x * mp.mpf(2) ** x - c, (-100, 1200)),
    ("x^2*{e}^x={c}", lambda x, c: x * x * mp.e ** x - c, (-60, 800)),
    ("{e}^x={c}*x", lambda x, c: mp.e ** x - c * x, (-60, 800)),
    ("cos(x)={c}*x", lambda x, c: mp.cos(x) - c * x, (-60, 60)),
    ("x^3+{e}^x={c}", lambda x, c: x ** 3 + mp.e ** x - c, (-1e4, 800)),
]


def constants():
    cs = []
    for e in range(-6, 13):
        for m in (1, 2.5, 7):
            cs.append(m * 10.0 ** e)
    cs += [-0.1, -0.2, -0.3, -0.35, -1, -5, -1000, 0.5, 3, 1000, 12345]
    out = []
    for v in cs:
        s = ("%.6g" % v).replace("e+", "_E").replace("e-", "_E-")
        out.append(s)
    return out


def value_of(c):
    return mp.mpf(c.replace("_E", "e"))


def is_root(f, c, v):
    try:
        r = f(v, c)
    except (ValueError, ZeroDivisionError, OverflowError):
        return False
    if r is None:
        return False
    try:
        root = mp.findroot(lambda t: f(t, c), v)
    except (ValueError, ZeroDivisionError, OverflowError):
        return False
    if f(root, c) is None or abs(f(root, c)) > mp.mpf(10) ** -25 * (1 + abs(c)):
        return False
    return abs(root - v) <= mp.mpf("1e-8") * max(1, abs(root))


def has_root(f, c, lo, hi):
    """Sign changes on a grid (linear near 0, logarithmic further out)."""
    pts = sorted(set([mp.mpf(t) / 100 for t in range(-3000, 3001)] +
                     [s * mp.mpf(10) ** (k / mp.mpf(20)) for s in (1, -1) for k in range(-200, 141)]))
    pts = [p for p in pts if lo <= p <= hi]
    prev = None
    for p in pts:
        try:
            v = f(p, c)
        except (ValueError, ZeroDivisionError, OverflowError):
            v = None
        if v is not None and v == 0:
            return True
        if v is not None and prev is not None and mp.sign(v) != mp.sign(prev):
            return True
        prev = v
    return False


def parse_values(line):
    body = line.strip()
    if not (body.startswith("{") and body.endswith("}")):
        return None
    vals = []
    for part in body[1:-1].split(","):
        if not part.startswith("x="):
            return "unsolved"
        t = part[2:]
        for a, b in (("ᴇ", "e"), ("−", "-"), ("×", "*"), ("ⅇ", "E"), ("√", "sqrt"), ("π", "pi"), ("ln", "log")):
            t = t.replace(a, b)
        try:
            v = sympy.sympify(t)
            vals.append(mp.mpf(str(sympy.N(v, 30))))
        except (sympy.SympifyError, TypeError, ValueError):
            return None
    return vals


def judge(line, f, c, rooted):
    if "ERROR" in line:
        return "right" if not rooted and ("Can't Solve" in line or "No Solution" in line) else "error"
    if line.strip() == "No Solution":
        return "right" if not rooted else "wrong"
    vals = parse_values(line)
    if vals == "unsolved":
        return "unsolved"
    if vals is None:
        return "wrong"
    if not vals:
        return "right" if not rooted else "wrong"
    return "right" if all(is_root(f, c, v) for v in vals) else "wrong"


def run(casline, mode, cmds):
    args = [casline] + (["--decimal"] if mode == "decimal" else [])
    env = dict(os.environ, LD_LIBRARY_PATH=os.path.dirname(casline))
    p = subprocess.run(args, input="\n".join(cmds) + "\n", capture_output=True, text=True, env=env, timeout=3000)
    return p.stdout.splitlines()


def main():
    old, new = sys.argv[1], sys.argv[2]
    outpath = sys.argv[3] if len(sys.argv) > 3 else None
    cases = []
    for text, f, (lo, hi) in FAMILIES:
        for c in constants():
            cv = value_of(c)
            cmd = "solve(" + text.format(e=E, c=c if not c.startswith("-") else "(" + c + ")") + ",x)"
            cases.append((cmd, f, cv, has_root(f, cv, lo, hi)))
    rows = []
    regressions = 0
    for mode in ("standard", "decimal"):
        cmds = [c[0] for c in cases]
        res = {}
        for name, prog in (("base", old), ("new", new)):
            lines = run(prog, mode, cmds)
            res[name] = [judge(lines[i] if i < len(lines) else "", f, cv, rooted)
                         for i, (cmd, f, cv, rooted) in enumerate(cases)]
            tally = {k: res[name].count(k) for k in ("right", "wrong", "error", "unsolved")}
            print(mode, name, tally)
        for i, (cmd, _, _, _) in enumerate(cases):
            b, n = res["base"][i], res["new"][i]
            if b == "right" and n != "right":
                regressions += 1
                print("REGRESSION", mode, cmd, b, n)
            if b != n or "wrong" in (b, n):
                print(mode, cmd, b, "->", n)
            if b != n or "wrong" in (b, n) or i % 25 == 0:
                rows.append("%s|%s|%s|%s" % (mode, cmd, b, n))
    print("regressions", regressions)
    if outpath:
        with open(outpath, "w") as fh:
            fh.write("# mode|command|verdict base|verdict new; written by\n")
            fh.write("# tools/oracles/special_equation_volume_check.py (mpmath oracle)\n")
            fh.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
