#!/bin/sh
# one-processor.sh N: the number of a processor that this process may run on,
# the Nth from the last of them (0 is the last), counting round again from the
# last when there are not that many. The test prefixes kept on one processor
# take theirs from it.
set -eu
[ $# -eq 1 ] && [ "$1" -ge 0 ] 2>/dev/null || {
    echo "usage: cmake/one-processor.sh N" >&2
    exit 2
}
sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status |
    awk -v from_end="$1" -F, '{
        for (i = 1; i <= NF; ++i) {
            split($i, range, "-")
            last = range[2] == "" ? range[1] : range[2]
            for (cpu = range[1]; cpu <= last; ++cpu)
                allowed[count++] = cpu
        }
        print allowed[count - 1 - from_end % count]
    }'
