#!/usr/bin/env bash
# Times kaldra's first pass on 100,000 echo areas against copying the same bytes, then the
# whole run with -D -F and an echolist of 2,000 lines against copying its bytes, and shows the
# peak memory at 10,000 and 100,000 areas and the bytes kaldra writes to a terminal.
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

# The description pass: an echolist of 2,000 lines whose tags the configuration mostly holds.
cd "$work/100k"
python3 - <<'PY'
import random
rng = random.Random(2000)
tags = [line.split()[1] for line in open("SQUISH.CFG", encoding="latin-1", newline="\r\n")
        if line[:8].upper() == "ECHOAREA" and len(line.split()) > 1]
with open("BACKBONE.NA", "wb") as out:
    for tag in rng.sample(tags, 1900) + ["NO.SUCH.AREA%d" % i for i in range(100)]:
        out.write(("%-24s Descripcion del area %s\r\n" % (tag, tag.lower())).encode("latin-1"))
PY
env -u COMSPEC "$kaldra" -D -F > /dev/null
pro=$(stat -c %s MSGAREA.PRO)
titles=$(stat -c %s TITULOS.NA)
echo "BACKBONE.NA: $(stat -c %s BACKBONE.NA) bytes, 2000 lines; MSGAREA.PRO: $pro bytes; TITULOS.NA: $titles bytes"
# The copy reads what the run reads and writes what it writes: the area file twice (once by
# each pass, the second read back from the first) and the title list.
hyperfine --warmup 2 --runs 10 --export-json "$work/times-d.json" \
  --command-name "kaldra -D -F" "env -u COMSPEC $kaldra -D -F" \
  --command-name copy "cat SQUISH.CFG BACKBONE.NA > /dev/null; head -c $pro /dev/zero > copy.pro; cat copy.pro > copy.def; head -c $titles /dev/zero > copy.na" \
  --command-name "copy, synced" "cat SQUISH.CFG BACKBONE.NA > /dev/null; head -c $pro /dev/zero > copy.pro; dd if=copy.pro of=copy.def conv=fsync status=none; dd if=/dev/zero of=copy.na bs=$titles count=1 conv=fsync status=none"

python3 - "$work/times-d.json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
run, copy, synced = (results[name]["mean"] for name in ("kaldra -D -F", "copy", "copy, synced"))
print("-D -F %.1f ms, copy %.1f ms, ratio %.2f (goal: at most 2); synced copy %.1f ms, ratio %.2f"
      % (run * 1000, copy * 1000, run / copy, synced * 1000, run / synced))
PY
