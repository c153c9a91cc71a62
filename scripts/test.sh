#!/usr/bin/env bash
# Installs what is missing, builds everything into ./build and runs every test
# (CTest), then a short bounded run of each fuzz target. Exits non-zero on any
# failure.
set -euo pipefail
export TESSALINE_WERROR=ON # every build of the test command treats warnings as errors
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

build_dir=${TESSALINE_BUILD_DIR:-$root/build}

install_missing "${program_packages[@]}" "${test_packages[@]}"

# No include may go up a layer (python3 is among the packages above).
python3 "$root/scripts/check-layers.py"

cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j "$jobs"
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 300
bash "$root/scripts/test-sanitizers.sh"

# Fuzz targets: clang with libFuzzer, AddressSanitizer and UBSan, in their own build.
fuzz_dir=${TESSALINE_FUZZ_DIR:-$root/build-fuzz}
CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSALINE_FUZZ=ON -DTESSALINE_TESTS=OFF -DTESSALINE_BENCH=OFF >/dev/null
cmake --build "$fuzz_dir" -j "$jobs" --target tessaline_fuzzers
"$root/fuzz/run.sh" "$fuzz_dir" "${TESSALINE_FUZZ_SECONDS:-30}"
