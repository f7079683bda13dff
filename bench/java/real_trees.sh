#!/bin/bash
# Runs velmor-java's token layer over Java code nobody on the team wrote: the
# java.base module of Debian's openjdk-17-source. Not part of make check: it
# needs the package, about 100 MB of disk and a few minutes.
#
#   real_trees.sh prepare              install the package when missing, unpack java.base
#   real_trees.sh sweep TOOL [OUT]     run TOOL over every file of java.base, one file at a time
#                                      (SWEEP_DIRS="java/lang java/util" limits it to those packages)
#   real_trees.sh positions TOOL       check that every identifier read from file text stands
#                                      at its dumped line and column
#   real_trees.sh whole TOOL [OUT [CLASSPATH]]
#                                      TOOL over every file in one invocation: status, reports,
#                                      PACKAGE counts, a checksum of the dump; velmor-java with
#                                      CLASSPATH (a directory or jar, or "jdk": the JDK's java.base
#                                      class files, tools/jdk_classes.sh) given with -cp
#   real_trees.sh count VELMOR_JAVA    velmor-java -maint28 over all files in one invocation
#   real_trees.sh files                print the files of the tree, one a line
#   real_trees.sh jars VELMOR_JAVA [OUT]
#                                      every jar of /usr/share/java on its own, -warn -pimport:
#                                      status, sanitizer reports, "Importing" lines against the
#                                      jar's classes, the version warning of each newer class
#   real_trees.sh roundtrip VDB_DIR LIBVELMORREPO
#                                      load a database directory of `whole` into a fresh
#                                      repository (tclsh, the shipped schema), count every failure
#                                      line of the load by cause (load_failures.py), query it, and
#                                      check the block structure of every database file
#
# `whole` with velmor-java (not the dump) runs it under -warn, writes the
# database with -genvdb into OUT/vdb (default OUT $VELMOR_REAL_TREES/java-whole) and counts the
# databases, the loading list's lines, the sanitizer reports and the files
# with a syntax error; OUT/vdb is what `roundtrip` and ctags_compare.sh read.
# With CLASSPATH the classes the sources name are read from there (OUT/vdb
# then holds a database per class file read); "jdk" extracts the JDK's
# java.base class files once into $VELMOR_REAL_TREES/jdk-classes.
#
# TOOL is java-tokdump, best the one of the sanitizer build: velmor-java whose
# parse step prints every token of yylex. The sweep also takes velmor-java
# itself (the parser in place of the dump), run with -warn -o/dev/null: it
# then counts the files with a syntax error (and with a minor syntax
# problem) instead of the PACKAGE tokens; classify_errors.py OUT counts
# them per construct. The tree lives in $VELMOR_REAL_TREES
# (default ~/velmor-real-trees), which must lie outside the repository. Each
# file runs under a time limit ($SWEEP_TIMEOUT seconds, default 60); a file
# that exceeds it is a hang.
#
# The sweep writes to OUT (default $VELMOR_REAL_TREES/java-sweep-N): per file
# the messages (the dump's lines that are not tokens), standard error, the
# exit status, the count of PACKAGE tokens and a checksum of the whole dump,
# and a summary. Two sweeps compare with "diff OUT1/checksums OUT2/checksums".
set -e
trees=${VELMOR_REAL_TREES:-$HOME/velmor-real-trees}
jdk=$trees/openjdk-17-java.base
timeout=${SWEEP_TIMEOUT:-60}
jobs=${SWEEP_JOBS:-$(nproc)}
here=$(cd "$(dirname "$0")" && pwd)

die() { echo "real_trees.sh: $*" >&2; exit 1; }

. "$here/../trees.sh"

