#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over every C++ source of what ships that the
# build compiles: the program (src/) and the platform stand-ins (platform/). One clang-tidy per
# file, as many at once as there are cores. Any finding fails the run.
#
#   scripts/lint.sh [BUILD_DIR]    compile commands from BUILD_DIR (default build-test),
#                                  which is configured first when it has none
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-test}
[ -f "$build/compile_commands.json" ] || cmake -S . -B "$build" >/dev/null

# The sources the build compiles, less generated ones: the tracked files that appear in the
# compile commands, so that a file of another platform's build is not checked out of context.
root=$(pwd)
mapfile -t files < <(
  comm -12 \
    <(sed -n 's/^ *"file": *"\(.*\)",\{0,1\}$/\1/p' "$build/compile_commands.json" |
        sed "s|^$root/||" | sort -u) \
    <(git ls-files 'src/*.cpp' 'platform/*.cpp' | sort -u))
if [ "${#files[@]}" -eq 0 ]; then
  echo "lint: no source of the repository in $build/compile_commands.json"
  exit 1
fi
echo "lint: clang-tidy over ${#files[@]} files, $(nproc) at once"

# Each file's findings are printed together, and only when it has any.
status=0
printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$(nproc)" sh -c '
  out=$(clang-tidy -p "$0" --quiet --warnings-as-errors="*" "$1" 2>&1) && exit 0
  printf "%s\n" "$out" | grep -v "warnings\{0,1\} generated\.$"
  exit 1' "$build" || status=1
if [ "$status" -ne 0 ]; then
  echo "lint: clang-tidy found problems (above)"
  exit 1
fi
echo "lint: clean"
