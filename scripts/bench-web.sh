#!/usr/bin/env bash
# The browser benchmark: builds the page and the step's module (scripts/build-web.sh), installs
# the pinned playwright-core of tests/web into build-web/node/, and runs bench/web/run_bench.js
# in Debian's chromium, headless, which prints one table (bench/README.md keeps the last run).
# BENCH_ROUNDS sets the rounds (default 7).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh
scripts/setup-debian.sh web-test
mkdir -p build-web/node
cp tests/web/package.json tests/web/package-lock.json build-web/node/
(cd build-web/node && npm ci --no-audit --no-fund --loglevel=error)
NODE_PATH="$PWD/build-web/node/node_modules" VENDRASIL_WEB_BUILD="$PWD/build-web" \
  node bench/web/run_bench.js
