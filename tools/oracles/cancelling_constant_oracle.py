#!/usr/bin/env python3
"""Decimal values of sums of multiples of pi, e, square and cube roots
beside a fraction or a typed decimal that nearly cancels them, valued by
mpmath at 60 digits.

The fraction is a continued-fraction convergent of the irrational part or
its decimal digits over a power of ten; the typed decimal is the irrational
part cut to 9 to 15 significant digits (sometimes one unit off). Either way
the sum cancels to some 1E-8 to 1E-16. Rounded term by term to 13 digits,
such a sum keeps only the digits that outlive the cancelling, or none; the
typed decimal is the exact decimal it shows, so the sum is that decimal's
distance from the irrational part. The "plain" kinds are the same forms
with a fraction or decimal that does not cancel, and "rational" sums of a
fraction and a decimal alone, which keep the 13-digit decimal arithmetic
(their value here is that arithmetic's, by Python's decimal module).

Output: tools/oracles/constant_sign/cancelling_constant.txt, one case per
line,

    <kind> | <expression> | <value to 20 significant digits>

casline shows approx(<expression>) in Standard mode and <expression> in
Decimal mode; each must be the value rounded to 13 digits, within one unit
of its 13th digit. Read by tools/casline/tests/constant_sign_vectors.cpp.

Run:  python3 tools/oracles/cancelling_constant_oracle.py [count] [out]
(8 of each kind by default; a larger count and another output file give a
set for a check by hand.)

The logarithm kinds (log_twin, log_ratio, log_ratio_plain) are 10^m times
sums of logarithms of constants that cancel, no real typed in them; the
ln_fraction and log_fraction kinds are whole multiples of ln n or log n
less a convergent of it (the _plain ones less a fraction far from it).
The volume check of the first three:

    python3 tools/oracles/cancelling_constant_oracle.py --pair-logs BASE NEW [count]

runs both caslines on `count` (200) rows of each logarithm kind, through
approx in Standard mode and as typed in Decimal mode, Real and Complex,
Radian and Degree, and counts right (within half a unit of the 13th
digit), short (fewer digits, the truth's own rounded), wrong and honest
(an error) for each, with every row right in BASE and not in NEW.

The e_fraction kinds are e to a fraction that no root of 64th order or
less reaches (e^(1/100), e^(4381/200), e^(-7/90)), a multiple of it, or
it beside e or a root, less a fraction or typed decimal that cancels them
(the exact value of an integral of e^x - 1 - x beside 0 is one), and the
same without the cancelling (_plain). Their volume check, the same way:

    python3 tools/oracles/cancelling_constant_oracle.py --pair-e BASE NEW [count]
"""

import decimal
import os
import random
import sys
from fractions import Fraction

import mpmath

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# Its import sets 300 digits; the values here are taken at 60.
from radical_sum_oracle import convergent, fraction_text, nstr, write_rows  # noqa: E402

mpmath.mp.dps = 60
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "constant_sign", "cancelling_constant.txt")
SQUARE_FREE = [2, 3, 5, 6, 7, 10, 11, 13, 14, 15, 17, 19, 21, 22, 23]
CUBES = [2, 3, 5, 7, 8, 27, 64, 10]


def multiple(rng, name, value):
    c = rng.choice([1, 1, 2, 3, 5, 7, -1, -2, -4])
    text = name if c == 1 else "-" + name if c == -1 else "%d*%s" % (c, name)
    return text, c * value


def e_fraction(rng):
    """e to a fraction whose bottom (or top) passes 64."""
    q = rng.choice([65, 73, 90, 99, 100, 128, 200, 250, 1000, 10000, 3])
    p = rng.randint(-5 * q, 5 * q)
    if q == 3:
        p = rng.choice([65, 67, 70, 89, 100, -71, -97])
    f = Fraction(p, q)
    if f.denominator <= 64 and abs(f.numerator) <= 64:
        f = Fraction(p * 101 + 1, q * 101)
    sign = "-" if f < 0 else ""
    return "_e^(%s%s)" % (sign, fraction_text(f)), mpmath.e ** (mpmath.mpf(f.numerator) / f.denominator)


