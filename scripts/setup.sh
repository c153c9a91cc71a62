#!/usr/bin/env bash
# Shared by run.sh and test.sh (sourced): installs the Debian packages a
# script needs, only those missing, waiting for another install to finish
# rather than failing on the package manager's lock.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${TESSALINE_JOBS:-$(nproc 2>/dev/null || echo 2)}

# What building and running the program needs.
program_packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libgl-dev qt6-qpa-plugins libfontconfig-dev
  gstreamer1.0-plugins-good
  qt6-image-formats-plugins fonts-dejavu-core
)
# What the tests, benchmarks and fuzz targets need besides.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-private-dev
  libplist-utils libplist-dev python3
  clang libclang-rt-dev
  poppler-utils desktop-file-utils
  xvfb xdotool fusefat dosfstools
)

# Seconds to wait for another apt or dpkg run to let go of its lock.
lock_wait=${TESSALINE_APT_LOCK_WAIT:-600}

apt_get() {
  local sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  local deadline=$((SECONDS + lock_wait)) log
  log=$(mktemp)
  # DPkg::Lock::Timeout makes apt wait for dpkg's lock; the package lists'
  # lock taken by another "apt-get update" is waited for here.
  until "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get -o DPkg::Lock::Timeout="$lock_wait" "$@" 2>"$log"; do
    cat "$log" >&2
    if ! grep -qiE "could not get lock|unable to lock" "$log" || ((SECONDS >= deadline)); then
      rm -f "$log"
      return 1
    fi
    echo "Waiting for another package manager run to finish..." >&2
    sleep 5
  done
  cat "$log" >&2
  rm -f "$log"
}

# install_missing PACKAGE...: installs those of the packages not installed.
install_missing() {
  local missing=() p status
  declare -A installed=()
  while read -r p status; do
    [ "$status" = "installed" ] && installed[$p]=1
  done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "$@" 2>/dev/null || true)
  for p in "$@"; do
    [ -n "${installed[$p]:-}" ] || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing missing packages: ${missing[*]}"
    apt_get update -qq
    apt_get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}
