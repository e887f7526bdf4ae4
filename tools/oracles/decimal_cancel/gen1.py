#!/usr/bin/python3
"""Volume check: decimal values of functions of tiny arguments and of
logarithms of rationals near 1, exact and typed with a point, in Radian and
Degree, Decimal mode and approx() in Standard, against mpmath.
Usage: gen1.py OUT.tsv   (rows: options \\t input \\t expected)"""
import random, sys
sys.path.insert(0, __import__("os").path.join(__import__("os").path.dirname(__import__("os").path.abspath(__file__)), ".."))
import mpmath
from decimal_quotient_oracle import shown
mpmath.mp.dps = 80
random.seed(27)
R = mpmath.mpf
rows = []
DEG = mpmath.pi / 180

def fn(name, deg):
    sc = DEG if deg else 1
    return {
        "sin": lambda x: mpmath.sin(x * sc), "cos": lambda x: mpmath.cos(x * sc),
        "tan": lambda x: mpmath.tan(x * sc), "sinh": mpmath.sinh, "tanh": mpmath.tanh,
        "arcsin": lambda x: mpmath.asin(x) / sc, "arctan": lambda x: mpmath.atan(x) / sc,
        "cosh": mpmath.cosh,
    }[name]

for _ in range(900):
    name = random.choice(["sin", "cos", "tan", "sinh", "tanh", "arcsin", "arctan", "cosh"])
    e = random.choice(list(range(12, 40)) + [45, 50, 60, 80, 99, 100, 150, 200, 250, 290, 300])
    m = random.choice([1, 2, 3, 5, 7, 9])
    sign = random.choice(["", "-"])
    point = random.random() < 0.3
    deg = random.random() < 0.4
    decimal = random.random() < 0.7
    arg = f"{sign}{m}{'.' if point else ''}_E-{e}"
    x = R(f"{sign}{m}e-{e}")
    text = f"{name}({arg})"
    if not decimal: text = f"approx({text})"
    opts = ("--angle deg " if deg else "") + ("--decimal" if decimal else "")
    rows.append((opts, text, shown(fn(name, deg)(x))))

for _ in range(600):
    kind = random.choice(["ln", "ln", "log"])
    e = random.choice(list(range(8, 40)) + [50, 99, 200, 300])
    m = random.choice([1, 2, 3, 7])
    sign = random.choice(["+", "-"])
    form = random.choice(["sum", "frac", "third", "point"])
    decimal = random.random() < 0.7
    # d = x - 1 exactly: the logarithm is log1p(d), free of the working
    # precision's own rounding of 1 + d.
    if form == "sum":
        arg, d = f"1{sign}{m}_E-{e}", R(f"{sign}{m}e-{e}")
    elif form == "third":
        arg, d = f"1{sign}1/3*{m}_E-{e}", R(f"{sign}1") / 3 * R(f"{m}e-{e}")
    elif form == "point":
        arg, d = f"1{sign}{m}._E-{e}", R(f"{sign}{m}e-{e}")
    else:
        q = random.randint(2, 10**random.randint(2, 30))
        p = q + random.randint(-q // 2 + 1, q)
        arg, d = f"{p}/{q}", R(p - q) / q
    x = d
    f = mpmath.log1p if kind == "ln" else (lambda t: mpmath.log1p(t) / mpmath.log(10))
    text = f"{kind}({arg})"
    if not decimal: text = f"approx({text})"
    rows.append(("--decimal" if decimal else "", text, shown(f(x))))

# Neighbours: arguments far from 0 and logarithms far from 1.
for _ in range(300):
    name = random.choice(["sin", "cos", "tan", "ln", "log", "arctan"])
    p, q = random.randint(1, 10**random.randint(1, 20)), random.randint(1, 10**random.randint(1, 20))
    deg = random.random() < 0.4 and name in ("sin", "cos", "tan", "arctan")
    x = R(p) / q
    f = {"ln": mpmath.log, "log": mpmath.log10}.get(name) or fn(name, deg)
    rows.append((("--angle deg " if deg else "") + "--decimal", f"{name}({p}/{q})", shown(f(x))))

with open(sys.argv[1], "w") as out:
    for o, t, v in rows: out.write(f"{o}\t{t}\t{v}\n")
