#!/usr/bin/env bash
# NoDisplayTest.sh SOURCE BUILD: Pivora started where no display driver can
# be loaded, as on a session without its display. A switch (-p2) needs no
# window: it switches the Today items and ends with 0, saying nothing. The
# bar and Settings (no argument, -p0) cannot be shown: each ends with 3,
# says so on its standard error, and changes nothing. Each word size (BUILD,
# and BUILD/x86 when it is there) runs in a copy of its tests' prefix whose
# graphics driver names one that cannot be loaded.
set -u
source=$1 build=$2
scratch=$(mktemp -d)
servers=()
cleanup() {
    local server
    for server in "${servers[@]}"; do
        WINEPREFIX=${server#*|} "${server%%|*}" -k 2>/dev/null
    done
    rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# Three Today items, all on; profile 2 names the second.
cat >"$scratch/device.reg" <<'REG'
REGEDIT4

[HKEY_LOCAL_MACHINE\Software\Microsoft\Today\Items\Date]
"Enabled"=dword:00000001

[HKEY_LOCAL_MACHINE\Software\Microsoft\Today\Items\Calendar]
"Enabled"=dword:00000001

[HKEY_LOCAL_MACHINE\Software\Microsoft\Today\Items\Tasks]
"Enabled"=dword:00000001

[HKEY_CURRENT_USER\Software\Quenlor\Pivora\Profile2]
"Today1"="Calendar"
REG

# enabled ITEM: the item's "Enabled" as reg.exe shows it (0x0, 0x1).
enabled() {
    run_wine reg query 'HKLM\Software\Microsoft\Today\Items\'"$1" /v Enabled 2>/dev/null |
        tr -d '\r' | awk '$1 == "Enabled" { print $3 }'
}

# check_tree NAME LOADER SERVER TEMPLATE PIVORA
check_tree() {
    local name=$1 loader=$2 server=$3 template=$4 pivora=$5
    local prefix=$scratch/$name
    if ! "$source/cmake/wine-prefix-copy.sh" "$server" "$template" "$prefix" >/dev/null; then
        fail "$name: no copy of $template"
        return
    fi
    servers+=("$server|$prefix")
    run_wine() { WINEPREFIX=$prefix WINEDEBUG=-all setarch -R "$loader" "$@" </dev/null; }
    run_wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d nosuch /f >/dev/null 2>&1
    run_wine reg import "$scratch/device.reg" >/dev/null 2>&1
    # The driver is chosen when the session starts.
    WINEPREFIX=$prefix "$server" -k 2>/dev/null
    WINEPREFIX=$prefix "$server" -w

    local out=$scratch/out err=$scratch/err code
    run_wine "$pivora" -p2 >"$out" 2>"$err"
    code=$?
    [ "$code" -eq 0 ] || fail "$name -p2: exit code $code, not 0"
    [ -s "$out" ] || [ -s "$err" ] && fail "$name -p2: said $(cat "$out" "$err")"
    [ "$(enabled Date) $(enabled Calendar) $(enabled Tasks)" = "0x0 0x1 0x0" ] ||
        fail "$name -p2: the items are $(enabled Date) $(enabled Calendar) $(enabled Tasks), not 0x0 0x1 0x0"

    run_wine reg add 'HKLM\Software\Microsoft\Today\Items\Date' /v Enabled /t REG_DWORD /d 1 /f \
        >/dev/null 2>&1
    local arguments
    for arguments in "" -p0; do
        run_wine "$pivora" $arguments >"$out" 2>"$err"
        code=$?
        [ "$code" -eq 3 ] || fail "$name [$arguments]: exit code $code, not 3"
        grep -q '^Pivora: No window can be opened here. Nothing was changed.' "$err" ||
            fail "$name [$arguments]: said \"$(cat "$err")\" on its error output"
        [ "$(enabled Date) $(enabled Calendar) $(enabled Tasks)" = "0x1 0x1 0x0" ] ||
            fail "$name [$arguments]: changed the items"
    done
    echo "$name: done"
}

wine64=$(sed -n 's/^WINE64:FILEPATH=//p' "$build/CMakeCache.txt")
check_tree x64 "$wine64" "$(dirname "$wine64")/wineserver" "$build/wineprefix" \
    "$build/app/pivora.exe"
if [ -f "$build/x86/CMakeCache.txt" ]; then
    wine32=$(sed -n 's/^WINE32:FILEPATH=//p' "$build/x86/CMakeCache.txt")
    check_tree x86 "$wine32" "$(dirname "$wine32")/wineserver" "$build/x86/wineprefix" \
        "$build/x86/app/pivora.exe"
fi
[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "all passed"
