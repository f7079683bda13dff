# Sourced by the real-tree scripts: where the trees live and the guard that
# keeps them (gigabytes of unpacked sources) out of the repository. The
# script sets `here` to its own folder and defines `die` before sourcing.
trees=${VELMOR_REAL_TREES:-$HOME/velmor-real-trees}

outside_repo() {
  local repo
  repo=$(git -C "$here" rev-parse --show-toplevel 2>/dev/null) || return 0
  mkdir -p "$trees"
  case "$(cd "$trees" && pwd)/" in "$repo"/*) die "$trees lies inside the repository $repo";; esac
}

# The lines a compiler reads for one source: the file's and those of every
# header it includes (gcc -M with the preprocessor words GCC_FLAGS lists
# them), each file counted once. Run in the directory the flags expect.
preprocessed_lines() {
  local gcc_flags=$1 file=$2
  # shellcheck disable=SC2086
  gcc $gcc_flags -M "$file" 2>/dev/null | sed 's/^[^:]*://; s/\\$//' | tr ' ' '\n' | grep -v '^$' |
    LC_ALL=C sort -u | xargs wc -l | awk '$2 != "total" { t += $1 } END { print t + 0 }'
}

# The first "$trees/PREFIX-N" (N = 1, 2, ...) that does not exist yet: a
# fresh output folder for a run that was given none.
unused_out() {
  local n=1
  while [ -e "$trees/$1-$n" ]; do n=$((n + 1)); done
  echo "$trees/$1-$n"
}

# Timing for the benchmarks: the clock in seconds, and the fastest and the
# slowest of a list of times.
now() { date +%s.%N; }
best() { echo $1 | tr ' ' '\n' | LC_ALL=C sort -g | head -1; }
worst() { echo $1 | tr ' ' '\n' | LC_ALL=C sort -g | tail -1; }

# Installs Debian package $1 unless the check that follows it succeeds
# (for example "command -v javac", or a function of the script).
need_package() {
  local package=$1
  shift
  "$@" > /dev/null 2>&1 && return 0
  echo "installing: $package"
  local as_root=""
  [ "$(id -u)" = 0 ] || as_root=sudo
  $as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq "$package" > /dev/null
}

# The ctags of the comparisons is universal-ctags (Exuberant Ctags is a
# "ctags" too).
universal_ctags() { command -v ctags && ctags --version | grep -q 'Universal Ctags'; }
