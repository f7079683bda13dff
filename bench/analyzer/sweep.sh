#!/bin/bash
# The whole C/C++ analyzer over code nobody on the team wrote, one tree at a
# time. Not part of make check: it needs the prepared trees (several GB), the
# Debian packages below and from minutes to hours.
#
#   sweep.sh prepare                   real_trees.sh prepare, then binutils and the libstdc++ units
#   sweep.sh files TREE                the tree's sources, one "DIR FILE" a line
#   sweep.sh flags TREE [DIR]          velmor-nolk's arguments for a source of TREE in DIR
#   sweep.sh gccflags TREE [DIR]       gcc's arguments for the same source
#   sweep.sh run TREE TOOL [OUT]       velmor-nolk over TREE, then the summary
#   sweep.sh gcc TREE [OUT]            gcc -fsyntax-only over TREE: which files a compiler accepts
#   sweep.sh report TREE OUT           summary, rates and the commonest syntax-error sites
#   sweep.sh compare OUT1 OUT2         two runs of one tree: databases, flow and metrics files
#   sweep.sh determinism TREE TOOL [OUT]  two runs and a run with -cwd from elsewhere, compared
#   sweep.sh together TREE TOOL [OUT]  every source into one database directory, then one load
#
# TREE is one of
#   kernel     every .c of the kernel's mm/, kernel/ and lib/ (real_trees.sh flags kernel)
#   mm         every .c of the kernel's mm/ (the same flags)
#   binutils   every .c of bfd/, binutils/ and opcodes/ of Debian's binutils-source, configured
#              with its own configure; per directory the include paths and macros "make V=1" gave
#   libstdcxx  every standard header of /usr/include/c++/12 included from one .cpp, -c11
#   boost      the Boost units of real_trees.sh prepare, -c11
# The C++ trees get g++'s system directories and the macros "g++ -std=c++11 -dM -E"
# predefines; every tree gets the forced includes of bench/preprocessor (gcc's
# built-in #if questions answered "no", the GNU spellings of keywords).
#
# run: one velmor-nolk process per source, in the source's directory, under
# a time limit ($SWEEP_TIMEOUT seconds, default 300; a file that exceeds it
# is a hang), $SWEEP_JOBS at a time (default 4), with -pstats -genvdb
# -genflow -genqcf into scratch directories of its own. Per file OUT/files/
# NAME/ keeps the messages (out), standard error (err), the exit status (rc),
# the names of flow and metrics files that are not one well-formed Tcl list
# (badlists) and checksums of every file written (sums; the metrics files'
# header time blanked). With SWEEP_LOAD=1 each database is loaded with
# tools/vdb_load_check.tcl and the shipped schema ($SWEEP_REPO names
# libvelmorrepo.so, default the one of build/release), its output in load
# and its status in loadrc. The written files are removed afterwards unless
# SWEEP_KEEP=1 (the metrics files then with their header time blanked).
# With SWEEP_CWD=1 each process starts in a scratch directory and is given
# the source's directory with -cwd instead. With SWEEP_ONLY=REGEX only the
# sources whose "DIR FILE" line matches run; with SWEEP_LIST=FILE only those
# whose line FILE holds, whole (a sample: "sweep.sh files TREE" filtered,
# every 10th line, say), both when both are set. OUT defaults to
# $VELMOR_REAL_TREES/sweeps/TREE-N.
#
# together: the way a project is analysed: every source of TREE (SWEEP_ONLY
# and SWEEP_LIST as for run), one after another, into the one database
# directory OUT/db (the analyzer appends each compilation to its loading
# list), with the time limit and the source's directory as for run; then
# that directory loaded at once with tools/vdb_load_check.tcl -all and the
# shipped schema. OUT/rcs keeps each source's exit status, OUT/load the
# load's output; the failure lines are counted by kind. SWEEP_OPTIONS adds
# options to every compilation (-msrc, say). With SWEEP_PER_DIR=1 one
# process per directory of the tree's sources analyses all of them (as a
# build that gives a directory's sources one command line would), in the
# directories' byte order, under the time limit times their count; OUT/rcs
# then keeps each directory's exit status.
#
# gcc: gcc -fsyntax-only (g++ -std=c++11 for the C++ trees; the kernel with
# -std=gnu11) with the same include paths, macros and forced includes, less
# the forced includes that tell the analyzer what gcc knows by itself; the
# exit status goes to OUT/files/NAME/gccrc. Run it into the OUT of a run.
#
# report: files, lines processed, crashes (exit status other than 0 and the
# time limit's), hangs, files with a sanitizer report, flow and metrics files
# that are no Tcl list, load failures, the flow files, their "Function"
# nodes and the metrics files written, the syntax-error lines; then over the files gcc accepted the
# rates: the share with at least one "syntax error" line, the "symbols
# skipped" per 1,000 lines processed, the files with "memory exhausted" and
# with "abandoning template arguments for"; then the commonest syntax-error
# sites (the token, a site, the source line there) into OUT/sites.
set -e
here=$(cd "$(dirname "$0")" && pwd)
repo_root=$(cd "$here/../.." && pwd)
pp=$here/../preprocessor
timeout=${SWEEP_TIMEOUT:-300}
jobs=${SWEEP_JOBS:-4}

