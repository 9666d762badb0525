#!/bin/bash
# UDF benchmark: the engine's UDF and ISO 9660 + UDF bridge images (udfimage)
# against "genisoimage -udf" (ISO 9660 + UDF 1.02, the only other writer of
# populated UDF here) and against the engine's own plain ISO 9660 writer, on
# the same generated trees, in one run. Run by hand; never part of the tests.
#
#   bench/udfrun.sh [BUILD_DIR]
#
# Environment: BENCH_DIR (default /tmp/corvanth-udfbench), SMALL_FILES
# (default 100000), BIG_FILES (default 3), BIG_MB (default 3072), KEEP=1.
set -euo pipefail

BUILD_DIR=${1:-/work/build}
UDFIMAGE=${UDFIMAGE:-$BUILD_DIR/bin/udfimage}
BENCH_DIR=${BENCH_DIR:-/tmp/corvanth-udfbench}
SMALL_FILES=${SMALL_FILES:-100000}
BIG_FILES=${BIG_FILES:-3}
BIG_MB=${BIG_MB:-3072}

[ -x "$UDFIMAGE" ] || { echo "udfimage not found at $UDFIMAGE (build the 'udfimage' target)"; exit 1; }
mkdir -p "$BENCH_DIR"

# shellcheck source=bench/benchtrees.sh
source "$(dirname "${BASH_SOURCE[0]}")/benchtrees.sh"

# measure NAME IMAGE COMMAND...: one table row (wall time and peak memory from
# /usr/bin/time -v, the image's size), then the image is removed.
measure() {
    local name=$1 out=$2; shift 2
    local tfile; tfile=$(mktemp)
    sync
    if ! /usr/bin/time -v -o "$tfile" "$@" > /dev/null 2>&1; then
        echo "$name failed"; rm -f "$tfile" "$out"; return 0
    fi
    local wall kb
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$tfile")
    kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$tfile")
    rm -f "$tfile"
    printf "%-28s %9s %10s %12s\n" "$name" "$wall" "$((kb / 1024))" "$(($(stat -c %s "$out") / 1048576))"
    rm -f "$out"
}

run_set() {
    local title=$1 src=$2
    echo
    echo "== $title: $(find "$src" -type f -not -name '.done*' | wc -l) files, $(($(du -sb "$src" | cut -f1) / 1048576)) MB"
    printf "%-28s %9s %10s %12s\n" "writer" "wall s" "peak MB" "image MB"
    find "$src" -type f -print0 | xargs -0 cat > /dev/null
    measure "corvanth UDF 2.01" "$BENCH_DIR/udf.img" "$UDFIMAGE" --kind udf --udf 201 "$src" "$BENCH_DIR/udf.img"
    measure "corvanth UDF 2.60 (metadata)" "$BENCH_DIR/udf.img" "$UDFIMAGE" --kind udf --udf 260 "$src" "$BENCH_DIR/udf.img"
    measure "corvanth ISO+UDF 1.02 bridge" "$BENCH_DIR/bridge.iso" "$UDFIMAGE" --kind bridge --udf 102 "$src" "$BENCH_DIR/bridge.iso"
    measure "corvanth plain ISO 9660" "$BENCH_DIR/iso.iso" "$UDFIMAGE" --kind iso "$src" "$BENCH_DIR/iso.iso"
    measure "genisoimage -udf" "$BENCH_DIR/geniso.iso" genisoimage -quiet -udf -allow-limited-size -o "$BENCH_DIR/geniso.iso" "$src"
}

make_small "$BENCH_DIR/small" "$SMALL_FILES"
run_set "small files" "$BENCH_DIR/small"
if [ "$BIG_FILES" -gt 0 ]; then
    make_big "$BENCH_DIR/big" "$BIG_FILES" "$BIG_MB"
    run_set "large files" "$BENCH_DIR/big"
fi
[ "${KEEP:-0}" = 1 ] || rm -rf "$BENCH_DIR/small" "$BENCH_DIR/big"
