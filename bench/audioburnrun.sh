#!/bin/bash
# The whole audio burn as a user starts it: "tunewright LIST E -B -X"
# (offscreen) writing 74 minutes in 20 tracks (MP3, FLAC, Ogg Vorbis and AAC
# at 44.1 kHz, 222 s each) to a virtual CD-R, against one ffmpeg run decoding
# the same files to a 16-bit PCM file, plain and followed by a sync of that
# file (the recorder syncs what it wrote). The three run in alternating
# rounds; the medians and the program's ratio to each are printed. Then the
# burned disc is extracted and split with bchunk, and every track is compared
# byte for byte with ffmpeg's decode of its file.
# Run by hand; never part of the test suite.
#
#   bench/audioburnrun.sh [BUILD_DIR (default: build/ beside bench/)]
#
# Environment: TUNEWRIGHT (the program, e.g. an older build to compare
# with; default BUILD_DIR/bin/tunewright), BENCH_DIR (scratch folder, default /tmp/corvanth-audioburn),
# RUNS (rounds, default 5), TRACKS (default 20), SECONDS_EACH (default 222),
# KEEP=1 keeps the folder.
set -euo pipefail

BUILD_DIR=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}
TUNEWRIGHT=${TUNEWRIGHT:-$BUILD_DIR/bin/tunewright}
VRECORDER=$BUILD_DIR/bin/vrecorder
BENCH_DIR=${BENCH_DIR:-/tmp/corvanth-audioburn}
RUNS=${RUNS:-5}
TRACKS=${TRACKS:-20}
SECONDS_EACH=${SECONDS_EACH:-222}

for tool in "$TUNEWRIGHT" "$VRECORDER"; do
    [ -x "$tool" ] || { echo "$tool not found (build the tunewright and vrecorder targets)"; exit 1; }
done
for tool in ffmpeg bchunk python3; do
    command -v "$tool" > /dev/null || { echo "$tool is needed"; exit 1; }
done

rm -rf "$BENCH_DIR"
mkdir -p "$BENCH_DIR/src" "$BENCH_DIR/config"
trap '[ "${KEEP:-0}" = 1 ] || rm -rf "$BENCH_DIR"' EXIT
DRIVES=$BENCH_DIR/drives
export CORVANTH_VRECORDER_DIR=$DRIVES XDG_CONFIG_HOME=$BENCH_DIR/config QT_QPA_PLATFORM=offscreen

echo "making the sources with ffmpeg ..."
SOURCES=()
for f in mp3:libmp3lame flac:flac ogg:libvorbis m4a:aac; do
    ext=${f%%:*}
    ffmpeg -v error -y -f lavfi -i "aevalsrc=0.4*sin(440*2*PI*t)|0.3*sin(550*2*PI*t):s=44100:d=$SECONDS_EACH" \
        -c:a "${f##*:}" -metadata title="Tone $ext" -metadata artist=Bench "$BENCH_DIR/src/tone.$ext"
    SOURCES+=("$BENCH_DIR/src/tone.$ext")
