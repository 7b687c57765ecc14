#!/bin/sh
# map-sizes.sh MAP: what each library costs in an exe, from the linker's map
# of it (-Wl,-Map,MAP), lld's or GNU ld's. One row a library (an archive, or
# "ours" for the program's own objects, resources apart), one column an output
# section that stays in a stripped file, in bytes; the debugging sections are
# left out; lld's exception tables (.gcc_except_table) count as .rdata, where
# GNU ld puts them.
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    echo "usage: cmake/map-sizes.sh MAP  (a linker map file)" >&2
    exit 2
fi
map=$1
members=/dev/null
if head -n 1 "$map" | grep -q '^ *Address  *Size'; then
    # lld names a member of an archive without its archive: the archives in
    # the folders of the start-up objects, which the map names in full, say
    # whose each one is.
    members=$(mktemp)
    trap 'rm -f "$members"' EXIT
    for dir in $(grep -o '/[^ :(]*/crt[a-z0-9]*\.o' "$map" | xargs -n 1 dirname | sort -u); do
        for archive in "$dir"/*.a; do
            ar t "$archive" 2>/dev/null | sed "s|\$| ${archive##*/}|"
        done
    done >"$members"
fi
awk -v members="$members" '
function library(file,    name) {
    if (file in owner) return owner[file]
    if (file ~ /\.(cpp|c)\.obj$/) return "ours"
    if (file ~ /\.res\)$/ || file ~ /\.res$/) return "resources"
    if (file ~ /^CMakeFiles\// || file ~ /^\.\.\/(app|editor|shortcuts|engine|platform)\//) return "ours"
    if (file == "<internal>") return "linker"
    if (file == "dll stuff" || file == "linker stubs" || file ~ /^LONG /) return "linker"
    name = file
    sub(/\(.*$/, "", name)
    sub(/^.*\//, "", name)
    return name
}
function hex(text,    value, i, digit) {
    value = 0
    text = tolower(substr(text, 3))
    for (i = 1; i <= length(text); i++) {
        digit = index("0123456789abcdef", substr(text, i, 1)) - 1
        value = value * 16 + digit
    }
    return value
}
function add(file, size) {
    if (!(section in kept) || size == 0) return
    lib = library(file)
    cost[lib, section] += size
    libs[lib] = 1
    total[lib] += size
    sum[section] += size
}
BEGIN {
    while ((getline line < members) > 0) {
        split(line, pair, " ")
        if (!(pair[1] in owner)) owner[pair[1]] = pair[2]
    }
    split(".text .rdata .eh_frame .data .pdata .xdata .idata .CRT .tls .rsrc .reloc", order, " ")
    for (i in order) kept[order[i]] = 1
    kept[".gcc_except_table"] = 1; alias[".gcc_except_table"] = ".rdata"
}
# lld: "Address Size Align Out In Symbol", sizes in hex without 0x; the line
# of an output section names it in the fourth column, the line of an input
# section names its file and section as FILE:(SECTION) further in.
NR == 1 && $1 == "Address" && $2 == "Size" { lld = 1; inmap = 1; next }
lld && NF >= 4 && $4 ~ /^\./ && $0 ~ /^[0-9a-f]+ [0-9a-f]+ +[0-9]+ [^ ]/ {
    section = ($4 in alias) ? alias[$4] : $4; next
}
lld && index($0, ":(") {
    file = $4; for (i = 5; i <= NF; i++) file = file " " $i
    sub(/:\(.*$/, "", file)
    add(file, hex("0x" $2)); next
}
lld { next }
/^Linker script and memory map/ { inmap = 1; next }
!inmap { next }
/^[.\/A-Za-z]/ { section = $1; pending = ""; next }
# An input section whose name is too long for its column: the address, size
# and file follow on the next line.
/^ [^ *]/ && NF == 1 { pending = $1; next }
/^ [^ *]/ && NF >= 4 && $2 ~ /^0x/ && $3 ~ /^0x/ {
    file = $4; for (i = 5; i <= NF; i++) file = file " " $i
    add(file, hex($3)); pending = ""; next
}
pending != "" && /^ +0x/ && NF >= 3 && $2 ~ /^0x/ {
    file = $3; for (i = 4; i <= NF; i++) file = file " " $i
    add(file, hex($2)); pending = ""; next
}
{ pending = "" }
END {
    printf "%-24s", "library"
    for (i = 1; i <= 11; i++) if (sum[order[i]]) printf "%9s", order[i]
    printf "%10s\n", "total"
    n = 0
    for (lib in libs) names[++n] = lib
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++)
        if (total[names[j]] > total[names[i]]) { t = names[i]; names[i] = names[j]; names[j] = t }
    for (k = 1; k <= n; k++) {
        lib = names[k]
        printf "%-24s", lib
        for (i = 1; i <= 11; i++) if (sum[order[i]]) printf "%9d", cost[lib, order[i]]
        printf "%10d\n", total[lib]
        all += total[lib]
    }
    printf "%-24s", "all"
    for (i = 1; i <= 11; i++) if (sum[order[i]]) printf "%9d", sum[order[i]]
    printf "%10d\n", all
}
' "$map"
