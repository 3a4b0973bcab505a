#!/usr/bin/env bash
# Serves the page that scripts/build-web.sh built (build-web/site/) on 127.0.0.1 and prints its
# address; Ctrl+C stops it. It sends the two headers that make the page cross-origin isolated
# (Cross-Origin-Opener-Policy and Cross-Origin-Embedder-Policy), which give it shared memory for
# its fast clock and performance.now() steps of 5 us instead of 100 us. Any static web server
# serves the folder as well (it holds no server code); without those headers the page runs on
# performance.now() alone, at a lower frame rate.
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
exec python3 - "$port" "$site" <<'PYTHON'
import functools
import http.server
import sys

class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()

port, site = int(sys.argv[1]), sys.argv[2]
server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=site))
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PYTHON
