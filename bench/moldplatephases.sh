#!/bin/bash
# The ISO maker's own phases on one tree, to the millisecond: perf uprobes on
# the program's functions (and the exec tracepoint) mark where each phase
# begins and ends in "moldplate ISO TREE IMAGE -X". The log's stamps have
# whole seconds only. Run by hand, as root (uprobes), with linux-perf; never
# part of the test suite.
#
#   bench/moldplatephases.sh TREE [BUILD_DIR]
#
# Environment: RUNS (default 5), CONFIG (the settings folder; default the one
# bench/moldplaterun.sh writes under BENCH_DIR), BENCH_DIR (default
# /tmp/corvanth-bench). Prints each run's phases and their medians.
set -euo pipefail

TREE=${1:?usage: bench/moldplatephases.sh TREE [BUILD_DIR]}
BUILD_DIR=${2:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}
# uprobes want the binary's absolute path.
MOLDPLATE=$(realpath "$BUILD_DIR/bin/moldplate")
BENCH_DIR=${BENCH_DIR:-/tmp/corvanth-bench}
CONFIG=${CONFIG:-$BENCH_DIR/moldplate-config}
RUNS=${RUNS:-5}
TRACING=/sys/kernel/tracing
GROUP=corvanth_moldplate

[ -x "$MOLDPLATE" ] || { echo "$MOLDPLATE not found"; exit 1; }
command -v perf > /dev/null || { echo "perf not found (Debian's linux-perf)"; exit 1; }
[ -w "$TRACING/uprobe_events" ] || { echo "$TRACING/uprobe_events is not writable (run as root)"; exit 1; }
# shellcheck source=bench/benchtrees.sh
source "$(dirname "${BASH_SOURCE[0]}")/benchtrees.sh"
[ -f "$CONFIG/Corvanth/Corvanth/corvanth.ini" ] || moldplate_config "$CONFIG"

# Probe NAME at the entry (b) and the return (e) of the function SYMBOL.
PROBES=(
    "main main"
    "adding _ZN16CompilationAdder8addPathsERK5QListI7QStringE"
    "start _ZN8TJobRoad12StartProcessEv"
    "sources _ZN11PrepareWalk11ExpectFilesEN4pugi8xml_nodeE"
    "walk _ZN11PrepareWalk8AddNodesEN4pugi8xml_nodeE"
    "prepare _ZN13TFoxBurnerSDK7PrepareEv"
    "writing _ZN8corvanth6engine11copySectorsERNS0_12SectorStreamERKNS0_11CopyOptionsERNS0_13WriteObserverE"
    "burndone _ZN8TJobRoad18sdk_BurnerBurnDoneERK7QString"
    "finish _ZN8TJobRoad13FinishProcessEv"
)

remove_probes() {
    if [ -e "$TRACING/events/$GROUP/enable" ]; then
        echo 0 > "$TRACING/events/$GROUP/enable"
    fi
    grep -v "^[pr]:$GROUP/" "$TRACING/uprobe_events" > "$BENCH_DIR/uprobes.keep" || true
    echo > "$TRACING/uprobe_events"
    while read -r line; do
        [ -n "$line" ] && echo "$line" >> "$TRACING/uprobe_events"
    done < "$BENCH_DIR/uprobes.keep"
    rm -f "$BENCH_DIR/uprobes.keep"
}
trap remove_probes EXIT

mkdir -p "$BENCH_DIR"
remove_probes
for probe in "${PROBES[@]}"; do
    read -r name symbol <<< "$probe"
    # awk reads nm to its end: nm cut off would fail the pipe.
    address=$(nm "$MOLDPLATE" | awk -v s="$symbol" '$3 == s && ($2 == "T" || $2 == "t") && !a { a = $1 } END { print a }')
    [ -n "$address" ] || { echo "no symbol $symbol in $MOLDPLATE"; exit 1; }
    echo "p:$GROUP/b_$name $MOLDPLATE:0x$address" >> "$TRACING/uprobe_events"
    echo "r:$GROUP/e_$name $MOLDPLATE:0x$address" >> "$TRACING/uprobe_events"
done

echo "== moldplate phases on $TREE ($(find "$TREE" -type f | wc -l) files), $RUNS runs, seconds"
for run in $(seq "$RUNS"); do
    # The tree in the page cache, as every tool of the other scripts finds it.
    find "$TREE" -type f -print0 | xargs -0 cat > /dev/null
    rm -f "$BENCH_DIR/phases.iso"
    sync
    perf record -q -e sched:sched_process_exec -e sched:sched_process_exit -e "$GROUP:*" \
        -o "$BENCH_DIR/phases.data" \
        env XDG_CONFIG_HOME="$CONFIG" CORVANTH_VRECORDER_DIR="$BENCH_DIR/vrecorder" QT_QPA_PLATFORM=offscreen \
        "$MOLDPLATE" ISO "$TREE" "$BENCH_DIR/phases.iso" -X > /dev/null 2>&1
    perf script -i "$BENCH_DIR/phases.data" -F comm,tid,time,event 2> /dev/null
    echo "--"
done | python3 -c '
import statistics, sys
order = [("exec to main", "exec", "b_main"),
         ("main to the adding walk", "b_main", "b_adding"),
         ("adding walk", "b_adding", "e_adding"),
         ("adding walk to the job start", "e_adding", "b_start"),
         ("listing the sources (start timer)", "b_sources", "e_sources"),
         ("rest of the 100 ms start timer", "e_sources", "b_walk"),
         ("Prepare walk", "b_walk", "e_walk"),
         ("engine Prepare", "b_prepare", "e_prepare"),
         ("writing the image", "b_writing", "e_writing"),
         ("to burn-done", "e_writing", "b_burndone"),
         ("100 ms write-done timer", "e_burndone", "b_finish"),
         ("FinishProcess to exit", "b_finish", "exit"),
         ("whole process", "exec", "exit")]
runs, marks = [], {}
for line in sys.stdin:
    if line.strip() == "--":
        runs.append(marks); marks = {}; continue
    parts = line.split()
    if len(parts) < 4:
        continue
    comm, tid, time, event = parts[0], parts[1], float(parts[2].rstrip(":")), parts[3].rstrip(":")
    event = event.split(":")[-1]
    if event == "sched_process_exec" and comm == "moldplate":
        marks.setdefault("exec", time); marks["pid"] = tid
    elif event == "sched_process_exit":
        if tid == marks.get("pid"):
            marks["exit"] = time
    else:
        marks.setdefault(event, time)
table = {name: [] for name, _, _ in order}
for m in runs:
    cells = []
    for name, a, b in order:
        v = m[b] - m[a] if a in m and b in m else None
        if v is not None:
            table[name].append(v)
        cells.append("%.3f" % v if v is not None else "-")
    print("run: " + " ".join(cells))
print()
for name, _, _ in order:
    values = table[name]
    print("%-36s %s" % (name, "%.3f (%.3f-%.3f)" % (statistics.median(values), min(values), max(values)) if values else "-"))
'
