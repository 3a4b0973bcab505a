#!/usr/bin/env bash
# Formats the C++ files of the program, the platform, the tests and the benchmarks (src/,
# platform/, tests/, bench/) with clang-format and the style in .clang-format.
#
#   scripts/format.sh            reformats the files that differ from the style, in place
#   scripts/format.sh --check    changes nothing; lists the files that differ and fails if any
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  "") check=0 ;;
  --check) check=1 ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac

command -v clang-format >/dev/null ||
  { echo "format: clang-format is missing (scripts/setup-debian.sh test installs it)" >&2; exit 1; }

# Found without git, so that a tree unpacked from an archive is formatted the same.
mapfile -t files < <(find src platform tests bench -type f \( -name '*.cpp' -o -name '*.h' \) |
  sort)

# The files whose formatted text differs from their own, several clang-formats at once.
# shellcheck disable=SC2016  # the inner shell expands $0, not this one
mapfile -t differing < <(printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$(nproc)" sh -c '
  clang-format --style=file "$0" | cmp -s - "$0" || printf "%s\n" "$0"' | sort)

if [ "${#differing[@]}" -eq 0 ]; then
  echo "format: all ${#files[@]} files follow .clang-format"
  exit 0
fi
if [ "$check" -eq 1 ]; then
  printf 'format: differs from .clang-format: %s\n' "${differing[@]}"
  echo "format: ${#differing[@]} of ${#files[@]} files differ; scripts/format.sh reformats them"
  exit 1
fi
clang-format --style=file -i "${differing[@]}"
echo "format: reformatted ${#differing[@]} of ${#files[@]} files"
