"""Runs rows (family, options, line, truth) through a casline, one process
per set of options, and gives the answers in row order."""

import collections
import os
import subprocess


def run(exe, rows):
    out = [""] * len(rows)
    groups = collections.defaultdict(list)
    for i, r in enumerate(rows):
        groups[r[1]].append(i)
    env = dict(os.environ, LD_LIBRARY_PATH=os.path.dirname(os.path.abspath(exe)))
    for mode, idx in groups.items():
        for start in range(0, len(idx), 400):
            chunk = idx[start:start + 400]
            text = "\n".join(rows[i][2] for i in chunk) + "\n"
            lines = subprocess.run([exe] + mode.split(), input=text, capture_output=True, text=True,
                                   env=env, timeout=600).stdout.split("\n")
            for k, i in enumerate(chunk):
                out[i] = lines[k] if k < len(lines) else ""
    return out
