#!/usr/bin/env bash
# Checks how hottest-planet installs. Exits 77, which ctest shows as a skip,
# when a tool that a check needs is not installed.
#   packaging.sh install|manual|package|release|dist CMAKE CPACK BUILD_DIR SOURCE_DIR VERSION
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

# Runs a short dialogue with the program, through a launcher if one is
# given, and checks every byte it writes; CR LF is a line end for Windows.
converse() {
    local what=$1
    shift
    local status=0
    printf 'Mars 5\nVenus 7 stop\n' | timeout 60 "$@" >"$work/raw" 2>"$work/err" || status=$?
    [ "$status" -eq 0 ] || fail "$what ended with status $status: $(cat "$work/err")"
    sed 's/\r$//' "$work/raw" >"$work/out"
    printf '%s' 'Enter the name of a planet: Enter its average temperature: ' \
        'Enter the name of a planet: Enter its average temperature: ' \
        'Enter the name of a planet: The hottest planet is: Venus' $'\n' >"$work/expected"
    cmp -s "$work/expected" "$work/out" || fail "$what said: $(cat "$work/out")"
}

# ./dev's presets need CMake 3.25, though a build by hand needs only 3.20.
need_presets() {
    local v
    v=$("$cmake" --version | sed -n '1s/[^0-9]*\([0-9]*\.[0-9]*\).*/\1/p')
    [ "$(printf '%s\n' 3.25 "$v" | sort -V | head -n 1)" = 3.25 ] \
        || skip "CMake $v is older than 3.25, which the presets of ./dev $1 need"
}

# A check of the last commit that passed once passes again until the commit
# or this script changes: the stamp in the build folder names both.
stamp=$build/packaging-$what.passed
key=
passed_before() {
    key="$(git -C "$source" rev-parse HEAD) $(sha256sum <"${BASH_SOURCE[0]}" | cut -d' ' -f1)"
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ]; then
        echo "passed before at this commit, with this check: not run again"
        exit 0
    fi
}

# Runs ./dev $1 in two clean clones of the last commit, $work/one under
# umask 077 and $work/two under umask 022.
in_two_clones() {
    git -C "$source" rev-parse --git-dir >/dev/null 2>&1 || skip "the source is not a git checkout"
    need_presets "$1"
    passed_before
    [ -z "$(git -C "$source" status --porcelain --untracked-files=no)" ] \
        || echo "note: the work tree has changes that are not committed; this checks the last commit"
    for clone in one:077 two:022; do
        git clone -q "$source" "$work/${clone%:*}"
        (umask "${clone#*:}" && "$work/${clone%:*}/dev" "$1") >"$work/${clone%:*}.log" 2>&1 \
            || fail "./dev $1: $(cat "$work/${clone%:*}.log")"
    done
}

# Checks that archive listing $1 holds exactly the names that follow.
holds() {
    local listing=$1
    shift
    printf '%s\n' "$@" | LC_ALL=C sort | diff - <(LC_ALL=C sort "$listing") >"$work/diff" \
        || fail "$(basename "$listing") does not hold what it should: $(cat "$work/diff")"
}

case $what in
install)
    "$cmake" --install "$build" --prefix "$work/usr" >/dev/null
    for file in "${files[@]}"; do
        [ -f "$work/usr/$file" ] || fail "no $file"
    done
    converse "the installed program" "$work/usr/bin/hottest-planet"
    ;;
