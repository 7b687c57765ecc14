#!/usr/bin/env bash
# host/demo/session.sh headless|display BUILD vga|qvga [pivora arguments...]
# One session on a freshly seeded demo device: the Today screen, then
# pivora.exe with the arguments; prints the Today items shown before and after.
# "display": the user drives pivora; the session prints the lines that start
# Pivora again and each shortcut that Settings makes, and ends when the Today
# screen is closed. "headless" (demo.sh runs it under Xvfb): a screenshot into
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

# The exit code and the Today items after pivora.exe ended.
report_pivora() {
    local status=0
    device_wait_pivora || status=$?
    echo "pivora.exe ended with exit code $status."
    echo "Today items shown after:"
    device_shown
}

# Each shortcut under the Start menu, made in Settings in this session, with
# the line that starts it as the shell does, once: those there now, and each
# one made later, when it is there.
announced=$'\n'
announce_shortcuts() {
    local shortcut
    while IFS= read -r -d '' shortcut; do
        [[ $announced == *$'\n'"$shortcut"$'\n'* ]] && continue
        announced+="$shortcut"$'\n'
        echo "The shortcut \"$(basename "$shortcut" .lnk)\" starts, as the shell starts it, with:"
        echo "    $(device_wine_line) start /unix '$shortcut'"
    done < <(find "$device_start_menu" -name 'Pivora Profile *.lnk' -print0 | sort -z)
}

if [ "$mode" = display ]; then
    echo "The demo runs until the Today screen is closed (the x at its top right, or Escape)."
    echo "Meanwhile, from another terminal, Pivora starts again (with any arguments) with:"
    echo "    $(device_wine_line) '$pivora_exe'"
    echo "The device's notification engine runs beside the Today screen; it lists what is"
    echo "pending, and is put on or taken off external power, with:"
    echo "    $(device_wine_line) '$notify_exe' --list"
    echo "    $(device_wine_line) '$notify_exe' --event on-ac-power    (or off-ac-power)"
    announce_shortcuts
    if [ "$announced" = $'\n' ]; then
        echo "No shortcut to start yet: in Settings (-p0), Menu, \"Create Shortcut to Profile\""
        echo "makes one for the profile chosen; its line shows here once it is made."
    fi
    while kill -0 "$today_pid" 2>/dev/null; do
        if [ -n "$pivora_pid" ] && ! kill -0 "$pivora_pid" 2>/dev/null; then
            report_pivora
        fi
        announce_shortcuts
        sleep 0.5
    done
    [ -z "$pivora_pid" ] || report_pivora
    wait "$today_pid" || true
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
            "$wine" taskkill /im pivora.exe >/dev/null 2>&1 </dev/null || true
        fi
    fi
    report_pivora
    echo "Screenshot: $shot"
    device_close_today
fi
