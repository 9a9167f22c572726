import { Button } from '@blueprintjs/core';
import { MagnifyingGlass } from '@phosphor-icons/react';
import { useVirtualizer } from '@tanstack/react-virtual';
import classNames from 'classnames';
import { useCallback, useEffect, useMemo, useRef, useState, type MouseEvent } from 'react';
import { useAction, useBridge, useBridgeEvent, useViewState } from '../bridge/use_bridge';
import { bindKeys } from '../kit/key_map';
import { PaneHeading } from '../kit/PaneHeading';
import { showSuccessToast } from '../kit/toasts';
import type { EditorMode, SubtitleLine } from './editor_view_state';
import { findMatches, searchableTexts, stepMatch } from './line_search';
import { LineEditor } from './LineEditor';
import { commandKey } from './main_keys';
import { OUTLINE_ROW_HEIGHT, OutlineRow } from './OutlineRow';
import { OutlineSearch } from './OutlineSearch';
import { playButtonShow, rowClasses, type SelectionView } from './outline_rows';

const NO_LINES: SubtitleLine[] = [];
const EDITOR_DELAY_MS = 100;

function useSelectionView(): SelectionView {
  const mode = useViewState((s) => s.mode as EditorMode);
  const startIndex = useViewState((s) => s.startIndex as number | null);
  const endIndex = useViewState((s) => s.endIndex as number | null);
  const markStartIndex = useViewState((s) => s.markStartIndex as number | null);
  return useMemo(() => ({ mode, startIndex, endIndex, markStartIndex }), [mode, startIndex, endIndex, markStartIndex]);
}

function playLinePlayer(): void {
  const player = document.getElementById('audio-player') as HTMLAudioElement | null;
  if (!player) return;
  player.load();
  player.play().catch(() => {});
}

