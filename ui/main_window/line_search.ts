import type { SubtitleLine } from './editor_view_state';

/** Lines' texts lowered once per list, so each keystroke only scans. */
export function searchableTexts(lines: SubtitleLine[]): string[] {
  return lines.map((line) => line.text.toLowerCase());
}

/** Indices of the lines whose text holds the query, case-insensitively; none for an empty query. */
export function findMatches(texts: string[], query: string): number[] {
  const needle = query.toLowerCase();
  if (!needle) return [];
  const found: number[] = [];
  for (let i = 0; i < texts.length; i++) if (texts[i].includes(needle)) found.push(i);
  return found;
}

/** The match after (or before) the current one, wrapping around; -1 without matches. */
export function stepMatch(current: number, count: number, forward: boolean): number {
  if (count === 0) return -1;
  if (current < 0) return forward ? 0 : count - 1;
  return (current + (forward ? 1 : -1) + count) % count;
}
