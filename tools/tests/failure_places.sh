#!/bin/sh
# Where the load check places each failure line. FIXTURE/r's three sources,
# A, B and Z in that order, analysed by velmor-java with java.base's class
# files on the class path: B calls a method of a field whose class is a type
# argument (`channel.position()`), which is written by its plain name and
# left for the pass that resolves the links after the last load, where it
# fails; that pass knows no file, so its lines must name none (not the last
# file loaded, Z's). FIXTURE/unknown_command.vdb holds a line the loader
# cannot read: its line, written while it loads, names it, whether it is
# loaded before the analyzer's database or after it. The database is a
# database directory and one -o stream; the failure lines must be those of
# EXPECTED in every case (the addresses of queued relationships left out).
#   sh failure_places.sh JAVA TCLSH PACKAGE SCHEMA CHECKER FIXTURE CLASSPATH EXPECTED
set -eu
java=$1 tclsh=$2 package=$3 schema=$4 checker=$5 fixture=$6 classpath=$7 expected=$8
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
. "$(dirname "$0")/analyze_tree.sh"
cd "$fixture"
unknown=$(pwd)/unknown_command.vdb
failed=0
for mode in genvdb single; do
  database_target "$mode" "$scratch"
  "$java" -impmin -cp "$classpath" "$target" r/A.java r/B.java r/Z.java >"$scratch/java.out" 2>&1 || {
    cat "$scratch/java.out"; echo "velmor-java failed ($mode)"; failed=1; continue; }
  for order in first last; do
    if [ $order = first ]; then set -- "$unknown" "$database"; else set -- "$database" "$unknown"; fi
    "$tclsh" "$checker" -all "$package" "$schema" "$@" >"$scratch/load.out" 2>&1 || true
    sed -n '/^log lines reporting a failure/,$p' "$scratch/load.out" |
      sed -E 's/in relship [0-9a-f]{9,} /in relship N /' >"$scratch/got"
    if ! diff -u "$expected" "$scratch/got"; then
      echo "the failure lines differ ($mode, unknown_command.vdb loaded $order)"
      failed=1
    fi
  done
done
exit $failed
