#!/usr/bin/env bash
# Checks how hottest-planet installs. Exits 77, which ctest shows as a skip,
# when a tool that a check needs is not installed.
#   packaging.sh install|manual|package CMAKE CPACK BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
what=$1 cmake=$2 cpack=$3 build=$4 source=$5 version=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

skip() {
    echo "skipped: $* is not installed"
    exit 77
}

fail() {
    echo "failed: $*" >&2
    exit 1
}

case $what in
install)
    "$cmake" --install "$build" --prefix "$work/usr" >/dev/null
    [ -f "$work/usr/share/man/man1/hottest-planet.1" ] || fail "no manual page in share/man/man1"
    printf 'Mars 5\nVenus 7 stop\n' | timeout 10 "$work/usr/bin/hottest-planet" >"$work/out"
    printf '%s' 'Enter the name of a planet: Enter its average temperature: ' \
        'Enter the name of a planet: Enter its average temperature: ' \
        'Enter the name of a planet: The hottest planet is: Venus' $'\n' >"$work/expected"
    cmp "$work/expected" "$work/out" || fail "the installed program said: $(cat "$work/out")"
    ;;
manual)
    command -v groff >/dev/null || skip groff
    groff -man -ww -z "$source/doc/hottest-planet.1" 2>"$work/warnings"
    if command -v mandoc >/dev/null; then
        mandoc -Tlint "$source/doc/hottest-planet.1" >>"$work/warnings" 2>&1 || true
    fi
    [ ! -s "$work/warnings" ] || fail "the manual page has warnings: $(cat "$work/warnings")"
    ;;
package)
    for tool in dpkg-deb dpkg-shlibdeps file; do
        command -v "$tool" >/dev/null || skip "$tool"
    done
    "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/log" 2>&1 \
        || fail "cpack: $(cat "$work/log")"
    deb=$(echo "$work"/hottest-planet_"$version"_*.deb)
    [ -f "$deb" ] || fail "no package named hottest-planet_${version}_*.deb"
    dpkg-deb --contents "$deb" >"$work/contents"
    grep -q ' \./usr/bin/hottest-planet$' "$work/contents" || fail "no program in the package"
    grep -q ' \./usr/share/man/man1/hottest-planet\.1$' "$work/contents" || fail "no manual page in the package"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "wrong version"
    dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "dependencies not computed"
    [ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no description"
    ;;
*)
    fail "unknown check $what"
    ;;
esac
