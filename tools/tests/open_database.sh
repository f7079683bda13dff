#!/bin/sh
# The user's path on a small tree: velmor-nolk writes a database directory (or
# one -o stream) for the tree's .c files, and `velmor` opens it with
# tools/open_database.tcl under a virtual X server. The summary must be what
# EXPECTED says; the directory count depends on where the checkout lies and
# is not compared.
#   sh open_database.sh NOLK VELMOR SCRIPT TREE EXPECTED MODE
set -eu
nolk=$1 velmor=$2 script=$3 tree=$4 expected=$5 mode=$6
. "$(dirname "$0")/analyze_tree.sh"
analyze_tree "$nolk" "$tree" "$mode"
status=0
timeout 300 xvfb-run -a "$velmor" "$script" "$database" -log "$scratch/log" >"$scratch/open.out" 2>&1 || status=$?
sed 's/ Directory [0-9]*,/ Directory N,/' "$scratch/open.out" >"$scratch/got"
if [ "$status" -ne 0 ] || ! diff -u "$expected" "$scratch/got"; then
  echo "(velmor exit status $status)"
  exit 1
fi
