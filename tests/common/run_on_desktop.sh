#!/usr/bin/env bash
# Runs a test program on a desktop of its own: a fresh Xvfb display with
# openbox managing it (as a user's desktop places, raises and decorates
# windows), the program on the xcb platform. Both end with the program.
#   run_on_desktop.sh <program> [arguments...]
set -euo pipefail
fd_file=$(mktemp)
runtime=$(mktemp -d)
chmod 700 "$runtime"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
xvfb=$!
wm=""
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$fd_file" "$runtime"
}
trap cleanup EXIT
for _ in $(seq 200); do
  [ -s "$fd_file" ] && break
  sleep 0.1
done
[ -s "$fd_file" ] || { echo "Xvfb (package xvfb) did not report its display" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$fd_file" | tr -d '[:space:]')"
export XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb
# Qt's xcb plugin reads strings the strict check takes for overflows.
export ASAN_OPTIONS="${ASAN_OPTIONS//strict_string_checks=1/strict_string_checks=0}"
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id #" && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id #" ||
  { echo "openbox (package openbox) did not take the display" >&2; exit 1; }
"$@"
