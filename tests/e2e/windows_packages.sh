#!/usr/bin/env bash
# The Windows download as the test command builds it: cpack in the Windows build makes the ZIP
# and the installer, which shows no licence page; the program in the ZIP is stripped and carries its resources, read back
# from the .exe: the icon in the sizes the shell takes, the version, and the manifest.
#
#   windows_packages.sh WINDOWS_BUILD_DIR OBJDUMP VERSION
set -euo pipefail
build=$1 objdump=$2 version=$3
name="vendrasil-$version-windows-x64"
fail() {
  echo "windows_packages: $*" >&2
  exit 1
}

rm -f "$build/$name.zip" "$build/$name.exe"
(cd "$build" && cpack >/dev/null) || fail "cpack failed"
for package in "$name.zip" "$name.exe"; do
  [ -s "$build/$package" ] || fail "cpack made no $package"
done

# The installer asks the user to agree to no licence: the program has only a copyright note.
if grep -q 'MUI_PAGE_LICENSE' "$build/_CPack_Packages/win64/NSIS/project.nsi"; then
  fail "the installer shows a licence page"
fi

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$build/$name.zip") || fail "$name.zip does not unpack"
exe="$unpacked/$name/vendrasil.exe"
[ -f "$exe" ] || fail "$name.zip holds no $name/vendrasil.exe"
if "$objdump" -h "$exe" | grep -q '\.debug_'; then fail "the shipped vendrasil.exe is not stripped"; fi

# The icon group: the sizes the shell and the task bar take, from 16 to 256 pixels.
wrestool -x -t 14 "$exe" >"$unpacked/icon.ico" || fail "vendrasil.exe carries no icon"
sizes=$(icotool -l "$unpacked/icon.ico" | sed -n 's/.*--width=\([0-9]*\).*--bit-depth=32.*/\1/p' |
  tr '\n' ' ')
for size in 16 24 32 48 256; do
  [[ " $sizes" == *" $size "* ]] || fail "the icon has no 32-bit $size-pixel image (it has: $sizes)"
done

# The version block is UTF-16; its strings, read as UTF-8 one a line, name the version.
info=$(wrestool -x --raw -t 16 "$exe" | iconv -f UTF-16LE -t UTF-8 -c | tr -c '[:print:]' '\n' |
  grep -v '^$')
for field in "FileVersion" "ProductVersion"; do
  grep -A1 -x "$field" <<<"$info" | grep -qx "$version" || fail "$field is not $version"
done
grep -qx "Vendrasil" <<<"$info" || fail "the version block names no product Vendrasil"

manifest=$(wrestool -x --raw -t 24 "$exe") || fail "vendrasil.exe carries no manifest"
for wanted in \
  'PerMonitorV2' \
  'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' \
  '<activeCodePage xmlns="http://schemas.microsoft.com/SMI/2019/WindowsSettings">UTF-8</activeCodePage>' \
  '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}' '{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}' \
  '{1f676c76-80e1-4239-95bb-83d0f6d0da78}' '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'; do
  grep -qF "$wanted" <<<"$manifest" || fail "the manifest lacks $wanted"
done
echo "windows_packages: $name.zip and $name.exe; vendrasil.exe stripped, icon sizes $sizes, version $version, manifest complete"
