#!/usr/bin/env python3
"""The 1,000-term sequence table against a peer: Python fractions (and pari-gp).

Runs bench_sequence (a(n+2) = a(n+1) + a(n)/2 from a0 = 1, a1 = 2, n = 0..999,
with running sums, differences and quotients of differences into SqResult)
and builds the same table in exact fractions in one run; pari-gp too when
`gp` is installed (exact rationals). Prints the times and the ratios
ours / peer. The goal is no slower than the fractions.

    python3 tools/sequence_vs_peer.py [--bench build-bench/bin/bench_sequence]
"""

import argparse
import json
import shutil
import subprocess
import time
from fractions import Fraction

TERMS = 1000


def ours(bench):
    out = subprocess.run([bench, "--benchmark_filter=SequenceTable1000", "--benchmark_format=json"], check=True,
                         capture_output=True, text=True).stdout
    b = json.loads(out)["benchmarks"][0]
    unit = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}[b["time_unit"]]
    return b["real_time"] * unit


def fraction_table():
    a, b = Fraction(1), Fraction(2)
    terms = [a, b]
    for _ in range(TERMS - 2):
        a, b = b, b + a / 2
        terms.append(b)
    total = Fraction(0)
    rows = []
    prev = prevdiff = None
    for t in terms:
        total += t
        diff = t - prev if prev is not None else None
        quot = diff / prevdiff if diff is not None and prevdiff not in (None, 0) else None
        rows.append((t, total, diff, quot))
        prev, prevdiff = t, diff
    return rows


def fraction_time(repeats=5):
    best = None
    for _ in range(repeats):
        start = time.perf_counter()
        fraction_table()
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


def gp_time():
    if shutil.which("gp") is None:
        return None
    script = ("t=getabstime(); a=1; b=2; s=3; p=2; d=1;"
              " for(i=2,%d, c=b+a/2; s+=c; e=c-b; q=e/d; d=e; a=b; b=c);"
              " print(getabstime()-t)\n") % (TERMS - 1)
    out = subprocess.run(["gp", "-q", "-f"], input=script, capture_output=True, text=True, check=True).stdout
    return float(out.strip().splitlines()[-1]) / 1000


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench", default="build-bench/bin/bench_sequence")
    args = parser.parse_args()
    our = ours(args.bench)
    frac = fraction_time()
    print("1000-term table        ours        fractions   ratio")
    print("a(n+2)=a(n+1)+a(n)/2   %8.4f s  %8.4f s  %6.2f" % (our, frac, our / frac))
    gp = gp_time()
    if gp is not None:
        print("pari-gp                %.4f s (ratio %.2f)" % (gp, our / max(gp, 1e-6)))


if __name__ == "__main__":
    main()
