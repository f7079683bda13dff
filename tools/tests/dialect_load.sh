#!/bin/sh
# The dialect fixtures of the writer's tests (tasks, embedded-dialect
# statements, existence blocks), each analysed with the option that makes
# its keywords and in both output forms, load into the repository with no
# failure.
#   sh dialect_load.sh NOLK TCLSH PACKAGE SCHEMA CHECKER TREE
set -eu
nolk=$1 tclsh=$2 package=$3 schema=$4 checker=$5 tree=$6
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$tree"
failed=0
for run in -neu:tasks.c -cdyn:costate.c -msc:exists.cpp; do
  option=${run%%:*} source=${run#*:}
  for mode in genvdb single; do
    rm -rf "$scratch/db" "$scratch/out.vdb"
    case $mode in
      genvdb) mkdir "$scratch/db"; target=-genvdb"$scratch/db"; database="$scratch/db" ;;
      single) target=-o"$scratch/out.vdb"; database="$scratch/out.vdb" ;;
    esac
    "$nolk" "$option" "$target" "$source" >"$scratch/nolk.out" 2>&1 || {
      cat "$scratch/nolk.out"; echo "velmor-nolk $option $source ($mode) failed"; failed=1; continue; }
    "$tclsh" "$checker" "$package" "$schema" "$database" >"$scratch/load.out" 2>&1 || true
    if ! grep -qx 'log lines reporting a failure: 0' "$scratch/load.out"; then
      cat "$scratch/load.out"
      echo "loading the database of $source ($mode) reported failures"
      failed=1
    fi
  done
done
exit $failed
