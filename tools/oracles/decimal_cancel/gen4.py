#!/usr/bin/python3
"""Volume check: int/intg of scaled nested mod of large trig values, and
neighbours, Radian/Degree, Decimal, against mpmath. gen4.py OUT.tsv"""
import random, sys
sys.path.insert(0, __import__("os").path.join(__import__("os").path.dirname(__import__("os").path.abspath(__file__)), ".."))
import mpmath
from decimal_quotient_oracle import shown
mpmath.mp.dps = 80
random.seed(4)
rows = []
for _ in range(500):
    deg = random.random() < 0.6
    f = random.choice(["tan", "sin", "cos"])
    k = random.randint(3, 14)
    base = random.choice(["-90-1/pi", "1/pi", "90+1/pi", "1/3", "2", "45+1/_e", "89"])
    m = random.choice([3, 7, 10, 1])
    c = random.choice([10, 100, 10**3, 10**4, 10**5, -10**3])
    part = random.choice(["int", "intg"])
    text = f"{part}(mod(10^{k}*{f}({base}),{m})*{c})" if c > 0 else f"{part}(-mod(10^{k}*{f}({base}),{m})*{-c})"
    b = {"-90-1/pi": -90 - 1 / mpmath.pi, "1/pi": 1 / mpmath.pi, "90+1/pi": 90 + 1 / mpmath.pi, "1/3": mpmath.mpf(1) / 3,
         "2": mpmath.mpf(2), "45+1/_e": 45 + 1 / mpmath.e, "89": mpmath.mpf(89)}[base]
    ang = b * mpmath.pi / 180 if deg else b
    v = 10**k * getattr(mpmath, f)(ang)
    r = v - m * mpmath.floor(v / m)
    y = r * c
    w = mpmath.floor(y) if part == "intg" else (mpmath.floor(y) if y >= 0 else mpmath.ceil(y))
    rows.append(("--angle deg --decimal" if deg else "--decimal", text, shown(w)))
with open(sys.argv[1], "w") as out:
    for o, t, v in rows: out.write(f"{o}\t{t}\t{v}\n")
