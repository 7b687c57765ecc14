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
    mingw-w64-tools lld wine64 wine32:i386 googletest xvfb x11-utils xdotool fonts-wine python3
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)"
# One run takes both suites: the 32-bit tree's tests are part of the x86-64
# tree's. Each test program runs in Wine prefixes of its own, so that the
# tests that must run one at a time wait only for each other.
ctest --test-dir build -j "$(nproc)" --output-on-failure
