#!/usr/bin/python3
"""score2.py BEFORE AFTER: right / Overflow / wrong moves of the quadratics."""
import sys
from collections import Counter
def k(r): return "right" if r[2] == r[3] else ("overflow" if "Overflow" in r[3] else "wrong")
A = [l.rstrip("\n").split("\t") for l in open(sys.argv[1])]
B = [l.rstrip("\n").split("\t") for l in open(sys.argv[2])]
c = Counter((k(a), k(b)) for a, b in zip(A, B))
for a, b in zip(A, B):
    if k(a) == "right" and k(b) != "right": print("REGRESSION", b)
    if k(b) == "wrong": print("WRONG AFTER", b)
for x, n in sorted(c.items()): print(x, n)
