#!/bin/bash
# The burn benchmark (burnbench): a 4 GB compilation burned through the data
# disc program's window to a virtual recorder, against a plain copy of the
# same files, with the window's responsiveness while it burns.
# Run by hand; never part of the test suite.
#
#   bench/burnrun.sh [BUILD_DIR (default: build/ beside bench/)] [burnbench options: --mb N --files N --dir D --keep]
set -euo pipefail
BUILD_DIR=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}
shift || true
BURNBENCH=$BUILD_DIR/bin/burnbench
[ -x "$BURNBENCH" ] || { echo "burnbench not found at $BURNBENCH (build the 'burnbench' target)"; exit 1; }
exec "$BURNBENCH" "$@"
