#!/bin/bash
# Preprocessor throughput against gcc -E, in one run: the token dumper
# (nolk-tokdump of a release build) and "gcc -E" over the same kernel files
# (mm/*.c of the tree that real_trees.sh prepares) with the same flags, one
# process per file, each tool's output discarded. Prints preprocessed lines
# per second of each and their ratio.
#
# The dumper writes a line of text per token, several times what gcc -E
# writes; so velmor-nolk of the same build (beside TOKDUMP) is timed too: it
# runs every source through the whole preprocessor and the database writer
# and prints nothing (its database goes to a scratch directory).
#
#   throughput.sh TOKDUMP [ROUNDS]
#
# A second pair times the files mm/[a-f]*.c in one velmor-nolk invocation
# (-o/dev/null, the same flags), as a command file or a build of many files
# at once runs it, against gcc -E run once per file over the same files.
#
# Preprocessed lines of a file: the lines of the file and of every header it
# reads (gcc -M lists them), counted once before the timing; both tools get
# the same figure, so the ratio of the rates is the ratio of the times. Each
# tool runs the whole set ROUNDS times (default 3), alternating; the fastest
# round counts, and the slowest is printed beside it as the spread. The load
# average at the start and the end is printed: figures measured on a loaded
# machine are provisional.
set -e
tool=${1:?usage: throughput.sh TOKDUMP [ROUNDS]}
rounds=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
die() { echo "throughput.sh: $*" >&2; exit 1; }
. "$here/../trees.sh"
kernel=$trees/linux-source-6.1
[ -f "$kernel/.prepared" ] || { echo "run '$here/real_trees.sh prepare' first" >&2; exit 1; }
tool=$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")
nolk=$(dirname "$tool")/velmor-nolk
[ -x "$nolk" ] || { echo "no velmor-nolk beside $tool" >&2; exit 1; }
db=$(mktemp -d)
trap 'rm -rf "$db"' EXIT
nolk_flags=$("$here/real_trees.sh" flags kernel)
# gcc's share of the kernel's command line that decides what the
# preprocessor does (the rest is code generation and warnings).
gcc_flags="-nostdinc -I./arch/x86/include -I./arch/x86/include/generated -I./include
  -I./arch/x86/include/uapi -I./arch/x86/include/generated/uapi -I./include/uapi
  -I./include/generated/uapi -include ./include/linux/compiler-version.h
  -include ./include/linux/kconfig.h -include ./include/linux/compiler_types.h
  -D__KERNEL__ -std=gnu11 -m64 -mcmodel=kernel -fno-PIE"

cd "$kernel"
files=$(ls mm/*.c | LC_ALL=C sort)
batch_files=$(ls mm/[a-f]*.c | LC_ALL=C sort)
lines=0
batch_lines=0
for f in $files; do
  n=$(preprocessed_lines "$gcc_flags" "$f")
  lines=$((lines + n))
  case $f in mm/[a-f]*) batch_lines=$((batch_lines + n)) ;; esac
done

time_nolk() {
  local t0
  t0=$(now)
  for f in $files; do "$tool" $nolk_flags "$f" > /dev/null 2>&1 || true; done
  echo "$(now) - $t0" | bc -l
}
# Each file gets a database directory of its own, made before the timing: a
# database shared by the files would let later files skip the headers that
# earlier ones wrote.
time_writer() {
  local t0 i=0 f
  rm -rf "$db"/*
  for f in $files; do i=$((i + 1)); mkdir "$db/$i"; done
  i=0
  t0=$(now)
  for f in $files; do
    i=$((i + 1))
    "$nolk" $nolk_flags -genvdb"$db/$i" "$f" > /dev/null 2>&1 || true
  done
  echo "$(now) - $t0" | bc -l
}
time_gcc() {
  local t0 f
  t0=$(now)
  for f in "$@"; do gcc $gcc_flags -E "$f" -o /dev/null 2>/dev/null || true; done
  echo "$(now) - $t0" | bc -l
}
# All of mm/[a-f]*.c in one process.
time_batch() {
  local t0
  t0=$(now)
  "$nolk" $nolk_flags -o/dev/null $batch_files > /dev/null 2>&1 || true
  echo "$(now) - $t0" | bc -l
}

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
# Each figure's times over the rounds, one per line.
declare -A times
for r in $(seq "$rounds"); do
  times[nolk]+="$(time_nolk) "
  times[writer]+="$(time_writer) "
  times[gcc]+="$(time_gcc $files) "
  times[batch]+="$(time_batch) "
  times[gcc_batch]+="$(time_gcc $batch_files) "
done
echo "files: $(echo $files | wc -w) (mm/*.c), preprocessed lines: $lines; rounds: $rounds (fastest, slowest)"
awk -v l="$lines" -v a="$(best "${times[nolk]}")" -v a2="$(worst "${times[nolk]}")" \
    -v w="$(best "${times[writer]}")" -v w2="$(worst "${times[writer]}")" \
    -v b="$(best "${times[gcc]}")" -v b2="$(worst "${times[gcc]}")" 'BEGIN {
  printf "nolk-tokdump: %.2f s (%.2f), %.0f lines/s\n", a, a2, l / a
  printf "velmor-nolk:  %.2f s (%.2f), %.0f lines/s (no dump; writes the database)\n", w, w2, l / w
  printf "gcc -E:       %.2f s (%.2f), %.0f lines/s\n", b, b2, l / b
  printf "ratio (nolk-tokdump / gcc -E): %.2fx (goal: at least 3x)\n", b / a
  printf "ratio (velmor-nolk / gcc -E):  %.2fx (team goal: at least 2x)\n", b / w
}'
echo "files: $(echo $batch_files | wc -w) (mm/[a-f]*.c), preprocessed lines: $batch_lines"
awk -v l="$batch_lines" -v a="$(best "${times[batch]}")" -v a2="$(worst "${times[batch]}")" \
    -v b="$(best "${times[gcc_batch]}")" -v b2="$(worst "${times[gcc_batch]}")" 'BEGIN {
  printf "velmor-nolk, one invocation: %.2f s (%.2f), %.0f lines/s (-o/dev/null)\n", a, a2, l / a
  printf "gcc -E, one per file:        %.2f s (%.2f), %.0f lines/s\n", b, b2, l / b
  printf "ratio (velmor-nolk / gcc -E): %.2fx (team goal: at least 2.5x)\n", b / a
}'
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
