#!/usr/bin/env bash
# Builds the programs for trying the calculator's software by hand, which
# the main job does not build: casline (engine command lines), prgline
# (Main's command line and stored programs) and kitdemo (the calculator
# screen by script). Installs what is missing first; the same configuration
# as tools/test.sh and tools/run-main.sh, so that the three share build/ and
# build nothing twice.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
  echo "usage: bash tools/build-tools.sh"
  echo "  builds build/bin/casline, build/bin/prgline and build/bin/kitdemo"
  exit 0
fi
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DROMWRIGHT_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)" --target casline prgline kitdemo
echo "built: build/bin/casline build/bin/prgline build/bin/kitdemo"
