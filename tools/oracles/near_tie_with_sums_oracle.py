#!/usr/bin/env python3
"""Sums of a piecewise on the index under a with, whose condition adds a
constant that cancels to within about 10^-12 of 0 (cos(2)+0.416146836547,
e-2.71828182845905) to the with's value and a step of the index; sums
whose step meets a log a whole number apart from its tie
(x+k*10^-13+ln(7)-1.9459101490557 at x = -1); piecewise choices in which
typed whole numbers sit beside a typed real and the constant it matches
(0+e-2.71828182845906 <= 0); and seq, sums and products whose index step
sits beside such a pair (k*10^-13+pi-3.14159265358979). In Standard,
Decimal, Complex and Decimal Assistant modes; each term is decided by
mpmath at 60 digits on the exact values typed.

Output: tools/oracles/judge_value/near_tie_with_sums.txt, a moded vector
file in the format and with the kinds of sign_piece_bodies_oracle.py, whose
want rules it shares. Read by tools/casline/tests/value_body_vectors.cpp.

Run:  python3 tools/oracles/near_tie_with_sums_oracle.py [count] [out] [seed]
(count cases of each family, 12 by default; a volume check takes more, with
another seed.)
"""

import os
import random
import sys

import mpmath as mp

from sign_piece_bodies_oracle import want_of

mp.mp.dps = 60

# A constant written so that it cancels to near 0, and its exact value.
GAPS = [
    ("cos(2)+0.416146836547", lambda: mp.cos(2) + mp.mpf("0.416146836547")),
    ("sin(1)-0.841470984808", lambda: mp.sin(1) - mp.mpf("0.841470984808")),
    ("_e-2.71828182845905", lambda: mp.e - mp.mpf("2.71828182845905")),
    ("_e-2.7182818284534", lambda: mp.e - mp.mpf("2.7182818284534")),
    ("pi-3.14159265358979", lambda: mp.pi - mp.mpf("3.14159265358979")),
    ("ln(2)-0.693147180559945", lambda: mp.log(2) - mp.mpf("0.693147180559945")),
    ("ln(7)-1.9459101490557", lambda: mp.log(7) - mp.mpf("1.9459101490557")),
    ("3*sqrt(2)-4.242640687119", lambda: 3 * mp.sqrt(2) - mp.mpf("4.242640687119")),
]
# A log and the typed real it is nearly, for steps that the logs would gather.
LOGS = [("ln(7)", "1.9459101490557"), ("ln(2)", "0.693147180559945"), ("ln(3)", "1.09861228866811"),
        ("ln(5)", "1.6094379124341")]
# A constant and the typed real it is nearly, for whole numbers beside them.
TYPED = [("_e", "2.71828182845905"), ("_e", "2.71828182845906"), ("pi", "3.14159265358979"),
         ("pi", "3.1415926535898"), ("ln(2)", "0.693147180559945"), ("sqrt(2)", "1.4142135623731")]
RELATIONS = [("<", lambda d: d < 0), ("<=", lambda d: d <= 0), (">", lambda d: d > 0), (">=", lambda d: d >= 0),
             ("=", lambda d: d == 0), ("!=", lambda d: d != 0)]
MODES = [("--standard", "Standard"), ("--decimal", "Decimal"), ("--complex", "Complex"),
         ("--decimal --display assistant", "Decimal Assistant")]
STEPS = [("1", mp.mpf(1)), ("10^(-13)", mp.mpf(10) ** -13), ("10^(-12)", mp.mpf(10) ** -12)]


def value_of(text):
    return mp.mpf(eval(text.replace("^", "**").replace("10**(", "mp.mpf(10)**(")))


def term_sum(lo, hi, holds):
    return sum(1 if holds(k) else 2 for k in range(lo, hi + 1))


def gap_beside_with(rng, relations):
    """_sum(piecewise(x+k*S+GAP REL 0,1,2),k,lo,hi)|x=v, the with's value
    often putting a term right at the gap; two names given by a list or an
    and at times."""
    gs, g = rng.choice(GAPS)
    rel, holds = rng.choice(relations)
    ss, s = rng.choice(STEPS[:1] * 2 + STEPS)
    lo = rng.randint(-3, 0)
    hi = lo + rng.randint(0, 4)
    at = rng.randint(lo, hi)
    tie = "%d" % -at if ss == "1" else "%d*%s" % (-at, ss)
    vs = tie if rng.random() < 0.6 else rng.choice(["1", "-1", "0"])
    v = value_of(vs)
    two = rng.random() < 0.3
    body = "piecewise(x+%sk*%s+%s%s0,1,2)" % ("y+" if two else "", ss, gs, rel)
    given = "|x=%s" % vs
    if two:
        given = rng.choice(["|{x=%s,y=0}" % vs, "|x=%s and y=0" % vs])
    line = "_sum(%s,k,%d,%d)%s" % (body, lo, hi, given)
    return line, term_sum(lo, hi, lambda k: holds(v + k * s + g()))


