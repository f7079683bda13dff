#!/bin/bash
# The long runs of the parser's two fuzz targets (C and C++), with the
# database, flow and metrics outputs on. Not part of make check, which runs
# each target briefly on its committed seeds.
#
#   fuzz_long.sh FUZZBIN SECONDS [OUT]
#
# FUZZBIN is the folder holding nolk_fuzz_parse_c and nolk_fuzz_parse_cxx
# (the clang build beside a debug build:
# build/debug/cxx-analyzer/base/fuzz-build/cxx-analyzer/base). Each target
# runs for SECONDS under nice, in one process (one core), with a memory
# limit; both run at the same time. The seeds are the targets' own seeds, the sources of the
# parser's and writer's fixtures, and files of the prepared trees
# (../preprocessor/real_trees.sh prepare): for C every .c of the kernel's mm/
# and lib/ below 16 KB, for C++ every libstdc++ header of bits/ below 16 KB
# and the Boost headers of boost-headers.txt below 16 KB. Inputs are cut at
# $FUZZ_MAX_LEN bytes (default 8192).
# OUT (default $VELMOR_REAL_TREES/fuzz-long-N) receives per target its seeds,
# the corpus it grew, its log and any finding (crash-*, timeout-*, oom-*,
# leak-*, slow-unit-*), and a summary.
set -e
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
die() { echo "fuzz_long.sh: $*" >&2; exit 1; }
. "$here/../trees.sh"
kernel=$trees/linux-source-6.1
max_len=${FUZZ_MAX_LEN:-8192}

bin=${1:-}
seconds=${2:-}
[ -n "$bin" ] && [ -n "$seconds" ] || die "usage: fuzz_long.sh FUZZBIN SECONDS [OUT]"
for t in c cxx; do [ -x "$bin/nolk_fuzz_parse_$t" ] || die "no $bin/nolk_fuzz_parse_$t"; done
bin=$(cd "$bin" && pwd)
[ -f "$kernel/.prepared" ] || die "no prepared kernel tree in $kernel: run ../preprocessor/real_trees.sh prepare"
outside_repo

out=${3:-}
[ -n "$out" ] || out=$(unused_out fuzz-long)
mkdir -p "$out"
out=$(cd "$out" && pwd)

# Copies the files given on standard input into seed folder $1, numbered.
collect() {
  local dir=$1 k=0 f
  mkdir -p "$dir"
  while read -r f; do
    k=$((k + 1))
    cp "$f" "$dir/$k-$(basename "$f")"
  done
}

small() { find "$@" -maxdepth 1 -type f -size -16k | sort; }

fixtures() {
  find "$repo/cxx-analyzer/parser/tests/fixtures/wellformed" "$repo/cxx-analyzer/parser/tests/fixtures/syntax" \
    -type f | sort
  find "$repo/cxx-analyzer/writer/tests/fixtures" -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) | sort
}

fixtures | collect "$out/c/seeds-fixtures"
fixtures | collect "$out/cxx/seeds-fixtures"
cp "$repo"/cxx-analyzer/base/fuzz/seeds_parse_c/* "$out/c/seeds-fixtures/"
cp "$repo"/cxx-analyzer/base/fuzz/seeds_parse_cxx/* "$out/cxx/seeds-fixtures/"
small "$kernel"/mm/*.c "$kernel"/lib/*.c | collect "$out/c/seeds-trees"
{
  small /usr/include/c++/12/bits/*
  if [ -f "$trees/boost-headers.txt" ]; then
    while read -r h; do
      [ -f "/usr/include/$h" ] && [ "$(stat -c %s "/usr/include/$h")" -lt 16384 ] && echo "/usr/include/$h"
    done < "$trees/boost-headers.txt"
  fi
} | collect "$out/cxx/seeds-trees"

pids=()
for t in c cxx; do
  mkdir -p "$out/$t/corpus" "$out/$t/findings"
  (
    cd "$out/$t/findings"
    ASAN_OPTIONS=detect_leaks=0 nice -n 10 \
      "$bin/nolk_fuzz_parse_$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=60 \
      -max_len="$max_len" -print_final_stats=1 "$out/$t/corpus" "$out/$t/seeds-fixtures" "$out/$t/seeds-trees" \
      > "$out/$t/log" 2>&1
    echo $? > "$out/$t/rc"
  ) &
  pids+=($!)
done
wait "${pids[@]}"

{
  for t in c cxx; do
    echo "nolk_fuzz_parse_$t: exit $(cat "$out/$t/rc")," \
      "seeds $(ls "$out/$t/seeds-fixtures" | wc -l) fixtures + $(ls "$out/$t/seeds-trees" | wc -l) tree files," \
      "corpus $(ls "$out/$t/corpus" | wc -l)," \
      "$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$t/log" | grep -o '[0-9]*$') inputs run," \
      "findings: $(ls "$out/$t/findings" | wc -l)"
  done
} | tee "$out/summary"
