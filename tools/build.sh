#!/usr/bin/env bash
# Configures and builds into a build folder (default: build). Extra arguments go to cmake.
# Usage: tools/build.sh [BUILD_DIR] [cmake -D options...]
# ROMWRIGHT_STAGE_PREFIX names the two stages in CI's timing ("sanitizer ").
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/stage.sh
dir=${1:-build}
shift || true
stage "${ROMWRIGHT_STAGE_PREFIX:-}configure" cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
stage "${ROMWRIGHT_STAGE_PREFIX:-}build" cmake --build "$dir" -j "$(nproc)"
