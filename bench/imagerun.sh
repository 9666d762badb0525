#!/bin/bash
# The image burner benchmark (imagebench): a 4 GB ISO burned to a virtual
# DVD-R against dd oflag=direct bs=4M and cp + sync, a 700 MB CUE/BIN and a
# 700 MB NRG (one MODE1 track) burned to a virtual CD-R against cat + sync,
# in alternating rounds; medians and ratios, each burn phase by phase.
# Run by hand; never part of the test suite.
#
#   bench/imagerun.sh [BUILD_DIR (default: build/ beside bench/)] [imagebench options: --iso-mb N --cd-mb N --rounds N --only iso|bin|nrg --dir D --keep]
set -euo pipefail
BUILD_DIR=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}
shift || true
IMAGEBENCH=$BUILD_DIR/bin/imagebench
[ -x "$IMAGEBENCH" ] || { echo "imagebench not found at $IMAGEBENCH (build the 'imagebench' target)"; exit 1; }
exec "$IMAGEBENCH" "$@"
