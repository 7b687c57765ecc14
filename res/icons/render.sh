#!/bin/bash
# Regenerate the .ico files in this folder from their SVG sources.
# Needs rsvg-convert (librsvg2-bin), icotool (icoutils) and python3.
# The rendered .ico files are committed, so a normal build needs none of these.
set -euo pipefail
if [ $# -ne 0 ]; then
    echo "usage: res/icons/render.sh  (no arguments)" >&2
    exit 2
fi

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# png NAME SIZE -> renders NAME.svg to $tmp/NAME-SIZE.png, prints the path
png() {
    local out="$tmp/$1-$2.png"
    rsvg-convert -w "$2" -h "$2" -o "$out" "$1.svg"
    echo "$out"
}

# ico32 NAME OUT SIZE... -> OUT.ico from NAME.svg, one 32-bit (alpha)
# BMP-style entry per size (no --raw: windres and old loaders need BMP)
ico32() {
    local name="$1" out="$2"; shift 2
    local pngs=()
    local size
    for size in "$@"; do
        pngs+=("$(png "$name" "$size")")
    done
    icotool -c -b 32 -o "$out.ico" "${pngs[@]}"
}

ico32 house    app      64 32 16
ico32 profile1 profile1 64
ico32 profile2 profile2 64
ico32 settings settings 64
ico32 close    close    64

# 24-bit colour + 1-bit mask, no alpha channel
python3 write_ico24.py "$(png profile3 64)" profile3.ico

for f in app profile1 profile2 profile3 settings close; do
    echo "$f.ico:"
    icotool -l "$f.ico"
done
