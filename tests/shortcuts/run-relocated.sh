#!/bin/sh
# run-relocated.sh WINE_RUN PROGRAM WORK: runs a copy of PROGRAM under Wine
# from a folder below WORK whose path has spaces in it and is longer than 260
# characters, with the copy's Windows path in PIVORA_RELOCATED_EXE. Wine cannot
# start a program from such a path itself, so the copy is started from here.
run=$1 program=$2 work=$3/relocated
folder=$work
i=1
while [ ${#folder} -le 300 ]; do
    folder="$folder/folder with spaces $i"
    i=$((i + 1))
done
rm -rf "$work"
mkdir -p "$folder" && cp "$program" "$folder/" || exit 1
copy="$folder/$(basename "$program")"
PIVORA_RELOCATED_EXE="Z:$(printf '%s' "$copy" | tr / '\\')" "$run" "$copy"
rc=$?
rm -rf "$work"
exit $rc
