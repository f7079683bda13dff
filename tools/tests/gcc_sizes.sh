#!/bin/sh
# With the options of tools/gcc_flags.sh the analyzer sizes the basic types
# as gcc on this machine does (on x86-64: long and pointers of 8 bytes), so
# the static assertions of sizes that gcc passes pass; with -warn a failed
# one would be a warning.
#   sh gcc_sizes.sh NOLK GCC_FLAGS
set -eu
nolk=$1 flags_script=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
flags=$(sh "$flags_script" "$scratch")
cat > "$scratch/sizes.c" <<'SOURCE'
struct mixed { char c; void *p; };
_Static_assert(sizeof(long) == __SIZEOF_LONG__, "long");
_Static_assert(sizeof(unsigned long) == __SIZEOF_LONG__, "unsigned long");
_Static_assert(sizeof(void *) == __SIZEOF_POINTER__, "pointer");
_Static_assert(sizeof(int (*)(void)) == __SIZEOF_POINTER__, "function pointer");
_Static_assert(sizeof(int) == __SIZEOF_INT__, "int");
_Static_assert(sizeof(short) == __SIZEOF_SHORT__, "short");
_Static_assert(sizeof(long long) == __SIZEOF_LONG_LONG__, "long long");
_Static_assert(sizeof(struct mixed) == 2 * __SIZEOF_POINTER__, "struct of a char and a pointer");
SOURCE
gcc -fsyntax-only "$scratch/sizes.c" || { echo "gcc itself rejects the sizes"; exit 1; }
# shellcheck disable=SC2086
"$nolk" -warn -pstats $flags -o/dev/null "$scratch/sizes.c" > "$scratch/out" 2>&1 || { cat "$scratch/out"; exit 1; }
cat "$scratch/out"
grep -q ' 0 errors, 0 warnings,' "$scratch/out" || { echo "a size differs from gcc's"; exit 1; }
