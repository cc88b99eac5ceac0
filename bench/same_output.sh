#!/usr/bin/env bash
# Runs two kaldra binaries on the same inputs and says whether they did exactly the same:
# every file left in the folder, the standard output (a pipe) and the exit status, byte for
# byte (the lock file every run leaves, KALDRA.LCK, aside). For changes that must not change
# what the program does (speed work, refactoring).
#
#   bench/same_output.sh OLD_KALDRA NEW_KALDRA [EXTRA_SET_DIR...]
#
# The sets: examples/ and examples/unix, the test fixtures, a generated 20,000-area set, a set
# of awkward bytes (NUL, Ctrl-Z, lone CR and LF, a line without an end, a path without an
# end), the real files of ../shared/realdata when they are there, and any folders given.
set -euo pipefail

old=$(realpath "$1")
new=$(realpath "$2")
shift 2
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sets=()
add_set() { sets+=("$1|$2"); }  # folder|argument lists separated by ';'

dos_args="; -D; -D -F; -I -D -F; -F; -I; --words; --words -D -F -I"
unix_args="--unix; --unix -D -F; --unix -I -D -F; --unix --no-words -D"
add_set "$here/examples" "$dos_args"
add_set "$here/examples/unix" "$unix_args"
add_set "$here/tests/fixtures/unix_node" "$unix_args"
add_set "$here/tests/fixtures/dos_words_identity" "$dos_args"

python3 "$here/bench/generate_inputs.py" "$work/generated" 20000 30 >/dev/null
cp "$here/examples/BACKBONE.NA" "$work/generated/"
add_set "$work/generated" "; -D -F; -I -D -F; --words -D -F"

# Awkward bytes: every place where the line reader or a rule decides something.
odd="$work/odd"
mkdir -p "$odd"
cp "$here/examples/KALDRA.CTL" "$here/examples/DIVISION.LST" "$here/examples/BACKBONE.NA" "$odd/"
{
  printf 'NetArea   NETMAIL  D:\\MSG\\NET\\\r\n%%&\r\n'
  printf 'EchoArea  A.NUL\000TAG  D:\\MSG\\A  -$m10\r\n'
  printf 'EchoArea  B.LF\nTAG  D:\\MSG\\B\r\n'
  printf 'EchoArea  C.CR\rTAG  D:\\MSG\\C  -p2:1/2\r\r\n'
  printf 'echoarea  lower.case  d:\\msg\\low -$d5\r\n'
  printf '%%*3\r\nEchoArea  D.TAB\tX  D:\\MSG\\D\t-$m1\r\n%%*\r\n'
  printf 'EchoArea  SHORT\r\nEchoArea\r\nEchoArea  E.LAST  D:\\MSG\\E  -$m99999 -$d1\r\n'
  printf '%%&\r\nEchoArea  F.END  D:\\MSG\\F\032after the end\r\n'
} >"$odd/SQUISH.CFG"
add_set "$odd" "$dos_args"
odd2="$work/odd-no-end"
mkdir -p "$odd2"
cp "$odd"/{KALDRA.CTL,DIVISION.LST,BACKBONE.NA} "$odd2/"
printf 'EchoArea  G.OK  D:\\MSG\\G \r\nEchoArea  H.NOEND  D:\\MSG\\H' >"$odd2/SQUISH.CFG"
add_set "$odd2" "; -D -F"

if [ -d "$here/../shared/realdata" ]; then
  real="$work/real"
  mkdir -p "$real"
  cp "$here/examples/KALDRA.CTL" "$here/examples/DIVISION.LST" "$real/"
  cp "$here/../shared/realdata/maximus-unix-install_tree-squish.cfg" "$real/SQUISH.CFG"
  cp "$here/../shared/realdata/vision3-fidonet.na" "$real/BACKBONE.NA"
  add_set "$real" "$dos_args"
fi
for extra in "$@"; do add_set "$(realpath "$extra")" "$dos_args"; done

runs=0
differences=0
for entry in "${sets[@]}"; do
  folder=${entry%%|*}
  IFS=';' read -ra arg_lists <<<"${entry#*|}"
  for args in "${arg_lists[@]}"; do
    for which in old new; do
      rm -rf "$work/$which"
      cp -r "$folder" "$work/$which"
      rm -rf "$work/$which/expected"
      binary=$old
      [ "$which" = new ] && binary=$new
      # shellcheck disable=SC2086
      (cd "$work/$which" && "$binary" $args </dev/null >"$work/$which.out" 2>"$work/$which.err" \
        && echo 0 >"$work/$which.status" || echo $? >"$work/$which.status")
    done
    runs=$((runs + 1))
    if ! diff -r -x KALDRA.LCK "$work/old" "$work/new" >/dev/null ||
      ! cmp -s "$work/old.out" "$work/new.out" ||
      ! cmp -s "$work/old.err" "$work/new.err" ||
      ! cmp -s "$work/old.status" "$work/new.status"; then
      differences=$((differences + 1))
      echo "DIFFERENT: $folder with '$args'"
      diff -r -x KALDRA.LCK "$work/old" "$work/new" | head -5 || true
      diff "$work/old.out" "$work/new.out" | head -5 || true
      diff "$work/old.status" "$work/new.status" || true
    fi
  done
done
echo "$runs runs, $differences different"
[ "$differences" -eq 0 ]
