#!/usr/bin/env bash
# Installs what is missing, builds, then starts the simulated power meters of
# the default scenario on loopback and the program Vantrel, which finds them.
#   tools/run.sh [--run-dir DIR] [--build-dir DIR] [--help]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  cat <<USAGE
usage: tools/run.sh [--run-dir DIR] [--build-dir DIR]

Builds Vantrel (RelWithDebInfo, without tests) and starts it against pmsim, the
simulated power meters of sim/scenarios/default.json on loopback addresses.

  --build-dir DIR  build folder (default: $here/build)
  --run-dir DIR    folder Vantrel runs in: it keeps running.log, pmcustom.conf,
                   its histories and exports there, and the run keeps the VISA
                   configuration and pmsim's logs there
                   (default: \${XDG_STATE_HOME:-~/.local/state}/vantrel/demo-run)
  --help           this text

Missing Debian packages (.ci/debian-packages.txt) are installed first.
USAGE
}

build="$here/build"
demo_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --help|-h) usage; exit 0 ;;
    --build-dir) build=${2:?--build-dir needs a folder}; shift 2 ;;
    --run-dir) demo_args+=(--run-dir "${2:?--run-dir needs a folder}"); shift 2 ;;
    *) echo "run: unknown option $1" >&2; usage >&2; exit 2 ;;
  esac
done

"$here/tools/deps.sh"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_BUILD_TESTS=OFF \
      -DVANTREL_BUILD_BENCH=OFF --log-level=WARNING
cmake --build "$build" -j "$(nproc)" --target Vantrel pmsim
exec "$here/tools/demo.sh" "${demo_args[@]}" "$build"
