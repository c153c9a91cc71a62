#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (CTest), then a short
# bounded run of each fuzz target. Exits non-zero on any failure.
set -euo pipefail
python3 "$(dirname "${BASH_SOURCE[0]}")/check-layers.py"
export TESSALINE_WERROR=ON # every build of the test command treats warnings as errors
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 300
bash "$root/scripts/test-sanitizers.sh"

# Fuzz targets: clang with libFuzzer, AddressSanitizer and UBSan, in their own build.
fuzz_dir=${TESSALINE_FUZZ_DIR:-$root/build-fuzz}
CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSALINE_FUZZ=ON -DTESSALINE_TESTS=OFF -DTESSALINE_BENCH=OFF >/dev/null
cmake --build "$fuzz_dir" -j "$jobs" --target tessaline_fuzzers
"$root/fuzz/run.sh" "$fuzz_dir" "${TESSALINE_FUZZ_SECONDS:-30}"
