#!/usr/bin/env bash
# Where the line list's scrolling frames go (the renderer's counters per frame); prints figures, not a test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
VANTELO_BIN="$root/build/host/vantelo" exec node "$root/bench/scroll_profile.mjs"
