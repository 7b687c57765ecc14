#!/usr/bin/env bash
# ArgumentsTest.sh SOURCE BUILD: every script of the tree, given arguments
# that are wrong, stops at once with its usage: exit code 2, a "usage:" line on
# its standard error, nothing on its standard output, and nothing made or
# removed, in the tree or at the root of the file system. Each runs from a
# copy of the tree's scripts, in an empty folder of its own, so that a script
# that went on anyway would act on the copy.
set -u
source=$1 build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
copy=$scratch/tree
for file in .ci/run bench/run.sh bench/sizes.sh cmake/ensure-packages.sh cmake/link-lld.sh cmake/map-sizes.sh \
    cmake/one-processor.sh cmake/wine-prefix.sh cmake/wine-prefix-copy.sh host/demo/device.sh \
    host/demo/device.reg host/demo/session.sh host/screenshot.sh res/icons/render.sh res/icons/write_ico24.py test.sh \
    tests/shortcuts/make-tree.sh tests/shortcuts/run-relocated.sh; do
    mkdir -p "$copy/$(dirname "$file")"
    cp -p "$source/$file" "$copy/$file"
done
# A build folder for the scripts that take one, and a program that is there.
fake_build=$scratch/build
mkdir -p "$fake_build"
: >"$fake_build/CMakeCache.txt"

