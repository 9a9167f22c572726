import { useSyncExternalStore } from 'react';

// What the video pane tells the rest of the window: the line it is playing, and requests to play
// or pause that reach it from the key map and the menu.

let playingLine: number | null = null;
const lineListeners = new Set<() => void>();
const toggleListeners = new Set<() => void>();

/** The line the pane is playing, or null when it is paused. */
export function setPlayingLine(index: number | null): void {
  if (index === playingLine) return;
  playingLine = index;
  for (const listener of lineListeners) listener();
}

export function usePlayingLine(): number | null {
  return useSyncExternalStore(
    (listener) => {
      lineListeners.add(listener);
      return () => lineListeners.delete(listener);
    },
    () => playingLine,
  );
}

/** Asks the pane to play, or to pause when it plays; nothing happens without a pane. */
export function togglePanePlayback(): void {
  for (const listener of toggleListeners) listener();
}

export function onPlaybackToggle(listener: () => void): () => void {
  toggleListeners.add(listener);
  return () => toggleListeners.delete(listener);
}

/** The line whose time holds `seconds` (the last one starting at or before it), or null. */
export function lineAt(starts: readonly number[], seconds: number): number | null {
  let low = 0;
  let high = starts.length - 1;
  let found: number | null = null;
  while (low <= high) {
    const middle = (low + high) >> 1;
    if (starts[middle] <= seconds) {
      found = middle;
      low = middle + 1;
    } else high = middle - 1;
  }
  return found;
}
