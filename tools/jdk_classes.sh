#!/bin/sh
# Extracts the class files of the installed JDK's java.base module into DIR
# and prints the directory to give velmor-java with -cp (DIR/java.base).
# JDK 9 and later ship no rt.jar: their classes live in one image file,
# lib/modules, which only the JDK's own jimage reads.
#   velmor-java -cp $(sh tools/jdk_classes.sh DIR) ...
# The JDK is the one of $JAVA_HOME, else the one whose jimage is on PATH,
# else the first under /usr/lib/jvm. A second run over the same DIR and the
# same image extracts nothing again. Without a JDK it says so and exits 1.
set -eu
dir=${1:?usage: sh tools/jdk_classes.sh DIR}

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
stamp=$dir/.extracted-from
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$image $(stat -c %Y "$image")" ] &&
   [ -d "$dir/java.base" ]; then
  echo "$dir/java.base"
  exit 0
fi
rm -rf "$dir/java.base" "$stamp"
"$jdk_home/bin/jimage" extract --dir="$dir" --include 'regex:/java\.base/.*\.class' "$image" ||
  no_jdk "$jdk_home/bin/jimage could not extract java.base from $image"
[ -f "$dir/java.base/java/lang/Object.class" ] || no_jdk "$image holds no java/lang/Object.class"
echo "$image $(stat -c %Y "$image")" > "$stamp"
echo "$dir/java.base"
