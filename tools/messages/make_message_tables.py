#!/usr/bin/env python3
"""Turns the translated message sources into the calculator's message tables.

Reads backup/memstore/messages/<lang>.txt (UTF-8, one message a line:
number, tab, text) and writes backup/memstore/messages/message_table_<language>.cpp
in calculator text. Characters outside ASCII go through the one table
between calculator characters and Unicode, read from
backup/memstore/text/calc_unicode.cpp, so there is no second copy of it here.

Every number with an English text must have a non-empty translation, and no
other number may appear. The generated files are committed, so the build
needs no Python; the memory-store tests convert the sources again through
the C++ table and compare, so sources and tables cannot drift apart.

Usage: make_message_tables.py [--check] [--root DIR]
  --check  write nothing; exit 1 when a generated file is out of date.
Standard library only.
"""

import argparse
import os
import re
import sys

LANGUAGES = [
    # source, generated file, table name, accessor, language name
    ("fr", "french", "kFrench", "MessageTableFrench", "French"),
    ("de", "german", "kGerman", "MessageTableGerman", "German"),
    ("pt", "portuguese", "kPortuguese", "MessageTablePortuguese", "Portuguese"),
    ("es", "spanish", "kSpanish", "MessageTableSpanish", "Spanish"),
]

MESSAGE_COUNT = 1486
UNMAPPED_BASE = 0xF0000


class SourceError(Exception):
    pass


def c_literal_bytes(body):
    """Bytes of the body of a C string literal (escapes as the C++ sources use them)."""
    out = bytearray()
    i = 0
    while i < len(body):
        ch = body[i]
        if ch != "\\":
            out += ch.encode("utf-8")
            i += 1
            continue
        kind = body[i + 1]
        if kind == "x":
            m = re.match(r"[0-9A-Fa-f]+", body[i + 2:])
            out.append(int(m.group(0), 16))
            i += 2 + len(m.group(0))
        elif kind in "uU":
            width = 4 if kind == "u" else 8
            out += chr(int(body[i + 2:i + 2 + width], 16)).encode("utf-8")
            i += 2 + width
        else:
            simple = {"r": 0x0D, "n": 0x0A, "t": 0x09, '"': 0x22, "\\": 0x5C, "'": 0x27}
            if kind not in simple:
                raise SourceError("unsupported escape \\%s in C literal" % kind)
            out.append(simple[kind])
            i += 2
    return bytes(out)


def read_unicode_table(path):
    """{utf8 text: code} from the rows {0xCODE, "text"} of the C++ table."""
    text = open(path, encoding="utf-8").read()
    start = text.index("kTable[] = {")
    end = text.index("};", start)
    table = {}
    for m in re.finditer(r'\{0x([0-9A-Fa-f]{4}),\s*"((?:[^"\\]|\\.)*)"\}', text[start:end]):
        table[c_literal_bytes(m.group(2))] = int(m.group(1), 16)
    if not table:
        raise SourceError("no rows found in %s" % path)
    return table


def read_english(path):
    """{number: bytes} of the English messages that have a text."""
    text = open(path, encoding="utf-8").read()
    english = {}
    for m in re.finditer(r'/\*\s*(\d+)\s*\*/\s*((?:"(?:[^"\\]|\\.)*"\s*)+),', text):
        value = b"".join(c_literal_bytes(lit) for lit in re.findall(r'"((?:[^"\\]|\\.)*)"', m.group(2)))
        if value:
            english[int(m.group(1))] = value
    return english


def utf8_to_calc(segment, table, longest):
    """Calculator bytes of a UTF-8 text; the longest table text that starts at a place wins."""
    data = segment.encode("utf-8")
    out = bytearray()
    i = 0
    while i < len(data):
        best = None
        for length in range(min(longest, len(data) - i), 0, -1):
            code = table.get(data[i:i + length])
            if code is not None:
                best = (length, code)
                break
        char_length = len(data[i:].decode("utf-8", errors="strict")[0].encode("utf-8"))
        cp = ord(data[i:i + char_length].decode("utf-8"))
        if best is not None and best[0] >= char_length:
            out += bytes([best[1] >> 8, best[1] & 0xFF])
            i += best[0]
            continue
        if cp == 0:
            raise SourceError("NUL in text")
        if cp < 0x80:
            out.append(cp)
        elif UNMAPPED_BASE + 0x100 <= cp <= UNMAPPED_BASE + 0xFEFF and 0x80 <= (cp >> 8) & 0xFF <= 0xFE:
            code = cp - UNMAPPED_BASE
            if code & 0xFF == 0:
                raise SourceError("escaped code U+%X has a NUL trail" % cp)
            out += bytes([code >> 8, code & 0xFF])
        else:
            raise SourceError("character %r (U+%04X) has no calculator form" % (chr(cp), cp))
        i += char_length
    return bytes(out)


