#!/usr/bin/env bash
# Builds Pivora for Win32 with mingw-w64, for x86-64 and for 32-bit x86, and
# runs every test of both under Wine (the 32-bit ones are named x86.*).
# Installs the Debian packages it needs first (as root; otherwise it says how).
set -euo pipefail
cd "$(dirname "$0")"
cmake/ensure-packages.sh cmake make g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix \
    mingw-w64-tools wine64 wine32:i386 googletest
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)"
ctest --test-dir build -j "$(nproc)" --output-on-failure
