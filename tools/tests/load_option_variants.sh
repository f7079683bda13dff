#!/bin/sh
# A fixture set of the writer's tests, analysed under each option that
# changes its records and in both output forms, loads into the repository
# with no failure: every link names an entity the database defines.
#   sh load_option_variants.sh NOLK TCLSH PACKAGE SCHEMA CHECKER TREE [SOURCES OPTION...]
# Without SOURCES: the definition fixtures (main.c plain.cpp, byte.c for
# -ccs) under their options. With them: SOURCES (blank-separated) under each
# OPTION, "none" for no option, several options joined by commas.
set -eu
nolk=$1 tclsh=$2 package=$3 schema=$4 checker=$5 tree=$6
shift 6
given_sources=
if [ $# -gt 0 ]; then
  given_sources=$1
  shift
else
  set -- none -locals -nomacs -uaggr -nound -ccs -trkmem -trkarray,-trkmem
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$tree"
failed=0
for option in "$@"; do
  if [ -n "$given_sources" ]; then
    sources=$given_sources
  else
    sources="main.c plain.cpp"
    [ "$option" = -ccs ] && sources=byte.c
  fi
  [ "$option" = none ] && option=
  option=$(echo "$option" | tr ',' ' ')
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