def decode_text(text, table, longest):
    """Calculator bytes of one source text: \\r, \\\\ and \\xHH escapes, the rest UTF-8."""
    out = bytearray()
    plain = []
    i = 0

    def flush():
        if plain:
            out.extend(utf8_to_calc("".join(plain), table, longest))
            plain.clear()

    while i < len(text):
        ch = text[i]
        if ch != "\\":
            plain.append(ch)
            i += 1
            continue
        flush()
        kind = text[i + 1:i + 2]
        if kind == "r":
            out.append(0x0D)
            i += 2
        elif kind == "\\":
            out.append(0x5C)
            i += 2
        elif kind == "x" and re.fullmatch(r"[0-9A-Fa-f]{2}", text[i + 2:i + 4] or ""):
            value = int(text[i + 2:i + 4], 16)
            if value == 0:
                raise SourceError("\\x00 in text")
            out.append(value)
            i += 4
        else:
            raise SourceError("unknown escape at %r" % text[i:i + 4])
    flush()
    # A lead byte always takes a trail byte, so a text never ends inside a character.
    j = 0
    while j < len(out):
        if 0x80 <= out[j] <= 0xFE:
            if j + 1 >= len(out):
                raise SourceError("text ends with a lead byte")
            j += 2
        else:
            j += 1
    return bytes(out)


def read_source(path, english, table):
    longest = max(len(k) for k in table)
    messages = {}
    for line_number, line in enumerate(open(path, encoding="utf-8").read().split("\n"), 1):
        where = "%s:%d" % (path, line_number)
        if line.endswith("\r"):
            raise SourceError("%s: carriage return at the line end (write \\r inside a text)" % where)
        if not line or line.startswith("#"):
            continue
        m = re.fullmatch(r"(\d+)\t(.*)", line)
        if not m:
            raise SourceError("%s: expected number, tab, text" % where)
        number = int(m.group(1))
        if number in messages:
            raise SourceError("%s: message %d given twice" % (where, number))
        if number not in english:
            raise SourceError("%s: message %d has no English text, so it stays empty" % (where, number))
        try:
            value = decode_text(m.group(2), table, longest)
        except SourceError as error:
            raise SourceError("%s: %s" % (where, error))
        if not value:
            raise SourceError("%s: message %d is empty" % (where, number))
        messages[number] = value
    missing = sorted(set(english) - set(messages))
    if missing:
        raise SourceError("%s: no translation for %s" % (path, ", ".join(map(str, missing))))
    return messages


def c_string(value):
    """C++ literal(s) for calculator bytes, split where a hex escape would swallow a digit."""
    parts = []
    current = ""
    after_hex = False
    trail = False
    for b in value:
        ch = chr(b)
        if trail or 0x80 <= b <= 0xFE:
            # Both bytes of a two-byte character as escapes, as in the English table.
            piece, hexed = "\\x%02X" % b, True
            trail = not trail
        elif b == 0x0D:
            piece, hexed = "\\r", False
        elif b == 0x22:
            piece, hexed = '\\"', False
        elif b == 0x5C:
            piece, hexed = "\\\\", False
        elif b < 0x20 or b >= 0x7F:
            piece, hexed = "\\x%02X" % b, True
        else:
            piece, hexed = ch, False
            if after_hex and ch in "0123456789abcdefABCDEF":
                parts.append(current)
                current = ""
        current += piece
        after_hex = hexed
    parts.append(current)
    return " ".join('"%s"' % p for p in parts)


def render(source_name, table_name, accessor, language, messages):
    lines = [
        "// %s texts of the calculator's user-visible messages, by message" % language,
        "// number. Generated from backup/memstore/messages/%s.txt by" % source_name,
        "// tools/messages/make_message_tables.py: edit the source, not this file.",
        '// Bytes 0x80 to 0xFE lead two-byte calculator characters; "\\r" breaks a',
        '// line inside a message. Numbers without a message hold "".',
        '#include "backup/memstore/messages/message_table.h"',
        "",
        "namespace memstore {",
        "",
        "namespace {",
        "",
        "const MessageTable %s = {" % table_name,
    ]
    for number in range(MESSAGE_COUNT):
        lines.append("    /* %4d */ %s," % (number, c_string(messages.get(number, b""))))
    lines += [
        "};",
        "",
        "}  // namespace",
        "",
        "const MessageTable& %s() { return %s; }" % (accessor, table_name),
        "",
        "}  // namespace memstore",
        "",
    ]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true", help="report stale generated files, write nothing")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    args = parser.parse_args()
    memstore = os.path.join(args.root, "backup", "memstore")
    try:
        table = read_unicode_table(os.path.join(memstore, "text", "calc_unicode.cpp"))
        english = read_english(os.path.join(memstore, "messages", "message_table_english.cpp"))
        stale = []
        for source_name, file_name, table_name, accessor, language in LANGUAGES:
            messages = read_source(os.path.join(memstore, "messages", source_name + ".txt"), english, table)
            output = os.path.join(memstore, "messages", "message_table_%s.cpp" % file_name)
            text = render(source_name, table_name, accessor, language, messages)
            old = open(output, encoding="utf-8").read() if os.path.exists(output) else None
            if old == text:
                continue
            if args.check:
                stale.append(output)
            else:
                temporary = output + ".tmp"
                with open(temporary, "w", encoding="utf-8", newline="\n") as f:
                    f.write(text)
                os.replace(temporary, output)
                print("wrote", os.path.relpath(output, args.root))
    except (SourceError, OSError, ValueError) as error:
        print("error:", error, file=sys.stderr)
        return 2
    if stale:
        for path in stale:
            print("out of date:", os.path.relpath(path, args.root), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
