# Times the stages of the test command and of CI. Source it, then run each
# stage as `stage NAME command...`. When ROMWRIGHT_STAGE_LOG names a file
# (.ci/run sets it), every stage appends "NAME<TAB>wall<TAB>cpu" to it, in
# seconds, cpu being user + system time of everything the stage ran, and
# `print_stages` prints them as a table with their totals.

_stage_ticks=$(getconf CLK_TCK)

# CPU ticks (user + system) of this shell's children that have ended: the
# kernel adds every finished child's own children, so a stage counts its
# compilers and test programs too. Read without forking (a forked reader
# would see only its own children).
_stage_children_cpu() {
  local stat
  read -r stat </proc/$$/stat
  stat=${stat##*) }
  local fields=($stat)
  echo $((fields[13] + fields[14]))
}

stage() {
  local name=$1
  shift
  if [ -z "${ROMWRIGHT_STAGE_LOG:-}" ]; then
    "$@"
    return
  fi
  local start=$EPOCHREALTIME cpu_before status=0
  cpu_before=$(_stage_children_cpu)
  "$@" || status=$?
  local cpu_after
  cpu_after=$(_stage_children_cpu)
  awk -v name="$name" -v start="$start" -v end="$EPOCHREALTIME" -v ticks=$((cpu_after - cpu_before)) \
    -v per_second="$_stage_ticks" 'BEGIN { printf "%s\t%.1f\t%.1f\n", name, end - start, ticks / per_second }' \
    >>"$ROMWRIGHT_STAGE_LOG"
  return $status
}

print_stages() {
  [ -s "${ROMWRIGHT_STAGE_LOG:-}" ] || return 0
  awk -F'\t' '
    function row(name, wall, cpu) {
      printf "%-20s %6d:%02d %8.1f s %6d:%02d %8.1f s\n", name, wall / 60, wall % 60, wall,
             cpu / 60, cpu % 60, cpu
    }
    BEGIN { printf "%-20s %17s %17s\n", "stage", "wall", "cpu (user+sys)" }
    { row($1, $2, $3); wall += $2; cpu += $3 }
    END { row("total", wall, cpu) }' "$ROMWRIGHT_STAGE_LOG"
}
