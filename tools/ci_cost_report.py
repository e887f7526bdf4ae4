#!/usr/bin/env python3
"""Prints what the builds of a CI run cost, for tools/ci-cost.sh: the
translation units each build compiled with the ten slowest (ninja's log),
and the ten slowest test programs (ctest's cost data, summed per program).

Usage: ci_cost_report.py BUILD_DIR...
"""
import collections
import json
import os
import subprocess
import sys


def compiles(build):
    """(seconds, object) of every compile in ninja's log, the last run of each."""
    latest = {}
    with open(os.path.join(build, ".ninja_log")) as log:
        for line in log:
            if line.startswith("#"):
                continue
            start, end, _, output, _ = line.rstrip("\n").split("\t")
            if output.endswith(".o"):
                latest[output] = (int(end) - int(start)) / 1000.0
    return sorted(((s, o) for o, s in latest.items()), reverse=True)


def test_programs(build):
    """Seconds per test program: ctest's cost of each test, by the program it runs."""
    listing = json.loads(subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"],
                                        capture_output=True, check=True).stdout.decode(errors="replace"))
    program_of = {test["name"]: os.path.basename(test["command"][0])
                  for test in listing.get("tests", []) if test.get("command")}
    seconds = collections.Counter()
    cost_file = os.path.join(build, "Testing", "Temporary", "CTestCostData.txt")
    # Test names carry their parameters, which may be any bytes.
    with open(cost_file, errors="replace") as costs:
        for line in costs:
            if line.startswith("---"):
                break
            name, _, cost = line.rsplit(" ", 2)
            seconds[program_of.get(name, name)] += float(cost)
    return seconds.most_common()


def main():
    for build in sys.argv[1:]:
        if not os.path.isdir(build):
            continue
        name = os.path.basename(build)
        units = compiles(build)
        print(f"== {name}: {len(units)} translation units, "
              f"{sum(s for s, _ in units):.0f} s of compile jobs; the ten slowest:")
        for seconds, output in units[:10]:
            print(f"{seconds:8.1f} s  {output}")
        if os.path.exists(os.path.join(build, "Testing", "Temporary", "CTestCostData.txt")):
            print(f"== {name}: the ten slowest test programs (seconds, all their tests):")
            for program, seconds in test_programs(build)[:10]:
                print(f"{seconds:8.1f} s  {program}")


if __name__ == "__main__":
    main()
