#!/usr/bin/env bash
# Installs what the program needs (only what is missing), builds the program
# alone into ./build-run, and starts Tessaline. When nothing changed since the
# last build, it starts at once.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

build_dir=${TESSALINE_RUN_BUILD_DIR:-$root/build-run}
program=$build_dir/tessaline

install_missing "${program_packages[@]}"

# Anything under these, added, changed or removed after the program was
# built, calls for a build (a removal changes its folder's time).
sources=("$root/CMakeLists.txt" "$root/src" "$root/resources")
if [ ! -x "$program" ] || [ ! -f "$build_dir/CMakeCache.txt" ] ||
   [ -n "$(find "${sources[@]}" -newer "$program" -print -quit)" ]; then
  if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release \
      -DTESSALINE_TESTS=OFF -DTESSALINE_BENCH=OFF -DTESSALINE_FUZZ=OFF >/dev/null
  fi
  # The program gets the time the build started: a source changed while it
  # ran is newer, and the next start builds again.
  stamp=$(mktemp)
  cmake --build "$build_dir" -j "$jobs" --target tessaline
  touch -r "$stamp" "$program"
  rm -f "$stamp"
fi
exec "$program" "$@"
