#!/bin/sh
# Binary inputs end to end, with a copy of velmor-nolk and the stand-in of the
# clrmeta library under the library's file name beside it (the library is
# found only there):
# - an assembly named on the command line is analysed through the
#   declaration file the library writes ("Analyzing %s in %s..."), its class
#   and function are written, and the database loads with no failure;
# - an #import of a type library with rename_namespace makes the new name a
#   typedef of the declaration file's namespace;
# - without the library the run reports it once and goes on with the next
#   argument.
#   sh binary_input.sh NOLK FAKE TCLSH PACKAGE SCHEMA CHECKER
set -eu
nolk=$1 fake=$2 tclsh=$3 package=$4 schema=$5 checker=$6
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin" "$scratch/bare" "$scratch/work" "$scratch/db" "$scratch/db2"
cp "$nolk" "$scratch/bin/velmor-nolk"
cp "$fake" "$scratch/bin/clrmeta.so"
cp "$nolk" "$scratch/bare/velmor-nolk"
cd "$scratch/work"
: > lib.dll
: > types.tlb
printf '#import "types.tlb" rename_namespace("Renamed")\nRenamed::Widget gadget;\n' > uses.cpp
printf 'int plain;\n' > plain.c
failed=0
fail() { echo "$*"; failed=1; }

"$scratch/bin/velmor-nolk" -genvdb../db lib.dll > ../dll.out 2>&1 || fail "velmor-nolk lib.dll failed"
grep -qx 'Analyzing lib.dll in \./lib\.dll\.gen\.\.\.' ../dll.out || fail "no analysis of the generated file"
grep -q 'syntax' ../dll.out && fail "syntax errors in the generated file"
grep -q '^Gc .* Widget$' ../db/*.vdb || fail "the class is not written"
grep -q '^If .* make_widget$' ../db/*.vdb || fail "the function is not written"
"$tclsh" "$checker" "$package" "$schema" ../db > ../load.out 2>&1 || true
grep -qx 'log lines reporting a failure: 0' ../load.out || { cat ../load.out; fail "the database does not load"; }
[ $failed = 0 ] || cat ../dll.out ../db/*.vdb

"$scratch/bin/velmor-nolk" -genvdb../db2 uses.cpp > ../import.out 2>&1 || fail "velmor-nolk uses.cpp failed"
grep -q 'syntax' ../import.out && fail "syntax errors with the #import"
# The declaration file is a header of uses.cpp: its records are in a .vdh file.
# The typedef stands in the enclosing (global) scope, and is written there.
grep -qx 'Gt \./#Renamed Renamed' ../db2/*.vdh || { cat ../import.out ../db2/*; fail "no typedef of the renamed namespace"; }
"$tclsh" "$checker" "$package" "$schema" ../db2 > ../load2.out 2>&1 || true
grep -qx 'log lines reporting a failure: 0' ../load2.out || { cat ../load2.out; fail "the #import's database does not load"; }

"$scratch/bare/velmor-nolk" -o/dev/null a.dll b.tlb plain.c > ../bare.out 2>&1 || fail "velmor-nolk without the library failed"
[ "$(grep -c 'cannot load Velmor clrmeta.dll, limited #import and #using functionality' ../bare.out)" = 1 ] ||
  { cat ../bare.out; fail "the missing library is not reported exactly once"; }
grep -qx 'Analyzing plain.c\.\.\.' ../bare.out || { cat ../bare.out; fail "the run did not go on"; }
exit $failed