def term(rng, kind):
    if kind == "efrac":
        text, value = e_fraction(rng)
        c = rng.choice([1, 1, 1, 2, 3, -1, 7])
        return (text if c == 1 else "-" + text if c == -1 else "%d*%s" % (c, text)), c * value
    if kind == "pi":
        return multiple(rng, "pi", mpmath.pi)
    if kind == "e":
        return multiple(rng, "_e", mpmath.e)
    if kind == "e2":
        k = rng.choice([2, 3, -1])
        return "_e^%d" % k if k > 0 else "_e^(%d)" % k, mpmath.e ** k
    if kind == "sqrt":
        n = rng.choice(SQUARE_FREE)
        return multiple(rng, "sqrt(%d)" % n, mpmath.sqrt(n))
    n = rng.choice(CUBES)
    return multiple(rng, "%d^(1/3)" % n, mpmath.cbrt(n))


# The irrational terms of each family: pi alone, pi and e, e alone, e
# beside roots (8^(1/3) among the cubes), roots beside pi or e.
FAMILIES = {
    "pi": ["pi"],
    "pi_e": ["pi", "e"],
    "e": ["e"],
    "e_power": ["e2", "e"],
    "e_root": ["e", "sqrt"],
    "e_cube": ["cube", "e"],
    "root_pi": ["sqrt", "pi"],
    "roots": ["sqrt", "sqrt"],
}
# Drawn apart from the families above (their rows stay as they were).
E_FRACTION_FAMILIES = {
    "e_fraction": ["efrac"],
    "e_fraction_e": ["efrac", "e"],
    "e_fraction_root": ["efrac", "sqrt"],
}


def irrational(rng, family):
    text, value = "", mpmath.mpf(0)
    for kind in {**FAMILIES, **E_FRACTION_FAMILIES}[family]:
        t, v = term(rng, kind)
        text += t if not text else ("+" + t if not t.startswith("-") else t)
        value += v
    return text, value


def decimal_text(x, digits):
    """x cut to `digits` significant digits, as typed (no exponent)."""
    d = decimal.Context(prec=digits, rounding=decimal.ROUND_DOWN).create_decimal(mpmath.nstr(x, 40))
    return format(d, "f")


def near_a_tie(x):
    """Within a thousandth of a unit of the halfway point of the 13th digit:
    a double read of the printed value cannot tell its side."""
    scaled = abs(x) * mpmath.mpf(10) ** (12 - int(mpmath.floor(mpmath.log10(abs(x)))))
    return abs(scaled - mpmath.floor(scaled) - mpmath.mpf("0.5")) < mpmath.mpf("0.001")


def rational_row(rng):
    """A fraction and a decimal alone: the 13-digit decimal arithmetic."""
    p = Fraction(rng.randint(1, 999), rng.randint(2, 999))
    d = decimal.Decimal(rng.randint(1, 10**12)) / decimal.Decimal(10) ** rng.randint(8, 12)
    ctx = decimal.Context(prec=13, rounding=decimal.ROUND_HALF_UP)
    q = ctx.divide(decimal.Decimal(p.numerator), decimal.Decimal(p.denominator))
    return "rational | %s-%s | %s" % (fraction_text(p), format(d, "f"), ctx.subtract(q, d))


