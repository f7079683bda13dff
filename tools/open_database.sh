#!/bin/sh
# Opens a database that velmor-nolk wrote in the application `velmor` of the
# release build and prints what it holds (tools/open_database.tcl); with
# IMAGE, also writes the include graph of its files to IMAGE as PNG.
#   sh tools/open_database.sh DATABASE [IMAGE]
# Without a display the application runs under a virtual X server
# (xvfb-run). The application's log goes to a file of its own, removed after.
set -eu
database=${1:?usage: sh tools/open_database.sh DATABASE [IMAGE]}
image=${2:-}
root=$(cd "$(dirname "$0")/.." && pwd)
velmor="$root/build/release/bin/velmor"
if [ ! -x "$velmor" ]; then
  echo "open_database: $velmor is missing; build first (make build-release)" >&2
  exit 1
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
set -- "$root/tools/open_database.tcl" "$database"
if [ -n "$image" ]; then set -- "$@" "$image"; fi
if [ -n "${DISPLAY:-}" ]; then
  "$velmor" "$@" -log "$log"
else
  xvfb-run -a "$velmor" "$@" -log "$log"
fi
