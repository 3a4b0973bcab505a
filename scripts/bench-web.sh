#!/usr/bin/env bash
# The browser benchmark: builds the page and the step's module and installs the pinned
# playwright-core of tests/web into build-web-tools/ (tests/web/prepare.sh), and runs
# bench/web/run_bench.js in Debian's chromium, headless, which prints one table (bench/README.md
# keeps the last run). BENCH_ROUNDS sets the rounds (default 7).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh web-test
tests/web/prepare.sh build-web-tools
NODE_PATH="$PWD/build-web-tools/node/node_modules" VENDRASIL_WEB_BUILD="$PWD/build-web-tools/build" \
  node bench/web/run_bench.js
