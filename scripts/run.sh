#!/usr/bin/env bash
# Builds the program if needed and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
# Chromium's sandbox cannot run as root.
if [[ $EUID -eq 0 ]]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
exec "$root/build/host/vantelo"
