#!/usr/bin/env bash
# Builds the benchmarks (bench/, Google Benchmark) in Release into
# build-bench/ and runs each one. Extra arguments go to every benchmark
# program (for example --benchmark_filter=Parse or --benchmark_min_time=0.1).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DROMWRIGHT_BENCH=ON >/dev/null
targets=()
for source in bench/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
# The benchmarks that drive the libraries against calcsim need it built.
cmake --build build-bench --target "${targets[@]}" calcsim -j "$(nproc)"
status=0
for target in "${targets[@]}"; do
  echo "== $target"
  build-bench/bin/"$target" "$@" || status=1
done
exit $status
