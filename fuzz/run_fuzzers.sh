#!/usr/bin/env bash
# Runs every fuzz target for a while on a copy of its seed corpus.
#   fuzz/run_fuzzers.sh [--parallel] BUILD_DIR [SECONDS] [TARGET...]
# With --parallel the targets run side by side, one process each (a campaign of 600 s per target
# then takes 600 s on a machine with a core per target). A crash, leak, hang or sanitizer report
# fails the script and leaves the input that caused it in the working folder it names.
set -euo pipefail
parallel=0
if [[ ${1:-} == --parallel ]]; then
  parallel=1
  shift
fi
build=$(cd "${1:?build directory built with -DKALDRA_FUZZ=ON}" && pwd)
seconds=${2:-20}
shift $(( $# >= 2 ? 2 : $# ))
here=$(cd "$(dirname "$0")" && pwd)
targets=("$@")
((${#targets[@]})) || targets=(line_reader number control_file division_list squish_scan descriptions whole_run check)
work=$(mktemp -d "${TMPDIR:-/tmp}/kaldra-fuzz-run-XXXXXX")

run_one() {
  local target=$1 corpus=$work/$1
  mkdir -p "$corpus"
  cp "$here/corpus/$target"/* "$corpus"/
  (cd "$work" && ASAN_OPTIONS=detect_leaks=1 "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" \
     -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$corpus" >"$work/$target.log" 2>&1)
}

report() {
  local target=$1 log=$work/$1.log runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  printf '%-14s clean, %s runs in %s s (%s per second)\n' "$target" "$runs" "$seconds" \
    "$([[ $runs == "?" ]] && echo "?" || echo $((runs / seconds)))"
}

status=0
declare -A pids=()
# Reports how a target's run ended: its figures, or its log and where its crashing input is.
finish() {
  local target=$1 ran_clean=$2
  if ((ran_clean)); then
    report "$target"
  else
    echo "$target FAILED; log and crashing input in $work:"
    tail -n 40 "$work/$target.log"
    status=1
  fi
}

for target in "${targets[@]}"; do
  if ((parallel)); then
    run_one "$target" & pids[$target]=$!
  elif run_one "$target"; then
    finish "$target" 1
  else
    finish "$target" 0
  fi
done
if ((parallel)); then
  for target in "${targets[@]}"; do
    if wait "${pids[$target]}"; then finish "$target" 1; else finish "$target" 0; fi
  done
fi
[[ $status -eq 0 ]] && rm -rf "$work"
exit $status