die() { echo "sweep.sh: $*" >&2; exit 1; }

. "$here/../trees.sh"
kernel=$trees/linux-source-6.1
binutils=$trees/binutils-2.40
stdcxx_dir=/usr/include/c++/12

# --- preparing the trees --------------------------------------------------

install_packages() {
  local missing="" p as_root=""
  for p in binutils-source universal-ctags tcl8.6 texinfo; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  echo "installing:$missing"
  [ "$(id -u)" = 0 ] || as_root=sudo
  $as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq $missing >/dev/null
}

# binutils is configured in its source tree and built once: the build makes
# the generated headers (bfd.h, targmatch.h, ...) and its "make V=1" log
# gives each directory's compiler command line. What the analyzer needs of
# it, the -I and -D words (and -include, none so far), is kept per directory
# in binutils-flags/DIR.
prepare_binutils() {
  local d
  if [ ! -f "$binutils/.prepared" ]; then
    rm -rf "$binutils"
    tar -C "$trees" -xf /usr/src/binutils/binutils-2.40.tar.xz
    (cd "$binutils" && ./configure --disable-nls --disable-werror --disable-gdb --disable-gdbserver \
       --disable-sim --disable-gprof --disable-gprofng --disable-gold --disable-ld --disable-gas \
       --disable-libctf > "$trees/binutils-configure.log" 2>&1)
    make -C "$binutils" -j"$jobs" V=1 all-binutils > "$trees/binutils-make.log" 2>&1
    touch "$binutils/.prepared"
  fi
  mkdir -p "$trees/binutils-flags"
  for d in bfd binutils opcodes; do
    binutils_flags_of "$d" > "$trees/binutils-flags/$d"
  done
}

