#!/bin/sh
# Two sources of one base name in two directories, each directory analysed by
# its own run into one database directory (as a tree is, one run per
# directory): the second source's database does not replace the first's,
# which the loading list loads at the first source's place, before the
# headers the second names. Both sources' functions load, with no failure.
#   sh same_base_names.sh NOLK TCLSH PACKAGE SCHEMA CHECKER TREE
set -eu
nolk=$1 tclsh=$2 package=$3 schema=$4 checker=$5 tree=$6
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
. "$(dirname "$0")/analyze_tree.sh"
mkdir "$scratch/db"
for dir in first second; do
  (cd "$tree/$dir" && "$nolk" -genvdb"$scratch/db" stabs.c) >"$scratch/nolk.out" 2>&1 || {
    cat "$scratch/nolk.out"; echo "velmor-nolk in $dir failed"; exit 1; }
done
failed=0
load_clean "$tclsh" "$checker" "$package" "$schema" "$scratch/db" "$scratch/load.out" \
  "the load of the database of first/ and second/" -functions || failed=1
missing=0
for function in first_stabs second_stabs; do
  grep -q "^function $function: " "$scratch/load.out" || { echo "$function was not loaded"; missing=1; }
done
if [ $missing = 1 ]; then
  # What the load logged, unless load_clean has shown it already.
  [ $failed = 1 ] || cat "$scratch/load.out"
  failed=1
fi
exit $failed
