#!/usr/bin/env python3
"""Volume check of the sequence sums of the Sequence history as a person
uses them: kitdemo's graph demo, a recursive sequence and its start values
seeded, the history window opened, the sum key, ",lower,upper)" typed and
EXE; the answer is read from the history's edit line. The truth is the
exact sum in rational arithmetic.

A line is right when the shown value is within 1e-9 of the truth
(relative), and equal to it where it is shown as exact (a whole number or
a fraction); an error is honest only when the truth leaves the real range
(1e100).

Prints counts; with a second kitdemo (the one before a change) also the
lines right there and not right in the first.

Run:  python3 tools/oracles/sequence_sum_volume_check.py build/bin/kitdemo [old/kitdemo] [--n 220] [--seed 1]
"""

import random
import re
import sys
import tempfile
from fractions import Fraction

from graph_integral_volume_check import run  # one kitdemo script, the edit line read back

ONE_TERM = [  # a_{n+1} from a_n (setup flag 30 = 0, kind 3136)
    ("2*a_n+1", lambda a: 2 * a + 1),
    ("a_n+3", lambda a: a + 3),
    ("a_n/2+1", lambda a: a / 2 + 1),
    ("3*a_n-2", lambda a: 3 * a - 2),
    ("(a_n+5)/3", lambda a: (a + 5) / 3),
    ("-2*a_n+7", lambda a: -2 * a + 7),
]
TWO_TERM = [  # a_{n+2} from a_{n+1} and a_n (setup flag 30 = 2, kind 3138)
    ("a_n1+a_n", lambda a1, a: a1 + a),
    ("a_n1-a_n", lambda a1, a: a1 - a),
    ("2*a_n1+a_n", lambda a1, a: 2 * a1 + a),
    ("a_n1+2*a_n", lambda a1, a: a1 + 2 * a),
    ("(a_n1+a_n)/2", lambda a1, a: (a1 + a) / 2),
]


def exact_sum(two, f, starts, lo, hi):
    terms = [Fraction(s) for s in starts]
    while len(terms) <= hi:
        terms.append(f(terms[-1], terms[-2]) if two else f(terms[-1]))
    return sum(terms[lo:hi + 1])


def script(two, text, starts, lo, hi):
    lines = ["demo graph", f"seed sequence 1 {3138 if two else 3136} {text}"]
    lines += [f"seed start 1 {k} {v}" for k, v in enumerate(starts)]
    lines += [f"seed flag 30 {2 if two else 0}", "seed real E445 0", "seed real E446 10", "command 216",
              "command 3182", "command 3170", f"type ,{lo},{hi})", "key 13", "expect text 2623 zzz"]
    return "\n".join(lines) + "\n"


def parse(t):
    if t is None:
        return None
    t = t.replace("(", "").replace(")", "").replace("\xee\x03", "e").replace("\xe1\xb4\x87", "e").replace("\xe2\x88\x92", "-")
    m = re.fullmatch(r"(-?\d+)/(\d+)", t)
    if m:
        return Fraction(int(m.group(1)), int(m.group(2)))
    try:
        return Fraction(t)
    except (ValueError, ZeroDivisionError):
        return None


def exact_form(t):
    """Whether a shown answer reads as exact: a whole number or a fraction,
    no decimal point and no exponent."""
    return t is not None and not re.search(r"[.eE]|\xee\x03|\xe1\xb4\x87", t)


def judge(v, ref, shown=None):
    if abs(ref) >= Fraction(10) ** 100:
        return "right" if v is not None and abs(v - ref) <= abs(ref) / 10**9 else "honest"
    # An answer shown as exact must be the exact sum (Standard mode reads
    # a 13-digit sum as the fraction of its digits).
    if v is not None and exact_form(shown) and v != ref:
        return "wrong"
    return "right" if v is not None and abs(v - ref) <= max(abs(ref), 1) / 10**9 else "wrong"


def main():
    args = sys.argv[1:]
    n = int(args[args.index("--n") + 1]) if "--n" in args else 220
    seed = int(args[args.index("--seed") + 1]) if "--seed" in args else 1
    bins = [a for a in args if not a.startswith("--") and not a.isdigit()]
    rnd = random.Random(seed)
    counts = {b: {"right": 0, "wrong": 0, "honest": 0} for b in bins}
    regress = 0
    with tempfile.TemporaryDirectory() as tmp:
        for _ in range(n):
            two = rnd.random() < 0.5
            text, f = rnd.choice(TWO_TERM if two else ONE_TERM)
            starts = [rnd.choice([0, 1, 2, -1, 3, 0.5, 5]) for _ in range(2 if two else 1)]
            lo = rnd.choice([0, 0, 1, 2, rnd.randrange(0, 40)])
            hi = lo + rnd.choice([0, 1, 5, 10, rnd.randrange(0, 120), rnd.randrange(100, 320)])
            ref = exact_sum(two, f, starts, lo, hi)
            text_script = script(two, text, starts, lo, hi)
            verdicts = []
            for kd in bins:
                shown = run(kd, text_script, tmp)
                verdict = judge(parse(shown), ref, shown)
                counts[kd][verdict] += 1
                verdicts.append(verdict)
                if verdict != "right":
                    print(verdict.upper(), kd, text, starts, lo, hi, repr(shown), "%.15g" % float(ref))
            if len(verdicts) == 2 and verdicts[1] == "right" and verdicts[0] != "right":
                regress += 1
    for kd in bins:
        c = counts[kd]
        print(f"{kd}: {c['right']} right, {c['wrong']} wrong, {c['honest']} honest errors")
    if len(bins) == 2:
        print(f"right in {bins[1]} and not in {bins[0]}: {regress}")


if __name__ == "__main__":
    main()