prepare() {
  outside_repo
  if ! dpkg-query -W -f='${Status}' openjdk-17-source 2>/dev/null | grep -q 'ok installed'; then
    echo "installing: openjdk-17-source"
    local as_root=""
    [ "$(id -u)" = 0 ] || as_root=sudo
    $as_root apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq openjdk-17-source unzip >/dev/null
  fi
  command -v unzip >/dev/null || die "unzip is needed"
  local zip
  zip=$(ls /usr/lib/jvm/openjdk-17/lib/src.zip /usr/lib/jvm/*17*/lib/src.zip 2>/dev/null | head -1)
  [ -n "$zip" ] || die "no src.zip of openjdk-17-source found"
  rm -rf "$jdk"
  mkdir -p "$jdk"
  unzip -q "$zip" 'java.base/*' -d "$jdk"
  local files lines
  files=$(list_files | wc -l)
  lines=$(cd "$jdk" && list_files | tr '\n' '\0' | xargs -0 cat | wc -l)
  echo "prepared: $jdk, $files files, $lines lines ($(dpkg-query -W -f='${Version}' openjdk-17-source))"
}

list_files() { (cd "$jdk" && find java.base -name '*.java' | LC_ALL=C sort); }

# The files of the sweep: all of them, or those under SWEEP_DIRS (package
# folders of java.base, such as "java/lang java/util java/io").
sweep_files() {
  if [ -z "$SWEEP_DIRS" ]; then list_files; return; fi
  local d
  for d in $SWEEP_DIRS; do list_files | grep "^java.base/$d/" || true; done
}

# One file: the tool's dump checksum, PACKAGE count, messages, status, stderr.
run_one() {
  local tool=$1 out=$2 file=$3 name rc sum packages
  name=$(echo "$file" | tr '/' '%')
  set +e
  # shellcheck disable=SC2086
  (cd "$jdk" && ASAN_OPTIONS=detect_leaks=0 timeout "$timeout" "$tool" $sweep_flags "$file" 2>"$out/err/$name") \
    > "$out/dump/$name"
  rc=$?
  set -e
  sum=$(md5sum < "$out/dump/$name" | cut -d' ' -f1)
  packages=$(grep -c ' 318 PACKAGE package$' "$out/dump/$name" || true)
  grep -v '^java.base/.*:[0-9]*:[0-9]* ' "$out/dump/$name" | grep -v '^Analyzing ' > "$out/msg/$name" || true
  rm -f "$out/dump/$name"
  echo "$file $rc $packages $sum"
}
export -f run_one

