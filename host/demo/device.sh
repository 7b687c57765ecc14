# The demo device, sourced by demo.sh and host/screenshot.sh (bash).
#
# A Wine prefix of its own, BUILD/demo-prefix, that draws on $DISPLAY through
# the X11 driver, inside a virtual desktop of Wine's of the device's size: the
# device's screen, a window of its own on a desktop's display, whose windows
# take the keyboard as the device's do. Every session starts from the same
# device: the registry of device.reg and the Today items' libraries in
# C:\windows.
#
# Two devices, both real Pocket PC screens: "vga", 480x640 pixels at 192 dots
# per inch, and "qvga", 240x320 at 96. Both are 240x320 points, a point being
# a pixel at 96 dots per inch; taps are given in points.
#
# device_select DEVICE     set device_width, device_height (pixels) and
#                          device_dpi for vga or qvga; fails for any other
# device_init BUILD DEVICE select the device and the demo prefix, create the
#                          prefix once, end any session that an earlier run
#                          left in it (its display may be gone), give it the
#                          device's dots per inch, and seed it. BUILD is the
#                          x86-64 tree (build), whose programs run under the
#                          64-bit Wine, or the 32-bit one (build/x86), whose
#                          run under the 32-bit Wine in a prefix that is
#                          32-bit throughout; either has its own demo-prefix
# device_wine_line         print the start of a command line that runs a
#                          program in the demo prefix, with Wine's messages
#                          off, to be pasted into another terminal
# device_seed              the Today items, the profiles and the libraries
#                          anew, no notification pending, and a Start menu
#                          without Pivora's shortcuts (their folder in
#                          $device_start_menu)
# device_shown             print the Today items shown, one a line
# device_start_today       start the Today screen, and beside it the device's
#                          notification engine (notify.exe); wait until the
#                          Today screen is on screen
# device_start_pivora ARG  start pivora.exe with ARGs; its pid in $pivora_pid
# device_wait_pivora       wait until pivora.exe ends; answers its exit code
# device_wait_window TITLE wait until a window with that title is on screen
# device_tap X Y           a stylus tap on the screen at X, Y in points
# device_keys KEY...       the device's buttons pressed in turn (up, down,
#                          left, right, return, escape, tab, f1, f2), to the
#                          window that has the focus
# device_wait_menu         wait until a pop-up menu is open on the screen
# device_screenshot FILE   the whole screen as PNG, once drawing has settled
# device_close_today       close the Today screen as its owner would
# device_end               end the session and wait until it has ended

demo_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo_dir=$(dirname "$(dirname "$demo_dir")")
# The library that device.reg names for "Weather" has been removed from the device.
demo_missing_libraries="weathertoday.dll"

device_select() {
    case "$1" in
        vga) device_width=480 device_height=640 device_dpi=192 ;;
        qvga) device_width=240 device_height=320 device_dpi=96 ;;
        *) echo "No demo device \"$1\": vga or qvga." >&2; return 1 ;;
    esac
}

device_init() {
    device_select "$2"
    build_dir=$(cd "$1" && pwd)
    wine=$(sed -n 's/^WINE64:FILEPATH=//p' "$build_dir/CMakeCache.txt")
    unset WINEARCH
    if [ -z "$wine" ]; then
        wine=$(sed -n 's/^WINE32:FILEPATH=//p' "$build_dir/CMakeCache.txt")
        export WINEARCH=win32
    fi
    if [ -z "$wine" ] || [ ! -x "$wine" ]; then
        echo "No Wine for the build in $build_dir: build it first." >&2
        return 1
    fi
    wineserver=$(dirname "$wine")/wineserver
    export WINEPREFIX="$build_dir/demo-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    pivora_exe=$build_dir/app/pivora.exe
    today_exe=$build_dir/host/today/today.exe
    tap_exe=$build_dir/host/tap/tap.exe
    notify_exe=$build_dir/host/notify/notify.exe
    today_pid="" pivora_pid=""
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w
    "$repo_dir/cmake/wine-prefix.sh" "$wine" "$WINEPREFIX" x11-desktop "$device_dpi" \
        "${device_width}x${device_height}"
    device_seed
}

# The first Wine process of a session starts Wine's own helpers, which keep
# its standard handles: every Wine process here writes to files, never to a
# pipe that someone would wait on.
device_seed() {
    "$wine" reg import "$demo_dir/device.reg" >/dev/null 2>&1 </dev/null
    "$wine" reg delete 'HKLM\Software\Host Device\Notifications' /f >/dev/null 2>&1 </dev/null || true
    device_start_menu="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu"
    if [ -d "$device_start_menu" ]; then
        find "$device_start_menu" -name 'Pivora Profile *.lnk' -delete
    fi
    local windows=$WINEPREFIX/drive_c/windows library
    for library in $(sed -n 's/^"Dll"="\([^"\\]*\)"$/\1/p' "$demo_dir/device.reg"); do
        case " $demo_missing_libraries " in
            *" $library "*) rm -f "$windows/$library" ;;
            *) : >"$windows/$library" ;;
        esac
    done
}

device_wine_line() {
    printf "WINEPREFIX='%s' WINEDEBUG=-all %s" "$WINEPREFIX" "$wine"
}

device_shown() {
    local list
    list=$(mktemp)
    "$wine" "$today_exe" --list >"$list" 2>/dev/null </dev/null
    sed 's/^/    /' "$list"
    rm -f "$list"
}

device_start_today() {
    "$wine" "$today_exe" >/dev/null 2>&1 </dev/null &
    today_pid=$!
    "$wine" "$notify_exe" >/dev/null 2>&1 </dev/null &
    device_wait_window Today
}

device_start_pivora() {
    "$wine" "$pivora_exe" "$@" >/dev/null 2>&1 </dev/null &
    pivora_pid=$!
}

device_wait_pivora() {
    local status=0
    wait "$pivora_pid" || status=$?
    pivora_pid=""
    return "$status"
}

# Any of the windows of that title counts: a hidden bar shares its title with
# the message boxes over Settings.
device_wait_window() {
    local tries window
    for tries in $(seq 200); do
        for window in $(xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) \"$1\":.*/\1/p"); do
            [[ $(xwininfo -id "$window") == *"Map State: IsViewable"* ]] && return 0
        done
        sleep 0.1
    done
    echo "No window \"$1\" appeared on the screen." >&2
    return 1
}

device_tap() {
    "$wine" "$tap_exe" $(($1 * device_dpi / 96)) $(($2 * device_dpi / 96)) >/dev/null 2>&1 </dev/null
}

device_keys() {
    "$wine" "$tap_exe" --keys "$@" >/dev/null 2>&1 </dev/null
}

# Waits until a pop-up menu is open, so that the buttons pressed next reach it.
device_wait_menu() {
    "$wine" "$tap_exe" --wait-menu >/dev/null 2>&1 </dev/null || {
        echo "No menu opened on the screen." >&2
        return 1
    }
}

# Wine draws a window into memory and hands it to the X server shortly after.
device_screenshot() {
    sleep 0.7
    mkdir -p "$(dirname "$1")"
    import -window root "$1"
}

device_close_today() {
    "$wine" taskkill /im today.exe >/dev/null 2>&1 </dev/null || true
    wait "$today_pid" 2>/dev/null || true
    today_pid=""
}

device_end() {
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w
    today_pid="" pivora_pid=""
}
