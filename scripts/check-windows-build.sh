#!/usr/bin/env bash
# Compiles every source file of the program's parts (scene, present, picture, window, app) with
# the MinGW-w64 cross compiler against the real Windows SDK headers, through the headers in
# platform/windows/include. It checks that the parts compile there and nothing more: linking
# would need the Win32 window runtime, which does not exist yet, so no program is made.
# A developer tool, not part of the tests. Installs the cross compiler when it is missing
# (through sudo when not root); the objects go to a temporary folder that is removed afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."

package=g++-mingw-w64-x86-64-posix
compiler=x86_64-w64-mingw32-g++-posix
parts=(src/scene src/present src/picture src/window src/app)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
  echo "check-windows-build: installing $package"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$package"
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

mapfile -t files < <(find "${parts[@]}" -name '*.cpp' | sort)
echo "check-windows-build: compiling ${#files[@]} files of ${parts[*]} with $compiler"
echo "check-windows-build: against the Windows SDK headers (platform/windows/include), no linking"

failed=()
for f in "${files[@]}"; do
  if "$compiler" -c -std=c++20 -Wall -Wextra -ffp-contract=off -I src -I platform/windows/include \
      "$f" -o "$out/$(echo "$f" | tr '/' '_').o"; then
    echo "  ok      $f"
  else
    echo "  FAILED  $f"
    failed+=("$f")
  fi
done

if [ "${#failed[@]}" -gt 0 ]; then
  echo "check-windows-build: ${#failed[@]} of ${#files[@]} files did not compile: ${failed[*]}"
  exit 1
fi
echo "check-windows-build: all ${#files[@]} files compiled against the Windows headers"
