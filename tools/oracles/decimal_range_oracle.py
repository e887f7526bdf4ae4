#!/usr/bin/env python3
"""Decimal-mode values at the ends of the range of the engine's decimals.

Each input is evaluated by mpmath at 60 digits from its own reading of the
expression, then rounded half up to the 13 digits of the engine's decimal
reals. A rounded value below the smallest normal double has underflowed and
is 0; a rounded value above the largest double is the Overflow error. Rows
marked as overflowing on the way (an intermediate beyond the largest double
whose result is not below 1/1.8E308) expect Overflow whatever their value.

A typed decimal below the normal range is read as the number its digits
spell; only a result below the range is 0 (a quotient, a product with a
power of ten, a root or a logarithm of one lies inside it).

Writes backup/algebra/tests/cases/decimal_range_oracle.txt, a case file of
lines
    INPUT => VALUE
run in Decimal mode by tools/casline/tests/case_files.cpp (no arguments).

    python3 tools/oracles/decimal_range_oracle.py --check build/bin/casline [old/casline]
runs 1,200 drawn lines of typed decimals below the range (Decimal mode,
and approx in Standard) and counts right / wrong / error, listing with an
old casline the lines right there and not now.
"""

import collections
import decimal
import os
import random
import subprocess
import sys

import mpmath

from decimal_quotient_oracle import shown

mpmath.mp.dps = 60
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "backup", "algebra", "tests", "cases",
                   "decimal_range_oracle.txt")

I = mpmath.mpf
E = mpmath.e
OVERFLOW_ON_THE_WAY = object()

# (casline input, the same value for mpmath), grouped under a comment.
GROUPS = [
    ("A term that underflows beside one in range", [
        ("1+_e^(-750.)", lambda: 1 + E ** -750),
        ("1-_e^(-710.)", lambda: 1 - E ** -710),
        ("2.5+(1_E-200)^2", lambda: I("2.5") + I("1e-200") ** 2),
        ("approx(1+_e^(-750))", lambda: 1 + E ** -750),
    ]),
    ("Results below the normal range", [
        ("(1_E-200)^2", lambda: I("1e-200") ** 2),
        ("(1.5_E-200)^2", lambda: I("1.5e-200") ** 2),
        ("-1_E-200*1_E-200", lambda: -I("1e-200") * I("1e-200")),
        ("_e^(-710.)", lambda: E ** -710),
        ("_e^(-750.)", lambda: E ** -750),
        ("0.5^1100", lambda: I("0.5") ** 1100),
        ("1/2^1100", lambda: 1 / I(2) ** 1100),
        ("2.5_E-308*0.1", lambda: I("2.5e-308") * I("0.1")),
        ("1_E-300/1_E10", lambda: I("1e-300") / I("1e10")),
        ("1_E-310", lambda: I("1e-310")),
        ("-1_E-400", lambda: -I("1e-400")),
    ]),
    ("A reciprocal of a value beyond the range", [
        ("1/(1+_e^(800.))", lambda: 1 / (1 + E ** 800)),
        ("(1+_e^(800.))^(-2)", lambda: (1 + E ** 800) ** -2),
        ("1/_e^(800.)", lambda: 1 / E ** 800),
        ("3/(2+_e^(900.))", lambda: 3 / (2 + E ** 900)),
    ]),
    ("Just above the bottom of the normal range", [
        ("1.2_E-300*1.5_E-7", lambda: I("1.2e-300") * I("1.5e-7")),
        ("-4.5_E-154*5_E-154", lambda: -I("4.5e-154") * I("5e-154")),
        ("(1.5_E-154)^2", lambda: I("1.5e-154") ** 2),
        ("2.3_E-308*1", lambda: I("2.3e-308")),
        ("1/3^640", lambda: 1 / I(3) ** 640),
    ]),
    ("Overflow stays an error", [
        ("_e^(800.)", lambda: E ** 800),
        ("(1_E200)^2", lambda: I("1e200") ** 2),
        ("1+_e^(710.)", lambda: 1 + E ** 710),
        ("-(1_E200)^2", lambda: -I("1e200") ** 2),
        ("(1+_e^(800.))^(-0.5)", lambda: OVERFLOW_ON_THE_WAY),
    ]),
]


