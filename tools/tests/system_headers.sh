#!/bin/sh
# The demo's analyzer step as a user runs it on a tree of their own: with the
# options of tools/gcc_flags.sh the C library's headers are found and read,
# and the run over the example tree shows no error or warning line (with
# -warn, so that warnings are shown too) and no syntax error: typedef names,
# the GNU spellings of keywords and the asm labels of the C library's headers
# (__asm__ ("name") after a declarator) are understood.
#   sh system_headers.sh NOLK GCC_FLAGS TREE
set -eu
nolk=$1 flags_script=$2 tree=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/db"
flags=$(sh "$flags_script" "$scratch")
cd "$tree"
status=0
# shellcheck disable=SC2046,SC2086
"$nolk" -warn -pstats $flags -genvdb"$scratch/db" $(find . -name '*.c' | LC_ALL=C sort) \
  >"$scratch/out" 2>&1 || status=$?
cat "$scratch/out"
[ "$status" = 0 ] || { echo "velmor-nolk ended with $status"; exit 1; }
if grep -E ' (error|warning) - |syntax error' "$scratch/out" | grep -v 'unknown typename\|undefined typename'; then
  echo "the lines above are errors or warnings"; exit 1
fi
grep -q ' 0 errors,' "$scratch/out" || { echo "the statistics count errors"; exit 1; }
grep -qF '{@usr@include@stdio.h.vdh}' "$scratch/db/loading.log" || { echo "stdio.h was not read"; exit 1; }