sweep() {
  local tool=$1 out=$2
  [ -x "$tool" ] || die "no tool $tool"
  tool=$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")
  [ -d "$jdk/java.base" ] || die "run prepare first"
  [ -n "$out" ] || out=$(unused_out java-sweep)
  mkdir -p "$out/dump" "$out/err" "$out/msg"
  # velmor-java reports the minor syntax problems too, and its database
  # goes nowhere.
  sweep_flags=""
  case "$(basename "$tool")" in *tokdump*) ;; *) sweep_flags="-warn -o/dev/null" ;; esac
  export jdk timeout sweep_flags
  sweep_files | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ "$tool" "$out" {} | LC_ALL=C sort > "$out/results"
  awk '{print $1, $4}' "$out/results" > "$out/checksums"
  local total crashed hung sanitizer badpkg
  total=$(wc -l < "$out/results")
  hung=$(awk '$2 == 124' "$out/results" | wc -l)
  crashed=$(awk '$2 != 0 && $2 != 124' "$out/results" | wc -l)
  sanitizer=$(grep -l 'ERROR: AddressSanitizer\|runtime error:' "$out"/err/* 2>/dev/null | wc -l)
  badpkg=$(awk '($1 ~ /module-info\.java$/ && $3 != 0) || ($1 !~ /module-info\.java$/ && $3 != 1)' "$out/results" | wc -l)
  {
    echo "files: $total"
    echo "nonzero exit (not a hang): $crashed"
    echo "hangs (over ${timeout}s): $hung"
    echo "sanitizer reports: $sanitizer"
    case "$(basename "$tool")" in
      *tokdump*) echo "files without exactly one PACKAGE (module-info.java: none): $badpkg" ;;
      *) echo "files with a syntax error: $(grep -l 'syntax error' "$out"/msg/* 2>/dev/null | wc -l)," \
           "with a syntax error or a minor syntax problem: $(grep -l 'syntax error\|syntax problem' "$out"/msg/* 2>/dev/null | wc -l)" ;;
    esac
    echo "files with messages: $(find "$out/msg" -type f -size +0 | wc -l)"
  } | tee "$out/summary"
  echo "results in $out"
}

# One invocation over every file (the tool takes them all), its dump checked
# against the files.
positions() {
  local tool=$1 t w
  [ -x "$tool" ] || die "no tool $tool"
  tool=$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")
  [ -d "$jdk/java.base" ] || die "run prepare first"
  read -r t w < <(cd "$jdk" && list_files | tr '\n' '\0' | xargs -0 -s 1500000 "$tool" 2>/dev/null |
                  python3 "$here/../preprocessor/token_positions.py" "$jdk")
  echo "identifiers: $t, wrong positions: $w"
  [ "$w" = 0 ]
}

# TOOL over every file in one invocation (much faster than sweep under a
# sanitizer build): exit status, standard error, messages, the files without
# exactly one PACKAGE token, and a checksum of the dump.
whole() {
  local tool=$1 out=$2 classpath=$3 rc
  [ -x "$tool" ] || die "no tool $tool"
  tool=$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")
  [ -n "$out" ] || out=$trees/java-whole
  mkdir -p "$out"
  case "$(basename "$tool")" in
    *tokdump*) ;;
    *) whole_database "$tool" "$out" "$classpath"; return ;;
  esac
  set +e
  (cd "$jdk" && list_files | tr '\n' '\0' |
   ASAN_OPTIONS=detect_leaks=0 xargs -0 -s 1500000 "$tool" > "$out/dump" 2> "$out/err")
  rc=$?
  set -e
  {
    echo "exit status: $rc"
    echo "standard error bytes: $(wc -c < "$out/err")"
    echo "files: $(grep -c '^Analyzing ' "$out/dump")"
    echo "message lines: $(grep -v '^java.base/.*:[0-9]*:[0-9]* ' "$out/dump" | grep -vc '^Analyzing ')"
    echo "files without exactly one PACKAGE (module-info.java: none): $(list_files | awk -v dump="$out/dump" '
      BEGIN { while ((getline l < dump) > 0) if (l ~ / 318 PACKAGE package$/) { split(l, a, ":"); n[a[1]]++ } }
      { c = n[$0] + 0; if (($0 ~ /module-info\.java$/ && c != 0) || ($0 !~ /module-info\.java$/ && c != 1)) bad++ }
      END { print bad + 0 }')"
    echo "dump checksum: $(md5sum < "$out/dump" | cut -d' ' -f1)"
  } | tee "$out/summary"
  rm -f "$out/dump"
}

# velmor-java over every file in one invocation (one command line: the 3,102
# names take about 150 KB), the database written with -genvdb into OUT/vdb.
whole_database() {
  local tool=$1 out=$2 classpath=$3 rc sources
  local cp_words=()
  [ -d "$jdk/java.base" ] || die "run prepare first"
  if [ "$classpath" = jdk ]; then
    outside_repo
    classpath=$(sh "$here/../../tools/jdk_classes.sh" "$trees/jdk-classes") || die "no JDK classes"
  fi
  if [ -n "$classpath" ]; then
    [ -e "$classpath" ] || die "no class path $classpath"
    cp_words=(-cp "$(cd "$(dirname "$classpath")" && pwd)/$(basename "$classpath")")
  fi
  rm -rf "$out/vdb"
  mkdir -p "$out/vdb"
  mapfile -t sources < <(list_files)
  set +e
  # -warn: the minor syntax problems (a construct the grammar lacks that
  # recovery passes over) are reported too.
  (cd "$jdk" && ASAN_OPTIONS=detect_leaks=0 "$tool" "${cp_words[@]}" -warn -genvdb"$out/vdb" "${sources[@]}" \
     > "$out/messages" 2> "$out/err")
  rc=$?
  set -e
  {
    echo "class path: ${cp_words[1]:-none}"
    echo "exit status: $rc"
    echo "standard error bytes: $(wc -c < "$out/err")"
    echo "sanitizer reports: $(grep -c 'ERROR: AddressSanitizer\|runtime error:' "$out/err" || true)"
    echo "files analyzed: $(grep -c '^Analyzing ' "$out/messages" || true)"
    echo "files with a syntax error: $(grep 'syntax error' "$out/messages" | sed 's/, [0-9]*:.*//' | LC_ALL=C sort -u | wc -l)," \
      "with a syntax error or a minor syntax problem: $(grep 'syntax error\|syntax problem' "$out/messages" |
                                                         sed 's/, [0-9]*:.*//' | LC_ALL=C sort -u | wc -l)"
    echo "database files: $(find "$out/vdb" -type f -name '*.vdb' | wc -l) of sources," \
      "$(find "$out/vdb" -type f -name '*.class.vdh' | wc -l) of class files," \
      "$(du -sm "$out/vdb" | cut -f1) MB; loading list lines: $(wc -l < "$out/vdb/loading.log" 2>/dev/null || echo none)"
  } | tee "$out/summary"
  [ "$rc" = 0 ]
}

