#!/bin/bash
# The NRG benchmark (nrgbench): a 700 MB Nero image read into a virtual
# recorder through the image reader, phase by phase, against cat + sync.
# Run by hand; never part of the test suite.
#
#   bench/nrgrun.sh [BUILD_DIR (default: build/ beside bench/)] [nrgbench options: --dir D --keep]
set -euo pipefail
BUILD_DIR=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}
shift || true
NRGBENCH=$BUILD_DIR/bin/nrgbench
[ -x "$NRGBENCH" ] || { echo "nrgbench not found at $NRGBENCH (build the 'nrgbench' target)"; exit 1; }
exec "$NRGBENCH" "$@"
