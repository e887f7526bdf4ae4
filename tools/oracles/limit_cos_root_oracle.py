#!/usr/bin/env python3
"""Writes backup/algebra/tests/cases/limit_cos_root_oracle.txt: one-sided
and two-sided limits, at the end of a logarithm's domain, of

- c1 ln(B)/B^r + c2 (1 - cos B)^(-1/2), where (1 - cos B)^(-1/2) grows as
  sqrt(2)/|B| on both sides and ln(B)/B^r outgrows it for r >= 1; the same
  times (x + 5); and, as neighbours, the same with 1/B in place of the
  cosine term (whose sign follows the side);
- 1/(c1 B^(e-1) D sin(D) + c2 B^e D) with D = x - a and B = a - x, whose
  series from below multiplies powers of D with denominators 2, 3 and 6.

B is x - a or a - x; every line is asked from above, from below and from
both sides, in Real mode (the case file also in Decimal mode).

The oracle is mpmath at 120 digits, as in limit_sums_oracle.py: each
expression is evaluated at x = a + d h for h = 10^-20, 10^-40 and 10^-80,
with 1 - cos B written 2 sin(B/2)^2 so that nothing cancels; a value that
grows tenfold is an infinity of the last step's sign, one that stays is
finite; a logarithm or even root of a negative number on the side makes
it Non-Real Result.

Run:  python3 tools/oracles/limit_cos_root_oracle.py
      python3 tools/oracles/limit_cos_root_oracle.py --check build/bin/casline [--decimal] [--base other/casline]
The second form writes nothing: it runs every line of the sweep and prints
the lines whose answer is wrong (an unevaluated line counts as not right
but is listed apart), then the counts; with --base it also runs the other
binary and prints the lines it got right that this one gets wrong.
"""
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from fractions import Fraction

import mpmath

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from limit_sides_oracle import NonReal, calc_number, frac_text, judged, ln, power, printed  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "backup", "algebra", "tests", "cases", "limit_cos_root_oracle.txt")
mpmath.mp.dps = 120
STEPS = [mpmath.mpf(10) ** -20, mpmath.mpf(10) ** -40, mpmath.mpf(10) ** -80]
POINTS = [Fraction(0), Fraction(1)]
RATES = [(1, 2), (5, 6), (1, 1), (4, 3), (3, 2), (7, 4)]


def one_minus_cos(b):
    return 2 * mpmath.sin(b / 2) ** 2


def rate_text(p, q):
    return "%d" % p if q == 1 else "(%d/%d)" % (p, q)


def families():
    """(calculator text with {B}, {D} and {a}, f(h, mode), point filter)."""
    out = []
    for r in RATES:
        for c1 in (1, -3):
            for c2 in (1, -2):
                log_part = "%sln({B})/({B})^%s" % ("" if c1 == 1 else "%d*" % c1, rate_text(*r))
                for name, calc, tail in (
                        ("cos", "%+d*(1-cos({B}))^(-1/2)" % c2,
                         lambda b, m, c2=c2: c2 * power(one_minus_cos(b), -1, 2, m)),
                        ("reciprocal", "%+d/({B})" % c2, lambda b, m, c2=c2: c2 / b)):
                    def f(b, m, c1=c1, r=r, tail=tail):
                        return c1 * ln(b, m) / power(b, r[0], r[1], m) + tail(b, m)
                    out.append((name, log_part + calc, f))
                    if name == "cos":
                        out.append(("times", "(x+5)*(" + log_part + calc + ")",
                                    lambda b, m, f=f, x=None: f(b, m)))
    for p, q in ((-5, 6), (1, 6), (2, 3), (-1, 3), (5, 3), (1, 2)):
        e = Fraction(p, q)
        # A fractional c1 makes the factored form mix denominators 2, 3 and 6.
        for c1, c2 in ((5, 12), (-5, 2), (6, 1), (Fraction(-5, 6), -2), (Fraction(-1, 3), 1), (Fraction(1, 2), -3)):
            calc = "1/(%s*({B})^(%s)*({D})*sin({D})%+d*({B})^(%s)*({D}))" % (frac_text(c1), frac_text(e - 1), c2,
                                                                          frac_text(e))
            out.append(("mixed", calc, lambda b, m, c1=mpmath.mpf(c1.numerator) / c1.denominator if isinstance(
                c1, Fraction) else c1, c2=c2, e=e: 1 / (
                c1 * power(b, (e - 1).numerator, (e - 1).denominator, m) * (-b) * mpmath.sin(-b) +
                c2 * power(b, e.numerator, e.denominator, m) * (-b))))
    return out


