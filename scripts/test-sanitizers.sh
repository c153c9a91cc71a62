#!/usr/bin/env bash
# Builds the unit tests once more with AddressSanitizer and UBSan (in their
# own build folder, without benchmarks or fuzz targets) and runs them through
# CTest. Any memory error or undefined behaviour fails the run. Called by
# test.sh after the ordinary build and tests.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
asan_dir=${TESSALINE_ASAN_DIR:-$root/build-asan}
jobs=${TESSALINE_JOBS:-$(nproc 2>/dev/null || echo 2)}
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

cmake -S "$root" -B "$asan_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSALINE_TESTS=ON -DTESSALINE_BENCH=OFF -DTESSALINE_FUZZ=OFF \
  -DCMAKE_CXX_FLAGS="$sanitize" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$asan_dir" -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$asan_dir" --output-on-failure -j "$jobs" --timeout 300
