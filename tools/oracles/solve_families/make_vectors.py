#!/usr/bin/env python3
"""Writes vectors.txt from the JSON files of a run_all.sh folder: every
line whose status changed between the old and the new casline, and every
tenth of the rest, as
  family | line | old status | new status | new output
Run:  python3 make_vectors.py OUTDIR > vectors.txt
"""
import glob, json, os, sys
os.chdir(sys.argv[1])
print('# family | line | old status | new status | new output')
for old in sorted(glob.glob('*_old.json')):
    A = json.load(open(old)); B = json.load(open(old.replace('_old', '_new')))
    fam = old[:-9]
    for i, k in enumerate(sorted(A)):
        a = A[k][0]; b, out = B.get(k, ('missing', ''))
        if a != b or i % 10 == 0:
            print(' | '.join([fam, k, a, b, out[:300]]))
