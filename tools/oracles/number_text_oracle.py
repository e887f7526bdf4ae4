#!/usr/bin/env python3
"""Writes the test vectors of number text: decimal reals formatted in the
calculator's display forms, and number texts read back into decimal reals.

The model works on Python's decimal numbers, not on the bytes: a value is a
Decimal of at most 15 significant digits, rounding to n significant digits
is Decimal quantisation half away from zero, and each display form is
written from the value's digits and exponent as the calculator shows it.
The random values leave out those whose dropped digits lie within a hair
of a rounding tie; a group of their own holds exact ties (few digits ending
in 5, as people type them) in every form, since the rounding works on the
decimal digits and a tie rounds away from zero.

Standard library only. Output: backup/algebra/kernel/tests/data/
number_text_vectors.txt, one case per line:

    F <value bytes, 24 hex digits> <form> <parameters> <text as hex, or ->
    P <text as hex> <value bytes, 24 hex digits>

Forms: norm (variant), fix (decimals), sci (digits, 0 meaning 10), real (-),
as (width,mode,digits), asr (the same, rounded into the width). Lines starting with '#' head a group.

Run:  python3 tools/oracles/number_text_oracle.py
"""

import os
import random
import sys
from decimal import Decimal, ROUND_HALF_UP, ROUND_DOWN, localcontext

EXP = b"\xee\x03"
TRUNC = b"\xee\x8f"
SEED = 20240611

# ---- decimal reals as bytes --------------------------------------------------


def digits_and_exponent(d):
    """15-digit string and decimal exponent of a non-zero Decimal."""
    t = d.as_tuple()
    s = "".join(str(x) for x in t.digits).lstrip("0")
    e = d.adjusted()
    return (s + "0" * 15)[:15], e


