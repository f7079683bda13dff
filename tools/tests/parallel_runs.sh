#!/bin/sh
# Compilations that share headers, some read in two forms, each run as its
# own velmor-nolk process into one database directory: one after another, and
# all at once (as make -j or xargs -P start them, several times over), load
# as the same sources analysed by one process do, with no failure.
#   sh parallel_runs.sh NOLK TCLSH PACKAGE SCHEMA CHECKER TREE
set -eu
nolk=$1 tclsh=$2 package=$3 schema=$4 checker=$5 tree=$6
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
. "$(dirname "$0")/analyze_tree.sh"
cd "$tree"
sources=$(find . -name '*.c' | LC_ALL=C sort)

# The directory count the load check prints depends on where the tree lies:
# the loads are compared without it.
without_directory_count() {
  sed 's/directories: [0-9]*/directories: N/'
}
# What the load check prints for a database directory, without the directory
# count.
load() {
  "$tclsh" "$checker" -functions -calls "$package" "$schema" "$1" 2>&1 | without_directory_count || true
}

mkdir "$scratch/one"
# shellcheck disable=SC2086
"$nolk" -genvdb"$scratch/one" $sources >"$scratch/nolk.out" 2>&1 || { cat "$scratch/nolk.out"; exit 1; }
load_clean "$tclsh" "$checker" "$package" "$schema" "$scratch/one" "$scratch/one.out" \
  "one process: the load" -functions -calls || exit 1
without_directory_count <"$scratch/one.out" >"$scratch/one.load"

failed=0
mkdir "$scratch/sequential"
for source in $sources; do
  "$nolk" -genvdb"$scratch/sequential" "$source" >"$scratch/nolk.out" 2>&1 || { cat "$scratch/nolk.out"; exit 1; }
done
load "$scratch/sequential" >"$scratch/sequential.load"
diff -u "$scratch/one.load" "$scratch/sequential.load" || { echo "one process after another"; failed=1; }

for round in 1 2 3 4 5; do
  rm -rf "$scratch/parallel"
  mkdir "$scratch/parallel"
  # shellcheck disable=SC2086
  printf '%s\n' $sources | xargs -P 16 -n 1 "$nolk" -genvdb"$scratch/parallel" >"$scratch/nolk.out" 2>&1 || {
    cat "$scratch/nolk.out"; exit 1; }
  load "$scratch/parallel" >"$scratch/parallel.load"
  diff -u "$scratch/one.load" "$scratch/parallel.load" || { echo "all at once, round $round"; failed=1; }
done
exit $failed
