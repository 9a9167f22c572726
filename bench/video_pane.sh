#!/usr/bin/env bash
# Video pane figures (click to frame in a one-hour video, memory, the HEVC copy's making time); not a test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
VANTELO_BIN="$root/build/host/vantelo" exec node "$root/bench/video_pane.mjs"
