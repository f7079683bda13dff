#!/bin/sh
# The example tree through both halves of the system: the C/C++ analyzer
# writes a database directory for it, and the repository loads that with the
# shipped schema, reporting no failure and the files and include links of the
# tree.
#   sh example_tree_loads.sh NOLK TCLSH PACKAGE SCHEMA SOURCE_ROOT
set -eu
nolk=$1 tclsh=$2 package=$3 schema=$4 root=$5
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$root/examples/tree"
# The example's sources use the C library; its headers are not analysed here.
"$nolk" -genvdb"$scratch" main.c util.c lib/list.c >"$scratch/nolk.out" 2>&1 || {
  cat "$scratch/nolk.out"; echo "velmor-nolk failed"; exit 1; }
"$tclsh" "$root/tools/vdb_load_check.tcl" "$package" "$schema" "$scratch" >"$scratch/load.out" 2>&1 || {
  cat "$scratch/load.out"; echo "the load reported failures"; exit 1; }
cat >"$scratch/expected" <<'END'
database files loaded: 5
source files: 3 C, 0 C++, 2 headers; directories: 6; include links: 5
log lines reporting a failure: 0
END
# The directory count depends on how deep the checkout lies: compare the rest.
sed 's/directories: [0-9]*/directories: N/' "$scratch/load.out" >"$scratch/got"
sed 's/directories: [0-9]*/directories: N/' "$scratch/expected" >"$scratch/want"
diff -u "$scratch/want" "$scratch/got"
