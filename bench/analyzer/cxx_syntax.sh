#!/bin/bash
# Syntax errors on real C++: every standard header of libstdc++ (the names
# without extension under /usr/include/c++/12) and the Boost units of
# bench/preprocessor/real_trees.sh prepare, each one .cpp, analysed as
# cxx_headers.sh does (-c11 -gnu, g++'s system include directories, forced
# includes of `g++ -std=c++11 -dM -E` and of the two shims). Each unit also
# goes through `g++ -std=c++11 -fsyntax-only`; only the units g++ accepts
# count. Not part of make check.
#
#   cxx_syntax.sh TOOL [OUT]
#
# Prints per tree (libstdc++, Boost): the units g++ accepts, the share of
# them with at least one "syntax error" line, the syntax errors, the lines
# processed, the "symbols skipped" per 1,000 lines, and the units with
# "memory exhausted" and with "abandoning template arguments"; then the
# commonest first errors (file, line and token of each unit's first syntax
# error). OUT (default a new temporary directory, kept) holds the units, the
# messages and g++'s verdicts; a rerun into the same OUT reuses the
# verdicts. SWEEP_JOBS (default 4) processes at a time, SWEEP_TIMEOUT
# (default 300) seconds per unit.
set -eu
tool=${1:?usage: cxx_syntax.sh TOOL [OUT]}
out=${2:-$(mktemp -d /tmp/cxx-syntax-XXXXXX)}
trees=${VELMOR_REAL_TREES:-$HOME/velmor-real-trees}
timeout=${SWEEP_TIMEOUT:-300}
jobs=${SWEEP_JOBS:-4}
here=$(cd "$(dirname "$0")" && pwd)
pp=$here/../preprocessor
libdir=/usr/include/c++/12
[ -x "$tool" ] || { echo "cxx_syntax.sh: no tool $tool" >&2; exit 2; }
tool=$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")
[ -d "$trees/boost-units" ] || { echo "cxx_syntax.sh: run real_trees.sh prepare first" >&2; exit 2; }
mkdir -p "$out/units" "$out/msg" "$out/gxx"
out=$(cd "$out" && pwd)

for h in $(cd "$libdir" && ls -p | grep -v / | grep -v '\.'); do
  printf '#include <%s>\n' "$h" > "$out/units/lib_$h.cpp"
done
for u in "$trees"/boost-units/*.cpp; do cp "$u" "$out/units/"; done

g++ -std=c++11 -dM -E -x c++ /dev/null | LC_ALL=C sort > "$out/gcc-cxx11-predefs.h"
flags="-c11 -gnu -inc$out/gcc-cxx11-predefs.h -inc$pp/gnu_builtins_shim.h -inc$pp/gnu_spellings.h"
for d in $(g++ -v -E -x c++ /dev/null 2>&1 |
           sed -n '/#include <...> search starts here:/,/End of search list/p' | sed '1d;$d'); do
  flags="$flags -S$d"
done

run_unit() {
  local n=${1%.cpp}
  cd "$out/units" || return
  # g++'s verdict does not change with the tool: a rerun into the same OUT keeps it.
  if [ ! -s "$out/gxx/$n" ]; then
    if timeout "$timeout" g++ -std=c++11 -fsyntax-only "$1" > /dev/null 2>&1; then echo ok; else echo fail; fi \
      > "$out/gxx/$n"
  fi
  # shellcheck disable=SC2086
  timeout "$timeout" "$tool" -warn -pstats $flags -o/dev/null "$1" > "$out/msg/$n" 2>&1 || true
}
export -f run_unit
export out tool flags timeout
(cd "$out/units" && ls | LC_ALL=C sort | xargs -P "$jobs" -I{} bash -c 'run_unit "$@"' _ {})

for tree in lib boost; do
  files=0 witherr=0 errs=0 lines=0 skipped=0 mem=0 abandon=0
  : > "$out/first-$tree"
  for g in "$out"/gxx/*; do
    n=$(basename "$g")
    case $n in lib_*) t=lib ;; *) t=boost ;; esac
    [ "$t" = "$tree" ] && [ "$(cat "$g")" = ok ] || continue
    m=$out/msg/$n
    files=$((files + 1))
    se=$(grep -c 'syntax error' "$m" || true)
    errs=$((errs + se))
    [ "$se" -gt 0 ] && witherr=$((witherr + 1))
    l=$(sed -n 's/.* includes, \([0-9]*\) lines processed.*/\1/p' "$m"); lines=$((lines + ${l:-0}))
    s=$(sed -n 's/.* \([0-9]*\) symbols skipped.*/\1/p' "$m"); skipped=$((skipped + ${s:-0}))
    grep -q 'memory exhausted' "$m" && mem=$((mem + 1))
    grep -q 'abandoning template arguments' "$m" && abandon=$((abandon + 1))
    grep -m1 'syntax error' "$m" | sed 's/ - input ignored.*//' >> "$out/first-$tree" || true
  done
  name=$([ $tree = lib ] && echo libstdc++ || echo Boost)
  awk -v t="$name" -v f=$files -v w=$witherr -v e=$errs -v l=$lines -v s=$skipped -v m=$mem -v a=$abandon \
    'BEGIN { printf "%s: %d units accepted by g++, %d with a syntax error (%.1f%%), %d syntax errors, " \
             "%d lines, %d symbols skipped (%.1f per 1,000 lines), memory exhausted %d, abandoning %d\n",
             t, f, w, f ? 100 * w / f : 0, e, l, s, l ? 1000 * s / l : 0, m, a }'
  echo "  commonest first errors:"
  sort "$out/first-$tree" | uniq -c | sort -rn | head -10 | sed 's/^/  /'
done
echo "output in $out"
