#!/usr/bin/env bash
# Runs the benchmark suite and prints its table, then the caption's frame rate of the real
# program on a private Xvfb. Not part of the tests: the figures are for reading, not for
# passing. Builds the shipped configuration (Release) into build-bench/.
#   scripts/bench.sh [repetitions]     (default 9; the table shows medians)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh test  # the benchmark library, Xvfb and x11-utils come with the tests
repetitions=${1:-9}

echo "bench: configuring and building into build-bench/"
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench --target vendrasil_bench vendrasil -j"$(nproc)" >/dev/null

echo "bench: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores," \
  "load $(cut -d' ' -f1-3 /proc/loadavg), clock source" \
  "$(cat /sys/devices/system/clocksource/clocksource0/current_clocksource 2>/dev/null || echo unknown)"
# The repetitions of all benchmarks run in random order, so that a slow spell of this shared
# machine falls on every figure alike and not on one side of a ratio.
build-bench/bench/vendrasil_bench --benchmark_repetitions="$repetitions" \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

# The caption after a few seconds of the real program, on a server of its own.
display=""
for n in $(seq 180 240); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "bench: no free display number for the caption run"; exit 1; }
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
program=""
trap '[ -n "$program" ] && kill "$program" 2>/dev/null; kill "$xvfb" 2>/dev/null; wait 2>/dev/null || true' EXIT
for _ in $(seq 100); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display build-bench/src/app/vendrasil &
program=$!
captions=()
for second in $(seq 1 8); do
  sleep 1
  window=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null | awk '/"Vendrasil/ {print $1; exit}')
  [ -n "$window" ] || continue
  caption=$(DISPLAY=$display xprop -id "$window" _NET_WM_NAME 2>/dev/null | sed 's/^[^"]*"//; s/"$//')
  [ "$second" -ge 4 ] && captions+=("${caption##*FPS: }")
done
echo "bench: caption FPS of the real program, seconds 4 to 8: ${captions[*]:-none}"