def expected(fn, a, side, base_sign, times, mode="real"):
    """("inf", sign) | ("finite", value) | ("nonreal",) | None."""
    values = []
    for h in STEPS:
        b = base_sign * side * h
        try:
            v = fn(b, mode)
        except NonReal:
            return ("nonreal",)
        if times:
            v *= mpmath.mpf(a.numerator) / a.denominator + side * h + 5
        values.append(mpmath.mpc(v))
    near, nearer, nearest = values
    if abs(nearest) > 1e3 and abs(nearest) > 10 * abs(nearer) > 100 * abs(near):
        if abs(nearest.imag) > 1e-6 * abs(nearest):
            return None
        return ("inf", 1 if nearest.real > 0 else -1)
    if abs(nearest - nearer) <= 1e-8 * max(1, abs(nearest)):
        return ("finite", nearest)
    return None


def two_sided(above, below):
    """As two_sided_real of limit_sides_oracle: a side that is not real is
    read through principal powers and logarithms (given here already)."""
    if above is None or below is None or "nonreal" in (above[0], below[0]):
        return None
    if above == below:
        return above
    if above[0] == below[0] == "finite":
        return above if abs(above[1] - below[1]) < 1e-8 else ("undefined",)
    return ("undefined",)


def sweep():
    """Every line: (casline line, expected, family)."""
    rows = []
    for name, calc, fn in families():
        for a in POINTS:
            for base_text, base_sign in (("x-{a}", 1), ("{a}-x", -1)):
                if name == "mixed" and base_sign == 1:
                    continue
                at = calc_number(a)
                text = calc.replace("{B}", base_text).replace("{D}", "x-{a}").replace("{a}", at)
                text = text.replace("x-0", "x").replace("0-x", "-x").replace("--", "+")
                sides = {s: expected(fn, a, s, base_sign, name == "times") for s in (1, -1)}
                for s in (1, -1):
                    rows.append(("lim(%s,x,%s,%d)" % (text, frac_text(a), s), sides[s], name))
                both = {s: sides[s] if sides[s] is None or sides[s][0] != "nonreal" or sides[-s][0] == "nonreal"
                        else expected(fn, a, s, base_sign, name == "times", "complex") for s in (1, -1)}
                rows.append(("lim(%s,x,%s)" % (text, frac_text(a)), two_sided(both[1], both[-1]), name))
    return rows


def verdict(answer, want):
    if want[0] == "inf":
        return answer.strip() == ("∞" if want[1] > 0 else "-∞")
    return judged(answer, want, "real")


def run_lines(casline, decimal, lines):
    options = [casline, "--real"] + (["--decimal"] if decimal else [])
    chunks = [lines[i:i + 20] for i in range(0, len(lines), 20)]

    def one(chunk):
        result = subprocess.run(options, input="\n".join(chunk) + "\n", capture_output=True, text=True)
        return result.stdout.split("\n")[:len(chunk)]
    # Three at a time: the sweep's lines take about a second each.
    with ThreadPoolExecutor(3) as pool:
        return [answer for answers in pool.map(one, chunks) for answer in answers]


