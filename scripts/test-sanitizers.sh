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

# intercept_tls_get_addr=0: the leak checker's record of the thread-local
# blocks of libraries loaded at run time (libjpeg's, through Qt's JPEG
# plugin) guesses a block's bounds from its address and, for a block that
# happens to sit 16 bytes into a page, reads a bogus header and crashes in
# its own tracer ("Tracer caught signal 11") after every test has passed.
# Those libraries' blocks hold no pointers of ours; the program's own and
# Qt's thread-locals are static and still scanned.
export ASAN_OPTIONS=${ASAN_OPTIONS:-strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$asan_dir" --output-on-failure -j "$jobs" --timeout 300
