#!/usr/bin/env bash
# Remakes docs/web-screenshot.png: builds the page and installs the pinned playwright-core of
# tests/web into build-web-tools/ (tests/web/prepare.sh), and shows the page in Debian's
# chromium, headless, with the pointer in the picture (scripts/screenshot-web.js).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh web-test
tests/web/prepare.sh build-web-tools
NODE_PATH="$PWD/build-web-tools/node/node_modules" VENDRASIL_WEB_BUILD="$PWD/build-web-tools/build" \
  node scripts/screenshot-web.js
