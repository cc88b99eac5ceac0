#!/usr/bin/env bash
# Runs every fuzz target for a while on a copy of its seed corpus.
#   fuzz/run_fuzzers.sh BUILD_DIR [SECONDS] [TARGET...]
# A crash, leak, hang or sanitizer report fails the script and leaves the input that caused it
# in the working folder it names.
set -euo pipefail
build=$(cd "${1:?build directory built with -DKALDRA_FUZZ=ON}" && pwd)
seconds=${2:-20}
shift $(( $# >= 2 ? 2 : $# ))
here=$(cd "$(dirname "$0")" && pwd)
targets=("$@")
((${#targets[@]})) || targets=(line_reader number control_file division_list squish_scan descriptions whole_run check)
work=$(mktemp -d "${TMPDIR:-/tmp}/kaldra-fuzz-run-XXXXXX")
status=0
for target in "${targets[@]}"; do
  corpus=$work/$target
  mkdir -p "$corpus"
  cp "$here/corpus/$target"/* "$corpus"/
  log=$work/$target.log
  if (cd "$work" && ASAN_OPTIONS=detect_leaks=1 "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$corpus" >"$log" 2>&1); then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    printf '%-14s clean, %s runs\n' "$target" "$runs"
  else
    echo "$target FAILED; log and crashing input in $work:"
    tail -n 40 "$log"
    status=1
  fi
done
[[ $status -eq 0 ]] && rm -rf "$work"
exit $status
