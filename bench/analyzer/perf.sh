#!/bin/bash
# The analyzer's throughput against gcc -fsyntax-only, in one run, every
# figure side by side. Not part of make check.
#
#   perf.sh VELMOR_NOLK [ROUNDS]
#
# VELMOR_NOLK is the velmor-nolk of a release build. The figures:
# - the kernel's mm/*.c (the tree real_trees.sh prepares), one process per
#   file: velmor-nolk -genvdb (a scratch directory of its own per file),
#   the same with -genflow -genqcf, and gcc -fsyntax-only with the same
#   include paths, macros and forced includes (sweep.sh flags mm, sweep.sh
#   gccflags mm);
# - binutils (bfd/, binutils/, opcodes/ of sweep.sh prepare), C, one process
#   per unit: velmor-nolk -genvdb against gcc -fsyntax-only, each directory
#   with its own flags (sweep.sh flags binutils DIR);
# - one invocation over a whole tree into one -genvdb directory against gcc
#   -fsyntax-only run per file, for mm, binutils and libstdcxx (every
#   standard header of libstdc++ included from one .cpp, g++ -std=c++11).
#   binutils gives its directories different flags, so it runs one
#   invocation per directory (three), all into the same directory;
# - the token dumper against gcc -E (bench/preprocessor/throughput.sh, run
#   with the same ROUNDS) when nolk-tokdump stands beside VELMOR_NOLK;
# - the peak resident memory of velmor-nolk (/usr/bin/time's maximum
#   resident set size) for mm's file with the most lines (every output on)
#   and for one process over all of mm/*.c (-genvdb into one directory).
#
# Lines of a file: the lines of the file and of every header it reads (gcc
# -M lists them), counted once before the timing; both tools get the same
# figure, so the ratio of the rates is the ratio of the times. Each set runs
# ROUNDS times (default 3), the sets alternating within a round; the fastest
# round counts and the slowest is printed beside it. The load average is
# printed at the start, before each round and at the end: figures measured on
# a loaded machine are provisional. PERF_TREES (default "mm binutils
# libstdcxx") and PERF_DUMP=0 (no throughput.sh) narrow the run.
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
tree_list=${PERF_TREES:-mm binutils libstdcxx}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "load average at the start: $(load)"

root_of() {
  case $1 in
    mm) echo "$kernel" ;;
    binutils) echo "$trees/binutils-2.40" ;;
    libstdcxx) echo "$trees/libstdcxx-units" ;;
    *) die "unknown tree $1 (mm, binutils, libstdcxx)" ;;
  esac
}

