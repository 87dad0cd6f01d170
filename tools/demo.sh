#!/usr/bin/env bash
# Starts the simulated power meters of the default scenario on loopback, writes a
# VISA configuration for them into a run folder, then runs vtprobe, which finds,
# connects and reads them through the driver library. pmsim is stopped when this
# script ends.
#   tools/demo.sh <build-dir>
set -euo pipefail
build=$(cd "${1:?usage: demo.sh <build-dir>}" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
pmsim="$build/bin/pmsim"
[ -x "$pmsim" ] || { echo "demo: $pmsim not built" >&2; exit 1; }

run="${VANTREL_DEMO_DIR:-$build/demo-run}"
mkdir -p "$run"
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
"$pmsim" --visa-conf "$VANTREL_VISA_CONF" --log "$run/pmsim-commands.log" \
  "${scenario_args[@]}" "${port_args[@]}" "${pm_args[@]}" 0<>"$ctl" > "$log" 2>&1 &
sim_pid=$!
cleanup() {
  kill "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
  rm -f "$ctl"
}
trap cleanup EXIT INT TERM

for _ in $(seq 100); do
  grep -q '^pmsim ready' "$log" && break
  kill -0 "$sim_pid" 2>/dev/null || { cat "$log" >&2; exit 1; }
  sleep 0.1
done
grep -q '^pmsim ready' "$log" || { echo "demo: pmsim did not start" >&2; cat "$log" >&2; exit 1; }
grep '^instrument' "$log"
echo "VANTREL_VISA_CONF=$VANTREL_VISA_CONF (control: echo '{\"instrument\":\"peak1\",\"replyDelayMs\":500}' > $ctl)"

# The driver library finds, connects and reads them.
cd "$run"
"$build/bin/vtprobe" 2>/dev/null
