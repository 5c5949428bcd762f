#!/usr/bin/env bash
# Checks how hottest-planet is configured, installed, packaged and
# released. Exits 77, which ctest shows as a skip, when a tool that a check
# needs is not installed.
#   packaging.sh CHECK CMAKE CPACK BUILD_DIR SOURCE_DIR
# Each CHECK is a case below, whose list tests/CMakeLists.txt reads from
# here.
set -euo pipefail
what=$1 cmake=$2 cpack=$3 build=$4 source=$5
# ./dev's functions and package lists; fail and checkout below are the
# checks' own, and a check that needs ./dev's sources it again.
# shellcheck source=dev
source "$source/dev"
# The build's own version, as it last ran; the release checks take the one
# that ./dev gives the last commit.
version=$(cat "$build/doc/version" 2>/dev/null || true)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# No check changes the machine: ./dev, run here, installs nothing, and
# stops where a package is missing.
export DEV_NO_INSTALL=1
# What is installed, under the prefix.
files=(bin/hottest-planet share/man/man1/hottest-planet.1.gz share/doc/hottest-planet/copyright
    share/doc/hottest-planet/changelog.gz)

skip() {
    echo "skipped: $*"
    exit 77
}

# Skips unless the Debian packages named are installed, which the ./dev
# command that follows $1 sets up.
installed() {
    local setup=$1 p
    shift
    command -v dpkg-query >/dev/null || skip "dpkg-query is not installed"
    for p in "$@"; do
        is_installed "$p" || skip "$p is not installed; ./dev $setup sets it up"
    done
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

# Whether the source is a git checkout of the project itself, not a folder
# inside some other work tree, such as an unpacked source archive.
checkout() {
    [ "$(git -C "$source" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$source" && pwd -P)" ]
}

# Skips unless the source can tell its version, which a shallow clone, or
# one that fetches no tags, cannot.
versioned() {
    local said
    said=$("$cmake" -P "$source/cmake/version.cmake")
    [[ $said != "unknown: "* ]] || skip "the source has no version: ${said#unknown: }"
}

# Runs ./dev $1 in two clean clones of the last commit, $work/one under
# umask 077 and $work/two under umask 022, as a builder who names no
# maintainer of their own; then the version those give is $version.
in_two_clones() {
    checkout || skip "the source is not a git checkout"
    versioned
    need_presets "$1"
    passed_before
    [ -z "$(git -C "$source" status --porcelain --untracked-files=no)" ] \
        || echo "note: the work tree has changes that are not committed; this checks the last commit"
    # The first asks for Ninja, as a developer's environment may, which the
    # presets' own generator overrides.
    for clone in one:077:Ninja two:022:; do
        IFS=: read -r clone mask generator <<<"$clone"
        git clone -q "$source" "$work/$clone"
        (umask "$mask" && env -u DEBFULLNAME -u DEBEMAIL -u NAME -u EMAIL ${generator:+CMAKE_GENERATOR=$generator} \
            "$work/$clone/dev" "$1") \
            >"$work/$clone.log" 2>&1 || fail "./dev $1: $(cat "$work/$clone.log")"
    done
    version=$("$work/one/dev" version)
}

# Runs ./dev $2... in clone $1 with the maintainer named by the environment
# that ./dev sees, which sets only what $1 names, and fails unless it stops
# at once with one line that says why.
refused() {
    local clone=$1
    shift
    local status=0
    (cd "$clone" && env -u DEBFULLNAME -u DEBEMAIL -u NAME -u EMAIL "$@") >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 1 ] && [ ! -s "$work/out" ] && [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q '^dev: ' "$work/err" \
        || fail "$* did not stop with one line: status $status, $(cat "$work/out" "$work/err")"
}

# Checks that Linux program $1 carries version $version in systemd's
# package metadata, shipped as $2 for architecture $3.
carries_version() {
    readelf -n "$1" >"$work/notes"
    grep -qF "Packaging Metadata: {\"type\":\"$2\",\"name\":\"hottest-planet\",\"version\":\"$version\",\"architecture\":\"$3\"}" \
        "$work/notes" || fail "$1 does not carry its version in its package metadata: $(cat "$work/notes")"
}

# Checks that archive listing $1 holds exactly the names that follow.
holds() {
    local listing=$1
    shift
    printf '%s\n' "$@" | LC_ALL=C sort | diff - <(LC_ALL=C sort "$listing") >"$work/diff" \
        || fail "$(basename "$listing") does not hold what it should: $(cat "$work/diff")"
}

# Checks that every folder under $1 is drwxr-xr-x, every file -rw-r--r--,
# and the program -rwxr-xr-x, as an install or a package must leave them
# whatever the umask.
modes() {
    local wrong
    wrong=$(find "$1" \( -type d ! -perm 755 \) -o \( -type f ! -name hottest-planet ! -perm 644 \) \
        -o \( -type f -name hottest-planet ! -perm 755 \))
    [ -z "$wrong" ] || fail "$2 without the mode of its kind: $(stat -c '%A %n' $wrong)"
}

# Starts ./dev $2 in clone $1 as a job of its own, in its own process
# group as a terminal's shell would start it, presses Ctrl-C there once the
# compiler runs, and checks that ./dev ends by that signal and leaves
# nothing of its own running, nor in the temporary folder.
interrupted() {
    local clone=$1 command=$2 pid status=0 i left
    set -m
    mkdir -p "$work/tmp"
    (cd "$clone" && TMPDIR=$work/tmp exec env --default-signal=INT ./dev "$command") </dev/null >"$work/out" 2>&1 &
    pid=$!
    set +m
    for i in $(seq 1200); do
        pgrep -g "$pid" -x cc1plus >/dev/null && break
        [ "$i" -lt 1200 ] || fail "./dev $command did not start the compiler: $(cat "$work/out")"
        sleep 0.05
    done
    kill -INT -- "-$pid"
    wait "$pid" || status=$?
    [ "$status" -eq 130 ] || fail "./dev $command, interrupted, ended with status $status: $(cat "$work/out")"
    for i in $(seq 100); do
        pgrep -g "$pid" >/dev/null || break
        [ "$i" -lt 100 ] || fail "./dev $command, interrupted, left running: $(pgrep -a -g "$pid")"
        sleep 0.05
    done
    # What ./dev makes there is mktemp's; a compiler stopped part way may
    # leave a file of its own, as gcc's ccXXXXXX.o.
    left=$(find "$work/tmp" -mindepth 1 -maxdepth 1 -name 'tmp.*')
    [ -z "$left" ] || fail "./dev $command, interrupted, left in the temporary folder: $left"
}

case $what in
setup)
    # What ./dev and the presets do to set up. A build of the matrix whose
    # tool has gone since it was configured, its path still in the cache,
    # names the command that sets it up, as one that never had the tool
    # does.
    need_presets platforms
    mkdir "$work/tree"
    # The project's files: a checkout's, or all but the builds in a source
    # archive.
    if checkout; then
        git -C "$source" ls-files -z
    else
        (cd "$source" && find . -path ./build -prune -o -type f -print0)
    fi >"$work/files"
    # Not with the modes of a tree the user cannot write to, which would
    # keep the files out of the folders that cp makes; the programs stay
    # programs.
    (cd "$source" && xargs -0 cp --parents --no-preserve=mode -t "$work/tree" <"$work/files")
    # shellcheck disable=SC2016 # the loop is run by a shell of its own
    (cd "$source" && xargs -0 sh -c 'for f; do [ ! -x "$f" ] || chmod +x "$0/$f"; done' "$work/tree" <"$work/files")
    status=0
    (cd "$work/tree" && env PATH=/usr/bin:/bin "$cmake" --preset musl -DZIG="$work/gone/zig") >"$work/log" 2>&1 \
        || status=$?
    [ "$status" -ne 0 ] && grep -q ' \./dev platforms musl$' "$work/log" \
        || fail "a zig that has gone does not name ./dev platforms musl: $(cat "$work/log")"
    # A build that ends with status 0 but leaves the program older than its
    # source, as an interrupted workflow may, runs no program.
    mkdir -p "$work/stale/bin" "$work/tree/build/release"
    printf '#!/bin/sh\n[ "$1" != --version ] || echo "cmake version 3.25.1"\n' >"$work/stale/bin/cmake"
    printf '#!/bin/sh\necho stale\n' >"$work/tree/build/release/hottest-planet"
    chmod +x "$work/stale/bin/cmake" "$work/tree/build/release/hottest-planet"
    touch -d @1 "$work/tree/build/release/hottest-planet"
    refused "$work/tree" env PATH="$work/stale/bin:$PATH" ./dev run </dev/null
    rm -r "$work/tree/build"
    # CMake cannot build where the path holds a newline, and ./dev says so.
    mkdir "$work/new"$'\n'"line"
    cp -R "$work/tree/." "$work/new"$'\n'"line"
    refused "$work/new"$'\n'"line" ./dev run </dev/null
    # A build by hand, without the test suite, still tests the program it
    # made; and its copyright file follows the licence.
    "$cmake" -S "$work/tree" -B "$work/plain" >"$work/log" 2>&1 && "$cmake" --build "$work/plain" >>"$work/log" 2>&1 \
        || fail "the build by hand failed: $(cat "$work/log")"
    "$(dirname "$cmake")/ctest" --test-dir "$work/plain" >"$work/log" 2>&1 && grep -q '^100% tests passed, 0 tests failed out of 1$' "$work/log" \
        || fail "the build by hand tests nothing: $(cat "$work/log")"
    sed -i 's/^Copyright (c) /&1999 /' "$work/tree/LICENSE"
    "$cmake" --build "$work/plain" >"$work/log" 2>&1 || fail "the build by hand failed: $(cat "$work/log")"
    grep -q '^Copyright: 1999 ' "$work/plain/copyright" || fail "the copyright file does not follow the licence"
    # The version is read from project() however its arguments are laid out.
    project=$("$cmake" -DPROJECT=ON -P "$source/cmake/version.cmake")
    [ -n "$project" ] || fail "cmake/version.cmake reads no version from CMakeLists.txt"
    perl -0pi -e 's/project\(\s*(\S+)\s+VERSION\s+([0-9.]+)/project($1 VERSION\n        $2/' "$work/tree/CMakeLists.txt"
    [ "$("$cmake" -DPROJECT=ON -P "$work/tree/cmake/version.cmake")" = "$project" ] \
        || fail "cmake/version.cmake reads no version from project() laid out otherwise"
    # A command given arguments that it does not take stops at once.
    for line in "run extra" "test extra" "package --help" "release extra" "version extra" "platforms ''" "--help extra"; do
        eval "set -- $line"
        refused "$work/tree" ./dev "$@" </dev/null
    done
    # A package whose triggers are pending is installed. One that is
    # missing is installed by an apt-get that waits for another to finish.
    mkdir "$work/bin"
    printf '#!/bin/sh\necho "install ok ${STATUS:-triggers-pending}"\n' >"$work/bin/dpkg-query"
    printf '#!/bin/sh\necho "$*" >>"%s/apt"\n' "$work" >"$work/bin/apt-get"
    printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
    chmod +x "$work/bin/dpkg-query" "$work/bin/apt-get" "$work/bin/sudo"
    # What ./dev version says after that does not count here: a source
    # archive, or a shallow clone, may have no version to give.
    (cd "$work/tree" && PATH=$work/bin:$PATH ./dev version) >/dev/null 2>&1 || true
    [ ! -e "$work/apt" ] || fail "packages whose triggers are pending were installed again: $(cat "$work/apt")"
    # As the checks run it, ./dev names a missing package and installs
    # nothing.
    refused "$work/tree" env PATH="$work/bin:$PATH" STATUS=not-installed ./dev version
    [ ! -e "$work/apt" ] || fail "./dev installed packages with DEV_NO_INSTALL set: $(cat "$work/apt")"
    # Root needs no sudo to install them.
    [ "$(id -u)" -ne 0 ] || ! grep -q sudo "$work/err" || fail "the hint to root names sudo: $(cat "$work/err")"
    (cd "$work/tree" && env -u DEV_NO_INSTALL PATH="$work/bin:$PATH" STATUS=not-installed ./dev version) \
        >/dev/null 2>&1 || true
    [ "$(grep -c 'DPkg::Lock::Timeout=' "$work/apt")" -eq 2 ] \
        || fail "apt-get does not wait for the lock: $(cat "$work/apt")"
    ;;
