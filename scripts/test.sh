#!/usr/bin/env bash
# Installs what is missing, builds everything into ./build and runs every test
# (CTest), then a short bounded run of each fuzz target. A failing step does
# not stop the others, only those that need what it should have made (the
# tests of a build that failed). The output ends with two lines: the counts of
# both test runs added up ("Tests: N passed, N failed"), then the verdict,
# naming whatever failed. Exits non-zero on any failure.
set -euo pipefail
export TESSALINE_WERROR=ON # every build of the test command treats warnings as errors
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

build_dir=${TESSALINE_BUILD_DIR:-$root/build}
fuzz_dir=${TESSALINE_FUZZ_DIR:-$root/build-fuzz}

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

problems=()   # what failed, in the verdict's words
tests_passed=0
tests_failed=0
summary=()    # what passed, in the verdict's words

# tee_status LOG COMMAND...: runs the command with its output shown and kept
# in LOG; returns the command's status.
tee_status() {
  local log=$1
  shift
  "$@" | tee "$log"
  return "${PIPESTATUS[0]}"
}

# count_tests LOG WHICH STATUS: adds the counts of the CTest run in LOG to the
# totals and says how it went; STATUS is the run's exit status.
count_tests() {
  local log=$1 which=$2 status=$3 line failed total
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
  if [ -z "$line" ]; then
    problems+=("the tests in the $which build (no result from CTest)")
    return
  fi
  failed=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$line")
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  tests_passed=$((tests_passed + total - failed))
  tests_failed=$((tests_failed + failed))
  if ((failed > 0)); then
    problems+=("$failed of $total tests in the $which build")
  elif ((status != 0)); then
    problems+=("the tests in the $which build (CTest failed)")
  else
    summary+=("$total tests in the $which build")
  fi
}

# verdict: the closing two lines; the script's status.
verdict() {
  echo
  echo "Tests: $tests_passed passed, $tests_failed failed"
  if ((${#problems[@]} == 0)); then
    local joined
    joined=$(printf '%s, ' "${summary[@]}")
    echo "All passed: ${joined%, }."
    return 0
  fi
  local joined
  joined=$(printf '%s; ' "${problems[@]}")
  echo "FAILED: ${joined%; }."
  return 1
}

if ! install_missing "${program_packages[@]}" "${test_packages[@]}"; then
  problems+=("installing the missing packages (nothing else ran)")
  verdict
  exit 1
fi

# No include may go up a layer (python3 is among the packages above).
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
