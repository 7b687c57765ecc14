#!/bin/sh
# bench/run.sh BUILD: runs every benchmark against the build folder BUILD. A
# benchmark that misses its target does not stop the ones after it.
set -u
build=$(cd "$1" && pwd)
cd "$(dirname "$0")"
app/switch.sh "$build"
