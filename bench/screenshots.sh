#!/usr/bin/env bash
# Screenshots of the main window in both themes (not a test: it writes PNG files to look at).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
VANTELO_BIN="$root/build/host/vantelo" exec node "$root/bench/screenshots.mjs" "${1:-$root/build/screenshots}"
