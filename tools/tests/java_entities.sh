#!/bin/sh
# velmor-java's database of a tree, loaded: its packages, classes, methods and
# variables with what contains them, their types and calls, each relationship
# seen from both ends (java_entities.tcl), must be what EXPECTED says.
#   sh java_entities.sh JAVA TCLSH PACKAGE SCHEMA TREE EXPECTED MODE
# MODE is "genvdb" (a database directory) or "single" (one -o stream).
set -eu
java=$1 tclsh=$2 package=$3 schema=$4 tree=$5 expected=$6 mode=$7
here=$(cd "$(dirname "$0")" && pwd)
. "$here/analyze_tree.sh"
analyze_tree "$java" "$tree" "$mode" "*.java"
"$tclsh" "$here/java_entities.tcl" "$package" "$schema" "$database" >"$scratch/got" 2>&1
diff -u "$expected" "$scratch/got"
