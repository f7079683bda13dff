#!/bin/sh
# A C++11 source over libstdc++ (strings, vectors, a map, smart pointers, a
# range for, a lambda) set up as the README sets up a C++ tree: with the
# options of gcc_flags.sh --c++, with and without -std=c++11, the analyzer
# reads the library's headers with no syntax error and the database loads
# with no failure, holding the source's own functions. The options and
# macros follow the standard asked for; a standard that is no C++ one is
# refused.
#   sh cxx_library.sh NOLK TCLSH PACKAGE SCHEMA TOOLS_DIR TREE
set -eu
nolk=$1 tclsh=$2 package=$3 schema=$4 tools=$5 tree=$6
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
. "$(dirname "$0")/analyze_tree.sh"
failed=0
fail() { echo "$*"; failed=1; }
cd "$tree"

# Standard words: what the script is given, the __cplusplus g++ defines for
# it, and whether -c11 leads the options.
while read -r std cplusplus c11; do
  [ "$std" = - ] && std=
  mkdir -p "$scratch/flags$std"
  # shellcheck disable=SC2086
  flags=$(sh "$tools/gcc_flags.sh" --c++ $std "$scratch/flags$std") || { fail "gcc_flags.sh --c++ $std failed"; continue; }
  grep -qx "#define __cplusplus $cplusplus" "$scratch/flags$std/gxx-predefs.h" ||
    fail "--c++ $std: gxx-predefs.h does not define __cplusplus $cplusplus"
  case "$c11:$flags" in
    yes:"-c11 "*|no:-gnu*) ;;
    *) fail "--c++ $std: options $flags (-c11 expected first: $c11)" ;;
  esac
  case "$flags" in *" -S/usr/include/c++/"*) ;; *) fail "--c++ $std: no libstdc++ directory in $flags" ;; esac
done <<'TABLE'
- 201103L yes
-std=c++11 201103L yes
-std=gnu++11 201103L yes
-std=c++98 199711L no
TABLE

for std in "" -std=c++11; do
  db="$scratch/db$std"
  mkdir -p "$db"
  # shellcheck disable=SC2086
  flags=$(sh "$tools/gcc_flags.sh" --c++ $std "$scratch/flags$std")
  # shellcheck disable=SC2086
  "$nolk" -pstats $flags -genvdb"$db" main.cpp >"$scratch/out" 2>&1 || {
    status=$?
    cat "$scratch/out"
    fail "velmor-nolk ended with $status"
    continue
  }
  if ! grep -q ' 0 errors, ' "$scratch/out" || grep -q 'syntax error' "$scratch/out"; then
    cat "$scratch/out"; fail "--c++ $std: the analysis reported errors"
  fi
  for header in map memory string vector; do
    grep -q "@c++@[0-9]*@$header.vdh" "$db/loading.log" || fail "--c++ $std: <$header> was not read from libstdc++"
  done
  load_clean "$tclsh" "$tools/vdb_load_check.tcl" "$package" "$schema" "$db" "$scratch/load" \
    "--c++ $std: the load" -functions -under . || failed=1
  functions=$(sed -n 's/^function \([^:]*\): main.cpp, .*/\1/p' "$scratch/load" | LC_ALL=C sort | tr '\n' ' ')
  [ "$functions" = "add main tally_words " ] || fail "--c++ $std: functions of main.cpp: $functions"
done

# Words the script refuses, each with exit status 2, a message and no
# macro file left behind: a C standard, a standard g++ does not know, an
# option it does not know, no directory.
mkdir "$scratch/refused"
while read -r words; do
  status=0
  # shellcheck disable=SC2086
  sh "$tools/gcc_flags.sh" $words >/dev/null 2>"$scratch/err" || status=$?
  if [ "$status" != 2 ] || [ ! -s "$scratch/err" ] || [ -e "$scratch/refused/gxx-predefs.h" ]; then
    fail "gcc_flags.sh $words: status $status, message: $(cat "$scratch/err")"
  fi
done <<TABLE
--c++ -std=c11 $scratch/refused
--c++ -std=c++0y $scratch/refused
--cxx $scratch/refused
--c++
TABLE
exit $failed
