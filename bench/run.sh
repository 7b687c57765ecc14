#!/bin/sh
# bench/run.sh BUILD: runs the benchmarks (engine, switch, the open bar,
# Settings in the benchmark's process and "pivora.exe -p0" as a whole, Save
# Shortcut) against the build folder BUILD, each in a Wine prefix of its own
# below BUILD/bench-prefixes, so that no benchmark's registry writes,
# broadcasts or windows meet another's or a test's. The switch runs twice: on Wine's null
# display driver, and on the X11 driver under Xvfb, the display that a
# shortcut starts pivora.exe on. A benchmark that misses its target, or
# fails, does not stop the others. The run ends with one table of every
# benchmark's results, the installed sizes (bench/sizes.sh) among them; its
# exit code is 0 when every target is met.
set -u
usage() { echo "usage: bench/run.sh BUILD  (a build folder of Pivora's, with CMakeCache.txt)" >&2; exit 2; }
[ $# -eq 1 ] && [ -f "$1/CMakeCache.txt" ] || usage
root=$(cd "$(dirname "$0")/.." && pwd)
# The whole run takes place on a virtual screen of its own; the prefixes of
# the null driver do not use it.
if [ -z "${PIVORA_BENCH_SCREEN:-}" ]; then
    "$root/cmake/ensure-packages.sh" xvfb xauth || exit 1
    PIVORA_BENCH_SCREEN=1 exec xvfb-run -a -s '-screen 0 480x640x24' "$0" "$@"
fi
build=$(cd "$1" && pwd) || usage
wine64=$(sed -n 's/^WINE64:FILEPATH=//p' "$build/CMakeCache.txt")
wineserver=$(dirname "$wine64")/wineserver
prefixes=$build/bench-prefixes
results=$(mktemp)
trap 'rm -f "$results"' EXIT

# run NAME DRIVER EXE: runs EXE to its end in the prefix NAME on DRIVER (null
# or x11), prints its output, and adds its result lines to the table under
# NAME. Wine's helper processes inherit the output of the first Wine process:
# the output goes to a file, printed when the program ends, and the prefix's
# wineserver is ended after it.
run() {
    name=$1 driver=$2 exe=$3
    prefix=$prefixes/$name
    echo "== $name"
    "$root/cmake/wine-prefix.sh" "$wine64" "$prefix" "$driver"
    out=$prefix.out
    WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
        "$wine64" "$exe" >"$out" 2>&1 </dev/null
    code=$?
    WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null
    WINEPREFIX=$prefix "$wineserver" -w 2>/dev/null
    cat "$out"
    if grep -q '^result|' "$out"; then
        sed -n "s/^result|/$name|/p" "$out" >>"$results"
    else
        echo "$name|no result (exit code $code)|-|-" >>"$results"
    fi
    [ "$code" -eq 0 ] || echo "($name ended with exit code $code)"
}

mkdir -p "$prefixes"
run engine null "$build/bench/engine/engine_bench.exe"
run switch-null null "$build/bench/app/switch_bench.exe"
run switch-x11 x11 "$build/bench/app/switch_bench.exe"
run bar null "$build/bench/app/bar_bench.exe"
run settings null "$build/bench/editor/settings_bench.exe"
run settings-start null "$build/bench/editor/settings_start_bench.exe"
run save-shortcut null "$build/bench/shortcuts/save_shortcut_bench.exe"
echo "== sizes"
"$root/bench/sizes.sh" "$build" | tee "$prefixes/sizes.out"
sed -n 's/^\(x[0-9]*\/pivora\.exe\): \([0-9]*\) bytes, \([0-9.]*\)x of \([0-9]*\) bytes.*/sizes|\1, \2 of \4 bytes|\3|1/p' \
    "$prefixes/sizes.out" >>"$results"

echo
awk -F'|' '
    BEGIN { printf "%-14s %-48s %8s %7s  %s\n", "benchmark", "measurement", "ratio", "target", "met"
            missed = 0 }
    {
        if ($3 == "-") { met = "NOT MET"; missed = 1 }
        else if ($4 + 0 == 0) met = "(no target)"
        else if ($3 + 0 <= $4 + 0) met = "met"
        else { met = "NOT MET"; missed = 1 }
        target = ($4 == "-" || $4 + 0 == 0) ? "-" : sprintf("%.2fx", $4)
        ratio = $3 == "-" ? "-" : sprintf("%.3fx", $3)
        printf "%-14s %-48s %8s %7s  %s\n", $1, $2, ratio, target, met
    }
    END { exit missed }' "$results"
