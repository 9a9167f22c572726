#!/usr/bin/env bash
# Start-up time and memory of the program (not a test: it prints figures).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
VANTELO_BIN="$root/build/host/vantelo" exec node "$root/bench/startup.mjs"
