#!/bin/sh
# tools/jdk_classes.sh over the installed JDK, into a scratch directory, by
# two runs at once: every module's packages merged into one class path
# directory, on which velmor-java finds the classes of java.sql, javax.sql
# and java.beans that FIXTURE/Uses.java names (the database loads without a failure); a second
# run extracts nothing again; --java-base extracts java.base alone; wrong
# words and a JDK without its image get clear errors.
#   sh jdk_classes.sh JAVA TCLSH PACKAGE SCHEMA CHECKER FIXTURE
set -eu
java=$1 tclsh=$2 package=$3 schema=$4 checker=$5 fixture=$6
script=$(cd "$(dirname "$0")/.." && pwd)/jdk_classes.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Two runs at once, as parallel tests make them: one extracts, the other
# waits for it and finds its tree.
sh "$script" "$scratch/jdk" >"$scratch/first" 2>&1 &
first=$!
classes=$(sh "$script" "$scratch/jdk")
wait $first || fail "the first of two runs at once failed: $(cat "$scratch/first")"
[ "$classes" = "$scratch/jdk/classes" ] || fail "printed $classes, not $scratch/jdk/classes"
[ "$(cat "$scratch/first")" = "$classes" ] || fail "the first of two runs at once printed $(cat "$scratch/first")"
for class in java/lang/Object java/sql/Connection javax/sql/DataSource java/beans/PropertyChangeSupport; do
  [ -f "$classes/$class.class" ] || fail "no $class.class in $classes"
done
[ ! -e "$classes/module-info.class" ] || fail "a module's module-info.class in $classes"

# The classes of the other modules are read, and the calls on them resolve.
(cd "$fixture" && "$java" -cp "$classes" -pimport -o"$scratch/uses.vdb" Uses.java) >"$scratch/java.out" 2>&1 ||
  fail "velmor-java failed: $(cat "$scratch/java.out")"
for class in java/sql/Connection javax/sql/DataSource java/beans/PropertyChangeSupport; do
  grep -qx "Importing $classes/$class.class" "$scratch/java.out" || fail "$class.class was not read"
done
grep -q 'could not locate' "$scratch/java.out" && fail "a class was not found: $(grep 'could not locate' "$scratch/java.out")"
for call in '#javax#sql#DataSource::#ngetConnection(#A#E) 12.30' '#java#sql#Connection::#nisClosed(#A#E) 14.17' \
            '#java#beans#PropertyChangeSupport::#nfirePropertyChange(#AString,bool,bool#E) 13.16'; do
  grep -qxF "Lc ^ $call" "$scratch/uses.vdb" || fail "no call record Lc ^ $call"
done
"$tclsh" "$checker" "$package" "$schema" "$scratch/uses.vdb" >"$scratch/load.out" 2>&1 || true
grep -qx 'log lines reporting a failure: 0' "$scratch/load.out" || { cat "$scratch/load.out"; fail "the load reported failures"; }

# Again over the same directory: the same answer, nothing extracted again.
touch "$classes/kept"
again=$(sh "$script" "$scratch/jdk")
[ "$again" = "$classes" ] || fail "the second run printed $again"
[ -f "$classes/kept" ] || fail "the second run extracted the classes again"

# java.base alone, beside the merged tree.
base=$(sh "$script" --java-base "$scratch/jdk")
[ "$base" = "$scratch/jdk/java.base" ] || fail "--java-base printed $base"
[ -f "$base/java/lang/Object.class" ] || fail "no java/lang/Object.class in $base"
[ ! -e "$base/java/sql" ] || fail "--java-base extracted java.sql too"
[ -f "$classes/kept" ] || fail "--java-base removed the merged tree"

# Wrong words, and a JDK whose image is missing.
expect_error() {
  want_status=$1 want_text=$2
  shift 2
  status=0
  "$@" >"$scratch/out" 2>&1 || status=$?
  [ "$status" = "$want_status" ] || fail "$* ended with $status, not $want_status"
  grep -qF "$want_text" "$scratch/out" || fail "$* said: $(cat "$scratch/out")"
}
expect_error 2 "usage: sh tools/jdk_classes.sh [--java-base] DIR" sh "$script"
expect_error 2 "usage: sh tools/jdk_classes.sh [--java-base] DIR" sh "$script" --all "$scratch/x"
expect_error 2 "usage: sh tools/jdk_classes.sh [--java-base] DIR" sh "$script" "$scratch/x" "$scratch/y"
mkdir -p "$scratch/fake/bin"
printf '#!/bin/sh\nexit 1\n' >"$scratch/fake/bin/jimage"
chmod +x "$scratch/fake/bin/jimage"
expect_error 1 "$scratch/fake has no lib/modules image" env JAVA_HOME="$scratch/fake" sh "$script" "$scratch/x"
exit $failed
