#!/usr/bin/env bash
# Runs each fuzz target for a bounded time, seeded from fuzz/corpus/<target>,
# after replaying the kept regression inputs in fuzz/regressions/<target>.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:?build folder}
seconds=${2:-30}
export QT_QPA_PLATFORM=offscreen
status=0
for bin in "$build"/fuzz/fuzz_*; do
  [ -f "$bin" ] && [ -x "$bin" ] || continue
  name=$(basename "$bin")
  seeds="$here/corpus/$name"
  regressions="$here/regressions/$name"
  work=$(mktemp -d)
  if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
    "$bin" "$regressions"/* >/dev/null 2>&1 || { echo "FAIL: $name on a kept regression input"; status=1; }
  fi
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/
  echo "fuzzing $name for ${seconds}s"
  if ! "$bin" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$work/" "$work" >"$work/log" 2>&1; then
    echo "FAIL: $name"; tail -40 "$work/log"; status=1
  fi
  rm -rf "$work"
done
exit $status
