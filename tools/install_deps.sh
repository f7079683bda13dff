#!/bin/sh
# Installs the Debian packages named on the command line that are not
# installed yet (the dependency step of `make check` and `make demo`).
#
# On a freshly booted machine the automatic updates often hold the package
# manager's lock for a few minutes: apt waits for it (up to
# VELMOR_APT_LOCK_WAIT seconds, 10 minutes by default) instead of failing at
# once, and a failure after that says what to do.
#   sh tools/install_deps.sh PACKAGE...
set -u
wait_seconds=${VELMOR_APT_LOCK_WAIT:-600}

missing=""
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing="$missing $p"
done
[ -n "$missing" ] || exit 0

echo "installing:$missing"
if [ "$(id -u)" != 0 ]; then
  echo "install_deps: these packages are missing and installing them needs root:$missing" >&2
  exit 1
fi
apt_get() {
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$wait_seconds" "$@"
}
# shellcheck disable=SC2086
if ! apt_get update -qq || ! apt_get install -y -qq $missing >/dev/null; then
  echo "install_deps: apt-get could not install:$missing" >&2
  echo "install_deps: if another package manager held the lock for more than $wait_seconds s" \
       "(automatic updates after boot), wait for it to finish and run the command again" >&2
  exit 1
fi
