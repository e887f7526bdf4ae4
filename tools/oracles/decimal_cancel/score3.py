#!/usr/bin/python3
"""score3.py BEFORE AFTER: right / held / wrong moves of the judged relations."""
import sys
from collections import Counter
def k(r): return "right" if r[2] == r[3] else ("wrong" if r[3] in ("TRUE", "FALSE") else "held")
A = [l.rstrip("\n").split("\t") for l in open(sys.argv[1])]
B = [l.rstrip("\n").split("\t") for l in open(sys.argv[2])]
for a, b in zip(A, B):
    if k(a) == "right" and k(b) != "right": print("REGRESSION", b)
    if k(b) == "wrong": print("WRONG AFTER", b)
for x, n in sorted(Counter((k(a), k(b)) for a, b in zip(A, B)).items()): print(x, n)
