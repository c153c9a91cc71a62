#!/usr/bin/env bash
# The test command's closing verdict, from real CTest runs of small made-up
# test lists: it names each failing test however it failed (a name with
# spaces and brackets, a time-out, a program missing, a crash), never one
# that passed or was skipped, and counts the rest of a long list. The counts
# line counts a test that did not run (a skip exit code, a GoogleTest skip as
# gtest_discover_tests registers it, a disabled test) as skipped, not passed.
#   test_verdict_test.sh <ctest> <test-verdict.sh>
set -euo pipefail
ctest=$1
source "$2"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# run_list NAME LINES...: a CTest list of the given add_test and
# set_tests_properties lines, run; its output is $work/NAME.log.
run_list() {
  local name=$1
  shift
  mkdir -p "$work/$name"
  printf '%s\n' "$@" >"$work/$name/CTestTestfile.cmake"
  "$ctest" --test-dir "$work/$name" >"$work/$name.log" 2>&1 || true
}

# expect WHAT GOT WANTED
expect() {
  if [ "$2" != "$3" ]; then
    printf '%s:\n  got:    %s\n  wanted: %s\n' "$1" "$2" "$3"
    status=1
  fi
}

run_list mixed \
  'add_test([=[Passes]=] "true")' \
  'add_test([=[Suite.Fails]=] "false")' \
  'add_test([=[Name with (brackets) and spaces]=] "false")' \
  'add_test([=[Labelled]=] "false")' \
  'set_tests_properties([=[Labelled]=] PROPERTIES LABELS "gui;slow")' \
  'add_test([=[Slow]=] "sleep" "10")' \
  'set_tests_properties([=[Slow]=] PROPERTIES TIMEOUT 1)' \
  'add_test([=[Missing]=] "/nonexistent/program")' \
  'add_test([=[Crashes]=] "sh" "-c" "kill -SEGV $$")' \
  'add_test([=[Skipped]=] "sh" "-c" "exit 77")' \
  'set_tests_properties([=[Skipped]=] PROPERTIES SKIP_RETURN_CODE 77)'
lines=()
# A GoogleTest program exits 0 for a test it skipped; gtest_discover_tests
# marks the test skipped by its output.
gtest_skip=(
  'add_test([=[Suite.SkipsItself]=] "sh" "-c" "echo \"[  SKIPPED ] Suite.SkipsItself (0 ms)\"")'
  'set_tests_properties([=[Suite.SkipsItself]=] PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")'
  'add_test([=[Disabled]=] "true")'
  'set_tests_properties([=[Disabled]=] PROPERTIES DISABLED TRUE)'
)
for i in $(seq -w 1 12); do
  lines+=("add_test([=[Fails$i]=] \"false\")")
done
run_list long 'add_test([=[Passes]=] "true")' "${lines[@]}"
run_list clean 'add_test([=[Passes]=] "true")' 'add_test([=[AlsoPasses]=] "true")'
run_list skips 'add_test([=[Passes]=] "true")' 'add_test([=[AlsoPasses]=] "true")' "${gtest_skip[@]}"

# Both builds failing: each build's failing tests named.
count_tests "$work/mixed.log" normal 8
count_tests "$work/long.log" sanitizer 8
verdict_lines=$(verdict || true)
expect "the counts" "$(tail -n 2 <<<"$verdict_lines" | head -n 1)" "Tests: 2 passed, 18 failed, 1 skipped"
expect "the verdict" "$(tail -n 1 <<<"$verdict_lines")" \
  "FAILED: 6 of 8 tests in the normal build (Suite.Fails, Name with (brackets) and spaces, Labelled, Slow, Missing, Crashes); 12 of 13 tests in the sanitizer build (Fails01, Fails02, Fails03, Fails04, Fails05, Fails06, Fails07, Fails08, Fails09, Fails10 and 2 more)."

# Nothing failing: no names, the counts of what passed.
problems=() summary=() tests_passed=0 tests_failed=0
count_tests "$work/clean.log" normal 0
expect "a clean run" "$(verdict | tail -n 1)" "All passed: 2 tests in the normal build."

# Skips in a clean run: counted and named as skipped.
problems=() summary=() tests_passed=0 tests_failed=0 tests_skipped=0
count_tests "$work/skips.log" sanitizer 0
verdict_lines=$(verdict)
expect "the counts with skips" "$(tail -n 2 <<<"$verdict_lines" | head -n 1)" "Tests: 2 passed, 0 failed, 2 skipped"
expect "a clean run with skips" "$(tail -n 1 <<<"$verdict_lines")" \
  "All passed: 2 tests in the sanitizer build, 2 skipped (Suite.SkipsItself, Disabled)."

exit $status
