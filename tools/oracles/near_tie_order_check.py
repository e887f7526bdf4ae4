#!/usr/bin/env python3
"""Volume check of max, min, median and the quartiles on values that agree
to 13 digits or more: an irrational constant (pi, e, roots, logarithms)
beside a rational or typed decimal cut from it at 13 to 17 digits, just
above or just below it, with plain lists and with frequency lists, in
Standard, Decimal and Assistant display. mpmath at 60 digits decides the
order; the truth is the value the order picks (the mean of two for an even
sample), and a line is right when casline prints it as it prints the
truth typed alone.

A line is right, wrong, or honest (an error shown, or the command left
standing). Given a second casline (the one before a change) it also lists
the lines right there and not right in the first.

With --write it writes tools/oracles/algebra/near_tie_order.txt in the
vector format of oracle_vectors.cpp: Standard lines of the form
"command-(truth) => () 0" under a tolerance of 1e-15, so that a pick of the
wrong neighbour (which differs by less than 1e-13) fails.

Run:  python3 tools/oracles/near_tie_order_check.py build/bin/casline [old/casline] [--write]
"""

import collections
import os
import random
import subprocess
import sys
from decimal import Decimal
from fractions import Fraction

import mpmath

mpmath.mp.dps = 60
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "algebra", "near_tie_order.txt")
SEED = 20261218
MODES = {"standard": [], "decimal": ["--decimal"], "assistant": ["--display", "assistant"]}

CONSTS = [("pi", mpmath.pi), ("_e", mpmath.e), ("pi/4", mpmath.pi / 4), ("_e^2", mpmath.e ** 2)]
CONSTS += [("sqrt(%d)" % k, mpmath.sqrt(k)) for k in (2, 3, 5, 7, 10, 11)]
CONSTS += [("ln(%d)" % k, mpmath.log(k)) for k in (2, 3, 7, 10)]


def cut(value, digits, off):
    """A decimal near value with the given significant digits, off units
    from the nearest: its text as a rational and as a typed decimal."""
    e = int(mpmath.floor(mpmath.log10(abs(value))))
    k = int(mpmath.nint(value / mpmath.mpf(10) ** (e - digits + 1))) + off
    scale = e - digits + 1
    exact = Fraction(k) * Fraction(10) ** scale
    rational = "%d/10^%d" % (k, -scale) if scale < 0 else str(exact)
    return rational, format(Decimal(k).scaleb(scale), "f"), exact


class Item:
    def __init__(self, text, typed, value):
        self.text, self.typed, self.value = text, typed, value


def mp_of(x):
    return mpmath.mpf(x.numerator) / x.denominator if isinstance(x, Fraction) else x


def sample(rng):
    """Two close values and a few plain integers around them."""
    name, c = rng.choice(CONSTS)
    digits = rng.choice([13, 14, 15, 15, 16, 17])
    off = rng.choice([-1, 0, 0, 1])
    rational, typed, exact = cut(c, digits, off)
    if mp_of(exact) == c:
        return None
    close = [Item(name, name, c), Item(rational, typed, mp_of(exact))]
    rng.shuffle(close)
    floor = int(mpmath.floor(c))
    others = [Item(str(v), str(v), mpmath.mpf(v)) for v in rng.sample(range(floor - 3, floor + 5), rng.randint(1, 3))]
    return close, others


def lst(items, decimal):
    return "{" + ",".join(i.typed if decimal else i.text for i in items) + "}"


