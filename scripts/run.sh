#!/usr/bin/env bash
# Builds the program and runs it on the current display. Extra arguments go to CMake's
# configure step, for example -DVENDRASIL_PICTURE=path/to/photo.jpg.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
echo "run: configuring and building into build/"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVENDRASIL_TESTS=OFF -DVENDRASIL_BENCHMARKS=OFF "$@" >/dev/null
cmake --build build --target vendrasil -j"$(nproc)"
echo "run: starting build/src/app/vendrasil"
exec build/src/app/vendrasil
