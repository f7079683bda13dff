#!/bin/bash
# velmor-java's parse against javac's parse and enter, in one run: velmor-java
# over every file of java.base (the tree real_trees.sh prepares) in one
# invocation, and javac over the same files stopped after parsing and
# entering (no system modules, the tree as module source path, no
# annotation processing, no implicit compilation, classes into a scratch
# directory). Not part of make check.
#
#   perf.sh VELMOR_JAVA [ROUNDS]
#
# Each tool runs ROUNDS times (default 3), alternating; the fastest round
# counts and the slowest is printed beside it. Each round gives the wall
# time, the CPU time (user and system) and the peak resident memory
# (/usr/bin/time). The load average at the start and the end is printed:
# figures measured on a loaded machine are provisional.
set -e
tool=${1:?usage: perf.sh VELMOR_JAVA [ROUNDS]}
rounds=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
die() { echo "perf.sh: $*" >&2; exit 1; }
. "$here/../trees.sh"
jdk=$trees/openjdk-17-java.base
[ -d "$jdk/java.base" ] || die "run '$here/real_trees.sh prepare' first"
[ -x "$tool" ] || die "no tool $tool"
[ -x /usr/bin/time ] || die "/usr/bin/time is missing (Debian's time)"
command -v javac > /dev/null || die "javac is missing (Debian's openjdk-17-jdk-headless)"
tool=$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

cd "$jdk"
"$here/real_trees.sh" files > "$scratch/files"
files=$(wc -l < "$scratch/files")
lines=$(tr '\n' '\0' < "$scratch/files" | xargs -0 cat | wc -l)

# One round: "wall cpu peak-KB" of the command.
measure() {
  /usr/bin/time -f '%e %U %S %M' -o "$scratch/time" "$@" > /dev/null 2>&1 || true
  awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }' "$scratch/time"
}
mapfile -t sources < "$scratch/files"
round_velmor() { measure "$tool" "${sources[@]}"; }
round_javac() {
  rm -rf "$scratch/classes" && mkdir "$scratch/classes"
  measure javac --system none --module-source-path "$jdk" -d "$scratch/classes" -proc:none -implicit:none \
    -XDshould-stop.ifNoError=PARSE @"$scratch/files"
}

declare -A wall cpu mem
for r in $(seq "$rounds"); do
  read -r w c m < <(round_velmor)
  wall[velmor]+="$w " cpu[velmor]+="$c " mem[velmor]+="$m "
  read -r w c m < <(round_javac)
  wall[javac]+="$w " cpu[javac]+="$c " mem[javac]+="$m "
done
echo "files: $files (java.base), lines: $lines; rounds: $rounds (fastest, slowest)"
for t in velmor javac; do
  printf "%-12s wall %.2f s (%.2f), cpu %.2f s (%.2f), peak memory %d KB (%d)\n" "$t" \
    "$(best "${wall[$t]}")" "$(worst "${wall[$t]}")" "$(best "${cpu[$t]}")" "$(worst "${cpu[$t]}")" \
    "$(best "${mem[$t]}")" "$(worst "${mem[$t]}")"
done
awk -v vw="$(best "${wall[velmor]}")" -v jw="$(best "${wall[javac]}")" \
    -v vc="$(best "${cpu[velmor]}")" -v jc="$(best "${cpu[javac]}")" \
    -v vm="$(best "${mem[velmor]}")" -v jm="$(best "${mem[javac]}")" 'BEGIN {
  printf "ratio javac / velmor-java: wall %.2fx, cpu %.2fx (goal: at least 2x), memory %.2fx\n", jw / vw, jc / vc, jm / vm
}'
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
