#!/bin/bash
# The analyzer's definitions against universal-ctags': per kind, by name,
# file and line. Not part of make check: it needs the prepared trees
# (sweep.sh prepare) and some minutes.
#
#   ctags_compare.sh TOOL TREE [OUT]
#
# TOOL is velmor-nolk (a release build is fastest); TREE is a C tree of
# sweep.sh (mm, kernel, binutils), whose sources and flags it takes. Each
# source runs in a velmor-nolk process of its own, in its directory, under a
# time limit ($CTAGS_TIMEOUT seconds, default 300), $CTAGS_JOBS at a time
# (default 4), under nice, with -genvdb and -genqcf into OUT/files/NAME/;
# `ctags -x` lists the same source's definitions (functions, structs,
# unions, enumerations, typedefs, members, enumerators, macros, variables)
# into OUT/files/NAME/ctags. Each source's other databases and metrics
# files are removed once its run is over. ctags_compare.py then matches the two and
# writes OUT/report (the table) and OUT/misses (every definition found by
# one side only, with the reason it can name). OUT defaults to
# $VELMOR_REAL_TREES/ctags/TREE-N. Installs universal-ctags when missing.
set -e
here=$(cd "$(dirname "$0")" && pwd)
timeout=${CTAGS_TIMEOUT:-300}
jobs=${CTAGS_JOBS:-4}
sweep=$here/sweep.sh

die() { echo "ctags_compare.sh: $*" >&2; exit 1; }

. "$here/../trees.sh"

tool=${1:-}
tree=${2:-}
[ -n "$tool" ] && [ -x "$tool" ] && [ -n "$tree" ] || die "usage: ctags_compare.sh TOOL TREE [OUT] (TOOL: an executable velmor-nolk)"
tool=$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")
case $tree in mm|kernel|binutils) ;; *) die "TREE is mm, kernel or binutils" ;; esac
[ -x "$sweep" ] || die "no $sweep"

need_package universal-ctags universal_ctags

outside_repo
case $tree in
  binutils) root=$trees/binutils-2.40 ;;
  *) root=$trees/linux-source-6.1 ;;
esac
[ -f "$root/.prepared" ] || die "no prepared tree in $root: run sweep.sh prepare"

out=${3:-}
[ -n "$out" ] || out=$(unused_out "ctags/$tree")
mkdir -p "$out/files"
out=$(cd "$out" && pwd)

# The flags of each directory, once.
"$sweep" files "$tree" > "$out/sources"
for dir in $(cut -d' ' -f1 "$out/sources" | sort -u); do
  "$sweep" flags "$tree" "$dir" > "$out/flags.$dir"
done

# One source: "DIR FILE". Of what velmor-nolk wrote only the source's own
# database and metrics file stay, with the macro definitions of every
# database of the compilation (the headers' databases of a kernel source
# take hundreds of megabytes).
run_one() {
  local dir=$1 file=$2 name rc src keep
  name=$(echo "$dir/$file" | sed 's|^\./||; s|/|%|g')
  local d=$out/files/$name
  mkdir -p "$d/vdb" "$d/qcf"
  if [ "$dir" = . ]; then src=$root/$file; else src=$root/$dir/$file; fi
  echo "$src" > "$d/source"
  cd "$root/$dir"
  set +e
  # shellcheck disable=SC2046
  nice -n 10 timeout "$timeout" "$tool" $(cat "$out/flags.$dir") -genvdb"$d/vdb" -genqcf"$d/qcf" "$file" \
    > "$d/out" 2> "$d/err"
  rc=$?
  set -e
  echo "$rc" > "$d/rc"
  find "$d/vdb" -name '*.vd[bh]' -exec grep -h '^Gm ' {} + > "$d/macros" || true
  find "$d/vdb" -name '*.vdh' -delete
  keep=$(find "$d/qcf" -type f -exec grep -lF "\"$src\"}" {} + | head -n 1)
  find "$d/qcf" -type f ! -path "$keep" -delete
  ctags -x --language-force=C --kinds-C=fsugtmevd --fields=+e --_xformat='%k %n e%{end} %N' -o - "$file" \
    > "$d/ctags" 2> "$d/ctags.err"
}
export -f run_one
export out root tool timeout
set +e
xargs -P "$jobs" -L 1 bash -c 'run_one "$0" "$1"' < "$out/sources"
set -e

python3 "$here/ctags_compare.py" "$out" | tee "$out/report"
