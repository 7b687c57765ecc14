#!/bin/sh
# run-relocated.sh WINE_RUN PROGRAM WORK LENGTH: runs a copy of PROGRAM under
# Wine from a folder below WORK whose path has spaces in it and is longer than
# LENGTH characters, with the copy's Windows path in PIVORA_RELOCATED_EXE and
# LENGTH in PIVORA_RELOCATED_LENGTH. Wine cannot start a program from a path
# longer than 260 characters itself, so the copy is started from here.
usage() { echo "usage: run-relocated.sh WINE_RUN PROGRAM WORK LENGTH" >&2; exit 2; }
[ $# -eq 4 ] && [ -f "$2" ] && [ -d "$3" ] || usage
case "$4" in '' | *[!0-9]*) usage ;; esac
run=$1 program=$2 length=$4 work=$3/relocated-$4
folder="$work/folder with spaces 1"
i=2
while [ ${#folder} -le "$length" ]; do
    folder="$folder/folder with spaces $i"
    i=$((i + 1))
done
rm -rf "$work"
mkdir -p "$folder" && cp "$program" "$folder/" || exit 1
copy="$folder/$(basename "$program")"
PIVORA_RELOCATED_EXE="Z:$(printf '%s' "$copy" | tr / '\\')" PIVORA_RELOCATED_LENGTH=$length \
    "$run" "$copy"
rc=$?
rm -rf "$work"
exit $rc
