#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks what a desktop finds
# there: one valid desktop entry per installed program, named as the program
# names itself, starting the program through its bin/ link, which leads to
# the program folder holding the language and style files and the
# documentation Help opens; and the program's icon in every hicolor size.
# Usage: check-install.sh BUILD_DIR DESKTOP_FILE_VALIDATE
set -euo pipefail
build=$1
validate=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

programs=()
for program in "$prefix"/lib*/corvanth/* "$prefix"/lib/*/corvanth/*; do
  [ -f "$program" ] && [ -x "$program" ] && programs+=("$(basename "$program")")
done
[ ${#programs[@]} -gt 0 ] || fail "no program installed"
printf '%s\n' "${programs[@]}" | grep -qx ledgerine || fail "ledgerine not installed"

for name in "${programs[@]}"; do
  entry=$prefix/share/applications/$name.desktop
  [ -f "$entry" ] || fail "$name has no desktop entry"
  report=$("$validate" "$entry" 2>&1) || fail "$entry: $report"
  [ -z "$report" ] || fail "$entry: $report"
  value() { sed -n "s/^$1=//p" "$entry"; }
  [ "$(value TryExec)" = "$prefix/bin/$name" ] || fail "$name: TryExec is $(value TryExec)"
  [ "$(value Exec)" = "\"$prefix/bin/$name\"" ] || [ "$(value Exec)" = "\"$prefix/bin/$name\" %f" ] \
    || fail "$name: Exec is $(value Exec)"
  [ -x "$prefix/bin/$name" ] || fail "$name: bin/$name does not start it"
  folder=$(dirname "$(readlink -f "$prefix/bin/$name")")
  ls "$folder"/*.lng >/dev/null 2>&1 || fail "$name: no language file beside the program"
  ls "$folder"/themes/*.vsf >/dev/null 2>&1 || fail "$name: no style files beside the program"
  [ -s "$folder"/README.md ] || fail "$name: no documentation beside the program for Help"
  [ "$(value Icon)" = "$name" ] || fail "$name: Icon is $(value Icon)"
  for size in 16 32 48 256; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/$name.png
    [ -f "$png" ] || fail "$name: no ${size}x${size} icon"
    [ "$(identify -format '%wx%h' "$png")" = "${size}x${size}" ] || fail "$png is not ${size}x${size}"
  done
  [ -f "$prefix/share/icons/hicolor/scalable/apps/$name.svg" ] || fail "$name: no scalable icon"
done

# Started through bin/, a burning program runs to the end of a refused run.
run=$prefix/run
mkdir "$run"
status=0
QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=$run CORVANTH_VRECORDER_DIR=$run/drives \
  timeout 60 "$prefix/bin/ledgerine" data "$run/missing" E -B N -X >/dev/null 2>&1 || status=$?
[ $status = 1 ] || fail "ledgerine started through bin/ ended with status $status"
grep -q "There is nothing to burn from: $run/missing" "$run/Corvanth/Corvanth/log.txt" \
  || fail "ledgerine started through bin/ did not run its program"
rm -rf "$run"

# The programs that take a file as their first parameter are offered for
# the types they open, one file at a time: their second parameter is the
# drive letter, so a second file must never reach it. The others take no
# file.
opens() {
  entry=$prefix/share/applications/$1.desktop
  [ "$(sed -n 's/^Exec=//p' "$entry")" = "\"$prefix/bin/$1\" %f" ] || fail "$1: Exec is not passed one file"
  [ "$(sed -n 's/^MimeType=//p' "$entry")" = "$2" ] || fail "$1: MimeType is $(sed -n 's/^MimeType=//p' "$entry")"
}
opens kilnprint 'application/x-cd-image;application/x-cue;application/x-raw-disk-image;application/x-apple-diskimage;'
opens tunewright 'audio/x-mpegurl;audio/x-scpls;application/x-cue;'
for name in "${programs[@]}"; do
  case $name in kilnprint|tunewright) continue ;; esac
  ! grep -q '^MimeType=' "$prefix/share/applications/$name.desktop" || fail "$name: opens files it does not take"
done

# Nothing lands outside the prefix's usual places.
unexpected=$(cd "$prefix" && find . -mindepth 1 -maxdepth 1 | grep -vxE '\./(bin|lib|lib64|share)' || true)
[ -z "$unexpected" ] || fail "unexpected top-level entries: $unexpected"
echo "installed and valid: ${programs[*]}"