# One jar (its real path) on its own: "JAR STATUS SANITIZER" and what
# jar_check.py finds in the messages.
run_jar() {
  local tool=$1 out=$2 jar=$3 name rc sanitizer
  name=$(basename "$jar")
  set +e
  (cd "$out/work" && ASAN_OPTIONS=detect_leaks=0 timeout "$timeout" "$tool" -warn -pimport -o/dev/null "$jar" \
     > "$out/msg/$name" 2> "$out/err/$name")
  rc=$?
  set -e
  sanitizer=$(grep -c 'ERROR: AddressSanitizer\|runtime error:' "$out/err/$name" || true)
  echo "$jar $rc $sanitizer $(python3 "$here/jar_check.py" "$jar" "$out/msg/$name")"
}
export -f run_jar

jars() {
  local tool=$1 out=$2
  [ -x "$tool" ] || die "no tool $tool"
  tool=$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")
  need_package openjdk-17-jdk-headless command -v jar
  outside_repo
  [ -n "$out" ] || out=$(unused_out java-jars)
  mkdir -p "$out/msg" "$out/err" "$out/work"
  out=$(cd "$out" && pwd)
  export timeout here
  # The links of /usr/share/java name versioned files of the same folder:
  # each file once.
  find /usr/share/java -name '*.jar' -exec realpath {} + | LC_ALL=C sort -u |
    xargs -P "$jobs" -I{} bash -c 'run_jar "$@"' _ "$tool" "$out" {} | LC_ALL=C sort > "$out/results"
  # results: JAR STATUS SANITIZER CLASSES IMPORTED MISSING EXTRA NEWER WARNED WRONG
  awk '{ jars++; if ($2 != 0) bad_rc++; if ($3 != 0) san++; classes += $4; imported += $5; missing += $6
         extra += $7; newer += $8; warned += $9; wrong += $10
         if ($2 != 0 || $3 != 0 || $6 != 0 || $7 != 0 || $8 != $9 || $10 != 0) { bad++; list = list "\n  " $0 } }
       END { printf "jars: %d, nonzero exit: %d, with a sanitizer report: %d\n", jars, bad_rc, san
             printf "classes (without META-INF/versions/ and module descriptions): %d, imported: %d, missing: %d, extra: %d\n", classes, imported, missing, extra
             printf "classes above major version 53: %d, version warnings: %d, warnings not once per such class: %d\n", newer, warned, wrong
             printf "jars with a difference: %d%s\n", bad, list }' "$out/results" | tee "$out/summary"
  echo "results in $out"
}

