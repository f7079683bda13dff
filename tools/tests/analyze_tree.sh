# Sourced by the end-to-end tests: runs the C/C++ analyzer over every .c file
# of a tree into a scratch directory, as a database directory (MODE genvdb)
# or one -o stream (MODE single). Sets $scratch (removed at exit) and
# $database; the current directory becomes the tree.
#   analyze_tree NOLK TREE MODE
analyze_tree() {
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  case $3 in
    genvdb) mkdir "$scratch/db"; target=-genvdb"$scratch/db"; database="$scratch/db" ;;
    single) target=-o"$scratch/out.vdb"; database="$scratch/out.vdb" ;;
    *) echo "unknown mode $3"; exit 2 ;;
  esac
  cd "$2"
  # The trees' sources may use the C library; its headers are not analysed here.
  # shellcheck disable=SC2046
  "$1" "$target" $(find . -name '*.c' | LC_ALL=C sort) >"$scratch/nolk.out" 2>&1 || {
    cat "$scratch/nolk.out"; echo "velmor-nolk failed"; exit 1; }
}
