#!/usr/bin/env bash
# Installs what is missing, builds, starts the simulated power meters of the
# default scenario on loopback and then the program, connected to them.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/deps.sh"
build="$here/build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_BUILD_TESTS=OFF \
      -DVANTREL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
exec "$here/tools/demo.sh" "$build"
