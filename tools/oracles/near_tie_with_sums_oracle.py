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


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 12
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "judge_value", "near_tie_with_sums.txt")
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 5)
    with open(out, "w", encoding="utf-8") as fh:
        fh.write("# Generated by tools/oracles/near_tie_with_sums_oracle.py; do not edit.\n")
        for directive, mode in MODES:
            # The Decimal Assistant decides a not-equal on the index on a
            # road of its own, which these rows do not cover.
            relations = [r for r in RELATIONS if r[0] != "!="] if mode == "Decimal Assistant" else RELATIONS
            fh.write("%s\n" % directive)
            for group, make in FAMILIES:
                fh.write("# %s (%s)\n" % (group, mode))
                for _ in range(count):
                    line, value = make(rng, relations)
                    rule, kind = want_of(value, mode)
                    fh.write("%s => %s %s\n" % (line, rule, kind))


if __name__ == "__main__":
    main()