def row(rng, family, typed, plain):
    text, value = irrational(rng, family)
    if value <= 1:
        return None
    if typed:
        digits = rng.randint(9, 15)
        cut = decimal_text(value, digits)
        if plain:
            cut = decimal_text(value * mpmath.mpf(rng.uniform(0.3, 0.9)), digits)
        elif rng.random() < 0.25:
            # One unit higher in the last digit typed.
            step = decimal.Decimal(1).scaleb(decimal.Decimal(cut).as_tuple().exponent)
            cut = format(decimal.Decimal(cut) + step, "f")
        subtracted = mpmath.mpf(cut)
        shown = cut
    else:
        if plain:
            p = Fraction(rng.randint(1, 10**6), rng.randint(1, 10**4))
        elif rng.random() < 0.5:
            p = convergent(value, rng.randint(4, 8))[0]
        else:
            k = rng.randint(9, 15)
            p = Fraction(int(mpmath.floor(value * 10**k)), 10**k)
        subtracted = mpmath.mpf(p.numerator) / p.denominator
        shown = fraction_text(p)
    total = value - subtracted
    if total == 0 or near_a_tie(total) or (not plain and not mpmath.mpf("1E-17") < abs(total) < mpmath.mpf("1E-7")):
        return None
    line = "%s-%s" % (text, shown)
    if rng.random() < 0.2:
        line = "-(%s)" % line
        total = -total
    kind = "%s_%s%s" % (family, "decimal" if typed else "fraction", "_plain" if plain else "")
    return "%s | %s | %s" % (kind, line, nstr(total))


# ---- logarithms that cancel ----------------------------------------------

def log_base(rng):
    kind = rng.choice(["pi", "e", "sqrt"])
    if kind == "pi":
        return "pi", mpmath.pi
    if kind == "e":
        return "_e", mpmath.e
    n = rng.choice(SQUARE_FREE)
    return "sqrt(%d)" % n, mpmath.sqrt(n)


def log_row(rng, kind):
    """N = 10^m times logarithms of constants whose sum cancels, no real
    typed: 'twin' is the form the integral of 1/((x - P)(x - P + 1/N)) from
    lo to q < P takes (approx of it, typed, showed -31634000 for
    1530011.2), 'ratio' N (ln P - ln q) for a fraction q near P, and
    'ratio_plain' the same with q far from P."""
    name, big = log_base(rng)
    m = rng.randint(6, 15)
    n = 10 ** m
    if kind == "twin":
        k = rng.randint(3, min(m - 1, 9))
        q = Fraction(int(mpmath.floor(big * 10**k)), 10**k)
        lo = max(0, int(mpmath.floor(big)) - rng.randint(1, 3))
        if not big - mpmath.mpf(q.numerator) / q.denominator > mpmath.mpf(10) / n:
            return None
        qt = fraction_text(q)
        below = "%s-%d" % (name, lo) if lo > 0 else name
        text = ("%d*ln(%s-%s)-%d*ln(%s)+%d*ln(%d*%s-%d)-%d*ln(%d*%s-%d)"
                % (n, name, qt, n, below, n, n, name, n * lo + 1, n, n, name, n * q + 1))
        qv = mpmath.mpf(q.numerator) / q.denominator
        total = n * (mpmath.log(big - qv) - mpmath.log(big - lo) + mpmath.log(n * big - n * lo - 1)
                     - mpmath.log(n * big - n * qv - 1))
    else:
        if kind == "ratio":
            k = rng.randint(4, 9)
            q = convergent(big, rng.randint(3, 7))[0] if rng.random() < 0.5 else \
                Fraction(int(mpmath.floor(big * 10**k)), 10**k)
        else:
            q = Fraction(rng.randint(1, 10**4), rng.randint(1, 10**3))
        if q <= 0 or q == big:
            return None
        text = "%d*ln(%s)-%d*ln(%s)" % (n, name, n, fraction_text(q))
        total = n * (mpmath.log(big) - mpmath.log(mpmath.mpf(q.numerator) / q.denominator))
    if total == 0 or near_a_tie(total):
        return None
    if rng.random() < 0.2:
        text = "-(%s)" % text
        total = -total
    return "log_%s | %s | %s" % (kind, text, nstr(total))


