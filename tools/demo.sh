#!/usr/bin/env bash
# Starts the simulated power meters of the default scenario on loopback, writes
# a VISA configuration that makes them findable, then runs Vantrel in a run
# folder with that configuration. pmsim is stopped when Vantrel ends; Vantrel's
# exit code is this script's.
#   tools/demo.sh [--run-dir DIR] <build-dir>
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  cat <<USAGE
usage: tools/demo.sh [--run-dir DIR] <build-dir>

Starts pmsim (the default scenario) and then <build-dir>/bin/Vantrel.
  --run-dir DIR  Vantrel's working folder: running.log, pmcustom.conf, histories
                 and exports (default: \${XDG_STATE_HOME:-~/.local/state}/vantrel/demo-run)
Environment: VANTREL_DEMO_DIR is the same as --run-dir.
USAGE
}

run="${VANTREL_DEMO_DIR:-${XDG_STATE_HOME:-$HOME/.local/state}/vantrel/demo-run}"
build=""
while [ $# -gt 0 ]; do
  case "$1" in
    --help|-h) usage; exit 0 ;;
    --run-dir) run=${2:?--run-dir needs a folder}; shift 2 ;;
    -*) echo "demo: unknown option $1" >&2; usage >&2; exit 2 ;;
    *) build=$1; shift ;;
  esac
done
[ -n "$build" ] || { usage >&2; exit 2; }
build=$(cd "$build" && pwd)
pmsim="$build/bin/pmsim"
vantrel="$build/bin/Vantrel"
for exe in "$pmsim" "$vantrel"; do
  [ -x "$exe" ] || { echo "demo: $exe is not built" >&2; exit 1; }
done
# The user guides the Help command opens as "./Help/user.pdf" and "./Help/user-EN.pdf".
guides=("$build/bin/Help/user.pdf" "$build/bin/Help/user-EN.pdf")
for guide in "${guides[@]}"; do
  [ -f "$guide" ] || { echo "demo: $guide is not built" >&2; exit 1; }
done

run=$(realpath -m "$run")
# The program writes its files into its working folder: never the checkout
# itself (a folder inside the build folder is fine).
if [[ "$run/" == "$here/"* && "$run/" != "$build/"* ]]; then
  echo "demo: the run folder $run lies in the source tree; choose another with --run-dir" >&2
  exit 2
fi
mkdir -p "$run/Help"
cp -f "${guides[@]}" "$run/Help/"
export VANTREL_VISA_CONF="$run/visa.ini"
log="$run/pmsim.out"
: > "$log"

# Loopback addresses other than 127.0.0.1 work out of the box on Linux; elsewhere
# fall back to a scenario on 127.0.0.1 with distinct ports.
scenario_args=()
if ! python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.2", 0))' 2>/dev/null; then
  sed -e 's/"127\.0\.0\.[0-9]*"/"127.0.0.1"/' -e 's/"socketPort": 5025/"socketPort": 0/' \
      "$here/sim/scenarios/default.json" > "$run/scenario.json"
  scenario_args=(--scenario "$run/scenario.json")
fi

# Port 5025 may be taken (another demo, a real instrument server): then any free port.
port_args=()
if ! python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.2", 5025))' 2>/dev/null; then
  port_args=(--any-port)
fi
# Standard clients ask the portmapper on port 111; take it when we may.
pm_args=()
if python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.2", 111))' 2>/dev/null; then
  pm_args=(--portmapper-port 111)
fi

# pmsim reads run-time control lines (JSON) on its standard input: a FIFO in the run folder.
ctl="$run/pmsim.control"
rm -f "$ctl"; mkfifo "$ctl"
# The instruments keep their saved states in the run folder, as real ones keep
# them over a power cycle.
"$pmsim" --visa-conf "$VANTREL_VISA_CONF" --log "$run/pmsim-commands.log" --state-dir "$run" \
  "${scenario_args[@]}" "${port_args[@]}" "${pm_args[@]}" 0<>"$ctl" > "$log" 2>&1 &
sim_pid=$!
cleanup() {
  kill "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
  rm -f "$ctl"
}
trap cleanup EXIT

for _ in $(seq 100); do
  grep -q '^pmsim ready' "$log" && break
  kill -0 "$sim_pid" 2>/dev/null || { echo "demo: pmsim ended:" >&2; cat "$log" >&2; exit 1; }
  sleep 0.1
done
grep -q '^pmsim ready' "$log" || { echo "demo: pmsim did not start:" >&2; cat "$log" >&2; exit 1; }

echo "pmsim: simulated instruments (sim/scenarios/default.json):"
grep '^instrument' "$log" | sed 's/^/  /'
echo "VISA configuration: $VANTREL_VISA_CONF"
echo "pmsim command log:  $run/pmsim-commands.log"
echo "pmsim control:      echo '{\"instrument\":\"peak1\",\"replyDelayMs\":500}' > $ctl"
echo "Vantrel runs in:    $run (running.log, pmcustom.conf, histories and exports)"
echo "User guides:        $run/Help"
echo "Vantrel:            $vantrel (close its window or press Ctrl+C to end)"

# Vantrel runs until its window closes; Ctrl+C or a termination request to
# this script closes it the normal way (configuration written, instruments
# closed).
cd "$run"
"$vantrel" &
vantrel_pid=$!
trap 'kill -TERM "$vantrel_pid" 2>/dev/null || true' TERM INT HUP
status=0
while :; do
  wait "$vantrel_pid" && status=0 || status=$?
  kill -0 "$vantrel_pid" 2>/dev/null || break
done
echo "Vantrel ended with exit code $status"
exit $status
