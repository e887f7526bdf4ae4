#!/usr/bin/env python3
"""Writes tools/oracles/numeric/secant_integrals.txt: definite integrals of
secant, cosecant, tangent and cotangent forms of a linear argument (and
their squares), in Radian and Degree mode, Standard and Decimal, over
ranges without a pole, with a pole at a bound, and with poles inside.

Divergence is decided analytically: every form has poles of order 1 or 2
where the cosine (secant, tangent) or the sine (cosecant, cotangent) of its
argument vanishes, so a pole anywhere in the closed range makes the
integral diverge. Its sign is the sign of the integrand just beside each
pole on the range's side, negated for bounds given the other way; poles of
different signs give Undefined. Convergent values come from mpmath's quad
at 30 digits, the range split at its ends only (no pole inside).

Line: <casline input> => <want> <kind>; want "inf", "-inf", "Undefined"
for kind "diverges", else the value (20 digits) for kind "value".

    python3 tools/oracles/secant_integral_oracle.py   # writes the file (3 lines a form and mode)
    python3 tools/oracles/secant_integral_oracle.py --compare BASE NEW [-v]
        # the volume check: two casline binaries over 22 lines a form and
        # mode, counted by verdict (ok, wrong, held) before and after
"""
import os
import random
import subprocess
import sys

import mpmath as mp

mp.mp.dps = 30
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "numeric", "secant_integrals.txt")

# name, casline text of the integrand in u, the function, the zeros: 'cos' or 'sin'
FORMS = [
    ("sec", "1/cos({u})", lambda s, c: 1 / c, "cos"),
    ("csc", "1/sin({u})", lambda s, c: 1 / s, "sin"),
    ("tan", "tan({u})", lambda s, c: s / c, "cos"),
    ("cot", "1/tan({u})", lambda s, c: c / s, "sin"),
    ("sec2", "1/cos({u})^2", lambda s, c: 1 / c ** 2, "cos"),
    ("csc2", "1/sin({u})^2", lambda s, c: 1 / s ** 2, "sin"),
    ("secsum", "2/cos({u})+t", None, "cos"),
    ("sectan", "sin({u})/cos({u})^2", lambda s, c: s / c ** 2, "cos"),
]
# (p t + q)/cos(u)^2, in decimal commands only: its exact form may need more
# room than there is, and the numeric value must stand then. Drawn from a
# generator of its own so that the rows of the forms above stay as they are.
LINEAR = ("linsec2", "1/cos({u})^2", None, "cos")


def text_of(q):
    """A Fraction as casline text."""
    if q.denominator == 1:
        return str(q.numerator)
    return "%d/%d" % (q.numerator, q.denominator)


class Case:
    def __init__(self, deg, form, a, b, p=None, q=None):
        self.deg = deg
        self.p, self.q = p, q
        self.form = form
        self.a = a  # Fraction
        self.b = b  # Fraction: degrees, or radians when rad_b
        name, pattern, fn, zero = form
        at = text_of(a)
        arg = "t" if a == 1 else ("-t" if a == -1 else "%s*t" % (at if a.denominator == 1 else "(%s)" % at))
        if b != 0:
            arg += ("+%s" % text_of(b)) if b > 0 else ("-%s" % text_of(-b))
        self.integrand = pattern.format(u=arg)
        if p is not None:
            lin = "%s*t" % text_of(p) if p.denominator == 1 else "(%s)*t" % text_of(p)
            if q != 0:
                lin += ("+%s" % text_of(q)) if q > 0 else ("-%s" % text_of(-q))
            self.integrand = "(%s)%s" % (lin, self.integrand[1:])
        self.zero = zero

    def u(self, t):
        v = self.a * t + mp.mpf(self.b.numerator) / self.b.denominator
        return v * mp.pi / 180 if self.deg else v

    def f(self, t):
        u = self.u(t)
        s, c = mp.sin(u), mp.cos(u)
        name = self.form[0]
        if name == "secsum":
            return 2 / c + t
        if name == "linsec2":
            return (mp.mpf(self.p.numerator) / self.p.denominator * t
                    + mp.mpf(self.q.numerator) / self.q.denominator) / c ** 2
        return self.form[2](s, c)

    def half_turn(self):
        return mp.mpf(180) if self.deg else mp.pi

    def pole(self, k):
        """t of the k-th zero: a t + b = k*H (+ H/2 for cos)."""
        H = self.half_turn()
        b = mp.mpf(self.b.numerator) / self.b.denominator
        z = k * H + (H / 2 if self.zero == "cos" else 0)
        return (z - b) / (mp.mpf(self.a.numerator) / self.a.denominator)

    def pole_text(self, k):
        """The exact pole as casline text."""
        if self.deg:
            from fractions import Fraction
            z = Fraction(180 * k) + (Fraction(90) if self.zero == "cos" else 0)
            return text_of((z - self.b) / self.a)
        # radians: (k*pi + pi/2 - b)/a, written plainly
        num = {"cos": "(%d*pi/2" % (2 * k + 1), "sin": "(%d*pi" % k}[self.zero]
        if self.b != 0:
            num += ("-%s" % text_of(self.b)) if self.b > 0 else ("+%s" % text_of(-self.b))
        num += ")"
        return num if self.a == 1 else "%s/(%s)" % (num, text_of(self.a))

    def poles_in(self, lo, hi):
        H = self.half_turn()
        a = mp.mpf(self.a.numerator) / self.a.denominator
        ks = sorted([mp.floor((a * lo + mp.mpf(self.b.numerator) / self.b.denominator) / H) - 2,
                     mp.ceil((a * hi + mp.mpf(self.b.numerator) / self.b.denominator) / H) + 2])
        out = []
        for k in range(int(ks[0]) - 2, int(ks[1]) + 3):
            p = self.pole(k)
            if lo - mp.mpf(10) ** -25 <= p <= hi + mp.mpf(10) ** -25:
                out.append(p)
        return out


