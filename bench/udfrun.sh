#!/bin/bash
# UDF benchmark: the engine's UDF and ISO 9660 + UDF bridge images (mkimage)
# against "genisoimage -udf" (ISO 9660 + UDF 1.02, the only other writer of
# populated UDF here) and against the engine's own plain ISO 9660 writer, on
# the same generated trees, in one run. Run by hand; never part of the tests.
#
#   bench/udfrun.sh [BUILD_DIR]   (default: build/ beside bench/)
#
# Environment: BENCH_DIR (default /tmp/corvanth-udfbench), SMALL_FILES,
# BIG_FILES, BIG_MB and KEEP (see benchtrees.sh).
set -euo pipefail

BUILD_DIR=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}
MKIMAGE=${MKIMAGE:-$BUILD_DIR/bin/mkimage}
BENCH_DIR=${BENCH_DIR:-/tmp/corvanth-udfbench}

[ -x "$MKIMAGE" ] || { echo "mkimage not found at $MKIMAGE (build the 'mkimage' target)"; exit 1; }
mkdir -p "$BENCH_DIR"

# shellcheck source=bench/benchtrees.sh
source "$(dirname "${BASH_SOURCE[0]}")/benchtrees.sh"

run_set() {
    local src=$2
    begin_set "$1" "$src"
    measure "corvanth UDF 2.01" "$BENCH_DIR/udf.img" "$MKIMAGE" --kind udf --udf 201 "$src" "$BENCH_DIR/udf.img"
    measure "corvanth UDF 2.60 (metadata)" "$BENCH_DIR/udf.img" "$MKIMAGE" --kind udf --udf 260 "$src" "$BENCH_DIR/udf.img"
    measure "corvanth ISO+UDF 1.02 bridge" "$BENCH_DIR/bridge.iso" "$MKIMAGE" --kind bridge --udf 102 "$src" "$BENCH_DIR/bridge.iso"
    measure "corvanth plain ISO 9660" "$BENCH_DIR/iso.iso" "$MKIMAGE" --kind iso "$src" "$BENCH_DIR/iso.iso"
    measure "genisoimage -udf" "$BENCH_DIR/geniso.iso" genisoimage -quiet -udf -allow-limited-size -o "$BENCH_DIR/geniso.iso" "$src"
}

run_trees "$BENCH_DIR"
