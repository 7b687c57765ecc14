#!/usr/bin/env bash
# Builds Pivora for Win32 with mingw-w64, for x86-64 and for 32-bit x86, and
# runs every test of both under Wine (the 32-bit ones are named x86.*).
# Installs the Debian packages it needs first (as root; otherwise it says how).
set -euo pipefail
if [ $# -ne 0 ]; then
    echo "usage: ./test.sh  (no arguments)" >&2
    exit 2
fi
cd "$(dirname "$0")"
cmake/ensure-packages.sh cmake make g++-mingw-w64-x86-64-win32 g++-mingw-w64-i686-win32 \
    mingw-w64-tools lld wine64 wine32:i386 googletest xvfb fonts-wine
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)"
# Both runs read the 32-bit tree's test lists, and a list that is out of date
# is written anew while it is read: they are brought up to date once, first.
ctest --test-dir build/x86 -N >/dev/null
# The two suites run on Wine servers, and so desktops, of their own: each
# runs its serial tests while the other goes on. The 32-bit suite's report
# follows the other's.
jobs=$(( ($(nproc) + 1) / 2 ))
x86_log=build/x86/test.log
ctest --test-dir build/x86 -j "$jobs" --output-on-failure >"$x86_log" 2>&1 &
x86=$!
x64_status=0 x86_status=0
ctest --test-dir build -E '^x86\.' -j "$jobs" --output-on-failure || x64_status=$?
wait "$x86" || x86_status=$?
cat "$x86_log"
[ "$x64_status" -eq 0 ] && [ "$x86_status" -eq 0 ]
