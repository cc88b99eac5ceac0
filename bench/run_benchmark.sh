#!/usr/bin/env bash
# Times kaldra's first pass on 100,000 echo areas against copying the same bytes, and shows
# its peak memory at 10,000 and 100,000 areas and the bytes it writes to a terminal.
#
# Usage: bench/run_benchmark.sh [PATH-TO-KALDRA]   (default: build/src/kaldra)
# Builds nothing but the small pty runner; needs python3, g++, hyperfine and GNU time.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
kaldra=${1:-$root/build/src/kaldra}
kaldra=$(cd "$(dirname "$kaldra")" && pwd)/$(basename "$kaldra")
[ -x "$kaldra" ] || { echo "no kaldra binary at $kaldra (build first, or give its path)" >&2; exit 1; }

need_package() {  # command, Debian package
  command -v "$1" > /dev/null 2>&1 && return
  if [ "$(id -u)" = 0 ] && command -v apt-get > /dev/null; then
    apt-get install -y -q "$2" > /dev/null
  else
    echo "$1 is missing: install the Debian package $2" >&2
    exit 1
  fi
}
need_package hyperfine hyperfine
[ -x /usr/bin/time ] || need_package /usr/bin/time time

work=$(mktemp -d "${TMPDIR:-/tmp}/kaldra-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "Inputs in $work"
python3 "$here/generate_inputs.py" "$work/100k" 100000 50
python3 "$here/generate_inputs.py" "$work/10k" 10000 50
g++ -O2 -std=c++20 -o "$work/pty_bytes" "$here/pty_bytes.cpp" -lutil

cd "$work/100k"
"$kaldra" > /dev/null
size=$(stat -c %s MSGAREA.PRO)
echo "SQUISH.CFG: $(stat -c %s SQUISH.CFG) bytes, $(grep -c '^EchoArea\|^ECHOAREA' SQUISH.CFG) EchoArea lines;" \
     "MSGAREA.PRO: $size bytes"

# Both commands run from the shell, whose start hyperfine subtracts; kaldra's standard output
# goes to /dev/null, so it runs in plain mode.
hyperfine --warmup 3 --runs 20 --export-json "$work/times.json" \
  --command-name kaldra "$kaldra" \
  --command-name copy "cat SQUISH.CFG > /dev/null; head -c $size /dev/zero > copy.out"

python3 - "$work/times.json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
kaldra, copy = results["kaldra"]["mean"], results["copy"]["mean"]
print("first pass %.1f ms, copy %.1f ms, ratio %.2f (goal: at most 1.5)"
      % (kaldra * 1000, copy * 1000, kaldra / copy))
PY

peak() {  # directory
  (cd "$1" && /usr/bin/time -f %M "$kaldra" 2>&1 > /dev/null | tail -1)
}
echo "peak memory: $(peak "$work/10k") KiB at 10,000 areas, $(peak "$work/100k") KiB at 100,000 areas"

bytes=$(cd "$work/100k" && "$work/pty_bytes" "$kaldra")
echo "terminal output: $bytes bytes for 100,000 areas (goal: at most 65536)"