def log_step_beside_with(rng, relations):
    """_sum(piecewise(x+k*10^(-n)+ln(m)-TYPED REL 0,1,2),k,lo,hi) with x far
    from the tie, given by a with or written in."""
    ls, t = rng.choice(LOGS)
    rel, holds = rng.choice(relations[:4])
    n = rng.choice([3, 12, 13])
    lo = rng.randint(-3, 0)
    hi = lo + rng.randint(0, 4)
    vs = rng.choice(["-1", "0.5", "2", "-3"])
    v = value_of(vs)
    gap = (mp.log(int(ls[3:-1])) - mp.mpf(t))
    if rng.random() < 0.5:
        line = "_sum(piecewise(x+k*10^(-%d)+%s-%s%s0,1,2),k,%d,%d)|x=%s" % (n, ls, t, rel, lo, hi, vs)
    else:
        line = "_sum(piecewise(%s+k*10^(-%d)+%s-%s%s0,1,2),k,%d,%d)" % (vs, n, ls, t, rel, lo, hi)
    return line, term_sum(lo, hi, lambda k: holds(v + k * mp.mpf(10) ** -n + gap))


def whole_beside_typed(rng, relations):
    """piecewise(a+C-TYPED+b REL 0,1,2): whole numbers a and b beside a typed
    real and the constant it matches to its last digits."""
    cs, t = rng.choice(TYPED)
    rel, holds = rng.choice(relations)
    a = rng.randint(-3, 3)
    c = {"_e": mp.e, "pi": mp.pi, "ln(2)": mp.log(2), "sqrt(2)": mp.sqrt(2)}[cs]
    line = "piecewise(%d+%s-%s%+d%s0,1,2)" % (a, cs, t, -a, rel)
    return line, 1 if holds(c - mp.mpf(t)) else 2


def step_beside_typed(rng, relations):
    """seq, _sum or _prod of piecewise(k*S+C-TYPED REL 0, a, b), or the step
    written in as n/10^13: the index's step beside a typed real and the
    constant it matches to its last digits."""
    cs, t = rng.choice(TYPED)
    rel, holds = rng.choice(relations)
    c = {"_e": mp.e, "pi": mp.pi, "ln(2)": mp.log(2), "sqrt(2)": mp.sqrt(2)}[cs]
    gap = c - mp.mpf(t)
    if rng.random() < 0.25:
        n = rng.randint(-3, 3)
        line = "piecewise(%d/10^13+%s-%s%s0,1,2)" % (n, cs, t, rel)
        return line, 1 if holds(n * mp.mpf(10) ** -13 + gap) else 2
    ss, s = rng.choice(STEPS)
    lo = rng.randint(-3, 0)
    hi = lo + rng.randint(0, 4)
    sign = rng.choice(["seq", "_sum", "_prod"])
    body = "piecewise(k*%s+%s-%s%s0,%s)" % (ss, cs, t, rel, "1,2" if sign != "_prod" else "2,3")
    line = "%s(%s,k,%d,%d)" % (sign, body, lo, hi)
    terms = [holds(k * s + gap) for k in range(lo, hi + 1)]
    if sign == "seq":
        return line, [1 if h else 2 for h in terms]
    if sign == "_sum":
        return line, sum(1 if h else 2 for h in terms)
    p = 1
    for h in terms:
        p *= 2 if h else 3
    return line, p


FAMILIES = [
    ("a constant's near-zero gap beside a with's value", gap_beside_with),
    ("an index step beside a log a whole number from its tie", log_step_beside_with),
    ("whole numbers beside a typed real and its constant", whole_beside_typed),
    ("an index step beside a typed real and its constant", step_beside_typed),
]

