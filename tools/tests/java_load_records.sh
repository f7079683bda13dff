#!/bin/sh
# velmor-java over a few sources of a tree, with the options given, in the
# order given; the repository loads the database with no failure line, and
# the database holds each RECORD as the start of a line (the position after
# it is not compared).
#   sh java_load_records.sh JAVA TCLSH PACKAGE SCHEMA CHECKER TREE MODE OPTIONS FILES RECORD...
# OPTIONS and FILES are comma-separated lists (OPTIONS may be empty); MODE is
# "genvdb" (a database directory) or "single" (one -o stream).
set -eu
java=$1 tclsh=$2 package=$3 schema=$4 checker=$5 tree=$6 mode=$7 options=$8 files=$9
shift 9
here=$(cd "$(dirname "$0")" && pwd)
. "$here/analyze_tree.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
database_target "$mode" "$scratch"
cd "$tree"
words=$(printf '%s' "$options" | tr ',' ' ')
# shellcheck disable=SC2086
"$java" "$target" $words $(printf '%s' "$files" | tr ',' ' ') >"$scratch/analyzer.out" 2>&1 || {
  cat "$scratch/analyzer.out"; echo "velmor-java failed"; exit 1; }
status=0
if ! "$tclsh" "$checker" "$package" "$schema" "$database" >"$scratch/load.out" 2>&1; then
  cat "$scratch/load.out"; echo "the load logged failures"; status=1
fi
if [ "$mode" = genvdb ]; then cat "$database"/*.vdb >"$scratch/all"; else cp "$database" "$scratch/all"; fi
for record in "$@"; do
  if ! awk -v r="$record" 'index($0, r) == 1 { found = 1 } END { exit !found }' "$scratch/all"; then
    echo "missing record: $record"
    status=1
  fi
done
exit $status
