#!/bin/sh
# The set and read links of a fixture as loaded: the sources analysed with the
# given options into a database directory, loaded with the shipped schema,
# each link of each function with the entity it reaches and that entity's
# containers, compared with EXPECTED.
#   sh set_read_links.sh NOLK TCLSH PACKAGE SCHEMA TREE EXPECTED OPTIONS SOURCE...
set -eu
here=$(cd "$(dirname "$0")" && pwd)
nolk=$1 tclsh=$2 package=$3 schema=$4 tree=$5 expected=$6 options=$7
shift 7
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/db"
cd "$tree"
# shellcheck disable=SC2086
"$nolk" $options -genvdb"$scratch/db" "$@" >"$scratch/nolk.out" 2>&1 || { cat "$scratch/nolk.out"; exit 1; }
"$tclsh" "$here/set_read_links.tcl" "$package" "$schema" "$scratch/db" >"$scratch/got" 2>&1
diff -u "$expected" "$scratch/got"
