#!/bin/sh
# The example job of `make demo`: the directory-data records of the bundled
# example tree, as the directory-data collector writes them; then the C/C++
# analyzer over the tree's sources, with its run statistics.
#   sh tools/demo.sh BUILD_DIR
set -eu
build=${1:?usage: sh tools/demo.sh BUILD_DIR}
cd "$(dirname "$0")/.."
tool="$build/tools/velmor-dirdata"
nolk="$build/cxx-analyzer/base/velmor-nolk"
for program in "$tool" "$nolk"; do
  if [ ! -x "$program" ]; then
    echo "demo: $program is missing; build first (make demo does)" >&2
    exit 1
  fi
done
echo "Directory-data records of examples/tree:"
echo
"$tool" examples/tree

# The analyzer's database goes to a scratch file; its messages and the
# statistics (-pstats) go to the terminal.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
echo
echo "velmor-nolk -pstats over examples/tree:"
echo
# shellcheck disable=SC2046
"$nolk" -pstats -o"$scratch/tree.vdb" $(find examples/tree -name '*.c' | LC_ALL=C sort)
