#!/usr/bin/env bash
# Answers a native dialog in the current X display. Usage:
#   answer_dialog.sh TITLE file PATH   types PATH into a file dialog and accepts it
#   answer_dialog.sh TITLE key KEY     presses KEY (Return, Escape, …) in a message box
set -u
title=$1 action=$2 value=$3
for _ in $(seq 100); do
  id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1)
  [[ -n "$id" ]] && break
  sleep 0.1
done
[[ -n "${id:-}" ]] || { echo "no dialog titled $title" >&2; exit 1; }
sleep 0.3
if [[ $action == file ]]; then
  xdotool type --delay 5 "$value"
  # The first Return may only close the completion popup.
  for _ in $(seq 10); do
    xdotool key Return
    sleep 0.3
    xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1 || exit 0
  done
  echo "the dialog $title stayed open" >&2
  exit 1
fi
# The box may close on the key press, before its release reaches it; what counts is that it is gone.
# A box that has only just been mapped may not take the key yet, so it is pressed again while the
# box stays; the press goes to that box's window alone.
for _ in $(seq 5); do
  xdotool key --window "$id" "$value" 2>/dev/null
  for _ in $(seq 10); do
    xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1 || exit 0
    sleep 0.1
  done
done
echo "the dialog $title stayed open" >&2
exit 1
