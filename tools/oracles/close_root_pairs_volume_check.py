#!/usr/bin/python3
"""Volume check of solve on polynomials with a pair of very close roots.

Families x^n - k*(a*x - 1)^2 (+ small extra terms) have two real roots near
1/a, some 1e-4 to 1e-14 apart, beside the other roots of x^n. They are
solved by casline in Decimal mode, Real and Complex, next to a sample of
plain random polynomials. The oracle is mpmath.polyroots at 80 digits. A
line is right when every root is listed once and each printed value lies
within 1e-7 relative (1e-9 absolute near 0) of an oracle root; a pair
closer than 1e-8 may be shown as one value. An ERROR line, or the
equation left unsolved, is an honest error; anything else (a root missing, extra or off) is wrong.

usage: close_root_pairs_volume_check.py OLD_CASLINE NEW_CASLINE [SEED] [COUNT] [OUT]
"""
import os
import random
import subprocess
import sys

import mpmath as mp

from high_degree_roots_volume_check import poly_text

mp.mp.dps = 80


def cases(seed, count):
    rng = random.Random(seed)
    out = []
    for _ in range(count):
        if rng.random() < 0.8:
            n = rng.randint(5, 30)
            a = rng.choice([2, 3, 4, 5, 10, 20, 50])
            k = rng.choice([1, 2, 3, 5, 100, 800])
            c = [0] * (n + 1)
            c[0] = 1
            # - k (a x - 1)^2 = -k a^2 x^2 + 2 k a x - k
            c[n - 2] -= k * a * a
            c[n - 1] += 2 * k * a
            c[n] -= k
            if rng.random() < 0.3 and n > 4:
                c[rng.randint(1, n - 3)] += rng.choice([-1, 1])
        else:
            n = rng.randint(3, 20)
            c = [rng.randint(-9, 9) for _ in range(n + 1)]
            c[0] = c[0] or 1
            c[-1] = c[-1] or 1
        out.append(c)
    return out


def oracle(c):
    roots = mp.polyroots([mp.mpf(a) for a in c], maxsteps=2000, extraprec=1500)
    return [complex(r) for r in roots]


def parse(line):
    if line is None or line.startswith("ERROR"):
        return None
    body = line.strip().strip("{}")
    if body == "":
        return []
    vals = []
    for part in body.split(",x="):
        t = part.replace("x=", "", 1).replace("ᴇ", "e").replace("×ⅈ", "j").replace("ⅈ", "1j")
        t = t.replace("e-", "E-").replace("e+", "E+")
        try:
            vals.append(complex(t.replace("E", "e").replace(" ", "")))
        except ValueError:
            try:
                vals.append(complex(eval(t.replace("E", "e"), {"__builtins__": {}}, {"j": 1j})))
            except Exception:
                return "bad"
    return vals


def close(v, r):
    return abs(v - r) <= max(1e-7 * abs(r), 1e-9)


def judge(line, roots, complex_mode):
    if line is None or line.startswith("ERROR"):
        return "error"
    if not line.startswith("{x=") and line != "{}":
        return "error"  # left unsolved: an honest answer
    got = parse(line)
    if got == "bad" or got is None:
        return "wrong"
    want = [r for r in roots if complex_mode or abs(r.imag) <= 1e-12 * max(1, abs(r))]
    if not complex_mode:
        want = [complex(r.real, 0) for r in want]
    # every listed value is a root, every root is near a listed value,
    # and values number the distinct roots (pairs within 1e-9 may merge)
    if any(not any(close(v, r) for r in want) for v in got):
        return "wrong"
    if any(not any(close(v, r) for v in got) for r in want):
        return "wrong"
    distinct = []
    for r in sorted(want, key=lambda z: (z.real, z.imag)):
        if not any(abs(r - d) <= max(1e-8 * abs(r), 1e-12) for d in distinct):
            distinct.append(r)
    return "right" if len(got) <= len(want) and len(got) >= len(distinct) else "wrong"


def run(casline, mode, cmds):
    args = [casline, "--decimal"] + (["--complex"] if mode == "complex" else [])
    env = dict(os.environ, LD_LIBRARY_PATH=os.path.dirname(casline))
    out = []
    for cmd in cmds:
        try:
            p = subprocess.run(args + ["--", cmd], capture_output=True, text=True, env=env, timeout=20)
            out.append(p.stdout.strip() or "ERROR :no output")
        except subprocess.TimeoutExpired:
            out.append("ERROR :timeout")
    return out


def main():
    old, new = sys.argv[1], sys.argv[2]
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 20261218
    count = int(sys.argv[4]) if len(sys.argv) > 4 else 300
    outpath = sys.argv[5] if len(sys.argv) > 5 else None
    polys = cases(seed, count)
    oracles = [oracle(c) for c in polys]
    rows = []
    regressions = 0
    for mode in ("real", "complex"):
        cmds = ["solve(%s=0,x)" % poly_text(c) for c in polys]
        results = {}
        for name, prog in (("base", old), ("new", new)):
            lines = run(prog, mode, cmds)
            results[name] = [judge(lines[i], oracles[i], mode == "complex") for i in range(len(polys))]
        for i in range(len(polys)):
            b, n = results["base"][i], results["new"][i]
            if b == "right" and n != "right":
                regressions += 1
                print("REGRESSION", mode, cmds[i])
            if "wrong" in (b, n) or i % 50 == 0:
                if "wrong" in (b, n):
                    print(mode, b, "->", n, cmds[i])
                rows.append("%s|%s|%s" % (mode, cmds[i], ";".join("%.17g:%.17g" % (r.real, r.imag) for r in oracles[i])))
        for name in ("base", "new"):
            print(mode, name, {k: results[name].count(k) for k in ("right", "wrong", "error")})
    print("regressions", regressions)
    if outpath:
        with open(outpath, "w") as f:
            f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
