#!/bin/bash
# The ISO maker's whole program against the engine's own writer and the
# usual tools, on the same generated trees: "moldplate ISO TREE IMAGE -X"
# (ISO 9660 level 3 + Joliet, offscreen), "mkimage" (the engine alone),
# "xorriso -as mkisofs -J" and "genisoimage -J". Wall time and peak memory
# of each whole process, then the program's own phases (start-up, the adding
# walk, the Prepare dialog's start timer and walk, the engine's Prepare and
# writing, the write-done timer, the exit) from bench/moldplatephases.sh.
# Run by hand; never part of the test suite.
#
#   bench/moldplaterun.sh [BUILD_DIR]
#
# Environment: BENCH_DIR (scratch folder, default /tmp/corvanth-bench),
# SMALL_FILES (default 100000), BIG_FILES (default 3), BIG_MB (default 2048),
# RUNS (rounds, default 3), KEEP=1 keeps the trees.
set -euo pipefail

BUILD_DIR=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}
MOLDPLATE=${MOLDPLATE:-$BUILD_DIR/bin/moldplate}
MKIMAGE=${MKIMAGE:-$BUILD_DIR/bin/mkimage}
BENCH_DIR=${BENCH_DIR:-/tmp/corvanth-bench}
BIG_MB=${BIG_MB:-2048}
RUNS=${RUNS:-3}
PEER="mkimage (engine)"

for tool in "$MOLDPLATE" "$MKIMAGE"; do
    [ -x "$tool" ] || { echo "$tool not found (build the moldplate and mkimage targets)"; exit 1; }
done
mkdir -p "$BENCH_DIR"

# shellcheck source=bench/benchtrees.sh
source "$(dirname "${BASH_SOURCE[0]}")/benchtrees.sh"

# The program's own settings folder: Joliet at ISO level 3, as mkimage and
# the other tools write.
CONFIG="$BENCH_DIR/moldplate-config"
moldplate_config "$CONFIG"
MOLD="env XDG_CONFIG_HOME='$CONFIG' CORVANTH_VRECORDER_DIR='$BENCH_DIR/vrecorder' QT_QPA_PLATFORM=offscreen '$MOLDPLATE' ISO"

# phases SRC: the program's own phases on SRC, to the millisecond, where
# uprobes can be set (root and linux-perf; bench/moldplatephases.sh). The
# log's stamps have whole seconds only.
phases() {
    local src=$1
    if command -v perf > /dev/null && [ -w /sys/kernel/tracing/uprobe_events ]; then
        RUNS=$RUNS BENCH_DIR=$BENCH_DIR CONFIG=$CONFIG "$(dirname "${BASH_SOURCE[0]}")/moldplatephases.sh" "$src" "$BUILD_DIR"
    else
        echo "  phases: run bench/moldplatephases.sh '$src' as root (uprobes through linux-perf)"
    fi
}

run_set() {
    local title=$1 src=$2
    measure_rounds "$title" "$src" \
        "moldplate ISO -X|$BENCH_DIR/mold.iso|$MOLD '$src' '$BENCH_DIR/mold.iso' -X" \
        "$PEER|$BENCH_DIR/mk.iso|'$MKIMAGE' '$src' '$BENCH_DIR/mk.iso'" \
        "xorriso -as mkisofs -J|$BENCH_DIR/x.iso|xorriso -as mkisofs -quiet -J -o '$BENCH_DIR/x.iso' '$src'" \
        "genisoimage -J|$BENCH_DIR/g.iso|genisoimage -quiet -J -o '$BENCH_DIR/g.iso' '$src'" \
        "cat > file (raw copy)|$BENCH_DIR/copy.bin|find '$src' -type f -print0 | xargs -0 cat > '$BENCH_DIR/copy.bin'"
    phases "$src"
}

RUNS=$RUNS PEER=$PEER run_trees "$BENCH_DIR"
