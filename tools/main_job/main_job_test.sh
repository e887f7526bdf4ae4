#!/usr/bin/env bash
# The main job as a newcomer runs it, with a home folder of its own: it
# ends well, its backup lands in the scratch documents folder it names, and
# the person's documents folder is not touched. Run by ctest from the build
# folder build/ of the source tree (the one tools/run-main.sh uses), where
# everything it needs is built already.
set -euo pipefail
source_dir=$1
home=$(mktemp -d "${TMPDIR:-/tmp}/main-job-home.XXXXXX")
trap 'rm -rf "$home"' EXIT
scratch="$source_dir/build/main-job/Documents"
status=0
out=$(env -u XDG_DOCUMENTS_DIR HOME="$home" XDG_CONFIG_HOME="$home/.config" \
        bash "$source_dir/tools/run-main.sh" </dev/null 2>&1) || status=$?
fail() {
  echo "main_job_test: $1"
  echo "$out" | tail -40
  exit 1
}
[ "$status" -eq 0 ] || fail "run-main.sh ended with $status"
[ ! -e "$home/Documents" ] || fail "the person's documents folder was touched: $(find "$home/Documents" | head)"
grep -qF "Backup written: $scratch/ZORVA/Tesselon Manager/OldVersion/backup_" <<<"$out" ||
  fail "no backup pair named in the scratch folder $scratch"
grep -qF "a scratch documents folder: $scratch" <<<"$out" || fail "the scratch folder is not named"
grep -q "The image calcsim holds equals the expanded OS image" <<<"$out" || fail "the image check did not pass"
echo "main_job_test: the main job backed up into $scratch and left $home/Documents alone"
