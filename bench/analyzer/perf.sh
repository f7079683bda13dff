#!/bin/bash
# The analyzer's throughput against gcc -fsyntax-only, in one run: velmor-nolk
# of a release build writing its database (-genvdb into a scratch directory
# of its own per file) and "gcc -fsyntax-only" over the kernel's mm/*.c
# (the tree real_trees.sh prepares) with the same include paths, macros and
# forced includes (sweep.sh flags mm, sweep.sh gccflags mm), one process per
# file for both. velmor-nolk runs once with -genvdb alone and once with
# -genvdb -genflow -genqcf. Not part of make check.
#
#   perf.sh VELMOR_NOLK [ROUNDS]
#
# Lines of a file: the lines of the file and of every header it reads (gcc
# -M lists them), counted once before the timing; both tools get the same
# figure, so the ratio of the rates is the ratio of the times. Each set runs
# ROUNDS times (default 3), alternating; the fastest round counts and the
# slowest is printed beside it. Then the peak resident memory of velmor-nolk
# (/usr/bin/time's maximum resident set size) for the file with the most
# lines, and for one process over the whole set (-genvdb into one
# directory). The load average at the start and the end is printed: figures
# measured on a loaded machine are provisional.
set -e
tool=${1:?usage: perf.sh VELMOR_NOLK [ROUNDS]}
rounds=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
die() { echo "perf.sh: $*" >&2; exit 1; }
. "$here/../trees.sh"
kernel=$trees/linux-source-6.1
[ -f "$kernel/.prepared" ] || die "run '$here/sweep.sh prepare' first"
[ -x "$tool" ] || die "no tool $tool"
[ -x /usr/bin/time ] || die "/usr/bin/time is missing (Debian's time)"
tool=$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
nolk_flags=$("$here/sweep.sh" flags mm)
gcc_flags=$("$here/sweep.sh" gccflags mm)
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

cd "$kernel"
files=$(ls mm/*.c | LC_ALL=C sort)
lines=0 largest="" largest_lines=0
for f in $files; do
  n=$(preprocessed_lines "${gcc_flags#gcc -fsyntax-only }" "$f")
  lines=$((lines + n))
  if [ "$n" -gt "$largest_lines" ]; then largest=$f largest_lines=$n; fi
done

# Each file gets its scratch directories, made before the timing: a
# database shared by the files would let later files skip the headers that
# earlier ones wrote.
time_nolk() {
  local t0 i=0 f extra
  rm -rf "${scratch:?}"/*
  for f in $files; do i=$((i + 1)); mkdir -p "$scratch/$i/db" "$scratch/$i/flow" "$scratch/$i/qcf"; done
  i=0
  t0=$(now)
  for f in $files; do
    i=$((i + 1))
    extra=""
    [ "$1" = all ] && extra="-genflow$scratch/$i/flow -genqcf$scratch/$i/qcf"
    # shellcheck disable=SC2086
    "$tool" $nolk_flags -genvdb"$scratch/$i/db" $extra "$f" > /dev/null 2>&1 || true
  done
  echo "$(now) - $t0" | bc -l
}
time_gcc() {
  local t0 f
  t0=$(now)
  # shellcheck disable=SC2086
  for f in $files; do $gcc_flags "$f" > /dev/null 2>&1 || true; done
  echo "$(now) - $t0" | bc -l
}

declare -A times
for r in $(seq "$rounds"); do
  times[vdb]+="$(time_nolk vdb) "
  times[gcc]+="$(time_gcc) "
  times[all]+="$(time_nolk all) "
done
echo "files: $(echo $files | wc -w) (mm/*.c), lines: $lines; rounds: $rounds (fastest, slowest)"
awk -v l="$lines" -v a="$(best "${times[vdb]}")" -v a2="$(worst "${times[vdb]}")" \
    -v w="$(best "${times[all]}")" -v w2="$(worst "${times[all]}")" \
    -v b="$(best "${times[gcc]}")" -v b2="$(worst "${times[gcc]}")" 'BEGIN {
  printf "velmor-nolk -genvdb:                  %.2f s (%.2f), %.0f lines/s\n", a, a2, l / a
  printf "velmor-nolk -genvdb -genflow -genqcf: %.2f s (%.2f), %.0f lines/s\n", w, w2, l / w
  printf "gcc -fsyntax-only:                    %.2f s (%.2f), %.0f lines/s\n", b, b2, l / b
  printf "ratio (velmor-nolk -genvdb / gcc):               %.2fx (goal: at least 3x)\n", b / a
  printf "ratio (velmor-nolk -genvdb -genflow -genqcf / gcc): %.2fx (goal: at least 3x)\n", b / w
}'

# Peak resident memory: the largest file with every output on, and the
# whole set in one process.
rm -rf "${scratch:?}"/*
mkdir -p "$scratch/db" "$scratch/flow" "$scratch/qcf"
# shellcheck disable=SC2086
/usr/bin/time -f %M -o "$scratch/rss" "$tool" $nolk_flags -genvdb"$scratch/db" -genflow"$scratch/flow" \
  -genqcf"$scratch/qcf" "$largest" > /dev/null 2>&1 || true
echo "peak resident memory, $largest ($largest_lines lines): $(cat "$scratch/rss") KB"
rm -rf "${scratch:?}"/*
mkdir -p "$scratch/db"
# shellcheck disable=SC2086
/usr/bin/time -f %M -o "$scratch/rss" "$tool" $nolk_flags -genvdb"$scratch/db" $files > /dev/null 2>&1 || true
echo "peak resident memory, all $(echo $files | wc -w) files in one process (-genvdb): $(cat "$scratch/rss") KB"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
