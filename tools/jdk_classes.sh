#!/bin/sh
# Extracts the class files of the installed JDK into DIR and prints the
# directory to give velmor-java with -cp.
#   velmor-java -cp $(sh tools/jdk_classes.sh DIR) ...
#   sh tools/jdk_classes.sh [--java-base] DIR
# JDK 9 and later ship no rt.jar: their classes live in one image file,
# lib/modules, which only the JDK's own jimage reads, and jimage extracts
# each module into a folder of its own (DIR/java.sql/java/sql/...). A class
# path directory holds packages, so every module's packages are merged into
# DIR/classes, which is printed: java.*, javax.*, jdk.* and the rest of the
# JDK. With --java-base only the java.base module is extracted (java.lang,
# java.util, java.io, ...: a third of the time, a fifth of the space) and
# DIR/java.base is printed. The JDK is the one of $JAVA_HOME, else the one whose jimage is
# on PATH, else the first under /usr/lib/jvm. A second run over the same DIR
# and the same image extracts nothing again. Without a JDK it says so and
# exits 1.
set -eu

usage() {
  echo "usage: sh tools/jdk_classes.sh [--java-base] DIR" >&2
  exit 2
}

scope=all
case ${1:-} in
  --java-base) scope=java.base; shift ;;
  -*) usage ;;
esac
[ $# -eq 1 ] && [ -n "$1" ] || usage
dir=$1

no_jdk() {
  echo "jdk_classes: $1 (install a JDK 9 or later, e.g. openjdk-17-jdk-headless)" >&2
  exit 1
}

# The JDK's top directory, from its jimage program.
jdk_home=""
if [ -n "${JAVA_HOME:-}" ] && [ -x "$JAVA_HOME/bin/jimage" ]; then
  jdk_home=$JAVA_HOME
elif jimage=$(command -v jimage 2>/dev/null); then
  jdk_home=$(dirname "$(dirname "$(readlink -f "$jimage")")")
else
  for candidate in /usr/lib/jvm/*; do
    if [ -x "$candidate/bin/jimage" ]; then jdk_home=$candidate; break; fi
  done
fi
[ -n "$jdk_home" ] || no_jdk "no JDK found: no jimage in \$JAVA_HOME, on PATH or under /usr/lib/jvm"
image=$jdk_home/lib/modules
[ -f "$image" ] || no_jdk "no JDK found: $jdk_home has no lib/modules image"

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
# Runs over the same DIR at once (tests run in parallel) take turns: the
# first extracts, the others then find its stamp.
if command -v flock >/dev/null 2>&1; then
  exec 9>"$dir/.lock"
  flock 9
fi
# The two extractions live side by side, each with its own stamp: the
# image it came from and the image's time.
if [ "$scope" = java.base ]; then
  out=$dir/java.base stamp=$dir/.extracted-from
else
  out=$dir/classes stamp=$dir/.classes-extracted-from
fi
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$image $(stat -c %Y "$image")" ] && [ -d "$out" ]; then
  # Touched, so that a build step whose output the stamp is sees it current.
  touch "$stamp"
  echo "$out"
  exit 0
fi
rm -rf "$out" "$stamp"
if [ "$scope" = java.base ]; then
  "$jdk_home/bin/jimage" extract --dir="$dir" --include 'regex:/java\.base/.*\.class' "$image" ||
    no_jdk "$jdk_home/bin/jimage could not extract java.base from $image"
else
  # Each module into a scratch folder, then its packages hard-linked into
  # one tree. The modules of an image share no package; module-info.class,
  # which every module has at its top, is no class of a package and is left
  # out.
  modules=$dir/.modules
  rm -rf "$modules"
  "$jdk_home/bin/jimage" extract --dir="$modules" --include 'regex:/[^/]+/.+/[^/]+\.class' "$image" ||
    no_jdk "$jdk_home/bin/jimage could not extract the modules of $image"
  mkdir "$out"
  for module in "$modules"/*; do
    cp -Rl "$module"/. "$out"/ || no_jdk "could not merge $module into $out"
  done
  rm -rf "$modules"
fi
[ -f "$out/java/lang/Object.class" ] || no_jdk "$image holds no java/lang/Object.class"
echo "$image $(stat -c %Y "$image")" > "$stamp"
echo "$out"
