#!/usr/bin/env bash
# ./demo.sh [--qvga] [pivora arguments...]
# Pivora on a demo Pocket PC, beside a stand-in for the device's Today screen.
# The device is a VGA one (480x640 pixels at 192 dots per inch) unless
# --qvga asks for a QVGA one (240x320 at 96). Installs the Debian packages it
# needs, builds into build/, seeds the demo device (build/demo-prefix) anew,
# then starts the Today screen and pivora.exe with the arguments given: none
# shows the profile bar, -p1..-p3 switch to that profile, -p0 opens the
# settings. With a usable $DISPLAY the windows appear there; without one they
# run on a virtual screen of the device's size, and a screenshot lands in
# build/demo/vga/ or build/demo/qvga/.
set -euo pipefail
cd "$(dirname "$0")"
device=vga
if [ "${1:-}" = --qvga ]; then
    device=qvga
    shift
fi
source host/demo/device.sh
device_select "$device"
cmake/ensure-packages.sh cmake make g++-mingw-w64-x86-64-win32 mingw-w64-tools lld wine64 \
    googletest xvfb xauth x11-utils imagemagick fonts-wine
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target pivora today tap
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    exec host/demo/session.sh display build "$device" "$@"
fi
exec xvfb-run -a -s "-screen 0 ${device_width}x${device_height}x24" \
    host/demo/session.sh headless build "$device" "$@"
