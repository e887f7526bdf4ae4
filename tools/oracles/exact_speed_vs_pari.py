#!/usr/bin/env python3
"""Times exact integer and rational arithmetic in casline beside pari-gp.

Each problem is typed as one line. Both programs read the line N times in
one process (N grows until the evaluations dominate); the time of a run with no line (start-up and exit) is taken
off, so the figure is the cost of one evaluation. Prints both times and the
ratio casline / gp; the goal is a ratio of 2 or less on every row.

usage: exact_speed_vs_pari.py [--casline build/bin/casline] [--repeat N]
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import time


def problems():
    rng = random.Random(250)
    left = str(rng.randrange(10**124, 10**125))
    right = str(rng.randrange(10**124, 10**125))
    return [
        ("2^2000", "2^2000"),
        ("250-digit product", f"{left}*{right}"),
        ("290! as a product", "*".join(str(k) for k in range(1, 291))),
        ("sum of 1/k, k=1..500", "+".join(f"1/{k}" for k in range(1, 501))),
    ]


def run_seconds(command, text):
    start = time.perf_counter()
    done = subprocess.run(command, input=text, capture_output=True, text=True)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"{command[0]} failed: {done.stderr.strip()[:300]}")
    return elapsed


def per_evaluation(command, line, repeat):
    # The best of three keeps a busy machine from inflating one side; the
    # line is repeated until the evaluations take well above the start-up.
    best_empty = min(run_seconds(command, "") for _ in range(3))
    while True:
        best_full = min(run_seconds(command, (line + "\n") * repeat) for _ in range(3))
        if best_full - best_empty > 0.25 or repeat >= 100000:
            return max(best_full - best_empty, 0.0) / repeat
        repeat *= 4


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--casline", default=os.path.join("build", "bin", "casline"))
    parser.add_argument("--repeat", type=int, default=40)
    args = parser.parse_args()
    gp = shutil.which("gp")
    if gp is None:
        sys.exit("gp is not installed: apt-get install pari-gp")
    if not os.access(args.casline, os.X_OK):
        sys.exit(f"{args.casline} is not built: cmake --build build --target casline")

    casline = [args.casline]
    # -q: no banner; -f: no start-up file.
    pari = [gp, "-q", "-f"]
    print(f"{'problem':24} {'casline':>12} {'gp':>12} {'ratio':>7}")
    for name, line in problems():
        ours = per_evaluation(casline, line, args.repeat)
        theirs = per_evaluation(pari, line, args.repeat)
        ratio = ours / theirs if theirs > 0 else float("inf")
        print(f"{name:24} {ours * 1e6:10.1f}us {theirs * 1e6:10.1f}us {ratio:7.2f}")


if __name__ == "__main__":
    main()
