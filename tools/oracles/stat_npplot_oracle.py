#!/usr/bin/python3
"""Normal probability plot of the statistics graphs: the data sorted
ascending against scipy.stats.norm.ppf((2j - 1) / 2n), j = 1 .. n.

Run with Debian's python3 and python3-scipy (/usr/bin/python3). Writes
backup/apps/statistics/windows/tests/data/npplot_vectors.txt, two lines per
case: "x ..." (the data in list order) and "z SORTED:SCORE ...".
"""
import os
import random

from scipy.stats import norm

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "backup", "apps", "statistics", "windows", "tests", "data",
                   "npplot_vectors.txt")


def main():
    rng = random.Random(20261213)
    cases = [[5, 1, 4, 2, 3], [2.5, -1], [-1, 7, 7, 0.25, 3, -4.5, 12, 8, 1, 1]]
    for n in (12, 40, 101):
        cases.append([round(rng.gauss(10, 3), 2) for _ in range(n)])
    with open(OUT, "w") as fh:
        for data in cases:
            n = len(data)
            fh.write("x " + " ".join(repr(v) for v in data) + "\n")
            scores = [norm.ppf((2 * j - 1) / (2 * n)) for j in range(1, n + 1)]
            fh.write("z " + " ".join(f"{v!r}:{z!r}" for v, z in zip(sorted(data), scores)) + "\n")


if __name__ == "__main__":
    main()
