#!/bin/sh
# one-processor.sh N COMMAND [ARGUMENT...]: runs COMMAND on one processor of
# those this process may run on, the Nth from the last of them (0 is the
# last), counting round again from the last when there are not that many.
# The test prefixes kept on one processor run their server and programs so.
set -eu
[ $# -ge 2 ] && [ "$1" -ge 0 ] 2>/dev/null || {
    echo "usage: cmake/one-processor.sh N COMMAND [ARGUMENT...]" >&2
    exit 2
}
from_end=$1
shift
processor=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status |
    awk -v from_end="$from_end" -F, '{
        for (i = 1; i <= NF; ++i) {
            split($i, range, "-")
            last = range[2] == "" ? range[1] : range[2]
            for (cpu = range[1]; cpu <= last; ++cpu)
                allowed[count++] = cpu
        }
        print allowed[count - 1 - from_end % count]
    }')
exec taskset -c "$processor" "$@"
