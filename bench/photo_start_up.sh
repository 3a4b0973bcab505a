#!/usr/bin/env bash
# The start-up of a large photo named on the command line, against the default picture's in the
# same run: the time from starting the program to its first frame on a private 1920 x 1080 Xvfb,
# its resident memory then, and its peak (the most it or its decoding process held at once).
# Builds the shipped configuration (Release) into build-bench/, makes a 24-megapixel photo
# (6000 x 4000) there in each format the program decodes reduced, and a 108-megapixel one
# (12000 x 9000) as PNG and HEIC, and prints the figures beside the targets:
#   first frame of the photo <= 1.2 x (the default picture's first frame + a bare decoding of
#                                      the whole photo by the same library:
#                                      bench/bare_decode.cpp)
#   its peak <= 1.5 x the default picture's peak x (its particles / the default's particles)
# and, for a JPEG, the first frame against the bound nothing can beat: the default picture's
# first frame + djpeg decoding the photo at the DCT scale the program takes for it.
#   bench/photo_start_up.sh [runs]     (default 7; each figure is a median)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh test  # Xvfb and djpeg come with the tests and benchmarks
runs=${1:-7}
build="build-bench"

echo "photo start-up: configuring and building into $build/"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target vendrasil vendrasil_photo_start_up vendrasil_make_test_picture \
  vendrasil_bare_client vendrasil_bare_decode -j"$(nproc)" >/dev/null
# Each arm: its name, its file (made once, kept in $build/bench/), its sides and its noise (the
# 108-megapixel PNG with less, so that it keeps under the file size limit of 64 MiB), and for a
# JPEG the DCT scale the program decodes it at on this screen (the largest reduction whose sides
# still cover the fitted drawing: 1096 x 730 and 1096 x 822 here).
arms=(
  "24 MP JPEG:photo-6000x4000.jpg:6000:4000:8:4"
  "24 MP PNG:photo-6000x4000.png:6000:4000:8"
  "24 MP PNG, interlaced:photo-6000x4000.i.png:6000:4000:8"
  "24 MP TIFF:photo-6000x4000.tif:6000:4000:8"
  "24 MP WebP:photo-6000x4000.webp:6000:4000:8"
  "24 MP HEIC (512 tiles):photo-6000x4000.heic:6000:4000:8"
  "108 MP JPEG:photo-12000x9000.jpg:12000:9000:8:8"
  "108 MP PNG:photo-12000x9000.png:12000:9000:1"
  "108 MP HEIC (512 tiles):photo-12000x9000.heic:12000:9000:8"
)
for arm in "${arms[@]}"; do
  IFS=: read -r _ file width height noise _ <<<"$arm"
  [ -s "$build/bench/$file" ] || "$build/tests/e2e/vendrasil_make_test_picture" "$width" \
    "$height" "$build/bench/$file" photo 1 "$noise"
done

echo "photo start-up: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')," \
  "$(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); $runs runs each, medians"

# The arms take turns, one run of each a round, so that a slow spell of the machine falls on
# all of them alike: the program on the default picture, on each photo beside its bare decoding,
# and the bare client.
program="$build/src/app/vendrasil"
tool="$build/bench/vendrasil_photo_start_up"
default_runs=() bare_runs=()
declare -A photo_runs=() decode_runs=() scaled_runs=()
for _ in $(seq "$runs"); do
  default_runs+=("$("$tool" 1 "$program")")
  for arm in "${arms[@]}"; do
    IFS=: read -r _ file _ _ _ scale <<<"$arm"
    decode_runs[$file]+="$("$build/bench/vendrasil_bare_decode" "$build/bench/$file")"$'\n'
    photo_runs[$file]+="$("$tool" 1 "$program" "$build/bench/$file")"$'\n'
    if [ -n "$scale" ]; then
      # The decoding the program does for this JPEG, by libjpeg's own tool.
      start=$(date +%s%N)
      djpeg -scale "1/$scale" -outfile /dev/null "$build/bench/$file"
      spent=$(awk -v ns=$(($(date +%s%N) - start)) 'BEGIN {printf "%.1f", ns / 1e6}')
      scaled_runs[$file]+="$spent"$'\n'
    fi
  done
  bare_runs+=("$("$tool" 1 "$build/bench/vendrasil_bare_client")")
