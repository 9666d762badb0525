#!/usr/bin/env bash
# Configures (once) and builds the whole suite into ./build.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANTH_BUILD_DIR:-$top/build}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$top" -B "$build" -G Ninja
fi
cmake --build "$build" -j "$(nproc)"
