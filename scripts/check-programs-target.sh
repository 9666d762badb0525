#!/usr/bin/env bash
# Checks what the run command builds: the target `programs` gives every
# executable `cmake --install` installs and the files they need beside
# them in bin/, and compiles nothing of the tests, benchmarks or fuzz
# drivers, which only the test command needs.
# Usage: check-programs-target.sh BUILD_DIR NINJA
set -euo pipefail
build=$1
ninja=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

commands=$("$ninja" -C "$build" -t commands programs) || fail "no target 'programs'"
for program in ledgerine moldplate vivarrow tunewright kilnprint trothscan platelore vrecorder; do
  grep -qE -- "-o bin/$program( |$)" <<<"$commands" || fail "'programs' does not link $program"
done
for companion in bin/README.md bin/themes/ 'bin/[^ ]*\.lng'; do
  grep -qE -- "$companion" <<<"$commands" || fail "'programs' does not copy $companion"
done
# Every executable the install takes is among them.
while read -r installed; do
  grep -qE -- "-o bin/$installed( |$)" <<<"$commands" || fail "'programs' does not build installed $installed"
done < <(find "$build" -name cmake_install.cmake -exec sed -n 's|.*TYPE EXECUTABLE FILES ".*/bin/\([^/"]*\)".*|\1|p' {} + | sort -u)
[ -n "$(find "$build" -name cmake_install.cmake -exec grep -l 'TYPE EXECUTABLE' {} +)" ] || fail "nothing is installed"
extra=$(grep -oE -- '-c [^ ]*/(tests|bench|fuzz)/[^ ]*' <<<"$commands" || true)
[ -z "$extra" ] || fail "'programs' compiles test, benchmark or fuzz code: $(head -3 <<<"$extra")"
echo "programs target: $(grep -c -- ' -c ' <<<"$commands") compilations"
