#!/bin/bash
# The audio CD benchmark (cdbench): an 80-minute audio CD from decoded PCM
# written to a virtual recorder, against cp of the same bytes.
# Run by hand; never part of the test suite.
#
#   bench/cdrun.sh [BUILD_DIR (default: build/ beside bench/)] [cdbench options: --dir D --keep]
set -euo pipefail
BUILD_DIR=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}
shift || true
CDBENCH=$BUILD_DIR/bin/cdbench
[ -x "$CDBENCH" ] || { echo "cdbench not found at $CDBENCH (build the 'cdbench' target)"; exit 1; }
exec "$CDBENCH" "$@"
