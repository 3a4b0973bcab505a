#!/usr/bin/env bash
# Runs clang-tidy over the program and the platform stand-ins, using the compile commands of
# the test build (scripts/test.sh makes it).
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build-test/compile_commands.json ] || cmake -S . -B build-test >/dev/null
files=$(git ls-files 'src/*.cpp' 'platform/common/*.cpp' 'platform/linux/*.cpp')
echo "lint: clang-tidy over $(echo "$files" | wc -l) files"
# shellcheck disable=SC2086
clang-tidy -p build-test --quiet $files
