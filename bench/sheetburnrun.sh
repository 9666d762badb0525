#!/bin/bash
# An album ripped into one file, burned as its cue sheet cuts it: one
# 40-minute FLAC as 2, 20 and 99 tracks, by tunewright and by kilnprint
# ("SHEET E -B -X", offscreen) to a virtual CD-R, side by side with one
# ffmpeg decode of the file to /dev/null and one to a PCM file followed by a
# sync of it; and the write alone: kilnprint burning ffmpeg's decode of the
# album as a CUE/BIN of one track. The runs alternate in rounds; the medians
# are printed, with each program's 99-track burn against its 2-track burn,
# against ffmpeg's decode to a file, and against ffmpeg's decode plus the
# write (the two measured apart, added). The first round's
# discs are extracted and compared byte for byte with ffmpeg's decode of the
# file: however the sheet cuts it, the disc from LBA 0 is the file's audio.
# The peak memory shows that no burn holds the album.
# Run by hand; never part of the test suite.
#
#   bench/sheetburnrun.sh [BUILD_DIR (default: build/ beside bench/)]
#
# Environment: BENCH_DIR (scratch folder, default /tmp/corvanth-sheetburn),
# RUNS (rounds, default 3), MINUTES (the album's length, default 40),
# CUTS (track counts, default "2 20 99"), KEEP=1 keeps the folder.
set -euo pipefail

BUILD_DIR=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}
BENCH_DIR=${BENCH_DIR:-/tmp/corvanth-sheetburn}
RUNS=${RUNS:-3}
MINUTES=${MINUTES:-40}
read -r -a CUTS <<< "${CUTS:-2 20 99}"
PROGRAMS=(tunewright kilnprint)
VRECORDER=$BUILD_DIR/bin/vrecorder

for tool in "${PROGRAMS[@]}" vrecorder; do
    [ -x "$BUILD_DIR/bin/$tool" ] || { echo "$BUILD_DIR/bin/$tool not found (build the $tool target)"; exit 1; }
done
for tool in ffmpeg bc cmp; do
    command -v "$tool" > /dev/null || { echo "$tool is needed"; exit 1; }
done

rm -rf "$BENCH_DIR"
mkdir -p "$BENCH_DIR/config" "$BENCH_DIR/out"
trap '[ "${KEEP:-0}" = 1 ] || rm -rf "$BENCH_DIR"' EXIT
export CORVANTH_VRECORDER_DIR=$BENCH_DIR/drives XDG_CONFIG_HOME=$BENCH_DIR/config QT_QPA_PLATFORM=offscreen

ALBUM=$BENCH_DIR/album.flac
SECONDS_LONG=$((MINUTES * 60))
echo "making a $MINUTES-minute FLAC with ffmpeg ..."
# Tones that glide, different in each channel: FLAC makes of them about
# what it makes of music, and no stretch equals another.
ffmpeg -v error -y -f lavfi -i "aevalsrc=0.3*sin(220*2*PI*t)+0.2*sin(331*2*PI*t*(1+t/3000))+0.01*sin(5000*2*PI*t*(1+t/9000))|0.25*sin(165*2*PI*t)+0.2*sin(440*2*PI*t*(1+t/5000))+0.02*sin(7000*2*PI*t*(1+t/6000)):s=44100:d=$SECONDS_LONG" \
    -c:a flac "$ALBUM"
echo "album: $(du -m "$ALBUM" | cut -f1) MB"

# A sheet of N tracks of equal length (in whole sectors), the last to the
# file's end.
for n in "${CUTS[@]}"; do
    sheet=$BENCH_DIR/album$n.cue
    each=$((SECONDS_LONG * 75 / n))
    {
        echo 'FILE "album.flac" WAVE'
        for ((t = 0; t < n; t++)); do
            s=$((t * each))
            printf '  TRACK %02d AUDIO\n    INDEX 01 %02d:%02d:%02d\n' $((t + 1)) $((s / 4500)) $((s / 75 % 60)) $((s % 75))
        done
    } > "$sheet"
done

"$VRECORDER" init > /dev/null
PCM=$BENCH_DIR/ffmpeg.pcm
REF=$BENCH_DIR/out/ref.pcm
ffmpeg -v error -y -i "$ALBUM" -f s16le -ar 44100 -ac 2 "$REF"
# The same audio as a BIN: burning it is the write without a decode.
cp "$REF" "$BENCH_DIR/album.bin"
printf 'FILE "album.bin" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n' > "$BENCH_DIR/albumbin.cue"

seconds() { date +%s.%N; }

