#!/bin/sh
# The example job of `make demo`: the directory-data records of the bundled
# example tree, as the directory-data collector writes them; then the C/C++
# analyzer over the tree's sources, with its run statistics, writing a
# database directory; then that database opened in the application.
#   sh tools/demo.sh BUILD_DIR
set -eu
build=${1:?usage: sh tools/demo.sh BUILD_DIR}
cd "$(dirname "$0")/.."
tool="$build/tools/velmor-dirdata"
nolk="$build/cxx-analyzer/base/velmor-nolk"
velmor="$build/bin/velmor"
for program in "$tool" "$nolk" "$velmor"; do
  if [ ! -f "$program" ]; then
    echo "demo: $program is missing; build first (make demo does)" >&2
    exit 1
  fi
done
echo "Directory-data records of examples/tree:"
echo
"$tool" examples/tree

# The analyzer's database goes to a scratch directory; its messages and the
# statistics (-pstats) go to the terminal.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
echo
echo "velmor-nolk -pstats -genvdb over examples/tree:"
echo "(no -I names the C library's headers, so they are reported as not found)"
echo
# shellcheck disable=SC2046
"$nolk" -pstats -genvdb"$scratch" $(find examples/tree -name '*.c' | LC_ALL=C sort)
echo
echo "Its loading list (one line per compilation: the databases to load, in order):"
echo
cat "$scratch/loading.log"
echo
echo "The database opened in the application (tools/open_database.sh):"
echo
sh tools/open_database.sh "$scratch"