# The database directory of `whole` loaded and queried (roundtrip_query.tcl
# and tools/vdb_load_check.tcl), every failure line of the load counted by
# cause (load_failures.py; the lines themselves in VDB_DIR/../load-check),
# and the block structure of each database file: the depth of the "{" and
# "}" lines never drops below 0.
roundtrip() {
  local vdb=$1 package=$2 repo rc=0 bad check
  [ -f "$vdb/loading.log" ] || die "no loading list in $vdb: run 'whole VELMOR_JAVA' first"
  [ -f "$package" ] || die "no repository package $package (libvelmorrepo.so of a build)"
  repo=$(cd "$here/../.." && pwd)
  vdb=$(cd "$vdb" && pwd)
  check=$(dirname "$vdb")/load-check
  local schema=$repo/app/repository/schema/velmor.schema
  echo "load check (tools/vdb_load_check.tcl; every failure line in $check):"
  set +e
  tclsh "$repo/tools/vdb_load_check.tcl" -all "$package" "$schema" "$vdb" > "$check"
  [ $? = 0 ] || rc=1
  set -e
  awk '/^  / { if (++shown > 20) next } { print "  " $0 }' "$check"
  echo "failure lines by cause (load_failures.py):"
  python3 "$here/load_failures.py" "$vdb" "$check" | sed 's/^/  /'
  [ "${PIPESTATUS[0]}" = 0 ] || rc=1
  echo "query (roundtrip_query.tcl):"
  tclsh "$here/roundtrip_query.tcl" "$package" "$schema" "$vdb" | sed 's/^/  /'
  [ "${PIPESTATUS[0]}" = 0 ] || rc=1
  bad=$(find "$vdb" -type f \( -name '*.vdb' -o -name '*.vdh' \) -exec awk '
    FNR == 1 { depth = 0; done = 0 }
    /^\{/ { depth++ }
    /^\}$/ { depth-- }
    depth < 0 && !done { print FILENAME ": line " FNR ": \"}\" with no block open"; done = 1 }' {} +)
  echo "database files: $(find "$vdb" -type f \( -name '*.vdb' -o -name '*.vdh' \) | wc -l)," \
    "with a \"}\" and no block open: $(echo -n "$bad" | grep -c . || true)"
  [ -z "$bad" ] || { echo "$bad" | head -n 20; rc=1; }
  return $rc
}

# velmor-java -maint28 over every file in one invocation: its statistics.
count() {
  local tool=$1 rc
  [ -x "$tool" ] || die "no tool $tool"
  tool=$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")
  set +e
  (cd "$jdk" && list_files | tr '\n' '\0' | xargs -0 -s 1500000 "$tool" -maint28 -o/dev/null | grep -v '^Analyzing ')
  rc=$?
  set -e
  return $rc
}

case "$1" in
  prepare) prepare ;;
  sweep) [ -n "$2" ] || die "usage: real_trees.sh sweep TOOL [OUT]"; sweep "$2" "$3" ;;
  positions) [ -n "$2" ] || die "usage: real_trees.sh positions TOOL"; positions "$2" ;;
  whole) [ -n "$2" ] || die "usage: real_trees.sh whole TOOL [OUT [CLASSPATH]]"; whole "$2" "$3" "$4" ;;
  count) [ -n "$2" ] || die "usage: real_trees.sh count VELMOR_JAVA"; count "$2" ;;
  files) list_files ;;
  jars) [ -n "$2" ] || die "usage: real_trees.sh jars VELMOR_JAVA [OUT]"; jars "$2" "$3" ;;
  roundtrip) [ -n "$3" ] || die "usage: real_trees.sh roundtrip VDB_DIR LIBVELMORREPO"; roundtrip "$2" "$3" ;;
  *) die "usage: real_trees.sh prepare | sweep TOOL [OUT] | whole TOOL [OUT [CLASSPATH]] | positions TOOL | count VELMOR_JAVA | files | jars VELMOR_JAVA [OUT] | roundtrip VDB_DIR LIBVELMORREPO" ;;
esac
