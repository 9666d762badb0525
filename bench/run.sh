#!/bin/bash
# Side-by-side image building benchmark: the engine's writer (mkimage) against
# "xorriso -as mkisofs -J" and "genisoimage -J" on the same generated trees,
# with the raw copy of the same bytes as the physical limit: "cat > /dev/null"
# for reading them (compare "mkimage > /dev/null") and "cat > file" for
# reading and writing them (compare the image writers).
# Run by hand; never part of the test suite.
#
#   bench/run.sh [BUILD_DIR]
#
# Environment: BENCH_DIR (scratch folder, default /tmp/corvanth-bench),
# SMALL_FILES (default 100000), BIG_FILES (default 3), BIG_MB (size of each
# big file, default 3072), KEEP=1 keeps the generated trees, UDF=0 leaves out
# the UDF and ISO+UDF rows (compared with "genisoimage -J -udf").
set -euo pipefail

BUILD_DIR=${1:-/work/build}
MKIMAGE=${MKIMAGE:-$BUILD_DIR/bin/mkimage}
BENCH_DIR=${BENCH_DIR:-/tmp/corvanth-bench}
SMALL_FILES=${SMALL_FILES:-100000}
BIG_FILES=${BIG_FILES:-3}
BIG_MB=${BIG_MB:-3072}

[ -x "$MKIMAGE" ] || { echo "mkimage not found at $MKIMAGE (build the 'mkimage' target)"; exit 1; }
mkdir -p "$BENCH_DIR"

# shellcheck source=bench/benchtrees.sh
source "$(dirname "${BASH_SOURCE[0]}")/benchtrees.sh"

# measure NAME OUTPUT_IMAGE COMMAND...: prints one table row.
measure() {
    local name=$1 out=$2; shift 2
    local tfile; tfile=$(mktemp)
    sync
    /usr/bin/time -f "%e %M" -o "$tfile" "$@" > /dev/null 2>&1 || { echo "$name failed"; rm -f "$tfile"; return; }
    read -r secs kb < "$tfile"; rm -f "$tfile"
    local bytes=$SOURCE_BYTES
    [ -n "$out" ] && [ -f "$out" ] && bytes=$(stat -c %s "$out")
    local mbs; mbs=$(awk -v b="$bytes" -v s="$secs" 'BEGIN { printf "%.0f", (s > 0 ? b / 1048576 / s : 0) }')
    printf "%-22s %9s %10s %10s %12s\n" "$name" "$secs" "$((kb / 1024))" "$mbs" "$((bytes / 1048576))"
    [ -n "$out" ] && rm -f "$out"
    return 0
}

run_set() {
    local title=$1 src=$2
    SOURCE_BYTES=$(du -sb "$src" | cut -f1)
    echo
    echo "== $title: $(find "$src" -type f -not -name '.done*' | wc -l) files, $((SOURCE_BYTES / 1048576)) MB"
    printf "%-22s %9s %10s %10s %12s\n" "tool" "wall s" "peak MB" "MB/s" "image MB"
    # Warm the page cache once so every tool reads from the same state.
    find "$src" -type f -print0 | xargs -0 cat > /dev/null
    measure "cat > /dev/null" "" sh -c "find '$src' -type f -print0 | xargs -0 cat > /dev/null"
    measure "mkimage > /dev/null" "" "$MKIMAGE" "$src" /dev/null
    measure "cat > file (raw copy)" "$BENCH_DIR/copy.bin" sh -c "find '$src' -type f -print0 | xargs -0 cat > '$BENCH_DIR/copy.bin'"
    measure "corvanth mkimage" "$BENCH_DIR/ours.iso" "$MKIMAGE" "$src" "$BENCH_DIR/ours.iso"
    measure "xorriso -as mkisofs" "$BENCH_DIR/xorriso.iso" xorriso -as mkisofs -quiet -J -o "$BENCH_DIR/xorriso.iso" "$src"
    measure "genisoimage" "$BENCH_DIR/geniso.iso" genisoimage -quiet -J -o "$BENCH_DIR/geniso.iso" "$src"
    if [ "${UDF:-1}" = 1 ]; then
        measure "corvanth UDF 2.01" "$BENCH_DIR/udf.iso" "$MKIMAGE" --kind udf "$src" "$BENCH_DIR/udf.iso"
        measure "corvanth ISO+UDF" "$BENCH_DIR/bridge.iso" "$MKIMAGE" --kind bridge "$src" "$BENCH_DIR/bridge.iso"
        measure "genisoimage -J -udf" "$BENCH_DIR/genudf.iso" genisoimage -quiet -J -udf -o "$BENCH_DIR/genudf.iso" "$src"
    fi
}

make_small "$BENCH_DIR/small" "$SMALL_FILES"
run_set "small files" "$BENCH_DIR/small"
if [ "$BIG_FILES" -gt 0 ]; then
    make_big "$BENCH_DIR/big" "$BIG_FILES" "$BIG_MB"
    run_set "large files" "$BENCH_DIR/big"
fi
[ "${KEEP:-0}" = 1 ] || rm -rf "$BENCH_DIR/small" "$BENCH_DIR/big"
