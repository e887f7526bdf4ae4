#!/usr/bin/python3
"""Histogram bins of the statistics graphs from numpy.histogram over the
bins' explicit edges. Edges are start + i*step in exact decimal arithmetic
(the data and steps have few digits, so the engine's 13-digit arithmetic
is exact on them); the bins stop with the first left edge at or above the
largest value, so that value is never on numpy's closed last edge and
every bin counts L <= x < R. Frequencies are numpy's weights.

Run with Debian's python3 and python3-numpy (/usr/bin/python3). Writes
backup/apps/statistics/windows/tests/data/histogram_vectors.txt, three
lines per case: "case START STEP", "x ..." (value:weight pairs), "bins
LEFT:COUNT ..." or "bins err N" past 155 bins."""
import os
import random
from decimal import Decimal

import numpy

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "backup", "apps", "statistics", "windows", "tests", "data",
                   "histogram_vectors.txt")


def bins_of(values, weights, start, step):
    upper = max(values)
    edges = [start]
    while True:
        if len(edges) > 155:
            return None
        if edges[-1] >= upper:
            edges.append(start + len(edges) * step)
            break
        edges.append(start + len(edges) * step)
    counts, _ = numpy.histogram([float(v) for v in values], bins=[float(e) for e in edges],
                                weights=[float(w) for w in weights])
    return list(zip(edges[:-1], counts))


def main():
    rng = random.Random(613)
    cases = [([Decimal(v) for v in "0 1 2 3".split()], None, Decimal(0), Decimal(1)),
             ([Decimal(v) for v in "0 1 2 3 3.5".split()], None, Decimal(0), Decimal(1)),
             ([Decimal(v) for v in range(1, 1001)], None, Decimal(1), Decimal(1))]
    for _ in range(30):
        n = rng.randint(1, 60)
        values = [Decimal(rng.randint(-500, 900)) / Decimal(10) for _ in range(n)]
        weights = [Decimal(rng.randint(0, 5)) for _ in range(n)] if rng.random() < 0.4 else None
        start = Decimal(rng.randint(-60, 0))
        step = Decimal(rng.choice(["0.5", "1", "2.5", "3.334", "7", "12.25"]))
        cases.append((values, weights, start, step))
    lines = ["# case START STEP / x value:weight ... / bins left:count ... (or err N); from stat_histogram_oracle.py"]
    for values, weights, start, step in cases:
        w = weights if weights is not None else [Decimal(1)] * len(values)
        result = bins_of(values, w, start, step)
        lines.append("case %s %s" % (start, step))
        lines.append("x " + " ".join("%s:%s" % (v, ww if weights is not None else "-") for v, ww in zip(values, w)))
        if result is None:
            lines.append("bins err 51")
        else:
            lines.append("bins " + " ".join("%s:%s" % (e, repr(float(c))) for e, c in result))
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
