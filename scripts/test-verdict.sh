#!/usr/bin/env bash
# The test command's bookkeeping (sourced by test.sh): what passed and what
# failed, each in the verdict's words, the tests counted from each CTest run,
# and the two closing lines, the counts and the verdict, which names the
# failing tests of each build.

problems=()   # what failed, in the verdict's words
tests_passed=0
tests_failed=0
summary=()    # what passed, in the verdict's words

# The most failing tests of one build the verdict names; the rest are counted.
failed_names_shown=10

# tee_status LOG COMMAND...: runs the command with its output shown and kept
# in LOG; returns the command's status.
tee_status() {
  local log=$1
  shift
  "$@" | tee "$log"
  return "${PIPESTATUS[0]}"
}

# failed_tests LOG: the names of the tests CTest's last run in LOG lists as
# failed ("The following tests FAILED:", one "<number> - <name> (<how>)" a
# line), one a line.
failed_tests() {
  awk '
    /^The following tests FAILED:$/ { listing = 1; n = 0; next }
    listing && /^[ \t]+[0-9]+ - .* \([^()]+\)/ {
      line = $0
      sub(/^[ \t]+[0-9]+ - /, "", line)
      # The name runs up to the last "(<how>)" (labels may follow it).
      if (match(line, /.* \([^()]+\)/)) {
        line = substr(line, 1, RLENGTH)
        sub(/ \([^()]+\)$/, "", line)
      }
      names[n++] = line
      next
    }
    listing { listing = 0 }
    END { for (i = 0; i < n; i++) print names[i] }
  ' "$1"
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
    local names=() shown
    mapfile -t names < <(failed_tests "$log")
    if ((${#names[@]} == 0)); then
      problems+=("$failed of $total tests in the $which build")
      return
    fi
    shown=$(printf '%s, ' "${names[@]:0:failed_names_shown}")
    shown=${shown%, }
    if ((${#names[@]} > failed_names_shown)); then
      shown+=" and $((${#names[@]} - failed_names_shown)) more"
    fi
    problems+=("$failed of $total tests in the $which build ($shown)")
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
