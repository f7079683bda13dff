#!/bin/sh
# Writes the separate-file database of a set of C sources with velmor-nolk
# and checks that it is complete: one ".vdb" per source, every database named
# by the loading list exists and every database file is named by it, every
# database begins with its header line and has its counters once, and no
# temporary file is left behind. Prints the run's figures. Then, when the
# build beside velmor-nolk has the repository's Tcl package, loads the database
# with the shipped schema (tools/vdb_load_check.tcl), which must log no
# failure.
#
# usage: tools/skeleton_db_check.sh VELMOR_NOLK TREE DBDIR FLAGFILE SOURCE...
#   TREE      the directory the sources are named from (the run starts there)
#   DBDIR     the database directory (made empty first)
#   FLAGFILE  a file holding the options, one line, read from TREE
#   SOURCE    source files relative to TREE (shell patterns allowed)
# e.g. tools/skeleton_db_check.sh build/release/cxx-analyzer/base/velmor-nolk \
#        /work/scratch/trees/linux-source-6.1 /tmp/mmdb /work/scratch/kflags 'mm/*.c'
set -eu

[ $# -ge 5 ] || { sed -n '11,18p' "$0" >&2; exit 2; }
nolk=$(realpath "$1"); tree=$2; db=$3; flags=$(cat "$4"); shift 4
here=$(cd "$(dirname "$0")/.." && pwd)
package=$(dirname "$nolk")/../../app/repository/tcl/libvelmorrepo.so

rm -rf "$db"
mkdir -p "$db"
log=$db.run.log
cd "$tree"
# shellcheck disable=SC2086  # the flags and the source patterns are word lists
set -- $@
start=$(date +%s)
status=0
"$nolk" $flags -pstats -genvdb"$db" "$@" >"$log" 2>&1 || status=$?
end=$(date +%s)

problems=0
complain() { echo "PROBLEM: $*"; problems=$((problems + 1)); }

sources=$#
vdbs=$(find "$db" -maxdepth 1 -name '*.vdb' | wc -l)
vdhs=$(find "$db" -maxdepth 1 -name '*.vdh' | wc -l)
[ "$vdbs" -eq "$sources" ] || complain "$sources sources but $vdbs .vdb files"
[ -f "$db/loading.log" ] || [ -f "$db/loading" ] || complain "no loading list"
list=$(ls "$db"/loading "$db"/loading.log 2>/dev/null | head -1)
lines=$(wc -l <"$list")
[ "$lines" -eq "$sources" ] || complain "$sources sources but $lines loading-list lines"

listed=$(mktemp)
present=$(mktemp)
trap 'rm -f "$listed" "$present"' EXIT
grep -o '{[^}]*}' "$list" | tr -d '{}' | sort -u >"$listed"
(cd "$db" && ls -- *.vdb *.vdh 2>/dev/null | sort) >"$present"
missing=$(comm -23 "$listed" "$present" | wc -l)
unlisted=$(comm -13 "$listed" "$present" | wc -l)
[ "$missing" -eq 0 ] || complain "$missing listed databases missing"
[ "$unlisted" -eq 0 ] || complain "$unlisted databases not in the loading list"
others=$(cd "$db" && ls | grep -v -e '\.vd[bh]$' -e '^loading' | wc -l)
[ "$others" -eq 0 ] || complain "$others other files (temporaries?) in $db"

for f in "$db"/*.vdb "$db"/*.vdh; do
  head -c 10 "$f" | grep -q '^# VDB Fil' || complain "no header line: $f"
  n=$(grep -c '^E|$' "$f" || true)
  [ "$n" -eq 1 ] || complain "$n counter blocks: $f"
done

echo "exit status:     $status"
echo "sources:         $sources"
echo "databases:       $vdbs .vdb, $vdhs .vdh"
echo "size:            $(du -sh "$db" | cut -f1) (loading list $(du -h "$list" | cut -f1))"
echo "wall time:       $((end - start)) s"
echo "messages:        $(grep -c ' - ' "$log" || true) (log: $log)"
grep ' error - \| fatal error' "$log" | sed 's/^[^ ]*, [0-9]*: //; s/ near .*//' | sort | uniq -c | sort -rn | head -5
tail -4 "$log"
if [ -f "$package" ]; then
  echo "loaded into the repository:"
  load_status=0
  loaded=$(tclsh8.6 "$here/tools/vdb_load_check.tcl" "$package" "$here/app/repository/schema/velmor.schema" \
    "$db" 2>&1) || load_status=$?
  echo "$loaded" | sed 's/^/  /'
  [ "$load_status" -eq 0 ] || complain "the load logged failures"
fi
[ "$problems" -eq 0 ] && [ "$status" -eq 0 ] && echo "complete" || { echo "$problems problems"; exit 1; }