LOG_MODES = [("approx", "--angle rad --real"), ("typed", "--angle rad --decimal --real"),
             ("approx", "--angle rad --complex"), ("typed", "--angle rad --decimal --complex"),
             ("approx", "--angle deg --real"), ("typed", "--angle deg --decimal --real")]


# ln n and log n beside a close fraction, times a whole factor: rounded to
# 13 digits before the difference, ln(3)-807268/734807 showed
# -9.998668559774E-13 for -8.877460270983E-13.
LOG_FRACTION_NAMED = [("ln_fraction", "ln(3)-807268/734807"), ("ln_fraction", "3*(ln(2)-25469/36744)"),
                      ("log_fraction", "1*(log(5)-227268/325147)"),
                      ("log_fraction", "100000*(log(17)-9456/7685)")]


def log_fraction_value(text):
    """The value of a named line: f*(L(n)-p/q) or L(n)-p/q."""
    factor = mpmath.mpf(1)
    if "*(" in text:
        head, text = text.split("*(", 1)
        factor, text = mpmath.mpf(int(head)), text[:-1]
    call, fraction = text.rsplit("-", 1)
    fn, n = call[:-1].split("(")
    p, q = fraction.split("/")
    log = mpmath.log(int(n)) / (mpmath.log(10) if fn == "log" else 1)
    return factor * (log - mpmath.mpf(int(p)) / int(q))


def log_fraction_row(rng, plain):
    """c*(L(n) - p/q): p/q a convergent of L(n), or, plain, a fraction far
    from it."""
    fn = rng.choice(["ln", "ln", "log"])
    n = rng.choice([2, 3, 5, 6, 7, 11, 13, 17, 19, 23, 29, 31, 97, 101])
    value = mpmath.log(n) / (mpmath.log(10) if fn == "log" else 1)
    if plain:
        p = Fraction(rng.randint(1, 10**5), rng.randint(1, 10**4))
    else:
        p = convergent(value, rng.randint(3, 8))[0]
    c = rng.choice([1, 1, 2, 3, 7, -1, -5, 1000, 100000])
    total = c * (value - mpmath.mpf(p.numerator) / p.denominator)
    if total == 0 or near_a_tie(total) or (not plain and not abs(total) < mpmath.mpf("1E-5")):
        return None
    body = "%s(%d)-%s" % (fn, n, fraction_text(p))
    line = body if c == 1 and rng.random() < 0.5 else "%d*(%s)" % (c, body)
    return "%s_fraction%s | %s | %s" % (fn, "_plain" if plain else "", line, nstr(total))


