#!/usr/bin/env python3
"""Vectors for the string commands and NumToStr, computed by Python's str
(ASCII texts) and decimal (the Fix and Sci number formats, rounding half
up), independently of the calculator code. Each line is a command line
that stores into v, a tab, and what v then prints as (strings in quotes).

Run:  python3 tools/prgline/tests/string_oracle.py > tools/prgline/tests/string_vectors.txt
"""

import random
from decimal import ROUND_HALF_UP, Decimal

random.seed(30)
ALPHABET = "ABCDEFGabcdefg0123 xyz.,!"


def text(n):
    return "".join(random.choice(ALPHABET) for _ in range(n))


def q(s):
    return '"' + s + '"'


def shift(s, n):
    length = len(s)
    if n > 0:
        k = min(n, length)
        return s[k:] + " " * k
    if n < 0:
        k = min(-n, length)
        return " " * k + s[: length - k]
    return s


def rotate(s, n):
    if not s:
        return s
    k = n % len(s)
    return s[k:] + s[:k]


def fix(x, d):
    value = Decimal(x).quantize(Decimal(1).scaleb(-d), rounding=ROUND_HALF_UP)
    if value == 0:
        value = abs(value)  # no negative zero on the calculator
    out = f"{value:f}"
    return out + "." if d == 0 else out


def sci(x, n):
    value = Decimal(x)
    if value == 0:
        mantissa, exponent = Decimal(0), 0
    else:
        exponent = value.adjusted()
        mantissa = (value.scaleb(-exponent)).quantize(Decimal(1).scaleb(-(n - 1)), rounding=ROUND_HALF_UP)
        if abs(mantissa) >= 10:
            exponent += 1
            mantissa = (value.scaleb(-exponent)).quantize(Decimal(1).scaleb(-(n - 1)), rounding=ROUND_HALF_UP)
    body = f"{mantissa:.{n - 1}f}" if n > 1 else f"{mantissa:.0f}"
    if mantissa == 0:
        body = "0." + "0" * (n - 1) if n > 1 else "0"
    sign = "+" if exponent >= 0 else "-"
    return f"{body}ᴇ{sign}{abs(exponent)}"


def vectors():
    rows = []
    for _ in range(12):
        a, b = text(random.randint(0, 12)), text(random.randint(0, 3))
        rows.append((f"StrJoin {q(a)},{q(b)},v", q(a + b)))
        rows.append((f"StrLen {q(a)},v", str(len(a))))
        c = random.choice([a, text(len(a)), a[:-1]])
        rows.append((f"StrCmp {q(a)},{q(c)},v", str((a > c) - (a < c))))
        start = random.randint(1, 6)
        big = a + b + a
        found = big.find(b, start - 1) + 1 if b and start <= len(big) else 0
        rows.append((f"StrSrc {q(big)},{q(b)},v,{start}", str(found)))
        n = random.randint(0, 14)
        rows.append((f"StrLeft {q(a)},{n},v", q(a[:n])))
        rows.append((f"StrRight {q(a)},{n},v", q(a[len(a) - min(n, len(a)):])))
        m = random.randint(1, 14)
        rows.append((f"StrMid {q(a)},{m},v,{n}", q(a[m - 1 : m - 1 + n])))
        rows.append((f"StrMid {q(a)},{m},v", q(a[m - 1 :])))
        rows.append((f"StrInv {q(a)},v", q(a[::-1])))
        rows.append((f"StrUpr {q(a)},v", q(a.upper())))
        rows.append((f"StrLwr {q(a)},v", q(a.lower())))
        k = random.randint(-15, 15)
        rows.append((f"StrShift {q(a)},v,{k}", q(shift(a, k))))
        rows.append((f"StrRotate {q(a)},v,{k}", q(rotate(a, k))))
        if a:
            p = random.randint(1, len(a) + 2)
            rows.append((f"ChrToNum {q(a)},v,{p}", str(ord(a[p - 1]) if p <= len(a) else 0)))
    for _ in range(24):
        digits = random.randint(1, 6)
        x = Decimal(random.randint(-(10**digits), 10**digits)).scaleb(-random.randint(0, 4))
        d = random.randint(0, 4)
        rows.append((f"NumToStr {x},{q('fix' + str(d))},v", q(fix(x, d))))
        s = random.randint(1, 6)
        rows.append((f"NumToStr {x},{q('Sci' + str(s))},v", q(sci(x, s))))
    return rows


def main():
    for line, expected in vectors():
        print(f"{line}\t{expected}")


if __name__ == "__main__":
    main()
