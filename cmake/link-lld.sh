#!/usr/bin/env bash
# link-lld.sh DRIVER ARG...: links as `DRIVER ARG...` would, with LLVM's lld
# in place of GNU ld. The driver still decides the whole link (start-up
# objects, libraries, subsystem); it is asked for its linker command (-###),
# and that command runs with ld.lld instead of collect2 and its plugin.
#
# Why: GNU ld keeps every function that has unwind information (the mingw
# linker script keeps all of .pdata, .xdata and .eh_frame), so it drops almost
# no code that nothing calls; lld keeps a function's unwind information only
# with the function. This gcc cannot select lld itself (-fuse-ld=lld names a
# linker file that Debian does not ship).
set -euo pipefail
if [ $# -eq 0 ] || [ ! -x "$1" ] || [ -d "$1" ]; then
    echo "usage: cmake/link-lld.sh DRIVER ARG...  (a gcc driver and its link arguments)" >&2
    exit 2
fi
# The driver hands what it read from a response file (@FILE) on in a file of
# its own, which -### does not write: the files are read here.
driver=()
for arg in "$@"; do
    if [ "${arg#@}" != "$arg" ] && [ -f "${arg#@}" ]; then
        eval "driver+=($(cat "${arg#@}"))"
    else
        driver+=("$arg")
    fi
done
line=$("${driver[@]}" -### 2>&1 | grep -E '^ "?/[^ ]*/collect2')
eval "set -- $line"
shift
args=()
while [ $# -gt 0 ]; do
    case $1 in
    -plugin) shift ;;
    -plugin-opt=*) ;;
    *) args+=("$1") ;;
    esac
    shift
done
exec ld.lld "${args[@]}"
