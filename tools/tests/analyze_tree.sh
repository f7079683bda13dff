# Sourced by the end-to-end tests: runs an analyzer over every file of a tree
# that PATTERN names (default "*.c", velmor-java's "*.java") into a scratch
# directory, as a database directory (MODE genvdb) or one -o stream (MODE
# single). Sets $scratch (removed at exit) and $database; the current
# directory becomes the tree.
#   analyze_tree ANALYZER TREE MODE [PATTERN]

# A fresh database of MODE in the directory SCRATCH: sets $target (the
# analyzer's option) and $database (what the load reads).
#   database_target MODE SCRATCH
database_target() {
  rm -rf "$2/db" "$2/out.vdb"
  case $1 in
    genvdb) mkdir "$2/db"; target=-genvdb"$2/db"; database="$2/db" ;;
    single) target=-o"$2/out.vdb"; database="$2/out.vdb" ;;
    *) echo "unknown mode $1"; exit 2 ;;
  esac
}

# Loads DATABASE with the load check into OUT; when the load logs a failure
# line, prints what it logged and "WHAT reported failures" and returns 1.
#   load_clean TCLSH CHECKER PACKAGE SCHEMA DATABASE OUT WHAT
load_clean() {
  "$1" "$2" "$3" "$4" "$5" >"$6" 2>&1 || true
  grep -qx 'log lines reporting a failure: 0' "$6" && return 0
  cat "$6"
  echo "$7 reported failures"
  return 1
}

analyze_tree() {
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  database_target "$3" "$scratch"
  cd "$2"
  # The trees' sources may use the C library; its headers are not analysed here.
  # shellcheck disable=SC2046
  "$1" "$target" $(find . -name "${4:-*.c}" | LC_ALL=C sort) >"$scratch/analyzer.out" 2>&1 || {
    cat "$scratch/analyzer.out"; echo "$(basename "$1") failed"; exit 1; }
}
