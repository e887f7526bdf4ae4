#!/usr/bin/env python3
"""mod, int, intg and frac in Decimal mode of values past 13 digits.

The values are sums of 10^k (k from 10 to 20) with a typed decimal, a
fraction or an irrational constant, given directly, through a with (one
condition or two) or from a stored name; the moduli are integers, typed
decimals, fractions and irrational constants. mpmath at 60 digits gives
trunc(x), floor(x), x - trunc(x) and x - m floor(x/m), the floored modulus.

Which answer a line must give:
- the operands exact (typed decimals and fractions are): every digit of the
  13 the value rounds to;
- an irrational addend over a rational modulus (1 for int, intg and frac):
  every digit too, the rational terms reduced by the modulus first;
- an irrational modulus: the 13 digits where 64-bit bounds fix the floor
  (the quotient clear of every integer by 1E-16 of itself, and below 1E18);
  an error where the quotient is 1E19 or more, except for int and intg,
  whose 13 digits are known all the same; lines in between are left out;
- a stored modulus (pi/3->v): the value its 13 digits spell, every digit
  of the remainder of that value.

With --standard BASE NEW it is instead the volume check of the same sums
in exact commands (Standard, Real, Complex and Degree): both caslines,
sympy's value of each exact answer at 50 digits against mpmath's truth,
counts right / wrong / honest and the rows right in BASE and not in NEW.

Writes tools/oracles/numeric/decimal_number_parts.txt, no arguments:
  --decimal [options]      casline options for the lines below
  > LINE                   a line run for its effect (a store), not compared
  LINE => VALUE all        the printed decimal within one unit of the 13th
                           significant digit of VALUE: all 13 digits right;
                           RE,IM for a complex value, each part so
  LINE => VALUE sure       the printed decimal within one unit of its own
                           last digit of VALUE, or an error
  LINE => error -          the line must end in an error
read by tools/casline/tests/decimal_number_part_vectors.cpp. rows() is also used by
the volume check beside it.
"""

import os
import random
from fractions import Fraction

import mpmath

mpmath.mp.dps = 60
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
OUT = os.path.join(ROOT, "tools", "oracles", "numeric", "decimal_number_parts.txt")

# casline spelling, value, exact
ADDENDS = [("5.12", Fraction("5.12"), True), ("0.7", Fraction("0.7"), True), ("0.25", Fraction("0.25"), True),
           ("3.75", Fraction("3.75"), True), ("0.001", Fraction("0.001"), True), ("1/3", Fraction(1, 3), True),
           ("2/7", Fraction(2, 7), True),
           ("sqrt(2)", mpmath.sqrt(2), False), ("pi/7", mpmath.pi / 7, False), ("_e", mpmath.e, False)]
MODULI = [("7", Fraction(7), True), ("3", Fraction(3), True), ("1.5", Fraction("1.5"), True),
          ("2/7", Fraction(2, 7), True), ("0.3", Fraction("0.3"), True), ("-7", Fraction(-7), True),
          ("-1.5", Fraction("-1.5"), True), ("pi", mpmath.pi, False),
          ("sqrt(2)", mpmath.sqrt(2), False), ("pi/3", mpmath.pi / 3, False), ("_e", mpmath.e, False)]
MODES = ["--decimal --angle rad --real", "--decimal --angle deg --real", "--decimal --angle rad --complex"]
WIDE_KEPT, WIDE_LIMIT, WIDE_REFUSED = mpmath.mpf("1e-16"), mpmath.mpf("1e18"), mpmath.mpf("1e19")


def mpf(v):
    """An exact Fraction or an mpmath number as mpmath's."""
    if isinstance(v, Fraction):
        return mpmath.mpf(v.numerator) / v.denominator
    return mpmath.mpf(v)


