#!/bin/sh
# wine-prefix-copy.sh TEMPLATE PREFIX
# Makes PREFIX a Wine prefix of its own as a copy of TEMPLATE, a whole prefix
# that wine-prefix.sh made and whose session has ended: the same loader, dots
# per inch and display driver. The system's libraries (system32, syswow64,
# winsxs: about 1.2 GB, which Wine only reads) are hard links to the
# template's; the registry, the users' folders and everything else are
# copies of their own. The wineserver of PREFIX, and so its desktop, display
# modes and registry, are its own. A PREFIX already there is made anew.
set -eu
usage() { echo "usage: cmake/wine-prefix-copy.sh TEMPLATE PREFIX" >&2; exit 2; }
[ $# -eq 2 ] || usage
template=$1 prefix=$2
# PREFIX is removed first: it must be a folder of its own, never the root or
# a path relative to wherever this runs.
case "$prefix" in /?*) ;; *) usage ;; esac
case "$template" in /?*) ;; *) usage ;; esac
[ "$template" != "$prefix" ] || usage
[ -f "$template/.created" ] && [ -f "$template/system.reg" ] || {
    echo "wine-prefix-copy.sh: $template is not a whole Wine prefix" >&2
    exit 1
}
libraries="system32 syswow64 winsxs"
rm -rf "$prefix" "$prefix.new"
mkdir -p "$prefix.new"
# The template's "wineserver" file names its running server's resources: the
# copy's server writes its own.
excludes="--exclude=./wineserver"
for folder in $libraries; do
    excludes="$excludes --exclude=./drive_c/windows/$folder"
done
# shellcheck disable=SC2086
tar -C "$template" $excludes -cf - . | tar -C "$prefix.new" -xf -
for folder in $libraries; do
    [ ! -d "$template/drive_c/windows/$folder" ] ||
        cp -al "$template/drive_c/windows/$folder" "$prefix.new/drive_c/windows/"
done
mv "$prefix.new" "$prefix"