# Burns the sheet of `n` tracks (or "bin", the BIN). Prints the wall time, its processor time (user + system) and
# its peak memory (resident, MB); with a third argument, extracts the disc and compares it with ffmpeg's
# decode.
burn() {
    local program=$1 n=$2 check=${3:-} start end tracks
    tracks=$n
    [ "$n" = bin ] && tracks=1
    "$VRECORDER" insert E CD-R > /dev/null
    start=$(seconds)
    /usr/bin/time -f '%U %S %M' -o "$BENCH_DIR/cpu" "$BUILD_DIR/bin/$program" "$BENCH_DIR/album$n.cue" E -B -X \
        > /dev/null 2>&1 || true
    end=$(seconds)
    "$VRECORDER" info E | grep -q "^track $tracks: AUDIO" \
        || { echo "$program did not write $tracks tracks:" >&2; "$VRECORDER" info E >&2; exit 1; }
    if [ -n "$check" ]; then
        "$VRECORDER" extract E "$BENCH_DIR/out/disc.cue" > /dev/null
        local size
        size=$(stat -c %s "$REF")
        cmp -s -n "$size" "$REF" "$BENCH_DIR/out/disc.bin" \
            || { echo "$program's disc of $n tracks differs from ffmpeg's decode" >&2; exit 1; }
        [ "$(tail -c +$((size + 1)) "$BENCH_DIR/out/disc.bin" | tr -d '\0' | wc -c)" = 0 ] \
            || { echo "$program's disc of $n tracks does not end in silence" >&2; exit 1; }
        rm -f "$BENCH_DIR/out/disc.bin"
    fi
    echo "$end - $start" | bc
    awk '{ print $1 + $2; print int($3 / 1024) }' "$BENCH_DIR/cpu"
}

ffmpeg_null() {
    local start end
    start=$(seconds)
    ffmpeg -v error -y -i "$ALBUM" -f s16le /dev/null
    end=$(seconds)
    echo "$end - $start" | bc
}

ffmpeg_sync() {
    local start end
    start=$(seconds)
    ffmpeg -v error -y -i "$ALBUM" -f s16le -ar 44100 -ac 2 "$PCM"
    sync "$PCM"
    end=$(seconds)
    rm -f "$PCM"
    echo "$end - $start" | bc
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A WALL CPU MEM
NULLS=() SYNCS=()
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
for ((r = 1; r <= RUNS; r++)); do
    order=()
    for p in "${PROGRAMS[@]}"; do
        for n in "${CUTS[@]}"; do order+=("$p:$n"); done
    done
    order+=("kilnprint:bin")
    # Every other round backwards, so no run always follows the same one.
    if ((r % 2 == 0)); then
        for ((i = 0, j = ${#order[@]} - 1; i < j; i++, j--)); do
            t=${order[i]} order[i]=${order[j]} order[j]=$t
        done
        SYNCS+=("$(ffmpeg_sync)") NULLS+=("$(ffmpeg_null)")
    fi
    for run in "${order[@]}"; do
        p=${run%%:*} n=${run##*:}
        out=$(burn "$p" "$n" $([ "$r" = 1 ] && echo check))
        WALL[$run]="${WALL[$run]:-} $(echo "$out" | sed -n 1p)"
        CPU[$run]="${CPU[$run]:-} $(echo "$out" | sed -n 2p)"
        MEM[$run]="${MEM[$run]:-} $(echo "$out" | sed -n 3p)"
    done
    if ((r % 2)); then
        NULLS+=("$(ffmpeg_null)") SYNCS+=("$(ffmpeg_sync)")
    fi
    echo "round $r done"
done
[ "$RUNS" -ge 1 ] && echo "every disc of round 1 holds ffmpeg's decode of the album, byte for byte"

mn=$(median "${NULLS[@]}") ms=$(median "${SYNCS[@]}")
printf '\nmedians of %d rounds\n' "$RUNS"
printf '%-12s %6s %10s %10s %10s\n' program tracks wall cpu 'peak MB'
for p in "${PROGRAMS[@]}"; do
    for n in "${CUTS[@]}"; do
        # shellcheck disable=SC2086
        printf '%-12s %6s %9.2fs %9.2fs %10s\n' "$p" "$n" "$(median ${WALL[$p:$n]})" "$(median ${CPU[$p:$n]})" \
            "$(median ${MEM[$p:$n]})"
    done
done
# shellcheck disable=SC2086
mb=$(median ${WALL[kilnprint:bin]})
printf '%-19s %9.2fs\n' "ffmpeg > /dev/null" "$mn" "ffmpeg > file+sync" "$ms" "kilnprint BIN" "$mb"
first=${CUTS[0]} last=${CUTS[${#CUTS[@]} - 1]}
for p in "${PROGRAMS[@]}"; do
    # shellcheck disable=SC2086
    a=$(median ${WALL[$p:$last]}) b=$(median ${WALL[$p:$first]})
    printf '%s: %s tracks / %s tracks %.2fx   / ffmpeg > file+sync %.2fx   / (ffmpeg > /dev/null + BIN burn) %.2fx\n' \
        "$p" "$last" "$first" "$(echo "$a / $b" | bc -l)" "$(echo "$a / $ms" | bc -l)" "$(echo "$a / ($mn + $mb)" | bc -l)"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
