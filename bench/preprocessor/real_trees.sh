#!/bin/bash
# Runs the preprocessor over code nobody on the team wrote: the Linux 6.1
# kernel (Debian's linux-source-6.1, configured with "make defconfig prepare")
# and the Boost headers (Debian's libboost-dev). Not part of make check: it
# needs about 2 GB of disk, the packages and several minutes.
#
#   real_trees.sh prepare                 install the packages, unpack and configure the kernel
#   real_trees.sh sweep TOOL [OUT]        run TOOL over both trees, one source file at a time
#   real_trees.sh flags kernel|boost      print the tool's arguments for one tree
#   real_trees.sh positions TOOL          check that every token read from file
#                                         text stands at its line and column
#
# TOOL is the token dumper (nolk-tokdump), best the one of a sanitizer build:
# it is velmor-nolk whose parse step prints every token of the preprocessor.
# TOOL may also be velmor-nolk itself, which parses: it then runs with
# -o/dev/null -pstats, its run statistics give the lines processed, and the
# summary counts the files with a syntax error.
# The trees live in $VELMOR_REAL_TREES (default ~/velmor-real-trees), which
# must lie outside the repository. Each file runs under a time limit
# ($SWEEP_TIMEOUT seconds, default 300); a file that exceeds it is a hang.
#
# The sweep writes to OUT (default $VELMOR_REAL_TREES/sweep-N): per file the
# messages (the dump's lines that are not tokens), standard error, the exit
# status and a checksum of the whole dump, and a summary. Two sweeps of the
# same tree compare with "diff OUT1/checksums OUT2/checksums".
#
# The analyzer predefines no compiler macros; the compiler the trees expect
# is described to it with a forced include of gcc's own predefined macros
# (gcc -dM -E), as a user of the analyzer would do. A second forced include,
# gnu_builtins_shim.h beside this script, answers gcc's built-in questions of
# #if (__has_attribute, __has_builtin, __has_include, __has_cpp_attribute)
# with "no", which the analyzer's dialect does not take: the trees then take
# their plain paths and the errors that remain are real ones (the header
# says why "no" is the right answer). A third, gnu_spellings.h, maps the GNU
# spellings of keywords (__inline__, __restrict, __typeof__, _Bool, ...) onto
# the analyzer's own words.
set -e
trees=${VELMOR_REAL_TREES:-$HOME/velmor-real-trees}
kernel=$trees/linux-source-6.1
timeout=${SWEEP_TIMEOUT:-300}
jobs=${SWEEP_JOBS:-$(nproc)}
here=$(cd "$(dirname "$0")" && pwd)

die() { echo "real_trees.sh: $*" >&2; exit 1; }

. "$here/../trees.sh"

install_packages() {
  local missing="" p
  for p in linux-source-6.1 libboost-dev gcc g++ make bc flex bison libelf-dev libssl-dev xz-utils; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  echo "installing:$missing"
  local as_root=""
  [ "$(id -u)" = 0 ] || as_root=sudo
  $as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq $missing >/dev/null
}

