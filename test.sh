#!/usr/bin/env bash
# Builds the suite and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
cd "${CORVANTH_BUILD_DIR:-$top/build}"
ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@"
