#!/usr/bin/env python3
"""int, intg, frac and mod of irrational constants at every magnitude.

For x = sign * C * 10^k (C one of a few irrational constants) and a modulus
m, mpmath at 60 digits gives trunc(x), floor(x), x - trunc(x) and
x - m floor(x/m). The engine finds such a floor from the 13-digit value of
the quotient q (|x| for int, intg and frac; |x/m| for mod), which fixes it
only while q stands clear of every integer by more than a few units of its
13th digit; a floor it cannot fix is the Overflow error, never a guess. A
row is written only where that verdict is plain: the floor is kept when it
holds at a spread of 3e-12 of q around the true quotient, refused when it
fails at 3e-13 (every q of 10^13 and above); rows in between are left out.

Writes two files, no arguments:
  backup/algebra/tests/cases/number_parts_oracle.txt, a case file
      INPUT => RESULT   (exact integers, or "error Overflow"; in Decimal
      mode, whose number parts bound the quotient with 64-bit mantissas,
      only the floors past those bounds are Overflow, except in int and
      intg, whose whole part is known to 13 digits all the same; the values
      of the ones they fix go to the vectors below)
  run in Standard and Decimal mode by tools/casline/tests/case_files.cpp;
  tools/oracles/algebra/number_parts.txt, meaning vectors
      INPUT => () VALUE
  of the frac and mod rows, whose printed results hold the constants (the
  test evaluates them again and compares within the tolerance).
"""

import os
import random

import mpmath

mpmath.mp.dps = 60
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
CASES = os.path.join(ROOT, "backup", "algebra", "tests", "cases", "number_parts_oracle.txt")
VECTORS = os.path.join(ROOT, "tools", "oracles", "algebra", "number_parts.txt")

# casline spelling, value
CONSTANTS = [
    ("pi", mpmath.pi),
    ("_e", mpmath.e),
    ("sqrt(2)", mpmath.sqrt(2)),
    ("sqrt(3)", mpmath.sqrt(3)),
    ("pi^2", mpmath.pi ** 2),
    ("_e^3", mpmath.e ** 3),
    ("sqrt(5)/3", mpmath.sqrt(5) / 3),
]
MODULI = [("7", mpmath.mpf(7)), ("10", mpmath.mpf(10)), ("3/2", mpmath.mpf(3) / 2), ("13/7", mpmath.mpf(13) / 7),
          ("-7", mpmath.mpf(-7)), ("pi", mpmath.pi)]
# Small ones, the band where the 13 digits run out, and far past it.
MAGNITUDES = [-2, 0, 3, 7, 10, 11, 12, 13, 15, 20]
KEPT, REFUSED = mpmath.mpf("3e-12"), mpmath.mpf("3e-13")
# A decimal command bounds the quotient with 64-bit mantissas, which fix a
# floor while it stands clear of every integer by a few units of its 19th
# digit and is below 9E18; far past that it is Overflow there too.
WIDE_KEPT, WIDE_LIMIT, WIDE_REFUSED = mpmath.mpf("1e-16"), mpmath.mpf("1e18"), mpmath.mpf("1e19")


def fixed(q, spread):
    q = abs(q)
    return mpmath.floor(q * (1 - spread)) == mpmath.floor(q * (1 + spread))


def verdict(q):
    """'kept', 'refused' or None (too near the line to write down)."""
    if fixed(q, KEPT):
        return "kept"
    if not fixed(q, REFUSED):
        return "refused"
    return None


def wide_verdict(q):
    """In a decimal command: 'kept', 'refused' or None."""
    if abs(q) < WIDE_LIMIT and fixed(q, WIDE_KEPT):
        return "kept"
    if abs(q) >= WIDE_REFUSED:
        return "refused"
    return None


def decimal_verdict(text, q):
    """wide_verdict, where int and intg past the bounds' reach still show
    the digits of a whole part that stands within 1 of the value."""
    v = wide_verdict(q)
    return "kept" if v == "refused" and text.startswith(("int(", "intg(")) else v


