#!/bin/sh
# The sources of a fixture tree analysed by velmor-nolk with OPTIONS, into a
# database directory and into one -o stream, and loaded: the entities that
# have a Signature, with it (signatures.tcl), are what EXPECTED says, in
# both forms.
#   sh signatures.sh NOLK TCLSH PACKAGE SCHEMA TREE EXPECTED OPTIONS:SOURCES
# OPTIONS and SOURCES are comma-separated lists ("-locals:main.c").
set -eu
nolk=$1 tclsh=$2 package=$3 schema=$4 tree=$5 expected=$6 run=$7
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
options=$(echo "${run%%:*}" | tr ',' ' ') sources=$(echo "${run#*:}" | tr ',' ' ')
. "$here/analyze_tree.sh"
cd "$tree"
failed=0
for mode in genvdb single; do
  database_target "$mode" "$scratch"
  # shellcheck disable=SC2086
  "$nolk" $options "$target" $sources >"$scratch/analyzer.out" 2>&1 || {
    cat "$scratch/analyzer.out"; echo "velmor-nolk failed ($mode)"; exit 1; }
  "$tclsh" "$here/signatures.tcl" "$package" "$schema" "$database" >"$scratch/got" 2>&1 || true
  if ! diff -u "$expected" "$scratch/got"; then
    echo "the signatures loaded from the $mode database differ ($options)"
    failed=1
  fi
done
exit $failed
