#!/usr/bin/env bash
# Builds kaldra and runs it on the bundled example in a scratch directory, with -D -F, so the
# whole run shows: MSGAREA.PRO with descriptions from BACKBONE.NA and the title list TITULOS.NA.
# Extra arguments replace the switches (for instance: ./run-example.sh -I).
set -euo pipefail
cd "$(dirname "$0")"
for tool in g++ cmake make; do
  command -v "$tool" >/dev/null || { echo "Install $tool first (Debian: apt-get install g++ cmake make)" >&2; exit 1; }
done
cmake -S . -B build/example -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALDRA_TESTS=OFF >/dev/null
cmake --build build/example -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kaldra-example-XXXXXX")
cp examples/KALDRA.CTL examples/DIVISION.LST examples/SQUISH.CFG examples/BACKBONE.NA "$scratch"/
switches=("$@")
((${#switches[@]})) || switches=(-D -F)
(cd "$scratch" && "$OLDPWD/build/example/src/kaldra" "${switches[@]}") || status=$?
echo
echo "kaldra ended with exit status ${status:-0}; its files are in $scratch:"
ls -l "$scratch"
for file in MSGAREA.PRO TITULOS.NA; do
  [[ -f $scratch/$file ]] || continue
  echo "---- $file"
  iconv -f CP850 -t UTF-8 "$scratch/$file" | tr -d '\r'
done
