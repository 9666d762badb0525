#!/usr/bin/env bash
# Installs the Debian packages, builds the suite and starts one program
# (default: ledgerine) on the virtual recorder.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
prog=${1:-ledgerine}
shift || true
exec "${CORVANTH_BUILD_DIR:-$top/build}/bin/$prog" "$@"
