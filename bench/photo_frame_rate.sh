#!/usr/bin/env bash
# The phone photo's frame rate on a 3840 x 2160 screen at scale 2 against a 1920 x 1080 one at
# scale 1 (and the 3840 x 2160 one at scale 1, which gets the photo's own particles), from one
# run: builds the shipped configuration (Release) into build-bench/, makes the 4032 x 3024
# test photo there and runs bench/photo_frame_rate.cpp.
#   bench/photo_frame_rate.sh [rounds] [readings]     (default 3 rounds of 7 readings)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh test  # Xvfb comes with the tests and benchmarks
rounds=${1:-3}
readings=${2:-7}
build="build-bench"

echo "photo frame rate: configuring and building into $build/"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target vendrasil vendrasil_photo_frame_rate vendrasil_make_test_picture \
  -j"$(nproc)" >/dev/null
photo="$build/bench/phone-4032x3024.jpg"
[ -s "$photo" ] || "$build/tests/e2e/vendrasil_make_test_picture" 4032 3024 "$photo" photo 1

echo "photo frame rate: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')," \
  "$(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); $rounds rounds of $readings readings"
"$build/bench/vendrasil_photo_frame_rate" "$rounds" "$readings" "$build/src/app/vendrasil" "$photo"
