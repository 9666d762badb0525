#!/usr/bin/env bash
# Builds the engine and the readers of untrusted input (settings, language,
# file list and the item tree it is read into, fuzz targets' corpora) with
# clang, AddressSanitizer and UndefinedBehaviorSanitizer into
# ./build-sanitize and runs their tests; the first report fails the run.
# Run after scripts/install-deps.sh.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANTH_SANITIZE_DIR:-$top/build-sanitize}
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCORVANTH_SANITIZE=ON
fi
cmake --build "$build" -j "$(nproc)" --target engine/all common/settings/all common/lang/all common/itemtree/all fuzz/all bench/all \
  datacompiler_document_test
cd "$build"
# Leaks are not what this run looks for (Qt keeps some of its own at exit).
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Test binaries not built here register as *_NOT_BUILT; the install check
# needs the programs, which this build leaves out.
ctest --output-on-failure --timeout 600 -j "$(nproc)" -E '_NOT_BUILT|DesktopInstall'
