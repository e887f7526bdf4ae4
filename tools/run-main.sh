#!/usr/bin/env bash
# The main job: installs what is missing, builds what it needs (the three
# libraries, Romwright, calcsim and osdatagen; no test program, no
# benchmark), then installs an operating system on the simulated calculator
# with the wizard, as a user would: makes a sample data folder (TLOSDATA.BIN
# and placeholder animations) and the simulated calculator's loader, starts
# calcsim on a temporary socket, runs Romwright against it in this terminal
# (unattended with --yes when standard input is no terminal), stops calcsim
# and checks that the image it received is the OS image of the data file,
# byte for byte.
#
# The backup the wizard makes first goes to a scratch documents folder,
# build/main-job/Documents, named at the end; with --documents it goes to
# your own documents folder ($XDG_DOCUMENTS_DIR, else ~/Documents).
set -euo pipefail
cd "$(dirname "$0")/.."
own_documents=0
for arg in "$@"; do
  case "$arg" in
    --documents) own_documents=1 ;;
    -h|--help)
      echo "usage: bash tools/run-main.sh [--documents]"
      echo "  --documents  keep the demo's backup in your documents folder, not in build/main-job/Documents"
      exit 0 ;;
    *) echo "run-main: unknown argument $arg (see --help)" >&2; exit 64 ;;
  esac
done
bash tools/install-deps.sh
# The same configuration as tools/test.sh, so that the two share build/.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DROMWRIGHT_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)" --target Romwright Backup kestrel platform calcsim osdatagen calc_font_files
bin=build/bin

work=$(mktemp -d "${TMPDIR:-/tmp}/romwright-main.XXXXXX")
calcsim_pid=""
stop_calcsim() {
  if [ -n "$calcsim_pid" ]; then
    kill "$calcsim_pid" 2>/dev/null || true
    wait "$calcsim_pid" 2>/dev/null || true
    calcsim_pid=""
  fi
}
trap 'stop_calcsim; rm -rf "$work"' EXIT

# The installation data: a compressed TLOSDATA.BIN holding a 1 MB OS image,
# and the three animation files as placeholders.
data=$work/data
mkdir -p "$data"
"$bin/osdatagen" data --out "$data/TLOSDATA.BIN" --image-out "$work/image.bin" --system-blocks 2048
for name in Backup.avi OSInstall.avi reset.avi; do
  printf 'placeholder animation\n' > "$data/$name"
done
# The loader that kestrel sends from beside the program.
"$bin/osdatagen" loader --out "$bin/romwright.bin"

# The simulated calculator on a temporary socket.
"$bin/calcsim" --socket "$work/calc.sock" --image-out "$work/received.bin" > "$work/calcsim.log" 2>&1 &
calcsim_pid=$!
for _ in $(seq 100); do
  grep -q "calcsim: ready socket" "$work/calcsim.log" && break
  sleep 0.1
done
if ! grep -q "calcsim: ready socket" "$work/calcsim.log"; then
  echo "run-main: calcsim did not start:" >&2
  cat "$work/calcsim.log" >&2
  exit 1
fi

args=(--usb "sim:$work/calc.sock")
if [ ! -t 0 ]; then
  args+=(--yes --timeout 300)
fi
# The backup page backs the calculator up into the documents folder first.
if [ "$own_documents" -eq 1 ]; then
  documents=${XDG_DOCUMENTS_DIR:-$HOME/Documents}
else
  documents=$PWD/build/main-job/Documents
fi
mkdir -p "$documents"
backups="$documents/ZORVA/Tesselon Manager/OldVersion"
before=$(ls "$backups" 2>/dev/null | grep -c '^backup_[0-9]*\.mcs$' || true)
# The wizard keeps its OSDead value in a profile of its own for this run.
status=0
XDG_CONFIG_HOME="$work/config" XDG_DOCUMENTS_DIR="$documents" "$bin/Romwright" "${args[@]}" "$data" || status=$?
stop_calcsim

echo
echo "calcsim:"
sed 's/^/  /' "$work/calcsim.log"
if [ "$status" -ne 0 ]; then
  echo "run-main: Romwright ended with exit status $status (see Romwright --help)" >&2
  exit "$status"
fi
profile=$work/config/Software/ZORVA/Romwright.ini
echo "Profile value OSDead after the run: $(sed -n 's/^OSDead=//p' "$profile" 2>/dev/null || echo none)"
after=$(ls "$backups" 2>/dev/null | grep -c '^backup_[0-9]*\.mcs$' || true)
newest=$(ls -t "$backups" 2>/dev/null | grep '^backup_[0-9]*\.mcs$' | head -1 || true)
if [ "$after" -gt "$before" ] && [ -f "$backups/${newest%.mcs}.fls" ]; then
  echo "Backup written: $backups/${newest%.mcs}.mcs and .fls"
  if [ "$own_documents" -eq 0 ]; then
    echo "(a scratch documents folder: $documents; run with --documents to back up into your own)"
  fi
else
  echo "run-main: no new backup pair in $backups" >&2
  exit 1
fi
if cmp -s "$work/image.bin" "$work/received.bin"; then
  echo "The image calcsim holds equals the expanded OS image ($(stat -c %s "$work/image.bin") bytes)."
else
  echo "run-main: the image calcsim holds differs from the expanded OS image" >&2
  exit 1
fi