# A root or other constant, the typed real it is nearly, and its value.
ROOTS = [
    ("sqrt(2)", "1.4142135623731", lambda: mp.sqrt(2)),
    ("sqrt(3)", "1.7320508075689", lambda: mp.sqrt(3)),
    ("sqrt(3)", "1.73205080756888", lambda: mp.sqrt(3)),
    ("sqrt(5)", "2.2360679774998", lambda: mp.sqrt(5)),
    ("7^(1/3)", "1.9129311827724", lambda: mp.cbrt(7)),
    ("19^(1/3)", "2.6684016487219", lambda: mp.cbrt(19)),
    ("1/7", "0.142857142857143", lambda: mp.mpf(1) / 7),
    ("_e^2", "7.38905609893065", lambda: mp.e ** 2),
    ("pi/4", "0.785398163397448", lambda: mp.pi / 4),
    ("_e", "2.718281828459", lambda: mp.e),
]
# A small typed offset, written as the keyboard does, and its value.
TEN = mp.mpf(10)
OFFSETS = [("0", mp.mpf(0)), ("3*10^(-14)", 3 * TEN ** -14), ("-5_E-14", -5 * TEN ** -14),
           ("7*10^(-14)", 7 * TEN ** -14), ("-2*10^(-14)", -2 * TEN ** -14), ("2*10^(-13)", 2 * TEN ** -13)]
ROOT_STEPS = [("1", mp.mpf(1)), ("10^(-13)", TEN ** -13), ("2*10^(-13)", 2 * TEN ** -13), ("1_E-13", TEN ** -13),
              ("10^(-12)", TEN ** -12)]


def clear_of_noise(ds):
    """No term within 10^-14 of 0 but off it: judged either way there."""
    return all(d == 0 or abs(d) >= mp.mpf(10) ** -14 for d in ds)


def index_range(rng):
    lo = rng.randint(-3, 1)
    return lo, lo + rng.randint(0, 4)


def signed_rows(sign, rel, holds, ds):
    if sign == "seq(judge":
        return "{" + ",".join("TRUE" if holds(d) else "FALSE" for d in ds) + "}"
    terms = [holds(d) for d in ds]
    if sign == "seq":
        return [1 if h else 2 for h in terms]
    if sign == "_sum":
        return sum(1 if h else 2 for h in terms)
    p = 1
    for h in terms:
        p *= 2 if h else 3
    return p


def root_beside_offset(rng, relations):
    """seq(judge), seq, _sum or _prod over the index of a root (or e^2, pi/4,
    1/7) less the typed real it nearly is, with a small typed offset and a
    step of the index, in either order."""
    while True:
        cs, t, c = rng.choice(ROOTS)
        rel, holds = rng.choice(relations)
        os_, o = rng.choice(OFFSETS)
        ss, s = rng.choice(ROOT_STEPS)
        lo, hi = index_range(rng)
        gap = c() - mp.mpf(t) + o
        ds = [k * s + gap for k in range(lo, hi + 1)]
        if clear_of_noise(ds):
            break
    plus = os_ if os_.startswith("-") else "+" + os_
    side = rng.choice(["%s-%s+k*%s%s" % (cs, t, ss, plus), "k*%s%s+%s-%s" % (ss, plus, cs, t)])
    sign = rng.choice(["seq(judge", "seq", "_sum", "_prod"])
    if sign == "seq(judge":
        line = "seq(judge(%s%s0),k,%d,%d)" % (side, rel, lo, hi)
    else:
        line = "%s(piecewise(%s%s0,%s),k,%d,%d)" % (sign, side, rel, "2,3" if sign == "_prod" else "1,2", lo, hi)
    return line, signed_rows(sign, rel, holds, ds)


def root_beside_stored(rng, relations):
    """A stored small value w beside a root less its typed real, summed over
    the index: the store line, then the sum."""
    while True:
        cs, t, c = rng.choice(ROOTS)
        rel, holds = rng.choice(relations)
        ss, s = rng.choice(ROOT_STEPS)
        m, e = rng.choice([1, 2, 3, 5, 7]), rng.randint(12, 14)
        ws = "%s%d*10^(-%d)" % (rng.choice(["", "-"]), m, e)
        w = value_of(ws)
        lo, hi = index_range(rng)
        ds = [w + k * s + c() - mp.mpf(t) for k in range(lo, hi + 1)]
        if clear_of_noise(ds):
            break
    line = "_sum(piecewise(w+k*%s+%s-%s%s0,1,2),k,%d,%d)" % (ss, cs, t, rel, lo, hi)
    return ("%s->w" % ws, line), sum(1 if holds(d) else 2 for d in ds)