def tiny(rng):
    """A typed decimal below the normal range that is no power of ten:
    (text, value)."""
    digits = rng.randint(2, 7)
    mantissa = "%d.%0*d" % (rng.randint(1, 9), digits - 1, rng.randint(1, 10 ** (digits - 1) - 1))
    e = -rng.randint(309, 320)
    return "%s_E%d" % (mantissa, e), I(mantissa) * I(10) ** e


def below_range_rows(rng, count):
    """Lines whose typed operands lie below the normal range and whose
    result lies inside it."""
    rows = []
    while len(rows) < count:
        (a, x), (b, y) = tiny(rng), tiny(rng)
        k = rng.randint(10, 300)
        kind = rng.randrange(5)
        if kind == 0:
            rows.append((f"({a})/({b})", x / y))
        elif kind == 1:
            rows.append((f"{a}*1_E{k}", x * I(10) ** k))
        elif kind == 2:
            rows.append((f"sqrt({a})", mpmath.sqrt(x)))
        elif kind == 3:
            rows.append((f"ln({a})", mpmath.log(x)))
        else:
            rows.append((f"({a})*{k}", x * k))
        try:
            shown(rows[-1][1])
        except AssertionError:  # a value of 10 digits before the point
            rows.pop()
    return rows


def check(new, old):
    table = below_range_rows(random.Random(5160), 1200)
    modes = [("decimal", ["--decimal"], lambda t: t), ("approx", [], lambda t: f"approx({t})")]
    regressions = 0

    def verdicts(exe, options, wrap):
        res = subprocess.run([exe] + options, input="\n".join(wrap(t) for t, _ in table) + "\n",
                             capture_output=True, text=True, timeout=600)
        got = res.stdout.split("\n")[:len(table)]
        return [("right" if g == shown(v) else "error" if "ERROR" in g else "wrong", g)
                for g, (_, v) in zip(got, table)]

    for name, options, wrap in modes:
        now = verdicts(new, options, wrap)
        text = "%s: %d lines: right %d, wrong %d, error %d" % ((name, len(table)) + tuple(
            collections.Counter(v for v, _ in now)[k] for k in ("right", "wrong", "error")))
        before = verdicts(old, options, wrap) if old else None
        if before:
            text += "   (before: right %d, wrong %d, error %d)" % tuple(
                collections.Counter(v for v, _ in before)[k] for k in ("right", "wrong", "error"))
        print(text)
        for (t, v), (verdict, g) in zip(table, now):
            if verdict != "right":
                print("  %s %s -> %s (truth %s)" % (verdict, wrap(t), g, shown(v)))
        if before:
            for (t, _), (verdict, g), (was, og) in zip(table, now, before):
                if was == "right" and verdict != "right":
                    regressions += 1
                    print("  REGRESSION %s -> %s (was %s)" % (wrap(t), g, og))
    print("regressions: %d" % regressions)


def main():
    if len(sys.argv) > 2 and sys.argv[1] == "--check":
        check(sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None)
        return
    lines = ["# Generated by tools/oracles/decimal_range_oracle.py; do not edit.", "--decimal"]
    groups = GROUPS + [("Typed decimals below the range, results inside it", [
        ("(3.1_E-315)/(1.8_E-316)", lambda: I("3.1e-315") / I("1.8e-316")),
        ("2.2_E-308*10", lambda: I("2.2e-308") * 10),
        ("1.5_E-310*1_E10", lambda: I("1.5e-310") * I("1e10")),
        ("-1.5_E-310*1_E10", lambda: -I("1.5e-310") * I("1e10")),
        ("approx(1.5_E-310*1_E10)", lambda: I("1.5e-310") * I("1e10")),
        ("sqrt(6.72_E-314)", lambda: mpmath.sqrt(I("6.72e-314"))),
        ("ln(8.7_E-320)", lambda: mpmath.log(I("8.7e-320"))),
        ("1.5_E-310", lambda: I("1.5e-310")),
    ] + [(t, (lambda v=v: v)) for t, v in below_range_rows(random.Random(5161), 30)])]
    for title, rows in groups:
        lines.append("# " + title)
        for text, value in rows:
            v = value()
            lines.append(f"{text} => {'error Overflow' if v is OVERFLOW_ON_THE_WAY else shown(v)}")
        lines.append("")
    with open(OUT, "w") as f:
        f.write("\n".join(lines).rstrip("\n") + "\n")


if __name__ == "__main__":
    main()
