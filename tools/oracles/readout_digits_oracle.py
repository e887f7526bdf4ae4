#!/usr/bin/env python3
"""Readout texts of the graph windows' value labels, from Python's decimal.

Writes backup/apps/graph/tests/data/readout_digits_vectors.txt, read by
graph_window_test.cpp. A readout shows its value rounded half away from
zero, in the normal display form, and bounded to a count of characters (9,
6 or 4; the exponent mark counts as one): positional from 0.01 up to below
1E10 (an integer part too long for the room goes to the exponent form), else
a mantissa and "E" with a signed exponent; trailing fraction zeros and a
bare point are dropped. The value is rounded to the most significant digits
whose text fits. When even one digit does not fit, a magnitude below 1 reads
0, a larger one its first characters and "~" (the truncation mark).

Each line: <value> <digits> <text>, the value in the engine's input form
(at most 15 significant digits, as a decimal real holds), the text with "E"
for the calculator's exponent mark and "~" for the truncation mark.

Run without arguments: python3 tools/oracles/readout_digits_oracle.py
"""
from decimal import Decimal, ROUND_HALF_UP, getcontext
from pathlib import Path

getcontext().prec = 60

# (value, digits): the roots, slopes and values a trace or G-Solve shows.
CASES = [
    ("-1.73205080756888", 9), ("1.73205080756888", 6), ("-1.73205080756888", 4),
    ("0.999999999995", 6), ("0.99999999", 9), ("-0.9999996", 6),
    ("0.841470984807897", 9), ("0.333333333333333", 9), ("0.333333333333333", 6),
    ("0.666666666666667", 6), ("0.666666666666667", 4), ("2", 9), ("-2", 9), ("0", 9),
    ("123456.789", 4), ("123456.789", 9), ("1.05", 2), ("-1.25", 2),
    ("0.00123456789012", 9), ("0.00999999999", 6), ("0.0100000000004", 9),
    ("12345678901.2", 9), ("9999999999.6", 9), ("-0.000000001234567", 6),
    ("3.14159265358979", 9), ("-4.71238898038469", 6),
    # Values the room, not the digit count, bounds: a sign and a point take
    # room, exponent parts take more.
    ("-0.176190476190476", 9), ("-0.333333333333333", 6), ("-0.333333333333333", 4),
    ("-1.53208888623796", 9), ("1.23456789012", 9), ("-123456789.6", 9),
    ("999999999.6", 9), ("-0.000000000123456789012", 9), ("123456789012345", 6),
    ("-0.0000000099999999999", 6), ("0.005", 4), ("-0.000000001234567", 4),
    ("12345678901.2", 4), ("-98765.4321", 4), ("0.0999999", 4),
]


def _text(rounded: Decimal, width: int) -> str:
    exponent = rounded.adjusted()
    positional = Decimal("0.01") <= abs(rounded) and exponent < 10
    if positional:
        text = format(rounded, "f")
        if "." in text:
            text = text.rstrip("0").rstrip(".")
        if len(text) <= width:
            return text
        integer_too_long = exponent >= (width - 1 if rounded < 0 else width)
        if not integer_too_long:
            return text
    mantissa = format(rounded.scaleb(-exponent).normalize(), "f")
    return f"{mantissa}E{'-' if exponent < 0 else '+'}{abs(exponent)}"


def readout(value: str, digits: int) -> str:
    v = Decimal(value)
    if v == 0:
        return "0"
    for kept in range(digits, 0, -1):
        exponent = v.adjusted()
        rounded = v.quantize(Decimal(1).scaleb(exponent - kept + 1), rounding=ROUND_HALF_UP)
        text = _text(rounded, digits)
        if len(text) <= digits:
            return text
    if v.adjusted() < 0:
        return "0"
    exponent = v.adjusted()
    rounded = v.quantize(Decimal(1).scaleb(exponent), rounding=ROUND_HALF_UP)
    return _text(rounded, 100)[: digits - 1] + "~"


def main() -> None:
    out = Path(__file__).resolve().parents[2] / "backup/apps/graph/tests/data/readout_digits_vectors.txt"
    lines = [f"{value} {digits} {readout(value, digits)}" for value, digits in CASES]
    out.write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