# The -I, -D and -include words of the compilations of .c files in
# directory DIR of the make log (which names the directory each command runs
# in with "Entering directory"), the set most of them use; the shell's
# quoting of the words is undone as the shell would (python's shlex).
binutils_flags_of() {
  awk -v want="$binutils/$1" '
    /Entering directory/ { d = $NF; gsub(/[\047`]/, "", d); next }
    d == want && / -c / && /\.c( |$)/ && ($1 == "gcc" || $1 ~ /libtool/) { sub(/^.*gcc /, ""); print }' \
    "$trees/binutils-make.log" |
    python3 -c '
import shlex, sys, collections
sets = collections.Counter()
for line in sys.stdin:
    words, out, i = shlex.split(line), [], 0
    while i < len(words):
        if words[i] == "-include":
            out += ["-include", words[i + 1]]; i += 1
        elif words[i][:2] in ("-I", "-D"):
            out.append(words[i])
        i += 1
    sets[" ".join(out)] += 1
if sets:
    print(sets.most_common(1)[0][0])'
}

prepare_stdcxx() {
  local h
  rm -rf "$trees/libstdcxx-units"
  mkdir -p "$trees/libstdcxx-units"
  for h in $(cd "$stdcxx_dir" && find . -maxdepth 1 -type f ! -name '*.*' | sed 's|^\./||' | LC_ALL=C sort); do
    printf '#include <%s>\n' "$h" > "$trees/libstdcxx-units/$h.cpp"
  done
  g++ -std=c++11 -dM -E -x c++ /dev/null | LC_ALL=C sort > "$trees/gcc-cxx11-predefs.h"
}

prepare() {
  outside_repo
  # The kernel and the Boost units: real_trees.sh rewrites the units every
  # time, which would disturb a sweep of another user of the same trees.
  if [ ! -f "$kernel/.prepared" ] || [ ! -f "$trees/boost-headers.txt" ]; then "$pp/real_trees.sh" prepare; fi
  install_packages
  prepare_binutils
  prepare_stdcxx
  echo "prepared: $binutils ($(files binutils | wc -l) files)," \
       "$(ls "$trees/libstdcxx-units" | wc -l) libstdc++ units"
}

# --- the trees: sources and flags -----------------------------------------

root_of() {
  case $1 in
    kernel|mm) echo "$kernel" ;;
    binutils) echo "$binutils" ;;
    libstdcxx) echo "$trees/libstdcxx-units" ;;
    boost) echo "$trees/boost-units" ;;
    *) die "unknown tree $1 (kernel, mm, binutils, libstdcxx, boost)" ;;
  esac
}

files() {
  local d
  case $1 in
    kernel) (cd "$kernel" && find mm kernel lib -name '*.c' | LC_ALL=C sort | sed 's/^/. /') ;;
    mm) (cd "$kernel" && find mm -name '*.c' | LC_ALL=C sort | sed 's/^/. /') ;;
    binutils)
      for d in bfd binutils opcodes; do
        (cd "$binutils/$d" && find . -maxdepth 1 -name '*.c' | sed 's|^\./||' | LC_ALL=C sort | sed "s|^|$d |")
      done ;;
    libstdcxx) (cd "$trees/libstdcxx-units" && ls *.cpp | LC_ALL=C sort | sed 's/^/. /') ;;
    boost) (cd "$trees/boost-units" && ls *.cpp | LC_ALL=C sort | sed 's/^/. /') ;;
    *) root_of "$1" > /dev/null ;;
  esac
}

system_dirs() {
  "$1" -v -E -x "$2" /dev/null 2>&1 |
    sed -n '/#include <...> search starts here:/,/End of search list/p' | sed '1d;$d'
}

# The analyzer's arguments. binutils: the forced includes describe gcc, then
# the system directories, then the directory's own words (-include FILE as
# -incFILE).
flags() {
  local tree=$1 dir=${2:-.} d
  case $tree in
    kernel|mm) "$pp/real_trees.sh" flags kernel ;;
    binutils)
      [ -f "$trees/binutils-flags/$dir" ] || die "no flags for binutils/$dir: run sweep.sh prepare"
      printf '%s' "-gnu -inc$trees/gcc-c-predefs.h -inc$pp/gnu_builtins_shim.h -inc$pp/gnu_spellings.h"
      for d in $(system_dirs gcc c); do printf ' -S%s' "$d"; done
      printf ' %s\n' "$(sed 's/-include /-inc/g' "$trees/binutils-flags/$dir")" ;;
    libstdcxx|boost)
      printf '%s' "-c11 -gnu -inc$trees/gcc-cxx11-predefs.h -inc$pp/gnu_builtins_shim.h -inc$pp/gnu_spellings.h"
      for d in $(system_dirs g++ c++); do printf ' -S%s' "$d"; done
      echo ;;
    *) root_of "$tree" > /dev/null ;;
  esac
}

# gcc's arguments: the kernel's (-nostdinc, its -I, forced includes and
# macros, the dialect and the code model its headers test), binutils' words
# from its make log, g++ in C++11 for the C++ trees (its own system
# directories, as the analyzer's -S words name them).
gccflags() {
  local tree=$1 dir=${2:-.}
  case $tree in
    kernel|mm)
      echo "gcc -fsyntax-only -std=gnu11 -nostdinc -I./arch/x86/include -I./arch/x86/include/generated" \
           "-I./include -I./arch/x86/include/uapi -I./arch/x86/include/generated/uapi -I./include/uapi" \
           "-I./include/generated/uapi -include ./include/linux/compiler-version.h" \
           "-include ./include/linux/kconfig.h -include ./include/linux/compiler_types.h -D__KERNEL__" \
           "-m64 -mcmodel=kernel -fno-PIE" ;;
    binutils) echo "gcc -fsyntax-only $(cat "$trees/binutils-flags/$dir")" ;;
    libstdcxx|boost) echo "g++ -fsyntax-only -std=c++11" ;;
    *) root_of "$tree" > /dev/null ;;
  esac
}

# The sources SWEEP_ONLY (an extended regular expression over the "DIR
# FILE" lines) and SWEEP_LIST (a file of such lines) select; all when
# neither is set.
only() {
  if [ -n "${SWEEP_LIST:-}" ]; then
    [ -r "$SWEEP_LIST" ] || die "no list $SWEEP_LIST (SWEEP_LIST)"
    grep -Fx -f "$SWEEP_LIST" | grep -E -- "${SWEEP_ONLY:-.}" || true
  else
    grep -E -- "${SWEEP_ONLY:-.}" || true
  fi
}

# --- one source -----------------------------------------------------------

# The checks of the files one process wrote, in tclsh: every flow and
# metrics file must be one complete Tcl text that llength takes as a list.
list_check_script() {
  cat <<'TCL'
foreach name $argv {
  set f [open $name r]
  fconfigure $f -translation binary
  set text [read $f]
  close $f
  if {![info complete $text] || [catch {llength $text}]} { puts $name }
}
TCL
}

# Checksums of what one process wrote: database and flow files as they
# are; metrics files with the time in their headers blanked (blanked in
# place, as the files are scratch); and the database files once more under
# dbt/ with their file times ("SM" records) blanked: a database records the
# modification time of every directory on a source's path, which changes
# whenever anything is made in one of them (a sweep's own output under
# $VELMOR_REAL_TREES, say).
written_sums() {
  local d=$1
  (cd "$d" && find qcf -type f | xargs -r -d '\n' sed -i -E \
     's/^(\{+QualityCheck [0-9]+ "[^"]*") "[^"]*"/\1 "-"/')
  rm -rf "$d/dbt"
  cp -r "$d/db" "$d/dbt"
  (cd "$d" && find dbt -type f | xargs -r -d '\n' sed -i -E 's/^SM .*/SM -/')
  (cd "$d" && find db dbt flow qcf -type f | LC_ALL=C sort | xargs -r -d '\n' md5sum)
  rm -rf "$d/dbt"
}

run_one() {
  local tool=$1 out=$2 tree=$3 dir=$4 file=$5 name d rc start flags
  name=$(echo "$dir/$file" | sed 's|^\./||' | tr '/' '%')
  d=$out/files/$name
  rm -rf "$d"
  mkdir -p "$d/db" "$d/flow" "$d/qcf"
  flags=$(cat "$out/flags/dir_$dir")
  set +e
  if [ "${SWEEP_CWD:-0}" = 1 ]; then
    start=$(mktemp -d)
    # shellcheck disable=SC2086
    (cd "$start" && ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
      timeout "$timeout" "$tool" -cwd"$(root_of "$tree")/$dir" -pstats -genvdb"$d/db" -genflow"$d/flow" \
      -genqcf"$d/qcf" $flags "$file" > "$d/out" 2> "$d/err")
    rc=$?
    rmdir "$start"
  else
    # shellcheck disable=SC2086
    (cd "$(root_of "$tree")/$dir" && ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 \
      UBSAN_OPTIONS=print_stacktrace=1 timeout "$timeout" "$tool" -pstats -genvdb"$d/db" \
      -genflow"$d/flow" -genqcf"$d/qcf" $flags "$file" > "$d/out" 2> "$d/err")
    rc=$?
  fi
  set -e
  echo "$rc" > "$d/rc"
  (cd "$d" && find flow qcf -type f | LC_ALL=C sort | xargs -r -d '\n' tclsh8.6 "$out/list_check.tcl") \
    > "$d/badlists"
  written_sums "$d" > "$d/sums"
  (cd "$d" && echo "$(find flow -type f | wc -l) $(find flow -type f -exec cat {} + | grep -o '{Function ' | wc -l)" \
     "$(find qcf -type f | wc -l)") > "$d/written"
  if [ "${SWEEP_LOAD:-0}" = 1 ]; then
    set +e
    tclsh8.6 "$repo_root/tools/vdb_load_check.tcl" "$repo" "$repo_root/app/repository/schema/velmor.schema" \
      "$d/db" > "$d/load" 2>&1
    echo $? > "$d/loadrc"
    set -e
  fi
  [ "${SWEEP_KEEP:-0}" = 1 ] || rm -rf "$d/db" "$d/flow" "$d/qcf"
}

gcc_one() {
  local out=$1 tree=$2 dir=$3 file=$4 name rc
  name=$(echo "$dir/$file" | sed 's|^\./||' | tr '/' '%')
  mkdir -p "$out/files/$name"
  set +e
  # shellcheck disable=SC2046
  (cd "$(root_of "$tree")/$dir" && timeout "$timeout" $(cat "$out/gccflags/dir_$dir") "$file" \
     > "$out/files/$name/gccout" 2>&1)
  rc=$?
  set -e
  echo "$rc" > "$out/files/$name/gccrc"
}

# The directories of a tree's sources, each with its flags written once.
write_flags() {
  local tree=$1 out=$2 kind=$3 dir
  mkdir -p "$out/$kind"
  for dir in $(files "$tree" | cut -d' ' -f1 | LC_ALL=C sort -u); do
    "$kind" "$tree" "$dir" > "$out/$kind/dir_$dir"
  done
}

new_out() { unused_out "sweeps/$1"; }

run() {
  local tree=$1 tool=$2 out=$3
  [ -x "$tool" ] || die "no tool $tool"
  tool=$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")
  root_of "$tree" > /dev/null
  [ -d "$(root_of "$tree")" ] || die "no tree $(root_of "$tree"): run sweep.sh prepare"
  command -v tclsh8.6 > /dev/null || die "tclsh8.6 is missing"
  repo=${SWEEP_REPO:-$repo_root/build/release/app/repository/tcl/libvelmorrepo.so}
  if [ "${SWEEP_LOAD:-0}" = 1 ]; then [ -f "$repo" ] || die "no $repo (SWEEP_REPO)"; fi
  [ -n "$out" ] || out=$(new_out "$tree")
  mkdir -p "$out/files"
  out=$(cd "$out" && pwd)
  list_check_script > "$out/list_check.tcl"
  write_flags "$tree" "$out" flags
  echo "$tool" > "$out/tool"
  export -f run_one written_sums root_of
  export timeout kernel binutils trees repo repo_root
  files "$tree" | only | nice -n 10 xargs -P "$jobs" -L1 bash -c 'run_one "$@"' _ "$tool" "$out" "$tree"
  report "$tree" "$out"
}

gcc_mark() {
  local tree=$1 out=$2
  [ -n "$out" ] || die "usage: sweep.sh gcc TREE OUT (the OUT of a run)"
  mkdir -p "$out/files"
  out=$(cd "$out" && pwd)
  write_flags "$tree" "$out" gccflags
  export -f gcc_one root_of
  export timeout kernel binutils trees
  files "$tree" | only | nice -n 10 xargs -P "$jobs" -L1 bash -c 'gcc_one "$@"' _ "$out" "$tree"
  echo "$tree: $(cat "$out"/files/*/gccrc | grep -cx 0) of $(ls "$out"/files/*/gccrc | wc -l) files accepted by gcc"
}

# --- the figures ----------------------------------------------------------

# Per file one line: name, exit status, gcc's exit status (- when not
# marked), lines processed, symbols skipped, syntax-error lines, and 0/1 for
# memory exhausted, abandoned template arguments, sanitizer report, bad list,
# load failure (- when not loaded), flow files, Function nodes in them,
# metrics files.
per_file() {
  local out=$1
  (cd "$out/files" && ls) | awk -v base="$out/files" '
    function first(path,   l) { l = "-"; if ((getline l < path) <= 0) l = "-"; close(path); return l }
    function count(path, re,   l, n) { n = 0; while ((getline l < path) > 0) if (l ~ re) n++; close(path); return n }
    { d = base "/" $0; rc = first(d "/rc"); if (rc == "-") next
      written = first(d "/written"); if (written == "-") written = "0 0 0"
      lines = skipped = syntax = mem = tmpl = 0
      while ((getline l < (d "/out")) > 0) {
        if (l ~ / lines processed,/) {
          nw = split(l, w, " ")
          for (i = 2; i <= nw; i++) if (w[i] == "lines" && w[i + 1] == "processed,") {
            v = w[i - 1]; if (v ~ /K$/) { sub(/K$/, "", v); v *= 1000 }; lines = v }
        }
        if (l ~ / symbols skipped$/) { nw = split(l, w, " "); skipped = w[nw - 2] }
        if (l ~ /syntax error/) syntax++
        if (l ~ /memory exhausted/) mem = 1
        if (l ~ /abandoning template arguments for/) tmpl = 1
      }
      close(d "/out")
      printf "%s %s %s %d %d %d %d %d %d %d %s %s\n", $0, rc, first(d "/gccrc"), lines, skipped, syntax, mem, tmpl,
             (count(d "/err", "Sanitizer|runtime error") > 0), (count(d "/badlists", ".") > 0), first(d "/loadrc"), written
    }'
}

report() {
  local tree=$1 out=$2
  [ -d "$out/files" ] || die "usage: sweep.sh report TREE OUT"
  out=$(cd "$out" && pwd)
  per_file "$out" > "$out/per-file"
  awk -v tree="$tree" '
    { files++; lines += $4
      if ($2 == 124) hung++; else if ($2 != 0) crashed++
      san += $9; bad += $10; if ($11 != "-") { loaded++; if ($11 != 0) loadfail++ }
      flow += $12; nodes += $13; qcf += $14; syn += $6; if ($6 > 0) synfiles++
      if ($3 == "-") next
      marked++
      if ($3 != 0) next
      acc++; alines += $4; askipped += $5; if ($6 > 0) asyn++; amem += $7; atmpl += $8 }
    END {
      printf "%s: %d files, %d lines processed, %d crashed, %d hung, %d with sanitizer reports,", tree, files, lines, crashed, hung, san
      printf " %d with flow or metrics files that are no Tcl list", bad
      if (loaded) printf ", %d of %d databases failed to load", loadfail, loaded
      printf "\n"
      printf "written: %d flow files with %d Function nodes, %d metrics files;", flow, nodes, qcf
      printf " %d syntax-error lines in %d files\n", syn, synfiles
      if (marked) {
        printf "accepted by gcc: %d of %d; of those %d (%.1f%%) with a syntax error, %.2f symbols skipped per 1,000 lines,",
               acc, marked, asyn, acc ? 100 * asyn / acc : 0, alines ? 1000 * askipped / alines : 0
        printf " %d with \"memory exhausted\", %d with \"abandoning template arguments\"\n", amem, atmpl
      }
    }' "$out/per-file" | tee "$out/summary"
  sites "$tree" "$out" > "$out/sites"
  echo "commonest syntax-error sites (sources that meet each, token, place, source line): $out/sites"
  head -n 12 "$out/sites"
  echo "commonest tokens at syntax errors: $out/site-tokens"
  head -n 8 "$out/site-tokens"
}

# The syntax-error sites: the token and the place of every "syntax error"
# message with the source line there, counted once per source that met it
# (a header line met by many sources is one site); beside them, in
# OUT/site-tokens, the tokens with the number of (source, site) pairs.
sites() {
  local tree=$1 out=$2 root f
  root=$(root_of "$tree")
  for f in "$out"/files/*; do
    [ -f "$f/out" ] || continue
    if [ -f "$f/gccrc" ] && [ "$(cat "$f/gccrc")" != 0 ]; then continue; fi
    dir=$(echo "${f##*/}" | sed 's|%.*||')
    [ -d "$root/$dir" ] && [ "$tree" = binutils ] || dir=.
    awk -v dir="$dir" '
      match($0, /^[^,]+, [0-9]+: (error - )?syntax error (at|near symbol) /) {
        head = substr($0, 1, RLENGTH); tok = substr($0, RLENGTH + 1); sub(/ - input ignored.*$/, "", tok)
        file = head; sub(/, [0-9]+:.*$/, "", file); line = head; sub(/^[^,]+, /, "", line); sub(/:.*$/, "", line)
        print dir "\t" file "\t" line "\t" tok }' "$f/out" | LC_ALL=C sort -u
  done | (cd "$root" && awk -F'\t' '
    { path = ($2 ~ /^\//) ? $2 : $1 "/" $2
      count[$4 "\t" path ":" $3]++; bytoken[$4]++ }
    END {
      for (s in count) print count[s] "\t" s
      for (t in bytoken) printf "token %6d  %s\n", bytoken[t], t > "/dev/stderr" }' 2> "$out/site-tokens" |
    LC_ALL=C sort -t"$(printf '\t')" -k1,1nr -k2 | head -n 200 | awk -F'\t' '
    # The source line of each site, every file read once.
    { path = $3; sub(/:[0-9]+$/, "", path); line = $3; sub(/^.*:/, "", line)
      row[NR] = $0; at[NR] = path SUBSEP line; want[path, line] = 1; file[path] = 1 }
    END {
      for (p in file) {
        n = 0
        while ((getline l < p) > 0) if ((p, ++n) in want) { gsub(/[ \t]+/, " ", l); sub(/^ /, "", l); text[p, n] = substr(l, 1, 100) }
        close(p)
      }
      for (i = 1; i <= NR; i++) { split(row[i], r, "\t"); printf "%6d  %-14s %-50s %s\n", r[1], r[2], r[3], text[at[i]] }
    }')
  LC_ALL=C sort -k2,2nr -o "$out/site-tokens" "$out/site-tokens"
}

# Two runs of the same tree (one of them with SWEEP_CWD=1, say): the files
# whose databases, flow or metrics files differ (metrics files beyond the
# header time), and the files whose set of written files differs.
compare() {
  local a=$1 b=$2 name n=0 k
  declare -A differ=([db]=0 [dbt]=0 [flow]=0 [qcf]=0)
  for f in "$a"/files/*/sums; do
    name=$(basename "$(dirname "$f")")
    n=$((n + 1))
    cmp -s "$f" "$b/files/$name/sums" && continue
    for k in db dbt flow qcf; do
      if ! cmp -s <(grep "  $k/" "$f") <(grep "  $k/" "$b/files/$name/sums"); then
        [ $k = db ] || echo "$name: $k differs"
        differ[$k]=$((differ[$k] + 1))
      fi
    done
  done
  echo "$n sources: databases differ for ${differ[db]} (beyond their file times for ${differ[dbt]})," \
       "flow files for ${differ[flow]}, metrics files beyond the header time for ${differ[qcf]}"
  [ "${differ[dbt]}${differ[flow]}${differ[qcf]}" = 000 ]
}

# Two runs of TREE and a third started from a scratch directory with -cwd:
# the second must write byte-identical databases and flow files and metrics
# files that differ only in the time of their headers, the third the same
# databases. OUT receives run1/, run2/ and cwd/.
determinism() {
  local tree=$1 tool=$2 out=$3 status=0
  [ -n "$out" ] || out=$(new_out "$tree-determinism")
  run "$tree" "$tool" "$out/run1"
  run "$tree" "$tool" "$out/run2" > /dev/null
  SWEEP_CWD=1 run "$tree" "$tool" "$out/cwd" > /dev/null
  echo "second run:"
  compare "$out/run1" "$out/run2" || status=1
  echo "run with -cwd from a scratch directory:"
  compare "$out/run1" "$out/cwd" || status=1
  return $status
}

together() {
  local tree=$1 tool=$2 out=$3 dir file flags rc
  [ -x "$tool" ] || die "no tool $tool"
  tool=$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")
  [ -d "$(root_of "$tree")" ] || die "no tree $(root_of "$tree"): run sweep.sh prepare"
  repo=${SWEEP_REPO:-$repo_root/build/release/app/repository/tcl/libvelmorrepo.so}
  [ -f "$repo" ] || die "no $repo (SWEEP_REPO)"
  [ -n "$out" ] || out=$(new_out "$tree-together")
  rm -rf "$out/db"
  mkdir -p "$out/db"
  out=$(cd "$out" && pwd)
  write_flags "$tree" "$out" flags
  : > "$out/rcs"
  if [ "${SWEEP_PER_DIR:-0}" = 1 ]; then
    files "$tree" | only | awk '{ n[$1]++; f[$1] = f[$1] " " $2 } END { for (d in n) print d, n[d] f[d] }' |
      LC_ALL=C sort | while read -r dir count sources; do
      flags=$(cat "$out/flags/dir_$dir")
      set +e
      # shellcheck disable=SC2086
      (cd "$(root_of "$tree")/$dir" && nice -n 10 timeout $((timeout * count)) "$tool" -genvdb"$out/db" $flags \
         ${SWEEP_OPTIONS:-} $sources > /dev/null 2>> "$out/err")
      rc=$?
      set -e
      echo "$dir ($count sources) $rc" >> "$out/rcs"
    done
    echo "$tree: $(wc -l < "$out/rcs") directories into one directory, one process each," \
         "$(awk '$NF != 0' "$out/rcs" | wc -l) with an exit status other than 0"
  else
    files "$tree" | only | while read -r dir file; do
      flags=$(cat "$out/flags/dir_$dir")
      set +e
      # shellcheck disable=SC2086
      (cd "$(root_of "$tree")/$dir" && nice -n 10 timeout "$timeout" "$tool" -genvdb"$out/db" $flags ${SWEEP_OPTIONS:-} "$file" \
         > /dev/null 2>> "$out/err")
      rc=$?
      set -e
      echo "$dir $file $rc" >> "$out/rcs"
    done
    echo "$tree: $(wc -l < "$out/rcs") sources into one directory, $(awk '$3 != 0' "$out/rcs" | wc -l) with an exit status other than 0"
  fi
  set +e
  tclsh8.6 "$repo_root/tools/vdb_load_check.tcl" -all "$repo" "$repo_root/app/repository/schema/velmor.schema" \
    "$out/db" > "$out/load" 2>&1
  set -e
  grep -v '^  ' "$out/load" || true
  # The kind of a failure: the loader's message without the names it gives.
  grep '^  ' "$out/load" | sed -E 's/^  [^:]*: //; s/^(Error in line [0-9]+: [a-z ]+):.*/\1/;
      s/^Error in line [0-9]+/Error in a line/; s/^(Error: (source|target) entity) .* (- .*)$/\1 not found \3/' |
    LC_ALL=C sort | uniq -c | sort -rn
}

case ${1:-} in
  prepare) prepare ;;
  files) files "${2:?usage: sweep.sh files TREE}" ;;
  flags) flags "${2:?usage: sweep.sh flags TREE [DIR]}" "${3:-.}" ;;
  gccflags) gccflags "${2:?usage: sweep.sh gccflags TREE [DIR]}" "${3:-.}" ;;
  run) run "${2:?usage: sweep.sh run TREE TOOL [OUT]}" "${3:?usage: sweep.sh run TREE TOOL [OUT]}" "${4:-}" ;;
  gcc) gcc_mark "${2:?usage: sweep.sh gcc TREE OUT}" "${3:-}" ;;
  report) report "${2:?usage: sweep.sh report TREE OUT}" "${3:?usage: sweep.sh report TREE OUT}" ;;
  determinism) determinism "${2:?usage: sweep.sh determinism TREE TOOL [OUT]}" \
                 "${3:?usage: sweep.sh determinism TREE TOOL [OUT]}" "${4:-}" ;;
  compare) compare "${2:?usage: sweep.sh compare OUT1 OUT2}" "${3:?usage: sweep.sh compare OUT1 OUT2}" ;;
  together) together "${2:?usage: sweep.sh together TREE TOOL [OUT]}" "${3:?usage: sweep.sh together TREE TOOL [OUT]}" \
              "${4:-}" ;;
  *) sed -n '2,/^set -e$/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 2 ;;
esac
