#!/bin/bash
# velmor-java against javac, in one run: velmor-java over every file of
# java.base (the tree real_trees.sh prepares) in one invocation, writing its
# database (-genvdb into a scratch directory), and javac over the same files
# twice over: stopped after parsing and entering (-XDshould-stop.ifNoError=PARSE)
# and after attribution and flow analysis (-XDshould-stop.ifNoError=FLOW),
# both with no system modules, the tree as module source path, no annotation
# processing, no implicit compilation and classes into a scratch directory.
# Not part of make check.
#
#   perf.sh VELMOR_JAVA [ROUNDS]
#
# Each of the three runs ROUNDS times (default 3), alternating; the fastest
# round counts and the slowest is printed beside it. Each round gives the
# wall time, the CPU time (user and system) and the peak resident memory
# (/usr/bin/time); javac's exit status and error count are printed for its
# last round of each kind. Then velmor-java once more with -maint28 for the
# "K lines per second" of its statistics. The load average at the start and
# the end is printed: figures measured on a loaded machine are provisional.
# Installs openjdk-17-jdk-headless when javac is missing.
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
need_package openjdk-17-jdk-headless command -v javac
tool=$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg); cores: $(nproc)"

cd "$jdk"
"$here/real_trees.sh" files > "$scratch/files"
files=$(wc -l < "$scratch/files")
lines=$(tr '\n' '\0' < "$scratch/files" | xargs -0 cat | wc -l)

# One round: "wall cpu peak-KB" of the command; its output in $scratch/log.
# time(1) puts "Command exited with non-zero status N" before its figures.
measure() {
  /usr/bin/time -f '%e %U %S %M' -o "$scratch/time" "$@" > "$scratch/log" 2>&1 || true
  tail -n 1 "$scratch/time" | awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }'
}
mapfile -t sources < "$scratch/files"
round_velmor() {
  rm -rf "$scratch/vdb" && mkdir "$scratch/vdb"
  measure "$tool" -genvdb"$scratch/vdb" "${sources[@]}"
}
# javac stopped after phase $1 (PARSE or FLOW); its status and error count
# go to $scratch/javac-$1.
round_javac() {
  rm -rf "$scratch/classes" && mkdir "$scratch/classes"
  measure javac --system none --module-source-path "$jdk" -d "$scratch/classes" -proc:none -implicit:none \
    -XDshould-stop.ifNoError="$1" @"$scratch/files"
  local status errors
  status=$(sed -n 's/^Command exited with non-zero status \([0-9]*\)$/\1/p' "$scratch/time")
  # javac shows the first 100 and names the total.
  errors=$(sed -n 's/.*only showing the first [0-9]* errors, of \([0-9]*\) total.*/\1/p' "$scratch/log")
  [ -n "$errors" ] || errors=$(sed -n 's/^\([0-9]*\) errors\{0,1\}$/\1/p' "$scratch/log" | tail -n 1)
  echo "exit status ${status:-0}, errors ${errors:-0}" > "$scratch/javac-$1"
}

names="velmor javac-parse javac-flow"
declare -A wall cpu mem
add() { wall[$1]+="$2 " cpu[$1]+="$3 " mem[$1]+="$4 "; }
for r in $(seq "$rounds"); do
  read -r w c m < <(round_velmor); add velmor "$w" "$c" "$m"
  read -r w c m < <(round_javac PARSE); add javac-parse "$w" "$c" "$m"
  read -r w c m < <(round_javac FLOW); add javac-flow "$w" "$c" "$m"
done
echo "files: $files (java.base), lines: $lines; rounds: $rounds (fastest, slowest)"
for t in $names; do
  printf "%-12s wall %.2f s (%.2f), cpu %.2f s (%.2f), peak memory %d KB (%d)\n" "$t" \
    "$(best "${wall[$t]}")" "$(worst "${wall[$t]}")" "$(best "${cpu[$t]}")" "$(worst "${cpu[$t]}")" \
    "$(best "${mem[$t]}")" "$(worst "${mem[$t]}")"
done
echo "javac parse and enter: $(cat "$scratch/javac-PARSE"); parse, enter, attribution and flow: $(cat "$scratch/javac-FLOW")"
for j in javac-parse javac-flow; do
  awk -v j=$j -v vw="$(best "${wall[velmor]}")" -v jw="$(best "${wall[$j]}")" \
      -v vc="$(best "${cpu[velmor]}")" -v jc="$(best "${cpu[$j]}")" \
      -v vm="$(best "${mem[velmor]}")" -v jm="$(best "${mem[$j]}")" 'BEGIN {
    printf "ratio %s / velmor-java: wall %.2fx, cpu %.2fx, memory %.2fx\n", j, jw / vw, jc / vc, jm / vm
  }'
done
awk -v vw="$(best "${wall[velmor]}")" -v jw="$(best "${wall[javac-flow]}")" -v vm="$(best "${mem[velmor]}")" 'BEGIN {
  printf "goal: at least 5x faster than javac parse and attribution (wall %.2fx), in at most 300 MB (%.0f MB)\n", jw / vw, vm / 1024
}'
rm -rf "$scratch/vdb" && mkdir "$scratch/vdb"
"$tool" -maint28 -genvdb"$scratch/vdb" "${sources[@]}" 2>&1 | grep -v '^Analyzing ' | grep -i 'lines per second\|K lines' || true
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
