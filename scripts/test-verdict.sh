#!/usr/bin/env bash
# The test command's bookkeeping (sourced by test.sh): what passed and what
# failed, each in the verdict's words, the tests counted from each CTest run
# (passed, failed, and skipped: those that did not run), and the two closing
# lines, the counts and the verdict, which names the failing tests of each
# build.

problems=()   # what failed, in the verdict's words
tests_passed=0
tests_failed=0
tests_skipped=0
summary=()    # what passed, in the verdict's words

# The most failing (or skipped) tests of one build the verdict names; the
# rest are counted.
names_shown=10

# tee_status LOG COMMAND...: runs the command with its output shown and kept
# in LOG; returns the command's status.
tee_status() {
  local log=$1
  shift
  "$@" | tee "$log"
  return "${PIPESTATUS[0]}"
}

# listed_tests LOG HEADING: the tests CTest's last run in LOG lists under
# HEADING ("The following tests FAILED:", "The following tests did not run:",
# then one "<number> - <name> (<how>)" a line), one a line as
# "<how><tab><name>".
listed_tests() {
  awk -v heading="$2" '
    $0 == heading { listing = 1; n = 0; next }
    listing && /^[ \t]+[0-9]+ - .* \([^()]+\)/ {
      line = $0
      sub(/^[ \t]+[0-9]+ - /, "", line)
      # The name runs up to the last "(<how>)" (labels may follow it).
      if (match(line, /.* \([^()]+\)/)) {
        line = substr(line, 1, RLENGTH)
        how = line
        sub(/ \([^()]+\)$/, "", line)
        sub(/^.* \(/, "", how)
        sub(/\)$/, "", how)
      }
      names[n] = line
      hows[n++] = how
      next
    }
    listing { listing = 0 }
    END { for (i = 0; i < n; i++) print hows[i] "\t" names[i] }
  ' "$1"
}

# named NAME...: the names, the first few of them, for the verdict.
named() {
  local shown
  shown=$(printf '%s, ' "${@:1:names_shown}")
  shown=${shown%, }
  if (($# > names_shown)); then
    shown+=" and $(($# - names_shown)) more"
  fi
  printf '%s' "$shown"
}

# count_tests LOG WHICH STATUS: adds the counts of the CTest run in LOG to the
# totals and says how it went; STATUS is the run's exit status. A test that
# did not run (skipped: a GoogleTest skip, a skip exit code, or disabled) is
# counted as skipped, not as passed.
count_tests() {
  local log=$1 which=$2 status=$3 line failed total
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
  if [ -z "$line" ]; then
    problems+=("the tests in the $which build (no result from CTest)")
    return
  fi
  failed=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$line")
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  # CTest's total counts a skipped test among those that passed, and leaves
  # out a disabled one.
  local entry skipped=() skipped_in_total=0
  while IFS=$'\t' read -r how entry; do
    skipped+=("$entry")
    [ "$how" = Disabled ] || skipped_in_total=$((skipped_in_total + 1))
  done < <(listed_tests "$log" 'The following tests did not run:')
  tests_passed=$((tests_passed + total - failed - skipped_in_total))
  tests_failed=$((tests_failed + failed))
  tests_skipped=$((tests_skipped + ${#skipped[@]}))
  if ((failed > 0)); then
    local names=()
    mapfile -t names < <(listed_tests "$log" 'The following tests FAILED:' | cut -f 2-)
    if ((${#names[@]} == 0)); then
      problems+=("$failed of $total tests in the $which build")
      return
    fi
    problems+=("$failed of $total tests in the $which build ($(named "${names[@]}"))")
  elif ((status != 0)); then
    problems+=("the tests in the $which build (CTest failed)")
  elif ((${#skipped[@]} > 0)); then
    summary+=("$((total - skipped_in_total)) tests in the $which build, ${#skipped[@]} skipped ($(named "${skipped[@]}"))")
  else
    summary+=("$total tests in the $which build")
  fi
}

# verdict: the closing two lines; the script's status.
verdict() {
  echo
  echo "Tests: $tests_passed passed, $tests_failed failed, $tests_skipped skipped"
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
