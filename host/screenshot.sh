#!/usr/bin/env bash
# host/screenshot.sh [--qvga] [--x86] [BUILD]: takes the README's screenshots
# on the demo device, on a virtual screen of the device's size (Xvfb, 24
# bits). The device is a VGA one (480x640 pixels at 192 dots per inch), whose
# shots are saved as docs/<shot>.png, unless --qvga asks for a QVGA one
# (240x320 at 96), whose shots go to BUILD/docs-qvga/<shot>.png. --x86 takes
# them with the 32-bit build (BUILD/x86) on its 32-bit demo device, into
# BUILD/docs-x86/ (or BUILD/docs-x86-qvga/). BUILD is the build folder,
# build/ unless given; what the shots need is built there first.
#
# Every shot starts on a freshly seeded device with the Today screen shown.
# Its function then brings pivora to the state to show; the screen is taken
# when the function returns, and the session is ended. To add a shot, write a
# function shot_<name> and add <name> to the list "shots". The device's
# helpers (host/demo/device.sh) start pivora, wait for a window, and tap at
# points, which both devices have 240x320 of.
set -euo pipefail
usage() { echo "usage: host/screenshot.sh [--qvga] [--x86] [BUILD]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
source "$here/demo/device.sh"

if [ "${1:-}" != --on-virtual-screen ]; then
    device=vga tree=x64
    while [ $# -gt 0 ]; do
        case "$1" in
            --qvga) device=qvga ;;
            --x86) tree=x86 ;;
            *) break ;;
        esac
        shift
    done
    [ $# -le 1 ] || usage
    case "${1:-}" in -*) usage ;; esac
    device_select "$device"
    build=${1:-$root/build}
    packages=(xvfb xauth x11-utils imagemagick fonts-wine)
    [ "$tree" = x64 ] || packages+=(g++-mingw-w64-i686-win32 wine32:i386)
    "$root/cmake/ensure-packages.sh" "${packages[@]}"
    cmake -S "$root" -B "$build" >/dev/null
    if [ "$tree" = x64 ]; then
        cmake --build "$build" -j "$(nproc)" --target pivora today tap notify
    else
        # The 32-bit tree as the plain build makes it, its programs only.
        cmake -S "$root" -B "$build/x86" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-i686.cmake" \
            -DCMAKE_BUILD_TYPE=Release >/dev/null
        cmake --build "$build/x86" -j "$(nproc)" --target pivora today tap notify
    fi
    exec xvfb-run -a -s "-screen 0 ${device_width}x${device_height}x24" \
        "$0" --on-virtual-screen "$device" "$tree" "$build"
fi
[ $# -eq 4 ] || usage
device=$2 tree=$3 build=$(cd "$4" && pwd)
case "$tree-$device" in
    x64-vga) out=$root/docs ;;
    x64-qvga) out=$build/docs-qvga ;;
    x86-vga) out=$build/docs-x86 ;;
    *) out=$build/docs-x86-qvga ;;
esac
[ "$tree" = x64 ] || build=$build/x86

# The profile bar over the Today screen, as it opens after a switch to
# profile 2: its icon has the pressed look of the profile that is on, and the
# focus frame, since the focus starts there.
shot_bar() {
    device_start_pivora -p2
    device_wait_pivora
    device_start_pivora
    device_wait_window Pivora
}

# The Today screen after "-p2" has switched it to profile 2.
shot_today-profile2() {
    device_start_pivora -p2
    device_wait_pivora
}

# Settings over the Today screen, its "Menu" open by the left soft key, as
# the device's button opens it.
shot_settings-menu() {
    device_start_pivora -p0
    device_wait_window Settings
    open_settings_menu
}

# Under Wine at QVGA, a menu that a tap opened takes only the first of the
# buttons pressed next, whichever it is, as the first item; one that the soft
# key opened takes them all.
open_settings_menu() {
    device_keys f1
    device_wait_menu
}

# Settings with a row chosen by a tap on its name (the second row, Date): its
# selection spans the list.
shot_settings-row() {
    device_start_pivora -p0
    device_wait_window Settings
    device_tap 100 66
    sleep 0.3
}

# The menu's items are chosen by the device's buttons, counted from its top:
# their places on the screen differ with its size. Down from no item chosen
# comes to the first one.

# The Save Shortcut dialog, from "Create Shortcut to Profile" in that menu
# (its seventh item).
shot_save-shortcut() {
    shot_settings-menu
    device_keys down down down down down down down return
    device_wait_window "Save Shortcut"
}

# The About box from that menu (its eighth and last item), inside the screen.
shot_about() {
    shot_settings-menu
    device_keys down down down down down down down down return
    device_wait_window Pivora
}

# Close with a check changed: the question before anything is lost. The tap
# on the first row's check box changes it; "Close" is the menu bar's second
# button.
shot_save-question() {
    device_start_pivora -p0
    device_wait_window Settings
    # Once, on a loaded machine, a tap at once after Settings showed changed
    # no check (cause not found); the tap comes after a moment, as a user's does.
    sleep 0.5
    device_tap 13 56
    device_tap 80 307
    device_wait_window Pivora
}