prepare() {
  outside_repo
  install_packages
  if [ ! -f "$kernel/.prepared" ]; then
    rm -rf "$kernel"
    tar -C "$trees" -xf /usr/src/linux-source-6.1.tar.xz
    make -C "$kernel" -s defconfig
    make -C "$kernel" -s -j"$jobs" prepare
    touch "$kernel/.prepared"
  fi
  gcc -dM -E -x c /dev/null | LC_ALL=C sort > "$trees/gcc-c-predefs.h"
  g++ -dM -E -x c++ /dev/null | LC_ALL=C sort > "$trees/gcc-cxx-predefs.h"
  # A deterministic few hundred Boost headers: every top-level one and every
  # 20th one a level below.
  {
    (cd /usr/include && ls boost/*.hpp)
    (cd /usr/include && find boost -mindepth 2 -maxdepth 2 -name '*.hpp' | LC_ALL=C sort | awk 'NR % 20 == 1')
  } > "$trees/boost-headers.txt"
  rm -rf "$trees/boost-units"
  mkdir -p "$trees/boost-units"
  while read -r h; do
    printf '#include <%s>\n' "$h" > "$trees/boost-units/$(echo "$h" | tr '/.' '__').cpp"
  done < "$trees/boost-headers.txt"
  echo "prepared: $kernel, $(wc -l < "$trees/boost-headers.txt") Boost units in $trees/boost-units"
}

# The kernel's own preprocessor flags for a file of mm/, kernel/ or lib/
# (as "make V=1" shows them), run from the kernel's top directory.
kernel_flags() {
  echo -gnu -inc"$trees/gcc-c-predefs.h" -inc"$here/gnu_builtins_shim.h" -inc"$here/gnu_spellings.h" \
    -I./arch/x86/include -I./arch/x86/include/generated -I./include \
    -I./arch/x86/include/uapi -I./arch/x86/include/generated/uapi \
    -I./include/uapi -I./include/generated/uapi \
    -inc./include/linux/compiler-version.h -inc./include/linux/kconfig.h \
    -inc./include/linux/compiler_types.h -D__KERNEL__
}

boost_flags() {
  local dirs
  dirs=$(g++ -v -E -x c++ /dev/null 2>&1 | sed -n '/#include <...> search starts here:/,/End of search list/p' | sed '1d;$d')
  printf '%s' "-cpp -gnu -inc$trees/gcc-cxx-predefs.h -inc$here/gnu_builtins_shim.h -inc$here/gnu_spellings.h"
  for d in $dirs; do printf ' -S%s' "$d"; done
  echo
}

kernel_files() { (cd "$kernel" && find mm kernel lib -name '*.c' | LC_ALL=C sort); }
boost_files() { (cd "$trees/boost-units" && ls *.cpp | LC_ALL=C sort); }

# One file: run the tool, keep the messages, the checksum of the dump, the
# exit status, standard error, and the lines of every file the tokens came from.
run_one() {
  local tool=$1 out=$2 tree=$3 file=$4 name rc
  shift 4
  name=$(echo "$tree/$file" | tr '/' '%')
  set +e
  case $(basename "$tool") in
    velmor-nolk*)
      ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
        timeout "$timeout" "$tool" -o/dev/null -pstats "$@" "$file" 2> "$out/err/$name" |
        tee >(md5sum | cut -d' ' -f1 > "$out/sum/$name") |
        awk -v msg="$out/msg/$name" -v lines="$out/lines/$name" '
          / lines processed/ { for (i = 2; i <= NF; i++) if ($i == "lines") print $(i - 1) > lines }
          { print > msg }'
      rc=${PIPESTATUS[0]}
      set -e
      echo "$rc" > "$out/rc/$name"
      return
      ;;
  esac
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
    timeout "$timeout" "$tool" "$@" "$file" 2> "$out/err/$name" |
    tee >(md5sum | cut -d' ' -f1 > "$out/sum/$name") |
    awk -v msg="$out/msg/$name" -v files="$out/files/$name" '
      /^[^ ]+:[0-9]+:[0-9]+ -?[0-9]+ / { f = $1; sub(/:[0-9]+:[0-9]+$/, "", f); seen[f] = 1; next }
      { print > msg }
      END { for (f in seen) print f > files }'
  rc=${PIPESTATUS[0]}
  set -e
  echo "$rc" > "$out/rc/$name"
}

sweep_tree() {
  local tool=$1 out=$2 tree=$3 dir flags
  case $tree in
    kernel) dir=$kernel; flags=$(kernel_flags) ;;
    boost) dir=$trees/boost-units; flags=$(boost_flags) ;;
  esac
  export -f run_one
  export timeout
  (cd "$dir" && "${tree}_files" | xargs -P "$jobs" -I{} bash -c \
      'run_one "$@"' _ "$tool" "$out" "$tree" {} $flags)
}

# Lines processed: the lines of every file a compilation took tokens from.
count_lines() {
  local out=$1 tree=$2 dir=$3 f total=0
  if ls "$out"/lines/"$tree"%* > /dev/null 2>&1; then
    cat "$out"/lines/"$tree"%* | awk '{ n += $1 } END { print n + 0 }'
    return
  fi
  total=$(cd "$dir" && cat "$out"/files/"$tree"%* 2>/dev/null | xargs -r -d '\n' wc -l 2>/dev/null |
          awk '$2 != "total" { n += $1 } END { print n + 0 }')
  echo "$total"
}

summary() {
  local out=$1 tree dir files errs crashes hangs sans syntax
  for tree in kernel boost; do
    case $tree in kernel) dir=$kernel ;; boost) dir=$trees/boost-units ;; esac
    files=$(ls "$out/rc" | grep -c "^$tree%" || true)
    hangs=$(grep -lx 124 "$out"/rc/"$tree"%* 2>/dev/null | wc -l)
    crashes=$(grep -Lx '0\|124' "$out"/rc/"$tree"%* 2>/dev/null | wc -l)
    sans=$(grep -l 'Sanitizer\|runtime error' "$out"/err/"$tree"%* 2>/dev/null | wc -l)
    errs=$(grep -l ' error - \|^error - ' "$out"/msg/"$tree"%* 2>/dev/null | wc -l)
    syntax=$(grep -l 'syntax error' "$out"/msg/"$tree"%* 2>/dev/null | wc -l)
    echo "$tree: $files files, $(count_lines "$out" "$tree" "$dir") lines processed," \
         "$crashes crashed, $hangs hung, $sans with sanitizer reports, $errs with errors," \
         "$syntax with syntax errors"
  done
  echo "most frequent errors (files that show each):"
  awk '/error - / && !/input ignored/ { m = $0; sub(/^.*error - /, "", m)
                    if (!((FILENAME, m) in seen)) { seen[FILENAME, m] = 1; print m } }' \
    "$out"/msg/* 2>/dev/null | sort | uniq -c | sort -rn | head -30
}

sweep() {
  local tool=$1 out=$2
  [ -x "$tool" ] || die "no tool $tool"
  tool=$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")
  [ -f "$kernel/.prepared" ] || die "run '$0 prepare' first"
  [ -n "$out" ] || out=$(unused_out sweep)
  mkdir -p "$out"/{msg,err,sum,rc,files,lines}
  out=$(cd "$out" && pwd)
  sweep_tree "$tool" "$out" kernel
  sweep_tree "$tool" "$out" boost
  (cd "$out/sum" && for f in *; do echo "$(cat "$f") $f"; done) > "$out/checksums"
  summary "$out" | tee "$out/summary"
}

# One file of the position check: "FILE TOKENS WRONG", then the wrong ones.
positions_one() {
  local tool=$1 root=$2 file=$3 result wrong
  shift 3
  wrong=$(mktemp)
  result=$("$tool" "$@" "$file" 2> /dev/null | "$here/token_positions.py" "$root" 2> "$wrong")
  echo "$file $result"
  sed "s|^|    |" "$wrong"
  rm -f "$wrong"
}

positions() {
  local tool=$1 tree dir flags
  [ -x "$tool" ] || die "no tool $tool"
  tool=$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")
  [ -f "$kernel/.prepared" ] || die "run '$0 prepare' first"
  export -f positions_one
  export here
  for tree in kernel boost; do
    case $tree in
      kernel) dir=$kernel; flags=$(kernel_flags) ;;
      boost) dir=$trees/boost-units; flags=$(boost_flags) ;;
    esac
    (cd "$dir" && "${tree}_files" | xargs -P "$jobs" -I{} bash -c \
      'positions_one "$@"' _ "$tool" "$dir" {} $flags) |
      awk -v tree=$tree '/^    / { print; next } { files++; tokens += $2; wrong += $3 }
        END { printf "%s: %d files, %d tokens from file text, %d at a wrong line or column\n",
                     tree, files, tokens, wrong }'
  done
}

case ${1:-} in
  prepare) prepare ;;
  sweep) sweep "${2:?usage: real_trees.sh sweep TOOL [OUT]}" "${3:-}" ;;
  flags) "${2:?usage: real_trees.sh flags kernel|boost}_flags" ;;
  summary) summary "${2:?usage: real_trees.sh summary OUT}" ;;
  positions) positions "${2:?usage: real_trees.sh positions TOOL}" ;;
  *) sed -n '2,31p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
esac
