#!/usr/bin/env python3
"""Limits, series, taylor and sums timed beside maxima.

Runs build-bench/bin/bench_limit_series and build-bench/bin/bench_sums (build
them first: tools/bench.sh, or cmake --build build-bench --target
bench_limit_series bench_sums) and maxima on the same problems, in one maxima
run, and prints the time per call of each and the ratio ours / maxima (below
1: we are faster).

  - the limit at infinity of P1/P2, Pk = k + sum over j = 1..20 of (j+k) x^j;
  - the limit of (x^20 - 1)/(x^19 - 1) at x = 1;
  - the series of sin(x) cos(x) e^x at 0 to order 10;
  - the taylor command on sin(x) cos(x) e^x to order 10 (maxima: taylor);
  - the sum of k^6 + 2k^5 - k^3 + 4k + 1 for k from 1 to n (maxima: nusum).
"""
import json
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BENCH = os.environ.get("BENCH_LIMIT_SERIES", os.path.join(ROOT, "build-bench", "bin", "bench_limit_series"))
BENCH_SUMS = os.environ.get("BENCH_SUMS", os.path.join(ROOT, "build-bench", "bin", "bench_sums"))
REPEAT = 50

MAXIMA = f"""
display2d:false$
p(k) := k + sum((j + k) * x^j, j, 1, 20)$
r: p(1) / p(2)$
t0: elapsed_run_time()$
for i thru {REPEAT} do limit(r, x, inf)$
t1: elapsed_run_time()$
for i thru {REPEAT} do limit((x^20 - 1)/(x^19 - 1), x, 1)$
t2: elapsed_run_time()$
for i thru {REPEAT} do taylor(sin(x) * cos(x) * exp(x), x, 0, 10)$
t3: elapsed_run_time()$
for i thru {REPEAT} do taylor(sin(x) * cos(x) * exp(x), x, 0, 10)$
t4: elapsed_run_time()$
for i thru {REPEAT} do nusum(k^6 + 2*k^5 - k^3 + 4*k + 1, k, 1, n)$
t5: elapsed_run_time()$
print("INFINITY", (t1 - t0) / {REPEAT})$
print("ROOT", (t2 - t1) / {REPEAT})$
print("SERIES", (t3 - t2) / {REPEAT})$
print("TAYLOR", (t4 - t3) / {REPEAT})$
print("SUM", (t5 - t4) / {REPEAT})$
"""

KEYS = {"AtInfinity": "INFINITY", "AtCommonRoot": "ROOT", "SeriesOfThree": "SERIES", "TaylorOfThree": "TAYLOR",
        "SumOfDegree6": "SUM"}


def maxima_times():
    out = subprocess.run(["maxima", "--very-quiet", "--batch-string", MAXIMA], capture_output=True, text=True,
                         check=True).stdout
    times = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 2 and parts[0] in KEYS.values():
            times[parts[0]] = float(parts[1])
    return times


def our_times():
    times = {}
    for program in (BENCH, BENCH_SUMS):
        out = subprocess.run([program, "--benchmark_format=json"], capture_output=True, text=True, check=True).stdout
        for row in json.loads(out)["benchmarks"]:
            scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[row["time_unit"]]
            for fragment, key in KEYS.items():
                if fragment in row["name"]:
                    times[key] = row["real_time"] * scale
    return times


def main():
    for program in (BENCH, BENCH_SUMS):
        if not os.path.exists(program):
            sys.exit(f"{program} not built")
    ours = our_times()
    theirs = maxima_times()
    for key, label in (("INFINITY", "limit of degree 20 at infinity"), ("ROOT", "limit of degree 20 at a root"),
                       ("SERIES", "series of three factors to order 10"),
                       ("TAYLOR", "taylor of three factors to order 10"),
                       ("SUM", "sum of a degree-6 polynomial to n")):
        if key not in theirs or theirs[key] <= 0 or key not in ours:
            print(f"{label}: time not measured")
            continue
        print(f"{label}: ours {ours[key] * 1e3:.2f} ms, maxima {theirs[key] * 1e3:.2f} ms, "
              f"ratio {ours[key] / theirs[key]:.2f}")


if __name__ == "__main__":
    main()
