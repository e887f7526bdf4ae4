#!/usr/bin/env bash
# Configures and builds into a build folder (default: build). Extra arguments go to cmake.
# Usage: tools/build.sh [BUILD_DIR] [cmake -D options...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
