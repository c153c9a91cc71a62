#!/usr/bin/env bash
# Runs each fuzz target for a bounded time, seeded from fuzz/corpus/<target>,
# after replaying the kept regression inputs in fuzz/regressions/<target>.
# Inputs that make a target fail are kept in <build>/fuzz-artifacts/<target>/
# and printed with the target's output when replayed on them.
#   fuzz/run.sh <build folder> [seconds per target, a whole number above 0]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:?usage: fuzz/run.sh <build folder> [seconds]}
seconds=${2:-30}
# libFuzzer takes 0 seconds to mean "run forever".
if ! [[ $seconds =~ ^[0-9]+$ ]] || ((10#$seconds == 0)); then
  echo "fuzz/run.sh: the time per target must be a whole number of seconds above 0, not '$seconds'" >&2
  exit 2
fi
seconds=$((10#$seconds))
build=$(cd "$build" && pwd)
export QT_QPA_PLATFORM=offscreen
status=0

# replay <target> <input>: runs the target on one input and prints its output.
replay() {
  echo "--- replay of $2:"
  "$1" "$2" 2>&1 | tail -60 || true
}

for bin in "$build"/fuzz/fuzz_*; do
  [ -f "$bin" ] && [ -x "$bin" ] || continue
  name=$(basename "$bin")
  seeds="$here/corpus/$name"
  regressions="$here/regressions/$name"
  artifacts="$build/fuzz-artifacts/$name"
  mkdir -p "$artifacts"

  if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
    for input in "$regressions"/*; do
      if ! "$bin" "$input" >"$artifacts/regression.log" 2>&1; then
        echo "FAIL: $name on the kept regression input $input"
        tail -60 "$artifacts/regression.log"
        status=1
      fi
    done
  fi

  work=$(mktemp -d)
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/
  marker="$artifacts/.started"
  touch "$marker"
  echo "fuzzing $name for ${seconds}s"
  if ! "$bin" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$artifacts/" "$work" >"$artifacts/fuzz.log" 2>&1; then
    echo "FAIL: $name (log: $artifacts/fuzz.log)"
    tail -40 "$artifacts/fuzz.log"
    found=0
    while IFS= read -r -d '' input; do
      found=1
      echo "kept failing input: $input"
      replay "$bin" "$input"
    done < <(find "$artifacts" -maxdepth 1 -type f -newer "$marker" \
               \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) -print0)
    ((found)) || echo "(the target left no failing input in $artifacts)"
    status=1
  fi
  rm -rf "$work"
done
exit $status
