#!/usr/bin/env bash
# Checks the shell scripts with shellcheck, builds the program (both window systems, chosen at
# run time), its tests and benchmarks with warnings as errors, runs clang-tidy over the
# sources, then runs every test: the unit tests, the end-to-end tests, which start their own
# Xvfb servers, and the Wayland tests on headless compositors they start. Then the programs of
# one window system each, the Wayland-only one with its tests and the X11-only one with its
# tests. Then the same tests once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer; then the picture path under libFuzzer; last, the Debian package
# is built, checked with lintian and desktop-file-validate, and run from a temporary root.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh test
jobs=$(nproc)

echo "test: shellcheck over the scripts (its errors and warnings)"
shellcheck --severity=warning scripts/*.sh tests/*/*.sh bench/*.sh
echo "test: the C++ files against .clang-format (scripts/format.sh --check)"
scripts/format.sh --check

echo "test: configuring and building into build-test/ (the Windows programs into build-test/tests/e2e/windows/)"
# The Windows program's tests are asked for: without wine64 or MinGW-w64 the configure step stops.
# So are the browser's (tests/web): the page built with Emscripten, run in headless Chromium.
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVENDRASIL_WERROR=ON \
  -DVENDRASIL_WINE_TESTS=ON -DVENDRASIL_WEB_TESTS=ON >/dev/null
cmake --build build-test -j"$jobs"
echo "test: clang-tidy over the sources"
scripts/lint.sh build-test
echo "test: running the tests, the Windows program's under Wine, the Wayland ones and the two-minute soak among them"
ctest --test-dir build-test --output-on-failure -j"$jobs" --timeout 300

# The programs of one window system each: the same sources, the other one left out. Their
# failure lines name only their own window system, which their tests check.
echo "test: configuring and building the Wayland-only program and its tests into build-wayland/"
cmake -S . -B build-wayland -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVENDRASIL_PLATFORM=wayland \
  -DVENDRASIL_WERROR=ON -DVENDRASIL_WINE_TESTS=OFF >/dev/null
cmake --build build-wayland -j"$jobs"
echo "test: running its tests on headless sway and weston"
ctest --test-dir build-wayland --output-on-failure -j"$jobs" --timeout 300

echo "test: configuring and building the X11-only program and its tests into build-x11/"
cmake -S . -B build-x11 -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVENDRASIL_PLATFORM=x11 \
  -DVENDRASIL_WERROR=ON -DVENDRASIL_WINE_TESTS=OFF -DVENDRASIL_BENCHMARKS=OFF >/dev/null
cmake --build build-x11 -j"$jobs"
echo "test: running its tests on Xvfb"
ctest --test-dir build-x11 --output-on-failure -j"$jobs" --timeout 300 -LE 'memcheck|soak'

echo "test: configuring and building with the sanitizers into build-sanitize/"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVENDRASIL_BENCHMARKS=OFF \
  -DVENDRASIL_SANITIZE=address,undefined -DVENDRASIL_WERROR=ON -DVENDRASIL_WINE_TESTS=OFF >/dev/null
cmake --build build-sanitize -j"$jobs"
echo "test: running the tests under the sanitizers, the Wayland ones among them"
# valgrind cannot run a sanitized program; the memcheck run above covers that ground. The
# Windows program is not built with the sanitizers, so its run under Wine above is enough. The
# soak (label soak) ran once above; its two minutes would not find more here. A suppressed
# leak is reported on stderr unless told not to, and the tests read the program's stderr.
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1 \
  LSAN_OPTIONS=suppressions="$PWD/tests/fuzz/lsan.supp":print_suppressions=0 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs" --timeout 300 -LE 'memcheck|soak'

echo "test: fuzzing the picture path (scripts/fuzz.sh, build-fuzz/)"
scripts/fuzz.sh

echo "test: building the Debian package and checking it (scripts/package.sh, build-package/)"
scripts/package.sh -DVENDRASIL_WERROR=ON
