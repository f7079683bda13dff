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

# Loads DATABASE with the load check, given the OPTIONs (-functions ...),
# into OUT; when the load logs a failure line, prints what it logged and
# "WHAT reported failures" and returns 1. Its variables take the prefix
# load_ since a sourced function shares the caller's.
#   load_clean TCLSH CHECKER PACKAGE SCHEMA DATABASE OUT WHAT [OPTION...]
load_clean() {
  load_tclsh=$1 load_checker=$2 load_package=$3 load_schema=$4 load_database=$5 load_out=$6 load_what=$7
  shift 7
  # The checker takes its options before the package.
  "$load_tclsh" "$load_checker" "$@" "$load_package" "$load_schema" "$load_database" >"$load_out" 2>&1 || true
  grep -qx 'log lines reporting a failure: 0' "$load_out" && return 0
  cat "$load_out"
  echo "$load_what reported failures"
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
