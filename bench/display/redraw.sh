#!/bin/sh
# Runs redraw.tcl in the release build's `velmor` under its own Xvfb server,
# the server and the program pinned to one core.
#   sh bench/display/redraw.sh [FRAMES]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
velmor="$root/build/release/bin/velmor"
if [ ! -x "$velmor" ]; then
  echo "redraw.sh: $velmor is missing; build first (make build-release)" >&2
  exit 1
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
taskset -c 0 xvfb-run -a -s "-screen 0 1280x1024x24" "$velmor" "$root/bench/display/redraw.tcl" "${1:-100}" -log "$log"
