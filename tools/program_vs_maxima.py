#!/usr/bin/env python3
"""Times the program language's runner against maxima on the same two
programs and prints both times and the ratio (ours / maxima; below 1 is
faster):

- a loop of 100,000 steps: s+i^2 into s and s into L[mod(i,1000)+1];
- fib(20) by plain recursion (21,891 calls).

Our times are bench/bench_program's (BM_ProgramLoop100000, BM_ProgramFib20:
mean time per run, with its statements and calls per second); maxima's are
measured in the same run, one maxima process per problem timing the
computation itself with elapsed_real_time, so start-up is not counted. The
values are checked on both sides (the sum of squares and 6765).

Needs a build with the benchmarks (-DROMWRIGHT_BENCH=ON) and maxima.

Run:  python3 tools/program_vs_maxima.py [build folder, default build]
"""

import json
import os
import re
import subprocess
import sys

LOOP_SUM = "333338333350000"

MAXIMA = {
    "loop": (
        "s:0$ L:makelist(0,1000)$ t0:elapsed_real_time()$ "
        "for i:1 thru 100000 do (s:s+i^2, L[mod(i,1000)+1]:s)$ "
        "t1:elapsed_real_time()$ print(\"VALUE\", s)$ print(\"SECONDS\", t1-t0)$"
    ),
    "fib": (
        "fib(n):=if n<2 then n else fib(n-1)+fib(n-2)$ t0:elapsed_real_time()$ v:fib(20)$ "
        "t1:elapsed_real_time()$ print(\"VALUE\", v)$ print(\"SECONDS\", t1-t0)$"
    ),
}
EXPECTED = {"loop": LOOP_SUM, "fib": "6765"}
BENCH = {"loop": "BM_ProgramLoop100000", "fib": "BM_ProgramFib20"}


def maxima_seconds(name):
    out = subprocess.run(["maxima", "--very-quiet", "--batch-string=" + MAXIMA[name]],
                         capture_output=True, text=True, timeout=600).stdout
    value = re.search(r"VALUE\s+(\S+)", out)
    seconds = re.search(r"SECONDS\s+([0-9.eE+-]+)", out)
    if not value or not seconds:
        sys.exit("maxima gave no result for %s:\n%s" % (name, out))
    if value.group(1) != EXPECTED[name]:
        sys.exit("maxima's %s value is %s, not %s" % (name, value.group(1), EXPECTED[name]))
    return float(seconds.group(1))


def our_results(build):
    program = os.path.join(build, "bin", "bench_program")
    if not os.path.exists(program):
        sys.exit("%s is missing: configure with -DROMWRIGHT_BENCH=ON and build bench_program" % program)
    out = subprocess.run([program, "--benchmark_format=json"], capture_output=True, text=True, check=True).stdout
    results = {}
    for bench in json.loads(out)["benchmarks"]:
        if bench.get("error_occurred"):
            sys.exit("%s failed: %s" % (bench["name"], bench.get("error_message")))
        results[bench["name"].split("/")[0]] = bench
    return results


def seconds_of(bench):
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[bench["time_unit"]]
    return bench["real_time"] * scale


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    ours = our_results(build)
    print("%-8s %12s %12s %8s   %s" % ("problem", "ours (s)", "maxima (s)", "ratio", "rate"))
    for name in ("loop", "fib"):
        bench = ours[BENCH[name]]
        mine = seconds_of(bench)
        theirs = maxima_seconds(name)
        rate = bench.get("statements_per_s") or bench.get("calls_per_s") or 0
        unit = "statements/s" if name == "loop" else "calls/s"
        print("%-8s %12.3f %12.3f %8.2f   %.0f %s" % (name, mine, theirs, mine / theirs, rate, unit))


if __name__ == "__main__":
    main()
