#!/usr/bin/env bash
# Start-up time and memory of the program against a bare web-view window (not a test: it prints figures).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
VANTELO_BIN="$root/build/host/vantelo" BARE_BIN="$root/build/bench/bare_webview" exec node "$root/bench/startup.mjs"