/** The lines of the subtitles, virtualised; clicks select, the play buttons play, a double click edits. */
export function OutlineList() {
  const bridge = useBridge();
  const call = useAction();
  const lines = useViewState((s) => (s.srtArray as SubtitleLine[] | undefined) ?? NO_LINES);
  const selection = useSelectionView();
  const playing = useViewState((s) => s.isAudioPreviewPlaying as boolean);
  const scroller = useRef<HTMLDivElement>(null);
  const [busy, setBusy] = useState<ReadonlySet<number>>(new Set());
  const [editorText, setEditorText] = useState<string | null>(null);
  const [search, setSearch] = useState<{ query: string; current: number } | null>(null);

  const rows = useVirtualizer({
    count: lines.length,
    getScrollElement: () => scroller.current,
    estimateSize: () => OUTLINE_ROW_HEIGHT,
    overscan: 3,
  });

  // Shown or gone: the controller only needs to know that a list exists.
  useEffect(() => {
    void call('registerOutline', { registered: true });
    return () => void call('registerOutline', { registered: false });
  }, [call]);

  const topRow = Math.floor((rows.scrollOffset ?? 0) / OUTLINE_ROW_HEIGHT);
  const reportedTop = useRef(-1);
  useEffect(() => {
    if (topRow === reportedTop.current) return;
    reportedTop.current = topRow;
    void call('setVisibleOutlineIndex', { index: topRow });
  }, [topRow, call]);

  const { startIndex } = selection;
  useEffect(() => {
    if (startIndex !== null && startIndex < lines.length) rows.scrollToIndex(startIndex, { align: 'auto' });
    // Only a new start line (or a new list) brings the row into view, not every scroll.
  }, [startIndex, lines.length]);

  useBridgeEvent('centreRow', useCallback((p) => rows.scrollToIndex((p as { index: number }).index, { align: 'center' }), [rows]));
  useBridgeEvent(
    'scrollOutlineTo',
    useCallback((p) => {
      if (scroller.current) scroller.current.scrollTop = OUTLINE_ROW_HEIGHT * (p as { index: number }).index;
    }, []),
  );
  useBridgeEvent(
    'lineBusy',
    useCallback((p) => {
      const { index, busy: making } = p as { index: number; busy: boolean };
      setBusy((current) => {
        const next = new Set(current);
        if (making) next.add(index);
        else next.delete(index);
        return next;
      });
    }, []),
  );

  const openEditor = useCallback(() => {
    // After the clicks of a double click have moved the selection.
    setTimeout(() => {
      const { startIndex: at, srtArray } = bridge.state.current as { startIndex: number | null; srtArray: SubtitleLine[] };
      if (at !== null && srtArray[at]) setEditorText(srtArray[at].text);
    }, EDITOR_DELAY_MS);
  }, [bridge]);

  // The row's selection goes first; then the line's audio is made and played.
  const playRow = useCallback(
    (index: number, shift: boolean) => {
      void call('onClickRowOutline', { index, shift });
      void call('previewLine', { index }).then((ready) => ready && playLinePlayer());
    },
    [call],
  );
  const onRowClick = useCallback(
    (index: number, event: MouseEvent) => {
      if ((event.target as HTMLElement).closest('.btn-speaker')) playRow(index, event.shiftKey);
      else void call('onClickRowOutline', { index, shift: event.shiftKey });
    },
    [call, playRow],
  );
  // As a click on the row's play button, even when Space's own scrolling has taken the row out of view.
  useBridgeEvent('activatePlayButton', useCallback((p) => playRow((p as { index: number }).index, false), [playRow]));

  const texts = useMemo(() => (search ? searchableTexts(lines) : []), [lines, search !== null]);
  const matches = useMemo(() => (search ? findMatches(texts, search.query) : []), [texts, search?.query]);
  const matchSet = useMemo(() => new Set(matches), [matches]);
  const currentMatch = search && search.current >= 0 ? matches[search.current] : undefined;
  const goToMatch = (position: number) => {
    setSearch((s) => s && { ...s, current: position });
    if (position >= 0) rows.scrollToIndex(matches[position] ?? 0, { align: 'auto' });
  };
  const onQuery = (query: string) => {
    const found = findMatches(texts, query);
    setSearch({ query, current: found.length ? 0 : -1 });
    if (found.length) rows.scrollToIndex(found[0], { align: 'auto' });
  };

  const clipEveryMatch = async () => {
    const made = Number(await call('clipEveryMatch', { indices: matches }));
    await showSuccessToast('top', {
      message: made ? `${made} ${made === 1 ? 'clip' : 'clips'} made from the matches` : 'Every match has its clip already',
      intent: made ? 'success' : 'none',
      timeout: 2500,
    });
  };

  const mode = useRef(selection.mode);
  mode.current = selection.mode;
  useEffect(
    () =>
      bindKeys(
        document,
        [
          { key: 'Enter', run: () => mode.current === 'PENDING_END_SELECT' && openEditor() },
          ...commandKey('f', [], () => setSearch((s) => s ?? { query: '', current: -1 })),
        ],
        async () => String(await call('osType')),
      ),
    [call, openEditor],
  );

  return (
    <div className="outline-pane">
      <PaneHeading>
        Outlines
        {search ? (
          <OutlineSearch
            query={search.query}
            current={search.current}
            count={matches.length}
            onQuery={onQuery}
            onStep={(forward) => goToMatch(stepMatch(search.current, matches.length, forward))}
            onClipEvery={() => void clipEveryMatch()}
            onClose={() => setSearch(null)}
          />
        ) : (
          <Button
            variant="minimal"
            size="small"
            className="outline-search-open"
            title="Search lines (Ctrl+F)"
            icon={<MagnifyingGlass size={14} />}
            onClick={() => setSearch({ query: '', current: -1 })}
          />
        )}
      </PaneHeading>
      <div ref={scroller} className={classNames('outline', { clip: selection.mode === 'CLIP_SELECTED' })}>
        <div className="outline-rows" style={{ height: rows.getTotalSize() }}>
          {rows.getVirtualItems().map(({ index }) => (
            <OutlineRow
              key={index}
              index={index}
              line={lines[index]}
              classes={rowClasses(index, selection)}
              marked={index === selection.markStartIndex}
              play={playButtonShow(index, selection)}
              speaking={playing && index === selection.startIndex}
              busy={busy.has(index)}
              match={index === currentMatch ? 'current' : matchSet.has(index) ? 'match' : 'none'}
              onClick={onRowClick}
              onDoubleClick={openEditor}
            />
          ))}
        </div>
      </div>
      <LineEditor
        initialText={editorText}
        onClose={() => setEditorText(null)}
        onSave={(text) => {
          const at = bridge.state.current.startIndex as number | null;
          if (at !== null) void call('applyChangeLineContent', { text, index: at });
          setEditorText(null);
        }}
      />
    </div>
  );
}
