#!/bin/sh
# Both halves of the system on one small tree: an analyzer (velmor-nolk or
# velmor-java) writes a database for every file of the tree that PATTERN
# names ("*.c", "*.java"), and the repository loads it with the shipped
# schema. What the load reports (files, include links, definitions by
# type, the functions with their files and lines and what each calls, failures) must
# be what EXPECTED says; the directory count depends on where the checkout
# lies and is not compared, nor the addresses of queued relationships.
#   sh analyze_and_load.sh ANALYZER PATTERN TCLSH PACKAGE SCHEMA CHECKER TREE EXPECTED MODE
# MODE is "genvdb" (a database directory) or "single" (one -o stream).
set -eu
analyzer=$1 pattern=$2 tclsh=$3 package=$4 schema=$5 checker=$6 tree=$7 expected=$8 mode=$9
. "$(dirname "$0")/analyze_tree.sh"
analyze_tree "$analyzer" "$tree" "$mode" "$pattern"
status=0
"$tclsh" "$checker" -functions -calls "$package" "$schema" "$database" >"$scratch/load.out" 2>&1 || status=$?
# A relationship queued for the resolve pass is named by its record's address.
sed -E 's/directories: [0-9]*/directories: N/; s/in relship [0-9a-f]{9,} /in relship N /' "$scratch/load.out" >"$scratch/got"
if ! diff -u "$expected" "$scratch/got"; then
  echo "(load check exit status $status)"
  exit 1
fi