failures=0
# expect_usage SCRIPT [ARGUMENT...]: runs SCRIPT with the arguments and checks
# that it stopped with its usage and changed nothing.
expect_usage() {
    local script=$1
    shift
    local work=$scratch/work out=$scratch/out err=$scratch/err code
    rm -rf "$work"
    mkdir "$work"
    local before root_before
    before=$(cd "$scratch" && find . ! -path './work*' ! -name out ! -name err | sort)
    root_before=$(ls -A /)
    (cd "$work" && HOME=$work timeout 20 "$script" "$@" >"$out" 2>"$err" </dev/null)
    code=$?
    local after root_after
    after=$(cd "$scratch" && find . ! -path './work*' ! -name out ! -name err | sort)
    root_after=$(ls -A /)
    local what="$script $*"
    what=${what#"$copy/"}
    local wrong=""
    [ "$code" -eq 2 ] || wrong="$wrong exit code $code, not 2;"
    head -n 1 "$err" | grep -q '^usage: ' || wrong="$wrong no usage line;"
    [ -s "$out" ] && wrong="$wrong output on stdout;"
    [ -z "$(ls -A "$work")" ] || wrong="$wrong made files in its folder;"
    [ "$before" = "$after" ] || wrong="$wrong changed the tree;"
    [ "$root_before" = "$root_after" ] || wrong="$wrong changed the root folder;"
    if [ -n "$wrong" ]; then
        echo "FAILED: [$what]:$wrong"
        sed 's/^/    stderr: /' "$err" | head -n 5
        failures=$((failures + 1))
    else
        echo "ok: [$what]"
    fi
}

expect_usage "$copy/bench/run.sh"
expect_usage "$copy/bench/run.sh" "$fake_build" more
expect_usage "$copy/bench/run.sh" "$scratch/no-such-build"
expect_usage "$copy/bench/sizes.sh"
expect_usage "$copy/bench/sizes.sh" "$fake_build" more
expect_usage "$copy/bench/sizes.sh" "$scratch/no-such-build"
expect_usage "$copy/cmake/ensure-packages.sh"
expect_usage "$copy/cmake/ensure-packages.sh" 'no such package!'
expect_usage "$copy/cmake/link-lld.sh"
expect_usage "$copy/cmake/link-lld.sh" "$scratch/no-such-driver" -o x.exe
expect_usage "$copy/cmake/map-sizes.sh"
expect_usage "$copy/cmake/map-sizes.sh" "$scratch/no-such.map"
expect_usage "$copy/cmake/one-processor.sh"
expect_usage "$copy/cmake/one-processor.sh" last /bin/true
expect_usage "$copy/cmake/one-processor.sh" -1 /bin/true
expect_usage "$copy/cmake/one-processor.sh" 0
expect_usage "$copy/cmake/wine-prefix.sh"
expect_usage "$copy/cmake/wine-prefix.sh" /bin/true
expect_usage "$copy/cmake/wine-prefix.sh" /bin/true relative/prefix
expect_usage "$copy/cmake/wine-prefix.sh" "$scratch/no-such-wine" "$scratch/prefix"
expect_usage "$copy/cmake/wine-prefix.sh" /bin/true "$scratch/prefix" gdi
expect_usage "$copy/cmake/wine-prefix.sh" /bin/true "$scratch/prefix" x11-desktop 192 640
expect_usage "$copy/cmake/wine-prefix.sh" /bin/true "$scratch/prefix" x11-desktop 192 0x640
expect_usage "$copy/cmake/wine-prefix.sh" /bin/true "$scratch/prefix" x11-desktop 192 480x640x2
expect_usage "$copy/cmake/wine-prefix.sh" /bin/true "$scratch/prefix" null ninety
expect_usage "$copy/cmake/wine-prefix.sh" /bin/true "$scratch/prefix" null 96 more
expect_usage "$copy/cmake/wine-prefix-copy.sh"
expect_usage "$copy/cmake/wine-prefix-copy.sh" /bin/true "$build/wineprefix"
expect_usage "$copy/cmake/wine-prefix-copy.sh" "$scratch/no-such-server" "$build/wineprefix" \
    "$scratch/prefix"
expect_usage "$copy/cmake/wine-prefix-copy.sh" /bin/true "$build/wineprefix" relative/prefix
expect_usage "$copy/cmake/wine-prefix-copy.sh" /bin/true relative/template "$scratch/prefix"
expect_usage "$copy/cmake/wine-prefix-copy.sh" /bin/true "$build/wineprefix" "$build/wineprefix"
expect_usage "$copy/cmake/wine-prefix-copy.sh" /bin/true "$build/wineprefix" "$scratch/prefix" more
expect_usage "$build/wine-run.sh"
expect_usage "$build/wine-server.sh"
expect_usage "$build/wine-server.sh" restart
expect_usage "$build/wine-server.sh" start stop
expect_usage "$copy/test.sh" more
expect_usage "$copy/.ci/run" more
expect_usage "$copy/host/demo/session.sh"
expect_usage "$copy/host/demo/session.sh" window "$fake_build" vga
expect_usage "$copy/host/demo/session.sh" headless "$scratch/no-such-build" vga
expect_usage "$copy/host/demo/session.sh" headless "$fake_build" svga
expect_usage "$copy/host/screenshot.sh" "$fake_build" more
expect_usage "$copy/host/screenshot.sh" --qvga "$fake_build" more
expect_usage "$copy/host/screenshot.sh" --bogus
expect_usage "$copy/res/icons/render.sh" more
expect_usage "$copy/res/icons/write_ico24.py"
expect_usage "$copy/tests/shortcuts/make-tree.sh" "$scratch/tree"
expect_usage "$copy/tests/shortcuts/make-tree.sh" "$scratch/tree" crowded many Top
expect_usage "$copy/tests/shortcuts/make-tree.sh" "$scratch/tree" crowded 10
expect_usage "$copy/tests/shortcuts/make-tree.sh" "$scratch/tree" deep
expect_usage "$copy/tests/shortcuts/make-tree.sh" "$scratch/tree" links more
expect_usage "$copy/tests/shortcuts/make-tree.sh" "$scratch/tree" no-such-kind
expect_usage "$copy/tests/shortcuts/run-relocated.sh"
expect_usage "$copy/tests/shortcuts/run-relocated.sh" "$build/wine-run.sh" "$scratch/no-such.exe" \
    "$scratch" 300
expect_usage "$copy/tests/shortcuts/run-relocated.sh" "$build/wine-run.sh" /bin/true "$scratch" long

[ "$failures" -eq 0 ] || { echo "$failures of the cases went wrong"; exit 1; }
