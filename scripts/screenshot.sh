#!/usr/bin/env bash
# Takes the README's screenshot from the real program: builds it with the default picture into
# build-screenshot/ (a folder of its own, so that no choice made for scripts/run.sh's build/
# reaches the picture), starts it on a private Xvfb, moves the pointer into the picture so that the particles flee it, and once
# the caption shows a frame rate saves the window's content as docs/screenshot.png.
#
#   scripts/screenshot.sh [OUTPUT.png]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
output=$(realpath -m "${1:-$root/docs/screenshot.png}")

"$root/scripts/setup-debian.sh" screenshot
build="$root/build-screenshot"
echo "screenshot: building into $build/"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVENDRASIL_TESTS=OFF \
  -DVENDRASIL_BENCHMARKS=OFF -DVENDRASIL_PICTURE="$root/assets/picture.jpg" >/dev/null
cmake --build "$build" --target vendrasil -j"$(nproc)" >/dev/null

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# A display nobody uses: Xvfb picks it and writes its number to the descriptor.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for 10 test -s "$work/display" || { echo "screenshot: Xvfb did not start"; exit 1; }
DISPLAY=":$(cat "$work/display")"
export DISPLAY

LC_ALL=C "$build/src/app/vendrasil" 2>"$work/program.log" &
pids+=($!)
wait_for 10 xdotool search --name '^Vendrasil v1' ||
  { echo "screenshot: no window appeared"; cat "$work/program.log"; exit 1; }
window=$(xdotool search --name '^Vendrasil v1' | head -1)

# Into the picture, a little up and left of its centre, where the hole shows the photo around it.
xdotool mousemove --window "$window" 400 290
has_frame_rate() { xdotool getwindowname "$window" | grep -q 'FPS: [1-9]'; }
wait_for 10 has_frame_rate || { echo "screenshot: the caption shows no frame rate"; exit 1; }

mkdir -p "$(dirname "$output")"
# The scene is grey on grey: a greyscale PNG keeps it exact and small.
xwd -silent -id "$window" | xwdtopnm 2>/dev/null | ppmtopgm | pnmtopng -compression 9 >"$output"
echo "screenshot: $(xdotool getwindowname "$window")"
echo "screenshot: wrote $output ($(stat -c %s "$output") bytes)"
