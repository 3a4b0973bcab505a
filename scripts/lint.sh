#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy, where every finding is an error) over every C++
# source of what ships that the build compiles: the program (src/) and the platform stand-ins
# (platform/). run-clang-tidy runs one clang-tidy per file, as many at once as there are cores.
# Any finding fails the run.
#
#   scripts/lint.sh [BUILD_DIR]    compile commands from BUILD_DIR (default build-test),
#                                  which is configured first when it has none
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-test}
[ -f "$build/compile_commands.json" ] || cmake -S . -B "$build" >/dev/null

# The sources the build compiles, taken from its compile commands, so that a file of another
# platform's build is not checked out of context: those under src/ and platform/ of this tree.
# A generated source lies in the build folder, outside both. The tree's path is spelled as a
# regular expression, any character of it literal.
root=$(pwd)
root_pattern=$(printf '%s' "$root" | sed 's/[][\.*^$+?(){}|]/\\&/g')
sources="^$root_pattern/(src|platform)/.*\.cpp$"
count=$(sed -n 's/^ *"file": *"\(.*\)",\{0,1\}$/\1/p' "$build/compile_commands.json" |
  sort -u | grep -cE "$sources" || true)
if [ "$count" -eq 0 ]; then
  echo "lint: no source of the repository in $build/compile_commands.json"
  exit 1
fi
echo "lint: clang-tidy over $count files, $(nproc) at once"

# run-clang-tidy prints each file's command line and clang's count of warnings; only the
# findings are kept. Its status is the run's: non-zero when any file has a finding.
findings_only() { grep -vE -e '^[^ ]*clang-tidy[^ ]* --use-color ' -e 'warnings? generated\.$' || true; }
if ! run-clang-tidy -p "$build" -quiet -j "$(nproc)" "$sources" 2>&1 | findings_only; then
  echo "lint: clang-tidy found problems (above)"
  exit 1
fi
echo "lint: clean"