done
# The tracks are links to the sources: every one is decoded in full.
LIST=$BENCH_DIR/album.m3u
FILES=()
: > "$LIST"
for ((i = 0; i < TRACKS; i++)); do
    src=${SOURCES[i % ${#SOURCES[@]}]}
    track=$(printf '%s/src/track%02d.%s' "$BENCH_DIR" "$((i + 1))" "${src##*.}")
    ln -s "$src" "$track"
    echo "$track" >> "$LIST"
    FILES+=("$track")
done
FFMPEG_ARGS=(-v error -y)
GRAPH=
for ((i = 0; i < TRACKS; i++)); do
    FFMPEG_ARGS+=(-i "${FILES[i]}")
    GRAPH+="[$i:a]"
done
PCM=$BENCH_DIR/ffmpeg.pcm
FFMPEG_ARGS+=(-filter_complex "${GRAPH}concat=n=$TRACKS:v=0:a=1" -f s16le -ar 44100 -ac 2 "$PCM")

"$VRECORDER" init > /dev/null

seconds() { date +%s.%N; }

# Prints the wall time, then the processor time (user + system) the program took.
burn() {
    "$VRECORDER" insert E CD-R > /dev/null
    local start end
    start=$(seconds)
    /usr/bin/time -f '%U %S' -o "$BENCH_DIR/cpu" "$TUNEWRIGHT" "$LIST" E -B -X > /dev/null 2>&1 || true
    end=$(seconds)
    "$VRECORDER" info E | grep -q "^track $TRACKS: AUDIO" \
        || { echo "the burn did not write $TRACKS tracks:"; "$VRECORDER" info E; exit 1; }
    echo "$end - $start" | bc
    awk '{ print $1 + $2 }' "$BENCH_DIR/cpu"
}

ffmpeg_plain() {
    local start end
    start=$(seconds)
    ffmpeg "${FFMPEG_ARGS[@]}"
    end=$(seconds)
    rm -f "$PCM"
    echo "$end - $start" | bc
}

ffmpeg_sync() {
    local start end
    start=$(seconds)
    ffmpeg "${FFMPEG_ARGS[@]}"
    sync "$PCM"
    end=$(seconds)
    rm -f "$PCM"
    echo "$end - $start" | bc
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

OURS=() CPU=() PLAIN=() SYNCED=()
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
printf '%-6s %12s %16s %14s %18s\n' round tunewright "(its cpu time)" "ffmpeg > file" "ffmpeg > file+sync"
for ((r = 1; r <= RUNS; r++)); do
    # Alternating order, so neither side always runs on a warm cache.
    if ((r % 2)); then
        ours=$(burn); b=$(ffmpeg_plain); c=$(ffmpeg_sync)
    else
        c=$(ffmpeg_sync); b=$(ffmpeg_plain); ours=$(burn)
    fi
    a=$(echo "$ours" | sed -n 1p) cpu=$(echo "$ours" | sed -n 2p)
    OURS+=("$a") CPU+=("$cpu") PLAIN+=("$b") SYNCED+=("$c")
    printf '%-6s %11.2fs %15.2fs %13.2fs %17.2fs\n' "$r" "$a" "$cpu" "$b" "$c"
done
mo=$(median "${OURS[@]}") mc=$(median "${CPU[@]}") mp=$(median "${PLAIN[@]}") ms=$(median "${SYNCED[@]}")
printf '%-6s %11.2fs %15.2fs %13.2fs %17.2fs\n' median "$mo" "$mc" "$mp" "$ms"
printf 'tunewright / ffmpeg > file: %.2fx   tunewright / ffmpeg > file + sync: %.2fx\n' \
    "$(echo "$mo / $mp" | bc -l)" "$(echo "$mo / $ms" | bc -l)"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

echo "checking the last disc with bchunk against ffmpeg's decode of each file ..."
OUT=$BENCH_DIR/out
mkdir -p "$OUT"
"$VRECORDER" extract E "$OUT/disc.cue" > /dev/null
(cd "$OUT" && bchunk -w disc.bin disc.cue trk > /dev/null)
for ((i = 0; i < TRACKS; i++)); do
    ffmpeg -v error -i "${FILES[i]}" -f s16le -ar 44100 -ac 2 "$OUT/ref$(printf %02d $((i + 1))).pcm"
done
python3 - "$OUT" "$TRACKS" << 'EOF'
import sys, os
out, tracks = sys.argv[1], int(sys.argv[2])
bad = 0
for i in range(1, tracks + 1):
    ref = open(os.path.join(out, 'ref%02d.pcm' % i), 'rb').read()
    wav = open(os.path.join(out, 'trk%02d.wav' % i), 'rb').read()[44:]
    # bchunk's track runs to the next track's start: the music, silence to
    # the end of its last sector, then the next track's pause.
    if wav[:len(ref)] != ref or wav[len(ref):].count(0) != len(wav) - len(ref):
        print('track %d differs from ffmpeg (%d bytes against %d)' % (i, len(wav), len(ref)))
        bad += 1
print('all %d tracks identical to ffmpeg\'s decode' % tracks if not bad else '%d tracks differ' % bad)
sys.exit(1 if bad else 0)
EOF
