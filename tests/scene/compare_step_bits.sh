#!/usr/bin/env bash
# Runs the scripted frames natively and the Windows build under Wine, and compares the hashes of
# every path line for line: the particles must be the same bits on both platforms.
#   compare_step_bits.sh LINUX_PROGRAM WINE_PREFIX_SCRIPT WINE_DIR WINE64 WINESERVER WINDOWS_PROGRAM
set -euo pipefail
linux_program=$1 wine_script=$2 wine_dir=$3 wine64=$4 wineserver=$5 windows_program=$6

linux_lines=$("$linux_program")
windows_lines=$("$wine_script" run "$wine_dir" "$wine64" "$wineserver" "$windows_program" | tr -d '\r')
echo "Linux:"
echo "$linux_lines"
echo "Windows under Wine:"
echo "$windows_lines"
# Every path must agree with the plain step on its own platform, and the platforms with each other.
if [ "$(echo "$linux_lines" | awk '{print $2}' | sort -u | wc -l)" -ne 1 ]; then
  echo "compare_step_bits: the Linux paths differ from one another" >&2
  exit 1
fi
if [ "$linux_lines" != "$windows_lines" ]; then
  echo "compare_step_bits: the Windows particles differ from the Linux ones" >&2
  exit 1
fi
echo "compare_step_bits: the same bits on every path and both platforms"