def order_stats(sorted_items):
    n = len(sorted_items)

    def med(part):
        m = len(part)
        return [part[m // 2]] if m % 2 else [part[m // 2 - 1], part[m // 2]]

    h = n // 2
    return {"median": med(sorted_items), "Q\u2081": med(sorted_items[:h]) if n > 1 else sorted_items,
            "Q\u2083": med(sorted_items[n - h:]) if n > 1 else sorted_items}


def truth_value(picked):
    return sum((p.value for p in picked), mpmath.mpf(0)) / len(picked)


def round13(value):
    """The value's 13 significant digits as casline prints them."""
    if value == 0:
        return "0"
    text = mpmath.nstr(value, 13, min_fixed=-4, max_fixed=14, strip_zeros=True)
    return text


def printed_number(text):
    try:
        return mpmath.mpf(text.replace("\u1d07", "e").replace("ᴇ", "e"))
    except (ValueError, TypeError):
        return None


def stepped(picked):
    """The Decimal mean in the engine's arithmetic: each value a 13-digit
    decimal (a typed decimal as typed), the sum and the halving each
    rounded to 13 digits, half up."""
    import decimal as dm
    ctx = dm.Context(prec=13, rounding=dm.ROUND_HALF_UP)
    values = [Decimal(p.typed) if p.typed != p.text else ctx.create_decimal(mpmath.nstr(p.value, 30)) for p in picked]
    if len(values) == 1:
        return mpmath.mpf(str(ctx.plus(values[0])))
    return mpmath.mpf(str(ctx.divide(ctx.add(values[0], values[1]), 2)))


def truth_text(picked, decimal):
    texts = [p.typed if decimal else p.text for p in picked]
    return texts[0] if len(texts) == 1 else "(%s+%s)/2" % (texts[0], texts[1])


def rows(rng, count):
    """(command for Standard, command for Decimal, truth for each)."""
    out = []
    while len(out) < count:
        drawn = sample(rng)
        if drawn is None:
            continue
        close, others = drawn
        a, b = close
        big, small = (a, b) if a.value > b.value else (b, a)
        kind = rng.choice(["max2", "min2", "maxl", "minl", "stat", "statf"])
        if kind in ("max2", "min2"):
            f = kind[:3]
            picked = [big if f == "max" else small]
            cmd = lambda dec: "%s(%s,%s)" % (f, a.typed if dec else a.text, b.typed if dec else b.text)
        elif kind in ("maxl", "minl"):
            f = kind[:3]
            items = close + others
            rng.shuffle(items)
            pick = max(items, key=lambda i: i.value) if f == "max" else min(items, key=lambda i: i.value)
            picked = [pick]
            cmd = lambda dec, items=items, f=f: "%s(%s)" % (f, lst(items, dec))
        else:
            items = close + others
            rng.shuffle(items)
            stat = rng.choice(["median", "Q\u2081", "Q\u2083"])
            if kind == "statf":
                freqs = [rng.choice([1, 1, 2, 3]) for _ in items]
                expanded = [i for i, f in zip(items, freqs) for _ in range(f)]
                picked = order_stats(sorted(expanded, key=lambda i: i.value))[stat]
                fl = "{" + ",".join(map(str, freqs)) + "}"
                cmd = lambda dec, items=items, stat=stat, fl=fl: "%s(%s,%s)" % (stat, lst(items, dec), fl)
            else:
                picked = order_stats(sorted(items, key=lambda i: i.value))[stat]
                cmd = lambda dec, items=items, stat=stat: "%s(%s)" % (stat, lst(items, dec))
            if len(picked) == 2 and picked[0] is picked[1]:
                picked = picked[:1]
        out.append((kind, cmd(False), cmd(True), truth_text(picked, False), truth_text(picked, True),
                    truth_value(picked), stepped(picked)))
    return out


def run(exe, options, lines):
    res = subprocess.run([exe] + options, input="\n".join(lines) + "\n", capture_output=True, text=True, timeout=600)
    got = res.stdout.split("\n")[:len(lines)]
    return got + ["<<no answer>>"] * (len(lines) - len(got))


def judge(exe, table):
    """mode -> list of (line, verdict, printed)."""
    verdicts = {}
    for mode, options in MODES.items():
        dec = mode == "decimal"
        lines = [r[2] if dec else r[1] for r in table]
        truths = [r[4] if dec else r[3] for r in table]
        got = run(exe, options, lines)
        want = run(exe, options, truths)
        # The Assistant display leaves sums as written: a printed answer is
        # also right where Standard mode finds it equal to the truth.
        same = run(exe, [], ["(%s)-(%s)" % (g, r[3]) for g, r in zip(got, table)])
        out = []
        for line, g, w, z, r in zip(lines, got, want, same, table):
            # A Decimal answer is the truth rounded once to 13 digits.
            shown = printed_number(g) if dec else None
            if g == w or (not dec and z == "0") or (shown is not None and shown in (mpmath.mpf(round13(r[5])), r[6])):
                v = "right"
            elif "ERROR" in g or g.startswith(("max(", "min(", "median(", "Q")):
                v = "honest"
            else:
                v = "wrong"
            out.append((line, v, g, w))
        verdicts[mode] = out
    return verdicts


# A Decimal answer counts right as the truth rounded once or as the
# engine's own 13-digit steps give it (the mean of two shown values).


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    write = "--write" in sys.argv
    if not args:
        sys.exit(__doc__)
    table = rows(random.Random(SEED), 700)
    new = judge(args[0], table)
    old = judge(args[1], table) if len(args) > 1 else None
    regressions = 0
    for mode in MODES:
        counts = collections.Counter(v for _, v, _, _ in new[mode])
        line = "%-9s %4d lines: right %d, wrong %d, honest %d" % (mode, len(table), counts["right"],
                                                                   counts["wrong"], counts["honest"])
        if old:
            oc = collections.Counter(v for _, v, _, _ in old[mode])
            line += "   (before: right %d, wrong %d, honest %d)" % (oc["right"], oc["wrong"], oc["honest"])
        print(line)
        for (ln, v, g, w) in new[mode]:
            if v == "wrong":
                print("  wrong: %s -> %s (truth %s)" % (ln, g, w))
        if old:
            for (ln, v, g, w), (_, ov, og, _) in zip(new[mode], old[mode]):
                if ov == "right" and v != "right":
                    regressions += 1
                    print("  REGRESSION: %s -> %s (was %s)" % (ln, g, og))
    print("regressions: %d" % regressions)
    if write:
        keep = old["standard"] if old else new["standard"]
        lines = ["# Generated by tools/oracles/near_tie_order_check.py --write; do not edit.",
                 "# max, min, median and quartiles of a constant beside a rational that agrees with it",
                 "# to 13-17 digits: the command less the value mpmath's order picks is 0",
                 "@tol 1e-15"]
        for n, ((_, v, _, _), row) in enumerate(zip(keep, table)):
            if v == "right" and n % 10:
                continue
            lines.append("%s-(%s) => () 0" % (row[1], row[3]))
        with open(OUT, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        print("%s: %d lines" % (OUT, len(lines)))


if __name__ == "__main__":
    main()
