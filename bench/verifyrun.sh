#!/bin/bash
# Verification benchmark: the verification program's walk (verifybench) over
# a virtual disc holding the generated trees, against reading the same files
# extracted to a folder ("find -exec cat"), in one run.
# Run by hand; never part of the test suite.
#
#   bench/verifyrun.sh [BUILD_DIR]   (default: build/ beside bench/)
#
# Environment: BENCH_DIR (scratch folder, default /tmp/corvanth-verifybench),
# SMALL_FILES, BIG_FILES, BIG_MB and KEEP (see benchtrees.sh).
set -euo pipefail

BUILD_DIR=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}
BIN=$BUILD_DIR/bin
BENCH_DIR=${BENCH_DIR:-/tmp/corvanth-verifybench}
BENCH_RATE=1
for tool in verifybench mkimage vrecorder; do
    [ -x "$BIN/$tool" ] || { echo "$tool not found in $BIN (build the '$tool' target)"; exit 1; }
done
mkdir -p "$BENCH_DIR"
export CORVANTH_VRECORDER_DIR=$BENCH_DIR/drives

# shellcheck source=bench/benchtrees.sh
source "$(dirname "${BASH_SOURCE[0]}")/benchtrees.sh"

run_set() {
    local src=$2 image=$BENCH_DIR/disc.iso extracted=$BENCH_DIR/extracted
    begin_set "$1" "$src"
    "$BIN/mkimage" "$src" "$image" > /dev/null
    rm -rf "$CORVANTH_VRECORDER_DIR" "$extracted"
    mkdir -p "$CORVANTH_VRECORDER_DIR"
    "$BIN/vrecorder" create V > /dev/null
    # A BD-R takes the large trees; capacity in sectors, with room to spare.
    local sectors=$(( $(stat -c %s "$image") / 2048 + 1024 ))
    "$BIN/vrecorder" insert V BD-R --capacity "$sectors" --image "$image" --closed
    xorriso -osirrox on -indev "$image" -extract / "$extracted" > /dev/null 2>&1
    rm -f "$image"
    sync
    # Each reads its own copy from the page cache, the state the other had.
    cat "$CORVANTH_VRECORDER_DIR/V/medium.data" > /dev/null
    measure "trothscan walk" "" "$BIN/verifybench" V
    find "$extracted" -type f -exec cat {} + > /dev/null
    measure "find -exec cat (extracted)" "" sh -c "find '$extracted' -type f -exec cat {} + > /dev/null"
    rm -rf "$CORVANTH_VRECORDER_DIR" "$extracted"
}

run_trees "$BENCH_DIR"