def log_fraction_rows(count):
    rows = ["%s | %s | %s" % (kind, line, nstr(log_fraction_value(line))) for kind, line in LOG_FRACTION_NAMED]
    rng = random.Random(6135)
    for plain, wanted in ((False, count), (True, max(1, count // 3))):
        made = 0
        while made < wanted:
            r = log_fraction_row(rng, plain)
            if r is not None:
                rows.append(r)
                made += 1
    return rows


def log_rows(count):
    rng = random.Random(35164)
    rows = []
    for kind, wanted in (("twin", count), ("ratio", count), ("ratio_plain", max(1, count // 3))):
        made = 0
        while made < wanted:
            r = log_row(rng, kind)
            if r is not None:
                rows.append(r)
                made += 1
    return rows


def judge_log(want, shown):
    """'right', 'short', 'wrong' or 'honest'."""
    import infinite_end_pole_oracle as ieo
    s = shown.replace("\u2212", "-")
    if s.startswith("ERROR") or s == "TIMEOUT":
        return "honest"
    parts = ieo.parse_parts(s)
    if parts is None:
        return "wrong"
    re, im, unit = parts
    w = mpmath.mpf(want)
    thirteenth = mpmath.mpf(10) ** (mpmath.floor(mpmath.log10(abs(w))) - 12)
    if im != 0:
        return "wrong"
    if abs(re - w) <= thirteenth / 2 * (1 + mpmath.mpf(10) ** -6):
        return "right"
    return "short" if unit > thirteenth and abs(re - w) <= unit / 2 * (1 + mpmath.mpf(10) ** -9) else "wrong"


def e_fraction_rows(count, seed=71864):
    # At 60 digits whatever the caller set: the volume check's runner
    # lowers the precision, and these sums cancel some 30 digits.
    with mpmath.workdps(60):
        return e_fraction_rows_at(count, seed)


def e_fraction_rows_at(count, seed):
    rng = random.Random(seed)
    rows = []
    for family in E_FRACTION_FAMILIES:
        for typed in (False, True):
            # A typed decimal beside e to a fraction that does not cancel
            # is left to the 13-digit steps (a digit fewer at times, all
            # right): no row of that kind here.
            for plain in (False, True) if not typed else (False,):
                made = 0
                wanted = count if not plain else max(1, count // 3)
                while made < wanted:
                    r = row(rng, family, typed, plain)
                    if r is not None:
                        rows.append(r)
                        made += 1
    return rows


def pair_logs(base, new, count, make_rows=None):
    import infinite_end_pole_oracle as ieo
    rows = [r.split(" | ") for r in (make_rows or log_rows)(count)]
    verdicts = {}
    for name, binary in (("base", base), ("new", new)):
        for way, mode in LOG_MODES:
            lines = ["approx(%s)" % r[1] if way == "approx" else r[1] for r in rows]
            for r, line, shown in zip(rows, lines, ieo.run(binary, mode, lines)):
                verdicts.setdefault(name, {})[mode + " || " + line] = (judge_log(r[2], shown), shown, r[0])
    for name in ("base", "new"):
        for way, mode in LOG_MODES:
            counts = {}
            for key, v in verdicts[name].items():
                if key.startswith(mode + " || "):
                    counts[v[0]] = counts.get(v[0], 0) + 1
            print(name, mode, " ".join("%s %d" % kv for kv in sorted(counts.items())))
    a, b = verdicts["base"], verdicts["new"]
    regressions = [k for k in a if a[k][0] == "right" and b[k][0] != "right"]
    for k in regressions:
        print("REGRESSION %s | base %s | now %s" % (k, a[k][1], b[k][1]))
    print("lines:", len(a), "regressions:", len(regressions))


def main():
    if len(sys.argv) > 3 and sys.argv[1] == "--pair-logs":
        pair_logs(sys.argv[2], sys.argv[3], int(sys.argv[4]) if len(sys.argv) > 4 else 200)
        return
    if len(sys.argv) > 3 and sys.argv[1] == "--pair-e":
        pair_logs(sys.argv[2], sys.argv[3], int(sys.argv[4]) if len(sys.argv) > 4 else 200, e_fraction_rows)
        return
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 8
    out = sys.argv[2] if len(sys.argv) > 2 else OUT
    rng = random.Random(6131)
    rows = []
    for family in FAMILIES:
        for typed in (False, True):
            for plain in (False, True):
                # Roots, or pi, beside fractions alone were rounded once
                # already.
                if family in ("roots", "pi") and not typed and not plain:
                    continue
                made = 0
                wanted = count if not plain else max(1, count // 3)
                while made < wanted:
                    r = row(rng, family, typed, plain)
                    if r is not None:
                        rows.append(r)
                        made += 1
    rows += [rational_row(rng) for _ in range(max(1, count // 3))]
    # Drawn apart, so that the rows above stay as they were.
    logs = random.Random(5164)
    for kind, wanted in (("twin", count), ("ratio", count), ("ratio_plain", max(1, count // 3))):
        made = 0
        while made < wanted:
            r = log_row(logs, kind)
            if r is not None:
                rows.append(r)
                made += 1
    rows += e_fraction_rows(max(1, count // 2))
    rows += log_fraction_rows(2 * count)
    write_rows(out, "cancelling_constant_oracle.py", "kind | expression | value", rows)


if __name__ == "__main__":
    main()
