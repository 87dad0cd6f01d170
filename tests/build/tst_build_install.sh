#!/usr/bin/env bash
# The installed program: `cmake --install` of the build into a fresh prefix,
# every installed program and library resolves its libraries (from the prefix
# for the project's own), and the installed launcher `vantrel`, started as the
# desktop entry starts it, maps its window on an X server (Xvfb) and ends with
# exit code 0 on a termination request.
#   tst_build_install.sh <build-dir>
set -uo pipefail
build=${1:?usage: tst_build_install.sh <build-dir>}
tmp=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill -KILL "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" > "$tmp/install.log" 2>&1 || {
  cat "$tmp/install.log" >&2
  fail "cmake --install"
}

# What the README promises: the program, its launcher and the desktop entry.
for f in bin/vantrel bin/Vantrel share/applications/vantrel.desktop share/icons/hicolor/256x256/apps/vantrel.png \
         share/vantrel/Help/user.pdf share/vantrel/Help/user-EN.pdf; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
grep -qx 'Exec=vantrel' "$prefix/share/applications/vantrel.desktop" || fail "the desktop entry does not start vantrel"

# Every ELF file of the prefix resolves all its libraries without help from
# the environment, and the project's own libraries come from the prefix.
own_libs=$(find "$build/lib" -maxdepth 1 -name 'lib*.so*' -printf '%f\n' | sort -u)
checked=0
while IFS= read -r -d '' f; do
  head -c 4 "$f" | grep -q 'ELF' || continue
  out=$(env -u LD_LIBRARY_PATH ldd "$f" 2>&1) || fail "ldd $f: $out"
  if grep -q 'not found' <<<"$out"; then
    echo "$out" >&2
    fail "${f#"$prefix"/}: libraries not found"
  fi
  while read -r name _ path _; do
    grep -qxF "$name" <<<"$own_libs" || continue
    [[ "$path" == "$prefix"/* ]] || fail "${f#"$prefix"/} takes $name from $path, not from the prefix"
  done <<<"$out"
  checked=$((checked + 1))
done < <(find "$prefix" -type f -print0)
[ "$checked" -ge 5 ] || fail "only $checked programs and libraries installed"

# An X server of its own on a free display.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$tmp/display" ] && break
  sleep 0.1
done
[ -s "$tmp/display" ] || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
export DISPLAY=":$(tr -d '\n' < "$tmp/display")"

# The launcher as the desktop entry runs it: from the prefix's bin folder,
# nothing of the build on any search path.
mkdir -m 700 "$tmp/runtime"
export XDG_RUNTIME_DIR="$tmp/runtime" VANTREL_DATA_DIR="$tmp/data" QT_QPA_PLATFORM=xcb
export XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/share" VANTREL_VISA_CONF="$tmp/visa.ini"
# libxkbcommon-x11 hands strndup a keymap name without a terminator, which the
# sanitizer's strict string checks report.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}"
export ASAN_OPTIONS="${ASAN_OPTIONS//strict_string_checks=1/strict_string_checks=0}"
unset LD_LIBRARY_PATH
(cd "$tmp" && PATH="$prefix/bin:/usr/bin:/bin" exec vantrel) > "$tmp/vantrel.log" 2>&1 &
app_pid=$!

# Mapped: a top-level window of the program that the X server shows.
mapped=""
for _ in $(seq 600); do
  kill -0 "$app_pid" 2>/dev/null || break
  for id in $(xwininfo -root -children 2>/dev/null | awk '/\("Vantrel" "Vantrel"\)/ {print $1}'); do
    if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      mapped=$id
      break 2
    fi
  done
  sleep 0.1
done
if [ -z "$mapped" ]; then
  cat "$tmp/vantrel.log" >&2
  kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid"; fail "the installed vantrel ended with exit code $?"; }
  fail "no window of the installed vantrel was mapped"
fi
size=$(xwininfo -id "$mapped" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
echo "window $mapped mapped, $size"

kill -TERM "$app_pid"
status=""
for _ in $(seq 600); do
  if ! kill -0 "$app_pid" 2>/dev/null; then
    wait "$app_pid"
    status=$?
    break
  fi
  sleep 0.1
done
app_pid_left=$app_pid
app_pid=""
[ -n "$status" ] || { kill -KILL "$app_pid_left"; fail "vantrel did not end on a termination request"; }
if [ "$status" -ne 0 ]; then
  cat "$tmp/vantrel.log" >&2
  fail "vantrel ended with exit code $status"
fi
# It ran in its data folder, with the installed user guides linked in.
[ -f "$tmp/data/running.log" ] || fail "no running.log in the data folder"
[ -s "$tmp/data/Help/user.pdf" ] || fail "the user guides are not linked into the data folder"
echo "PASS: installed into $prefix, $checked programs and libraries resolve, the launcher's window mapped"