def part_value(part, x):
    if part == "int":
        return mpmath.floor(abs(x)) * mpmath.sign(x)
    if part == "intg":
        return mpmath.floor(x)
    return x - mpmath.floor(abs(x)) * mpmath.sign(x)


def scaled(text, k, negative):
    power = f"10^{k}" if k >= 0 else f"10^({k})"
    return ("-" if negative else "") + f"{text}*{power}"


def integer_text(v):
    return str(int(v))


def value_text(v):
    """A decimal with 15 significant digits, as the meaning vectors hold it."""
    return mpmath.nstr(v, 15, min_fixed=-3, max_fixed=6, strip_zeros=True).replace("e", "E")


def main():
    rng = random.Random(7123)
    case_rows = {"int": [], "intg": [], "refused": []}
    vector_rows = []
    for name, c in CONSTANTS:
        for k in MAGNITUDES:
            negative = rng.random() < 0.4
            x = (-1 if negative else 1) * c * mpmath.mpf(10) ** k
            text = scaled(name, k, negative)
            v = verdict(x)
            if v == "kept":
                case_rows[rng.choice(["int", "intg"])].append((text, x))
                if k <= 3:
                    vector_rows.append((f"frac({text})", x - mpmath.floor(abs(x)) * mpmath.sign(x)))
            elif v == "refused":
                part = rng.choice(['int', 'intg', 'frac'])
                case_rows["refused"].append((f"{part}({text})", abs(x), part_value(part, x)))
            # pi over pi is rational: its floor is exact, no case here.
            mname, m = rng.choice([(t, v) for t, v in MODULI if not (t == "pi" and name == "pi")])
            w = verdict(x / m)
            if w == "kept" and k <= 3:
                vector_rows.append((f"mod({text},{mname})", x - m * mpmath.floor(x / m)))
            elif w == "refused":
                case_rows["refused"].append((f"mod({text},{mname})", x / m, x - m * mpmath.floor(x / m)))

    lines = ["# Generated by tools/oracles/number_parts_oracle.py; do not edit.",
             "# int truncates an irrational value exactly while 13 digits fix it"]
    lines += [f"int({t}) => {integer_text(mpmath.floor(abs(x)) * mpmath.sign(x))}" for t, x in case_rows["int"]]
    lines += ["", "# intg takes the floor exactly while 13 digits fix it"]
    lines += [f"intg({t}) => {integer_text(mpmath.floor(x))}" for t, x in case_rows["intg"]]
    refused = []
    for row in case_rows["refused"]:
        if row[0] not in [r[0] for r in refused]:
            refused.append(row)
    lines += ["", "# A floor 13 digits cannot fix is Overflow, not a guessed integer"]
    lines += [f"{t} => error Overflow" for t, _, _ in refused]
    lines += ["", "--decimal", "# In Decimal mode, past what 64-bit bounds fix"]
    lines += [f"{t} => error Overflow" for t, q, _ in refused if decimal_verdict(t, q) == "refused"]
    with open(CASES, "w") as f:
        f.write("\n".join(lines) + "\n")

    vectors = ["# Generated by tools/oracles/number_parts_oracle.py; do not edit.",
               "# frac and mod of irrational values, floors fixed by 13 digits", "@tol 1e-8"]
    vectors += [f"{t} => () {value_text(v)}" for t, v in vector_rows]
    vectors += ["--decimal", "# The same in Decimal mode"]
    vectors += [f"{t} => () {value_text(v)}" for t, v in vector_rows]
    vectors += ["# Floors that 13 digits cannot fix and 64-bit bounds do: the value, its",
                "# cancelling terms worked out to every digit shown", "@tol 1e-11"]
    vectors += [f"{t} => () {value_text(v)}" for t, q, v in refused if decimal_verdict(t, q) == "kept"]
    with open(VECTORS, "w") as f:
        f.write("\n".join(vectors) + "\n")


if __name__ == "__main__":
    main()
