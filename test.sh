#!/usr/bin/env bash
# Builds Pivora for Win32 with mingw-w64 and runs every test under Wine.
# Installs the Debian packages it needs first (as root; otherwise it says how).
set -euo pipefail
cd "$(dirname "$0")"
cmake/ensure-packages.sh cmake make g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 googletest
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)"
ctest --test-dir build -j "$(nproc)" --output-on-failure
