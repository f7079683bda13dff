#!/bin/sh
# The example job of `make demo`: the directory-data records of the bundled
# example tree, as the directory-data collector writes them.
#   sh tools/demo.sh BUILD_DIR
set -eu
build=${1:?usage: sh tools/demo.sh BUILD_DIR}
cd "$(dirname "$0")/.."
tool="$build/tools/velmor-dirdata"
if [ ! -x "$tool" ]; then
  echo "demo: $tool is missing; build first (make demo does)" >&2
  exit 1
fi
echo "Directory-data records of examples/tree:"
echo
exec "$tool" examples/tree
