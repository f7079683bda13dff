#!/bin/sh
# The definition fixture set of the writer's tests, analysed under each option
# that changes its records and in both output forms, loads into the
# repository with no failure: every link names an entity the database
# defines.
#   sh load_option_variants.sh NOLK TCLSH PACKAGE SCHEMA CHECKER TREE [SOURCES DIALECT]
# Without SOURCES the writer's definition fixtures (main.c and plain.cpp, and
# byte.c under -ccs); with them those sources under the dialect option
# DIALECT, each variant but -ccs.
set -eu
nolk=$1 tclsh=$2 package=$3 schema=$4 checker=$5 tree=$6
given_sources=${7:-} dialect=${8:-}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$tree"
failed=0
variants="none -locals -nomacs -uaggr -nound -ccs"
[ -n "$given_sources" ] && variants="none -locals -nomacs -uaggr -nound"
for option in $variants; do
  sources=${given_sources:-main.c plain.cpp}
  [ "$option" = -ccs ] && sources=byte.c
  [ "$option" = none ] && option=
  option="${dialect:+$dialect }$option"
  for mode in genvdb single; do
    rm -rf "$scratch/db" "$scratch/out.vdb"
    case $mode in
      genvdb) mkdir "$scratch/db"; target=-genvdb"$scratch/db"; database="$scratch/db" ;;
      single) target=-o"$scratch/out.vdb"; database="$scratch/out.vdb" ;;
    esac
    # shellcheck disable=SC2086
    "$nolk" $option "$target" $sources >"$scratch/nolk.out" 2>&1 || {
      cat "$scratch/nolk.out"; echo "velmor-nolk $option $mode failed"; failed=1; continue; }
    "$tclsh" "$checker" "$package" "$schema" "$database" >"$scratch/load.out" 2>&1 || true
    if ! grep -qx 'log lines reporting a failure: 0' "$scratch/load.out"; then
      cat "$scratch/load.out"
      echo "loading the database of ${option:-no option} ($mode) reported failures"
      failed=1
    fi
  done
done
exit $failed
