#!/bin/bash
# What one typo in one file costs the whole run of velmor-java: a parenthesis
# deleted or doubled in one file of a tree, the whole tree analysed in one
# invocation, and every database compared with those of the unchanged tree.
# Not part of make check: it needs java.base's sources (real_trees.sh
# prepare) and the JDK's class files, and a second or two a run.
#
#   paren_typos.sh VELMOR_JAVA RUNS [OUT]
#
# The tree: the files under TYPO_DIRS (package folders of java.base, default
# "java/util java/io", each with its subpackages: 445 files), copied into a
# scratch folder of $VELMOR_REAL_TREES (default ~/velmor-real-trees) that is
# removed at the end; the prepared tree is never changed. velmor-java runs
# as `real_trees.sh whole_database` runs it: in the tree's folder, the JDK's
# class files on -cp (tools/jdk_classes.sh), -warn, -genvdb, every file of
# the tree named on one command line.
#
# One run: one typo (paren_typos.py pick: deleting a ')', deleting a '(', or
# doubling the '(' behind a name, `name(` to `name((`; a kind drawn first,
# each equally often, then a file, then a place in the file's code), made
# in place, velmor-java over the tree, the file put back with its times.
# The file is rewritten in place (no sed -i, no new file renamed over it):
# the databases record every folder's time, and a file made or renamed in a
# folder would change it. SEED (default 1) seeds the draw: the same seed,
# tree and RUNS give the same typos.
#
# Each run's databases against those of the unchanged tree
# (paren_typos.py compare; its comment says what a database holds and how a
# body is known):
#  - the other files' databases: the bodies (a method's `Gf`/`Gx` ... `E^`
#    block with its `Sb`/`Se` lines) lost and added, and whether the
#    database differs in another way;
#  - the changed file's database: its bodies lost whole that neither hold
#    the change (the changed line in their `Sb`..`Se` range of the unchanged
#    run) nor lie inside one that does; those that do are counted apart;
#  - the class files' databases (`.vdh`) and loading.log: whether they
#    differ (which classes the typo makes velmor-java read), for
#    information;
#  - the file-system records (the `GD`, `GJ` and `GV` lines of the folders,
#    sources and class files, and their `S` lines), apart from the changed
#    file's size and time, are compared on their own and left out of the
#    counts above: they differ when something made or removed a file in a
#    folder above the tree or the class files during the run (other work in
#    $VELMOR_REAL_TREES does), not by the typo.
# After the last run the unchanged tree runs once more: its databases must
# be those of the first run, file-system records aside (velmor-java gives
# the same output twice, and every file was put back).
#
# OUT (default $VELMOR_REAL_TREES/paren-typos-N) receives runs.tsv (a line a
# run; the columns are listed in the README), summary, details/RUN (what
# the run lost or added, for each run with a difference) and, for the runs
# TYPO_KEEP lists ("3 17"), their databases and messages (vdb-RUN,
# messages-RUN) beside the unchanged tree's (vdb-base, messages-base), to
# look at with diff.
set -e
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
die() { echo "paren_typos.sh: $*" >&2; exit 1; }
# shellcheck source=SCRIPTDIR/../trees.sh
. "$here/../trees.sh"
jdk=$trees/openjdk-17-java.base
seed=${SEED:-1}
dirs=${TYPO_DIRS:-java/util java/io}

tool=${1:-}
runs=${2:-}
if [ -z "$tool" ] || [ -z "$runs" ]; then die "usage: paren_typos.sh VELMOR_JAVA RUNS [OUT]"; fi
[ -x "$tool" ] || die "no tool $tool"
tool=$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")
case "$runs" in '' | *[!0-9]*) die "RUNS is a number: $runs" ;; esac
[ -d "$jdk/java.base" ] || die "no java.base in $jdk: run real_trees.sh prepare"
outside_repo
classes=$(sh "$repo/tools/jdk_classes.sh" "$trees/jdk-classes") || die "no JDK classes"

