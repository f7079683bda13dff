#!/bin/bash
# velmor-java's definitions against universal-ctags' on java.base: per kind,
# by name, file and line. Not part of make check: it needs the prepared tree
# and the database of one velmor-java run over it.
#
#   ctags_compare.sh WHOLE [OUT]
#
# WHOLE is the output folder of `real_trees.sh whole VELMOR_JAVA` (its
# messages and its database directory vdb/). The sources compared are those
# without a syntax error in those messages; `ctags -x` lists their classes,
# interfaces, enums, annotation types, methods, fields and enum constants
# into OUT/ctags, and bench/analyzer/ctags_compare.py (--java) matches them
# with the database's definition records and writes OUT/report (the table,
# the agreement and the differences by kind and cause) and OUT/misses (every
# definition found by one side only, with its cause). OUT defaults to
# $VELMOR_REAL_TREES/ctags/java-N. Installs universal-ctags when missing.
set -e
here=$(cd "$(dirname "$0")" && pwd)
die() { echo "ctags_compare.sh: $*" >&2; exit 1; }
. "$here/../trees.sh"
jdk=$trees/openjdk-17-java.base

whole=${1:-}
[ -n "$whole" ] && [ -f "$whole/messages" ] && [ -f "$whole/vdb/loading.log" ] ||
  die "usage: ctags_compare.sh WHOLE [OUT] (WHOLE: the folder of 'real_trees.sh whole VELMOR_JAVA')"
whole=$(cd "$whole" && pwd)
[ -d "$jdk/java.base" ] || die "run '$here/real_trees.sh prepare' first"

need_package universal-ctags universal_ctags

outside_repo
out=${2:-}
[ -n "$out" ] || out=$(unused_out ctags/java)
mkdir -p "$out"
out=$(cd "$out" && pwd)

# The messages name the files by their absolute paths.
grep 'syntax error\|syntax problem' "$whole/messages" | sed "s/, [0-9]*:.*//; s|^$jdk/||" | LC_ALL=C sort -u \
  > "$out/with-errors"
"$here/real_trees.sh" files | LC_ALL=C comm -23 - "$out/with-errors" > "$out/clean"
(cd "$jdk" && ctags -x --language-force=Java --kinds-Java=cigaemf --_xformat='%k %n %N %{scopeKind} %F' \
   -L "$out/clean" -o - > "$out/ctags" 2> "$out/ctags.err")
python3 "$here/../analyzer/ctags_compare.py" --java "$out" "$whole/vdb" "$jdk" | tee "$out/report"
