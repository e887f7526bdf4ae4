#!/usr/bin/python3
"""score.py BEFORE.tsv AFTER.tsv: right/wrong/held counts and the moves."""
import sys, re
def num(t):
    return float(t.replace("ᴇ", "e"))
def kind(v, g):
    if g == v: return "right"
    # One unit in the 13th digit: the rounding of the last digit kept.
    try:
        a, b = num(v), num(g)
        if a != 0 and abs(a - b) <= abs(a) * 1.01e-12: return "ulp"
    except ValueError:
        pass
    if re.fullmatch(r"-?[0-9.]+(ᴇ[-+]?[0-9]+)?", g): return "wrong"
    return "held"
A = [l.rstrip("\n").split("\t") for l in open(sys.argv[1])]
B = [l.rstrip("\n").split("\t") for l in open(sys.argv[2])]
from collections import Counter
c = Counter()
for a, b in zip(A, B):
    ka, kb = kind(a[2], a[3]), kind(b[2], b[3])
    c[(ka, kb)] += 1
    if ka in ("right", "ulp") and kb not in ("right", "ulp") or (ka == "right" and kb == "ulp"): print("REGRESSION", b)
    if kb == "wrong": print("WRONG AFTER", b)
for k, n in sorted(c.items()): print(k, n)
