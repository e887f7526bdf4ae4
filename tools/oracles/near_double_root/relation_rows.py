"""f(a) against f(a + h) for h = 10^-9 .. 10^-15: sin, cos, tan, tan⁻¹,
sin⁻¹ and ln of a few angles, in Degree and Radian, Decimal and Standard,
bare and under judge. Truth: mpmath at 80 digits (Degree arguments in
degrees)."""

import mpmath

FUNCTIONS = {"sin": mpmath.sin, "cos": mpmath.cos, "tan": mpmath.tan, "tan⁻¹": mpmath.atan,
             "sin⁻¹": mpmath.asin, "ln": mpmath.log}
ANGLES = [("1/pi", lambda: 1 / mpmath.pi), ("1/3", lambda: mpmath.mpf(1) / 3), ("2/7", lambda: mpmath.mpf(2) / 7),
          ("1/2", lambda: mpmath.mpf(1) / 2), ("sqrt(2)/3", lambda: mpmath.sqrt(2) / 3),
          ("pi/7", lambda: mpmath.pi / 7), ("ln(2)", lambda: mpmath.log(2)), ("1/pi^2", lambda: 1 / mpmath.pi ** 2)]
OPS = ["<", ">", "<=", ">=", "=", "<>"]
MODES = ["--decimal", "--angle deg --decimal", "", "--angle deg"]


def holds(d, op):
    return {"=": d == 0, "<>": d != 0, "<=": d <= 0, ">=": d >= 0, "<": d < 0, ">": d > 0}[op]


def truth_of(name, a, h, deg):
    f = FUNCTIONS[name]
    arg = (lambda t: t * mpmath.pi / 180) if deg and name in ("sin", "cos", "tan") else (lambda t: t)
    return f(arg(a)) - f(arg(a + h))


def rows(rng, n):
    for _ in range(n):
        name = rng.choice(list(FUNCTIONS))
        text, a = rng.choice(ANGLES)
        k = rng.randint(9, 15)
        op = rng.choice(OPS)
        mode = rng.choice(MODES)
        d = truth_of(name, a(), mpmath.mpf(10) ** -k, "deg" in mode)
        rel = "%s(%s)%s%s(%s+10^-%d)" % (name, text, op, name, text, k)
        line = "judge(%s)" % rel if rng.random() < 0.7 else rel
        yield "rel", mode, line, "TRUE" if holds(d, op) else "FALSE"
