#!/bin/bash
# Cost of making names unique in one folder: N long names sharing a prefix
# (empty files) in one folder, for N = 1,000, 10,000 and 100,000, through
# every file system that cuts names to a field. The time per name must stay
# about the same as N grows; a row whose time per name exceeds LIMIT times
# that of the smallest N fails the run. Run by hand; never part of the tests.
#
#   bench/namesrun.sh [BUILD_DIR]   (default: build/ beside bench/)
#
# Environment: BENCH_DIR (default /tmp/corvanth-namebench), COUNTS (default
# "1000 10000 100000"), LIMIT (default 3), KEEP=1 keeps the trees.
set -euo pipefail

BUILD_DIR=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}
MKIMAGE=${MKIMAGE:-$BUILD_DIR/bin/mkimage}
BENCH_DIR=${BENCH_DIR:-/tmp/corvanth-namebench}
COUNTS=${COUNTS:-"1000 10000 100000"}
LIMIT=${LIMIT:-3}
[ -x "$MKIMAGE" ] || { echo "mkimage not found at $MKIMAGE (build the 'mkimage' target)"; exit 1; }

make_names() {
    local dir=$1 n=$2
    [ -f "$dir/.done" ] && return
    rm -rf "$dir"; mkdir -p "$dir/many"
    python3 - "$dir/many" "$n" <<'PY'
import os, sys
root, n = sys.argv[1], int(sys.argv[2])
prefix = "a long name shared by every file of this folder, longer than any field " * 4
for i in range(n):
    open(os.path.join(root, "%s%d.txt" % (prefix[:240], i)), "wb").close()
PY
    touch "$dir/.done"
}

KINDS=("ISO level 2|--kind iso --level 2 --no-joliet" "ISO level 1|--kind iso --level 1 --no-joliet"
       "Romeo|--kind iso --level romeo --no-joliet" "Joliet|--kind iso" "UDF 2.01|--kind udf"
       "bridge|--kind bridge")
declare -A base
status=0
printf "%-14s %8s %9s %12s\n" "file system" "names" "wall s" "us per name"
for n in $COUNTS; do
    make_names "$BENCH_DIR/n$n" "$n"
    for k in "${KINDS[@]}"; do
        name=${k%%|*}; args=${k#*|}
        start=$(date +%s.%N)
        # shellcheck disable=SC2086
        "$MKIMAGE" $args "$BENCH_DIR/n$n" "$BENCH_DIR/names.iso" > /dev/null
        end=$(date +%s.%N)
        rm -f "$BENCH_DIR/names.iso"
        per=$(awk -v a="$start" -v b="$end" -v n="$n" 'BEGIN { printf "%.1f", (b - a) * 1e6 / n }')
        verdict=""
        if [ -z "${base[$name]:-}" ]; then
            base[$name]=$per
        elif awk -v p="$per" -v b="${base[$name]}" -v l="$LIMIT" 'BEGIN { exit !(p > b * l) }'; then
            verdict="  over $LIMIT x the smallest folder"
            status=1
        fi
        printf "%-14s %8d %9.2f %12s%s\n" "$name" "$n" "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" "$per" "$verdict"
    done
done
[ "${KEEP:-0}" = 1 ] || rm -rf "$BENCH_DIR"
exit $status
