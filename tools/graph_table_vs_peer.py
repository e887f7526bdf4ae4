#!/usr/bin/env python3
"""The 9,999-row number table against a peer: mpmath (and pari-gp).

Runs bench_graph's table benchmarks (sin(x) and x^3-3x at x = 0, 0.001,
..., 9.998 into FResult) and times python3-mpmath at 15 digits on the same
points in one run; pari-gp too when `gp` is installed (\\p 15). Prints the
times and the ratios ours / peer. The goal is at most 2x mpmath.

    python3 tools/graph_table_vs_peer.py [--bench build-bench/bin/bench_graph]
"""

import argparse
import json
import shutil
import subprocess
import time

import mpmath

ROWS = 9999


def ours(bench):
    out = subprocess.run([bench, "--benchmark_filter=Table", "--benchmark_format=json"], check=True,
                         capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        unit = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}[b["time_unit"]]
        times[b["name"].split("/")[0]] = b["real_time"] * unit
    return times["BM_Table9999Sin"], times["BM_Table9999Cubic"]


def mpmath_times():
    mpmath.mp.dps = 15
    xs = [mpmath.mpf(i) / 1000 for i in range(ROWS)]
    start = time.perf_counter()
    for x in xs:
        mpmath.sin(x)
    sin_time = time.perf_counter() - start
    start = time.perf_counter()
    for x in xs:
        x**3 - 3 * x
    cubic_time = time.perf_counter() - start
    return sin_time, cubic_time


def gp_times():
    if shutil.which("gp") is None:
        return None
    script = ("\\p 15\n"
              "t=getabstime(); for(i=0,%d,sin(i/1000.)); a=getabstime()-t;\n"
              "t=getabstime(); for(i=0,%d,my(x=i/1000.); x^3-3*x); b=getabstime()-t;\n"
              "print(a, \" \", b)\n") % (ROWS - 1, ROWS - 1)
    out = subprocess.run(["gp", "-q", "-f"], input=script, capture_output=True, text=True, check=True).stdout
    a, b = out.strip().splitlines()[-1].split()  # the last line; \p echoes the precision first
    return float(a) / 1000, float(b) / 1000


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench", default="build-bench/bin/bench_graph")
    args = parser.parse_args()
    our_sin, our_cubic = ours(args.bench)
    mp_sin, mp_cubic = mpmath_times()
    print("table of 9999 rows   ours        mpmath      ratio")
    print("sin(x)               %8.3f s  %8.3f s  %6.2f" % (our_sin, mp_sin, our_sin / mp_sin))
    print("x^3-3x               %8.3f s  %8.3f s  %6.2f" % (our_cubic, mp_cubic, our_cubic / mp_cubic))
    gp = gp_times()
    if gp is not None:
        print("pari-gp              sin %.3f s (ratio %.2f), x^3-3x %.3f s (ratio %.2f)" %
              (gp[0], our_sin / max(gp[0], 1e-6), gp[1], our_cubic / max(gp[1], 1e-6)))


if __name__ == "__main__":
    main()
