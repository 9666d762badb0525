#!/bin/bash
# Converting a 60-second 1080p H.264 clip to PAL DVD-Video: the encoder layer
# against the ffmpeg command line with the same settings.
# Usage: bench/dvdconvertrun.sh BUILD_DIR [WORK_DIR]
set -euo pipefail
build=${1:?build folder}
work=${2:-$(mktemp -d)}
mkdir -p "$work"
src=$work/source-1080p.mp4
if [ ! -f "$src" ]; then
  ffmpeg -v error -y -f lavfi -i testsrc2=size=1920x1080:rate=25:duration=60 \
    -f lavfi -i sine=frequency=440:duration=60 \
    -c:v libx264 -preset fast -pix_fmt yuv420p -c:a aac "$src"
fi

# The settings the encoder layer uses for the media program's PAL string.
/usr/bin/time -o "$work/cli.time" -f "%e %U %S" \
  ffmpeg -v error -y -threads 0 -i "$src" -sn \
    -vf "scale=720:576,scale=720:576,fps=fps=25/1:start_time=0,format=yuv420p,setsar=16/15" \
    -c:v mpeg2video -threads:v "$(nproc)" -b:v 5000k -maxrate 9000k -minrate 0 -bufsize 1835008 \
    -g 15 -bf 2 -profile:v 4 -level:v 8 \
    -af "aresample=48000:async=1:first_pts=0" -c:a mp2 -b:a 192k -ar 48000 -ac 2 \
    -f dvd -packetsize 2048 -muxrate 10080000 "$work/cli.mpg"
# 60 s at 25 fps: 1500 frames.
awk '{printf "ffmpeg command line: wall %.2f s, cpu %.2f s, %.1f frames/s\n", $1, $2 + $3, 1500 / $1}' "$work/cli.time"

"$build/bin/dvdconvert" "$src" "$work/layer.mpg"
ls -l "$work/cli.mpg" "$work/layer.mpg"
