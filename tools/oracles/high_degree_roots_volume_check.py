#!/usr/bin/python3
"""Volume check of numeric roots of high-degree integer polynomials.

Random integer polynomials of degree 20 to 30 (leading coefficient 1 or a
small integer, other coefficients -9..9) are solved by casline in Decimal
mode, Real and Complex. The oracle is mpmath.polyroots at 60 digits; the
number of distinct real roots is cross-checked by sympy's exact Sturm
count. A line is right when every root is listed once and each printed
value lies within 1e-7 relative (1e-9 absolute near 0) of an oracle root;
an ERROR line is an honest error; anything else (a root missing, extra,
or off) is wrong.

usage: high_degree_roots_volume_check.py OLD_CASLINE NEW_CASLINE [SEED] [COUNT] [OUT]
OUT (optional) gets the lines wrong in either build plus a small sample,
as rows `mode|command|roots re:im;...` for the unit test.
"""
import os
import random
import subprocess
import sys

import mpmath as mp
import sympy

mp.mp.dps = 60


def poly_text(c):
    n = len(c) - 1
    terms = []
    for i, a in enumerate(c):
        k = n - i
        if a == 0:
            continue
        mon = "" if k == 0 else ("x" if k == 1 else "x^%d" % k)
        coef = str(abs(a)) if (abs(a) != 1 or k == 0) else ""
        body = coef + ("*" if coef and mon else "") + mon
        terms.append(("-" if a < 0 else "+") + body)
    s = "".join(terms)
    return s[1:] if s.startswith("+") else s


def oracle(c):
    roots = mp.polyroots([mp.mpf(a) for a in c], maxsteps=800, extraprec=600)
    x = sympy.Symbol("x")
    real = sorted(set(sympy.Poly(c, x).real_roots(multiple=True)), key=lambda r: r.evalf(30))
    return [complex(r) for r in roots], [complex(float(r.evalf(30)), 0) for r in real]


def parse(line):
    line = line.strip()
    if "ERROR" in line:
        return "error"
    if line in ("No Solution", "{}"):
        return []
    if not line.startswith("{x="):
        return None
    out = []
    for part in line[1:-1].split(","):
        if not part.startswith("x="):
            return None
        v = part[2:].replace("×ⅈ", "j").replace("ⅈ", "1j").replace("ᴇ", "e").replace("−", "-")
        try:
            out.append(complex(v.replace("+-", "-")))
        except ValueError:
            return None
    return out


def close(a, b):
    return abs(a - b) <= max(1e-7 * abs(b), 1e-9)


def judge(got, roots, real, complex_mode):
    if got == "error":
        return "error"
    if got is None:
        return "wrong"
    want = roots if complex_mode else real
    if len(got) != len(want):
        return "wrong"
    used = [False] * len(want)
    for g in got:
        hit = next((i for i, w in enumerate(want) if not used[i] and close(g, w)), None)
        if hit is None:
            return "wrong"
        used[hit] = True
    return "right"


def cases(seed, count):
    rng = random.Random(seed)
    out = []
    for _ in range(count):
        n = rng.randint(20, 30)
        c = [rng.choice([1, 1, 1, -1, 2, 3])] + [rng.randint(-9, 9) for _ in range(n)]
        if c[-1] == 0:
            c[-1] = rng.choice([1, -1])
        out.append(c)
    return out


def run(casline, mode, cmds):
    args = [casline, "--decimal"] + (["--complex"] if mode == "complex" else [])
    env = dict(os.environ, LD_LIBRARY_PATH=os.path.dirname(casline))
    p = subprocess.run(args, input="\n".join(cmds) + "\n", capture_output=True, text=True, env=env, timeout=3000)
    return p.stdout.splitlines()


def main():
    old, new = sys.argv[1], sys.argv[2]
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 20261217
    count = int(sys.argv[4]) if len(sys.argv) > 4 else 600
    outpath = sys.argv[5] if len(sys.argv) > 5 else None
    polys = cases(seed, count)
    oracles = [oracle(c) for c in polys]
    rows = []
    regressions = 0
    for mode in ("real", "complex"):
        cmds = ["solve(%s=0,x)" % poly_text(c) for c in polys]
        tallies = {}
        results = {}
        for name, prog in (("base", old), ("new", new)):
            lines = run(prog, mode, cmds)
            verdicts = []
            for i, c in enumerate(polys):
                roots, real = oracles[i]
                verdicts.append(judge(parse(lines[i]) if i < len(lines) else None, roots, real, mode == "complex"))
            results[name] = verdicts
            tallies[name] = {k: verdicts.count(k) for k in ("right", "wrong", "error")}
        for i in range(len(polys)):
            if results["base"][i] == "right" and results["new"][i] != "right":
                regressions += 1
                print("REGRESSION", mode, cmds[i])
            if "wrong" in (results["base"][i], results["new"][i]) or i % 50 == 0:
                if results["base"][i] == "wrong" or results["new"][i] == "wrong":
                    print(mode, results["base"][i], "->", results["new"][i], cmds[i])
                rows.append((mode, cmds[i], oracles[i]))
        print(mode, "base", tallies["base"], "new", tallies["new"])
    print("regressions", regressions)
    if outpath:
        with open(outpath, "w") as f:
            f.write("# mode|command|oracle roots re:im (mpmath.polyroots, 60 digits); written by\n")
            f.write("# tools/oracles/high_degree_roots_volume_check.py\n")
            for mode, cmd, (roots, real) in rows:
                want = roots if mode == "complex" else real
                f.write("%s|%s|%s\n" % (mode, cmd, ";".join("%.15g:%.15g" % (r.real, r.imag) for r in want)))


if __name__ == "__main__":
    main()
