#!/usr/bin/env bash
# Cross-builds the Windows program with mingw-w64 into build-windows/: one statically linked
# build-windows/src/app/vendrasil.exe that needs no DLL beside the system's own (GDI, GDI+,
# USER, OLE, the kernel), with its icon, version and manifest; then the download, from the
# stripped program: a portable ZIP and an NSIS installer beside it in build-windows/. Installs
# the cross compiler and NSIS like the other scripts install what they need. Arguments go to
# CMake's configure step, for example -DVENDRASIL_PICTURE=photo.jpg; relative paths in them are
# taken from the folder the command is typed in.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh" windows

echo "build-windows: configuring and building into $root/build-windows/"
# Run from the caller's folder, so that CMake makes a relative picture path absolute from there.
cmake -S "$root" -B "$root/build-windows" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release "$@" \
  >/dev/null
cmake --build "$root/build-windows" --target vendrasil -j"$(nproc)"
echo "build-windows: made build-windows/src/app/vendrasil.exe"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$root/build-windows/CMakeCache.txt")
name="vendrasil-$version-windows-x64"
rm -f "$root/build-windows/$name.zip" "$root/build-windows/$name.exe"
(cd "$root/build-windows" && cpack >/dev/null) || {
  echo "build-windows: cpack failed (build-windows/_CPack_Packages/ holds its logs)" >&2
  exit 1
}
echo "build-windows: made build-windows/$name.zip and build-windows/$name.exe (the installer)"
