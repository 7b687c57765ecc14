#!/usr/bin/env bash
# ./demo.sh [--qvga] [--x86] [pivora arguments...]
# Pivora on a demo Pocket PC, beside a stand-in for the device's Today screen.
# The device is a VGA one (480x640 pixels at 192 dots per inch) unless
# --qvga asks for a QVGA one (240x320 at 96). The x86-64 build runs under the
# 64-bit Wine, in build/demo-prefix; --x86 runs the 32-bit build (build/x86)
# under the 32-bit Wine instead, in build/x86/demo-prefix, a prefix that is
# 32-bit throughout. Installs the Debian packages it needs, builds, seeds the
# demo device anew, then starts the Today screen and pivora.exe with the
# arguments given: none shows the profile bar, -p1..-p3 switch to that
# profile, -p0 opens the settings. With a usable $DISPLAY the windows appear
# there, and the demo lasts until the Today screen is closed; without one they
# run on a virtual screen of the device's size, and a screenshot lands in
# BUILD/demo/vga/ or BUILD/demo/qvga/.
set -euo pipefail
cd "$(dirname "$0")"
device=vga build=build
while [ $# -gt 0 ]; do
    case "$1" in
        --qvga) device=qvga ;;
        --x86) build=build/x86 ;;
        *) break ;;
    esac
    shift
done
source host/demo/device.sh
device_select "$device"
packages=(cmake make g++-mingw-w64-x86-64-win32 mingw-w64-tools lld wine64 googletest xvfb xauth
    x11-utils imagemagick fonts-wine)
[ "$build" = build ] || packages+=(g++-mingw-w64-i686-win32 wine32:i386)
cmake/ensure-packages.sh "${packages[@]}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
if [ "$build" = build ]; then
    cmake --build build -j "$(nproc)" --target pivora today tap notify
else
    # The 32-bit tree as the plain build makes it, its programs only.
    cmake -S . -B build/x86 -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-i686.cmake" \
        -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build/x86 -j "$(nproc)" --target pivora today tap notify
fi
# The session's Wine processes run without address randomization, under which
# Wine's 64-bit loader now and then dies as it starts (cmake/wine-run.sh.in).
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    exec setarch -R host/demo/session.sh display "$build" "$device" "$@"
fi
exec xvfb-run -a -s "-screen 0 ${device_width}x${device_height}x24" \
    setarch -R host/demo/session.sh headless "$build" "$device" "$@"
