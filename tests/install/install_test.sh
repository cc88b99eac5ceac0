#!/usr/bin/env bash
# Installs into a temporary prefix and builds the Debian package; both must hold the program
# and its man page, and the installed program must run.
set -euo pipefail
build=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
[[ -x $scratch/prefix/bin/kaldra ]] || { echo "no bin/kaldra"; exit 1; }
[[ $("$scratch/prefix/bin/kaldra" --version) == "kaldra $version" ]] || { echo "wrong version line"; exit 1; }
page=$scratch/prefix/share/man/man1/kaldra.1
MANWIDTH=80 man -l "$page" >"$scratch/page.txt" 2>"$scratch/man.err"
grep -q "kaldra $version" "$scratch/page.txt" || { echo "man page lacks the version"; exit 1; }
for text in SQUISH.CFG BACKBONE.NA Fido_Path OCUPADO "EXIT STATUS"; do
  grep -q "$text" "$scratch/page.txt" || { echo "man page lacks $text"; exit 1; }
done
[[ ! -s $scratch/man.err ]] || { echo "man reported:"; cat "$scratch/man.err"; exit 1; }

(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" >/dev/null)
deb=$(ls "$scratch"/kaldra-*.deb)
contents=$(dpkg-deb -c "$deb")
grep -q './usr/bin/kaldra$' <<<"$contents" || { echo "package lacks usr/bin/kaldra"; exit 1; }
grep -q './usr/share/man/man1/kaldra.1' <<<"$contents" || { echo "package lacks the man page"; exit 1; }
echo "install and package ok"