done
# The median of column $1 of the lines given.
median_of() {
  local column=$1
  shift
  printf '%s\n' "$@" | awk -v c="$column" 'NF {print $c}' | sort -g |
    awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}
medians() {
  echo "$(median_of 1 "$@") $(median_of 2 "$@") $(median_of 3 "$@") $(echo "$1" | cut -d' ' -f4-)"
}
read -r default_ms default_rss default_peak default_w default_h default_particles \
  < <(medians "${default_runs[@]}")
read -r bare_ms _ < <(medians "${bare_runs[@]}")

printf '%-32s %9s %8s %8s %10s %10s %12s %s\n' "" "first ms" "RSS MB" "peak MB" "window" \
  "particles" "bare dec ms" "first frame, peak: ratio of the target"
printf '%-32s %9.1f %8.1f %8.1f %5dx%-4d %10d\n' "default picture" "$default_ms" \
  "$(awk -v k="$default_rss" 'BEGIN {print k / 1024}')" \
  "$(awk -v k="$default_peak" 'BEGIN {print k / 1024}')" "$default_w" "$default_h" \
  "$default_particles"
met=1
for arm in "${arms[@]}"; do
  IFS=: read -r name file _ _ _ <<<"$arm"
  mapfile -t lines <<<"${photo_runs[$file]}"
  read -r ms rss peak w h particles < <(medians "${lines[@]}")
  mapfile -t decodes <<<"${decode_runs[$file]}"
  decode_ms=$(median_of 1 "${decodes[@]}")
  line=$(awk -v name="$name" -v pm="$ms" -v pr="$rss" -v pp="$peak" -v pw="$w" -v ph="$h" \
    -v pn="$particles" -v jm="$decode_ms" -v dm="$default_ms" -v dp="$default_peak" \
    -v dn="$default_particles" 'BEGIN {
    time_ratio = pm / (1.2 * (dm + jm))
    peak_ratio = pp / (1.5 * dp * pn / dn)
    printf "%-32s %9.1f %8.1f %8.1f %5dx%-4d %10d %12.1f %5.2f %5.2f %s\n", name, pm, pr/1024,
      pp/1024, pw, ph, pn, jm, time_ratio, peak_ratio,
      time_ratio <= 1 && peak_ratio <= 1 ? "met" : "NOT met"
  }')
  echo "$line"
  case "$line" in *"NOT met") met=0 ;; esac
done
printf '%-32s %9.1f\n' "bare Xlib client, the same window" "$bare_ms"
for arm in "${arms[@]}"; do
  IFS=: read -r name file _ _ _ scale <<<"$arm"
  [ -n "$scale" ] || continue
  mapfile -t lines <<<"${photo_runs[$file]}"
  mapfile -t djpegs <<<"${scaled_runs[$file]}"
  awk -v name="$name" -v scale="$scale" -v pm="$(median_of 1 "${lines[@]}")" \
    -v sm="$(median_of 1 "${djpegs[@]}")" -v dm="$default_ms" 'BEGIN {
    printf "%-32s %9.1f   first frame / (default first frame + it): %.2f\n",
      name ", djpeg at 1/" scale, sm, pm / (dm + sm) }'
done
awk -v dm="$default_ms" -v bm="$bare_ms" 'BEGIN {
  printf "default first frame: %.1f ms, target <= %.1f ms (the bare client + 150 ms): %s\n",
    dm, bm + 150, dm <= bm + 150 ? "met" : "NOT met" }'
echo "targets: first frame <= 1.2 x (default first frame + bare decoding); peak <= 1.5 x" \
  "default peak x particles / default particles: $([ "$met" = 1 ] && echo "all met" || echo "NOT all met")"
