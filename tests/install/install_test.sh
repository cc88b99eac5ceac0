#!/usr/bin/env bash
# Installs into a temporary prefix and builds the Debian package. The install holds the program,
# its man page (the source tree's page, compressed) and the documentation with the examples and
# the systemd units; the installed program runs; the page reads without template marks and
# covers the program's switches, options, settings and environment; the package is named as
# Debian names packages, holds a stripped program and the same files, and says what it
# depends on.
#   install_test.sh BUILD-FOLDER SOURCE-FOLDER VERSION
set -euo pipefail
build=$1
source=$2
version=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$*"; exit 1; }

# The page as man shows it, with no complaint from man or groff.
render() {
  MANWIDTH=80 man -l "$1" >"$scratch/page.txt" 2>"$scratch/man.err" || fail "man -l $1 failed"
  [[ ! -s $scratch/man.err ]] || fail "man -l $1 reported: $(cat "$scratch/man.err")"
}

# The page in the source tree is the one a reader opens without building anything. groff with
# every warning on also tells of a character it cannot print, which man drops without a word.
render "$source/man/kaldra.1"
groff -ww -z -man "$source/man/kaldra.1" 2>"$scratch/groff.err" || fail "groff failed on the page"
[[ ! -s $scratch/groff.err ]] || fail "groff -ww warns: $(cat "$scratch/groff.err")"
! grep -q '@' "$source/man/kaldra.1" || fail "man/kaldra.1 holds a template mark"
grep -q "kaldra $version" "$scratch/page.txt" || fail "man/kaldra.1 lacks the version $version"
# What the page must cover: the switches and options, the control file's keys, the files, the
# environment, the exit statuses and an example.
for text in -I -D -F '?' --check --help --version \
    Address BBS_Name SQ_Path Fido_Path ACS O_Enter O_Upload O_Reply Style Blq_ID Renum \
    Board_Compile Board_Path Board_Wait Log_File KALDRA.PND \
    KALDRA.CTL DIVISION.LST SQUISH.CFG MSGAREA.PRO BACKBONE.NA MSGAREA.DEF TITULOS.NA \
    ENVIRONMENT COMSPEC TERM NO_COLOR LANG LC_ALL LC_CTYPE \
    "EXIT STATUS" 255 EXAMPLE OCUPADO; do
  grep -qF -- "$text" "$scratch/page.txt" || fail "man page lacks $text"
done

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
[[ -x $prefix/bin/kaldra ]] || fail "no bin/kaldra"
[[ $("$prefix/bin/kaldra" --version) == "kaldra $version" ]] || fail "wrong version line"
installed_page=$prefix/share/man/man1/kaldra.1.gz
cmp -s <(gzip -dc "$installed_page") "$source/man/kaldra.1" ||
  fail "the installed page is not man/kaldra.1"
render "$installed_page"
docs=$prefix/share/doc/kaldra
for file in copyright changelog.gz README.md examples/KALDRA.CTL examples/SQUISH.CFG \
    examples/DIVISION.LST examples/BACKBONE.NA systemd/kaldra.service systemd/kaldra.path \
    systemd/kaldra.timer; do
  [[ -f $docs/$file ]] || fail "the install lacks share/doc/kaldra/$file"
done
grep -q '^License: Expat' "$docs/copyright" || fail "copyright names no licence"
gzip -dc "$docs/changelog.gz" | head -n 1 | grep -q "^kaldra ($version)" ||
  fail "the changelog does not start with version $version"

(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" >/dev/null)
deb=$scratch/kaldra_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || fail "no package named $(basename "$deb"): $(ls "$scratch")"
contents=$(dpkg-deb -c "$deb")
for path in usr/bin/kaldra usr/share/man/man1/kaldra.1.gz usr/share/doc/kaldra/copyright \
    usr/share/doc/kaldra/changelog.gz usr/share/doc/kaldra/README.md \
    usr/share/doc/kaldra/examples/SQUISH.CFG usr/share/doc/kaldra/systemd/kaldra.path; do
  grep -q " \./$path\$" <<<"$contents" || fail "package lacks $path"
done
odd=$(grep -Ev '^(-rw-r--r--|-rwxr-xr-x|drwxr-xr-x) root/root ' <<<"$contents" || true)
[[ -z $odd ]] || fail "package entries not rw-r--r--, rwxr-xr-x or a folder rwxr-xr-x of root: $odd"
dpkg-deb -x "$deb" "$scratch/unpacked"
sections=$(readelf -S "$scratch/unpacked/usr/bin/kaldra")
! grep -qE '\.symtab|\.debug_' <<<"$sections" || fail "the packaged program is not stripped"
control=$(dpkg-deb -f "$deb" Package Version Section Priority Maintainer Depends)
# Depends comes from the binary: the C and C++ runtimes, and the sanitizers' in such a build.
for field in "^Package: kaldra$" "^Version: $version$" "^Section: utils$" "^Priority: optional$" \
    "^Maintainer: Kaldra Developers <" "^Depends: .*libc6 \(>= .*libstdc\+\+6 \(>= "; do
  grep -qE "$field" <<<"$control" || fail "package control lacks $field: $control"
done
echo "install and package ok"
