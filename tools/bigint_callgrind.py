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

# (row, benchmark function, names of the calls the loop makes, the call
# that happens once per iteration)
BIG_LOOP = ["BigCopy", "BigMul", "BigDivMod", "BigAdd", "BigFromByte", "BigPowByte",
            "BigFromShort", "BigFactorial", "CasFree"]
MPZ_LOOP = ["__gmpz_init_set", "__gmpz_init", "__gmpz_inits", "__gmpz_mul", "__gmpz_tdiv_qr",
            "__gmpz_add", "__gmpz_ui_pow_ui", "__gmpz_fac_ui", "__gmpz_clears", "__gmpz_clear"]
ROWS = [
    ("multiply 32", "BigMultiply/32", "BigMultiply", "BigMul", "MpzMultiply/32", "MpzMultiply", "__gmpz_mul"),
    ("multiply 128", "BigMultiply/128", "BigMultiply", "BigMul", "MpzMultiply/128", "MpzMultiply", "__gmpz_mul"),
    ("multiply 254", "BigMultiply/254", "BigMultiply", "BigMul", "MpzMultiply/254", "MpzMultiply", "__gmpz_mul"),
    ("divide 32", "BigDivide/32", "BigDivide", "BigDivMod", "MpzDivide/32", "MpzDivide", "__gmpz_tdiv_qr"),
    ("divide 128", "BigDivide/128", "BigDivide", "BigDivMod", "MpzDivide/128", "MpzDivide", "__gmpz_tdiv_qr"),
    ("divide 254", "BigDivide/254", "BigDivide", "BigDivMod", "MpzDivide/254", "MpzDivide", "__gmpz_tdiv_qr"),
    ("small multiply 8", "BigMultiplySmall/8", "BigMultiply", "BigMul", "MpzMultiplySmall/8", "MpzMultiply",
     "__gmpz_mul"),
    ("small multiply 16", "BigMultiplySmall/16", "BigMultiply", "BigMul", "MpzMultiplySmall/16", "MpzMultiply",
     "__gmpz_mul"),
    ("small divide 8", "BigDivideSmall/8", "BigDivide", "BigDivMod", "MpzDivideSmall/8", "MpzDivide",
     "__gmpz_tdiv_qr"),
    ("small divide 16", "BigDivideSmall/16", "BigDivide", "BigDivMod", "MpzDivideSmall/16", "MpzDivide",
     "__gmpz_tdiv_qr"),
    ("add 8", "BigAddition/8", "BigAddition", "BigAdd", "MpzAddition/8", "MpzAddition", "__gmpz_add"),
    ("add 32", "BigAddition/32", "BigAddition", "BigAdd", "MpzAddition/32", "MpzAddition", "__gmpz_add"),
    ("add 128", "BigAddition/128", "BigAddition", "BigAdd", "MpzAddition/128", "MpzAddition", "__gmpz_add"),
    ("3^20", "BigPower/20", "BigPower", "BigPowByte", "MpzPower/20", "MpzPower", "__gmpz_ui_pow_ui"),
    ("3^200", "BigPower/200", "BigPower", "BigPowByte", "MpzPower/200", "MpzPower", "__gmpz_ui_pow_ui"),
    ("50!", "BigFactorialOf/50", "BigFactorialOf", "BigFactorial", "MpzFactorialOf/50", "MpzFactorialOf",
     "__gmpz_fac_ui"),
    ("290!", "BigFactorialOf/290", "BigFactorialOf", "BigFactorial", "MpzFactorialOf/290", "MpzFactorialOf",
     "__gmpz_fac_ui"),
]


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
        print(f"{'row':<18} {'ours':>8} {'GMP':>8} {'ratio':>6}")
        for name, ours, ours_fn, ours_anchor, gmp, gmp_fn, gmp_anchor in ROWS:
            a = per_call(binary, ours, ours_fn, loops["Big"], ours_anchor, workdir)
            b = per_call(binary, gmp, gmp_fn, loops["Mpz"], gmp_anchor, workdir)
            print(f"{name:<18} {a:>8.0f} {b:>8.0f} {a / b:>6.2f}", flush=True)


if __name__ == "__main__":
    main()
