#!/usr/bin/env bash
# Builds everything and runs every test: C++ unit and shell tests, view tests, end-to-end tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
ctest --test-dir "$root/build" --output-on-failure -j2
