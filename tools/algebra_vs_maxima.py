#!/usr/bin/env python3
"""Times the algebra engine's benchmarks against maxima on the same problems
and prints the ratio (ours / maxima; below 1 is faster than maxima).

Each problem names a benchmark of bench/ (program and benchmark name) and
the same computation in maxima's syntax. Our time is the benchmark's mean
time per call; maxima's is measured in one maxima run that repeats the
computation until a second has passed and divides by the count, so start-up
is not counted on either side.

Needs a build with the benchmarks (-DROMWRIGHT_BENCH=ON) and maxima.

Run:  python3 tools/algebra_vs_maxima.py [build folder, default build]
"""

import json
import os
import re
import subprocess
import sys

# (label, bench program, benchmark name, maxima expression)
PROBLEMS = [
    ("expand((x+y+z)^12)", "bench_expand", "BM_ExpandTrinomialPower12", "expand((x+y+z)^12)"),
]


def ours(build, program, name):
    path = os.path.join(build, "bin", program)
    if not os.path.exists(path):
        return None
    out = subprocess.run([path, "--benchmark_filter=^%s$" % name, "--benchmark_format=json"], capture_output=True,
                         text=True, check=True).stdout
    for bench in json.loads(out)["benchmarks"]:
        if bench["name"] == name and "error_occurred" not in bench:
            scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[bench["time_unit"]]
            return bench["real_time"] * scale
    return None


def maxima_times(expressions):
    lines = ["display2d:false$"]
    for k, expr in enumerate(expressions):
        lines.append("block([n:0, t0:elapsed_real_time()], while elapsed_real_time() - t0 < 1.0 do "
                     "(%s, n:n+1), print(\"T%d\", (elapsed_real_time() - t0) / n))$" % (expr, k))
    out = subprocess.run(["maxima", "--very-quiet", "--batch-string", "\n".join(lines)], capture_output=True,
                         text=True, check=True).stdout
    times = {}
    for match in re.finditer(r"^T(\d+) (\S+)\s*$", out, re.M):
        times[int(match.group(1))] = float(match.group(2))
    return [times.get(k) for k in range(len(expressions))]


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    theirs = maxima_times([p[3] for p in PROBLEMS])
    print("%-28s %14s %14s %8s" % ("problem", "ours (us)", "maxima (us)", "ratio"))
    for (label, program, name, _), their in zip(PROBLEMS, theirs):
        mine = ours(build, program, name)
        shown = lambda t: "%14.1f" % (t * 1e6) if t else "%14s" % "-"
        ratio = "%8.2f" % (mine / their) if mine and their else "%8s" % "-"
        print("%-28s %s %s %s" % (label, shown(mine), shown(their), ratio))


if __name__ == "__main__":
    main()
