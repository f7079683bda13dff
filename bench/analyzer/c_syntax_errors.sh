#!/bin/bash
# Syntax errors of velmor-nolk on the kernel's C, counted the way the
# real-code issue counts them: only over the files that gcc accepts with the
# same flags. Not part of make check: it needs the prepared kernel tree
# (../preprocessor/real_trees.sh prepare) and some minutes.
#
#   c_syntax_errors.sh TOOL DIR... [-- OUT]
#
# TOOL is velmor-nolk (any build); DIR are directories of the kernel tree
# (mm, kernel, lib). Every .c file below them runs once through
# "gcc -fsyntax-only -std=gnu11" with the kernel's own flags (the gcc_flags
# of ../preprocessor/throughput.sh) and once through TOOL with the flags of
# "real_trees.sh flags kernel" and -warn -pstats, one process per file under
# a time limit ($SWEEP_TIMEOUT seconds, default 300), $SWEEP_JOBS at a time
# (default 4). Over the files gcc accepts it prints:
#   - the files, and those with at least one "syntax error" line (share);
#   - the "symbols skipped" per 1,000 lines processed;
#   - the files with "memory exhausted" and with "abandoning template
#     arguments";
#   - the places (file and line) of the commonest syntax errors and of the
#     commonest minor syntax problems, with how many files show each;
#   - per file its syntax errors, minor problems and skipped symbols.
# OUT (default $VELMOR_REAL_TREES/c-syntax-N) keeps per file gcc's and the
# tool's output and exit status.
set -e
trees=${VELMOR_REAL_TREES:-$HOME/velmor-real-trees}
kernel=$trees/linux-source-6.1
timeout=${SWEEP_TIMEOUT:-300}
jobs=${SWEEP_JOBS:-4}
here=$(cd "$(dirname "$0")" && pwd)

die() { echo "c_syntax_errors.sh: $*" >&2; exit 1; }

tool=${1:-}
[ -n "$tool" ] && [ -x "$tool" ] || die "usage: c_syntax_errors.sh TOOL DIR... [-- OUT] (TOOL: an executable velmor-nolk)"
tool=$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")
shift
dirs=()
out=
while [ $# -gt 0 ]; do
  if [ "$1" = -- ]; then out=${2:-}; break; fi
  dirs+=("$1")
  shift
done
[ ${#dirs[@]} -gt 0 ] || die "no directory of the kernel tree given"
[ -f "$kernel/.prepared" ] || die "no prepared kernel tree in $kernel: run ../preprocessor/real_trees.sh prepare"
[ -n "$out" ] || out=$(unused_out c-syntax)
mkdir -p "$out/files"
out=$(cd "$out" && pwd)

nolk_flags=$("$here/../preprocessor/real_trees.sh" flags kernel)
# The same as ../preprocessor/throughput.sh's gcc_flags, with -fsyntax-only.
gcc_flags="-nostdinc -I./arch/x86/include -I./arch/x86/include/generated -I./include
  -I./arch/x86/include/uapi -I./arch/x86/include/generated/uapi -I./include/uapi
  -I./include/generated/uapi -include ./include/linux/compiler-version.h
  -include ./include/linux/kconfig.h -include ./include/linux/compiler_types.h
  -D__KERNEL__ -std=gnu11 -m64 -mcmodel=kernel -fno-PIE -fsyntax-only"

run_one() {
  local file=$1 name
  name=$out/files/$(echo "$file" | tr '/' '%')
  set +e
  timeout "$timeout" gcc $gcc_flags "$file" > "$name.gcc" 2>&1
  echo $? > "$name.gccrc"
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 \
    timeout "$timeout" "$tool" -warn -pstats -o/dev/null $nolk_flags "$file" > "$name.out" 2>&1
  echo $? > "$name.rc"
}
export -f run_one
export out tool timeout gcc_flags nolk_flags

(cd "$kernel" && find "${dirs[@]}" -name '*.c' | LC_ALL=C sort) > "$out/list"
(cd "$kernel" && nice -n 10 xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} < "$out/list")

# The statistics print counts above 999 as "167K": read back as thousands.
awk -v out="$out" -v kernel="$kernel/" '
  function count(text) { if (text ~ /K$/) return substr(text, 1, length(text) - 1) * 1000
                         if (text ~ /M$/) return substr(text, 1, length(text) - 1) * 1000000
                         return text + 0 }
  {
    file = $0; name = file; gsub("/", "%", name); base = out "/files/" name
    getline rc < (base ".gccrc"); close(base ".gccrc")
    if (rc != 0) next
    accepted++; errors = 0; minor = 0; skipped = 0
    while ((getline line < (base ".out")) > 0) {
      if (line ~ /: syntax error at /) {
        errors++; place = line; sub(/: syntax error at .*/, "", place); sub(kernel, "", place)
        if (!((place, file) in seen_e)) { seen_e[place, file] = 1; places_e[place]++ }
      } else if (line ~ /minor syntax problem/) {
        minor++; place = line; sub(/: warning - minor syntax problem.*/, "", place); sub(kernel, "", place)
        if (!((place, file) in seen_m)) { seen_m[place, file] = 1; places_m[place]++ }
      } else if (line ~ / lines processed/) {
        split(line, w, " "); for (i = 2; i in w; i++) if (w[i] == "lines") lines += count(w[i - 1])
      } else if (line ~ / symbols skipped/) {
        split(line, w, " "); for (i = 2; i in w; i++) if (w[i] == "symbols") skipped = count(w[i - 1])
      }
      if (line ~ /memory exhausted/) mem[file] = 1
      if (line ~ /abandoning template arguments/) abandon[file] = 1
    }
    close(base ".out")
    total_skipped += skipped
    if (errors) with_errors++
    per_file[file] = errors " " minor " " skipped
  }
  END {
    printf "gcc accepts %d of %d files\n", accepted, NR
    printf "with a syntax error: %d (%.1f%%)\n", with_errors, accepted ? 100 * with_errors / accepted : 0
    printf "symbols skipped: %d in %d lines processed, %.3f per 1,000 lines\n", total_skipped, lines,
           lines ? 1000 * total_skipped / lines : 0
    printf "memory exhausted: %d files; abandoning template arguments: %d files\n", length(mem), length(abandon)
    print "commonest syntax errors (files, place):"
    for (p in places_e) print places_e[p] "\t" p | "sort -k1,1nr -k2 | head -20 | sed \"s/^/  /\""
    close("sort -k1,1nr -k2 | head -20 | sed \"s/^/  /\"")
    print "commonest minor syntax problems (files, place):"
    for (p in places_m) print places_m[p] "\t" p | "sort -k1,1nr -k2 | head -20 | sed \"s/^/  /\""
    close("sort -k1,1nr -k2 | head -20 | sed \"s/^/  /\"")
    print "per file (syntax errors, minor problems, symbols skipped):"
    for (f in per_file) print "  " f " " per_file[f] | "LC_ALL=C sort"
  }' "$out/list" | tee "$out/summary"
