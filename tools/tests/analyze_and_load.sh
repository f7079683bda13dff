#!/bin/sh
# Both halves of the system on one small tree: the C/C++ analyzer writes a
# database for every .c file of the tree, and the repository loads it with the
# shipped schema. What the load reports (files, include links, definitions by
# type, the functions with their files and lines and what each calls, failures) must
# be what EXPECTED says; the directory count depends on where the checkout
# lies and is not compared.
#   sh analyze_and_load.sh NOLK TCLSH PACKAGE SCHEMA CHECKER TREE EXPECTED MODE
# MODE is "genvdb" (a database directory) or "single" (one -o stream).
set -eu
nolk=$1 tclsh=$2 package=$3 schema=$4 checker=$5 tree=$6 expected=$7 mode=$8
. "$(dirname "$0")/analyze_tree.sh"
analyze_tree "$nolk" "$tree" "$mode"
status=0
"$tclsh" "$checker" -functions -calls "$package" "$schema" "$database" >"$scratch/load.out" 2>&1 || status=$?
sed 's/directories: [0-9]*/directories: N/' "$scratch/load.out" >"$scratch/got"
if ! diff -u "$expected" "$scratch/got"; then
  echo "(load check exit status $status)"
  exit 1
fi
