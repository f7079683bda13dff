#!/bin/sh
# A fixture tree, analysed under each option that changes its records and in
# both output forms, loads into the repository with no failure: every link
# names an entity the database defines.
#   sh load_option_variants.sh NOLK TCLSH PACKAGE SCHEMA CHECKER TREE [RUN...]
# A RUN is OPTIONS:SOURCES, each a comma-separated list ("-neu:tasks.c",
# ":main.c,plain.cpp"). Without RUNs: the definition fixture set of the
# writer's tests under no option, -locals, -nomacs, -uaggr, -nound, -ccs, -trkmem
# and -trkarray with -trkmem.
set -eu
nolk=$1 tclsh=$2 package=$3 schema=$4 checker=$5 tree=$6
shift 6
[ $# -gt 0 ] || set -- ":main.c,plain.cpp" "-locals:main.c,plain.cpp" "-nomacs:main.c,plain.cpp" \
  "-uaggr:main.c,plain.cpp" "-nound:main.c,plain.cpp" "-ccs:byte.c" \
  "-trkmem:main.c,plain.cpp" "-trkarray,-trkmem:main.c,plain.cpp"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
. "$(dirname "$0")/analyze_tree.sh"
cd "$tree"
failed=0
for run in "$@"; do
  options=$(echo "${run%%:*}" | tr ',' ' ') sources=$(echo "${run#*:}" | tr ',' ' ')
  for mode in genvdb single; do
    database_target "$mode" "$scratch"
    # shellcheck disable=SC2086
    "$nolk" $options "$target" $sources >"$scratch/nolk.out" 2>&1 || {
      cat "$scratch/nolk.out"; echo "velmor-nolk $options $sources ($mode) failed"; failed=1; continue; }
    load_clean "$tclsh" "$checker" "$package" "$schema" "$database" "$scratch/load.out" \
      "loading the database of $sources under ${options:-no option} ($mode)" || failed=1
  done
done
exit $failed
