#!/usr/bin/env bash
# The test command: installs what is missing, builds (Release, without the
# benchmarks: tools/bench.sh builds and runs those), runs every test.
# Extra arguments go to cmake (.ci/run adds -DROMWRIGHT_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/stage.sh
stage install bash tools/install-deps.sh
bash tools/build.sh build -DROMWRIGHT_BENCH=OFF "$@"

# The long end-to-end runs spend most of their time waiting on the simulated
# calculator, so they run beside the other tests rather than after them; their
# output follows the others'.
run_tests() {
  local status=0 long_log long_pid
  long_log=$(mktemp)
  # Discover the cases once, before two runs read the lists at the same time.
  ctest --test-dir build -N >/dev/null
  ctest --test-dir build --output-on-failure -j "$(nproc)" -L long >"$long_log" 2>&1 &
  long_pid=$!
  ctest --test-dir build --output-on-failure -j "$(nproc)" -LE long || status=$?
  wait "$long_pid" || status=$?
  cat "$long_log"
  rm -f "$long_log"
  return "$status"
}
stage tests run_tests
