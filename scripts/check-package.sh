#!/usr/bin/env bash
# Builds the Debian package from a configured build folder and checks it as a sysop would get
# it: lintian without errors or warnings, installed with dpkg, the installed kaldra run on the
# bundled example, its man page shown by man. Installing needs root; without it the check ends
# after lintian. A package that was not installed before is removed again at the end.
#
#   scripts/check-package.sh BUILD-FOLDER
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD-FOLDER}" && pwd)

cmake --build "$build" --target package >/dev/null
deb=$(ls "$build"/kaldra_*.deb)
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"

echo "-- lintian"
lintian --display-info --fail-on error,warning "$deb" 2>/dev/null

if [[ $(id -u) -ne 0 ]]; then
  echo "-- not root: the package is not installed"
  exit 0
fi
echo "-- dpkg -i"
was_installed=false
[[ $(dpkg-query -W -f='${Status}' kaldra 2>/dev/null) == "install ok installed" ]] && was_installed=true
scratch=$(mktemp -d)
cleanup() {
  rm -rf "$scratch"
  if ! $was_installed && dpkg-query -W kaldra >/dev/null 2>&1; then
    dpkg -r kaldra >/dev/null || echo "could not remove the package kaldra again" >&2
  fi
}
trap cleanup EXIT
dpkg -i "$deb" >/dev/null

echo "-- /usr/bin/kaldra -D -F on the example"
find /usr/share/doc/kaldra/examples -maxdepth 1 -type f -exec cp {} "$scratch" \;
(cd "$scratch" && /usr/bin/kaldra -D -F </dev/null >kaldra.log 2>&1) ||
  { echo "kaldra ended with status $?:"; cat "$scratch/kaldra.log"; exit 1; }
grep -q '^MsgArea ' "$scratch/MSGAREA.PRO" || { echo "no MsgArea block in MSGAREA.PRO"; exit 1; }
grep -q '^Desc \[Iberia\] Charla general' "$scratch/MSGAREA.PRO" ||
  { echo "MSGAREA.PRO lacks the descriptions of the echolist"; exit 1; }
[[ -s $scratch/TITULOS.NA ]] || { echo "no TITULOS.NA"; exit 1; }

echo "-- the systemd units in /usr/share/doc/kaldra/systemd"
if command -v systemd-analyze >/dev/null; then
  said=$(cd /usr/share/doc/kaldra/systemd &&
    systemd-analyze verify ./kaldra.service ./kaldra.path ./kaldra.timer 2>&1) ||
    { echo "systemd-analyze verify failed: $said"; exit 1; }
  [[ -z $said ]] || { echo "systemd-analyze verify complains: $said"; exit 1; }
else
  echo "skipped: no systemd-analyze here"
fi

echo "-- man kaldra"
version=$(dpkg-deb -f "$deb" Version)
page=$(MANWIDTH=80 man kaldra 2>&1) || { echo "man kaldra failed: $page"; exit 1; }
grep -q "kaldra $version" <<<"$page" || { echo "man kaldra does not show the page of $version"; exit 1; }
echo "package ok"