out=${3:-}
[ -n "$out" ] || out=$(unused_out paren-typos)
mkdir -p "$out/details"
out=$(cd "$out" && pwd)
rm -f "$out"/details/*

# The scratch: the tree's copy in $work/tree, the databases in $work/vdb.
# Nothing is made or removed in $work or above it while the runs go on:
# $work is a folder above the tree, and its time is in every database.
work=$(mktemp -d "$trees/paren-typos-work.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/tree" "$work/vdb" "$work/save"
for d in $dirs; do
  [ -d "$jdk/java.base/$d" ] || die "no folder java.base/$d in $jdk"
  (cd "$jdk" && find "java.base/$d" -name '*.java')
done | LC_ALL=C sort -u > "$work/save/files"
[ -s "$work/save/files" ] || die "no files under $dirs"
(cd "$jdk" && tar cf - -T "$work/save/files") | (cd "$work/tree" && tar xf -)
mapfile -t sources < "$work/save/files"

# velmor-java over the tree into $work/vdb/$1 (made afresh), its messages
# into $work/vdb/$1.messages; prints the exit status and the seconds.
analyse() {
  local name=$1 start rc
  rm -rf "${work:?}/vdb/$name"
  mkdir "$work/vdb/$name"
  start=$(now)
  set +e
  (cd "$work/tree" && ASAN_OPTIONS=detect_leaks=0 "$tool" -cp "$classes" -warn -genvdb"$work/vdb/$name" \
     "${sources[@]}" < /dev/null > "$work/vdb/$name.messages" 2> "$work/vdb/$name.err")
  rc=$?
  set -e
  echo "$rc $(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }')"
}

keep() {
  case " ${TYPO_KEEP:-} " in *" $1 "*) return 0 ;; esac
  return 1
}

{
  echo "velmor-java: $tool ($(stat -c %y "$tool" | cut -d. -f1))"
  echo "tree: java.base/{${dirs// /,}} of $jdk, ${#sources[@]} files; seed $seed; runs $runs"
  echo "load average at the start: $(cat /proc/loadavg)"
} | tee "$out/summary"

read -r rc secs < <(analyse base)
echo "unchanged tree: exit $rc, $secs s, $(find "$work/vdb/base" -name '*.vdb' | wc -l) source databases," \
  "$(find "$work/vdb/base" -name '*.vdh' | wc -l) class-file databases" | tee -a "$out/summary"
[ "$rc" = 0 ] || die "velmor-java failed on the unchanged tree (exit $rc, $work/vdb/base.err)"

python3 "$here/paren_typos.py" pick "$seed" "$runs" "$work/tree" "$work/save/files" > "$work/save/picks"
python3 "$here/paren_typos.py" columns > "$out/runs.tsv"
while IFS=$'\t' read -r run file line col kind offset; do
  python3 "$here/paren_typos.py" apply "$work/tree" "$file" "$offset" "$kind" "$work/save/original"
  read -r rc secs < <(analyse run)
  python3 "$here/paren_typos.py" restore "$work/tree" "$file" "$work/save/original"
  counts=$(python3 "$here/paren_typos.py" compare "$work/vdb/base" "$work/vdb/run" "$work/tree" "$file" "$line" \
             "$work/vdb/base.messages" "$work/vdb/run.messages" "$out/details/$run")
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$run" "$file" "$line" "$col" "$kind" "$rc" "$secs" "$counts" \
    >> "$out/runs.tsv"
  echo "run $run/$runs: $file:$line:$col $kind, exit $rc, $secs s:" \
    "$(echo "$counts" | awk -F'\t' '{ printf "other files %d lost %d added %d otherwise %d; changed file lost whole %d",
                                        $3, $4, $5, $6, $7 }')"
  if keep "$run"; then
    rm -rf "$out/vdb-$run"
    cp -r "$work/vdb/run" "$out/vdb-$run"
    cp "$work/vdb/run.messages" "$out/messages-$run"
  fi
done < "$work/save/picks"
if [ -n "${TYPO_KEEP:-}" ]; then
  rm -rf "$out/vdb-base"
  cp -r "$work/vdb/base" "$out/vdb-base"
  cp "$work/vdb/base.messages" "$out/messages-base"
fi

# The unchanged tree again.
read -r rc secs < <(analyse again)
read -r again again_fs < <(python3 "$here/paren_typos.py" same "$work/vdb/base" "$work/vdb/again")

{
  python3 "$here/paren_typos.py" summary "$out/runs.tsv"
  echo "unchanged tree after the runs: exit $rc, databases that differ from the first run's: $again" \
    "(file-system records aside; $again_fs differ in those)"
  echo "load average at the end: $(cat /proc/loadavg)"
} | tee -a "$out/summary"
echo "results in $out"
[ "$again" = 0 ] || die "the unchanged tree's databases differ from the first run's"
