#!/usr/bin/env bash
# Configures (once) and builds the suite into ./build (or
# $CORVANTH_BUILD_DIR): the given targets, by default all of it, tests and
# benchmarks included. `scripts/build.sh programs` builds only what is
# installed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANTH_BUILD_DIR:-$top/build}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$top" -B "$build" -G Ninja
fi
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