manual)
    # The page is clean, and shows the program's six texts whole, with
    # single spaces and no hyphen or break, at every width.
    command -v groff >/dev/null || skip "groff is not installed"
    page=$build/doc/hottest-planet.1
    texts=('"Enter the name of a planet: "' '"Enter its average temperature: "' '"Invalid value!"'
        '"Enter a value greater than -459.67 degrees: "' '"The hottest planet is: "' '"Nothing Entered!"')
    for width in 60 80 100 132; do
        groff -man -ww -z -rLL="$width"n "$page" 2>>"$work/warnings"
        groff -man -Tascii -P-cbou -rLL="$width"n "$page" >"$work/page"
        for text in "${texts[@]}"; do
            grep -F -- "$text" "$work/page" >/dev/null || fail "at $width columns the page does not show $text whole"
        done
        if command -v man >/dev/null; then
            MANWIDTH=$width man --warnings -l "$page" 2>>"$work/warnings" >/dev/null
        fi
    done
    if command -v mandoc >/dev/null; then
        mandoc -Tlint "$page" >>"$work/warnings" 2>&1 || true
    fi
    [ ! -s "$work/warnings" ] || fail "the manual page has warnings: $(cat "$work/warnings")"
    grep -q "^\.TH .* \"hottest-planet $version\" " "$page" || fail "the manual page does not name version $version"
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
    in_two_clones package
    debs=("$work"/one/build/package/hottest-planet_"$version"_*.deb)
    cmp "${debs[0]}" "$work/two/build/package/$(basename "${debs[0]}")" \
        || fail "two packages of one commit, made under umask 077 and 022, differ"
    dpkg-deb -c "${debs[0]}" >"$work/contents"
    ! grep -v -e '^drwxr-xr-x root/root ' -e '^-rw-r--r-- root/root ' -e '^-rwxr-xr-x root/root .*/bin/hottest-planet$' \
        "$work/contents" || fail "files or folders in the package without their standard mode and owner"

    # Making the package, here with a maintainer of its own, leaves the
    # record of a user's own install alone: the README's removal command
    # removes exactly what that install put in place.
    (
        cd "$work/two"
        cmake --workflow --preset release >/dev/null
        cmake --install build/release --prefix "$work/mine" >/dev/null
        DEBFULLNAME="A Packager" DEBEMAIL=packager@example.net ./dev package >/dev/null 2>&1
        xargs -d '\n' rm -f -- <build/release/install_manifest.txt
    ) || fail "an install, the package and the removal failed"
    [ -z "$(find "$work/mine" -type f)" ] || fail "the removal left files of the install: $(find "$work/mine" -type f)"
    [ "$(dpkg-deb -f "$work/two/build/package/$(basename "${debs[0]}")" Maintainer)" = "A Packager <packager@example.net>" ] \
        || fail "DEBFULLNAME and DEBEMAIL do not name the maintainer"
    command -v lintian >/dev/null || skip "lintian is not installed"
    lintian --fail-on error,warning --pedantic --info "${debs[0]}" 2>/dev/null || fail "lintian found errors or warnings"
    command -v hardening-check >/dev/null || skip "hardening-check (Debian package devscripts) is not installed"
    dpkg-deb -x "${debs[0]}" "$work/root"
    # Debian 12's own C start files lack the control-flow protection marks,
    # so no program on it has them; the program's own code is checked.
    hardening-check --nocfprotection "$work/root/usr/bin/hottest-planet" || fail "the program is not hardened"
    readelf -n "$work/one/build/package/CMakeFiles/hottest-planet.dir/main.cpp.o" | grep -q 'IBT, SHSTK' \
        || fail "main.cpp is not built with control-flow protection"
    echo "$key" >"$stamp"
    ;;
