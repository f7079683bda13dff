#!/bin/sh
# Real headers written for gcc, each included from a one-line source and read
# the way a user's run reads them (the options of tools/gcc_flags.sh: the
# system include directories, -gnu, gcc's predefined macros, the answers to
# its #if questions and the GNU spellings of keywords): the statistics must
# count no syntax error.
#   sh gnu_headers.sh NOLK GCC_FLAGS HEADER...
set -eu
nolk=$1 flags_script=$2
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
flags=$(sh "$flags_script" "$scratch")
failed=0
for header in "$@"; do
  src="$scratch/$(echo "$header" | tr '/.' '__').c"
  printf '#include <%s>\n' "$header" > "$src"
  # shellcheck disable=SC2086
  "$nolk" -pstats $flags -o/dev/null "$src" > "$scratch/out" 2>&1 || { cat "$scratch/out"; failed=1; continue; }
  errors=$(sed -n 's/^ *\([0-9]*\) errors,.*/\1/p' "$scratch/out")
  if [ "$errors" != 0 ]; then
    cat "$scratch/out"
    echo "$header: $errors errors"
    failed=1
  fi
done
exit $failed
