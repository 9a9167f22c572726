#!/usr/bin/env bash
# Drives the real main window at random for MINUTES (default 10) from SEED (default: random) and
# prints the step count, or the seed and the last 20 steps of a failure. Needs a build (scripts/setup.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:-10}
export MONKEY_SECONDS=$((minutes * 60))
[[ -n "${2:-}" ]] && export MONKEY_SEED=$2
export VANTELO_BIN="$root/build/host/vantelo"
export QTWEBENGINE_DISABLE_SANDBOX=1
exec node --test --test-timeout=$(((MONKEY_SECONDS + 120) * 1000)) "$root/tests/e2e/monkey.test.mjs"
