#!/bin/bash
# The long run of velmor-java's whole-invocation fuzz target (java_fuzz_parse:
# the parser and the writer with the database, flow and metrics outputs on).
# Not part of make check, which runs the target briefly on its committed
# seeds.
#
#   fuzz_long.sh FUZZBIN SECONDS [OUT]
#
# FUZZBIN is the folder holding java_fuzz_parse (the clang build beside a
# debug build: build/debug/cxx-analyzer/base/fuzz-build/java/parser). The
# target runs for SECONDS under nice, in one process (one core), with a
# memory limit. The seeds are the target's own seeds, the .java fixtures of
# java/, and the files of java.base (real_trees.sh prepare) below 8 KB.
# Inputs are cut at $FUZZ_MAX_LEN bytes (default 8192).
# OUT (default $VELMOR_REAL_TREES/java-fuzz-long-N) receives the seeds, the
# corpus the run grew, its log, any finding (crash-*, timeout-*, oom-*,
# leak-*, slow-unit-*) and a summary; the target's own scratch files go to
# OUT/tmp and are removed at the end.
set -e
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
die() { echo "fuzz_long.sh: $*" >&2; exit 1; }
. "$here/../trees.sh"
jdk=$trees/openjdk-17-java.base
max_len=${FUZZ_MAX_LEN:-8192}

bin=${1:-}
seconds=${2:-}
[ -n "$bin" ] && [ -n "$seconds" ] || die "usage: fuzz_long.sh FUZZBIN SECONDS [OUT]"
[ -x "$bin/java_fuzz_parse" ] || die "no $bin/java_fuzz_parse"
bin=$(cd "$bin" && pwd)
[ -d "$jdk/java.base" ] || die "no java.base in $jdk: run real_trees.sh prepare"
outside_repo

out=${3:-}
[ -n "$out" ] || out=$(unused_out java-fuzz-long)
mkdir -p "$out/seeds" "$out/corpus" "$out/findings" "$out/tmp"
out=$(cd "$out" && pwd)

k=0
while read -r f; do
  k=$((k + 1))
  cp "$f" "$out/seeds/$k-$(basename "$f")"
done < <({
  find "$repo/java/parser/fuzz/seeds_parse" -type f
  find "$repo/java" -path '*/tests/fixtures/*' -name '*.java'
  find "$jdk/java.base" -name '*.java' -size -8k
} | LC_ALL=C sort)

set +e
(
  cd "$out/findings"
  TMPDIR="$out/tmp" ASAN_OPTIONS=detect_leaks=0 nice -n 10 \
    "$bin/java_fuzz_parse" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=60 \
    -max_len="$max_len" -print_final_stats=1 "$out/corpus" "$out/seeds" > "$out/log" 2>&1
)
rc=$?
set -e
rm -rf "$out/tmp"
{
  echo "java_fuzz_parse: exit $rc, seeds $(ls "$out/seeds" | wc -l), corpus $(ls "$out/corpus" | wc -l)," \
    "$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/log" | grep -o '[0-9]*$') inputs run," \
    "coverage: $(grep -o 'cov: [0-9]* ft: [0-9]*' "$out/log" | tail -n 1)," \
    "findings: $(ls "$out/findings" | wc -l)"
} | tee "$out/summary"
