#!/usr/bin/env bash
# Installs the Debian packages, builds the programs and vrecorder (not the
# tests: ./test.sh builds those), installs them for the user (default prefix
# ~/.local, or $CORVANTH_PREFIX) so that the desktop lists the programs, and
# starts one program (default: ledgerine) on the virtual recorder.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" programs
prefix=${CORVANTH_PREFIX:-$HOME/.local}
cmake --install "${CORVANTH_BUILD_DIR:-$top/build}" --prefix "$prefix" >/dev/null
prog=${1:-ledgerine}
shift || true
exec "$prefix/bin/$prog" "$@"
