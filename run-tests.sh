#!/usr/bin/env bash
# Installs what is missing, builds kaldra from scratch and runs its tests.
#
#   ./run-tests.sh          everything, as CI runs it: the suite in a normal build and under
#                           AddressSanitizer and UndefinedBehaviorSanitizer, the fuzz targets for
#                           a short while each, Release builds with GCC and clang, and the
#                           Debian package: lintian, installed with dpkg, run on the example
#   ./run-tests.sh --quick  for daily work: one normal build and the suite
#
# Every build treats warnings as errors.
set -euo pipefail
cd "$(dirname "$0")"

quick=false
case ${1:-} in
  "") ;;
  --quick) quick=true ;;
  *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac

# The suite needs GoogleTest, libvterm, tmux, man, the locales, strace (to kill runs at each of
# their file calls) and, for the package it builds, dpkg-shlibdeps (dpkg-dev) and file; the full
# run adds clang with its runtime and lintian.
packages=(g++ cmake make pkg-config file libgtest-dev libvterm-dev tmux man-db locales dpkg-dev
  python3 clang-format strace)
if $quick; then
  scripts/install-deps.sh "${packages[@]}"
else
  scripts/install-deps.sh --clang-runtime "${packages[@]}" clang lintian
fi

jobs=$(nproc 2>/dev/null || echo 2)

# The include arrows of src/ point down the layers of ARCHITECTURE.md, and the code is laid out
# by the repository's .clang-format.
echo "== layers and format"
python3 tools/check_layers.py
find src tests fuzz bench -name '*.cpp' -o -name '*.h' | xargs clang-format --dry-run -Werror

# Builds the source tree into build/NAME from scratch with the given CMake arguments.
fresh_build() {
  local dir=build/$1
  shift
  rm -rf "$dir"
  cmake -S . -B "$dir" -DKALDRA_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

run_suite() {
  (cd "build/$1" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure -j "$jobs" --timeout 300)
}

echo "== release build"
fresh_build test-release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALDRA_TESTS=ON
echo "== release tests"
run_suite test-release
if $quick; then
  echo "All tests passed (quick run: no sanitizers, fuzzing, Release builds or package)."
  exit 0
fi

echo "== sanitize build"
fresh_build test-sanitize -DCMAKE_BUILD_TYPE=Debug -DKALDRA_SANITIZE=ON -DKALDRA_TESTS=ON
echo "== sanitize tests"
run_suite test-sanitize

# The fuzz targets, built with clang, each run for a short while on its seed corpus.
echo "== fuzz smoke"
CC=clang CXX=clang++ fresh_build test-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALDRA_FUZZ=ON \
  -DKALDRA_TESTS=OFF
fuzz/run_fuzzers.sh build/test-fuzz "${KALDRA_FUZZ_SECONDS:-20}"

# The program as a user builds it, with each compiler; the tests are not built here.
echo "== Release build, GCC"
CC=gcc CXX=g++ fresh_build release-gcc -DCMAKE_BUILD_TYPE=Release -DKALDRA_TESTS=OFF
echo "== Release build, clang"
CC=clang CXX=clang++ fresh_build release-clang -DCMAKE_BUILD_TYPE=Release -DKALDRA_TESTS=OFF

echo "== Debian package"
scripts/check-package.sh build/release-gcc
echo "All tests passed."
