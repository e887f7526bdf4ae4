#!/usr/bin/env python3
"""Readout texts of the graph windows' value labels, from Python's decimal.

Writes backup/apps/graph/tests/data/readout_digits_vectors.txt, read by
graph_window_test.cpp. A readout shows its value rounded half away from
zero to a count of significant digits (9, 6 or 4), in the normal display
form: positional from 0.01 up to below 1E10, else a mantissa and "E" with a
signed exponent; trailing fraction zeros and a bare point are dropped.

Each line: <value> <digits> <text>, the value in the engine's input form
(at most 15 significant digits, as a decimal real holds), the text with "E"
for the calculator's exponent mark.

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
]


def readout(value: str, digits: int) -> str:
    v = Decimal(value)
    if v == 0:
        return "0"
    exponent = v.adjusted()
    rounded = v.quantize(Decimal(1).scaleb(exponent - digits + 1), rounding=ROUND_HALF_UP)
    exponent = rounded.adjusted()
    if abs(rounded) < Decimal("0.01") or exponent >= 10:
        mantissa = rounded.scaleb(-exponent)
        text = format(mantissa.normalize(), "f")
        return f"{text}E{'-' if exponent < 0 else '+'}{abs(exponent)}"
    text = format(rounded, "f")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return text


def main() -> None:
    out = Path(__file__).resolve().parents[2] / "backup/apps/graph/tests/data/readout_digits_vectors.txt"
    lines = [f"{value} {digits} {readout(value, digits)}" for value, digits in CASES]
    out.write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
