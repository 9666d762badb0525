#!/bin/bash
# Instruction counts (callgrind) of building the same small-file image with
# the engine (every file-system choice) and with genisoimage: unlike wall
# time they do not depend on how busy the machine is. Counts user-space
# instructions of all threads; the kernel's share (open, read, write) is not
# in them. Run by hand; never part of the test suite.
#
#   bench/instructions.sh [BUILD_DIR]   (default: build/ beside bench/)
#
# Environment: BENCH_DIR (default /tmp/corvanth-instr), FILES (default 20000).
set -euo pipefail

BUILD_DIR=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}
MKIMAGE=${MKIMAGE:-$BUILD_DIR/bin/mkimage}
BENCH_DIR=${BENCH_DIR:-/tmp/corvanth-instr}
FILES=${FILES:-20000}
[ -x "$MKIMAGE" ] || { echo "mkimage not found at $MKIMAGE (build the 'mkimage' target)"; exit 1; }
command -v valgrind > /dev/null || { echo "valgrind is needed"; exit 1; }
mkdir -p "$BENCH_DIR"

# shellcheck source=bench/benchtrees.sh
source "$(dirname "${BASH_SOURCE[0]}")/benchtrees.sh"
make_small "$BENCH_DIR/small" "$FILES"

count() {
    local name=$1; shift
    local ir
    ir=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 > /dev/null \
        | sed -n 's/.*Collected : *\([0-9]*\).*/\1/p')
    printf "%-28s %15s %10s\n" "$name" "$ir" "$((ir / FILES))"
}

printf "%-28s %15s %10s\n" "image of $FILES files" "instructions" "per file"
count "corvanth ISO+Joliet" "$MKIMAGE" "$BENCH_DIR/small" "$BENCH_DIR/img"
count "corvanth Rock Ridge+Joliet" "$MKIMAGE" --rock-ridge "$BENCH_DIR/small" "$BENCH_DIR/img"
count "corvanth UDF 2.01" "$MKIMAGE" --kind udf "$BENCH_DIR/small" "$BENCH_DIR/img"
count "corvanth ISO+Joliet+UDF" "$MKIMAGE" --kind bridge "$BENCH_DIR/small" "$BENCH_DIR/img"
count "genisoimage -J" genisoimage -quiet -J -o "$BENCH_DIR/img" "$BENCH_DIR/small"
count "genisoimage -J -R" genisoimage -quiet -J -R -o "$BENCH_DIR/img" "$BENCH_DIR/small"
count "genisoimage -J -udf" genisoimage -quiet -J -udf -o "$BENCH_DIR/img" "$BENCH_DIR/small"
rm -f "$BENCH_DIR/img"
[ "${KEEP:-0}" = 1 ] || rm -rf "$BENCH_DIR"
