#!/bin/sh
# wine-prefix.sh WINE PREFIX [null|x11|x11-desktop] [DPI] [SIZE]
# Creates a Wine prefix once with the loader WINE (wine64; or wine, with
# WINEARCH=win32 in the environment, for a prefix that is 32-bit throughout),
# turns Wine's menu builder off in it, and selects its graphics driver: "null"
# runs windows headless, "x11" draws on $DISPLAY without waiting for a window
# manager. "x11-desktop" draws there too, inside a virtual desktop of Wine's
# of SIZE (WIDTHxHEIGHT; a VGA device's screen, 480x640, unless given):
# its display modes are the desktop's own and the standard ones that fit in
# it (320x240 among them), and a change of mode is a real one, where the
# X11 driver on a screen of one mode offers no other. DPI (96 unless given) is the screen's dots per inch, which each
# Wine process reads when it starts; the script waits until the prefix's
# session has ended, so that every later process starts with it.
#
# A prefix counts as created only once wineboot has finished in it (the file
# .created). Any other folder at PREFIX (an interrupted creation, or a prefix
# that lost its registry) is removed and created anew: wineboot in a folder
# that has drive_c but no system.reg leaves a registry without the system's
# classes.
set -eu
usage() { echo "usage: cmake/wine-prefix.sh WINE PREFIX [null|x11|x11-desktop] [DPI] [SIZE]" >&2; exit 2; }
[ $# -ge 2 ] && [ $# -le 5 ] || usage
wine=$1 prefix=$2 driver=${3:-null} dpi=${4:-96} size=${5:-480x640}
# The prefix is removed and made anew when it is not whole: it must be a
# folder of its own, never the root or a path relative to wherever this runs.
[ -f "$wine" ] && [ -x "$wine" ] || usage
case "$prefix" in /?*) ;; *) usage ;; esac
case "$driver" in null | x11 | x11-desktop) ;; *) usage ;; esac
case "$dpi" in '' | *[!0-9]* | 0*) usage ;; esac
case "$size" in [1-9]*x[1-9]*) case "${size%x*}${size#*x}" in *[!0-9]*) usage ;; esac ;; *) usage ;; esac
server=$(dirname "$wine")/wineserver
# Runs the loader without address randomization, under which Wine's 64-bit
# loader now and then dies as it starts (wine-run.sh.in says why).
run_wine() { setarch -R "$wine" "$@"; }
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY_SAVED
if [ ! -f "$prefix/.created" ] || [ ! -f "$prefix/system.reg" ]; then
    [ -d "$prefix" ] && { "$server" -k 2>/dev/null || true; "$server" -w; }
    rm -rf "$prefix"
    mkdir -p "$prefix"
    run_wine wineboot -i >/dev/null 2>&1 </dev/null
    "$server" -w
    touch "$prefix/.created"
fi
# Wine draws caption buttons (close, minimise) with the Marlett font of
# Debian's fonts-wine, which this Wine reads only from the prefix's own Fonts
# folder; without it each button shows a letter.
marlett=/usr/share/wine/fonts/marlett.ttf
if [ -f "$marlett" ] && ! cmp -s "$marlett" "$prefix/drive_c/windows/Fonts/marlett.ttf"; then
    cp "$marlett" "$prefix/drive_c/windows/Fonts/marlett.ttf"
fi
if [ "$driver" = null ]; then
    run_wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 </dev/null
else
    run_wine reg delete 'HKCU\Software\Wine\Drivers' /v Graphics /f >/dev/null 2>&1 </dev/null || true
    run_wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null
fi
if [ "$driver" = x11-desktop ]; then
    run_wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f \
        >/dev/null 2>&1 </dev/null
    run_wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$size" /f \
        >/dev/null 2>&1 </dev/null
else
    run_wine reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f >/dev/null 2>&1 </dev/null || true
fi
# Wine's shell starts its menu builder for every link that a program saves; it
# reads the link at a moment of its own and holds it open without letting it
# be renamed or replaced, so a link written over in that moment fails to be
# written. It also puts entries in the host's own menus. The prefixes have none.
run_wine reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /d '' /f \
    >/dev/null 2>&1 </dev/null
run_wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
    >/dev/null 2>&1 </dev/null
"$server" -w
