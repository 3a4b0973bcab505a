#!/usr/bin/env bash
# Compiles the program's parts (scene, present, picture, window, app) with the MinGW-w64 cross
# compiler against the real Windows SDK headers, through the project's own build and its
# Windows toolchain file. It checks that the parts compile there and nothing more: the Win32
# window runtime that the program links is not written yet. Installs the cross compiler when it
# is missing; builds into build-windows/.
set -euo pipefail
cd "$(dirname "$0")/.."

package=g++-mingw-w64-x86-64-posix
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}
if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
  echo "check-windows-build: installing $package"
  as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends "$package"
fi

echo "check-windows-build: compiling the parts against the Windows SDK headers into build-windows/"
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-windows -j"$(nproc)" --target \
  vendrasil_scene vendrasil_present vendrasil_picture vendrasil_caption vendrasil_driver
echo "check-windows-build: the parts compiled against the Windows headers"