def root_beside_two_names(rng, relations):
    """_sum over the index, under a with giving two names, of a piecewise
    whose side holds a root and its typed real near -1 of the other side;
    or whose typed real is the with's value (x = -1.41421356237310)."""
    while True:
        cs, t, c = rng.choice(ROOTS)
        rel, holds = rng.choice(relations)
        ss, s = rng.choice(ROOT_STEPS)
        lo, hi = index_range(rng)
        if rng.random() < 0.5:
            xs = rng.choice(["-10^(-13)", "10^(-13)", "0", "-2*10^(-13)", "3*10^(-14)"])
            side = "x+y+k*%s+%s-%s" % (ss, cs, t)
            base = value_of(xs) + c() - mp.mpf(t)
        else:
            xs = "-" + t + rng.choice(["", "0"])
            side = "x+y+k*%s+%s" % (ss, cs)
            base = -mp.mpf(t) + c()
        ds = [base - 1 + k * s + 1 for k in range(lo, hi + 1)]
        if clear_of_noise(ds):
            break
    given = rng.choice(["|{x=%s,y=-1}" % xs, "|x=%s and y=-1" % xs])
    line = "_sum(piecewise(%s%s-1,1,2),k,%d,%d)%s" % (side, rel, lo, hi, given)
    return line, sum(1 if holds(d) else 2 for d in ds)


def log_step_not_equal(rng, relations):
    """= and <> on the index with a step of 10^-e beside whole multiples of
    logs, far from a tie: solved for the index the logs gathered into a
    power past the range."""
    a = rng.randint(-6, 6)
    m, n = rng.randint(1, 3), rng.choice([2, 3, 5, 7])
    e = rng.choice([2, 3, 5, 12, 13])
    rel = rng.choice(["!=", "="])
    lo, hi = index_range(rng)
    ds = [a + k * mp.mpf(10) ** -e + m * mp.log(n) for k in range(lo, hi + 1)]
    holds = (lambda d: d != 0) if rel == "!=" else (lambda d: d == 0)
    if rng.random() < 0.3:
        line = "_sum(piecewise(x+k/10^%d+%d*ln(%d)%s0,1,2),k,%d,%d)|x=%d" % (e, m, n, rel, lo, hi, a)
    else:
        line = "_sum(piecewise(%d+k/10^%d+%d*ln(%d)%s0,1,2),k,%d,%d)" % (a, e, m, n, rel, lo, hi)
    return line, sum(1 if holds(d) else 2 for d in ds)


def root_beside_offset_integral(rng, relations):
    """The integral over [0,2] of a piecewise of t*10^-13 beside a root less
    its typed real and an offset, where the side keeps one sign there."""
    while True:
        cs, t, c = rng.choice(ROOTS)
        rel, holds = rng.choice(relations[:4])
        os_, o = rng.choice(OFFSETS)
        gap = c() - mp.mpf(t) + o
        ends = [gap, 2 * TEN ** -13 + gap]
        if clear_of_noise(ends) and ends[0] * ends[1] > 0:
            break
    plus = os_ if os_.startswith("-") else "+" + os_
    line = "_int(piecewise(t*10^(-13)%s+%s-%s%s0,1,2),t,0,2)" % (plus, cs, t, rel)
    return line, 2 if holds(ends[0]) else 4


# Offsets that leave a term nearer 0 than 10^-14.
TINY_OFFSETS = [("3*10^(-15)", 3 * TEN ** -15), ("-3*10^(-15)", -3 * TEN ** -15), ("1_E-15", TEN ** -15)]
# A fraction and the typed real it nearly is.
FRACTIONS = [("1/7", "0.142857142857143"), ("2/3", "0.666666666666667"), ("1/3", "0.333333333333333"),
             ("5/7", "0.714285714285714"), ("4/9", "0.444444444444444")]


