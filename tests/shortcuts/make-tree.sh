#!/bin/sh
# make-crowded-tree.sh TREE BELOW TOP...: makes TREE/Programs with the
# folders TOP..., and in the first of them BELOW folders named "Folder 0001"
# and on.
set -eu
usage() { echo "usage: make-crowded-tree.sh TREE BELOW TOP..." >&2; exit 2; }
[ $# -ge 3 ] || usage
tree=$1 below=$2
case "$below" in '' | *[!0-9]*) usage ;; esac
shift 2
for name in "$@"; do
    mkdir -p "$tree/Programs/$name"
done
cd "$tree/Programs/$1"
seq -f 'Folder %04g' 1 "$below" | xargs -d '\n' mkdir -p