# A Today screen set up by hand on the device's own page: Calendar, Tasks and
# Messaging shown, in this order ("Order" 0, 1, 2), the others not shown. No
# profile is on, so Settings opens on profile 1. The Today screen is started
# again to read it.
arrange_today() {
    local item order=0
    for item in Calendar Tasks Messaging Date "Owner Info" "Pocket MSN"; do
        local enabled=0
        [ "$order" -lt 3 ] && enabled=1
        "$wine" reg add "HKLM\\Software\\Microsoft\\Today\\Items\\$item" /v Order /t REG_DWORD \
            /d "$order" /f >/dev/null 2>&1 </dev/null
        "$wine" reg add "HKLM\\Software\\Microsoft\\Today\\Items\\$item" /v Enabled /t REG_DWORD \
            /d "$enabled" /f >/dev/null 2>&1 </dev/null
        order=$((order + 1))
    done
    device_close_today
    device_start_today
}

# Profile 1 takes that Today screen: "Use Current Today Screen" in "Menu"
# (its second item) checks its items.
shot_settings-taken() {
    arrange_today
    shot_settings-menu
    device_keys down down return
    sleep 0.5
}

# Saved ("Save Settings", the first item, then OK on its message), profile 1
# keeps the Today screen's order. The user then puts Messaging first by hand
# and switches to profile 2; a switch back to profile 1 shows Calendar, Tasks
# and Messaging in its order again.
shot_today-taken() {
    shot_settings-taken
    open_settings_menu
    device_keys down return
    device_wait_window Pivora
    sleep 0.3
    device_keys return
    sleep 0.3
    device_tap 80 307
    device_wait_pivora
    "$wine" reg add "HKLM\\Software\\Microsoft\\Today\\Items\\Messaging" /v Order /t REG_DWORD \
        /d 0 /f >/dev/null 2>&1 </dev/null
    "$wine" reg add "HKLM\\Software\\Microsoft\\Today\\Items\\Calendar" /v Order /t REG_DWORD \
        /d 2 /f >/dev/null 2>&1 </dev/null
    device_start_pivora -p2
    device_wait_pivora
    device_start_pivora -p1
    device_wait_pivora
}

# The Automatic Switch dialog of profile 2, which a registry script has set
# to switch at 07:30 on weekdays and when put on external power: Settings
# opens on profile 2, which is on; "Automatic Switch" is the menu's fifth
# item.
shot_auto-switch() {
    local profile='HKCU\Software\Quenlor\Pivora\Profile2'
    "$wine" reg add "$profile" /v SwitchAt /t REG_SZ /d 07:30 /f >/dev/null 2>&1 </dev/null
    "$wine" reg add "$profile" /v SwitchDays /t REG_DWORD /d 62 /f >/dev/null 2>&1 </dev/null
    "$wine" reg add "$profile" /v SwitchOnPower /t REG_DWORD /d 1 /f >/dev/null 2>&1 </dev/null
    device_start_pivora -p2
    device_wait_pivora
    device_start_pivora -p0
    device_wait_window Settings
    open_settings_menu
    device_keys down down down down down return
    device_wait_window "Automatic Switch"
}

# Names for profiles 1 and 2, as Rename Profile stores them.
name_profiles() {
    "$wine" reg add "HKCU\\Software\\Quenlor\\Pivora\\Profile1" /v Name /t REG_SZ /d Work /f \
        >/dev/null 2>&1 </dev/null
    "$wine" reg add "HKCU\\Software\\Quenlor\\Pivora\\Profile2" /v Name /t REG_SZ /d Travel /f \
        >/dev/null 2>&1 </dev/null
}

# Item Order for profile 1, from "Menu" (its third item): the profile's
# checked items in its order, Calendar (the fourth) chosen and moved up by
# the left soft key, which presses Move Up.
shot_item-order() {
    shot_settings-menu
    device_keys down down down return
    device_wait_window "Item Order"
    device_keys down down down f1
    sleep 0.3
}

# The selector with the profiles' names beside their numbers, opened by a
# tap on it.
shot_settings-names() {
    name_profiles
    device_start_pivora -p0
    device_wait_window Settings
    device_tap 150 31
    sleep 0.5
}

# The bar after a switch to profile 2, "Travel": the focus starts on its
# icon, which shows the profile's name.
shot_bar-name() {
    name_profiles
    device_start_pivora -p2
    device_wait_pivora
    device_start_pivora
    device_wait_window Pivora
    sleep 0.3
}

shots=(bar today-profile2 settings-menu settings-row save-shortcut about save-question
       settings-taken today-taken auto-switch item-order settings-names bar-name)

trap device_end EXIT
for name in "${shots[@]}"; do
    device_init "$build" "$device"
    device_start_today
    "shot_$name"
    device_screenshot "$out/$name.png"
    device_end
    echo "$out/$name.png"
done
