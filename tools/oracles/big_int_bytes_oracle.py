#!/usr/bin/env python3
"""Exact result bytes of the engine's big-integer operations.

Writes backup/algebra/kernel/tests/data/big_int_bytes_vectors.txt, read by
backup/algebra/kernel/tests/big_int_bytes.cpp. Python's own integers give
the values; the rules of the stored layout (sign of zero, the overflow kind
at 255 bytes and the sign it carries, which operation raises 156 or 15) are
written out here from the layout's description, independently of the C++.

Operands come from a splitmix64 stream that the C++ test draws in the same
order: all lengths 1..254, either sign, zero, and magnitudes of all ones, a
lone top bit or a lone top and low byte (values at 64-bit limb boundaries),
with second operands chosen so that results land at 254 and 255 bytes.

Comparisons hash the two answers (0 equal, 1 greater, 2 smaller) of the
signed and the magnitude comparison.

Line format: `op index result`, where result is `E<code>` for a raised
error or the FNV-1a 64 hash (16 hex digits) of the result's bytes: flags,
length and magnitude for a plain value, the flags alone for the overflow
kind (its length and magnitude mean nothing). Division hashes the quotient's
bytes followed by the remainder's; division by a byte appends the remainder
byte. Runs without arguments.
"""

import os

MASK = (1 << 64) - 1
SIGN = 0x01
OVERFLOW = 0x08
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "backup", "algebra", "kernel", "tests", "data",
                   "big_int_bytes_vectors.txt")


class Stream:
    def __init__(self, seed):
        self.state = seed & MASK

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & MASK
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        return z ^ (z >> 31)


