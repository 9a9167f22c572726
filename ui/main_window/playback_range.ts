import type { Clip, EditorMode, SubtitleLine } from './editor_view_state';

/** A stretch of the video in seconds. */
export interface PlaybackRange {
  start: number;
  end: number;
}

export interface PlaybackSelection {
  mode: EditorMode;
  startIndex: number | null;
  endIndex: number | null;
  selectedClip: Clip | null;
}

/** What the pane's Play plays: the selected clip, else the selected range of lines, else the pending line. */
export function playbackRange(selection: PlaybackSelection, lines: readonly SubtitleLine[]): PlaybackRange | null {
  const { mode, startIndex, endIndex, selectedClip } = selection;
  if ((mode === 'CLIP_SELECTED' || mode === 'CLIP_EDITING') && selectedClip)
    return { start: selectedClip.start, end: selectedClip.end };
  const first = startIndex === null ? undefined : lines[startIndex];
  if (!first) return null;
  const last = endIndex !== null && endIndex > startIndex! ? lines[endIndex] : first;
  return { start: first.startSeconds, end: (last ?? first).endSeconds };
}
