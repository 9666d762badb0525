#!/bin/bash
# Verification benchmark: the read-back of 100,000 small files as the user
# meets it, with the window shown and its view updated (offscreen platform),
# side by side with reading the same contents plainly, in alternating rounds:
#
#   trothscan Verify (verifybench)            vs  find -type f -exec cat {} +  over the extracted disc
#   ledgerine verification after burning      vs  find -type f -exec cat {} +  over the burned folder
#     (verifyburnbench; the burn is not timed)
#   xorriso -check_media over the same disc (the whole medium read once)
#
# Each round runs every row once, every row starting from a warm page cache.
# Prints the median seconds of each row, its spread, and the ratios.
# Run by hand; never part of the test suite.
#
#   bench/verifyrun.sh [BUILD_DIR]   (default: build/ beside bench/)
#
# Environment: BENCH_DIR (scratch folder, default /tmp/corvanth-verifybench),
# SMALL_FILES (default 100000), RUNS (rounds, default 5), KEEP=1 keeps the
# generated tree.
set -euo pipefail

BUILD_DIR=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}
BIN=$BUILD_DIR/bin
BENCH_DIR=${BENCH_DIR:-/tmp/corvanth-verifybench}
for tool in verifybench verifyburnbench mkimage vrecorder; do
    [ -x "$BIN/$tool" ] || { echo "$tool not found in $BIN (build the '$tool' target)"; exit 1; }
done
command -v xorriso > /dev/null || { echo "xorriso not found"; exit 1; }
mkdir -p "$BENCH_DIR"
export CORVANTH_VRECORDER_DIR=$BENCH_DIR/drives

# shellcheck source=bench/benchtrees.sh
source "$(dirname "${BASH_SOURCE[0]}")/benchtrees.sh"

src=$BENCH_DIR/small
image=$BENCH_DIR/disc.iso
extracted=$BENCH_DIR/extracted
make_small "$src" "$SMALL_FILES"
"$BIN/mkimage" "$src" "$image" > /dev/null
rm -rf "$CORVANTH_VRECORDER_DIR" "$extracted"
mkdir -p "$CORVANTH_VRECORDER_DIR"
"$BIN/vrecorder" create V > /dev/null
sectors=$(( $(stat -c %s "$image") / 2048 + 1024 ))
"$BIN/vrecorder" insert V BD-R --capacity "$sectors" --image "$image" --closed
xorriso -osirrox on -indev "$image" -extract / "$extracted" > /dev/null 2>&1
rm -f "$image"
medium=$CORVANTH_VRECORDER_DIR/V/medium.data
files=$(find "$extracted" -type f | wc -l)
echo "== $files files, $(( $(du -sb "$extracted" | cut -f1) / 1048576 )) MB; load: $(cut -d' ' -f1-3 /proc/loadavg)"

# warm: every row reads from the page cache, the state the others had.
warm() { find "$1" -type f -print0 | xargs -0 cat > /dev/null; cat "$medium" > /dev/null; }
# clock COMMAND...: wall seconds of COMMAND.
clock() {
    local t0 t1
    t0=$(date +%s%N)
    "$@" > /dev/null 2>&1 || { echo fail; return; }
    t1=$(date +%s%N)
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e9 }'
}
# The programs time their own read-back, without start-up and burn.
own() { "$@" 2> /dev/null | sed -n 's/.* \([0-9.]*\) s (.*/\1/p' | head -1; }

results=$(mktemp)
for round in $(seq 1 "${RUNS:-5}"); do
    warm "$extracted"
    printf 'trothscan Verify\t%s\n' "$(own "$BIN/verifybench" V)" >> "$results"
    warm "$extracted"
    printf 'find -exec cat (disc)\t%s\n' "$(clock sh -c "find '$extracted' -type f -exec cat {} + > /dev/null")" >> "$results"
    warm "$src"
    printf 'ledgerine verify after burn\t%s\n' "$(own "$BIN/verifyburnbench" "$src" "$BENCH_DIR/world")" >> "$results"
    warm "$src"
    printf 'find -exec cat (folder)\t%s\n' "$(clock sh -c "find '$src' -type f -exec cat {} + > /dev/null")" >> "$results"
    warm "$extracted"
    printf 'xorriso -check_media\t%s\n' "$(clock xorriso -indev "$medium" -check_media --)" >> "$results"
    echo "round $round done"
done
python3 - "$results" <<'PY'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    name, value = line.rstrip('\n').split('\t')
    rows.setdefault(name, []).append(float(value) if value not in ('', 'fail') else None)
med = {n: statistics.median([v for v in vs if v is not None]) if any(v is not None for v in vs) else None for n, vs in rows.items()}
print(f"\n{'row':30} {'median s':>9} {'min-max':>13}")
for n, vs in rows.items():
    ok = [v for v in vs if v is not None]
    print(f"{n:30} {med[n]:9.2f} {min(ok):6.2f}-{max(ok):<6.2f}" if ok else f"{n:30} failed")
def ratio(a, b):
    return f"{med[a] / med[b]:.2f}" if med.get(a) and med.get(b) else "n/a"
print(f"\ntrothscan Verify / find -exec cat:            {ratio('trothscan Verify', 'find -exec cat (disc)')}  (target 1.5)")
print(f"ledgerine verify / find -exec cat:            {ratio('ledgerine verify after burn', 'find -exec cat (folder)')}  (target 1.5)")
print(f"trothscan Verify / xorriso -check_media:      {ratio('trothscan Verify', 'xorriso -check_media')}  (target 1.2)")
PY
rm -f "$results"
rm -rf "$CORVANTH_VRECORDER_DIR" "$extracted" "$BENCH_DIR/world"
[ "${KEEP:-0}" = 1 ] || rm -rf "$src"
