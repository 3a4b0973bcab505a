#!/usr/bin/env bash
# The frame rate of the Windows program under Wine beside the Linux program's, in the same
# minutes: both shipped builds (build-bench/ for Linux, build-windows/ from
# scripts/build-windows.sh), each in turn on one private Xvfb with a window manager and the
# pointer in the middle of the picture, several rounds interleaved so that a slow spell of a
# shared machine falls on both alike. Prints the caption's frame rate of every round side by
# side, the medians and their ratio; further Windows programs named after the rounds (another
# build to compare with, say) get a column each. Then the step of the default scene per
# particle, the same timing program (bench/step_timing.cpp) on Linux and under Wine; and the
# start-up under Wine: from the start to the caption, which the program sets just before its
# first frame, beside a bare Win32 client that names its window once its one image is out
# (bench/windows). Not part of the tests: the figures are for reading.
#   scripts/bench-windows.sh [rounds [other.exe]...]   (default 5 rounds of about 40 seconds)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
rounds=${1:-5}
others=()
names=()
for other in "${@:2}"; do
  others+=("$(cd "$(dirname "$other")" && pwd)/$(basename "$other")")
  names+=("$other")
done
scripts/setup-debian.sh test        # Xvfb, openbox, Wine, the cross compiler
scripts/setup-debian.sh screenshot  # xdotool
# Seconds of each run whose captions count: the first ones include Wine's start.
first_reading=4
last_reading=10

echo "bench-windows: building the Linux program into build-bench/ and the Windows one into build-windows/"
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench --target vendrasil vendrasil_step_timing -j"$(nproc)" >/dev/null
scripts/build-windows.sh -DVENDRASIL_BENCHMARKS=ON >/dev/null
cmake --build build-windows --target vendrasil_bare_window vendrasil_step_timing -j"$(nproc)" \
  >/dev/null
linux_program="$root/build-bench/src/app/vendrasil"
windows_program="$root/build-windows/src/app/vendrasil.exe"
bare_client="$root/build-windows/bench/windows/vendrasil_bare_window.exe"

wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
export WINEPREFIX="$root/build-windows/bench-wine/prefix" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

display=""
for n in $(seq 250 299); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "bench-windows: no free display number" >&2; exit 1; }
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  timeout 60 "$wineserver" -k 2>/dev/null || true
  rm -rf "$root/build-windows/bench-wine"
  wait 2>/dev/null || true
}
trap cleanup EXIT
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
echo "bench-windows: a fresh Wine prefix in build-windows/bench-wine/"
rm -rf "$root/build-windows/bench-wine"
mkdir -p "$root/build-windows/bench-wine"
timeout 600 "$wine64" wineboot --init >/dev/null 2>&1
timeout 300 "$wineserver" -w

# Runs one program (the command in "$@") and prints its caption's frame rates, one per second
# from first_reading to last_reading.
frame_rates() {
  "$@" >/dev/null 2>&1 &
  local program=$! window="" rates=()
  for _ in $(seq 300); do
    window=$(xdotool search --name '^Vendrasil v1' 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.1
  done
  if [ -n "$window" ]; then
    xdotool mousemove --window "$window" 462 330
    for second in $(seq 1 "$last_reading"); do
      sleep 1
      local caption
      caption=$(xdotool getwindowname "$window" 2>/dev/null || true)
      [ "$second" -ge "$first_reading" ] && rates+=("${caption##*FPS: }")
    done
  fi
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  timeout 60 "$wineserver" -k 2>/dev/null || true
  echo "${rates[*]:-none}"
}

# The median of the numbers on stdin (separated by spaces); 0 when there are none.
median() {
  tr ' ' '\n' | grep -E '^[0-9]+(\.[0-9]+)?$' | sort -g |
    awk '{v[NR] = $1} END {print (NR ? v[int((NR + 1) / 2)] : 0)}'
}

echo "bench-windows: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores," \
  "load $(cut -d' ' -f1-3 /proc/loadavg)"
# One column per program: the Linux build, the Windows build, then the others.
columns=("Linux build" "Windows build under Wine")
columns+=("${names[@]}")
row() { printf '%-7s' "$1"; shift; printf ' | %-34s' "$@"; printf '\n'; }
row round "${columns[@]}"
declare -a readings
for round in $(seq 1 "$rounds"); do
  rates=("$(frame_rates "$linux_program")" "$(frame_rates timeout 120 "$wine64" "$windows_program")")
  for other in "${others[@]}"; do rates+=("$(frame_rates timeout 120 "$wine64" "$other")"); done
  row "$round" "${rates[@]}"
  for i in "${!rates[@]}"; do readings[i]+=" ${rates[i]}"; done
done
medians=()
for i in "${!columns[@]}"; do medians+=("$(median <<<"${readings[i]}")"); done
row median "${medians[@]}"
for i in "${!columns[@]}"; do
  [ "$i" -eq 0 ] && continue
  echo "bench-windows: ${columns[i]} / Linux = $(awk -v w="${medians[i]}" -v l="${medians[0]}" \
    'BEGIN {printf "%.2f", l ? w / l : 0}')"
done

# The step, nanoseconds per particle (each reading the median of the timer's own rounds).
linux_steps="" wine_steps=""
for _ in $(seq 1 "$rounds"); do
  linux_steps+=" $("$root/build-bench/bench/vendrasil_step_timing" | cut -d' ' -f2)"
  wine_steps+=" $(timeout 300 "$wine64" "$root/build-windows/bench/windows/vendrasil_step_timing.exe" |
    tr -d '\r' | cut -d' ' -f2)"
done
linux_step=$(median <<<"$linux_steps")
wine_step=$(median <<<"$wine_steps")
echo "bench-windows: the step, ns per particle: Linux$linux_steps (median $linux_step);" \
  "Windows under Wine$wine_steps (median $wine_step);" \
  "Wine / Linux = $(awk -v w="$wine_step" -v l="$linux_step" 'BEGIN {printf "%.2f", l ? w / l : 0}')"

# Seconds from the start (the command in "$@") until a window named `name` is there.
seconds_to_caption() {
  local name=$1
  shift
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 &
  local program=$!
  for _ in $(seq 2000); do
    xdotool search --name "$name" >/dev/null 2>&1 && break
    sleep 0.005
  done
  end=$(date +%s.%N)
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  timeout 60 "$wineserver" -k 2>/dev/null || true
  awk -v s="$start" -v e="$end" 'BEGIN {printf "%.3f", e - s}'
}
program_starts="" bare_starts=""
for _ in $(seq 1 "$rounds"); do
  program_starts+=" $(seconds_to_caption '^Vendrasil v1' timeout 120 "$wine64" "$windows_program")"
  bare_starts+=" $(seconds_to_caption '^Bare Win32 client$' timeout 120 "$wine64" "$bare_client")"
done
echo "bench-windows: start-up under Wine, seconds to the first frame:" \
  "the program$program_starts (median $(median <<<"$program_starts"));" \
  "a bare Win32 client$bare_starts (median $(median <<<"$bare_starts"))"
