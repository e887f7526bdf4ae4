#!/usr/bin/env python3
"""Times the gcd of two expanded degree-30 products beside maxima.

The problem is the one of bench/bench_poly_gcd.cpp (BM_GcdOfExpandedTrees
Degree30): gcd((x+1)^10 (x-2)^10 (x+3)^10, (x+1)^10 (x+5)^10 (x-7)^10),
both operands expanded first. Our time per call comes from the benchmark
program; maxima runs the gcd N times in one session, and a session that
only expands the operands is taken off, so both figures are the cost of
one gcd. Prints both times and the ratio ours / maxima (goal: 1 or less).

usage: poly_gcd_vs_maxima.py [--bench build-bench/bin/bench_poly_gcd] [--repeat N]
"""

import argparse
import json
import subprocess
import sys
import time


def maxima_seconds(repeat, with_gcd):
    body = "gcd(a, b)" if with_gcd else "0"
    program = (
        "display2d:false$ a: expand((x+1)^10*(x-2)^10*(x+3)^10)$ b: expand((x+1)^10*(x+5)^10*(x-7)^10)$ "
        f"for i thru {repeat} do {body}$ quit()$"
    )
    start = time.perf_counter()
    done = subprocess.run(["maxima", "--very-quiet", "--batch-string", program], capture_output=True, text=True)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit("maxima failed: " + done.stderr.strip()[:300])
    return elapsed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench", default="build-bench/bin/bench_poly_gcd")
    parser.add_argument("--repeat", type=int, default=200)
    args = parser.parse_args()
    done = subprocess.run([args.bench, "--benchmark_filter=GcdOfExpandedTrees", "--benchmark_format=json"],
                          capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("benchmark failed: " + done.stderr.strip()[:300])
    row = json.loads(done.stdout)["benchmarks"][0]
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[row["time_unit"]]
    ours = row["real_time"] * scale
    theirs = (maxima_seconds(args.repeat, True) - maxima_seconds(args.repeat, False)) / args.repeat
    print(f"{'problem':32} {'ours':>10} {'maxima':>10} {'ratio':>7}")
    print(f"{'gcd of two degree-30 products':32} {ours * 1e3:>8.3f}ms {theirs * 1e3:>8.3f}ms {ours / theirs:>7.2f}")


if __name__ == "__main__":
    main()
