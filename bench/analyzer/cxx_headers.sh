#!/bin/bash
# The C++ baseline: libstdc++'s <vector>, <map>, <string> and <memory> and 50
# Boost headers, each included from one .cpp of its own and analysed by
# velmor-nolk as a user would describe g++ to it: -c11 (with the GNU
# extensions the headers use, -gnu), g++'s system include directories (-S),
# and a forced include of the macros `g++ -std=c++11 -dM -E` predefines, plus
# the two forced includes of bench/preprocessor (gnu_builtins_shim.h answers
# gcc's built-in #if questions with "no", gnu_spellings.h maps the GNU
# spellings of keywords). Not part of make check: it needs the Boost headers
# (Debian's libboost-dev, see bench/preprocessor/real_trees.sh prepare) and a
# few minutes.
#
#   cxx_headers.sh TOOL [OUT]
#
# TOOL is velmor-nolk, best the one of the sanitizer build. Each unit runs
# twice into a database of its own; per unit the script prints the exit
# status, whether a sanitizer spoke, whether the two databases are identical,
# and the number of syntax errors reported, then the totals. OUT (default a
# new temporary directory, kept) holds the units, the messages and the
# databases. Exit status 1 when a unit crashed, hung, drew a sanitizer report
# or gave two different databases.
set -eu
tool=${1:?usage: cxx_headers.sh TOOL [OUT]}
out=${2:-$(mktemp -d /tmp/cxx-headers-XXXXXX)}
trees=${VELMOR_REAL_TREES:-$HOME/velmor-real-trees}
timeout=${SWEEP_TIMEOUT:-600}
jobs=${SWEEP_JOBS:-$(nproc)}
here=$(cd "$(dirname "$0")" && pwd)
[ -x "$tool" ] || { echo "cxx_headers.sh: no tool $tool" >&2; exit 2; }
tool=$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")
[ -f "$trees/boost-headers.txt" ] && [ -f "$trees/gcc-cxx11-predefs.h" ] ||
  { echo "cxx_headers.sh: run sweep.sh prepare first" >&2; exit 2; }
mkdir -p "$out/units" "$out/msg" "$out/err" "$out/db1" "$out/db2" "$out/rc"
out=$(cd "$out" && pwd)

# The units: a fixed list, so that baselines compare.
{
  printf '%s\n' vector map string memory
  head -n 50 "$trees/boost-headers.txt"
} > "$out/headers.txt"
while read -r h; do
  printf '#include <%s>\n' "$h" > "$out/units/$(echo "$h" | tr '/.' '__').cpp"
done < "$out/headers.txt"

# The flags of the libstdc++ sweep (sweep.sh flags libstdcxx), which the
# Boost units of this baseline share.
flags=$("$here/sweep.sh" flags libstdcxx)
echo "$flags" > "$out/flags"

run_unit() {
  local unit=$1 name=${1%.cpp} run rc
  for run in 1 2; do
    set +e
    # shellcheck disable=SC2086
    (cd "$out/units" && ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
       timeout "$timeout" "$tool" -warn -pstats $flags -o"$out/db$run/$name.vdb" "$unit" \
       > "$out/msg/$name.$run" 2> "$out/err/$name.$run")
    rc=$?
    set -e
    echo "$rc" > "$out/rc/$name.$run"
  done
}
export -f run_unit
export out tool flags timeout
(cd "$out/units" && ls | LC_ALL=C sort | xargs -P "$jobs" -I{} bash -c 'run_unit "$@"' _ {})

bad=0 total=0
printf '%-52s %4s %9s %9s %7s\n' unit exit sanitizer identical syntax
while read -r h; do
  name=$(echo "$h" | tr '/.' '__')
  rc=$(cat "$out/rc/$name.1") rc2=$(cat "$out/rc/$name.2")
  san=no same=yes
  grep -qs 'Sanitizer\|runtime error' "$out/err/$name.1" "$out/err/$name.2" && san=yes
  cmp -s <(sed '1d; /^SM /d' "$out/db1/$name.vdb") <(sed '1d; /^SM /d' "$out/db2/$name.vdb") || same=no
  syntax=$(grep -c 'syntax error' "$out/msg/$name.1" || true)
  total=$((total + syntax))
  [ "$rc" = 0 ] && [ "$rc2" = 0 ] && [ $san = no ] && [ $same = yes ] || bad=1
  printf '%-52s %4s %9s %9s %7s\n' "$h" "$rc" "$san" "$same" "$syntax"
done < "$out/headers.txt"
echo "syntax errors in all: $total; output in $out"
exit $bad
