#!/usr/bin/env bash
# The Export window's batch against the same FFmpeg runs by hand (not a test: it prints figures).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
VANTELO_BIN="$root/build/host/vantelo" exec node "$root/bench/batch_export.mjs"
