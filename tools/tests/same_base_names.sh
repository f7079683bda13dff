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
mkdir "$scratch/db"
for dir in first second; do
  (cd "$tree/$dir" && "$nolk" -genvdb"$scratch/db" stabs.c) >"$scratch/nolk.out" 2>&1 || {
    cat "$scratch/nolk.out"; echo "velmor-nolk in $dir failed"; exit 1; }
done
"$tclsh" "$checker" -functions "$package" "$schema" "$scratch/db" >"$scratch/load.out" 2>&1 || true
failed=0
grep -qx 'log lines reporting a failure: 0' "$scratch/load.out" || { echo "the load reported failures"; failed=1; }
for function in first_stabs second_stabs; do
  grep -q "^function $function: " "$scratch/load.out" || { echo "$function was not loaded"; failed=1; }
done
[ $failed = 0 ] || cat "$scratch/load.out"
exit $failed
