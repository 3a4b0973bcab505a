#!/usr/bin/env bash
# Builds the program for the browser with Debian's Emscripten into build-web/: the static folder
# build-web/site/ (index.html, its scripts and style, vendrasil.js and vendrasil.wasm, and the
# module of shared memory that a cross-origin isolated page runs, vendrasil-shared.js and
# vendrasil-shared.wasm, built in build-web/shared-memory/) that any static web server serves
# as it is, and the modules the browser tests and the benchmark load. Arguments of the form
# -DNAME=VALUE go to CMake's configure step; BUILD_DIR names another build folder (the browser
# tests build into their own); CMAKE_BUILD_PARALLEL_LEVEL caps the jobs (default: one a core).
#
#   scripts/build-web.sh [-DNAME=VALUE]...
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh web

# Debian's emcc runs its JavaScript tools with Debian's node modules (acorn among them).
export NODE_PATH=/usr/share/nodejs
build=${BUILD_DIR:-build-web}
echo "build-web: configuring and building into $build/"
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVENDRASIL_PLATFORM=web "$@" >/dev/null
cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
echo "build-web: the page is $build/site/index.html; scripts/serve-web.sh serves build-web/site/"
