#!/usr/bin/env bash
# Runs the benchmark suite and prints its table, then the caption's frame rate of the real
# program on a private Xvfb. Not part of the tests: the figures are for reading, not for
# passing. Builds the shipped configuration (Release) into build-bench/.
#   scripts/bench.sh [repetitions]     (default 9; the table shows medians)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh test        # the benchmark library, Xvfb, x11-utils and SLEEF
scripts/setup-debian.sh screenshot  # xdotool, which places the pointer for the caption run
repetitions=${1:-9}

echo "bench: configuring and building into build-bench/"
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench --target vendrasil_bench vendrasil vendrasil_photo_frame_rate \
  vendrasil_make_test_picture -j"$(nproc)" >/dev/null

echo "bench: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores," \
  "load $(cut -d' ' -f1-3 /proc/loadavg), clock source" \
  "$(cat /sys/devices/system/clocksource/clocksource0/current_clocksource 2>/dev/null || echo unknown)"
# The repetitions of all benchmarks run in random order, so that a slow spell of this shared
# machine falls on every figure alike and not on one side of a ratio.
work=$(mktemp -d)
build-bench/bench/vendrasil_bench --benchmark_repetitions="$repetitions" \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true |
  tee "$work/table"
bare=$(sed -n 's/^bench: bare loop \([0-9.]*\) FPS$/\1/p' "$work/table")

# The caption of the real program on a server of its own, which keeps its state between
# clients (-noreset) and picks its own display number (-displayfd), the pointer in the picture's
# middle: ten readings, seconds 4 to 13.
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" \
  2>"$work/xvfb.log" &
xvfb=$!
program=""
trap '[ -n "$program" ] && kill "$program" 2>/dev/null; kill "$xvfb" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "bench: Xvfb did not start"; exit 1; }
DISPLAY=":$(head -1 "$work/display")"
export DISPLAY
build-bench/src/app/vendrasil &
program=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name '^Vendrasil v1' 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "bench: the program's window did not appear"; exit 1; }
xdotool mousemove --window "$window" 462 330
captions=()
for second in $(seq 1 13); do
  sleep 1
  caption=$(xdotool getwindowname "$window" 2>/dev/null || true)
  [ "$second" -ge 4 ] && captions+=("${caption##*FPS: }")
done
median=$(printf '%s\n' "${captions[@]}" | sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}')
echo "bench: caption FPS of the real program, pointer in the picture, seconds 4 to 13: ${captions[*]}"
awk -v caption="$median" -v bare="$bare" 'BEGIN {
  printf "| %-44s | %10.2f %-6s | %-9s |\n", "caption FPS, median of ten", caption, "FPS", ""
  printf "| %-44s | %10.2f x      | %-9s |\n", "caption / the bare loop'"'"'s frame rate", (bare > 0 ? caption / bare : 0), ">= 0.95"
}'

# The phone photo on a high-DPI screen: the caption's frame rate on a 3840 x 2160 screen at
# scale 2 against a 1920 x 1080 one at scale 1, the screens taken in turn, three rounds of
# seven readings (bench/photo_frame_rate.cpp).
photo="build-bench/bench/phone-4032x3024.jpg"
[ -s "$photo" ] || build-bench/tests/e2e/vendrasil_make_test_picture 4032 3024 "$photo" photo 1
echo "bench: the phone photo's caption FPS, pointer in the window's middle, medians of 3 x 7:"
build-bench/bench/vendrasil_photo_frame_rate 3 7 build-bench/src/app/vendrasil "$photo"

# The load at the end too: the machine is shared, and a ratio is worth as much as its run.
echo "bench: load $(cut -d' ' -f1-3 /proc/loadavg) at the end"
