#!/bin/sh
# The C++ example tree end to end: velmor-nolk -c11 -warn -pstats over its
# sources into a database directory reports no syntax error and no skipped
# symbol; the load check and the class listing (cxx_classes.tcl: the classes
# with their bases, the override links written and those vtiOverrides
# derives, the member functions' calls) print what EXPECTED says; the load check
# lists every function of every kind with its file.
#   sh cxx_example.sh NOLK TCLSH PACKAGE SCHEMA TOOLS_DIR TREE EXPECTED
set -eu
nolk=$1 tclsh=$2 package=$3 schema=$4 tools=$5 tree=$6 expected=$7
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/db"
cd "$tree"
# shellcheck disable=SC2046
"$nolk" -c11 -warn -pstats -genvdb"$scratch/db" $(find . -name '*.cpp' | LC_ALL=C sort) >"$scratch/nolk.out" 2>&1 || {
  cat "$scratch/nolk.out"; echo "velmor-nolk failed"; exit 1; }
if ! grep -q ' 0 errors, 0 warnings, 0 symbols skipped' "$scratch/nolk.out"; then
  cat "$scratch/nolk.out"; echo "the analysis reported errors or skipped symbols"; exit 1
fi
{
  "$tclsh" "$tools/vdb_load_check.tcl" -functions -calls "$package" "$schema" "$scratch/db" || true
  "$tclsh" "$tools/cxx_classes.tcl" "$package" "$schema" "$scratch/db" || true
} 2>&1 | sed -e 's/directories: [0-9]*/directories: N/' -e 's/relship [0-9a-f]*/relship */' >"$scratch/got"
if ! diff -u "$expected" "$scratch/got"; then
  exit 1
fi
