#!/bin/sh
# Generates the workload once and loads it on both sides, each in its own
# process. Usage: run.sh BUILD_DIR [RECORDS] [WORK_DIR]
set -e
build=${1:?usage: run.sh BUILD_DIR [RECORDS] [WORK_DIR]}
records=${2:-5000000}
work=${3:-$(mktemp -d /tmp/velmor-loader-bench-XXXXXX)}
bench=$build/bench/loader

"$bench/loader_bench" gen "$work" "$records"
velmor=$("$bench/loader_bench" load "$work")
echo "$velmor"
if [ -x "$bench/loader_bench_sqlite" ]; then
  sqlite=$("$bench/loader_bench_sqlite" "$work")
  echo "$sqlite"
  v=$(echo "$velmor" | sed -n 's/^velmor: load_seconds=\([0-9.]*\).*/\1/p')
  s=$(echo "$sqlite" | sed -n 's/^sqlite: load_seconds=\([0-9.]*\).*/\1/p')
  awk -v v="$v" -v s="$s" 'BEGIN { printf "speed-up over SQLite: %.1fx (target: at least 3x)\n", s / v }'
else
  echo "loader_bench_sqlite was not built (install libsqlite3-dev and rebuild)"
fi
[ -n "$3" ] || rm -rf "$work"
