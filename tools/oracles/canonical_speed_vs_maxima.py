#!/usr/bin/env python3
"""Canonical sums and products timed beside maxima.

Runs build-bench/bin/bench_canonical (build it first: tools/bench.sh, or
cmake --build build-bench --target bench_canonical) and maxima on the same
two problems, in one maxima run, and prints the time per call of each and
the ratio ours / maxima (below 1: we are faster).

  - the sum of x^(i mod 100) for i = 1..1000 (1000 terms, 100 classes);
  - the product of n_(i mod 20)^(i mod 5 + 1) for i = 1..200 with twenty
    names (200 factors, twenty bases).

maxima's side simplifies the same unsimplified operand list with
apply("+", ...) / apply("*", ...), repeated to get a measurable time.
"""
import json
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BENCH = os.path.join(ROOT, "build-bench", "bin", "bench_canonical")
REPEAT = 200

MAXIMA = f"""
display2d:false$
names: [a,b,c,d,e1,f,g,h,j,k,l,m,n,o,p,q,r,s,t,u]$
terms: makelist(x^mod(i,100), i, 1, 1000)$
factors: makelist(names[mod(i,20)+1]^(mod(i,5)+1), i, 1, 200)$
/* unsimplified operand lists: simp off while they are built */
simp: false$ sterms: map(lambda([u], u), terms)$ sfactors: map(lambda([u], u), factors)$ simp: true$
t0: elapsed_run_time()$
for i thru {REPEAT} do apply("+", sterms)$
t1: elapsed_run_time()$
for i thru {REPEAT} do apply("*", sfactors)$
t2: elapsed_run_time()$
print("SUM", (t1 - t0) / {REPEAT})$
print("PRODUCT", (t2 - t1) / {REPEAT})$
"""


def maxima_times():
    out = subprocess.run(["maxima", "--very-quiet", "--batch-string", MAXIMA], capture_output=True, text=True,
                         check=True).stdout
    times = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 2 and parts[0] in ("SUM", "PRODUCT"):
            times[parts[0]] = float(parts[1])
    return times


def our_times():
    out = subprocess.run([BENCH, "--benchmark_format=json"], capture_output=True, text=True, check=True).stdout
    times = {}
    for row in json.loads(out)["benchmarks"]:
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[row["time_unit"]]
        key = "SUM" if "Sum" in row["name"] else "PRODUCT"
        times[key] = row["real_time"] * scale
    return times


def main():
    if not os.path.exists(BENCH):
        sys.exit(f"{BENCH} not built")
    ours = our_times()
    theirs = maxima_times()
    for key, label in (("SUM", "sum of 1000 terms"), ("PRODUCT", "product of 200 factors")):
        if key not in theirs or theirs[key] <= 0:
            print(f"{label}: maxima time not measured")
            continue
        print(f"{label}: ours {ours[key] * 1e6:.0f} us, maxima {theirs[key] * 1e6:.0f} us, "
              f"ratio {ours[key] / theirs[key]:.2f}")


if __name__ == "__main__":
    main()
