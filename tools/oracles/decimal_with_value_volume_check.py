#!/usr/bin/env python3
"""Volume check of expr|x=v in Decimal mode where the value leaves numbers
under + - * /, powers and factorials: random rational expressions in x
with typed decimal and fractional coefficients (13-digit decimals of
fractions among them, as a closed form shows them), put in at whole,
decimal and negative values. The truth is the exact value of the digits
typed (Python fractions), rounded once, half up, to 13 digits; a line
whose exact value is undefined must say so.

Judging: right (every digit), wrong (a number off, or a number for an
undefined value), honest (an error, or the expression kept). Both builds
are run in Decimal Real, Decimal Complex and Decimal Degree; the lines
right in base and not in the new build are listed.

Run:  python3 tools/oracles/decimal_with_value_volume_check.py NEW BASE [count] [seed]
"""
import decimal
import os
import random
import re
import subprocess
import sys
from fractions import Fraction

MODES = {"decimal": ["--decimal"], "decimal_complex": ["--decimal", "--complex"],
         "decimal_degree": ["--decimal", "--angle", "deg"]}
COEFFICIENTS = ["0.1666666666667", "0.3333333333333", "0.5", "1.25", "2", "3", "7", "1/3", "1/6", "5/7", "0.1428571428571",
                "2.5", "0.04166666666667", "1.957294106339_E-20", "12", "0.7", "1/21"]
VALUES = ["0", "1", "2", "3", "5", "9", "-1", "-4", "0.5", "1.5", "-2.25", "0.1", "12", "20"]


def number(text):
    if "/" in text:
        p, q = text.split("/")
        return Fraction(int(p), int(q))
    return Fraction(decimal.Decimal(text.replace("_E", "E")))


def factorial(n):
    if n.denominator != 1 or n < 0 or n > 60:
        raise ValueError
    r = 1
    for i in range(2, int(n) + 1):
        r *= i
    return Fraction(r)


def term(rng, depth):
    """A text and a function of x giving its exact value."""
    roll = rng.random()
    if depth == 0 or roll < 0.25:
        if rng.random() < 0.5:
            c = rng.choice(COEFFICIENTS)
            return f"({c})", lambda x, c=c: number(c)
        e = rng.choice([1, 2, 3])
        return (f"x^{e}", lambda x, e=e: x**e) if e > 1 else ("x", lambda x: x)
    a_text, a = term(rng, depth - 1)
    b_text, b = term(rng, depth - 1)
    op = rng.choice("+-*/*^!")
    if op == "+":
        return f"({a_text}+{b_text})", lambda x: a(x) + b(x)
    if op == "-":
        return f"({a_text}-{b_text})", lambda x: a(x) - b(x)
    if op == "*":
        return f"{a_text}*{b_text}", lambda x: a(x) * b(x)
    if op == "/":
        return f"{a_text}/({b_text})", lambda x: a(x) / b(x)
    if op == "^":
        e = rng.choice([2, 3, -1])
        return f"({a_text})^({e})", lambda x: a(x)**e
    shift = rng.choice([0, 1, 2, 21])
    return f"(x+{shift})!/x!", lambda x: factorial(x + shift) / factorial(x)


def rounded13(value):
    with decimal.localcontext() as ctx:
        ctx.prec, ctx.rounding = 80, decimal.ROUND_HALF_UP
        exact = decimal.Decimal(value.numerator) / decimal.Decimal(value.denominator)
        if exact == 0:
            return exact
        ctx.prec = 13
        return +exact


def lines(count, seed):
    rng = random.Random(seed)
    out = []
    while len(out) < count:
        text, f = term(rng, rng.choice([2, 3]))
        v = rng.choice(VALUES)
        try:
            truth = f(number(v))
        except ZeroDivisionError:
            truth = None
        except ValueError:
            continue  # a factorial of a non-integer: no fraction to judge
        if truth is not None and (abs(truth) > Fraction(10)**90 or (truth != 0 and abs(truth) < Fraction(1, 10**90))):
            continue
        out.append((f"{text}|x={v}", truth))
    return out


def run(binary, flags, inputs):
    env = dict(os.environ, LD_LIBRARY_PATH=os.path.dirname(os.path.abspath(binary)))
    out = subprocess.run([binary] + flags, input="\n".join(inputs) + "\n", capture_output=True, text=True, env=env,
                         timeout=3000).stdout.splitlines()
    if len(out) != len(inputs):
        raise SystemExit(f"{binary}: {len(out)} answers for {len(inputs)} lines")
    return out


def judge(truth, printed):
    if printed.startswith("ERROR"):
        return "right" if truth is None and "Undefined" in printed else "honest"
    if printed == "Undefined":
        return "right" if truth is None else "wrong"
    if not re.fullmatch(r"-?[0-9.]+(ᴇ[-+]?[0-9]+)?", printed):
        return "honest"
    if truth is None:
        return "wrong"
    return "right" if decimal.Decimal(printed.replace("ᴇ", "E")) == rounded13(truth) else "wrong"


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    new, base = args[0], args[1]
    count = int(args[2]) if len(args) > 2 else 1500
    seed = int(args[3]) if len(args) > 3 else 34
    cases = lines(count, seed)
    inputs = [line for line, _ in cases]
    regressions = []
    for mode, flags in MODES.items():
        counts = {}
        outs = {"new": run(new, flags, inputs), "base": run(base, flags, inputs)}
        verdicts = {who: [judge(t, o) for (_, t), o in zip(cases, outs[who])] for who in outs}
        for who in ("base", "new"):
            counts[who] = {k: verdicts[who].count(k) for k in ("right", "wrong", "honest")}
        for i, (line, truth) in enumerate(cases):
            if verdicts["new"][i] == "wrong":
                print(f"WRONG [{mode}] {line} => {outs['new'][i]} (truth {rounded13(truth) if truth is not None else 'undefined'})")
            if verdicts["base"][i] == "right" and verdicts["new"][i] != "right":
                regressions.append((mode, line, outs["base"][i], outs["new"][i]))
        print(f"{mode}: {len(cases)} lines; base right {counts['base']['right']}, wrong {counts['base']['wrong']}, "
              f"honest {counts['base']['honest']}; new right {counts['new']['right']}, wrong {counts['new']['wrong']}, "
              f"honest {counts['new']['honest']}")
    print(f"right in base, not in new: {len(regressions)}")
    for mode, line, old, now in regressions:
        print(f"REGRESSION [{mode}] {line}: base {old} / new {now}")


if __name__ == "__main__":
    main()
