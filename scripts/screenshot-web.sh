#!/usr/bin/env bash
# Remakes docs/web-screenshot.png: builds the page (scripts/build-web.sh), installs the pinned
# playwright-core of tests/web into build-web/node/ and shows the page in Debian's chromium,
# headless, with the pointer in the picture (scripts/screenshot-web.js).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh
scripts/setup-debian.sh web-test
mkdir -p build-web/node
cp tests/web/package.json tests/web/package-lock.json build-web/node/
(cd build-web/node && npm ci --no-audit --no-fund --loglevel=error)
NODE_PATH="$PWD/build-web/node/node_modules" VENDRASIL_WEB_BUILD="$PWD/build-web" \
  node scripts/screenshot-web.js