dist)
    # What ./dev release makes from two clean clones of the last commit must
    # be the same byte for byte, and each archive must hold what it should
    # and run.
    command -v x86_64-w64-mingw32-g++ >/dev/null || skip "MinGW-w64 is not installed; ./dev platforms mingw sets it up"
    command -v wine >/dev/null || skip "wine is not installed; ./dev platforms mingw sets it up"
    for tool in zip unzip groff readelf file dpkg-deb sha256sum; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
    in_two_clones release
    dist=$work/one/dist
    cmp -s "$dist/SHA256SUMS" "$work/two/dist/SHA256SUMS" \
        || fail "two releases of one commit differ: $(diff "$dist/SHA256SUMS" "$work/two/dist/SHA256SUMS")"
    (cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS failed"
    name=hottest-planet-$version
    linux=$name-x86_64-linux windows=$name-x86_64-windows
    (cd "$dist" && ls -1) >"$work/made"
    holds "$work/made" SHA256SUMS "$linux.tar.gz" "$windows.zip" "$name.tar.gz" "hottest-planet_${version}_amd64.deb"

    tar -tzf "$dist/$linux.tar.gz" >"$work/linux"
    holds "$work/linux" "$linux/" "$linux/LICENSE" "$linux/README.md" "$linux/hottest-planet" "$linux/hottest-planet.1"
    tar -xzf "$dist/$linux.tar.gz" -C "$work"
    # What README.md says of the Linux program: a static position-independent
    # program, with read-only relocations bound at start and a stack that
    # cannot be run; built with stack protection and fortified functions.
    program=$work/$linux/hottest-planet
    readelf -hlW "$program" >"$work/headers"
    readelf -d "$program" >"$work/dynamic"
    ! grep -q INTERP "$work/headers" || fail "the Linux program asks for a dynamic loader"
    grep -q 'Type: *DYN' "$work/headers" || fail "the Linux program is not position-independent"
    grep -q GNU_RELRO "$work/headers" || fail "the Linux program has no read-only relocations"
    grep -q 'GNU_STACK.* RW ' "$work/headers" || fail "the Linux program's stack can be run"
    grep -q 'FLAGS.*BIND_NOW' "$work/dynamic" || fail "the Linux program is not linked with -z now"
    ! grep -q NEEDED "$work/dynamic" || fail "the Linux program needs shared libraries"
    # The C library's own code has stack protection and fortified functions
    # whatever the program was built with; the program's code is checked.
    object=$work/one/build/release-tree/build/static/CMakeFiles/hottest-planet.dir/main.cpp.o
    nm "$object" | grep -q ' U __stack_chk_fail$' || fail "the Linux program is not built with stack protection"
    nm "$object" | grep -q ' U __[a-z]*_chk$' || fail "the Linux program is not built with fortified functions"
    converse "the Linux program" "$program"

    unzip -Z1 "$dist/$windows.zip" >"$work/windows"
    holds "$work/windows" "$windows/" "$windows/LICENSE.txt" "$windows/README.txt" "$windows/hottest-planet.exe" \
        "$windows/hottest-planet.txt"
    unzip -q "$dist/$windows.zip" -d "$work"
    for text in LICENSE.txt README.txt hottest-planet.txt; do
        ! grep -q $'[^\r]$' "$work/$windows/$text" || fail "$text has lines that do not end with CR LF"
    done
    # What README.md says of the Windows program.
    x86_64-w64-mingw32-objdump -p "$work/$windows/hottest-planet.exe" >"$work/pe"
    for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
        grep -q "$flag" "$work/pe" || fail "the Windows program lacks $flag"
    done
    x86_64-w64-mingw32-nm "$work/one/build/release-tree/build/mingw/CMakeFiles/hottest-planet.dir/main.cpp.obj" \
        | grep -q ' U __stack_chk_fail$' || fail "the Windows program is not built with stack protection"
    if [ -z "${WINEPREFIX:-}" ]; then
        export WINEPREFIX=$work/wine WINEDEBUG=-all
        trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
        wineboot --init >/dev/null 2>&1 || fail "wine could not make its prefix"
    fi
    converse "the Windows program" wine "$work/$windows/hottest-planet.exe"

    dpkg-deb -x "$dist/hottest-planet_${version}_amd64.deb" "$work/root"
    converse "the packaged program" "$work/root/usr/bin/hottest-planet"

    # The source builds with the plain CMake commands of README.md.
    tar -xzf "$dist/$name.tar.gz" -C "$work"
    (cd "$work/$name" && "$cmake" -S . -B build && "$cmake" --build build) >"$work/build.log" 2>&1 \
        || fail "the source archive does not build: $(cat "$work/build.log")"
    converse "the program built from the source archive" "$work/$name/build/hottest-planet"

    # The Linux program needs nothing beside itself, not even /dev or /tmp.
    mkdir "$work/empty"
    cp "$program" "$work/empty/"
    jail=(chroot "$work/empty")
    [ "$(id -u)" -eq 0 ] || jail=(unshare -r chroot "$work/empty")
    "${jail[@]}" /hottest-planet </dev/null >/dev/null 2>&1 || skip "a program cannot be run in an empty root here"
    converse "the Linux program in an empty root" "${jail[@]}" /hottest-planet
    echo "$key" >"$stamp"
    ;;
*)
    fail "unknown check $what"
    ;;
esac
