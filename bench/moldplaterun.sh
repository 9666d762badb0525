#!/bin/bash
# The ISO maker's whole program against the engine's own writer and the
# usual tools, on the same generated trees: "moldplate ISO TREE IMAGE -X"
# (ISO 9660 level 3 + Joliet, offscreen), "mkimage" (the engine alone),
# "xorriso -as mkisofs -J" and "genisoimage -J". Wall time and peak memory
# of each whole process, then the program's own phases read from its log:
# start-up and the adding walk (to "Applying settings"), the Prepare walk
# (to "Build process started") and the engine's writing (to the end).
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
mkdir -p "$CONFIG/Corvanth/Corvanth"
printf '[Corvanth]\nAutoISO=0\nISOFileSystem=1\nFileLength=2\nSleep=0\n' > "$CONFIG/Corvanth/Corvanth/corvanth.ini"
MOLD="env XDG_CONFIG_HOME='$CONFIG' CORVANTH_VRECORDER_DIR='$BENCH_DIR/vrecorder' QT_QPA_PLATFORM=offscreen '$MOLDPLATE' ISO"

# phases SRC: one run of the program, its phases from the log's stamps.
phases() {
    local src=$1 start end log="$CONFIG/Corvanth/Corvanth/log.txt"
    start=$(date +%s.%N)
    sh -c "$MOLD '$src' '$BENCH_DIR/phases.iso' -X" > /dev/null 2>&1
    end=$(date +%s.%N)
    rm -f "$BENCH_DIR/phases.iso"
    python3 - "$log" "$start" "$end" <<'PY'
import datetime, sys
log, start, end = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
def stamp(text):
    for line in open(log, encoding='utf-8'):
        if line.startswith('[') and text in line:
            t = datetime.datetime.strptime(line[1:9], '%H:%M:%S').time()
            day = datetime.datetime.fromtimestamp(start).date()
            return datetime.datetime.combine(day, t).timestamp()
    return None
applying, started, done = stamp('Applying settings'), stamp('Build process started'), stamp('completed successfully')
if None in (applying, started, done):
    print('  phases: the log lacks a stamp'); sys.exit()
print(f"  phases (log stamps, whole seconds): start-up and adding {max(applying - start, 0):.0f} s,"
      f" Prepare walk {started - applying:.0f} s, writing {done - started:.0f} s, exit {max(end - done, 0):.1f} s")
PY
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
