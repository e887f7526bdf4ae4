#!/usr/bin/env python3
"""Vectors for the number-base dialog's hexadecimal text, from Python's own
two's-complement arithmetic: the shortest signed hexadecimal width that
holds the integer part, then the digit count and the grouping.

Writes backup/apps/statistics/windows/tests/data/number_base_vectors.txt:
one case per line, "input figureId spaceId expected" (expected "-" for an
empty text, or one of the refusal words)."""
import decimal
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "backup", "apps", "statistics", "windows", "tests", "data",
                   "number_base_vectors.txt")


def signed_width(n):
    k = 1
    while not (-8 * 16 ** (k - 1) <= n < 8 * 16 ** (k - 1)):
        k += 1
    return k


def hex_text(x, figure, space):
    n = int(decimal.Decimal(x).to_integral_value(rounding=decimal.ROUND_DOWN))
    if n >= 10 ** 13 or n < -10 ** 13:
        return "Overflow"
    m = signed_width(n) if figure == 300 else figure - 300
    text = format(n % 16 ** m, "0%dX" % m)
    if space != 200:
        g = space - 199
        head = len(text) % g
        groups = ([text[:head]] if head else []) + [text[i:i + g] for i in range(head, len(text), g)]
        text = " ".join(groups)
    return text


def main():
    rng = random.Random(20261213)
    cases = ["255", "-1", "-255", "3.9", "-3.9", "0", "4096", "10000000000000", "-10000000000000",
             "9999999999999", "-9999999999999", "128", "-128", "-129", "127", "0.5", "-0.5", "15", "16"]
    for _ in range(40):
        digits = rng.randint(1, 13)
        n = rng.randint(0, 10 ** digits - 1) * rng.choice([1, -1])
        cases.append(str(n))
    lines = []
    for x in cases:
        for figure in (300, 301, 302, 304, 306, 308, 313):
            for space in (200, 201, 202, 205):
                lines.append("%s %d %d %s" % (x, figure, space, hex_text(x, figure, space).replace(" ", "_")))
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w") as f:
        f.write("# input figureId spaceId expected (spaces shown as _); from number_base_oracle.py\n")
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
