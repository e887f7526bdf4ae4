#!/usr/bin/python3
"""Rows kept from the edge volume runs: every one not right in some build, plus a 3 % sample.
usage: gsolve_edge_volume_rows.py OUT.jsonl RUN.json..."""
import json, random, sys
out = open(sys.argv[1], "w")
rng = random.Random(14)
n = 0
for fn in sys.argv[2:]:
    for r in json.load(open(fn)):
        bad = any(r[b][0] != "right" for b in ("base", "lead", "mine"))
        if bad or rng.random() < 0.03:
            row = {k: r[k] for k in ("fam", "deg", "f", "lo", "hi", "truth")}
            row.update({b: r[b][:2] for b in ("base", "lead", "mine")})
            out.write(json.dumps(row) + "\n"); n += 1
print(n)
