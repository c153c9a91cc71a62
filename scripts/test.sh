#!/usr/bin/env bash
# Installs what is missing, builds everything into ./build and runs every test
# (CTest), then a short bounded run of each fuzz target. A failing step does
# not stop the others, only those that need what it should have made (the
# tests of a build that failed). The output ends with two lines: the counts of
# both test runs added up ("Tests: N passed, N failed, N skipped"), then the
# verdict, naming whatever failed. Exits non-zero on any failure.
set -euo pipefail
export TESSALINE_WERROR=ON # every build of the test command treats warnings as errors
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

build_dir=${TESSALINE_BUILD_DIR:-$root/build}
fuzz_dir=${TESSALINE_FUZZ_DIR:-$root/build-fuzz}

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# The counts, what passed and what failed, and the closing verdict.
source "$root/scripts/test-verdict.sh"

if ! install_missing "${program_packages[@]}" "${test_packages[@]}"; then
  problems+=("installing the missing packages (nothing else ran)")
  verdict
  exit 1
fi

# No include may go up a layer, and every file declares in its folder's
# namespace (python3 is among the packages above).
if python3 "$root/scripts/check-layers.py"; then
  summary+=("the layer check")
else
  problems+=("the layer check")
fi

if cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null \
   && cmake --build "$build_dir" -j "$jobs"; then
  status=0
  tee_status "$logs/ctest.log" ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 300 \
    || status=$?
  count_tests "$logs/ctest.log" normal "$status"
else
  problems+=("the normal build (its tests did not run)")
fi

# Builds with AddressSanitizer and UBSan, then runs the tests: a run without
# CTest's result line is one whose build failed.
status=0
tee_status "$logs/sanitizers.log" bash "$root/scripts/test-sanitizers.sh" || status=$?
if grep -qE '^[0-9]+% tests passed, ' "$logs/sanitizers.log"; then
  count_tests "$logs/sanitizers.log" sanitizer "$status"
elif ((status != 0)); then
  problems+=("the sanitizer build (its tests did not run)")
fi

# Fuzz targets: clang with libFuzzer, AddressSanitizer and UBSan, in their own build.
if CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
     -DTESSALINE_FUZZ=ON -DTESSALINE_TESTS=OFF -DTESSALINE_BENCH=OFF >/dev/null \
   && cmake --build "$fuzz_dir" -j "$jobs" --target tessaline_fuzzers; then
  status=0
  tee_status "$logs/fuzz.log" "$root/fuzz/run.sh" "$fuzz_dir" "${TESSALINE_FUZZ_SECONDS:-30}" || status=$?
  fuzzed=$(grep -cE '^fuzzing ' "$logs/fuzz.log" || true)
  failing=$(sed -nE 's/^FAIL: (fuzz_[A-Za-z0-9_]+).*/\1/p' "$logs/fuzz.log" | sort -u | paste -sd ' ' -)
  if [ -n "$failing" ]; then
    problems+=("fuzz targets: ${failing// /, }")
  elif ((status != 0)); then
    problems+=("the fuzz run (see its output above)")
  else
    summary+=("$fuzzed fuzz targets clean")
  fi
else
  problems+=("the fuzz build (no target ran)")
fi

verdict
