#!/bin/sh
# velmor-java over one small tree of fixtures/java_parse_runs, whose sources
# are named on the command line in the order of its "order" file, and the
# database loaded, as a database directory and as one -o stream. The load
# must report no failure; the database must hold every line of the case's
# "records" file (whole lines) and no line that begins with a line of its
# "absent" file; the analyzer's messages that report an error (the tree's
# directory removed) must be the lines of its "messages" file (none without
# one).
# Each case holds its own java/lang/Object.java, named first, so that the
# load finds every class's implicit base without the JDK's class files.
#   sh java_parse_runs.sh JAVA TCLSH PACKAGE SCHEMA CHECKER CASE_DIR
set -eu
java=$1 tclsh=$2 package=$3 schema=$4 checker=$5 case=$6
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
. "$(dirname "$0")/analyze_tree.sh"
cd "$case"
dir=$(pwd -P)
failed=0
# The database's lines, whichever form it has.
database_lines() {
  if [ -d "$database" ]; then cat "$database"/*.vdb; else cat "$database"; fi
}
for mode in genvdb single; do
  database_target "$mode" "$scratch"
  # shellcheck disable=SC2046
  "$java" "$target" $(cat order) >"$scratch/java.out" 2>&1 || {
    cat "$scratch/java.out"; echo "velmor-java failed ($mode)"; failed=1; continue; }
  grep error "$scratch/java.out" | sed "s|$dir/||" >"$scratch/messages" || true
  if [ -f messages ]; then cp messages "$scratch/expected"; else : >"$scratch/expected"; fi
  if ! diff -u "$scratch/expected" "$scratch/messages"; then
    echo "the error messages differ ($mode)"; failed=1
  fi
  database_lines >"$scratch/lines"
  while IFS= read -r line; do
    grep -qxF -- "$line" "$scratch/lines" || { echo "missing ($mode): $line"; failed=1; }
  done <records
  if [ -f absent ]; then
    while IFS= read -r line; do
      if awk -v start="$line" 'index($0, start) == 1 { found = 1 } END { exit !found }' "$scratch/lines"; then
        echo "present ($mode): $line"; failed=1
      fi
    done <absent
  fi
  load_clean "$tclsh" "$checker" "$package" "$schema" "$database" "$scratch/load.out" \
    "loading the database ($mode)" || failed=1
done
exit $failed