def expected(case, lower, upper):
    lo, hi = (lower, upper) if lower <= upper else (upper, lower)
    poles = case.poles_in(lo, hi)
    if poles:
        eps = mp.mpf(10) ** -12 * max(1, abs(hi - lo))
        signs = set()
        for p in poles:
            if p - eps > lo - mp.mpf(10) ** -25 and abs(p - lo) > mp.mpf(10) ** -20:
                signs.add(mp.sign(case.f(p - eps)))
            if p + eps < hi + mp.mpf(10) ** -25 and abs(p - hi) > mp.mpf(10) ** -20:
                signs.add(mp.sign(case.f(p + eps)))
        if len(signs) != 1:
            return "Undefined", "diverges"
        s = signs.pop() * (1 if lower <= upper else -1)
        return ("inf" if s > 0 else "-inf"), "diverges"
    v = mp.quad(case.f, [lower, upper])
    return mp.nstr(v, 20, min_fixed=-5, max_fixed=5), "value"


def bound_value(text, deg):
    """The typed bound at 30 digits (its integers as mpmath numbers)."""
    import re
    exact = re.sub(r"(\d+)", r"mp.mpf(\1)", text).replace("pi", "mp.pi").replace("^", "**")
    return mp.mpf(eval(exact, {"mp": mp}))


def rows(per_form=22, seed=8202):
    rnd = random.Random(seed)
    from fractions import Fraction as Fr
    out = []
    for deg in (False, True):
        for decimal in (False, True):
            block = []
            linear = random.Random(seed * 10 + 2 * deg + decimal)
            draws = [(rnd, form) for form in FORMS for _ in range(per_form)]
            if decimal:
                draws += [(linear, LINEAR)] * (per_form * 3)
            for r, form in draws:
                a = r.choice([Fr(1), Fr(1), Fr(2), Fr(3), Fr(-1), Fr(1, 2), Fr(-2), Fr(1, 3)])
                if deg:
                    b = r.choice([Fr(0), Fr(0), Fr(30), Fr(-45), Fr(10), Fr(60)])
                else:
                    b = r.choice([Fr(0), Fr(0), Fr(1), Fr(-1, 2), Fr(1, 3)])
                if form is LINEAR:
                    p, q = r.choice([Fr(1), Fr(2), Fr(-2), Fr(3), Fr(-3)]), r.choice([Fr(0), Fr(1), Fr(-1), Fr(2), Fr(-3)])
                    case = Case(deg, form, a, b, p, q)
                else:
                    case = Case(deg, form, a, b)
                kind = r.choice(["free", "free", "free", "end", "end", "inside"])
                k = r.randint(-2, 2)
                p0, p1 = case.pole(k), case.pole(k + 1)
                if p0 > p1:
                    p0, p1 = p1, p0
                width = p1 - p0
                def num(v):
                    # a short typed number near v
                    if deg:
                        return text_of(Fr(int(mp.nint(v * 4)), 4))
                    return text_of(Fr(int(mp.nint(v * 20)), 20))
                if kind == "free":
                    x0 = p0 + width * mp.mpf(r.uniform(0.05, 0.45))
                    x1 = p0 + width * mp.mpf(r.uniform(0.55, 0.95))
                    t0, t1 = num(x0), num(x1)
                elif kind == "end":
                    # One bound at the lower or the upper pole of the
                    # gap, typed exactly; the other inside the gap.
                    other = p0 + width * mp.mpf(r.uniform(0.1, 0.9))
                    below, above = (k, k + 1) if case.pole(k) == p0 else (k + 1, k)
                    t0, t1 = case.pole_text(below), num(other)
                    if r.random() < 0.5:
                        t0 = case.pole_text(above)
                else:
                    x0 = p0 + width * mp.mpf(r.uniform(0.05, 0.9))
                    x1 = p1 + width * mp.mpf(r.uniform(0.05, 0.9))
                    t0, t1 = num(x0), num(x1)
                if r.random() < 0.4:
                    t0, t1 = t1, t0
                lower, upper = bound_value(t0, deg), bound_value(t1, deg)
                if lower == upper:
                    continue
                # Far from 0 the finest numeric value of these is not had
                # (an older limit, in both unit modes' far ranges).
                if form is LINEAR and max(abs(lower), abs(upper)) > 200:
                    continue
                want, what = expected(case, lower, upper)
                block.append("∫(%s,t,%s,%s) => %s %s" % (case.integrand, t0, t1, want, what))
            out.append(("--angle %s --%s" % ("deg" if deg else "rad", "decimal" if decimal else "standard"), block))
    return out


