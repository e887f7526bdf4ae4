#!/usr/bin/env bash
# Builds every tools/fuzz/fuzz_*.cpp as a libFuzzer program with clang and
# the address and undefined-behaviour sanitizers, then runs each one briefly
# over its corpus (tools/fuzz/corpus/<target>/, copied, so the run never
# edits the repository). A crash fails the run; its input is kept under the
# build folder: add it to the corpus under a name that says what it broke.
#
#   FUZZ_SECONDS   seconds per target (default 20)
#   FUZZ_BUILD     build folder (default build-fuzz)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
seconds="${FUZZ_SECONDS:-20}"
build="${FUZZ_BUILD:-$root/build-fuzz}"
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"

# The project's libraries, built by clang with the same instrumentation;
# each target links the static ones it needs (unused objects are not pulled).
cmake -S "$root" -B "$build/lib" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DROMWRIGHT_BENCH=OFF >/dev/null
cmake --build "$build/lib" --target casline_session calccore apps_main algebra link_image \
  link_protocol memstore platform -j "${FUZZ_JOBS:-4}" >/dev/null
# In the order a one-pass link needs: users before what they use. The
# engine is one library; the store and the engine call each other (stored
# expressions convert through the engine), so those two are a group.
libs=("$build/lib/lib/libcasline_session.a" "$build/lib/lib/liblink_image.a" "$build/lib/lib/liblink_protocol.a"
      "$build/lib/lib/libcalccore.a" "$build/lib/lib/libapps_main.a"
      -Wl,--start-group "$build/lib/lib/libalgebra.a" "$build/lib/lib/libmemstore.a" -Wl,--end-group)

status=0
shopt -s nullglob
for source in "$root"/tools/fuzz/fuzz_*.cpp; do
  target="$(basename "$source" .cpp)"
  echo "== $target"
  clang++ -std=c++20 $flags -fsanitize=fuzzer -I"$root" "$source" "${libs[@]}" \
    -L"$build/lib/bin" -lplatform -Wl,-rpath,"$build/lib/bin" -lpthread -o "$build/$target"
  corpus="$build/corpus/$target"
  mkdir -p "$corpus" "$build/crashes/$target"
  if [ -d "$root/tools/fuzz/corpus/$target" ]; then
    cp -r "$root/tools/fuzz/corpus/$target/." "$corpus/"
  fi
  if ! "$build/$target" -max_total_time="$seconds" -print_final_stats=0 \
      -artifact_prefix="$build/crashes/$target/" "$corpus" 2>"$build/$target.log"; then
    echo "$target: crash; input and log under $build/crashes/$target/ and $build/$target.log"
    tail -n 40 "$build/$target.log"
    status=1
  else
    tail -n 1 "$build/$target.log"
  fi
done
exit $status