install)
    # Under a umask that keeps others out, with --prefix and with DESTDIR.
    (umask 077 && "$cmake" --install "$build" --prefix "$work/usr" >/dev/null) || fail "the install failed"
    (umask 077 && DESTDIR=$work/staged "$cmake" --install "$build" --prefix /usr/local >/dev/null) \
        || fail "the install into DESTDIR failed"
    for file in "${files[@]}"; do
        [ -f "$work/usr/$file" ] || fail "no $file"
        [ -f "$work/staged/usr/local/$file" ] || fail "no $file in DESTDIR"
    done
    modes "$work/usr" "the install made folders or files"
    modes "$work/staged" "the install into DESTDIR made folders or files"
    converse "the installed program" "$work/usr/bin/hottest-planet"
    # The installed page and changelog give the version of the commit built,
    # as ./dev version does.
    said=$("$cmake" -P "$source/cmake/version.cmake")
    if [[ $said != "unknown: "* ]]; then
        zcat "$work/usr/share/man/man1/hottest-planet.1.gz" | grep -qF " \"${said%% *}\" " \
            || fail "the installed manual page does not give version ${said%% *}"
        zcat "$work/usr/share/doc/hottest-planet/changelog.gz" | grep -qF "hottest-planet (${said%% *})" \
            || fail "the installed changelog does not give version ${said%% *}"
    fi
    # A relative DESTDIR or prefix is taken from where the install runs.
    for relative in "DESTDIR=stage|--prefix /usr/local|stage/usr/local" "DESTDIR=|--prefix rel|rel"; do
        IFS='|' read -r destdir prefix under <<<"$relative"
        # shellcheck disable=SC2086 # the prefix is two words
        (cd "$work" && env "$destdir" timeout 60 "$cmake" --install "$build" $prefix >/dev/null) \
            || fail "the install with $destdir $prefix failed or did not end"
        for file in "${files[@]}"; do
            [ -f "$work/$under/$file" ] || fail "no $file under $under after the install with $destdir $prefix"
        done
    done
    # doc/packaging.md's removal of an install into DESTDIR removes what it
    # staged, and leaves alone what the prefix holds on this system.
    removal=$(sed -n 's/^\(.*install_manifest\.txt\) *#.*$/\1/p' "$source/doc/packaging.md" | head -n 1)
    [ -n "$removal" ] || fail "doc/packaging.md gives no command that removes an install"
    mkdir -p "$work/live/bin"
    echo mine >"$work/live/bin/hottest-planet"
    DESTDIR=$work/staged-live "$cmake" --install "$build" --prefix "$work/live" >/dev/null
    DESTDIR=$work/staged-live bash -c "${removal//build\/release\//$build/}" \
        || fail "doc/packaging.md's removal failed: $removal"
    [ "$(cat "$work/live/bin/hottest-planet")" = mine ] || fail "doc/packaging.md's removal after a DESTDIR install removed the live program"
    [ -z "$(find "$work/staged-live" -type f)" ] \
        || fail "doc/packaging.md's removal left files of the DESTDIR install: $(find "$work/staged-live" -type f)"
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
            ! grep -F -- "$text  " "$work/page" || fail "at $width columns the page sets two spaces after $text"
        done
        ! awk -v width="$width" 'length > width' "$work/page" | grep . \
            || fail "at $width columns the page has lines longer than that"
        if command -v man >/dev/null; then
            MANWIDTH=$width man --warnings -l "$page" 2>>"$work/warnings" >/dev/null
        fi
    done
    if command -v mandoc >/dev/null; then
        mandoc -Tlint "$page" >>"$work/warnings" 2>&1 || true
    fi
    [ ! -s "$work/warnings" ] || fail "the manual page has warnings: $(cat "$work/warnings")"
    # The page's footer gives the version and the date of the commit, each
    # whole, at 80 columns and more: for the build's own version, and for
    # one as long as any commit's.
    if checkout; then
        date=$(date -u -d "@$(git -C "$source" log -1 --format=%ct)" +%F)
    else
        date=$(sed -n 's/^\.TH [^ ]* 1 \([^ ]*\) .*/\1/p' "$page")
    fi
    project=$("$cmake" -DPROJECT=ON -P "$source/cmake/version.cmake")
    long=$project+git20261225132026.1a2b3c4
    "$cmake" -DOUT="$work/doc" -DCONTACT=x -DRELEASE_VERSION="$long" -P "$source/cmake/docs.cmake"
    for made in "$version:$page" "$long:$work/doc/hottest-planet.1"; do
        for width in 80 100 132; do
            groff -man -Tascii -P-cbou -rLL="$width"n "${made#*:}" | grep . | tail -n 1 >"$work/footer"
            awk -F '  +' -v version="${made%%:*}" -v date="$date" \
                'NF != 3 || $1 != version || $2 != date || $3 != "HOTTEST-PLANET(1)" { exit 1 }' "$work/footer" \
                || fail "at $width columns the footer for version ${made%%:*} of $date reads: $(cat "$work/footer")"
        done
    done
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
    installed "platforms aarch64" dpkg-dev file g++-aarch64-linux-gnu "${arm64_libraries[@]}"
    in_two_clones package
    debs=("$work"/one/build/package/hottest-planet_"$version"_amd64.deb)
    [ -f "${debs[0]}" ] || fail "no package named hottest-planet_${version}_*.deb"
    [ "$(dpkg-deb -f "${debs[0]}" Version)" = "$version" ] || fail "the package's version is not $version"
    cmp "${debs[0]}" "$work/two/build/package/$(basename "${debs[0]}")" \
        || fail "two packages of one commit, made under umask 077 and 022, differ"
    dpkg-deb -c "${debs[0]}" >"$work/contents"
    ! grep -v -e '^drwxr-xr-x root/root ' -e '^-rw-r--r-- root/root ' -e '^-rwxr-xr-x root/root .*/bin/hottest-planet$' \
        "$work/contents" || fail "files or folders in the package without their standard mode and owner"
    # The arm64 package likewise: its own architecture, its dependencies as
    # dpkg-shlibdeps finds them in Debian's arm64 libraries, the same files
    # with the same modes, and a program that runs the dialogue under qemu
    # with those libraries.
    arm=$work/one/build/package-arm64/hottest-planet_${version}_arm64.deb
    [ -f "$arm" ] || fail "no package named hottest-planet_${version}_arm64.deb"
    [ "$(dpkg-deb -f "$arm" Architecture)" = arm64 ] || fail "the arm64 package is for $(dpkg-deb -f "$arm" Architecture)"
    [ "$(dpkg-deb -f "$arm" Version)" = "$version" ] || fail "the arm64 package's version is not $version"
    dpkg-deb -f "$arm" Depends | grep -q 'libc6 ' || fail "the arm64 package's dependencies were not computed"
    dpkg-deb -x "$arm" "$work/arm-root"
    carries_version "$work/arm-root/usr/bin/hottest-planet" deb arm64
    cmp "$arm" "$work/two/build/package-arm64/$(basename "$arm")" \
        || fail "two arm64 packages of one commit, made under umask 077 and 022, differ"
    dpkg-deb -c "$arm" >"$work/arm-contents"
    diff <(awk '{ print $1, $2, $6 }' "$work/contents") <(awk '{ print $1, $2, $6 }' "$work/arm-contents") \
        || fail "the arm64 package does not hold the amd64 package's files with their modes"
    readelf -n "$work/one/build/package-arm64/CMakeFiles/hottest-planet.dir/main.cpp.o" | grep -q 'AArch64 feature: BTI, PAC' \
        || fail "the arm64 package's program is not built with branch protection"
    if command -v qemu-aarch64 >/dev/null; then
        converse "the arm64 packaged program" qemu-aarch64 -L / "$work/arm-root/usr/bin/hottest-planet"
    fi

    # Making the package, here with a maintainer of its own, leaves the
    # record of a user's own install alone: the removal command of
    # doc/packaging.md removes exactly what that install put in place.
    (
        cd "$work/two"
        cmake --workflow --preset release >/dev/null
        cmake --install build/release --prefix "$work/mine" >/dev/null
        env -u NAME -u EMAIL DEBFULLNAME="A Packager" DEBEMAIL=packager@example.net ./dev package >/dev/null 2>&1
        xargs -d '\n' rm -f -- <build/release/install_manifest.txt
    ) || fail "an install, the package and the removal failed"
    [ -z "$(find "$work/mine" -type f)" ] || fail "the removal left files of the install: $(find "$work/mine" -type f)"
    # The maintainer as Debian's own tools take them, in each form they
    # take; what cannot name one stops ./dev package before it builds.
    for form in "DEBFULLNAME=A Packager|DEBEMAIL=packager@example.net|A Packager <packager@example.net>" \
        "DEBEMAIL=A Packager <packager@example.net>||A Packager <packager@example.net>" \
        "NAME=Some One|EMAIL=one@example.net|Some One <one@example.net>" \
        "DEBFULLNAME=Full Name|DEBEMAIL=Other Name <full@example.net>|Full Name <full@example.net>"; do
        IFS='|' read -r first second expected <<<"$form"
        (cd "$work/two" && env -u DEBFULLNAME -u DEBEMAIL -u NAME -u EMAIL "$first" ${second:+"$second"} ./dev package) \
            >/dev/null 2>&1 || fail "./dev package with $first $second failed"
        [ "$(dpkg-deb -f "$work/two/build/package/$(basename "${debs[0]}")" Maintainer)" = "$expected" ] \
            || fail "$first and $second do not name the maintainer $expected"
    done
    for form in 'DEBFULLNAME=A "Quoted" Packager|DEBEMAIL=packager@example.net' 'DEBFULLNAME=No Address|' \
        'DEBFULLNAME=A Packager|DEBEMAIL=no address'; do
        IFS='|' read -r first second <<<"$form"
        refused "$work/two" "$first" ${second:+"$second"} ./dev package
    done
    command -v lintian >/dev/null || skip "lintian is not installed"
    lintian --fail-on error,warning --pedantic --info "${debs[0]}" "$arm" 2>/dev/null || fail "lintian found errors or warnings"
    command -v hardening-check >/dev/null || skip "hardening-check (Debian package devscripts) is not installed"
    dpkg-deb -x "${debs[0]}" "$work/root"
    # Debian 12's own C start files lack the control-flow protection marks,
    # so no program on it has them; the program's own code is checked.
    hardening-check --nocfprotection "$work/root/usr/bin/hottest-planet" || fail "the program is not hardened"
    carries_version "$work/root/usr/bin/hottest-planet" deb amd64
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
    command -v aarch64-linux-gnu-g++ >/dev/null || skip "the Arm compiler is not installed; ./dev platforms aarch64 sets it up"
    for tool in zip unzip groff readelf file dpkg-deb sha256sum qemu-aarch64 qemu-aarch64-static; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
    installed "platforms aarch64" "${arm64_libraries[@]}"
    in_two_clones release
    for step in "building the static program" "building the aarch64 program" "building the mingw program" \
        "making the Debian packages" "packing the archives"; do
        grep -qx "dev: $step" "$work/one.log" || fail "./dev release did not say it was $step: $(cat "$work/one.log")"
    done
    dist=$work/one/dist/$version
    cmp -s "$dist/SHA256SUMS" "$work/two/dist/$version/SHA256SUMS" \
        || fail "two releases of one commit differ: $(diff "$dist/SHA256SUMS" "$work/two/dist/$version/SHA256SUMS")"
    (cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS failed"
    time=$(git -C "$source" log -1 --format=%ct)
    [ -z "$(find "$dist" -type f \( ! -newermt "@$((time - 1))" -o -newermt "@$time" \))" ] \
        || fail "files in dist/ without the time of the commit"
    name=hottest-planet-$version
    windows=$name-x86_64-windows
    (cd "$dist" && ls -1) >"$work/made"
    holds "$work/made" SHA256SUMS "$name-x86_64-linux.tar.gz" "$name-aarch64-linux.tar.gz" "$windows.zip" \
        "$name.tar.gz" "hottest-planet_${version}_amd64.deb" "hottest-planet_${version}_arm64.deb"

    # What doc/releases.md says of the Linux programs: static
    # position-independent programs, with read-only relocations bound at
    # start and a stack that cannot be run; built with stack protection and
    # fortified functions, and, on Arm, branch protection. Each runs, and
    # needs nothing beside itself, not even /dev or /tmp: under qemu the
    # empty root holds qemu too, itself a static program.
    for arch in x86_64:static:native:amd64 aarch64:aarch64:qemu-aarch64:arm64; do
        IFS=: read -r arch build runner debian <<<"$arch"
        linux=$name-$arch-linux
        tar -tzf "$dist/$linux.tar.gz" >"$work/linux"
        holds "$work/linux" "$linux/" "$linux/LICENSE" "$linux/README.md" "$linux/NOTICES" "$linux/hottest-planet" \
            "$linux/hottest-planet.1"
        tar -xzf "$dist/$linux.tar.gz" -C "$work"
        program=$work/$linux/hottest-planet
        readelf -hlW "$program" >"$work/headers"
        readelf -d "$program" >"$work/dynamic"
        ! grep -q INTERP "$work/headers" || fail "the $arch Linux program asks for a dynamic loader"
        grep -q 'Type: *DYN' "$work/headers" || fail "the $arch Linux program is not position-independent"
        grep -q GNU_RELRO "$work/headers" || fail "the $arch Linux program has no read-only relocations"
        grep -q 'GNU_STACK.* RW ' "$work/headers" || fail "the $arch Linux program's stack can be run"
        grep -q 'FLAGS.*BIND_NOW' "$work/dynamic" || fail "the $arch Linux program is not linked with -z now"
        ! grep -q NEEDED "$work/dynamic" || fail "the $arch Linux program needs shared libraries"
        carries_version "$program" tar "$debian"
        # The C library's own code has stack protection and fortified
        # functions whatever the program was built with; the program's code
        # is checked.
        object=$work/one/build/release-tree/build/$build/CMakeFiles/hottest-planet.dir/main.cpp.o
        # The symbols go to a file: grep -q stops at the first match, which
        # would end nm with SIGPIPE, a failure under pipefail.
        nm "$object" >"$work/symbols"
        grep -q ' U __stack_chk_fail$' "$work/symbols" || fail "the $arch Linux program is not built with stack protection"
        grep -q ' U __[a-z]*_chk$' "$work/symbols" || fail "the $arch Linux program is not built with fortified functions"
        # The notices name the C library and the C++ library that it carries.
        for carried in glibc gcc-12; do
            grep -q "^Source: https://snapshot.debian.org/package/$carried/\|^Built from: .*/package/$carried/" \
                "$work/$linux/NOTICES" || fail "the $arch Linux program's notices do not give the source of $carried"
        done
        grep -q 'GNU LESSER GENERAL PUBLIC LICENSE' "$work/$linux/NOTICES" \
            || fail "the $arch Linux program's notices do not hold the LGPL"
        # The Arm program is linked with Debian's own arm64 libraries, which
        # get its security updates, not the cross compiler's copies, and its
        # notices name nothing that was not linked in.
        if [ "$arch" = aarch64 ]; then
            grep -q '^libc6-dev:arm64 ' "$work/$linux/NOTICES" \
                || fail "the Arm program is not linked with Debian's arm64 C library"
            ! grep -q -- '-cross \|package/\(binutils\|linux\)/' "$work/$linux/NOTICES" \
                || fail "the Arm program's notices name the cross compiler's own libraries or sources not linked in"
        fi
        mkdir "$work/empty-$arch"
        cp "$program" "$work/empty-$arch/"
        if [ "$runner" = native ]; then
            converse "the $arch Linux program" "$program"
            inside=(/hottest-planet)
        else
            readelf -n "$object" | grep -q 'AArch64 feature: BTI, PAC' \
                || fail "the $arch Linux program is not built with branch protection"
            converse "the $arch Linux program" "$runner" "$program"
            cp "$(command -v qemu-aarch64-static)" "$work/empty-$arch/qemu"
            inside=(/qemu /hottest-planet)
        fi
        jail=(chroot "$work/empty-$arch")
        [ "$(id -u)" -eq 0 ] || jail=(unshare -r chroot "$work/empty-$arch")
        "${jail[@]}" "${inside[@]}" </dev/null >/dev/null 2>&1 || skip "a program cannot be run in an empty root here"
        converse "the $arch Linux program in an empty root" "${jail[@]}" "${inside[@]}"
    done

    # A program linked with a file that no Debian package owns, as a C
    # library of one's own would be, gets no notices that leave it out: the
    # release stops, and names the file.
    cp -a "$work/one/build/release-tree/build/static" "$work/relinked"
    mkdir "$work/own"
    echo 'int own_library;' | cc -c -x c - -o "$work/own/library.o"
    sed -i "\$s|\$| $work/own/library.o|" "$work/relinked/CMakeFiles/hottest-planet.dir/link.txt"
    status=0
    (cd "$work/one" && source ./dev && notices "$work/relinked" "$work/notices") 2>"$work/err" || status=$?
    [ "$status" -ne 0 ] && grep -q "^dev: .*$work/own/library.o.*no Debian package" "$work/err" \
        || fail "the notices of a program linked with a file of no package did not stop: $(cat "$work/err")"

    # Nor does a program linked with a library that has a newer version
    # waiting: here apt says a version above any there is.
    mkdir "$work/apt"
    printf '#!/bin/sh\necho "  Installed: 1"\necho "  Candidate: 99:1"\n' >"$work/apt/apt-cache"
    chmod +x "$work/apt/apt-cache"
    status=0
    (cd "$work/one" && PATH=$work/apt:$PATH && source ./dev && notices "$work/one/build/release-tree/build/aarch64" \
        "$work/notices") 2>"$work/err" || status=$?
    [ "$status" -ne 0 ] && grep -q "^dev: .* linked with libc6-dev:arm64 .*99:1 is waiting" "$work/err" \
        || fail "the notices of a program linked with a library with an update waiting did not stop: $(cat "$work/err")"
    # A release that the notices would stop so stops before it builds: the
    # tree of the last one stays as it was.
    touch "$work/one/build/release-tree/kept"
    refused "$work/one" env PATH="$work/apt:$PATH" ./dev release
    grep -q ' is waiting; ' "$work/err" || fail "./dev release with an update waiting said: $(cat "$work/err")"
    [ -e "$work/one/build/release-tree/kept" ] || fail "./dev release with an update waiting built before it stopped"
    # Before it builds, a release updates such libraries, where it may.
    if [ "$(id -u)" -eq 0 ]; then
        printf '#!/bin/sh\necho "$*" >>"%s"\n' "$work/apt/calls" >"$work/apt/apt-get"
        chmod +x "$work/apt/apt-get"
        (cd "$work/one" && unset DEV_NO_INSTALL && PATH=$work/apt:$PATH && source ./dev \
            && current libc6-dev:arm64 no-such-package) 2>/dev/null
        grep -q -- '--only-upgrade --no-install-recommends libc6-dev:arm64$' "$work/apt/calls" \
            || fail "a library with an update waiting was not updated: $(cat "$work/apt/calls" 2>&1)"
    fi

    unzip -Z1 "$dist/$windows.zip" >"$work/windows"
    holds "$work/windows" "$windows/" "$windows/LICENSE.txt" "$windows/README.txt" "$windows/NOTICES.txt" \
        "$windows/hottest-planet.exe" "$windows/hottest-planet.txt"
    unzip -q "$dist/$windows.zip" -d "$work"
    for text in LICENSE.txt README.txt NOTICES.txt hottest-planet.txt; do
        ! grep -q $'[^\r]$' "$work/$windows/$text" || fail "$text has lines that do not end with CR LF"
    done
    [ -n "$(head -n 1 "$work/$windows/hottest-planet.txt" | tr -d '\r')" ] || fail "hottest-planet.txt starts with blank lines"
    for carried in mingw-w64 gcc-mingw-w64; do
        grep -q "^Source: https://snapshot.debian.org/package/$carried/" "$work/$windows/NOTICES.txt" \
            || fail "the Windows program's notices do not give the source of $carried"
    done
    # What doc/releases.md says of the Windows program.
    x86_64-w64-mingw32-objdump -p "$work/$windows/hottest-planet.exe" >"$work/pe"
    for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
        grep -q "$flag" "$work/pe" || fail "the Windows program lacks $flag"
    done
    x86_64-w64-mingw32-nm "$work/one/build/release-tree/build/mingw/CMakeFiles/hottest-planet.dir/main.cpp.obj" \
        >"$work/symbols"
    grep -q ' U __stack_chk_fail$' "$work/symbols" || fail "the Windows program is not built with stack protection"
    # Its version resource gives the release's version, as Explorer shows it.
    x86_64-w64-mingw32-windres -i "$work/$windows/hottest-planet.exe" -O rc >"$work/rc" \
        || fail "the Windows program's resources cannot be read"
    for field in FileVersion ProductVersion; do
        grep -qF "VALUE \"$field\", \"$version\"" "$work/rc" || fail "the Windows program's $field is not $version: $(cat "$work/rc")"
    done
    if [ -z "${WINEPREFIX:-}" ]; then
        export WINEPREFIX=$work/wine WINEDEBUG=-all
        trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
        wineboot --init >/dev/null 2>&1 || fail "wine could not make its prefix"
    fi
    converse "the Windows program" wine "$work/$windows/hottest-planet.exe"

    # doc/releases.md's rebuild of the downloads from the source archive,
    # run as it stands, gives every file of each archive but the notices,
    # byte for byte. Linked again as it says, with a C library of its own
    # (here a copy of Debian's), the x86 program takes that library's files,
    # and is the same program.
    block() {
        awk -v mark="$1" 'found && /^```$/ { if (on) exit; on = 1; next } on { print } index($0, mark) { found = 1 }' \
            "$source/doc/releases.md"
    }
    mkdir "$work/rebuild"
    cp "$dist/$name.tar.gz" "$work/rebuild/"
    (cd "$work/rebuild" && bash -euo pipefail -c "$(block 'runs this block as it stands' | sed "s/VERSION/$version/g")") \
        >"$work/log" 2>&1 || fail "doc/releases.md's rebuild of the downloads failed: $(cat "$work/log")"
    rebuilt=$work/rebuild/$name
    for folder in x86_64-linux aarch64-linux x86_64-windows; do
        (cd "$work/$name-$folder" && find . -type f ! -name 'NOTICES*' | LC_ALL=C sort) >"$work/shipped"
        (cd "$rebuilt/$folder" && find . -type f | LC_ALL=C sort) | diff "$work/shipped" - \
            || fail "doc/releases.md's rebuild of $folder does not give the files of its archive"
        while read -r file; do
            cmp "$rebuilt/$folder/$file" "$work/$name-$folder/$file" \
                || fail "doc/releases.md's rebuild does not give $name-$folder/$file byte for byte"
        done <"$work/shipped"
    done
    own=$work/glibc/lib
    mkdir -p "$own"
    lib=/usr/lib/x86_64-linux-gnu
    cp "$lib"/{rcrt1.o,crti.o,crtn.o,libc.a,libmvec.a,libpthread.a,libdl.a,librt.a} "$lib"/libm-*.a "$own/"
    sed "s|$lib/|$own/|g" "$lib/libm.a" >"$own/libm.a"
    rm "$rebuilt/x86_64-linux/hottest-planet"
    (cd "$rebuilt" && bash -euo pipefail -c "$(block 'with a glibc of its own' | sed "s|/opt/glibc/lib|$own|g")") \
        >"$work/log" 2>&1 || fail "doc/releases.md's link with a C library of one's own failed: $(cat "$work/log")"
    cmp "$rebuilt/x86_64-linux/hottest-planet" "$work/$name-x86_64-linux/hottest-planet" \
        || fail "linked with a copy of its C library, the x86 program is not the same"
    (cd "$rebuilt/build/static" && eval "$(tail -n 1 CMakeFiles/hottest-planet.dir/link.txt) -B $own -L $own -Wl,--trace -o $work/traced") \
        >"$work/trace"
    for file in rcrt1.o libc.a; do
        grep -qx "$own/$file" "$work/trace" || fail "linked as doc/releases.md says, the program does not take $own/$file: $(cat "$work/trace")"
    done
    # A folder without its libc.a links nothing, and says what it lacks.
    mkdir "$work/lacking"
    cp "$own"/{rcrt1.o,crti.o,crtn.o,libm.a} "$work/lacking/"
    ! (cd "$rebuilt" && bash -euo pipefail -c "$(block 'with a glibc of its own' | sed "s|/opt/glibc/lib|$work/lacking|g")") \
        >"$work/log" 2>&1 || fail "doc/releases.md's link with a folder without libc.a did not stop"
    grep -qF "$work/lacking/libc.a" "$work/log" || fail "doc/releases.md's link does not say what the folder lacks: $(cat "$work/log")"
    own=$work/arm-glibc/lib
    mkdir -p "$own"
    lib=/usr/lib/aarch64-linux-gnu
    cp "$lib"/{rcrt1.o,crti.o,crtn.o,libc.a,libm.a} "$own/"
    rm "$rebuilt/aarch64-linux/hottest-planet"
    (cd "$rebuilt" && bash -euo pipefail -c "$(block 'with an Arm glibc of its own' | sed "s|/opt/glibc/lib|$own|g")") \
        >"$work/log" 2>&1 || fail "doc/releases.md's link of the Arm program with a C library of one's own failed: $(cat "$work/log")"
    cmp "$rebuilt/aarch64-linux/hottest-planet" "$work/$name-aarch64-linux/hottest-planet" \
        || fail "linked with a copy of its C library, the Arm program is not the same"
    (cd "$rebuilt/build/aarch64" && eval "$(tail -n 1 CMakeFiles/hottest-planet.dir/link.txt | sed "s|$lib|$own|g") -Wl,--trace -o $work/traced") \
        >"$work/trace"
    for file in rcrt1.o libc.a; do
        grep -qx "$own/$file" "$work/trace" || fail "linked as doc/releases.md says, the Arm program does not take $own/$file: $(cat "$work/trace")"
    done

    dpkg-deb -x "$dist/hottest-planet_${version}_amd64.deb" "$work/root"
    converse "the packaged program" "$work/root/usr/bin/hottest-planet"
    zcat "$work/root/usr/share/man/man1/hottest-planet.1.gz" | grep -qF ".TH HOTTEST-PLANET 1 $(date -u -d "@$time" +%F) \"$version\" " \
        || fail "the manual page does not give version $version and the date of its commit"
    zcat "$work/root/usr/share/doc/hottest-planet/changelog.gz" | grep -q "^ -- .*  $(date -u -R -d "@$time")$" \
        || fail "the changelog is not dated as its commit"
    zcat "$work/root/usr/share/doc/hottest-planet/changelog.gz" | grep -q "^hottest-planet ($version) " \
        || fail "the changelog does not give version $version"

    # The source builds with the plain CMake commands of README.md, and
    # gives, unpacked inside another git work tree, the version of its own
    # commit; a release is made from a checkout alone.
    tar -xzf "$dist/$name.tar.gz" -C "$work"
    (cd "$work/$name" && "$cmake" -S . -B build && "$cmake" --build build) >"$work/build.log" 2>&1 \
        || fail "the source archive does not build: $(cat "$work/build.log")"
    converse "the program built from the source archive" "$work/$name/build/hottest-planet"
    # Away from the checkout, ./dev package takes the commit's time from
    # the archive, and makes the same package.
    (cd "$work/$name" && env -u SOURCE_DATE_EPOCH -u DEBFULLNAME -u DEBEMAIL -u NAME -u EMAIL ./dev package) \
        >"$work/log" 2>&1 || fail "./dev package in the source archive failed: $(cat "$work/log")"
    for arch in package:amd64 package-arm64:arm64; do
        cmp "$work/$name/build/${arch%:*}/hottest-planet_${version}_${arch#*:}.deb" "$dist/hottest-planet_${version}_${arch#*:}.deb" \
            || fail "./dev package in the source archive does not make the released ${arch#*:} package"
    done
    tar -xzf "$dist/$name.tar.gz" -C "$work/two"
    [ "$("$work/two/$name/dev" version)" = "$version" ] || fail "the source archive does not give version $version"
    refused "$work/two/$name" ./dev release
    # Its own checks pass there too, or say why they are skipped, alone and
    # inside another work tree.
    for unpacked in "$work/$name" "$work/two/$name"; do
        status=0
        bash "$unpacked/tests/packaging.sh" setup "$cmake" "$cpack" "$unpacked/build" "$unpacked" \
            >"$work/log" 2>&1 || status=$?
        [ "$status" -eq 0 ] || [ "$status" -eq 77 ] \
            || fail "the setup check of the source archive unpacked in $unpacked failed: $(cat "$work/log")"
    done

    # The commit tagged with the project's version is that version; a tag
    # that disagrees with it stops the release before it builds.
    project=$("$cmake" -DPROJECT=ON -P "$source/cmake/version.cmake")
    git -C "$work/two" tag "v$project"
    [ "$("$work/two/dev" version)" = "$project" ] || fail "the commit tagged v$project is not version $project"
    # A second release beside the first leaves each checkable on its own.
    (cd "$work/two" && env -u DEBFULLNAME -u DEBEMAIL -u NAME -u EMAIL ./dev release) >"$work/log" 2>&1 \
        || fail "the release of v$project failed: $(cat "$work/log")"
    for made in "$version" "$project"; do
        (cd "$work/two/dist/$made" && sha256sum --quiet -c SHA256SUMS) >"$work/log" 2>&1 \
            || fail "the release $made, with $project beside it, does not check: $(cat "$work/log")"
        [ "$(grep -c "$made" "$work/two/dist/$made/SHA256SUMS")" -eq 6 ] \
            || fail "the checksums of release $made do not name its six files: $(cat "$work/two/dist/$made/SHA256SUMS")"
    done
    # Any other commit names itself, and sorts before the version until it
    # is released, and after it once it is.
    hash=$(git -C "$work/two" log -1 --format=%h)
    [[ $version == "$project~git"[0-9]*".$hash" ]] && dpkg --compare-versions "$version" lt "$project" \
        || fail "the untagged commit $hash, before the release of $project, is version $version"
    git -C "$work/two" -c user.name=test -c user.email=test@example.net commit -q --allow-empty -m "After the release"
    after=$("$work/two/dev" version)
    [[ $after == "$project+git"[0-9]*".$(git -C "$work/two" log -1 --format=%h)" ]] \
        && dpkg --compare-versions "$after" gt "$project" || fail "the commit after release $project is version $after"
    git -C "$work/two" reset -q --hard HEAD~1
    git -C "$work/two" tag -d "v$project" >/dev/null
    git -C "$work/two" tag v0.0.1
    refused "$work/two" ./dev release
    git -C "$work/two" tag -d v0.0.1 >/dev/null

    # A release that fails leaves dist/ as it was, and what else is kept
    # there.
    printf 'int main( {\n' >"$work/two/main.cpp"
    git -C "$work/two" -c user.name=test -c user.email=test@example.net commit -q -am "A commit that does not build"
    printf 'signed\n' >"$work/two/dist/SHA256SUMS.asc"
    (cd "$work/two/dist" && find . -type f -exec sha256sum {} + | sort) >"$work/before"
    ! (cd "$work/two" && ./dev release) >"$work/log" 2>&1 || fail "./dev release of a commit that does not build passed"
    tail -n 1 "$work/log" | grep -q '^dev: the static build failed$' || fail "./dev release said: $(tail -n 1 "$work/log")"
    (cd "$work/two/dist" && find . -type f -exec sha256sum {} + | sort) | diff "$work/before" - \
        || fail "a release that failed changed dist/"
    echo "$key" >"$stamp"
    ;;
clones)
    # A clone without the history or the tags that tell the last release
    # has no version to give; one made as Git for Windows makes it, with
    # core.autocrlf, runs as any other.
    checkout || skip "the source is not a git checkout"
    versioned
    project=$("$cmake" -DPROJECT=ON -P "$source/cmake/version.cmake")
    git clone -q "$source" "$work/full"
    git -C "$work/full" tag -f "v$project" >/dev/null
    git -C "$work/full" -c user.name=test -c user.email=test@example.net commit -q --allow-empty -m "After the release"
    after=$("$work/full/dev" version)
    git clone -q --depth 1 "file://$work/full" "$work/shallow"
    git clone -q --no-tags "$work/full" "$work/tagless"
    for clone in shallow tagless; do
        refused "$work/$clone" ./dev version
        refused "$work/$clone" ./dev package
    done
    # Versions since a release sort by the commit's time: a commit that is
    # not later than one before it since then, as a rebase makes them in
    # the same second, has none.
    git clone -q "$work/full" "$work/rebased"
    for date in "@$(git -C "$work/full" log -1 --format=%ct)" @1700000000; do
        GIT_COMMITTER_DATE=$date git -C "$work/rebased" -c user.name=test -c user.email=test@example.net \
            commit -q --allow-empty -m "Committed at $date"
        refused "$work/rebased" ./dev version
        git -C "$work/rebased" reset -q --hard HEAD~1
    done
    # The release itself is before any commit after it, whatever their
    # times.
    git -C "$work/rebased" reset -q --hard "v$project"
    GIT_COMMITTER_DATE=@1700000000 git -C "$work/rebased" -c user.name=test -c user.email=test@example.net \
        commit -q --allow-empty -m "Committed at an earlier time, after the release"
    [[ $("$work/rebased/dev" version) == "$project+git20231114221320."* ]] \
        || fail "a commit after the release, earlier than the release, is not given a version"
    git -c core.autocrlf=true clone -q "$work/full" "$work/crlf"
    crlf=$(grep -rlI $'\r' --exclude-dir=.git "$work/crlf" || true)
    [ -z "$crlf" ] || fail "a clone with core.autocrlf has CR LF line ends in: $crlf"
    [ "$("$work/crlf/dev" version)" = "$after" ] || fail "./dev in a clone with core.autocrlf does not give $after"
    # A program that does not build stops ./dev test as the build's failure,
    # not the tests'.
    installed test "${test_packages[@]}"
    git clone -q "$work/full" "$work/broken"
    printf 'int main( {\n' >"$work/broken/main.cpp"
    ! (cd "$work/broken" && ./dev test) >"$work/log" 2>&1 || fail "./dev test of a program that does not build passed"
    tail -n 1 "$work/log" | grep -q "^dev: the dev build failed; not run: the dev build's tests, " \
        || fail "./dev test of a program that does not build said: $(tail -n 1 "$work/log")"
    ;;