def check(casline, decimal, base):
    rows = [r for r in sweep() if r[1] is not None]
    lines = [r[0] for r in rows]
    shown = run_lines(casline, decimal, lines)
    before = run_lines(base, decimal, lines) if base else [None] * len(lines)
    counts = {"right": 0, "wrong": 0, "open": 0, "base wrong": 0, "base open": 0, "worse": 0}
    for (line, want, _), answer, old in zip(rows, shown, before):
        right = verdict(answer, want) is True
        unevaluated = "lim(" in answer
        counts["right" if right else "open" if unevaluated else "wrong"] += 1
        if not right:
            print("%s %s -> %s (want %s)" % ("OPEN" if unevaluated else "WRONG", line, answer, want))
        if old is not None:
            old_right = verdict(old, want) is True
            if not old_right:
                counts["base open" if "lim(" in old else "base wrong"] += 1
            if not unevaluated and not right and (old_right or "lim(" in old):
                counts["worse"] += 1
                print("WORSE %s: %s -> %s" % (line, old, answer))
            elif old_right and not right:
                print("LOST %s: %s -> %s" % (line, old, answer))
    print("%d lines: %d right, %d wrong, %d unevaluated" % (len(rows), counts["right"], counts["wrong"],
                                                          counts["open"]))
    for sided in ("one-sided", "two-sided"):
        picked = [(r, a, o) for r, a, o in zip(rows, shown, before) if ("," in r[0].split(",x,")[1]) ==
                  (sided == "one-sided")]
        for name, index in (("now", 1), ("base", 2)):
            if name == "base" and not base:
                continue
            answers = [p[index] for p in picked]
            wrong = sum(1 for (r, _, _), a in zip(picked, answers) if verdict(a, r[1]) is not True and "lim(" not in a)
            still = sum(1 for a in answers if "lim(" in a)
            print("  %s %s: %d lines, %d wrong, %d unevaluated" % (sided, name, len(picked), wrong, still))
    if base:
        print("base: %d wrong, %d unevaluated; wrong now where the base was right or unevaluated: %d"
              % (counts["base wrong"], counts["base open"], counts["worse"]))


# The case file keeps a few lines of each family, among them sums whose
# side was shown Undefined where the sign of an infinity was not found and
# sums of roots of a - x shown Non-Real Result from below: seconds, not the
# sweep's minutes.
FILE_LINES = (
    "lim(ln(x)/(x)^(3/2)+1*(1-cos(x))^(-1/2),x,0,1)",
    "lim(-3*ln(x)/(x)^(3/2)-2*(1-cos(x))^(-1/2),x,0,1)",
    "lim(ln(x)/(x)^(3/2)+1/(x),x,0,1)",
    "lim(ln(x)/(x)^(1/2)+1*(1-cos(x))^(-1/2),x,0,1)",
    "lim(1/(-5*(-x)^(-4/3)*(x)*sin(x)+2*(-x)^(-1/3)*(x)),x,0,-1)",
    "lim(1/(6*(-x)^(-1/2)*(x)*sin(x)+1*(-x)^(1/2)*(x)),x,0,-1)",
    "lim(1/(-5/6*(-x)^(-11/6)*(x)*sin(x)-2*(-x)^(-5/6)*(x)),x,0,-1)",
    "lim(1/(-1/3*(-x)^(-5/6)*(x)*sin(x)+1*(-x)^(1/6)*(x)),x,0,-1)",
    "lim(1/(1/2*(-x)^(-11/6)*(x)*sin(x)-3*(-x)^(-5/6)*(x)),x,0,-1)",
)


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "--check":
        base = sys.argv[sys.argv.index("--base") + 1] if "--base" in sys.argv else None
        check(sys.argv[2], "--decimal" in sys.argv, base)
        return
    if "--lines" in sys.argv:
        for line, want, _ in sweep():
            if want is not None:
                print(line)
        return
    wanted = {line: want for line, want, _ in sweep() if want is not None}
    out = ["# Generated by tools/oracles/limit_cos_root_oracle.py; do not edit."]
    for mode in ("--real", "--decimal"):
        out.append(mode)
        out.append("# ln(B)/B^r beside (1 - cos B)^(-1/2) or 1/B, and sums of roots of a - x from below")
        for line in FILE_LINES:
            out.append("%s => %s" % (line, printed(wanted[line])))
    with open(OUT, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
