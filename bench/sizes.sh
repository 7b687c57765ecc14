#!/bin/sh
# bench/sizes.sh BUILD: installs the build folder BUILD's programs into a
# scratch folder, as `cmake --install` ships them (stripped, one folder for
# each word size), and measures each pivora.exe against its target: 300,000
# bytes at x86-64, 330,000 at 32 bits, whose code is larger (its exception
# tables and unwinder). Its exit code is 0 when both are there and within it.
set -u
usage() { echo "usage: bench/sizes.sh BUILD  (a build folder of Pivora's, with CMakeCache.txt)" >&2; exit 2; }
[ $# -eq 1 ] && [ -f "$1/CMakeCache.txt" ] || usage
build=$(cd "$1" && pwd) || usage
installed=$(mktemp -d) || exit 1
trap 'rm -rf "$installed"' EXIT
cmake --install "$build" --prefix "$installed" >/dev/null || exit 1
met=0
for folder in x64 x86; do
    limit=300000
    [ "$folder" = x86 ] && limit=330000
    exe=$installed/$folder/pivora.exe
    if [ ! -f "$exe" ]; then
        echo "$folder/pivora.exe: not installed, NOT MET"
        met=1
        continue
    fi
    bytes=$(stat -c %s "$exe")
    verdict=met
    [ "$bytes" -le "$limit" ] || { verdict="NOT MET"; met=1; }
    echo "$folder/pivora.exe: $bytes bytes, $(awk "BEGIN { printf \"%.3f\", $bytes / $limit }")x of $limit bytes, $verdict"
done
exit $met
