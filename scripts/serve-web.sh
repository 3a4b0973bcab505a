#!/usr/bin/env bash
# Serves the page that scripts/build-web.sh built (build-web/site/) on 127.0.0.1 and prints its
# address; Ctrl+C stops it. Any static web server does as well: the folder holds no server code.
#
#   scripts/serve-web.sh [PORT]      (default 8022)
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8022}
site=build-web/site
if [ ! -f "$site/index.html" ]; then
  echo "serve-web: $site/index.html is missing: run scripts/build-web.sh first" >&2
  exit 1
fi
echo "serve-web: the page is at http://127.0.0.1:$port/ (Ctrl+C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
