#!/bin/bash
# A longer run of the project restore's fuzz target, outside make check.
#   app/repository/fuzz/run_long.sh [TARGET] [SECONDS]
# TARGET defaults to the debug build's clang build beside it.
set -o pipefail
here=$(cd "$(dirname "$0")" && pwd)
target=${1:-build/debug/app/repository/fuzz-build/app/repository/repo_fuzz_restore}
seconds=${2:-1800}
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
# Every refused file prints one line on standard error; only the fuzzer's
# own lines are kept.
ASAN_OPTIONS=detect_leaks=0 "$target" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=60 \
    -max_len=256 -len_control=0 -seed=7 "$corpus" "$here/seeds_restore" 2>&1 |
    grep -v '^Error in project file'
