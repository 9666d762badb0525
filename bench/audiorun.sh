#!/bin/bash
# The audio CD benchmark (audiobench): 500 tracks probed as the add dialog
# does, and a 74-minute compilation (20 and 99 tracks) decoded into a virtual
# CD-R, against one ffmpeg run decoding the same files to 16-bit PCM.
# Run by hand; never part of the test suite.
#
#   bench/audiorun.sh [BUILD_DIR (default: build/ beside bench/)] [audiobench options: --dir D --keep]
set -euo pipefail
BUILD_DIR=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}
shift || true
AUDIOBENCH=$BUILD_DIR/bin/audiobench
[ -x "$AUDIOBENCH" ] || { echo "audiobench not found at $AUDIOBENCH (build the 'audiobench' target)"; exit 1; }
exec "$AUDIOBENCH" "$@"
