#!/bin/sh
# Prints the velmor-nolk options that let the analyzer read a C tree the way
# gcc on this machine does: -gnu, -S for each directory of gcc's system
# include search list (the compiler's own, the multiarch one, /usr/include),
# and three forced includes: gcc's predefined macros (gcc -dM -E, written
# into DIR), the answers to gcc's built-in #if questions (__has_include and
# the like), which the analyzer does not evaluate, and the GNU spellings of
# keywords (__inline__, __restrict, __typeof__, ...) mapped onto the
# analyzer's own words. When gcc's target is LP64 (long and pointers of 8
# bytes, as on x86-64), -m64 sizes them so for sizeof and static_assert.
#   velmor-nolk $(sh tools/gcc_flags.sh DIR) -genvdbDB FILE.c...
# Directories with blanks in their names are left out (the options are
# printed for word splitting).
# A whole tree goes into one database directory: one velmor-nolk per source
# (as make -j or xargs -P start them, at once or one after another) or one
# for all, each with its directory's -I and -D. A header that the sources
# read in different forms keeps what each form defines, and the directory
# loads as one database (cxx-analyzer/writer/README.md); -msrc is not needed
# for that (it keeps one form of each line).
set -eu
dir=${1:?usage: sh tools/gcc_flags.sh DIR}
here=$(cd "$(dirname "$0")/.." && pwd)
cc=${CC:-gcc}
"$cc" -dM -E -x c /dev/null | LC_ALL=C sort > "$dir/gcc-predefs.h"
printf '%s' "-gnu -inc$dir/gcc-predefs.h -inc$here/bench/preprocessor/gnu_builtins_shim.h"
printf ' %s' "-inc$here/bench/preprocessor/gnu_spellings.h"
if grep -q '^#define __LP64__ 1$' "$dir/gcc-predefs.h"; then printf ' -m64'; fi
"$cc" -v -E -x c /dev/null 2>&1 |
  sed -n '/#include <...> search starts here:/,/End of search list/p' | sed '1d;$d' |
  while read -r d; do
    case "$d" in *" "*) continue ;; esac
    printf ' -S%s' "$d"
  done
echo
