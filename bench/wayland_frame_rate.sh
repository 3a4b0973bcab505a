#!/usr/bin/env bash
# The caption's frame rate of the program under a headless sway beside its frame rate under
# Xvfb, and the time from the start to the first caption, in the same run on the same machine: three rounds of each, taken in turn so that a slow spell of a shared machine falls
# on both; the pointer away from both windows (a headless sway has no pointer, and the X
# pointer is put in a corner), so that both draw the same frames.
# Builds the shipped program (Release, both window systems) into build-bench/; each arm leaves
# the other window system's variable out, so that neither can fall back on the other.
#   bench/wayland_frame_rate.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh test        # Xvfb, sway and the Wayland build's libraries
scripts/setup-debian.sh screenshot  # xdotool, which reads the X caption and places the pointer

echo "bench: building the program into build-bench/"
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVENDRASIL_PLATFORM=linux >/dev/null
cmake --build build-bench --target vendrasil -j"$(nproc)" >/dev/null
echo "bench: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# sway refuses to run as root: it runs as the tests' own user, made when missing.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  id vendrasil-test >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin vendrasil-test
  as_user=(setpriv --reuid="$(id -u vendrasil-test)" --regid="$(id -g vendrasil-test)" --clear-groups)
  mkdir -p "$work/run"
  chown vendrasil-test "$work/run"
else
  mkdir -p "$work/run"
fi
chmod 700 "$work/run"
printf 'output HEADLESS-1 mode 1280x1024\nxwayland disable\n' >"$work/sway.conf"
chmod 644 "$work/sway.conf"
"${as_user[@]}" env -i PATH="$PATH" XDG_RUNTIME_DIR="$work/run" HOME="$work/run" \
  WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  sway --config "$work/sway.conf" >"$work/sway.log" 2>&1 &
pids+=($!)
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" \
  2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do
  [ -S "$work/run/wayland-1" ] && [ -s "$work/display" ] && compgen -G "$work/run/sway-ipc.*" >/dev/null && break
  sleep 0.1
done
[ -S "$work/run/wayland-1" ] || { echo "bench: sway did not start: $(cat "$work/sway.log")"; exit 1; }
[ -s "$work/display" ] || { echo "bench: Xvfb did not start"; exit 1; }
swaysock=$(compgen -G "$work/run/sway-ipc.*" | head -1)
display=":$(head -1 "$work/display")"

x11_caption() { DISPLAY=$display xdotool getwindowname "$1" 2>/dev/null || true; }
wayland_caption() {
  swaymsg --socket "$swaysock" -t get_tree 2>/dev/null |
    sed -n 's/.*"name": "\(Vendrasil v1[^"]*\)".*/\1/p' | sed 's/\\//g' | head -1
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Starts one program; keeps the milliseconds from its start to its first caption (set as the
# window opens, right before the first frame) in $work/$1-start, waits for its first frame
# rate, then keeps the frame rates of the next eight seconds (one reading a second) in $work/$1.
measure() {
  local system=$1 program caption="" started shown=""
  started=$(now_ms)
  if [ "$system" = x11 ]; then
    DISPLAY=$display xdotool mousemove 0 0
    env -u WAYLAND_DISPLAY DISPLAY="$display" build-bench/src/app/vendrasil &
  else
    env -u DISPLAY WAYLAND_DISPLAY="$work/run/wayland-1" build-bench/src/app/vendrasil &
  fi
  program=$!
  local window=""
  for _ in $(seq 2000); do
    if [ "$system" = x11 ]; then
      window=$(DISPLAY=$display xdotool search --name '^Vendrasil v1' 2>/dev/null | head -1) || true
      [ -n "$window" ] && caption=$(x11_caption "$window")
    else
      caption=$(wayland_caption)
    fi
    [ -z "$shown" ] && [[ "$caption" == *"#Particles"* ]] && shown=$(now_ms)
    [[ "$caption" =~ FPS:\ [0-9]+$ ]] && break
    sleep 0.01
  done
  echo $((shown - started)) >>"$work/$system-start"
  [[ "$caption" =~ FPS:\ [0-9]+$ ]] || { echo "bench: the $system program shows no frame rate"; exit 1; }
  for _ in $(seq 8); do
    sleep 1
    if [ "$system" = x11 ]; then caption=$(x11_caption "$window"); else caption=$(wayland_caption); fi
    echo "${caption##*FPS: }" >>"$work/$system"
  done
  kill "$program"
  wait "$program" 2>/dev/null || true
}

for _ in 1 2 3; do
  measure x11
  measure wayland
done
median() { sort -n "$1" | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
x11=$(median "$work/x11")
wayland=$(median "$work/wayland")
echo "bench: caption FPS under Xvfb: $(tr '\n' ' ' <"$work/x11")"
echo "bench: caption FPS under sway: $(tr '\n' ' ' <"$work/wayland")"
echo "bench: start to the first caption under Xvfb, ms: $(tr '\n' ' ' <"$work/x11-start")"
echo "bench: start to the first caption under sway, ms: $(tr '\n' ' ' <"$work/wayland-start")"
x11_start=$(median "$work/x11-start")
wayland_start=$(median "$work/wayland-start")
awk -v x11="$x11" -v wayland="$wayland" -v xs="$x11_start" -v ws="$wayland_start" 'BEGIN {
  printf "| %-44s | %10.2f %-6s | %-9s |\n", "caption FPS under Xvfb, median of 24", x11, "FPS", ""
  printf "| %-44s | %10.2f %-6s | %-9s |\n", "caption FPS under sway, median of 24", wayland, "FPS", ""
  printf "| %-44s | %10.2f x      | %-9s |\n", "sway / Xvfb", (x11 > 0 ? wayland / x11 : 0), ">= 0.9"
  printf "| %-44s | %10.0f ms     | %-9s |\n", "start to first caption under Xvfb, median", xs, ""
  printf "| %-44s | %10.0f ms     | %-9s |\n", "start to first caption under sway, median", ws, ""
  printf "| %-44s | %10.0f ms     | %-9s |\n", "sway - Xvfb", ws - xs, "<= 100"
}'
