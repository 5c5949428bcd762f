#!/usr/bin/env bash
# Checks how hottest-planet installs. Exits 77, which ctest shows as a skip,
# when a tool that a check needs is not installed.
#   packaging.sh install|manual|package|release CMAKE CPACK BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
what=$1 cmake=$2 cpack=$3 build=$4 source=$5 version=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# What is installed, under the prefix.
files=(bin/hottest-planet share/man/man1/hottest-planet.1.gz share/doc/hottest-planet/copyright
    share/doc/hottest-planet/changelog.gz)

skip() {
    echo "skipped: $*"
    exit 77
}

fail() {
    echo "failed: $*" >&2
    exit 1
}

case $what in
install)
    "$cmake" --install "$build" --prefix "$work/usr" >/dev/null
    for file in "${files[@]}"; do
        [ -f "$work/usr/$file" ] || fail "no $file"
    done
    printf 'Mars 5\nVenus 7 stop\n' | timeout 10 "$work/usr/bin/hottest-planet" >"$work/out"
    printf '%s' 'Enter the name of a planet: Enter its average temperature: ' \
        'Enter the name of a planet: Enter its average temperature: ' \
        'Enter the name of a planet: The hottest planet is: Venus' $'\n' >"$work/expected"
    cmp "$work/expected" "$work/out" || fail "the installed program said: $(cat "$work/out")"
    ;;
manual)
    command -v groff >/dev/null || skip "groff is not installed"
    groff -man -ww -z "$source/doc/hottest-planet.1" 2>"$work/warnings"
    if command -v mandoc >/dev/null; then
        mandoc -Tlint "$source/doc/hottest-planet.1" >>"$work/warnings" 2>&1 || true
    fi
    [ ! -s "$work/warnings" ] || fail "the manual page has warnings: $(cat "$work/warnings")"
    ;;
package)
    for tool in dpkg-deb dpkg-shlibdeps file; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
    "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/log" 2>&1 \
        || fail "cpack: $(cat "$work/log")"
    deb=$(echo "$work"/hottest-planet_"$version"_*.deb)
    [ -f "$deb" ] || fail "no package named hottest-planet_${version}_*.deb"
    dpkg-deb --contents "$deb" >"$work/contents"
    for file in "${files[@]}"; do
        grep -q " \./usr/$file\$" "$work/contents" || fail "no $file in the package"
    done
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "wrong version"
    dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "dependencies not computed"
    [ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no description"
    ;;
release)
    # What ./dev package makes from two clean clones of the last commit must
    # be the same byte for byte, pass lintian and be hardened.
    git -C "$source" rev-parse --git-dir >/dev/null 2>&1 || skip "the source is not a git checkout"
    [ -z "$(git -C "$source" status --porcelain --untracked-files=no)" ] \
        || echo "note: the work tree has changes that are not committed; this checks the last commit"
    for clone in one two; do
        git clone -q "$source" "$work/$clone"
        "$work/$clone/dev" package >"$work/$clone.log" 2>&1 || fail "./dev package: $(cat "$work/$clone.log")"
    done
    debs=("$work"/one/build/release/hottest-planet_"$version"_*.deb)
    cmp "${debs[0]}" "$work/two/build/release/$(basename "${debs[0]}")" || fail "two packages of one commit differ"
    command -v lintian >/dev/null || skip "lintian is not installed"
    lintian --fail-on error,warning --pedantic --info "${debs[0]}" 2>/dev/null || fail "lintian found errors or warnings"
    command -v hardening-check >/dev/null || skip "hardening-check (Debian package devscripts) is not installed"
    dpkg-deb -x "${debs[0]}" "$work/root"
    # Debian 12's own C start files lack the control-flow protection marks,
    # so no program on it has them; the program's own code is checked.
    hardening-check --nocfprotection "$work/root/usr/bin/hottest-planet" || fail "the program is not hardened"
    readelf -n "$work/one/build/release/CMakeFiles/hottest-planet.dir/main.cpp.o" | grep -q 'IBT, SHSTK' \
        || fail "main.cpp is not built with control-flow protection"
    ;;
*)
    fail "unknown check $what"
    ;;
esac
