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
