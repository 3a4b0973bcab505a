#!/usr/bin/env bash
# Builds the Debian package into build-package/ and checks it: it must depend on the libheif
# that fixes its crash and on the libraries of both window systems, lintian must report no
# error and no missing hardening, the desktop entry must pass desktop-file-validate, and the
# program unpacked from the package into a temporary folder (dpkg -x) must run and report its
# version.
#
#   scripts/package.sh [CMAKE_OPTION]...   extra options for the configure step
set -euo pipefail
cd "$(dirname "$0")/.."

echo "package: configuring and building into build-package/"
# Built with Debian's own hardening, as the distribution's packages are: stack protector,
# fortified library calls, read-only relocations bound at start.
flag() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
# The platform is named, so that a build folder configured before the default changed still
# packages the program with both window systems.
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DVENDRASIL_PLATFORM=linux \
  -DVENDRASIL_TESTS=OFF -DVENDRASIL_BENCHMARKS=OFF \
  -DCMAKE_C_FLAGS="$(flag CPPFLAGS) $(flag CFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(flag CPPFLAGS) $(flag CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flag LDFLAGS)" "$@" >/dev/null
cmake --build build-package -j"$(nproc)"
rm -f build-package/vendrasil_*.deb
(cd build-package && cpack -G DEB >/dev/null 2>&1) || { echo "package: cpack failed"; exit 1; }
deb=$(ls build-package/vendrasil_*.deb)
echo "package: made $deb ($(stat -c %s "$deb") bytes)"
dpkg-deb --field "$deb" Package Version Section Depends
if ! dpkg-deb --field "$deb" Depends | grep -qF 'libheif1 (>= 1.15.1-1+deb12u1)'; then
  echo "package: it must depend on libheif1 with Debian's security update (1.15.1-1+deb12u1)"
  exit 1
fi
# The default program carries both window systems: it needs the libraries of each, and the
# plugin that draws a frame on a compositor that draws none.
depends=$(dpkg-deb --field "$deb" Depends)
for needed in libx11-6 libxext6 libwayland-client0 libxkbcommon0 libdecor-0-0 libdecor-0-plugin-1-cairo; do
  if ! grep -qE "(^|, )$needed( |,|$)" <<<"$depends"; then
    echo "package: it must depend on $needed"
    exit 1
  fi
done

echo "package: lintian"
status=0
findings=$(lintian --fail-on error --display-info "$deb" 2>&1) || status=$?
# lintian warns when it runs as root (a CI machine's user); that is no finding.
grep -v '^running with root privileges' <<<"$findings" || true
if [ "$status" -ne 0 ]; then
  echo "package: lintian reports errors"
  exit 1
fi
if grep -q ' hardening-' <<<"$findings"; then
  echo "package: the program is built without part of Debian's hardening"
  exit 1
fi

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
echo "package: desktop-file-validate"
desktop-file-validate "$root/usr/share/applications/vendrasil.desktop"
echo "package: the unpacked program's --version"
version=$("$root/usr/bin/vendrasil" --version)
echo "  $version"
expected="vendrasil $(dpkg-deb --field "$deb" Version)"
if [ "$version" != "$expected" ]; then
  echo "package: expected '$expected'"
  exit 1
fi
echo "package: ok"
