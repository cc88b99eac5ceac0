#!/usr/bin/env bash
# Installs what is missing, builds kaldra from scratch and runs every test: once in a normal
# build, once under AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets for
# a short while each.
set -euo pipefail
cd "$(dirname "$0")"

packages=(g++ cmake make pkg-config libgtest-dev libvterm-dev tmux man-db locales dpkg-dev clang libclang-rt-14-dev)
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if ((${#missing[@]})); then
  if [[ $(id -u) -eq 0 ]] && command -v apt-get >/dev/null; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "These Debian packages are missing; install them first:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi

jobs=$(nproc 2>/dev/null || echo 2)
for variant in release sanitize; do
  dir="build/test-$variant"
  rm -rf "$dir"
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALDRA_WERROR=ON)
  [[ $variant == sanitize ]] && flags+=(-DKALDRA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  echo "== $variant build"
  cmake -S . -B "$dir" "${flags[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== $variant tests"
  (cd "$dir" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure -j "$jobs" --timeout 300)
done
# The fuzz targets, built with clang, each run for a short while on its seed corpus.
echo "== fuzz smoke"
rm -rf build/test-fuzz
CC=clang CXX=clang++ cmake -S . -B build/test-fuzz -DKALDRA_FUZZ=ON -DKALDRA_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test-fuzz -j "$jobs"
fuzz/run_fuzzers.sh build/test-fuzz "${KALDRA_FUZZ_SECONDS:-20}"
echo "All tests passed."
