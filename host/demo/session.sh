#!/usr/bin/env bash
# host/demo/session.sh headless|display BUILD vga|qvga [pivora arguments...]
# One session on a freshly seeded demo device: the Today screen, then
# pivora.exe with the arguments; prints the Today items shown before and after.
# "display": the user drives pivora; the session ends when the Today screen is
# closed. "headless" (demo.sh runs it under Xvfb): a screenshot into
# BUILD/demo/<device>/ once pivora has shown a window or ended; a window that
# waits for a user is then ended the way a user would end it.
set -euo pipefail
usage() {
    echo "usage: host/demo/session.sh headless|display BUILD vga|qvga [pivora arguments...]" >&2
    exit 2
}
[ $# -ge 3 ] || usage
mode=$1 build=$2 device=$3
case "$mode" in headless | display) ;; *) usage ;; esac
case "$device" in vga | qvga) ;; *) usage ;; esac
[ -f "$build/CMakeCache.txt" ] || usage
shift 3
source "$(dirname "$0")/device.sh"

trap device_end EXIT
device_init "$build" "$device"
echo "Today items shown before:"
device_shown
device_start_today
device_start_pivora "$@"

# The top-level windows of pivora.exe that are on the screen.
pivora_on_screen() {
    local window
    for window in $(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) .*("pivora.exe" .*/\1/p'); do
        xwininfo -id "$window" | grep -q 'Map State: IsViewable' && return 0
    done
    return 1
}

status=0
if [ "$mode" = display ]; then
    device_wait_pivora || status=$?
else
    name=$(printf '%s' "$*" | tr -c 'A-Za-z0-9-' '_')
    shot=$build_dir/demo/$device/pivora${name:+_$name}.png
    while kill -0 "$pivora_pid" 2>/dev/null && ! pivora_on_screen; do
        sleep 0.1
    done
    device_screenshot "$shot"
    if kill -0 "$pivora_pid" 2>/dev/null; then
        # A tap on the Today screen, below the bar, takes the activation from
        # the bar, which ends on that. A window that stays (the Settings
        # dialog) is asked to close.
        device_tap 120 305
        sleep 2
        if kill -0 "$pivora_pid" 2>/dev/null; then
            "$wine64" taskkill /im pivora.exe >/dev/null 2>&1 </dev/null || true
        fi
    fi
    device_wait_pivora || status=$?
    echo "Screenshot: $shot"
fi
echo "pivora.exe ended with exit code $status."
echo "Today items shown after:"
device_shown

if [ "$mode" = display ]; then
    shortcut="$device_start_menu/Programs/Pivora Profile 2.lnk"
    if [ -f "$shortcut" ]; then
        echo "Meanwhile the shortcut made in Settings starts from another terminal, as the shell starts it:"
        echo "    WINEPREFIX='$WINEPREFIX' $wine64 start /unix '$shortcut'"
    else
        echo "No shortcut to start: in Settings (./demo.sh -p0), Menu, \"Create Shortcut to Profile\""
        echo "with Profile 2 chosen makes one in <Programs>; that session then prints how to start it."
    fi
    echo "Close the Today screen (the x at its top right, or Escape) to end the demo."
    wait "$today_pid" || true
else
    device_close_today
fi