def to_bytes(d):
    if d == 0:
        return bytes(12)
    s, e = digits_and_exponent(d)
    b = bytearray(12)
    b[0] = int(s[0])
    for i in range(1, 15):
        b[(i + 1) // 2] |= int(s[i]) << (4 if i % 2 == 1 else 0)
    a = 1000 + e
    word = int(str(a), 16)
    if d < 0:
        word += 0x5000
    b[10] = word & 0xFF
    b[11] = word >> 8
    return bytes(b)


# ---- rounding ------------------------------------------------------------------


def round_sig(d, keep):
    """d rounded half away from zero to `keep` significant digits (keep may be
    0: rounding at the place above the leading digit)."""
    if d == 0:
        return d
    e = d.adjusted()
    f = abs(float(d))
    if f == float("inf") or f < sys.float_info.min:
        # Decimal-real arithmetic runs on doubles: a value beyond their range
        # cannot be rounded, and the formatters keep it unrounded.
        return d
    with localcontext() as c:
        c.prec = 60
        r = d.quantize(Decimal(1).scaleb(e - keep + 1), rounding=ROUND_HALF_UP)
    # A result beyond the largest exponent is a special value: the
    # formatters then keep the value unrounded.
    return d if r != 0 and r.adjusted() > 999 else r


def near_tie(d, keep):
    """True when the digits dropped by round_sig(d, keep) start 4999 or 5000."""
    if d == 0:
        return False
    s, e = digits_and_exponent(d)
    s = "0" + s + "0000"  # keep may be 0
    tail = s[keep + 1:keep + 5]
    return tail in ("4999", "5000")


# ---- writing digits -----------------------------------------------------------


def fraction_digits(s, count):
    return s[:count]


def positional(neg, s, e, count, style, plus):
    """s: 15 digits; e: exponent; count digits at point position e."""
    out = "-" if neg else ("+" if plus else "")
    digs = (s + "0" * 40)[:max(count, 0)]
    if style == "normal":
        minimum = max(e + 1, 1)
        while len(digs) > minimum and digs[-1] == "0":
            digs = digs[:-1]
    if e < 0:
        return out + "0." + "0" * (-e - 1) + digs
    intpart = (digs + "0" * 40)[:e + 1]
    frac = digs[e + 1:]
    if frac:
        return out + intpart + "." + frac
    return out + intpart + ("." if style == "fixed" else "")


def scientific(neg, s, e, count, style, plus):
    out = "-" if neg else ("+" if plus else "")
    digs = s[:count]
    if style == "normal":
        digs = digs.rstrip("0") or "0"
    text = digs[0] + ("." + digs[1:] if len(digs) > 1 else "")
    return out.encode() + text.encode() + EXP + (("-" if e < 0 else "+") + str(abs(e))).encode()


def zero_text(count, style, plus):
    out = "+" if plus else ""
    if style == "fixed" or (style == "sci" and count != 1):
        return out + "0." + "0" * (count - 1)
    return out + "0"


# ---- display forms -----------------------------------------------------------


def fmt_norm(d, variant, plus=False):
    r = round_sig(d, 10)
    if r == 0:
        return b"+0" if plus else b"0"
    s, e = digits_and_exponent(r)
    low = -9 if variant == 3 else -2
    if e < low or e > 9:
        return scientific(r < 0, s, e, 10, "normal", plus)
    return positional(r < 0, s, e, e + 12 if e < 0 else 10, "normal", plus).encode()


def fmt_fix(d, dec, plus=False):
    if d == 0:
        return zero_text(dec + 1, "fixed", plus).encode()
    e = d.adjusted()
    p = min(e + dec + 2, 11)
    r = round_sig(d, p - 1) if p >= 1 else d
    if r == 0:
        return zero_text(dec + 1, "fixed", plus).encode()
    s, g = digits_and_exponent(r)
    if g > 9:
        return scientific(r < 0, s, g, 10, "normal", plus)
    if g < -dec:
        return zero_text(dec + 1, "fixed", plus).encode()
    return positional(r < 0, s, g, min(dec + g + 1, 10), "fixed", plus).encode()


def fmt_sci(d, digits, plus=False):
    n = 10 if digits == 0 else digits
    r = round_sig(d, n)
    if r == 0:
        return zero_text(n, "sci", plus).encode() + EXP + b"+0"
    s, e = digits_and_exponent(r)
    return scientific(r < 0, s, e, n, "sci", plus)


def fmt_real(d, plus=False):
    if d == 0:
        return b"+0" if plus else b"0"
    s, e = digits_and_exponent(d)
    if e < -2 or e > 9:
        return scientific(d < 0, s, e, 15, "normal", plus)
    return positional(d < 0, s, e, 15, "normal", plus).encode()


def chars(b):
    n = i = 0
    while i < len(b):
        i += 2 if 0x80 <= b[i] <= 0xFE and i + 1 < len(b) else 1
        n += 1
    return n


def cut(b, width):
    out = b""
    i = n = 0
    while i < len(b) and n < width - 1:
        step = 2 if 0x80 <= b[i] <= 0xFE and i + 1 < len(b) else 1
        out += b[i:i + step]
        i += step
        n += 1
    return out + TRUNC


def mode_text(d, mode, digits):
    """The display mode's own text (step 1 of the fitted form); None for a
    value that rounds to infinity."""
    if mode == 1:
        return fmt_sci(d, digits)
    if mode == 0:
        rounded = parse_model(fmt_fix(d, digits))
        if not isinstance(rounded, Decimal):
            return None
        return fmt_norm(rounded, 2) if abs(rounded) < Decimal("0.01") else fmt_fix(rounded, digits)
    return fmt_norm(d, 2 if abs(d) < Decimal("0.01") else (3 if mode == 3 else 2))


def fmt_as(d, width, mode, digits):
    """The display form fitted into width characters."""
    text = mode_text(d, mode, digits)
    if text is None:
        return (b"-" if d < 0 else b"") + b"\xee\x05"
    mantissa, _, exponent = text.partition(EXP)
    exponent = EXP + exponent if exponent else b""
    m = mantissa.decode()
    sign = m[0] if m[:1] in ("-", "+") else ""
    m = m[len(sign):]
    if chars(text) <= width:
        if "." in m:
            m = m.rstrip("0").rstrip(".")
        return (sign + m).encode() + exponent
    ip, dot, fp = m.partition(".")
    written_zero = not exponent and ip == "0"
    if not exponent and ip == "0" and fp.startswith("00") and fp.strip("0"):
        k = len(fp) - len(fp.lstrip("0"))
        ds = fp[k:]
        m = ds[0] + ("." + ds[1:] if len(ds) > 1 else "")
        exponent = EXP + ("-" + str(k + 1)).encode()
    elif not exponent and len(ip) - 1 >= width - len(sign):
        ds = ip + fp
        m = ds[0] + ("." + ds[1:] if len(ds) > 1 else "")
        exponent = EXP + ("+" + str(len(ip) - 1)).encode()
    room = width - len(sign) - (len(exponent) - 1 if exponent else 0)
    whole = m
    if room < len(m):
        m = m[:max(room, 0)]
        if "." in m:
            m = m.rstrip("0")
        m = m.rstrip(".")
    if not m.strip("0."):
        # No significant digit left: the text up to its first one, cut and
        # marked (a value that is not zero never reads as "0").
        if written_zero and exponent == b"":
            k = len(fp) - len(fp.lstrip("0"))
            m = "0." + fp[:k + 1]
        else:
            m = whole[0]
    result = (sign + m).encode() + exponent
    return result if chars(result) <= width else cut(result, width)


def round_exact(d, keep):
    """d rounded half away from zero to `keep` significant digits, at any
    exponent; a carry past the largest exponent cuts the digits instead."""
    e = d.adjusted()
    with localcontext() as c:
        c.prec = 60
        r = d.quantize(Decimal(1).scaleb(e - keep + 1), rounding=ROUND_HALF_UP)
        if r.adjusted() > 999:
            r = d.quantize(Decimal(1).scaleb(e - keep + 1), rounding=ROUND_DOWN)
    return r


def fmt_as_rounded(d, width, mode, digits):
    """The display form fitted into width characters, the digits that do not
    fit rounded away: from the digits the mode's text shows down to one, the
    first rounding of the value whose text fits; written out while the mode
    writes it out and the integer part fits, else with the exponent part;
    the one-digit text cut and marked when none fits."""
    text = mode_text(d, mode, digits)
    if text is None or d == 0 or chars(text) <= width:
        return fmt_as(d, width, mode, digits)
    mantissa, _, exponent = text.partition(EXP)
    m = mantissa.decode()
    sign = m[0] if m[:1] in ("-", "+") else ""
    shown = m[len(sign):].replace(".", "").lstrip("0")
    written_out = not exponent
    result = b""
    for keep in range(min(max(len(shown), 1), 15), 0, -1):
        r = round_exact(abs(d), keep)
        e = r.adjusted()
        s, _ = digits_and_exponent(r)
        if written_out and -2 <= e <= 9 and len(sign) + (1 if e < 0 else e + 1) <= width:
            result = (sign + positional(False, s, e, keep, "normal", False)).encode()
        else:
            result = sign.encode() + scientific(False, s, e, keep, "normal", False)
        if chars(result) <= width:
            return result
    return cut(result, width)


# ---- reading -----------------------------------------------------------------


def parse_model(text):
    """Value of a plain number text: sign, digits with an optional point, an
    optional exponent part; the first 15 significant digits kept, no
    rounding."""
    t = text.replace(b" ", b"").replace(b"\n", b"").replace(b"+", b"").replace(b"\xe4\x04", EXP)
    mant, _, ex = t.partition(EXP)
    neg = b"-" in mant
    mant = mant.replace(b"-", b"").decode()
    exp_neg = b"-" in ex
    ex = ex.replace(b"-", b"").decode()
    exponent = int(ex) if ex else 0
    if exp_neg:
        exponent = -exponent
    if not any(ch in "123456789" for ch in mant):
        if mant == "" and t.find(EXP) >= 0:
            mant = "1"
        else:
            return Decimal(0)
    ip, _, fp = mant.partition(".")
    allds = (ip + fp).lstrip("0")
    lead = len(ip.lstrip("0")) - 1 if ip.lstrip("0") else -(len(fp) - len(fp.lstrip("0")) + 1)
    e = lead + exponent
    kept = allds[:15]
    acc = 1000 + e
    if acc <= 0:
        return Decimal(0)
    if acc >= 2000:
        return None if not neg else "-inf"
    sign = "-" if neg else ""
    return Decimal(sign + kept[0] + "." + kept[1:] + "E" + str(e))


def parse_bytes(text):
    v = parse_model(text)
    if v is None:
        return bytes([0x40] + [0] * 9 + [0x00, 0x10])
    if isinstance(v, str):
        return bytes([0x40] + [0] * 9 + [0x00, 0x60])
    return to_bytes(v)


# ---- cases -------------------------------------------------------------------


def random_value(rng):
    ndig = rng.choice([1, 2, 3, 5, 8, 10, 12, 13, 13, 13, 15])
    s = str(rng.randint(1, 9)) + "".join(str(rng.randint(0, 9)) for _ in range(ndig - 1))
    e = rng.choice(list(range(-12, 13)) + [-99, -100, 99, 250, -998, 999])
    sign = "-" if rng.random() < 0.4 else ""
    return Decimal(sign + s[0] + "." + s[1:] + "E" + str(e))


EDGES = ["1", "-1", "0.5", "1.5", "0.05", "0.005", "0.01", "0.0099999999999", "123.45", "-0.001",
         "12345678901", "9999999999", "9999999999.5", "1E10", "0.123456789012", "123", "1E-10",
         "9.9999999999999E999", "1E-999", "2.5", "-2.5", "999999.9999"]


def tie_free(d):
    checks = [10]
    for dec in range(10):
        p = min(d.adjusted() + dec + 2, 11)
        if p >= 1:
            checks.append(p - 1)
    checks += list(range(1, 11))
    return not any(near_tie(d, k) for k in checks)


def line_f(d, form, params, text):
    return "F %s %s %s %s" % (to_bytes(d).hex(), form, params, text.hex() if text else "-")


TIE_EDGES = ["0.0065", "40.35", "1.875", "6.5E-3", "-715118531.55", "0.5", "-0.5", "2.5", "0.05", "9.5",
             "99.95", "-0.0015", "1234567890.5", "0.00000000005", "1.25E-12", "7.5E15"]


def tie_lines(rng):
    """Every form of values that end in 5: for the forms that drop just that
    digit, an exact tie."""
    values = [Decimal(x) for x in TIE_EDGES]
    while len(values) < 120:
        n = rng.randint(1, 12)
        s = (str(rng.randint(1, 9)) + "".join(str(rng.randint(0, 9)) for _ in range(n - 1)))[:n - 1] + "5"
        s = s if n > 1 else "5"
        e = rng.randint(-12, 12)
        sign = "-" if rng.random() < 0.4 else ""
        values.append(Decimal(sign + s[0] + "." + s[1:] + "E" + str(e)))
    lines = ["# exact ties"]
    for d in values:
        for variant in (2, 3):
            lines.append(line_f(d, "norm", str(variant), fmt_norm(d, variant)))
        for dec in range(10):
            lines.append(line_f(d, "fix", str(dec), fmt_fix(d, dec)))
        for digits in range(11):
            lines.append(line_f(d, "sci", str(digits), fmt_sci(d, digits)))
        for width in (6, 9, 12):
            for mode in (0, 1, 2, 3):
                digits = rng.randint(0, 9)
                lines.append(line_f(d, "as", "%d,%d,%d" % (width, mode, digits), fmt_as(d, width, mode, digits)))
                lines.append(line_f(d, "asr", "%d,%d,%d" % (width, mode, digits),
                                    fmt_as_rounded(d, width, mode, digits)))
    return lines


def main():
    rng = random.Random(SEED)
    values = [Decimal(x) for x in EDGES]
    while len(values) < 300:
        v = random_value(rng)
        if tie_free(v):
            values.append(v)
    values = [v for v in values if tie_free(v) or str(v) in EDGES]
    lines = ["# generated by tools/oracles/number_text_oracle.py; do not edit"]
    lines.append("# formats")
    for d in values:
        for variant in (2, 3):
            lines.append(line_f(d, "norm", str(variant), fmt_norm(d, variant)))
        for dec in range(10):
            lines.append(line_f(d, "fix", str(dec), fmt_fix(d, dec)))
        for digits in range(11):
            lines.append(line_f(d, "sci", str(digits), fmt_sci(d, digits)))
        lines.append(line_f(d, "real", "-", fmt_real(d)))
        for width in (6, 9, 12, 21):
            for mode in (0, 1, 2, 3):
                digits = rng.randint(0, 9)
                if mode == 0 and near_tie(d, max(d.adjusted() + digits + 1, 0)):
                    continue
                lines.append(line_f(d, "as", "%d,%d,%d" % (width, mode, digits), fmt_as(d, width, mode, digits)))
    # The rounded fitted form in the widths of list and table cells, with
    # the digits the cells pass (a separate stream of choices, so the lines
    # above stay as they were).
    cell_rng = random.Random(SEED + 1)
    lines.append("# rounded into cells")
    for d in values:
        for width in (3, 4, 5, 6, 7, 9, 10):
            for mode in (0, 1, 2, 3):
                digits = cell_rng.choice([min(width, 9), cell_rng.randint(0, 9)])
                if mode == 0 and near_tie(d, max(d.adjusted() + digits + 1, 0)):
                    continue
                lines.append(line_f(d, "asr", "%d,%d,%d" % (width, mode, digits),
                                    fmt_as_rounded(d, width, mode, digits)))
    lines.append("# parsing")
    texts = []
    for d in values[:200]:
        texts.append(fmt_real(d))
        texts.append(fmt_sci(d, 0))
        texts.append(fmt_norm(d, 3))
    for _ in range(300):
        ip = "".join(rng.choice("0123456789") for _ in range(rng.randint(0, 22)))
        fp = "".join(rng.choice("0123456789") for _ in range(rng.randint(0, 22)))
        t = rng.choice(["", "-", "+", " -", "- "]) + ip
        if fp or rng.random() < 0.3:
            t += "." + fp
        if not ip and not fp:
            t += "1"
        t = t.encode()
        if rng.random() < 0.5:
            t += rng.choice([EXP, b"\xe4\x04"]) + rng.choice([b"", b"-", b"+"]) + \
                str(rng.randint(0, 999)).zfill(rng.randint(1, 3)).encode()
        texts.append(t)
    for t in texts:
        # The zero shortcut of a lone leading zero is tested by hand.
        if t.startswith(b"0" + EXP) or t.rstrip(b"0") in (b"", b"-", b"+"):
            continue
        lines.append("P %s %s" % (t.hex(), parse_bytes(t).hex()))
    lines += tie_lines(random.Random(SEED + 2))
    path = os.path.join(os.path.dirname(__file__), "..", "..", "backup", "algebra", "kernel", "tests", "data",
                        "number_text_vectors.txt")
    with open(os.path.normpath(path), "w") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote", len(lines), "lines")


if __name__ == "__main__":
    main()
