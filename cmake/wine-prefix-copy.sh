#!/bin/sh
# wine-prefix-copy.sh WINESERVER TEMPLATE PREFIX
# Makes PREFIX a Wine prefix of its own as a copy of TEMPLATE, a whole prefix
# that wine-prefix.sh made and whose session has ended: the same loader, dots
# per inch and display driver. The system's libraries and program folders
# (about 1.2 GB at x86-64, which Wine only reads) are hard links to the
# template's; the registry, the users' folders and everything else are
# copies of their own, about 10 MB. The wineserver of PREFIX, and so its
# desktop, display modes and registry, are its own. A PREFIX already there is
# made anew, once its wineserver (WINESERVER, the loader's) has ended: one
# left running would otherwise serve a later folder that the file system
# gives the same number.
set -eu
usage() { echo "usage: cmake/wine-prefix-copy.sh WINESERVER TEMPLATE PREFIX" >&2; exit 2; }
[ $# -eq 3 ] || usage
server=$1 template=$2 prefix=$3
[ -f "$server" ] && [ -x "$server" ] || usage
# PREFIX is removed first: it must be a folder of its own, never the root or
# a path relative to wherever this runs.
case "$prefix" in /?*) ;; *) usage ;; esac
case "$template" in /?*) ;; *) usage ;; esac
[ "$template" != "$prefix" ] || usage
[ -f "$template/.created" ] && [ -f "$template/system.reg" ] || {
    echo "wine-prefix-copy.sh: $template is not a whole Wine prefix" >&2
    exit 1
}
# One folder a line.
linked="drive_c/windows/system32
drive_c/windows/syswow64
drive_c/windows/winsxs
drive_c/windows/globalization
drive_c/windows/resources
drive_c/Program Files
drive_c/Program Files (x86)"
if [ -d "$prefix" ]; then
    WINEPREFIX=$prefix "$server" -k 2>/dev/null || true
    WINEPREFIX=$prefix "$server" -w
fi
rm -rf "$prefix" "$prefix.new"
mkdir -p "$prefix.new"
# The template's "wineserver" file names its running server's resources: the
# copy's server writes its own.
echo ./wineserver >"$prefix.new/.excluded"
echo "$linked" | sed 's|^|./|' >>"$prefix.new/.excluded"
tar -C "$template" -X "$prefix.new/.excluded" -cf - . | tar -C "$prefix.new" -xf -
rm "$prefix.new/.excluded"
echo "$linked" | while IFS= read -r folder; do
    [ ! -d "$template/$folder" ] || cp -al "$template/$folder" "$prefix.new/$(dirname "$folder")/"
done
mv "$prefix.new" "$prefix"
