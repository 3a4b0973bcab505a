#!/usr/bin/env bash
# The Wine prefix the tests run Windows programs in, made fresh for each test run:
#   wine_prefix.sh make DIR WINE64 WINESERVER        a new prefix in DIR (whatever was there goes)
#   wine_prefix.sh run DIR WINE64 WINESERVER EXE [ARGUMENT]...
#                                                    runs a console program there, then ends Wine
#   wine_prefix.sh remove DIR WINESERVER             ends Wine's processes there and removes DIR
# Every Wine call is under timeout: a first start in a fresh prefix is slow, but never endless.
set -euo pipefail
action=$1
dir=$2
export WINEPREFIX="$dir/prefix" WINEDEBUG=-all
# No .NET or HTML engine: Wine would offer to download them in a dialog nobody answers.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY

end_wine() {
  if [ -d "$WINEPREFIX" ]; then
    timeout 60 "$1" -k 2>/dev/null || true
    timeout 60 "$1" -w 2>/dev/null || true
  fi
}

case "$action" in
  make)
    wine64=$3 wineserver=$4
    end_wine "$wineserver"
    rm -rf "$dir"
    mkdir -p "$dir"
    timeout 600 "$wine64" wineboot --init >/dev/null 2>&1
    # The prefix is complete once wineboot's server has written it out and gone.
    timeout 300 "$wineserver" -w
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      echo "wine_prefix: wineboot made no prefix in $WINEPREFIX" >&2
      exit 1
    fi
    ;;
  run)
    wine64=$3 wineserver=$4 exe=$5
    shift 5
    status=0
    # Wine reads the arguments' bytes in the locale's encoding.
    LC_ALL=C.UTF-8 timeout --kill-after=10 300 "$wine64" "$exe" "$@" || status=$?
    end_wine "$wineserver"
    exit "$status"
    ;;
  remove)
    end_wine "$3"
    rm -rf "$dir"
    ;;
  *)
    echo "usage: wine_prefix.sh make|run|remove DIR ..." >&2
    exit 2
    ;;
esac
