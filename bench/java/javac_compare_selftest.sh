#!/bin/bash
# Checks hierarchy_compare.py and calls_compare.py on a tree small enough to
# judge by hand: javac compiles javac_compare_fixture/ (string concatenation
# inline, as the JDK's own build compiles java.base), velmor-java analyzes
# it, and the two scripts' output must be javac_compare_fixture/expected.txt.
# Not part of make check: it needs a JDK.
#
#   bench/java/javac_compare_selftest.sh VELMOR_JAVA [--update]
#
# --update writes the output into the expected file instead (after a change
# judged right).
# The expected output holds velmor-java's answers of the day it was written
# (all agreeing with javac but one call javac puts on another line); a change
# in velmor-java's answers shows here as a difference to judge, as a change
# in the scripts does.
set -e
here=$(cd "$(dirname "$0")" && pwd)
tool=${1:?usage: javac_compare_selftest.sh VELMOR_JAVA [--update]}
[ -x "$tool" ] || { echo "javac_compare_selftest.sh: no program $tool" >&2; exit 1; }
fixture=$here/javac_compare_fixture
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/classes" "$work/vdb"
javac -XDstringConcat=inline -d "$work/classes" "$fixture"/fx/*.java
jdk=$(sh "$here/../../tools/jdk_classes.sh" "${VELMOR_REAL_TREES:-$HOME/velmor-real-trees}/jdk-classes")
"$tool" -cp "$jdk" -genvdb"$work/vdb" "$fixture"/fx/*.java > "$work/messages"
{
  python3 "$here/hierarchy_compare.py" "$work/vdb" --classes "$work/classes" --sources "$fixture"
  echo
  python3 "$here/calls_compare.py" "$work/vdb" --classes "$work/classes" --sources "$fixture" --each
} > "$work/output"
if [ "$2" = --update ]; then
  cp "$work/output" "$fixture/expected.txt"
  echo "javac_compare_selftest: $fixture/expected.txt written"
elif diff -u "$fixture/expected.txt" "$work/output"; then
  echo "javac_compare_selftest: the output is the expected one"
else
  echo "javac_compare_selftest: the output differs from $fixture/expected.txt" >&2
  exit 1
fi
