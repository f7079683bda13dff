#!/bin/sh
# Sources of a fixture tree analysed with ANALYZER (velmor-nolk or
# velmor-java), into a database directory and into one -o stream, and
# loaded: the analysis reports no syntax error, and the entities with their
# containers and links (entity_tree.tcl), or what another LISTER prints
# (signatures.tcl: the entities that have a Signature), are what EXPECTED
# says, in both forms.
#   sh entity_tree.sh ANALYZER TCLSH PACKAGE SCHEMA TREE EXPECTED OPTIONS:SOURCES [LISTER]
# OPTIONS and SOURCES are comma-separated lists ("-c11,-Iinclude:t.cc"); the
# analysis runs in TREE.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
analyzer=$1 tclsh=$2 package=$3 schema=$4 tree=$5 expected=$6 run=$7 lister=${8:-$here/entity_tree.tcl}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
options=$(echo "${run%%:*}" | tr ',' ' ') sources=$(echo "${run#*:}" | tr ',' ' ')
. "$here/analyze_tree.sh"
cd "$tree"
failed=0
for mode in genvdb single; do
  database_target "$mode" "$scratch"
  # shellcheck disable=SC2086
  "$analyzer" $options "$target" $sources >"$scratch/analyzer.out" 2>&1 || {
    cat "$scratch/analyzer.out"; echo "$(basename "$analyzer") failed ($mode)"; exit 1; }
  if grep -q 'syntax error' "$scratch/analyzer.out"; then
    cat "$scratch/analyzer.out"; echo "the analysis reported a syntax error ($mode)"; failed=1
  fi
  "$tclsh" "$lister" "$package" "$schema" "$database" >"$scratch/got" 2>&1 || true
  if ! diff -u "$expected" "$scratch/got"; then
    echo "the entities loaded from the $mode database differ"
    failed=1
  fi
done
exit $failed