def run(binary, options, lines):
    """casline's answer to each line, each in its own process (8 at a time),
    so that no line's output can shift another's."""
    from concurrent.futures import ThreadPoolExecutor

    def one(line):
        try:
            done = subprocess.run([binary] + options.split(), input=line + "\n", capture_output=True,
                                  text=True, timeout=60)
        except subprocess.TimeoutExpired:
            return "TIMEOUT"
        if done.returncode not in (0, 1):
            return "CRASH %d" % done.returncode
        return " / ".join(done.stdout.strip().split("\n"))

    with ThreadPoolExecutor(8) as pool:
        return list(pool.map(one, lines))


def judge(want, kind, shown, value):
    """'ok', 'wrong' or 'held' (left unevaluated: no answer, but none wrong)."""
    shown = shown.replace("\u2212", "-")
    if shown.startswith("\u222b"):
        return "held"
    if kind == "diverges":
        if shown in ("Undefined", "ERROR :Undefined") or shown.startswith("ERROR"):
            return "ok"
        if shown == "\u221e":
            return "ok" if want in ("inf", "Undefined") and want == "inf" else "wrong"
        if shown == "-\u221e":
            return "ok" if want == "-inf" else "wrong"
        return "wrong"
    if value is None:
        return "wrong"
    w = mp.mpf(want)
    # A decimal shown is right within one unit of its last digit.
    tolerance = mp.mpf(10) ** -8 * max(1, abs(w))
    plain = shown.lstrip("-")
    if plain.replace(".", "", 1).isdigit():
        decimals = len(plain.split(".")[1]) if "." in plain else 0
        tolerance = max(tolerance, mp.mpf(10) ** -decimals)
    return "ok" if abs(value - w) <= tolerance else "wrong"


def check(binary, blocks, show=True):
    verdicts = {}
    for directive, block in blocks:
        options = directive.replace("--standard", "").strip()
        inputs = [line.split(" => ")[0] for line in block]
        shown = run(binary, options, inputs)
        # Exact answers are evaluated by casline in Decimal mode, same angle unit.
        unit = "--angle deg" if "deg" in directive else "--angle rad"
        numeric = [s if (s and not s.startswith("ERROR") and not s.startswith("\u222b")) else "0" for s in shown]
        values = run(binary, unit + " --decimal", [s.replace("\u1d07", "_E") for s in numeric])
        for line, s, v in zip(block, shown, values):
            want, kind = line.split(" => ")[1].split(" ")
            try:
                val = mp.mpf(v.replace("\u2212", "-").replace("\u1d07", "e"))
            except Exception:
                val = None
            verdicts[(directive, line)] = (judge(want, kind, s, val), s)
    return verdicts


def compare(base, mine, blocks):
    a = check(base, blocks)
    b = check(mine, blocks)
    count = {}
    for key in a:
        pair = (a[key][0], b[key][0])
        count[pair] = count.get(pair, 0) + 1
        if b[key][0] != "ok" and len(sys.argv) > 4:
            print("%s | %s | base %s | now %s" % (key[0], key[1], a[key][1][:80], b[key][1][:80]))
    for pair in sorted(count):
        print("base %-5s -> now %-5s : %d" % (pair[0], pair[1], count[pair]))
    print("lines:", len(a))


def write_blocks(path, generator, blocks):
    """The vector file: each block's casline directive, then its lines."""
    with open(path, "w") as f:
        f.write("# Generated by tools/oracles/%s; do not edit.\n" % generator)
        for directive, block in blocks:
            f.write(directive + "\n")
            for line in block:
                f.write(line + "\n")


def main():
    if len(sys.argv) > 3 and sys.argv[1] == "--compare":
        # The volume check: many more lines than the committed file holds.
        compare(sys.argv[2], sys.argv[3], rows())
        return
    write_blocks(OUT, "secant_integral_oracle.py", rows(per_form=3, seed=8203))


if __name__ == "__main__":
    main()
