#!/usr/bin/env python3
"""Builds program items ('G') the way their layout describes them, from the
header words down to the filler, and writes the cases as vectors for
prg_store_program_test.cpp.

Each vector line: kindCode, body hex, parameter hex, then the item's bytes
in hex. For kind code 2 (a text only, never compiled) the bytes are the
whole item; for kind code 0 they are the header's words 0 and 2 and the text
area, which the compiler leaves as they are (word 1 and the token form after
the text area are the compiler's).

Run: python3 store_program_oracle.py > store_program_vectors.txt
"""


def le32(n):
    return n.to_bytes(4, "little")


def item(kind_word, body, params):
    body_len = len(body) + 1 if body else 0
    param_len = len(params) + 1 if body and params else 0
    n = body_len or 1
    p = param_len or 1
    created = (n & ~3) + 16
    filler = created - (12 + n + 1)
    size = created + ((p - filler + 3) & ~3 if p > filler else 0)
    text = (params + b"\0" if param_len else b"\0") + (body + b"\0" if body_len else b"\0") + b"\xff"
    data = le32(len(text)) + le32(0) + le32(kind_word) + text
    return data + b"\x11" * (size - len(data))


CASES = [
    (2, b"", b""),
    (2, b"", b"x"),
    (2, b"a", b""),
    (2, b"ab", b""),
    (2, b"abc", b""),
    (2, b"abcd", b""),
    (2, b"Print 1", b""),
    (2, b"1+2\r3+4", b"x,y"),
    (2, b"x+1", b"abcdefghijkl"),
    (0, b"1+2", b""),
    (0, b"x+1", b"x"),
    (0, b"x+y\r2*x", b"x,y"),
]


def main():
    for kind, body, params in CASES:
        data = item(0 if kind == 2 else 1, body, params)
        if kind != 2:
            text_len = int.from_bytes(data[0:4], "little")
            data = data[0:4] + data[8:12] + data[12:12 + text_len]
        print(kind, body.hex() or "-", params.hex() or "-", data.hex())


if __name__ == "__main__":
    main()