interrupt)
    # Ctrl-C part way through a build stops ./dev, and nothing runs after
    # it: not the program as it was before the change being built, nor the
    # packing of a package or a release.
    checkout || skip "the source is not a git checkout"
    need_presets run
    git clone -q "$source" "$work/clone"
    (cd "$work/clone" && "$cmake" --workflow --preset release) >"$work/log" 2>&1 \
        || fail "the release build failed: $(cat "$work/log")"
    sed -i 's/Enter the name of a planet: /Name a planet: /' "$work/clone/main.cpp"
    interrupted "$work/clone" run
    ! grep -q 'Enter the name of a planet: ' "$work/out" || fail "./dev run, interrupted, ran the program as it was"
    for tool in x86_64-w64-mingw32-g++ aarch64-linux-gnu-g++ zip groff dpkg-deb; do
        command -v "$tool" >/dev/null || skip "$tool is not installed, which ./dev release needs"
    done
    installed "platforms aarch64" "${arm64_libraries[@]}"
    git -C "$work/clone" checkout -q main.cpp
    versioned
    interrupted "$work/clone" package
    [ -z "$(find "$work/clone/build" -name '*.deb')" ] || fail "./dev package, interrupted, made a package"
    interrupted "$work/clone" release
    [ ! -e "$work/clone/dist" ] || fail "./dev release, interrupted, made dist/"
    ;;
*)
    fail "unknown check $what"
    ;;
esac
