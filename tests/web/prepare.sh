#!/usr/bin/env bash
# Readies the browser tests in FOLDER: the page and the programs the tests load, built with
# Emscripten (scripts/build-web.sh, warnings as errors) into FOLDER/build, and the pinned
# playwright-core installed from tests/web/package-lock.json into FOLDER/node.
#
#   tests/web/prepare.sh FOLDER
set -euo pipefail
folder=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR="$folder/build" "$root/scripts/build-web.sh" -DVENDRASIL_WERROR=ON
mkdir -p "$folder/node"
cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$folder/node/"
cd "$folder/node"
npm ci --no-audit --no-fund --loglevel=error
