#!/usr/bin/env bash
# Line list figures with 10,000 and 100,000 lines in the real window (not a test: it prints figures).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
VANTELO_BIN="$root/build/host/vantelo" exec node "$root/bench/line_list.mjs"
