#!/usr/bin/env bash
# Installs what is missing, builds kaldra and runs it on the bundled examples in scratch
# directories, with -D -F, so the whole run shows: MSGAREA.PRO with descriptions from the
# echolist and the title list TITULOS.NA. examples/ is a DOS board's set; examples/unix/ a Unix
# board's, run with --unix. Extra arguments replace the switches (for instance:
# ./run-example.sh -I).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh g++ cmake make

cmake -S . -B build/example -DCMAKE_BUILD_TYPE=Release -DKALDRA_TESTS=OFF >/dev/null
cmake --build build/example -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
kaldra=$PWD/build/example/src/kaldra

# Runs kaldra with the given switches on the files of one example folder, in a scratch copy,
# and shows what it wrote.
run_example() {
  local examples=$1 scratch status=0
  shift
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/kaldra-example-XXXXXX")
  find "$examples" -maxdepth 1 -type f -exec cp {} "$scratch" \;
  (cd "$scratch" && "$kaldra" "$@") || status=$?
  echo
  echo "kaldra $* ended with exit status $status; its files are in $scratch:"
  ls -l "$scratch"
  local file
  for file in MSGAREA.PRO TITULOS.NA; do
    [[ -f $scratch/$file ]] || continue
    echo "---- $file"
    iconv -f CP850 -t UTF-8 "$scratch/$file" | tr -d '\r'
  done
}

switches=("$@")
((${#switches[@]})) || switches=(-D -F)
# A DOS board's files, read as they are laid out; then a Unix board's, with --unix.
run_example examples "${switches[@]}"
run_example examples/unix --unix "${switches[@]}"
