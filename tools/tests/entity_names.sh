#!/bin/sh
# The example tree analysed into a database directory and loaded: the names of
# its Function entities include the tree's five functions, those of its Struct
# entities the tree's two structs.
#   sh entity_names.sh NOLK TCLSH PACKAGE SCHEMA TREE
set -eu
nolk=$1 tclsh=$2 package=$3 schema=$4 tree=$5
here=$(cd "$(dirname "$0")" && pwd)
. "$here/analyze_tree.sh"
analyze_tree "$nolk" "$tree" genvdb
"$tclsh" "$here/entity_names.tcl" "$package" "$schema" "$database" Function Struct >"$scratch/names"
cat "$scratch/names"
failed=0
for want in "Function list_push" "Function list_length" "Function list_free" "Function longest_word" \
            "Function main" "Struct node" "Struct list"; do
  set -- $want
  if ! grep "^$1: " "$scratch/names" | tr ' ' '\n' | grep -qx "$2"; then
    echo "no $1 entity named $2"
    failed=1
  fi
done
exit $failed
