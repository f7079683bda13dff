#!/bin/sh
# The picture of `make demo`: the example tree analysed with the options of
# gcc_flags.sh (the C library's headers read, their functions in the
# database) and opened in `velmor` with tools/demo_graph.tcl under a virtual
# X server. The graph holds the tree's own functions only, each with its
# file, and the calls among them; the PNG is written.
#   sh demo_graph.sh NOLK VELMOR TOOLS_DIR TREE
set -eu
nolk=$1 velmor=$2 tools=$3 tree=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/db" "$scratch/flags"
flags=$(sh "$tools/gcc_flags.sh" "$scratch/flags")
# shellcheck disable=SC2046,SC2086
(cd "$tree" && "$nolk" $flags -genvdb"$scratch/db" $(find . -name '*.c' | LC_ALL=C sort)) >"$scratch/nolk.out" 2>&1 || {
  cat "$scratch/nolk.out"; echo "velmor-nolk failed"; exit 1; }
status=0
timeout 300 xvfb-run -a "$velmor" "$tools/demo_graph.tcl" "$scratch/db" "$tree" "$scratch/graph.png" \
  -log "$scratch/log" >"$scratch/out" 2>&1 || status=$?
cat > "$scratch/expected" <<EXPECTED
functions: list_free (list.c), list_length (list.c), list_push (list.c), longest_word (util.c), main (main.c)
call links among them: 4
graph image: $scratch/graph.png (640 x 480)
EXPECTED
if [ "$status" -ne 0 ] || ! diff -u "$scratch/expected" "$scratch/out"; then
  echo "(velmor exit status $status)"
  exit 1
fi
[ -s "$scratch/graph.png" ] || { echo "no picture written"; exit 1; }