def byte_length(v):
    return max(1, (v.bit_length() + 7) // 8)


def operand(rng, length):
    """(magnitude, negative) drawn as the C++ test draws it."""
    pattern = rng.next() % 8
    negative = rng.next() & 1 == 1
    if pattern == 7:
        return 0, False
    if pattern == 4:
        m = (1 << (8 * length)) - 1
    elif pattern == 5:
        m = 0x80 << (8 * (length - 1))
    elif pattern == 6:
        m = (1 << (8 * (length - 1))) | 1
    else:
        data = []
        for _ in range(length):
            data.append(rng.next() & 0xFF)
        if data[-1] == 0:
            data[-1] = 1
        m = int.from_bytes(bytes(data), "little")
    return m, negative and m != 0


def limit_magnitude(rng, length):
    """Random bytes with the top byte at 0xC0 or above."""
    data = []
    for _ in range(length):
        data.append(rng.next() & 0xFF)
    data[-1] |= 0xC0
    return int.from_bytes(bytes(data), "little")


def divisor_magnitude(rng, length):
    """Random bytes with a top byte of 1..255 drawn on its own."""
    data = []
    for _ in range(length):
        data.append(rng.next() & 0xFF)
    data[-1] = rng.next() % 255 + 1
    return int.from_bytes(bytes(data), "little")


def plain(m, negative):
    n = byte_length(m)
    flags = SIGN if negative and m != 0 else 0
    return bytes([flags, n]) + m.to_bytes(n, "little")


def overflow(negative):
    return bytes([OVERFLOW | (SIGN if negative else 0)])


def fnv(data):
    h = 0xCBF29CE484222325
    for b in data:
        h ^= b
        h = (h * 0x100000001B3) & MASK
    return "%016x" % h


def add(a, na, b, nb):
    if na == nb:
        s = a + b
        if byte_length(s) >= 255:
            return overflow(na)
        return plain(s, na)
    if a >= b:
        return plain(a - b, na)
    return plain(b - a, nb)


def mul(a, na, b, nb):
    neg = na != nb
    if byte_length(a) + byte_length(b) > 255:
        return overflow(neg)
    p = a * b
    if byte_length(p) >= 255:
        return overflow(neg)
    return plain(p, neg)


def mul_byte(a, na, n):
    p = a * n
    if byte_length(p) > byte_length(a) and byte_length(a) + 1 >= 255:
        return overflow(na)
    return plain(p, na)


def scaling_overflows(a, b):
    """A 254-byte dividend that the long division's scaling would grow."""
    la = byte_length(a)
    if la < 254:
        return False
    top = b >> (8 * (byte_length(b) - 1))
    d = 256 // (top + 1)
    if d <= 1:
        return False
    return (a * d) >> (8 * la) != 0


def div(a, na, b, nb):
    if b == 0:
        return "E156"
    neg = na != nb
    if byte_length(b) > 1 and byte_length(a) >= byte_length(b) and scaling_overflows(a, b):
        return "E15"
    q, r = divmod(a, b)
    return plain(q, neg) + plain(r, neg)


def div_byte(a, na, d):
    if d == 0:
        return "E156"
    q, r = divmod(a, d)
    return plain(q, na) + bytes([r])


def power(a, na, e):
    """Square-and-multiply from the exponent's leading 1: each step's sign is
    the XOR of its factors' (cleared for 0); the first step needing 255 bytes
    gives the overflow kind with that step's sign."""
    if e == 0:
        return plain(1, False)
    v, neg = a, na
    for bit in bin(e)[3:]:
        steps = [(v, False)]
        if bit == "1":
            steps.append((a, None))
        for factor, product_negative in steps:
            if product_negative is None:
                product_negative = neg != na
            p = v * factor
            if byte_length(p) >= 255:
                return overflow(product_negative)
            v, neg = p, product_negative and p != 0
    return plain(v, neg)


def factorial(n):
    f = 1
    for i in range(2, n + 1):
        f *= i
    if byte_length(f) >= 255:
        return overflow(False)
    return plain(f, False)


def compare_abs(a, b):
    return 0 if a == b else (1 if a > b else 2)


def compare(a, na, b, nb):
    if na and nb:
        return compare_abs(b, a)
    if na:
        return 2
    if nb:
        return 1
    return compare_abs(a, b)


def result(r):
    return r if isinstance(r, str) else fnv(r)


def main():
    rng = Stream(20261214)
    lines = []

    def emit(op, index, r):
        lines.append("%s %d %s" % (op, index, result(r)))

    for length in range(1, 255):
        for variant in range(2):
            index = 2 * length + variant
            # Sums: an equal length half of the time, where carries reach 255.
            a, na = operand(rng, length)
            choice = rng.next() % 2
            lb = length if choice == 0 else rng.next() % 254 + 1
            b, nb = operand(rng, lb)
            emit("add", index, add(a, na, b, nb))
            emit("sub", index, add(a, na, b, not nb and b != 0))
            n = rng.next() & 0xFF
            emit("addbyte", index, add(a, na, n, False))
            emit("subbyte", index, add(a, na, n, n != 0))
            # Products: lengths that sum to 255 or 256 land at the limit.
            choice = rng.next() % 3
            if choice == 0:
                lb = 255 - length
            elif choice == 1:
                lb = 256 - length
            else:
                lb = rng.next() % 254 + 1
            lb = min(254, max(1, lb))
            b, nb = operand(rng, lb)
            emit("mul", index, mul(a, na, b, nb))
            n = rng.next() & 0xFF
            emit("mulbyte", index, mul_byte(a, na, n))
            # Quotients: divisors up to the dividend's length, now and then
            # longer; a zero divisor raises 156.
            choice = rng.next() % 8
            lb = rng.next() % 254 + 1 if choice == 0 else rng.next() % length + 1
            b, nb = operand(rng, lb)
            emit("div", index, div(a, na, b, nb))
            d = rng.next() & 0xFF
            emit("divbyte", index, div_byte(a, na, d))
        # Powers of bases of one to eight bytes; every third exponent needs
        # two bytes.
        a, na = operand(rng, length % 8 + 1)
        choice = rng.next() % 3
        e = rng.next() % 945 + 256 if choice == 0 else rng.next() & 0xFF
        emit("pow", length, power(a, na, e))
    # At the limit: 254-byte operands with a high top byte, whose sums and
    # byte products reach 255 bytes, and divisors whose top byte is below
    # 0x80 half of the time, when the scaling of the dividend raises 15.
    for index in range(96):
        a = limit_magnitude(rng, 254)
        na = rng.next() & 1 == 1
        b = limit_magnitude(rng, 254)
        nb = rng.next() & 1 == 1
        emit("limitadd", index, add(a, na, b, nb))
        emit("limitsub", index, add(a, na, b, not nb))
        n = rng.next() & 0xFF
        emit("limitaddbyte", index, add(a, na, n, False))
        emit("limitsubbyte", index, add(a, na, n, n != 0))
        emit("limitmulbyte", index, mul_byte(a, na, n))
        lb = rng.next() % 253 + 2
        d = divisor_magnitude(rng, lb)
        emit("limitdiv", index, div(a, na, d, nb))
    # Comparisons of equal lengths differing in one byte (or none).
    for index in range(508):
        length = index // 2 + 1
        a, na = operand(rng, length)
        data = bytearray(a.to_bytes(byte_length(a), "little"))
        position = rng.next() % len(data)
        data[position] = rng.next() & 0xFF
        if len(data) > 1 and data[-1] == 0:
            data[-1] = 1
        b = int.from_bytes(bytes(data), "little")
        nb = rng.next() & 1 == 1 and b != 0
        emit("compare", index, bytes([compare(a, na, b, nb), compare_abs(a, b)]))
    for n in range(0, 301):
        emit("fact", n, factorial(n))
    # Powers of bases of one to eight bytes whose steps stay within one
    # 64-bit word, or leave it at the last steps.
    for index in range(256):
        length = index % 8 + 1
        a, na = operand(rng, length)
        e = 1 + rng.next() % (130 // (8 * length))
        emit("wordpow", index, power(a, na, e))
    # Products of operands of one to sixteen bytes (results of up to four
    # 64-bit limbs), every pair of lengths twice; and squares of one block.
    for index in range(512):
        a, na = operand(rng, index % 16 + 1)
        b, nb = operand(rng, index // 16 % 16 + 1)
        emit("smallmul", index, mul(a, na, b, nb))
    for index in range(64):
        a, na = operand(rng, index % 16 + 1)
        emit("smallsquare", index, mul(a, na, a, na))
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
