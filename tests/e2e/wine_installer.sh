#!/usr/bin/env bash
# The Windows installer's round trip under Wine, in the tests' prefix: it installs silently,
# leaves the program, its uninstaller, a Start-menu shortcut and an entry in the list of
# installed programs; the installed program reports VERSION on a console; the uninstaller
# removes all of that again, and nothing of it is left.
#
#   wine_installer.sh DIR WINE64 WINESERVER INSTALLER VERSION
set -euo pipefail
dir=$1 wine64=$2 wineserver=$3 installer=$4 version=$5
export WINEPREFIX="$dir/prefix" WINEDEBUG=-all
# No .NET or HTML engine (Wine would offer to download them); no menu entries on the Linux
# desktop for the shortcuts the installer makes.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY
folder="$WINEPREFIX/drive_c/Program Files/Vendrasil"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vendrasil"
entry='[Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vendrasil]'

# Waits for every Wine process of the prefix to end: the uninstaller runs on from a copy of
# itself, and the registry reaches its files only when the server goes.
settle() { timeout 120 "$wineserver" -w; }
fail() {
  echo "wine_installer: $*" >&2
  timeout 60 "$wineserver" -k 2>/dev/null || true
  exit 1
}
# What the installer leaves in the prefix: files and folders by name, registry keys by name.
leftovers() {
  find "$WINEPREFIX/drive_c" -iname '*vendrasil*' -print
  grep -h -i '^\[.*vendrasil' "$WINEPREFIX"/*.reg || true
}

[ -z "$(leftovers)" ] || fail "the prefix holds Vendrasil before the installer ran: $(leftovers)"
timeout 300 "$wine64" "$installer" /S || fail "the silent install failed"
settle
for file in "$folder/vendrasil.exe" "$folder/Uninstall.exe" "$menu/Vendrasil.lnk"; do
  [ -f "$file" ] || fail "the install left no ${file#"$WINEPREFIX/"}"
done
grep -qF "$entry" "$WINEPREFIX/system.reg" || fail "the install made no uninstall entry"

# Through Wine's console: cmd hands the program its standard handles.
said=$(cd "$folder" && timeout 120 "$wine64" cmd /c vendrasil.exe --version | tr -d '\r') ||
  fail "the installed program's --version failed"
settle
[ "$said" = "vendrasil $version" ] || fail "the installed program said \"$said\""

timeout 300 "$wine64" "$folder/Uninstall.exe" /S || fail "the silent uninstall failed"
settle
left=$(leftovers)
[ -z "$left" ] || fail "the uninstall left: $left"
echo "wine_installer: installed, ran vendrasil $version, uninstalled; nothing left"
