#!/bin/bash
# Runs velmor-nolk with -genflow and -genqcf over every mm/*.c of the
# prepared Linux kernel tree and checks what it writes: every flow file and
# every metrics file must be one well-formed Tcl list (tclsh's info complete,
# and llength must take it), and a second run must write byte-identical
# flow files and metrics files that differ only in the time of their
# headers. Not part of make check: it needs the prepared tree
# (../preprocessor/real_trees.sh prepare) and several minutes.
#
#   flow_sweep.sh TOOL [OUT]
#
# TOOL is velmor-nolk (a release, debug or sanitizer build). Each file runs
# in a process of its own under a time limit ($SWEEP_TIMEOUT seconds,
# default 300), with $SWEEP_JOBS processes at a time (default: the number of
# cores), and writes into a directory of its own: flow files are appended
# to across compilations, so two processes must never share one.
# OUT (default $VELMOR_REAL_TREES/flow-sweep-N) receives run1/ and run2/,
# each with per file its flow and metrics directories, standard error and
# exit status, the list of files that failed the list check (bad-lists),
# and the summary.
set -e
trees=${VELMOR_REAL_TREES:-$HOME/velmor-real-trees}
kernel=$trees/linux-source-6.1
timeout=${SWEEP_TIMEOUT:-300}
jobs=${SWEEP_JOBS:-$(nproc)}
here=$(cd "$(dirname "$0")" && pwd)

die() { echo "flow_sweep.sh: $*" >&2; exit 1; }

tool=${1:-}
[ -n "$tool" ] && [ -x "$tool" ] || die "usage: flow_sweep.sh TOOL [OUT] (TOOL: an executable velmor-nolk)"
tool=$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")
[ -f "$kernel/.prepared" ] || die "no prepared kernel tree in $kernel: run ../preprocessor/real_trees.sh prepare"
command -v tclsh8.6 > /dev/null || die "tclsh8.6 is missing"
flags=$("$here/../preprocessor/real_trees.sh" flags kernel)

out=${2:-}
if [ -z "$out" ]; then
  n=1
  while [ -e "$trees/flow-sweep-$n" ]; do n=$((n + 1)); done
  out=$trees/flow-sweep-$n
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)

# One source file: its own output directories; the exit status is kept.
run_one() {
  local tool=$1 run=$2 file=$3 name rc
  shift 3
  name=$(echo "$file" | tr '/' '%')
  mkdir -p "$run/files/$name/flow" "$run/files/$name/qcf"
  set +e
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
    timeout "$timeout" "$tool" -genflow"$run/files/$name/flow" -genqcf"$run/files/$name/qcf" -o/dev/null \
    "$@" "$file" > "$run/files/$name/out" 2> "$run/files/$name/err"
  rc=$?
  set -e
  echo "$rc" > "$run/files/$name/rc"
}
export -f run_one
export timeout

# Every file given on the command line must be one complete Tcl text that
# llength takes as a list; the names of those that are not are printed.
cat > "$out/list_check.tcl" <<'TCL'
foreach name $argv {
  set f [open $name r]
  fconfigure $f -translation binary
  set text [read $f]
  close $f
  if {![info complete $text] || [catch {llength $text}]} { puts $name }
}
TCL

sweep_run() {
  local run=$1
  rm -rf "$run"
  mkdir -p "$run/files"
  (cd "$kernel" && ls mm/*.c | LC_ALL=C sort | xargs -P "$jobs" -I{} bash -c \
    'run_one "$@"' _ "$tool" "$run" {} $flags)
  (cd "$run/files" && find . -path '*/flow/*' -type f -o -path '*/qcf/*' -type f) | LC_ALL=C sort |
    sed 's|^\./||' > "$run/written"
  (cd "$run/files" && xargs -r -d '\n' tclsh8.6 "$out/list_check.tcl" < "$run/written") > "$run/bad-lists"
}

# All flow files, or all metrics files, of one run as one text: each file
# under a line with its name; the time in the metrics headers is blanked
# (everything else must match).
combined() {
  local run=$1 kind=$2
  grep "/$kind/" "$run/written" | (cd "$run/files" && xargs -r -d '\n' awk '
    FNR == 1 { print "== " FILENAME }
    match($0, /^\{+QualityCheck [0-9]+ "[^"]*" "[^"]*"/) {
      head = substr($0, 1, RLENGTH); rest = substr($0, RLENGTH + 1)
      sub(/ "[^"]*"$/, " \"-\"", head); $0 = head rest
    }
    { print }')
}

# The names of the files whose parts differ between two combined texts.
differing() {
  awk 'FNR == 1 { n++ } /^== / { f = $2; next } { text[n, f] = text[n, f] $0 "\n"; seen[f] = 1 }
       END { for (f in seen) if (text[1, f] != text[2, f]) print f }' "$1" "$2" | LC_ALL=C sort
}

sweep_run "$out/run1"
sweep_run "$out/run2"

files=$(ls "$out/run1/files" | wc -l)
crashed=$(cat "$out"/run1/files/*/rc | grep -cvx '0\|124' || true)
hung=$(cat "$out"/run1/files/*/rc | grep -cx 124 || true)
sans=$(grep -l 'Sanitizer\|runtime error' "$out"/run1/files/*/err 2>/dev/null | wc -l)
flow=$(grep -c '/flow/' "$out/run1/written" || true)
qcf=$(grep -c '/qcf/' "$out/run1/written" || true)
bad=$(cat "$out/run1/bad-lists" "$out/run2/bad-lists" | LC_ALL=C sort -u | wc -l)
syntax=$(grep -l 'syntax error' "$out"/run1/files/*/out 2>/dev/null | wc -l)
syntax_lines=$(cat "$out"/run1/files/*/out | grep -c 'syntax error' || true)
if ! cmp -s "$out/run1/written" "$out/run2/written"; then
  echo "the two runs wrote different sets of files:"
  diff "$out/run1/written" "$out/run2/written" | head -20
fi
for kind in flow qcf; do
  combined "$out/run1" $kind > "$out/run1/all-$kind"
  combined "$out/run2" $kind > "$out/run2/all-$kind"
done
flow_diff=0
qcf_diff=0
if ! cmp -s "$out/run1/all-flow" "$out/run2/all-flow"; then
  differing "$out/run1/all-flow" "$out/run2/all-flow" | sed 's/^/flow differs: /' | tee "$out/flow-differs"
  flow_diff=$(wc -l < "$out/flow-differs")
fi
if ! cmp -s "$out/run1/all-qcf" "$out/run2/all-qcf"; then
  differing "$out/run1/all-qcf" "$out/run2/all-qcf" | sed 's/^/metrics differ beyond the header time: /' |
    tee "$out/qcf-differs"
  qcf_diff=$(wc -l < "$out/qcf-differs")
fi
{
  echo "mm/*.c: $files files, $crashed crashed, $hung hung, $sans with sanitizer reports"
  echo "syntax errors: $syntax_lines in $syntax files (the parts skipped write no nodes)"
  echo "written: $flow flow files with $(grep -o '{Function ' "$out/run1/all-flow" | wc -l) Function nodes," \
       "$qcf metrics files; $bad not a well-formed Tcl list"
  echo "second run: $flow_diff flow files not byte-identical, $qcf_diff metrics files differing beyond the header time"
} | tee "$out/summary"
[ "$crashed" = 0 ] && [ "$hung" = 0 ] && [ "$sans" = 0 ] && [ "$bad" = 0 ] && [ "$flow_diff" = 0 ] && [ "$qcf_diff" = 0 ]