def floor(v):
    return Fraction(v.numerator // v.denominator) if isinstance(v, Fraction) else mpmath.floor(v)


def sign(v):
    return (v > 0) - (v < 0)


def part(name, x, m=None):
    """The number part, exactly where x and m are Fractions."""
    if name == "mod":
        return x - m * floor(x / m)
    if name == "int":
        return floor(abs(x)) * sign(x)
    if name == "intg":
        return floor(x)
    return x - floor(abs(x)) * sign(x)


def verdict(q, exact):
    """'value', 'error' or None (too near the line to write down)."""
    if exact:
        return "value"
    q = abs(q)
    if q < WIDE_LIMIT and mpmath.floor(q * (1 - WIDE_KEPT)) == mpmath.floor(q * (1 + WIDE_KEPT)):
        return "value"
    return "error" if q >= WIDE_REFUSED else None


def value_text(v):
    v = mpf(v)
    return mpmath.nstr(v, 20, min_fixed=-5, max_fixed=8, strip_zeros=True).replace("e", "E")


def big_sum(rng):
    """±(10^k + an addend) for k = 10..20: k, the addend's text, whether it
    is exact, the sign, the value and the sum's text."""
    k = rng.randint(10, 20)
    atext, a, aexact = rng.choice(ADDENDS)
    negative = rng.random() < 1 / 3
    x = (10 ** k + a) if aexact else (mpf(10) ** k + a)
    x = -x if negative else x
    stext = f"-10^{k}-{atext}" if negative else f"10^{k}+{atext}"
    return k, atext, aexact, negative, x, stext


def rows(rng, count):
    """(mode, stores, line, truth, kind) tuples of the families; kind is
    'value', 'sure' or 'error' as in the file."""
    out = []
    while len(out) < count:
        mode = rng.choice(MODES)
        k, atext, aexact, negative, x, stext = big_sum(rng)
        name = rng.choice(["mod", "mod", "mod", "int", "intg", "frac"])
        mtext, m, mexact = rng.choice(MODULI)
        exact = aexact and (mexact or name != "mod")
        if not exact:
            x, m = mpf(x), mpf(m)
        q = x / m if name == "mod" else x
        # Over a rational modulus (1 for int, intg and frac) the sum's
        # rational terms are reduced first: the floor left is a small one.
        v = verdict(q, exact or mexact or name != "mod")
        # The whole part stands within 1 of the value: its 13 digits are
        # known where the floor is not.
        if v == "error" and name in ("int", "intg"):
            v = "value"
        if v is None:
            continue
        truth = part(name, x, m)

        def call(arg):
            return f"mod({arg},{mtext})" if name == "mod" else f"{name}({arg})"

        form = rng.choice(["direct", "with1", "with1sum", "with2", "twice", "stored"])
        stores = []
        if form == "direct":
            line = call(stext)
        elif form == "with1":
            line = f"{call('x')}|x={stext}"
        elif form == "with1sum":
            inner = f"x-10^{k}" if negative else f"x+10^{k}"
            line = f"{call(inner)}|x={'-' + atext if negative else atext}"
        elif form == "with2" and name == "mod":
            line = f"mod(x,y)|x={stext} and y={mtext}"
        elif form == "twice":
            line = f"2*{call('x')}|x={stext}"
            truth = 2 * truth
        elif form == "stored" and name == "mod" and not mexact and k <= 12:
            # The modulus read back is the value its 13 digits spell.
            stored = mpf(Fraction(mpmath.nstr(mpf(m), 13)))
            stores = [f"{mtext}->v"]
            line = f"mod({stext},v)"
            v = verdict(mpf(x) / stored, False)
            if v == "value":
                out.append((mode, stores, line, part(name, mpf(x), stored), "value"))
            continue
        else:
            continue
        if v == "error":
            out.append((mode, stores, line, truth, "error"))
        else:
            out.append((mode, stores, line, truth, "value"))
    return out


# Coefficients of 10^k in a part of a complex value: past 13 digits an
# irrational one leaves the floor to the bounds.
COEFFICIENTS = [("", Fraction(1), True), ("3*", Fraction(3), True), ("2/3*", Fraction(2, 3), True),
                ("12.25*", Fraction("12.25"), True), ("pi*", mpmath.pi, False), ("sqrt(2)*", mpmath.sqrt(2), False)]


def complex_part(rng):
    """(text, value, sure) of one part of a complex value: c*10^k plus or
    minus an addend, or a lone addend; sure where its floor is exact (its
    rational terms are reduced first)."""
    atext, a, _ = rng.choice(ADDENDS)
    if rng.random() < 0.2:
        return f"({atext})", a, True
    ctext, c, cexact = rng.choice(COEFFICIENTS)
    k = rng.randint(10, 20)
    if cexact and isinstance(a, Fraction):
        value = c * 10 ** k + a
    else:
        value = mpf(c) * mpf(10) ** k + mpf(a)
    text = f"{ctext}10^{k}+{atext}"
    if rng.random() < 1 / 3:
        value, text = -value, f"-({text})"
    return f"({text})", value, cexact



def shaped_line(rng, name, arg, truth, forms):
    """The number part of arg as a line of a form drawn from forms: alone,
    through a with, or doubled (its truth doubled too)."""
    form = rng.choice(forms)
    if form == "direct":
        return f"{name}({arg})", truth
    if form == "with1":
        return f"{name}(x)|x={arg}", truth
    return f"2*{name}({arg})", tuple(2 * t for t in truth)

def complex_rows(rng, count):
    """int, intg and frac of a complex value, each part taken by itself:
    (mode, stores, line, (re, im), kind) tuples; the value field of such a
    row is 're,im'."""
    out = []
    while len(out) < count:
        name = rng.choice(["int", "intg", "frac", "frac"])
        parts = [complex_part(rng), complex_part(rng)]
        verdicts = ["value" if sure else verdict(mpf(x), False) for _, x, sure in parts]
        if None in verdicts:
            continue
        # The whole part stands within 1 of the value: its 13 digits are
        # known where the floor is not.
        if name != "frac":
            verdicts = ["value", "value"]
        truth = tuple(part(name, x) for _, x, _ in parts)
        arg = f"{parts[0][0]}+{parts[1][0]}*_i"
        line, truth = shaped_line(rng, name, arg, truth, ["direct", "with1", "twice"])
        kind = "error" if "error" in verdicts else "value"
        out.append(("--decimal --angle rad --complex", [], line, truth, kind))
    return out


DEGREE_COMPLEX_MODE = "--decimal --angle deg --complex"
ASSISTANT_MODE = "--decimal --angle deg --real --display assistant"
TRIG = {"sin": mpmath.sin, "cos": mpmath.cos, "tan": mpmath.tan}


def degree_angle(rng):
    """(text, degrees) of an angle whose sine, cosine and tangent are
    irrational: a whole number or a fraction, off the multiples of 15."""
    while True:
        if rng.random() < 0.5:
            angle = Fraction(rng.randint(-359, 359))
        else:
            angle = Fraction(rng.randint(-3000, 3000), rng.choice([3, 7, 11, 13]))
        if angle.denominator == 1 and angle.numerator % 15 == 0:
            continue
        text = str(angle.numerator) if angle.denominator == 1 else f"{angle.numerator}/{angle.denominator}"
        return (f"({text})" if angle < 0 else text), angle


def degree_trig_part(rng):
    """(text, value) of one part of a complex value: sin, cos or tan of an
    angle in degrees times 10^k, with a typed addend or not; or a lone
    addend."""
    atext, a, _ = rng.choice(ADDENDS[:7])
    if rng.random() < 0.15:
        return f"({atext})", a
    fname = rng.choice(list(TRIG))
    angletext, angle = degree_angle(rng)
    k = rng.randint(0, 14)
    value = TRIG[fname](mpf(angle) * mpmath.pi / 180) * mpf(10) ** k
    text = f"{fname}({angletext})*10^{k}"
    if rng.random() < 0.5:
        value, text = value + mpf(a), f"{text}+{atext}"
    if rng.random() < 1 / 3:
        value, text = -value, f"-({text})"
    return f"({text})", value


def degree_complex_rows(rng, count):
    """int, intg and frac in degrees of a complex value whose parts hold
    sin, cos or tan: each part's 13 digits come from the bounds of the
    exact angle, as a real one's do."""
    out = []
    while len(out) < count:
        name = rng.choice(["int", "intg", "frac", "frac", "frac"])
        parts = [degree_trig_part(rng), degree_trig_part(rng)]
        truth = tuple(part(name, x) for _, x in parts)
        arg = f"{parts[0][0]}+{parts[1][0]}*_i"
        line, truth = shaped_line(rng, name, arg, truth, ["direct", "direct", "with1", "twice"])
        out.append((DEGREE_COMPLEX_MODE, [], line, truth, "value"))
    return out


# ---- exact commands: the same sums, the answer exact ----------------------

STANDARD_MODES = ["--standard --angle rad --real", "--standard --angle deg --real", "--standard --angle rad --complex"]


def standard_rows(rng, count):
    """(mode, line, truth) of mod, int, intg and frac of 10^k plus an addend
    in exact commands. Over a rational modulus (1 for int, intg and frac)
    the floor is exact: the rational terms reduce exactly and leave a small
    floor (intg(10^14+sqrt(2)) was Overflow for 100000000000001); over an
    irrational modulus past 13 digits Overflow is the honest answer."""
    out = []
    while len(out) < count:
        mode = rng.choice(STANDARD_MODES)
        k, atext, aexact, negative, x, stext = big_sum(rng)
        name = rng.choice(["mod", "int", "intg", "frac"])
        mtext, m, mexact = rng.choice(MODULI)
        if name == "mod" and not mexact:
            continue
        if not aexact:
            x = mpf(x)
        line = f"mod({stext},{mtext})" if name == "mod" else f"{name}({stext})"
        out.append((mode, line, part(name, x, m)))
    return out


def exact_value(text):
    """The printed exact answer at 50 digits, or None for an error or a
    form that is not a number."""
    import sympy
    t = text.strip().replace("\u2212", "-")
    if not t or t.startswith("ERROR") or "\u222b" in t:
        return None
    for mark, name in (("\u00d7", "*"), ("^", "**"), ("\u03c0", "pi"), ("\u212f", "E"), ("\u2147", "E"),
                       ("\u2148", "I"), ("\u1d07", "e")):
        t = t.replace(mark, name)
    try:
        v = sympy.sympify(t, locals={"E": sympy.E, "pi": sympy.pi, "I": sympy.I}).evalf(50)
    except (sympy.SympifyError, SyntaxError, TypeError):
        return None
    if v.free_symbols:
        return None
    return mpmath.mpf(str(sympy.re(v)))


def judge_exact(text, truth):
    """'right', 'honest' (an error) or 'wrong'."""
    if text.startswith("ERROR"):
        return "honest"
    v = exact_value(text)
    if v is None:
        return "wrong"
    w = mpf(truth)
    return "right" if abs(v - w) <= max(abs(w), 1) * mpmath.mpf(10) ** -40 else "wrong"


def run_lines(binary, mode, lines):
    import subprocess
    done = subprocess.run([binary] + mode.split(), input="\n".join(lines) + "\n", capture_output=True,
                          text=True, timeout=600)
    out = done.stdout.split("\n")[:-1]
    return out if len(out) == len(lines) else [None] * len(lines)


def standard_volume(base, mine, count=1500):
    """Both caslines on the exact rows: counts and the rows right in base
    and not in mine."""
    with mpmath.workdps(60):
        rows_ = standard_rows(random.Random(14164), count)
    counts = {"base": {}, "mine": {}}
    regressions = []
    for mode in STANDARD_MODES:
        block = [r for r in rows_ if r[0] == mode]
        lines = [r[1] for r in block]
        shown = {name: run_lines(binary, mode, lines) for name, binary in (("base", base), ("mine", mine))}
        for i, (_, line, truth) in enumerate(block):
            verdicts = {}
            for name in ("base", "mine"):
                text = shown[name][i] or ""
                verdicts[name] = judge_exact(text, truth)
                counts[name][verdicts[name]] = counts[name].get(verdicts[name], 0) + 1
            if verdicts["base"] == "right" and verdicts["mine"] != "right":
                regressions.append((mode, line, shown["base"][i], shown["mine"][i]))
            if verdicts["base"] != "right" and verdicts["mine"] == "right":
                print("MENDED %s | %s | base %s | now %s" % (mode, line, shown["base"][i], shown["mine"][i]))
            if verdicts["mine"] == "wrong":
                print("WRONG %s | %s | now %s" % (mode, line, shown["mine"][i]))
    for name in ("base", "mine"):
        print(name, " ".join("%s %d" % kv for kv in sorted(counts[name].items())))
    for r in regressions:
        print("REGRESSION %s | %s | base %s | now %s" % r)
    print("lines:", len(rows_), "regressions:", len(regressions))


def main():
    import sys
    if len(sys.argv) > 3 and sys.argv[1] == "--standard":
        standard_volume(sys.argv[2], sys.argv[3])
        return
    rng = random.Random(13124)
    lines = ["# Generated by tools/oracles/decimal_number_parts_oracle.py; do not edit.",
             "# mod, int, intg and frac past 13 digits: each printed digit right, errors where no floor is sure"]
    # Assistant display takes the same exact values where they are numbers;
    # through a with it shows the forms as written.
    assistant = [(ASSISTANT_MODE,) + row[1:] for row in rows(random.Random(6131), 600)
                 if "|" not in row[2] and not row[2].startswith("2*") and not row[1]]
    every = (rows(rng, 700) + complex_rows(random.Random(7123), 240) + degree_complex_rows(random.Random(5165), 200) +
             assistant)
    for mode in MODES + [DEGREE_COMPLEX_MODE, ASSISTANT_MODE]:
        lines += ["", mode]
        for row_mode, stores, line, truth, kind in every:
            if row_mode != mode:
                continue
            lines += [f"> {s}" for s in stores]
            if kind == "error":
                lines.append(f"{line} => error -")
            else:
                shown = ",".join(value_text(t) for t in truth) if isinstance(truth, tuple) else value_text(truth)
                lines.append(f"{line} => {shown} " + ("sure" if kind == "sure" else "all"))
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
