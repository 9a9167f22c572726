#!/usr/bin/env bash
# Every figure of the data path in one run (not a test: it prints figures): the formats in process,
# the bridge with 100,000 lines, and vantelo-cli paired with the anchors as whole processes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/build/bench/formats_bench"
"$root/build/bench/bridge_bench"
"$root/bench/srt_anchors.sh"
