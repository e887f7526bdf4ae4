#!/usr/bin/python3
"""Volume check: Complex/Real Decimal quadratics near a double root,
x^2-2*k*f(n)*x+c with c the square typed to a few digits, against mpmath.
gen2.py OUT.tsv ; rows: options, line, expected printed answer."""
import random, sys
import mpmath
mpmath.mp.dps = 60
random.seed(2)

def ten(v):
    """casline's 10-digit display of a real (Decimal solve answers)."""
    if v == 0: return "0"
    s = mpmath.nstr(v, 10, strip_zeros=True, min_fixed=-1 if abs(v) < mpmath.mpf("0.01") else -30, max_fixed=10)
    if s.endswith(".0"): s = s[:-2]
    if "e" in s:
        mant, e = s.split("e")
        return mant + "ᴇ" + ("-" if e.startswith("-") else "") + str(abs(int(e)))
    return s

rows = []
for _ in range(400):
    k = random.choice([1, 7, 123, 1000, 100000, 1000000])
    f, fn = random.choice([("ln", mpmath.log), ("log", mpmath.log10)])
    n = random.choice([2, 3, 5, 7, 10])
    a = k * fn(n)
    digits = random.randint(8, 15)
    cexact = a * a
    shift = random.choice([-1, 1]) * mpmath.mpf(10) ** random.randint(-6, 0)
    c = mpmath.mpf(mpmath.nstr(cexact + shift * abs(cexact) * mpmath.mpf(10) ** (-digits), digits + 2))
    ctext = mpmath.nstr(c, digits + 2, strip_zeros=True, min_fixed=-30, max_fixed=40)
    line = f"solve(x^2-2*{k}*{f}({n})*x+{ctext}=0,x)"
    D = a * a - c
    if D >= 0: continue
    im = mpmath.sqrt(-D)
    if im / abs(a) < mpmath.mpf("1e-11"): continue
    expected = "{x=" + ten(a) + "-" + ten(im) + "×ⅈ,x=" + ten(a) + "+" + ten(im) + "×ⅈ}"
    rows.append(("--decimal --complex", line, expected))
with open(sys.argv[1], "w") as out:
    for o, t, v in rows: out.write(f"{o}\t{t}\t{v}\n")
