# shellcheck shell=bash
# Source trees and result tables for the hand-run image benchmarks (run.sh,
# udfrun.sh). The trees are generated once and kept between runs (a ".done-*"
# marker records a complete tree). Sourced by the benchmark scripts; not run
# on its own.
#
# Environment: SMALL_FILES (default 100000), BIG_FILES (default 3), BIG_MB
# (size of each big file, default 3072), KEEP=1 keeps the generated trees.
# A script sets BENCH_RATE=1 for a "MB/s" column in its table.

SMALL_FILES=${SMALL_FILES:-100000}
BIG_FILES=${BIG_FILES:-3}
BIG_MB=${BIG_MB:-3072}

# moldplate_config DIR: the ISO maker's settings folder for the benchmarks,
# ISO 9660 level 3 + Joliet as mkimage and the other tools write, and no
# keep-awake switch.
moldplate_config() {
    mkdir -p "$1/Corvanth/Corvanth"
    printf '[Corvanth]\nAutoISO=0\nISOFileSystem=1\nFileLength=2\nSleep=0\n' > "$1/Corvanth/Corvanth/corvanth.ini"
}

# make_small DIR N: N small files of random content (0 to 8 KiB), twenty to a
# folder (5,000 folders for 100,000 files, two levels deep), names of 1 to
# 64 characters; the same tree on every run.
make_small() {
    local dir=$1 n=$2
    [ -f "$dir/.done-$n" ] && return
    rm -rf "$dir"; mkdir -p "$dir"
    python3 - "$dir" "$n" <<'PY'
import os, random, string, sys
root, n = sys.argv[1], int(sys.argv[2])
random.seed(1)
letters = string.ascii_letters + string.digits + " _-.()"
def name(i):
    k = random.randint(1, 64)
    s = ''.join(random.choice(letters) for _ in range(k)).strip(' .') or 'x'
    return '%s%d' % (s[:max(1, 64 - len(str(i)))], i) if k > len(str(i)) else str(i)
per = 20
for i in range(n):
    if i % per == 0:
        d = os.path.join(root, 'g%03d' % (i // per // 100), name(i // per))
        os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name(i)), 'wb') as f:
        f.write(os.urandom(random.randint(0, 8192)))
PY
    touch "$dir/.done-$n"
}

# make_big DIR N MB: N files of MB mebibytes each.
make_big() {
    local dir=$1 n=$2 mb=$3
    [ -f "$dir/.done-$n-$mb" ] && return
    rm -rf "$dir"; mkdir -p "$dir"
    for i in $(seq 1 "$n"); do
        # Incompressible data, generated quickly (openssl ends on a broken pipe).
        (set +o pipefail; openssl enc -aes-128-ctr -pass pass:"corvanth$i" -nosalt -pbkdf2 < /dev/zero 2>/dev/null \
            | head -c "$((mb * 1024 * 1024))" > "$dir/big$i.bin")
        [ "$(stat -c %s "$dir/big$i.bin")" -eq "$((mb * 1024 * 1024))" ] || { echo "cannot generate $dir/big$i.bin"; exit 1; }
    done
    touch "$dir/.done-$n-$mb"
}

# table_row NAME WALL PEAK RATE IMAGE: one line of the table, in its columns;
# RATE shows only with BENCH_RATE=1.
table_row() {
    if [ "${BENCH_RATE:-0}" = 1 ]; then
        printf "%-28s %9s %10s %10s %12s\n" "$1" "$2" "$3" "$4" "$5"
    else
        printf "%-28s %9s %10s %12s\n" "$1" "$2" "$3" "$5"
    fi
}

# begin_set TITLE SRC: the heading and column titles of SRC's table; sets
# SOURCE_BYTES and warms the page cache once so every tool reads from the
# same state.
begin_set() {
    local title=$1 src=$2
    SOURCE_BYTES=$(du -sb "$src" | cut -f1)
    echo
    echo "== $title: $(find "$src" -type f -not -name '.done*' | wc -l) files, $((SOURCE_BYTES / 1048576)) MB"
    table_row "tool" "wall s" "peak MB" "MB/s" "image MB"
    find "$src" -type f -print0 | xargs -0 cat > /dev/null
}

