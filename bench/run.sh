#!/bin/bash
# Side-by-side image building benchmark: the engine's writer (mkimage) for
# every file-system choice against "genisoimage" and "xorriso -as mkisofs" on
# the same generated trees, with the raw copy of the same bytes as the
# physical limit: "cat > /dev/null" for reading them (compare "mkimage >
# /dev/null") and "cat > file" for reading and writing them (compare the
# image writers). The engine's image writer makes its file durable before
# renaming it into place, so the raw copy is also shown with fdatasync.
# Rows take turns in every round and the table shows medians. Run by hand;
# never part of the test suite.
#
#   bench/run.sh [BUILD_DIR]   (default: build/ beside bench/)
#
# Environment: BENCH_DIR (scratch folder, default /tmp/corvanth-bench),
# SMALL_SETS (file counts of the small-file trees, default "100000 300000";
# empty for none),
# BIG_FILES, BIG_MB and KEEP (see benchtrees.sh), RUNS (rounds, default 5),
# BASELINE_MKIMAGE (an mkimage of an earlier build: adds its rows, to compare
# a change in the same rounds).
set -euo pipefail

BUILD_DIR=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}
MKIMAGE=${MKIMAGE:-$BUILD_DIR/bin/mkimage}
BENCH_DIR=${BENCH_DIR:-/tmp/corvanth-bench}
SMALL_SETS=${SMALL_SETS-"100000 300000"}

[ -x "$MKIMAGE" ] || { echo "mkimage not found at $MKIMAGE (build the 'mkimage' target)"; exit 1; }
mkdir -p "$BENCH_DIR"

# shellcheck source=bench/benchtrees.sh
source "$(dirname "${BASH_SOURCE[0]}")/benchtrees.sh"

# rows SRC KIND...: the table rows for tree SRC; KIND "small" adds the
# file-system choices and peers that only matter for many files.
rows() {
    local src=$1 kind=$2 b=$BENCH_DIR
    local all="find '$src' -type f -print0 | xargs -0 cat"
    ROWS=(
        "cat > /dev/null (raw read)||$all > /dev/null"
        "mkimage > /dev/null||exec '$MKIMAGE' '$src' /dev/null"
        "cat > file (raw copy)|$b/copy.bin|$all > '$b/copy.bin'"
        "raw copy + fdatasync|$b/copy.bin|$all | dd of='$b/copy.bin' bs=1M conv=fdatasync status=none"
        "corvanth ISO+Joliet|$b/ours.iso|exec '$MKIMAGE' '$src' '$b/ours.iso'"
        "corvanth UDF 2.01|$b/ours.iso|exec '$MKIMAGE' --kind udf '$src' '$b/ours.iso'"
        "genisoimage -J|$b/peer.iso|exec genisoimage -quiet -J -allow-limited-size -o '$b/peer.iso' '$src'"
        "xorriso -as mkisofs -J|$b/peer.iso|exec xorriso -as mkisofs -quiet -J -o '$b/peer.iso' '$src'"
    )
    if [ -n "${BASELINE_MKIMAGE:-}" ]; then
        ROWS+=("baseline > /dev/null||exec '$BASELINE_MKIMAGE' '$src' /dev/null"
               "baseline ISO+Joliet|$b/base.iso|exec '$BASELINE_MKIMAGE' '$src' '$b/base.iso'")
        [ "$kind" = small ] && ROWS+=("baseline ISO+Joliet+UDF|$b/base.iso|exec '$BASELINE_MKIMAGE' --kind bridge '$src' '$b/base.iso'")
    fi
    if [ "$kind" = small ]; then
        ROWS+=(
            "corvanth Rock Ridge+Joliet|$b/ours.iso|exec '$MKIMAGE' --rock-ridge '$src' '$b/ours.iso'"
            "corvanth ISO+Joliet+UDF|$b/ours.iso|exec '$MKIMAGE' --kind bridge '$src' '$b/ours.iso'"
            "genisoimage -J -R|$b/peer.iso|exec genisoimage -quiet -J -R -o '$b/peer.iso' '$src'"
            "genisoimage -J -udf|$b/peer.iso|exec genisoimage -quiet -J -udf -o '$b/peer.iso' '$src'"
        )
    fi
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
for n in $SMALL_SETS; do
    make_small "$BENCH_DIR/small$n" "$n"
    rows "$BENCH_DIR/small$n" small
    measure_rounds "small files" "$BENCH_DIR/small$n" "${ROWS[@]}"
done
if [ "$BIG_FILES" -gt 0 ]; then
    make_big "$BENCH_DIR/big" "$BIG_FILES" "$BIG_MB"
    rows "$BENCH_DIR/big" big
    RAW="cat > file (raw copy)" measure_rounds "large files" "$BENCH_DIR/big" "${ROWS[@]}"
fi
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ "${KEEP:-0}" != 1 ]; then
    for n in $SMALL_SETS; do rm -rf "$BENCH_DIR/small$n"; done
    rm -rf "$BENCH_DIR/big"
fi
