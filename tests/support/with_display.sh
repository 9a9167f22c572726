#!/usr/bin/env bash
# Runs a command in a virtual X display and a D-Bus session of its own, with an unlocked
# keyring (Secret Service) and a throw-away HOME.
set -euo pipefail
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_RUNTIME_DIR="$home"
exec xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" dbus-run-session -- bash -c '
  printf "vantelo" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  exec "$@"' with_display "$@"