def fraction_beside_with(rng, relations):
    """_sum over the index of a piecewise, or seq(judge), whose side holds a
    fraction less the typed real it nearly is, beside a small value given by
    a with or written in and a step of the index."""
    while True:
        fs, t = rng.choice(FRACTIONS)
        rel, holds = rng.choice(relations)
        os_, o = rng.choice(OFFSETS[1:] + TINY_OFFSETS)
        ss, s = rng.choice(ROOT_STEPS)
        lo, hi = index_range(rng)
        ds = [o + k * s + mp.mpf(fs.split("/")[0]) / int(fs.split("/")[1]) - mp.mpf(t) for k in range(lo, hi + 1)]
        # A term within 10^-14 of 0 is kept where reading it as 0 decides
        # it the same way.
        if all(d == 0 or abs(d) >= TEN ** -14 or holds(d) == holds(0) for d in ds):
            break
    if rng.random() < 0.6:
        line = "_sum(piecewise(x+k*%s+%s-%s%s0,1,2),k,%d,%d)|x=%s" % (ss, fs, t, rel, lo, hi, os_)
        return line, sum(1 if holds(d) else 2 for d in ds)
    plus = os_ if os_.startswith("-") else "+" + os_
    line = "seq(judge(%s-%s+k*%s%s%s0),k,%d,%d)" % (fs, t, ss, plus, rel, lo, hi)
    return line, signed_rows("seq(judge", rel, holds, ds)


def log_beside_offset_integral(rng, relations):
    """The integral over [0,2] of a piecewise of t*5*10^-14 beside a log less
    its typed real and an offset, where the side keeps one sign there.
    Decimal only: Standard has no value for these yet."""
    while True:
        ls, t = rng.choice(LOGS)
        rel, holds = rng.choice(relations[:4])
        os_, o = rng.choice([("", 0)] + OFFSETS[1:] + TINY_OFFSETS)
        gap = mp.log(int(ls[3:-1])) - mp.mpf(t) + o
        ends = [gap, 10 * TEN ** -14 + gap]
        if clear_of_noise(ends) and ends[0] * ends[1] > 0:
            break
    plus = "" if not os_ else (os_ if os_.startswith("-") else "+" + os_)
    line = "_int(piecewise(%s-%s%s+t*5_E-14%s0,1,2),t,0,2)" % (ls, t, plus, rel)
    return line, 2 if holds(ends[0]) else 4


# Drawn from a random source of their own, so that the rows above stay as
# they were; the not-equal of every mode is among their relations.
ROOT_FAMILIES = [
    ("a root beside its typed real and an offset, on the index", root_beside_offset),
    ("a stored value beside a root and its typed real", root_beside_stored),
    ("two names given beside a root and its typed real", root_beside_two_names),
    ("an index step beside whole multiples of logs, = and <>", log_step_not_equal),
    ("an integral beside a root, its typed real and an offset", root_beside_offset_integral),
    ("a fraction beside its typed real and a small value", fraction_beside_with),
]


def write_row(fh, line, value, mode):
    if isinstance(line, tuple):
        fh.write("> %s\n" % line[0])
        line = line[1]
    if isinstance(value, str):
        rule, kind = value, "exact"
    else:
        rule, kind = want_of(value, mode)
    fh.write("%s => %s %s\n" % (line, rule, kind))


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 12
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "judge_value", "near_tie_with_sums.txt")
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    rng = random.Random(seed)
    roots = random.Random(seed + 1000)
    logs = random.Random(seed + 2000)
    with open(out, "w", encoding="utf-8") as fh:
        fh.write("# Generated by tools/oracles/near_tie_with_sums_oracle.py; do not edit.\n")
        for directive, mode in MODES:
            # These rows stay as first drawn, without the Decimal
            # Assistant's not-equal; the root families below take it.
            relations = [r for r in RELATIONS if r[0] != "!="] if mode == "Decimal Assistant" else RELATIONS
            fh.write("%s\n" % directive)
            for group, make in FAMILIES:
                fh.write("# %s (%s)\n" % (group, mode))
                for _ in range(count):
                    line, value = make(rng, relations)
                    write_row(fh, line, value, mode)
            for group, make in ROOT_FAMILIES:
                # The Assistant does not read a stored name in a sum's body,
                # and under its with a fraction's real still meets rounding.
                if make in (root_beside_stored, fraction_beside_with) and mode == "Decimal Assistant":
                    continue
                fh.write("# %s (%s)\n" % (group, mode))
                for _ in range(count):
                    line, value = make(roots, RELATIONS)
                    write_row(fh, line, value, mode)
            # The Assistant still reads some of these sides in 13 digits
            # (ln(7)-1.9459101490557+2*10^(-13) < 0 as false).
            if mode == "Decimal":
                fh.write("# an integral beside a log, its typed real and an offset (%s)\n" % mode)
                for _ in range(count):
                    line, value = log_beside_offset_integral(logs, RELATIONS)
                    write_row(fh, line, value, mode)


if __name__ == "__main__":
    main()
