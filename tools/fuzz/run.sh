#!/usr/bin/env bash
# Builds every tools/fuzz/fuzz_*.cpp as a libFuzzer program in a clang
# build with the address and undefined-behaviour sanitizers, then runs each
# one briefly over its corpus (tools/fuzz/corpus/<target>/, copied, so the
# run never edits the repository). A crash fails the run; its input is kept
# under the build folder: add it to the corpus under a name that says what
# it broke.
#
#   FUZZ_SECONDS   seconds per target (default 20)
#   FUZZ_BUILD     build folder (default build-fuzz). A folder already
#                  configured with clang, -DROMWRIGHT_SANITIZE=ON and
#                  -DROMWRIGHT_FUZZ=ON (as .ci/run's sanitizer build is) is
#                  used as it is, so the tests and the fuzzers share one
#                  build; otherwise it is configured so here.
#   FUZZ_JOBS      parallel compile jobs (default 4)
#   FUZZ_PARALLEL  targets run at once (default: the number of cores)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
seconds="${FUZZ_SECONDS:-20}"
build="${FUZZ_BUILD:-$root/build-fuzz}"

if ! grep -q '^ROMWRIGHT_FUZZ:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DROMWRIGHT_SANITIZE=ON -DROMWRIGHT_FUZZ=ON -DROMWRIGHT_BENCH=OFF >/dev/null
fi
shopt -s nullglob
targets=()
for source in "$root"/tools/fuzz/fuzz_*.cpp; do targets+=("$(basename "$source" .cpp)"); done
cmake --build "$build" --target "${targets[@]}" -j "${FUZZ_JOBS:-4}" >/dev/null

# One target's run: its corpus copied, its findings kept; prints one line
# (or the crash's log) into the target's report file.
run_target() {
  local target=$1
  local corpus="$build/fuzz/corpus/$target" crashes="$build/fuzz/crashes/$target" log="$build/fuzz/$target.log"
  mkdir -p "$corpus" "$crashes"
  if [ -d "$root/tools/fuzz/corpus/$target" ]; then
    cp -r "$root/tools/fuzz/corpus/$target/." "$corpus/"
  fi
  if ! "$build/bin/$target" -max_total_time="$seconds" -print_final_stats=0 \
      -artifact_prefix="$crashes/" "$corpus" 2>"$log"; then
    echo "$target: crash; input and log under $crashes/ and $log"
    tail -n 40 "$log"
    return 1
  fi
  tail -n 1 "$log"
}

# The targets run side by side, as many at once as there are cores
# (FUZZ_PARALLEL); their reports follow in a fixed order.
reports="$build/fuzz/reports"
rm -rf "$reports"
mkdir -p "$reports"
parallel="${FUZZ_PARALLEL:-$(nproc)}"
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  (run_target "$target" >"$reports/$target.out" 2>&1 || touch "$reports/$target.failed") &
  running=$((running + 1))
done
wait

status=0
for target in "${targets[@]}"; do
  echo "== $target"
  cat "$reports/$target.out"
  [ ! -e "$reports/$target.failed" ] || status=1
done
exit $status
