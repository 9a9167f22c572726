import { describe, expect, it } from 'vitest';
import type { Clip, SubtitleLine } from './editor_view_state';
import { playbackRange, type PlaybackSelection } from './playback_range';
import { lineAt } from './video_playhead';

const line = (start: number, end: number): SubtitleLine => ({
  id: start,
  startTime: '',
  startSeconds: start,
  endTime: '',
  endSeconds: end,
  text: 'x',
});
const LINES = [line(0, 1.5), line(2, 3.5), line(4, 6), line(7, 9)];
const CLIP: Clip = { id: '1', text: '', startIndex: 1, endIndex: 2, start: 2, end: 6, duration: 4, title: null };

describe('playbackRange', () => {
  const cases: [string, PlaybackSelection, { start: number; end: number } | null][] = [
    ['nothing selected', { mode: 'READY', startIndex: null, endIndex: null, selectedClip: null }, null],
    ['the pending line', { mode: 'PENDING_END_SELECT', startIndex: 2, endIndex: null, selectedClip: null }, { start: 4, end: 6 }],
    ['a range of lines', { mode: 'RANGE_SELECTED_NO_CLIP', startIndex: 1, endIndex: 3, selectedClip: null }, { start: 2, end: 9 }],
    ['a selected clip', { mode: 'CLIP_SELECTED', startIndex: 1, endIndex: 2, selectedClip: CLIP }, { start: 2, end: 6 }],
    ['a line past the list', { mode: 'PENDING_END_SELECT', startIndex: 9, endIndex: null, selectedClip: null }, null],
  ];
  it.each(cases)('%s', (_name, selection, expected) => {
    expect(playbackRange(selection, LINES)).toEqual(expected);
  });
});

describe('lineAt', () => {
  const starts = LINES.map((l) => l.startSeconds);
  it.each([
    [-1, null],
    [0, 0],
    [1.9, 0],
    [2, 1],
    [6.5, 2],
    [100, 3],
  ])('at %s s the playing line is %s', (seconds, expected) => {
    expect(lineAt(starts, seconds)).toBe(expected);
  });
  it('is null for no lines', () => expect(lineAt([], 3)).toBeNull());
});
