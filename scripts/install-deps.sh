#!/usr/bin/env bash
# Installs the Debian packages that one of the project's scripts needs and that are missing:
# as root with apt-get, otherwise it prints the apt-get line to run and fails.
#
#   scripts/install-deps.sh [--clang-runtime] PACKAGE...
#
# --clang-runtime adds the compiler runtime (sanitizers, libFuzzer) that matches the clang on
# this machine, or the one the clang package brings: libclang-rt-N-dev, or on releases that
# have no such package libclang-common-N-dev.
set -euo pipefail

clang_runtime=false
if [[ ${1:-} == --clang-runtime ]]; then
  clang_runtime=true
  shift
fi

as_root=false
[[ $(id -u) -eq 0 ]] && command -v apt-get >/dev/null && as_root=true
updated=false
not_installed=()

installed() { [[ $(dpkg-query -W -f='${Status}' "$1" 2>/dev/null) == "install ok installed" ]]; }
known() { apt-cache show --no-all-versions "$1" >/dev/null 2>&1; }

update_once() {
  if ! $updated; then
    apt-get update -qq
    updated=true
  fi
}

# Installs the packages of the arguments that are missing, or notes them when not root.
install_missing() {
  local missing=() package
  for package in "$@"; do
    installed "$package" || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  if $as_root; then
    echo "Installing: ${missing[*]}"
    update_once
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    not_installed+=("${missing[@]}")
  fi
}

# The major version of the clang that is installed, or else of the one the clang package brings.
clang_major() {
  if command -v clang >/dev/null; then
    clang -dumpversion | cut -d. -f1
  else
    apt-cache depends clang 2>/dev/null | sed -n 's/.*Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1
  fi
}

# The package that holds clang N's runtime: the first of the two names that is installed or known.
runtime_package() {
  local package
  for package in "libclang-rt-$1-dev" "libclang-common-$1-dev"; do
    if installed "$package" || known "$package"; then
      echo "$package"
      return 0
    fi
  done
  return 1
}

install_missing "$@"
if $clang_runtime; then
  major=$(clang_major)
  if [[ -z $major ]] && $as_root; then
    update_once
    major=$(clang_major)
  fi
  [[ -n $major ]] || { echo "Cannot tell which clang to bring the runtime for; install clang first" >&2; exit 1; }
  if ! runtime=$(runtime_package "$major") && $as_root; then
    update_once
    runtime=$(runtime_package "$major") || runtime=""
  fi
  [[ -n ${runtime:-} ]] || { echo "No Debian package found with the runtime of clang $major" >&2; exit 1; }
  install_missing "$runtime"
fi

if ((${#not_installed[@]})); then
  echo "These Debian packages are missing; install them first:" >&2
  echo "  sudo apt-get install ${not_installed[*]}" >&2
  exit 1
fi
