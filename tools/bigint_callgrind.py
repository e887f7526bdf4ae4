#!/usr/bin/env python3
"""Instructions per call of bench_bigint's rows, ours beside GMP's.

Callgrind runs each row; the cost of one call is the inclusive cost of the
calls the benchmark loop makes (copies, the operation, frees; for GMP the
inits, the operation and the clears), divided by how often the loop's
operation was called. Setup outside the loop (the engine, the operands)
is not counted. Unlike wall times the counts do not move with the load.

    tools/bigint_callgrind.py [build dir, default build-bench] > counts.txt
"""
import re
import subprocess
import sys
import tempfile
from pathlib import Path

# The calls each side's benchmark loop makes; their inclusive cost is counted.
BIG_LOOP = ["BigCopy", "BigMul", "BigDivMod", "BigAdd", "BigFromByte", "BigPowByte",
            "BigFromShort", "BigFactorial", "CasFree"]
MPZ_LOOP = ["__gmpz_init_set", "__gmpz_init_set_ui", "__gmpz_init", "__gmpz_inits", "__gmpz_mul",
            "__gmpz_tdiv_qr", "__gmpz_add", "__gmpz_pow_ui", "__gmpz_fac_ui", "__gmpz_clears", "__gmpz_clear"]


def rows(label, ours, ours_fn, ours_anchor, gmp, gmp_fn, gmp_anchor, sizes):
    """(row, our benchmark, its function, the call made once per iteration,
    and the same three for GMP) for each size."""
    return [(f"{label} {n}", f"{ours}/{n}", ours_fn, ours_anchor, f"{gmp}/{n}", gmp_fn, gmp_anchor) for n in sizes]


ROWS = (rows("multiply", "BigMultiply", "BigMultiply", "BigMul", "MpzMultiply", "MpzMultiply", "__gmpz_mul",
             [32, 128, 254])
        + rows("divide", "BigDivide", "BigDivide", "BigDivMod", "MpzDivide", "MpzDivide", "__gmpz_tdiv_qr",
               [32, 128, 254])
        + rows("small multiply", "BigMultiplySmall", "BigMultiply", "BigMul", "MpzMultiplySmall", "MpzMultiply",
               "__gmpz_mul", [8, 16])
        + rows("small divide", "BigDivideSmall", "BigDivide", "BigDivMod", "MpzDivideSmall", "MpzDivide",
               "__gmpz_tdiv_qr", [8, 16])
        + rows("add", "BigAddition", "BigAddition", "BigAdd", "MpzAddition", "MpzAddition", "__gmpz_add",
               [8, 32, 128])
        + rows("power of 3, exponent", "BigPower", "BigPower", "BigPowByte", "MpzPower", "MpzPower",
               "__gmpz_pow_ui", [20, 200])
        + rows("factorial of", "BigFactorialOf", "BigFactorialOf", "BigFactorial", "MpzFactorialOf",
               "MpzFactorialOf", "__gmpz_fac_ui", [50, 290]))


def bare(name):
    """Function name without namespace, arguments or clone suffix."""
    name = re.sub(r"\(.*", "", name.replace("(anonymous namespace)::", ""))
    return name.split("::")[-1].strip()


def per_call(binary, row, function, loop, anchor, workdir):
    out = Path(workdir) / row.replace("/", "_")
    subprocess.run(["valgrind", "--tool=callgrind", "--compress-strings=no", "--compress-pos=no",
                    f"--callgrind-out-file={out}", binary, f"--benchmark_filter=^{row}$",
                    "--benchmark_min_time=0.05"], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    inclusive = 0
    calls = 0
    current = None
    callee = None
    pending = False
    for line in out.read_text().splitlines():
        if line.startswith("fn="):
            current = bare(line[3:])
            callee = None
        elif line.startswith("cfn="):
            callee = bare(line[4:])
        elif line.startswith("calls="):
            pending = current == function and callee in loop
            if pending and callee == anchor:
                calls += int(line.split("=")[1].split()[0])
        elif pending and line and line[0].isdigit():
            inclusive += int(line.split()[1])
            pending = False
    if calls == 0:
        raise SystemExit(f"{row}: no calls of {anchor} seen")
    return inclusive / calls


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else "build-bench")
    binary = str(build / "bin" / "bench_bigint")
    loops = {"Big": BIG_LOOP, "Mpz": MPZ_LOOP}
    with tempfile.TemporaryDirectory() as workdir:
        print(f"{'row':<26} {'ours':>8} {'GMP':>8} {'ratio':>6}")
        for name, ours, ours_fn, ours_anchor, gmp, gmp_fn, gmp_anchor in ROWS:
            a = per_call(binary, ours, ours_fn, loops["Big"], ours_anchor, workdir)
            b = per_call(binary, gmp, gmp_fn, loops["Mpz"], gmp_anchor, workdir)
            print(f"{name:<26} {a:>8.0f} {b:>8.0f} {a / b:>6.2f}", flush=True)


if __name__ == "__main__":
    main()
