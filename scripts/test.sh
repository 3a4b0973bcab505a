#!/usr/bin/env bash
# Builds the program, its tests and benchmarks, then runs every test: the unit tests and the
# end-to-end tests, which start their own Xvfb servers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
echo "test: configuring and building into build-test/"
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-test -j"$(nproc)"
echo "test: running the tests"
ctest --test-dir build-test --output-on-failure -j"$(nproc)" --timeout 300
