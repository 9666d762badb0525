#!/bin/bash
# Side-by-side image building benchmark: the engine's writer (mkimage) against
# "xorriso -as mkisofs -J" and "genisoimage -J" on the same generated trees,
# with the raw copy of the same bytes as the physical limit: "cat > /dev/null"
# for reading them (compare "mkimage > /dev/null") and "cat > file" for
# reading and writing them (compare the image writers).
# Run by hand; never part of the test suite.
#
#   bench/run.sh [BUILD_DIR]   (default: build/ beside bench/)
#
# Environment: BENCH_DIR (scratch folder, default /tmp/corvanth-bench),
# SMALL_FILES, BIG_FILES, BIG_MB and KEEP (see benchtrees.sh), UDF=0 leaves
# out the UDF and ISO+UDF rows (compared with "genisoimage -J -udf").
set -euo pipefail

BUILD_DIR=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}
MKIMAGE=${MKIMAGE:-$BUILD_DIR/bin/mkimage}
BENCH_DIR=${BENCH_DIR:-/tmp/corvanth-bench}
BENCH_RATE=1

[ -x "$MKIMAGE" ] || { echo "mkimage not found at $MKIMAGE (build the 'mkimage' target)"; exit 1; }
mkdir -p "$BENCH_DIR"

# shellcheck source=bench/benchtrees.sh
source "$(dirname "${BASH_SOURCE[0]}")/benchtrees.sh"

run_set() {
    local src=$2
    begin_set "$1" "$src"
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

run_trees "$BENCH_DIR"
