#!/bin/bash
# The token stream of velmor-java over java.base against universal-ctags over
# the same files, in one run. velmor-java reads every source through its
# token layer (the parse step reads the tokens to the end of each file) and
# writes no output; ctags writes its tags to /dev/null. Prints the lines per
# second of each and their ratio (velmor-java's speed over ctags').
#
#   token_speed.sh VELMOR_JAVA [ROUNDS]
#
# VELMOR_JAVA is best the release build's (build/release/java/base/velmor-java).
# The tree is the one real_trees.sh prepare unpacks ($VELMOR_REAL_TREES,
# default ~/velmor-real-trees). Each tool runs ROUNDS times (default 3); the
# fastest round counts.
set -e
trees=${VELMOR_REAL_TREES:-$HOME/velmor-real-trees}
jdk=$trees/openjdk-17-java.base
tool=$1
rounds=${2:-3}
[ -x "$tool" ] || { echo "usage: token_speed.sh VELMOR_JAVA [ROUNDS]" >&2; exit 1; }
tool=$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")
command -v ctags >/dev/null || { echo "token_speed.sh: universal-ctags is needed (apt-get install universal-ctags)" >&2; exit 1; }
[ -d "$jdk/java.base" ] || { echo "token_speed.sh: run bench/java/real_trees.sh prepare first" >&2; exit 1; }
cd "$jdk"
list=$(mktemp)
trap 'rm -f "$list"' EXIT
find java.base -name '*.java' | LC_ALL=C sort > "$list"
files=$(wc -l < "$list")
lines=$(tr '\n' '\0' < "$list" | xargs -0 cat | wc -l)
# Warm the page cache.
tr '\n' '\0' < "$list" | xargs -0 cat > /dev/null

best() {
  local b="" t start end
  for _ in $(seq "$rounds"); do
    start=$(date +%s.%N)
    "$@" > /dev/null 2>&1 || true
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc -l)
    if [ -z "$b" ] || [ "$(echo "$t < $b" | bc -l)" = 1 ]; then b=$t; fi
  done
  echo "$b"
}

velmor_seconds=$(best "$tool" -o/dev/null $(cat "$list"))
ctags_seconds=$(best ctags --languages=Java -f /dev/null -L "$list")
printf 'java.base: %d files, %d lines\n' "$files" "$lines"
printf 'velmor-java tokens: %.3f s, %.0f lines/s\n' "$velmor_seconds" "$(echo "$lines / $velmor_seconds" | bc -l)"
printf 'universal-ctags:    %.3f s, %.0f lines/s\n' "$ctags_seconds" "$(echo "$lines / $ctags_seconds" | bc -l)"
printf 'ratio (velmor-java speed / ctags speed): %.2f\n' "$(echo "$ctags_seconds / $velmor_seconds" | bc -l)"
