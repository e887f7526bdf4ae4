#!/usr/bin/env bash
# Measures what a cold CI run costs: clones the committed tree into a fresh
# folder, runs .ci/run there with an empty compiler cache under
# /usr/bin/time, and prints its stage times, total CPU (user + system) and
# wall time, the translation units compiled with the ten slowest, the tests
# each ctest stage ran and the ten slowest test programs. Closing notes
# quote these figures; when a run grows, the lists show what grew.
#
#   CORES=0,1   run on these cores only (taskset), as a two-core machine
#   KEEP=1      keep the clone (its build folders) after the run
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/install-deps.sh"
work="$(mktemp -d "${TMPDIR:-/tmp}/ci-cost.XXXXXX")"
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
git clone -q "$root" "$work/clone"
mkdir "$work/ccache"
export CCACHE_DIR="$work/ccache"

pin=()
[ -z "${CORES:-}" ] || pin=(taskset -c "$CORES")
status=0
(cd "$work/clone" && "${pin[@]}" /usr/bin/time -f '%e %U %S' -o "$work/time" bash .ci/run) \
  >"$work/ci.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 60 "$work/ci.log"
  echo "ci-cost: .ci/run failed (exit $status); log: $work/ci.log"
  trap - EXIT
fi

echo "== stages"
sed -n '/^stage  /,/^total  /p' "$work/ci.log"
read -r wall user sys < <(tail -n 1 "$work/time")
awk -v wall="$wall" -v user="$user" -v sys="$sys" -v cores="${CORES:-all}" 'BEGIN {
  printf "== whole run (cores: %s)\nwall %d:%02d (%.0f s)   cpu %d:%02d (%.0f s: user %.0f, system %.0f)\n",
         cores, wall / 60, wall % 60, wall, (user + sys) / 60, (user + sys) % 60, user + sys, user, sys }'
echo "== tests run"
grep -E '^[0-9]+% tests passed|tests failed out of' "$work/ci.log" || true
python3 "$root/tools/ci_cost_report.py" "$work/clone/build" "$work/clone/build-sanitize"
exit "$status"
