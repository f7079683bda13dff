#!/bin/sh
# The C++ example tree end to end, as the README sets up a C++ tree: velmor-nolk
# -warn -pstats with the options of gcc_flags.sh --c++ (g++'s libstdc++
# directories and predefined macros) over its sources into a database
# directory reports no syntax error, and no error or warning in the tree's
# own files (the library's headers draw warnings of their own); the load
# check and the class listing (cxx_classes.tcl: the classes with their
# bases, the override links written and those vtiOverrides derives, the
# member functions' calls) of the tree's own files print what EXPECTED says;
# the load check lists every function of every kind with its file. The
# load's counts, which follow the installed library, are not compared.
#   sh cxx_example.sh NOLK TCLSH PACKAGE SCHEMA TOOLS_DIR TREE EXPECTED
set -eu
nolk=$1 tclsh=$2 package=$3 schema=$4 tools=$5 tree=$6 expected=$7
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/db" "$scratch/flags"
flags=$(sh "$tools/gcc_flags.sh" --c++ "$scratch/flags")
cd "$tree"
# shellcheck disable=SC2046,SC2086
"$nolk" -warn -pstats $flags -genvdb"$scratch/db" $(find . -name '*.cpp' | LC_ALL=C sort) >"$scratch/nolk.out" 2>&1 || {
  cat "$scratch/nolk.out"; echo "velmor-nolk failed"; exit 1; }
if ! grep -q ' 0 errors, ' "$scratch/nolk.out"; then
  cat "$scratch/nolk.out"; echo "the analysis reported errors"; exit 1
fi
# The tree's own files are named as given (./main.cpp) or by their path.
if grep -E ' (error|warning) - |syntax error' "$scratch/nolk.out" | grep -E "^(\./|$(pwd)/)"; then
  echo "the lines above are errors or warnings in the example's own files"; exit 1
fi
{
  "$tclsh" "$tools/vdb_load_check.tcl" -functions -calls -under . "$package" "$schema" "$scratch/db" || true
  "$tclsh" "$tools/cxx_classes.tcl" -under . "$package" "$schema" "$scratch/db" || true
} 2>&1 | grep -Ev '^(database files loaded|source files|definitions|links): ' |
  sed -e 's/relship [0-9a-f]*/relship */' >"$scratch/got"
if ! diff -u "$expected" "$scratch/got"; then
  exit 1
fi
