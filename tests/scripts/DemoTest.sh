#!/usr/bin/env bash
# DemoTest.sh SOURCE BUILD: the demo device as a user meets it, on a display
# of a desktop's size (1024x768, a virtual screen of its own). The README's
# shortcut command line, pasted into a shell in a checkout after a demo
# session has made a profile 2 shortcut in a folder below Programs, returns
# at once, prints nothing, and switches the demo device to profile 2; and
# the 32-bit build (BUILD/x86) switches the 32-bit demo device with -p2. The
# device is a screen of its own of the device's size, VGA and QVGA, that
# Settings lies inside; and after a switch from the bar, the display's
# keyboard reaches the Today screen, whose Escape ends it, at 32 bits too.
# Each runs on demo devices of its own, in a checkout of the test's own whose
# build folder holds the programs of BUILD, so a user's demo is never met.
set -u
source=$1 build=$2
scratch=$(mktemp -d)
screen_pid=""
cleanup() {
    type device_end >/dev/null 2>&1 && device_end
    [ -z "$screen_pid" ] || kill "$screen_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# The demo device's profile 2 (host/demo/device.reg), as the Today screen lists it.
profile2=$'    Date\n    Calendar\n    Tasks'

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 </dev/null &
screen_pid=$!
for _ in $(seq 200); do
    [ -s "$scratch/display" ] && break
    sleep 0.05
done
[ -s "$scratch/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(tr -d '\n' <"$scratch/display")"
source "$source/host/demo/device.sh"

# checkout_of TREE: a checkout with the README and a build folder "build"
# whose programs and Wine are TREE's; answers its folder.
checkout_of() {
    local checkout=$scratch/checkout-$(basename "$1") program
    for program in app/pivora.exe host/today/today.exe host/tap/tap.exe host/notify/notify.exe; do
        mkdir -p "$checkout/build/$(dirname "$program")"
        ln -s "$1/$program" "$checkout/build/$program"
    done
    grep '^WINE\(64\|32\):FILEPATH=' "$1/CMakeCache.txt" >"$checkout/build/CMakeCache.txt"
    cp "$source/README.md" "$checkout/README.md"
    echo "$checkout"
}

# Waits up to 20 s for the Today items shown to be these; answers whether they were.
shown_becomes() {
    for _ in $(seq 40); do
        [ "$(device_shown)" = "$1" ] && return 0
        sleep 0.5
    done
    return 1
}

# The X window of the visible window with this title, or nothing.
x_window() {
    local window
    for window in $(xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) \"$1\":.*/\1/p"); do
        [[ $(xwininfo -id "$window") == *"Map State: IsViewable"* ]] && echo "$window" && return
    done
}

# The device's screen: a window of the device's size on the display, and
# Settings inside it, one of its children.
screen_holds_settings() {
    local screen settings
    device_start_today
    device_start_pivora -p0
    device_wait_window Settings || { fail "$1: Settings did not open"; return; }
    screen=$(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Default - Wine desktop": .*/\1/p')
    settings=$(x_window Settings)
    if [ -z "$screen" ]; then
        fail "$1: no screen of the device's own"
    else
        xwininfo -id "$screen" | grep -q "geometry ${device_width}x${device_height}+" ||
            fail "$1: the device's screen is not ${device_width}x${device_height}"
        xwininfo -children -id "$screen" | grep -q "^ *$settings " ||
            fail "$1: Settings does not lie inside the device's screen"
    fi
    "$wine" taskkill /im pivora.exe >/dev/null 2>&1 </dev/null
    device_wait_pivora
    device_close_today
}

# The bar over the Today screen switches to profile 2 by its keys; then
# Escape from the display's keyboard reaches the Today screen, which ends.
keyboard_comes_back() {
    device_start_today
    device_start_pivora
    device_wait_window Pivora || { fail "$1: the bar did not open"; return; }
    device_keys right return
    device_wait_pivora || fail "$1: the switch ended with an error"
    xdotool key Escape
    for _ in $(seq 50); do
        kill -0 "$today_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$today_pid" 2>/dev/null && fail "$1: after the bar, Escape did not reach the Today screen"
    device_close_today
}

echo "== the README's shortcut line, x86-64"
checkout=$(checkout_of "$build")
device_init "$checkout/build" vga
before=$(device_shown)
[ "$before" != "$profile2" ] || fail "the demo device starts on profile 2 already"
# The shortcut that Settings makes for profile 2 in <Programs>\Games.
programs="C:\\users\\$(id -un)\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"
mkdir -p "$device_start_menu/Programs/Games"
"$wine" "$build/tests/shortcuts/write_shortcut.exe" "$programs\\Games\\Pivora Profile 2.lnk" \
    "Z:$(readlink -f "$build/app/pivora.exe" | tr / '\\')" -p2 >/dev/null 2>&1 </dev/null ||
    fail "no shortcut was made"
line=$(sed -n 's/^ *\(WINEPREFIX=.* start \/unix .*Pivora Profile 2\.lnk.*\)$/\1/p' "$checkout/README.md")
if [ -z "$line" ] || [ "$(printf '%s\n' "$line" | wc -l)" -ne 1 ]; then
    fail "the README gives no single shortcut line"
else
    echo "pasted: $line"
    (cd "$checkout" && timeout 60 bash -c "$line" >"$scratch/out" 2>"$scratch/err" </dev/null)
    code=$?
    [ "$code" -eq 0 ] || fail "the line ended with exit code $code (124: it did not return)"
    [ ! -s "$scratch/out" ] && [ ! -s "$scratch/err" ] ||
        fail "the line printed: $(head -c 300 "$scratch/out" "$scratch/err")"
    shown_becomes "$profile2" || fail "the line did not switch the demo device to profile 2"
fi
echo "Today items shown before:"; echo "$before"
echo "Today items shown after:"; device_shown
device_end

for device in vga qvga; do
    echo "== the $device demo device on a desktop's display"
    device_init "$checkout/build" "$device"
    screen_holds_settings "$device"
    keyboard_comes_back "$device"
    device_end
done

if [ -f "$build/x86/CMakeCache.txt" ]; then
    echo "== -p2 on the 32-bit demo device"
    checkout=$(checkout_of "$build/x86")
    device_init "$checkout/build" vga
    before=$(device_shown)
    [ -n "$before" ] && [ "$before" != "$profile2" ] ||
        fail "the 32-bit demo device does not start with its own Today items"
    device_start_pivora -p2
    device_wait_pivora || fail "the 32-bit pivora.exe -p2 ended with an error"
    shown_becomes "$profile2" || fail "the 32-bit pivora.exe -p2 did not switch to profile 2"
    echo "Today items shown before:"; echo "$before"
    echo "Today items shown after:"; device_shown
    keyboard_comes_back "32-bit"
    device_end
fi

[ "$failures" -eq 0 ] || { echo "$failures of the checks went wrong"; exit 1; }
