#!/usr/bin/env bash
# The test command: installs what is missing, builds (Release, without the
# benchmarks: tools/bench.sh builds and runs those), runs every test.
# Extra arguments go to cmake (.ci/run adds -DROMWRIGHT_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/stage.sh
stage install bash tools/install-deps.sh
bash tools/build.sh build -DROMWRIGHT_BENCH=OFF "$@"
stage tests ctest --test-dir build --output-on-failure -j "$(nproc)"
