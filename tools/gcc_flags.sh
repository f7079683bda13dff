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
# With --c++ the same for a C++ tree, asked of g++ (CXX) in the standard
# -std=STD (c++11 when not given: the newest the analyzer's grammar reads;
# libstdc++'s headers take later forms under later standards): its predefined
# macros, __cplusplus among them, go into DIR/gxx-predefs.h, its C++ include
# search list (libstdc++'s directories first) gives the -S options, and -c11
# comes first where the standard is C++11 or later.
#   velmor-nolk $(sh tools/gcc_flags.sh --c++ DIR) -genvdbDB FILE.cpp...
# Directories with blanks in their names are left out (the options are
# printed for word splitting).
# A whole tree goes into one database directory: one velmor-nolk per source
# (as make -j or xargs -P start them, at once or one after another) or one
# for all, each with its directory's -I and -D. A header that the sources
# read in different forms keeps what each form defines, and the directory
# loads as one database (cxx-analyzer/writer/README.md); -msrc is not needed
# for that (it keeps one form of each line).
set -eu
usage="usage: sh tools/gcc_flags.sh [--c++ [-std=STD]] DIR"
here=$(cd "$(dirname "$0")/.." && pwd)

fail() {
  echo "gcc_flags.sh: $*" >&2
  exit 2
}

lang=c std=
if [ "${1-}" = "--c++" ]; then
  lang=c++ std=c++11
  shift
  case ${1-} in
    -std=c++*|-std=gnu++*) std=${1#-std=}; shift ;;
    -std=*) fail "${1#-std=} is no C++ standard (c++11, gnu++11, c++14, ...)" ;;
  esac
fi
[ $# = 1 ] && [ -n "$1" ] || fail "$usage"
case $1 in -*) fail "unknown option $1; $usage" ;; esac
dir=$1

if [ "$lang" = c ]; then
  compiler=${CC:-gcc}
  set --
  predefs="$dir/gcc-predefs.h"
else
  compiler=${CXX:-g++}
  set -- "-std=$std"
  predefs="$dir/gxx-predefs.h"
fi

# The compiler's own output is kept until it has succeeded, so that a
# standard it refuses ends the script instead of leaving an empty file.
macros=$("$compiler" "$@" -dM -E -x "$lang" /dev/null) || fail "$compiler $* -dM -E failed"
printf '%s\n' "$macros" | LC_ALL=C sort > "$predefs"
search=$("$compiler" "$@" -v -E -x "$lang" /dev/null 2>&1) || fail "$compiler $* -v -E failed"

if [ "$lang" = c++ ]; then
  version=$(sed -n 's/^#define __cplusplus \([0-9]*\)L*$/\1/p' "$predefs")
  [ -n "$version" ] || fail "$compiler -std=$std defines no __cplusplus"
  if [ "$version" -gt 201103 ]; then
    echo "gcc_flags.sh: the analyzer reads C++11; headers read under -std=$std may use later forms" \
         "that give syntax errors" >&2
  fi
  if [ "$version" -ge 201103 ]; then printf '%s ' -c11; fi
fi
printf '%s' "-gnu -inc$predefs -inc$here/bench/preprocessor/gnu_builtins_shim.h"
printf ' %s' "-inc$here/bench/preprocessor/gnu_spellings.h"
if grep -q '^#define __LP64__ 1$' "$predefs"; then printf ' -m64'; fi
printf '%s\n' "$search" |
  sed -n '/#include <...> search starts here:/,/End of search list/p' | sed '1d;$d' |
  while read -r d; do
    case "$d" in *" "*) continue ;; esac
    printf ' -S%s' "$d"
  done
echo