# Per tree, before the timing: its "DIR FILE" lines, each directory's
# flags for both tools, the lines of every file.
declare -A lines units
for tree in $tree_list; do
  root=$(root_of "$tree")
  [ -d "$root" ] || die "no tree $root: run '$here/sweep.sh prepare' first"
  mkdir -p "$scratch/$tree"
  # mm: the files of mm/ itself, 115, as the figures before have it.
  "$here/sweep.sh" files "$tree" | { if [ "$tree" = mm ]; then grep -E '^\. mm/[^/]+\.c$'; else cat; fi; } \
    > "$scratch/$tree/files"
  [ -s "$scratch/$tree/files" ] || die "no sources in $root"
  n=0
  for dir in $(cut -d' ' -f1 "$scratch/$tree/files" | LC_ALL=C sort -u); do
    "$here/sweep.sh" flags "$tree" "$dir" > "$scratch/$tree/flags.$dir"
    "$here/sweep.sh" gccflags "$tree" "$dir" > "$scratch/$tree/gccflags.$dir"
    gcc_words=$(cat "$scratch/$tree/gccflags.$dir")
    gcc_words=${gcc_words#* -fsyntax-only }
    for f in $(awk -v d="$dir" '$1 == d { print $2 }' "$scratch/$tree/files"); do
      m=$(cd "$root/$dir" && preprocessed_lines "$gcc_words" "$f")
      echo "$m $f" >> "$scratch/$tree/lines"
      n=$((n + m))
    done
  done
  lines[$tree]=$n
  units[$tree]=$(wc -l < "$scratch/$tree/files")
done

# One process per unit. velmor-nolk: `vdb` -genvdb, `all` with -genflow
# -genqcf too, each unit into scratch directories of its own made before the
# timing (a database shared by the units would let later ones skip the
# headers earlier ones wrote).
time_units() {
  local tree=$1 kind=$2 root dir f t0 i=0 extra
  root=$(root_of "$tree")
  rm -rf "${scratch:?}/out"
  while read -r dir f; do
    i=$((i + 1))
    mkdir -p "$scratch/out/$i/db" "$scratch/out/$i/flow" "$scratch/out/$i/qcf"
  done < "$scratch/$tree/files"
  i=0
  t0=$(now)
  while read -r dir f; do
    i=$((i + 1))
    extra=""
    [ "$kind" = all ] && extra="-genflow$scratch/out/$i/flow -genqcf$scratch/out/$i/qcf"
    # shellcheck disable=SC2046,SC2086
    (cd "$root/$dir" && "$tool" $(cat "$scratch/$tree/flags.$dir") -genvdb"$scratch/out/$i/db" $extra "$f" \
       > /dev/null 2>&1) || true
  done < "$scratch/$tree/files"
  echo "$(now) - $t0" | bc -l
}
time_gcc() {
  local tree=$1 root dir f t0
  root=$(root_of "$tree")
  t0=$(now)
  while read -r dir f; do
    # shellcheck disable=SC2046
    (cd "$root/$dir" && $(cat "$scratch/$tree/gccflags.$dir") "$f" < /dev/null > /dev/null 2>&1) || true
  done < "$scratch/$tree/files"
  echo "$(now) - $t0" | bc -l
}
# The whole tree in one invocation (one per directory) into one directory.
time_together() {
  local tree=$1 root dir t0
  root=$(root_of "$tree")
  rm -rf "${scratch:?}/out"
  mkdir -p "$scratch/out/db"
  t0=$(now)
  for dir in $(cut -d' ' -f1 "$scratch/$tree/files" | LC_ALL=C sort -u); do
    # shellcheck disable=SC2046
    (cd "$root/$dir" && "$tool" $(cat "$scratch/$tree/flags.$dir") -genvdb"$scratch/out/db" \
       $(awk -v d="$dir" '$1 == d { print $2 }' "$scratch/$tree/files") < /dev/null > /dev/null 2>&1) || true
  done
  echo "$(now) - $t0" | bc -l
}

declare -A times
for r in $(seq "$rounds"); do
  echo "round $r, load average: $(load)"
  for tree in $tree_list; do
    [ "$tree" = libstdcxx ] || times[$tree.vdb]+="$(time_units "$tree" vdb) "
    times[$tree.gcc]+="$(time_gcc "$tree") "
    [ "$tree" = mm ] && times[$tree.all]+="$(time_units "$tree" all) "
    times[$tree.one]+="$(time_together "$tree") "
  done
done

# "NAME: fastest s (slowest), lines/s" and, against gcc, the ratio.
figure() {
  local name=$1 key=$2 tree=$3
  awk -v n="$name" -v l="${lines[$tree]}" -v a="$(best "${times[$key]}")" -v a2="$(worst "${times[$key]}")" \
    'BEGIN { printf "  %-44s %8.2f s (%.2f), %.0f lines/s\n", n, a, a2, l / a }'
}
ratio() {
  local name=$1 key=$2 tree=$3 goal=$4
  awk -v n="$name" -v a="$(best "${times[$key]}")" -v b="$(best "${times[$tree.gcc]}")" -v g="$goal" \
    'BEGIN { printf "  ratio %-38s %8.2fx (goal: at least %s)\n", n, b / a, g }'
}
echo "rounds: $rounds (fastest, slowest)"
for tree in $tree_list; do
  echo "$tree: ${units[$tree]} units, ${lines[$tree]} lines"
  [ "$tree" = libstdcxx ] || figure "velmor-nolk -genvdb, one process per unit" "$tree.vdb" "$tree"
  [ "$tree" = mm ] && figure "velmor-nolk -genvdb -genflow -genqcf, per unit" "$tree.all" "$tree"
  figure "velmor-nolk -genvdb, one invocation" "$tree.one" "$tree"
  figure "gcc -fsyntax-only, one process per unit" "$tree.gcc" "$tree"
  [ "$tree" = libstdcxx ] || ratio "-genvdb per unit / gcc" "$tree.vdb" "$tree" 3x
  [ "$tree" = mm ] && ratio "-genvdb -genflow -genqcf per unit / gcc" "$tree.all" "$tree" 2x
  ratio "one invocation / gcc per unit" "$tree.one" "$tree" 5x
done

if [ "${PERF_DUMP:-1}" = 1 ] && [ -x "$(dirname "$tool")/nolk-tokdump" ]; then
  echo "the token dumper (bench/preprocessor/throughput.sh $rounds), load average: $(load)"
  "$here/../preprocessor/throughput.sh" "$(dirname "$tool")/nolk-tokdump" "$rounds" | sed 's/^/  /'
fi

# Peak resident memory: the largest file of mm/ with every output on, and
# the whole of mm/ in one process.
cd "$kernel"
mm_flags=$("$here/sweep.sh" flags mm)
files=$(ls mm/*.c | LC_ALL=C sort)
if [ -f "$scratch/mm/lines" ]; then
  read -r largest_lines largest < <(sort -rn "$scratch/mm/lines" | head -1)
else
  largest_lines=$(preprocessed_lines "$("$here/sweep.sh" gccflags mm | sed 's/^.* -fsyntax-only //')" mm/memcontrol.c)
  largest=mm/memcontrol.c
fi
rm -rf "${scratch:?}/out"
mkdir -p "$scratch/out/db" "$scratch/out/flow" "$scratch/out/qcf"
# shellcheck disable=SC2086
/usr/bin/time -f %M -o "$scratch/rss" "$tool" $mm_flags -genvdb"$scratch/out/db" -genflow"$scratch/out/flow" \
  -genqcf"$scratch/out/qcf" "$largest" > /dev/null 2>&1 || true
echo "peak resident memory, $largest ($largest_lines lines): $(cat "$scratch/rss") KB"
rm -rf "${scratch:?}/out"
mkdir -p "$scratch/out/db"
# shellcheck disable=SC2086
/usr/bin/time -f %M -o "$scratch/rss" "$tool" $mm_flags -genvdb"$scratch/out/db" $files > /dev/null 2>&1 || true
echo "peak resident memory, all $(echo $files | wc -w) files of mm/ in one process (-genvdb): $(cat "$scratch/rss") KB"
echo "load average at the end: $(load)"
