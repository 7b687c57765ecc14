#!/bin/sh
# make-tree.sh TREE KIND [ARG...]: makes TREE/Programs, a folder tree of one
# kind for the shortcut tests, afresh: what TREE held is removed first (rm
# removes the links in it, never what they lead to).
#   links                Games/Back to Programs itself, Games/Cards/Up to
#                        Games, and Left/ToRight and Right/ToLeft to each other
#   sibling-link         Tools/Games to Games, which holds Cards/Old
#   outside-link         Tools/Shared to Shared beside Programs, which holds
#                        Cards/Old
#   doubled-links        Programs and each of the folders 1 to 19 beside it
#                        hold two links, a and b, to the next folder (1 to 20)
#   root-link            Programs/Root to /
#   deep COUNT           COUNT folders deep, each named "a", made one level at
#                        a time: the whole path is longer than one call to the
#                        file system takes
#   crowded BELOW TOP... the folders TOP..., and in the first of them BELOW
#                        folders named "Folder 0001" and on
set -eu
usage() { echo "usage: make-tree.sh TREE KIND [ARG...]" >&2; exit 2; }
[ $# -ge 2 ] && [ -n "$1" ] || usage
tree=$1 kind=$2
shift 2
number() { case "$1" in '' | *[!0-9]*) usage ;; esac; }
case "$kind" in
links | sibling-link | outside-link | doubled-links | root-link) [ $# -eq 0 ] || usage ;;
deep) [ $# -eq 1 ] || usage; number "$1" ;;
crowded) [ $# -ge 2 ] || usage; number "$1" ;;
*) usage ;;
esac
rm -rf "$tree"
programs=$tree/Programs
mkdir -p "$programs"
case "$kind" in
links)
    mkdir -p "$programs/Games/Cards" "$programs/Left" "$programs/Right"
    ln -s "$programs" "$programs/Games/Back"
    ln -s "$programs/Games" "$programs/Games/Cards/Up"
    ln -s "$programs/Right" "$programs/Left/ToRight"
    ln -s "$programs/Left" "$programs/Right/ToLeft"
    ;;
sibling-link)
    mkdir -p "$programs/Games/Cards/Old" "$programs/Tools/Net"
    ln -s "$programs/Games" "$programs/Tools/Games"
    ;;
outside-link)
    mkdir -p "$programs/Tools" "$tree/Shared/Cards/Old"
    ln -s "$tree/Shared" "$programs/Tools/Shared"
    ;;
doubled-links)
    from=$programs
    for level in $(seq 1 20); do
        mkdir "$tree/$level"
        ln -s "$tree/$level" "$from/a"
        ln -s "$tree/$level" "$from/b"
        from=$tree/$level
    done
    ;;
root-link)
    ln -s / "$programs/Root"
    ;;
deep)
    cd "$programs"
    i=0
    while [ "$i" -lt "$1" ]; do
        mkdir a
        cd a
        i=$((i + 1))
    done
    ;;
crowded)
    below=$1
    shift
    for name in "$@"; do
        mkdir -p "$programs/$name"
    done
    cd "$programs/$1"
    seq -f 'Folder %04g' 1 "$below" | xargs -d '\n' mkdir -p
    ;;
esac
