#!/usr/bin/env bash
# Regenerates the pictures, their masks and the alarm sound in resources/.
# Needs: cmake, a C++ compiler, Qt 6 (qt6-base-dev), the Qt TIFF plugin
# (qt6-image-formats-plugins), sox and lame.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$(dirname "$here")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake -S "$here" -B "$work/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/build" >/dev/null
"$work/build/make_resources" "$out"

# The alarm: a soft two-note chime (E6 then C6), each note a sine with a
# quieter octave above it, dying away like a struck bell. About 1.5 s.
rate=44100
note() { # <frequency> <delay seconds> <output>
  local f="$1" delay="$2" o="$3"
  sox -n -r $rate -c 1 "$work/fund.wav" synth 1.1 sine "$f" vol 0.55 fade l 0.004 1.1 1.08
  sox -n -r $rate -c 1 "$work/oct.wav" synth 1.1 sine "$(echo "$f * 2" | bc -l)" vol 0.12 fade l 0.004 0.6 0.59 pad 0 0.5
  sox -m "$work/fund.wav" "$work/oct.wav" "$o" pad "$delay" 0
}
note 1318.51 0 "$work/hi.wav"
note 1046.50 0.45 "$work/lo.wav"
sox -m "$work/hi.wav" "$work/lo.wav" "$work/chime.wav" gain -n -3 fade t 0 1.55 0.15
lame --quiet -m m -b 64 "$work/chime.wav" "$out/alarmclock.mp3"
echo "resources written to $out"
