#!/usr/bin/python3
"""Volume check: Decimal relations whose sides differ below 13 digits,
judge(f(a) REL f(a+10^-k)) and neighbours, against mpmath. gen3.py OUT.tsv"""
import random, sys
import mpmath
mpmath.mp.dps = 60
random.seed(3)
F = {"cos": mpmath.cos, "sin": mpmath.sin, "tan": mpmath.tan, "ln": mpmath.log, "_e^": mpmath.exp, "arctan": mpmath.atan}
A = {"1/pi": 1 / mpmath.pi, "1/_e": 1 / mpmath.e, "sqrt(2)": mpmath.sqrt(2), "pi/7": mpmath.pi / 7, "3/7": mpmath.mpf(3) / 7}
REL = {"<": lambda a, b: a < b, ">": lambda a, b: a > b, "<=": lambda a, b: a <= b, ">=": lambda a, b: a >= b}
rows = []
for _ in range(300):
    f = random.choice(list(F)); a = random.choice(list(A)); r = random.choice(list(REL)); k = random.randint(9, 14)
    call = (lambda t: f"{f}({t})") if f != "_e^" else (lambda t: f"_e^({t})")
    line = f"judge({call(a)}{r}{call(a + '+10^-' + str(k))})"
    va, vb = F[f](A[a]), F[f](A[a] + mpmath.mpf(10) ** -k)
    rows.append(("--decimal", line, "TRUE" if REL[r](va, vb) else "FALSE"))
for _ in range(100):
    c = random.choice(["180/pi", "100/pi", "1/pi", "7", "sqrt(3)"]); t = random.choice(["0.5", "-0.5", "0.1", "0"]); r = random.choice(list(REL))
    deg = random.random() < 0.5
    v = {"180/pi": 180 / mpmath.pi, "100/pi": 100 / mpmath.pi, "1/pi": 1 / mpmath.pi, "7": mpmath.mpf(7), "sqrt(3)": mpmath.sqrt(3)}[c]
    s = mpmath.sin(v * (mpmath.pi / 180 if deg else 1))
    rows.append((("--angle deg " if deg else "") + "--decimal", f"judge(sin({c}){r}{t})", "TRUE" if REL[r](s, mpmath.mpf(t)) else "FALSE"))
with open(sys.argv[1], "w") as out:
    for o, t, v in rows: out.write(f"{o}\t{t}\t{v}\n")
