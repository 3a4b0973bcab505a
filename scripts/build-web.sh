#!/usr/bin/env bash
# Builds the program for the browser with Debian's Emscripten into build-web/: the static folder
# build-web/site/ (index.html, page.js, page.css, vendrasil.js, vendrasil.wasm) that any static
# web server serves as it is, and the modules the browser tests and the benchmark load.
# Arguments of the form -DNAME=VALUE go to CMake's configure step.
#
#   scripts/build-web.sh [-DNAME=VALUE]...
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh web

# Debian's emcc runs its JavaScript tools with Debian's node modules (acorn among them).
export NODE_PATH=/usr/share/nodejs
echo "build-web: configuring and building into build-web/"
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DVENDRASIL_PLATFORM=web "$@" >/dev/null
cmake --build build-web -j"$(nproc)"
echo "build-web: the page is build-web/site/index.html; scripts/serve-web.sh serves it"
