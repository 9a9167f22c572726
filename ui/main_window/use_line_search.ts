import { useCallback, useMemo, useState } from 'react';
import { showSuccessToast } from '../kit/toasts';
import { useAction, type SubtitleLine } from './editor_view_state';
import { findMatches, searchableTexts, stepMatch } from './line_search';

export type MatchMark = 'none' | 'match' | 'current';

/** The line search: its query, its matches and the one it stands on; `reveal` brings a line into view. */
export function useLineSearch(lines: SubtitleLine[], reveal: (index: number) => void) {
  const call = useAction();
  const [search, setSearch] = useState<{ query: string; current: number } | null>(null);
  const open = search !== null;
  const texts = useMemo(() => (open ? searchableTexts(lines) : []), [lines, open]);
  const query = search?.query ?? null;
  const matches = useMemo(() => (query === null ? [] : findMatches(texts, query)), [texts, query]);
  const matchSet = useMemo(() => new Set(matches), [matches]);
  const currentMatch = search && search.current >= 0 ? matches[search.current] : undefined;

  const markOf = useCallback(
    (index: number): MatchMark => (index === currentMatch ? 'current' : matchSet.has(index) ? 'match' : 'none'),
    [currentMatch, matchSet],
  );

  const setQuery = (query: string) => {
    const found = findMatches(texts, query);
    setSearch({ query, current: found.length ? 0 : -1 });
    if (found.length) reveal(found[0]);
  };
  const step = (forward: boolean) => {
    if (!search) return;
    const position = stepMatch(search.current, matches.length, forward);
    setSearch({ ...search, current: position });
    if (position >= 0) reveal(matches[position]);
  };
  const clipEveryMatch = async () => {
    const made = Number(await call('clipEveryMatch', { indices: matches }));
    await showSuccessToast('top', {
      message: made ? `${made} ${made === 1 ? 'clip' : 'clips'} made from the matches` : 'Every match has its clip already',
      intent: made ? 'success' : 'none',
      timeout: 2500,
    });
  };
  return {
    search,
    matchCount: matches.length,
    markOf,
    openSearch: () => setSearch((s) => s ?? { query: '', current: -1 }),
    closeSearch: () => setSearch(null),
    setQuery,
    step,
    clipEveryMatch,
  };
}
