#!/bin/sh
# bench/app/switch.sh BUILD: runs switch_bench.exe in a Wine prefix of its own,
# BUILD/bench-prefix (null display driver), so that its writes to the Today
# items and its broadcasts meet no test, and no test's windows slow it down.
set -eu
build=$(cd "$1" && pwd)
wine64=$(sed -n 's/^WINE64:FILEPATH=//p' "$build/CMakeCache.txt")
prefix=$build/bench-prefix
"$(dirname "$0")/../../cmake/wine-prefix.sh" "$wine64" "$prefix" null
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
"$wine64" "$build/bench/app/switch_bench.exe" </dev/null