# measure NAME IMAGE COMMAND...: one table row (wall time and peak memory of
# COMMAND, the size of IMAGE, or of the source where IMAGE is empty, and that
# size per second), then IMAGE is removed.
measure() {
    local name=$1 out=$2; shift 2
    local tfile; tfile=$(mktemp)
    sync
    if ! /usr/bin/time -f "%e %M" -o "$tfile" "$@" > /dev/null 2>&1; then
        echo "$name failed"
        rm -f "$tfile"
        if [ -n "$out" ]; then rm -f "$out"; fi
        return 0
    fi
    local secs kb bytes=${SOURCE_BYTES:-0}
    read -r secs kb < "$tfile"
    rm -f "$tfile"
    if [ -n "$out" ] && [ -f "$out" ]; then
        bytes=$(stat -c %s "$out")
        rm -f "$out"
    fi
    local mbs; mbs=$(awk -v b="$bytes" -v s="$secs" 'BEGIN { printf "%.0f", (s > 0 ? b / 1048576 / s : 0) }')
    table_row "$name" "$secs" "$((kb / 1024))" "$mbs" "$((bytes / 1048576))"
}

# run_trees BENCH_DIR: run_set (the calling script's) on the small tree and,
# unless BIG_FILES=0, on the large one.
run_trees() {
    local dir=$1
    make_small "$dir/small" "$SMALL_FILES"
    run_set "small files" "$dir/small"
    if [ "$BIG_FILES" -gt 0 ]; then
        make_big "$dir/big" "$BIG_FILES" "$BIG_MB"
        run_set "large files" "$dir/big"
    fi
    [ "${KEEP:-0}" = 1 ] || rm -rf "$dir/small" "$dir/big"
}

# time_once IMAGE COMMAND: runs COMMAND (a shell command line) once and
# prints "SECONDS PEAK_KB"; "fail" when it fails. IMAGE, when given, is
# removed afterwards.
time_once() {
    local out=$1 cmd=$2 tfile
    tfile=$(mktemp)
    sync
    if /usr/bin/time -f "%e %M" -o "$tfile" sh -c "$cmd" > /dev/null 2>&1; then
        cat "$tfile"
    else
        echo fail
    fi
    rm -f "$tfile"
    if [ -n "$out" ]; then rm -f "$out"; fi
}

# measure_rounds TITLE SRC ROW...: each ROW is "NAME|IMAGE|COMMAND". Runs
# RUNS rounds (default 5) in which the rows take turns, so that a change of
# load on the machine hits every row alike, and prints one line per row with
# the median wall time, its spread, the median peak memory per file, and the
# time against the rows named PEER (default "genisoimage -J") and RAW
# (default "cat > file (raw copy)").
measure_rounds() {
    local title=$1 src=$2; shift 2
    local files results round row
    files=$(find "$src" -type f -not -name '.done*' | wc -l)
    results=$(mktemp)
    for round in $(seq 1 "${RUNS:-5}"); do
        for row in "$@"; do
            IFS='|' read -r name out cmd <<< "$row"
            # Every row starts with the whole tree in the page cache: the
            # machine's proactive reclaim evicts pages idle for a few
            # seconds, so a tree warmed once is partly cold by the later
            # rows, and which rows pay for that changes from run to run.
            find "$src" -type f -print0 | xargs -0 cat > /dev/null
            printf '%s\t%s\n' "$name" "$(time_once "$out" "$cmd")" >> "$results"
        done
    done
    python3 - "$results" "$title" "$files" "${PEER:-genisoimage -J}" "${RAW:-cat > file (raw copy)}" <<'PY'
import statistics, sys
path, title, files, peer, raw = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
rows = {}
for line in open(path):
    name, value = line.rstrip('\n').split('\t')
    rows.setdefault(name, []).append(None if value == 'fail' else tuple(map(float, value.split())))
def median(name, i):
    v = [r[i] for r in rows.get(name, []) if r]
    return statistics.median(v) if v else None
print(f"\n== {title}: {files} files, medians of {max(len(v) for v in rows.values())} alternating runs")
print(f"{'tool':30} {'wall s':>7} {'min-max':>11} {'peak MB':>8} {'B/file':>7} {'x '+peer:>18} {'/ raw copy':>11}")
pw, rw = median(peer, 0), median(raw, 0)
for name, runs in rows.items():
    ok = [r for r in runs if r]
    if not ok:
        print(f"{name:30} failed")
        continue
    w, kb = median(name, 0), median(name, 1)
    lo, hi = min(r[0] for r in ok), max(r[0] for r in ok)
    faster = f"{pw / w:.2f}x faster" if pw and w else ""
    vsraw = f"{w / rw:.2f}" if rw else ""
    print(f"{name:30} {w:7.2f} {lo:5.2f}-{hi:<5.2f} {kb / 1024:8.1f} {kb * 1024 / files:7.0f} {faster:>18} {vsraw:>11}")
PY
    rm -f "$results"
}

