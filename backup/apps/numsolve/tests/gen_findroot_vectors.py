#!/usr/bin/env python3
"""Writes findroot_vectors.txt: equations for Numeric Solve with a start
value and the root mpmath's findroot reaches from it (30 digits), one row
per line: equation | start | root. Angles are in radians. Rerun after
changing a row: python3 gen_findroot_vectors.py > findroot_vectors.txt"""
import mpmath

mpmath.mp.dps = 40

ROWS = [
    # (calculator spelling, Python function of x whose root is wanted, start)
    ("x^2=2", lambda x: x**2 - 2, 1),
    ("x^2=2", lambda x: x**2 - 2, -1),
    ("cos(x)=x", lambda x: mpmath.cos(x) - x, 0),
    ("ⅇ^(x)=3x", lambda x: mpmath.exp(x) - 3 * x, 0),
    ("ⅇ^(x)=3x", lambda x: mpmath.exp(x) - 3 * x, 2),
    ("x^3-2x-5=0", lambda x: x**3 - 2 * x - 5, 2),
    ("sin(x)=1/2", lambda x: mpmath.sin(x) - mpmath.mpf(1) / 2, 0),
]

print("# equation | start | root (mpmath findroot, radians)")
for text, f, start in ROWS:
    root = mpmath.findroot(f, mpmath.mpf(start))
    print(f"{text} | {start} | {mpmath.nstr(root, 30)}")
