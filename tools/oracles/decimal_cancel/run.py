#!/usr/bin/python3
"""run.py ROWS.tsv BINARY OUT.tsv: each row's casline answer beside it."""
import subprocess, sys, collections
rows = [l.rstrip("\n").split("\t") for l in open(sys.argv[1])]
groups = collections.OrderedDict()
for i, (o, t, v) in enumerate(rows): groups.setdefault(o, []).append(i)
got = [None] * len(rows)
for o, idx in groups.items():
    for i in idx:
        r = subprocess.run([sys.argv[2]] + o.split() + ["--", rows[i][1]], capture_output=True, text=True, timeout=60)
        got[i] = (r.stdout.strip() or r.stderr.strip()).replace("\n", " ")
with open(sys.argv[3], "w") as f:
    for (o, t, v), g in zip(rows, got): f.write(f"{o}\t{t}\t{v}\t{g}\n")
