#!/usr/bin/env bash
# The start-up of a large photo named on the command line, against the default picture's in the
# same run: the time from starting the program to its first frame on a private 1920 x 1080 Xvfb,
# and its resident memory then. Builds the shipped configuration (Release) into build-bench/,
# makes a 24-megapixel photo (6000 x 4000) there, and prints the figures beside the targets:
#   first frame of the photo <= 1.5 x (the default picture's first frame + djpeg of the photo
#                                      at the quarter scale the program decodes it at)
#   its RSS <= 1.5 x the default picture's RSS x (its particles / the default's particles)
#   bench/photo_start_up.sh [runs]     (default 7; each figure is a median)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh test  # Xvfb and djpeg come with the tests and benchmarks
runs=${1:-7}
build="build-bench"

echo "photo start-up: configuring and building into $build/"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target vendrasil vendrasil_photo_start_up vendrasil_make_test_picture vendrasil_bare_client \
  -j"$(nproc)" >/dev/null
photo="$build/bench/photo-6000x4000.jpg"
[ -s "$photo" ] || "$build/tests/e2e/vendrasil_make_test_picture" 6000 4000 "$photo" photo 1

echo "photo start-up: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')," \
  "$(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); $runs runs each, medians"

# The arms take turns, one run of each a round, so that a slow spell of the machine falls on
# all of them alike: a bare decoding of the photo at the scale the program decodes it at (a
# quarter: 1500 x 1000, the largest reduction that still covers the fitted picture), the
# program on the default picture and on the photo, and the bare client.
program="$build/src/app/vendrasil"
tool="$build/bench/vendrasil_photo_start_up"
djpeg_times=() default_runs=() photo_runs=() bare_runs=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  djpeg -scale 1/4 -outfile /dev/null "$photo"
  djpeg_times+=($(( ($(date +%s%N) - start) / 1000 )))
  default_runs+=("$("$tool" 1 "$program")")
  photo_runs+=("$("$tool" 1 "$program" "$photo")")
  bare_runs+=("$("$tool" 1 "$build/bench/vendrasil_bare_client")")
done
# The median of column $1 of the lines given.
median_of() {
  local column=$1
  shift
  printf '%s\n' "$@" | awk -v c="$column" '{print $c}' | sort -g |
    awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}
djpeg_ms=$(printf '%s\n' "${djpeg_times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]/1000}')
medians() {
  echo "$(median_of 1 "$@") $(median_of 2 "$@") $(median_of 3 "$@") $(echo "$1" | cut -d' ' -f4-)"
}
read -r default_ms default_rss default_peak default_w default_h default_particles \
  < <(medians "${default_runs[@]}")
read -r photo_ms photo_rss photo_peak photo_w photo_h photo_particles < <(medians "${photo_runs[@]}")
read -r bare_ms _ < <(medians "${bare_runs[@]}")

awk -v dm="$default_ms" -v dr="$default_rss" -v dp="$default_peak" -v dw="$default_w" \
  -v dh="$default_h" -v dn="$default_particles" -v pm="$photo_ms" -v pr="$photo_rss" \
  -v pp="$photo_peak" -v pw="$photo_w" -v ph="$photo_h" -v pn="$photo_particles" \
  -v jm="$djpeg_ms" -v bm="$bare_ms" 'BEGIN {
  printf "%-36s %10s %10s %10s %12s\n", "", "first ms", "RSS MB", "peak MB", "window"
  printf "%-36s %10.1f %10.1f %10.1f %7dx%-4d  %d particles\n", "default picture", dm, dr/1024, dp/1024, dw, dh, dn
  printf "%-36s %10.1f %10.1f %10.1f %7dx%-4d  %d particles\n", "6000 x 4000 photo", pm, pr/1024, pp/1024, pw, ph, pn
  printf "%-36s %10.1f\n", "djpeg of the photo, a quarter", jm
  printf "%-36s %10.1f\n", "bare Xlib client, the same window", bm
  printf "default first frame: %.1f ms, target <= %.1f ms (the bare client + 150 ms): %s\n",
    dm, bm + 150, dm <= bm + 150 ? "met" : "NOT met"
  time_limit = 1.5 * (dm + jm)
  rss_limit = 1.5 * dr * pn / dn
  printf "first frame: %.1f ms, target <= %.1f ms (1.5 x (%.1f + %.1f)): ratio %.2f of the target, %s\n",
    pm, time_limit, dm, jm, pm / time_limit, pm <= time_limit ? "met" : "NOT met"
  printf "RSS: %.1f MB, target <= %.1f MB (1.5 x %.1f MB x %d / %d): ratio %.2f of the target, %s\n",
    pr/1024, rss_limit/1024, dr/1024, pn, dn, pr / rss_limit, pr <= rss_limit ? "met" : "NOT met"
}'
