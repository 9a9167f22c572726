import { Button } from '@blueprintjs/core';
import { MagnifyingGlass } from '@phosphor-icons/react';
import { Suspense, useCallback, useEffect, useRef, useState, type MouseEvent } from 'react';
import { useBridgeEvent } from '../bridge/use_bridge';
import { bindKeys } from '../kit/key_map';
import { PaneHeading } from '../kit/PaneHeading';
import { useAction, useSelection, useViewState, type SubtitleLine } from './editor_view_state';
import { commandKey } from './main_keys';
import { OutlineSearch } from './OutlineSearch';
import { OutlineRows, type OutlineRowsHandle } from './OutlineRows';
import { useLineEditor } from './use_line_editor';
import { useLineSearch } from './use_line_search';
import { AppClasses } from '../kit/class_names';
import { lazyView } from '../kit/lazy_view';

const NO_LINES: SubtitleLine[] = [];
const LineEditor = lazyView(() => import('./LineEditor'), 'LineEditor');

function playLinePlayer(): void {
  const player = document.getElementById('audio-player') as HTMLAudioElement | null;
  if (!player) return;
  player.load();
  player.play().catch(() => {});
}

/** Lines whose audio is being made, as the controller reports them. */
function useBusyLines(): ReadonlySet<number> {
  const [busy, setBusy] = useState<ReadonlySet<number>>(new Set());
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
  return busy;
}

/** The lines of the subtitles, virtualised; clicks select, the play buttons play, a double click edits. */
export function OutlineList() {
  const call = useAction();
  const lines = useViewState((s) => s.srtArray ?? NO_LINES);
  const selection = useSelection();
  const playing = useViewState((s) => s.isAudioPreviewPlaying);
  const busy = useBusyLines();
  const editor = useLineEditor();
  const rows = useRef<OutlineRowsHandle>(null);
  const search = useLineSearch(lines, (index) => rows.current?.reveal(index));

  // Shown or gone: the controller only needs to know that a list exists.
  useEffect(() => {
    void call('registerOutline', { registered: true });
    return () => void call('registerOutline', { registered: false });
  }, [call]);

  const { selectRow, openEditor } = editor;
  // The row's selection goes first; then the line's audio is made and played.
  const playRow = useCallback(
    (index: number, shift: boolean) => {
      void selectRow(index, shift);
      void call('previewLine', { index }).then((ready) => ready && playLinePlayer());
    },
    [call, selectRow],
  );
  const onRowClick = useCallback(
    (index: number, event: MouseEvent) => {
      if ((event.target as HTMLElement).closest(`.${AppClasses.BTN_SPEAKER}`)) playRow(index, event.shiftKey);
      else void selectRow(index, event.shiftKey);
    },
    [selectRow, playRow],
  );
  const onRowDoubleClick = useCallback(() => void openEditor(), [openEditor]);
  // As a click on the row's play button, even when Space's own scrolling has taken the row out of view.
  useBridgeEvent('activatePlayButton', useCallback((p) => playRow((p as { index: number }).index, false), [playRow]));

  const mode = useRef(selection.mode);
  mode.current = selection.mode;
  const { openSearch } = search;
  useEffect(
    () =>
      bindKeys(
        document,
        [
          { key: 'Enter', run: () => mode.current === 'PENDING_END_SELECT' && void openEditor() },
          ...commandKey('f', [], openSearch),
        ],
        async () => String(await call('osType')),
      ),
    [call, openEditor, openSearch],
  );

  return (
    <div className={AppClasses.OUTLINE_PANE}>
      <PaneHeading>
        Outlines
        {search.search ? (
          <OutlineSearch
            query={search.search.query}
            current={search.search.current}
            count={search.matchCount}
            onQuery={search.setQuery}
            onStep={search.step}
            onClipEvery={() => void search.clipEveryMatch()}
            onClose={search.closeSearch}
          />
        ) : (
          <Button
            variant="minimal"
            size="small"
            className={AppClasses.OUTLINE_SEARCH_OPEN}
            title="Search lines (Ctrl+F)"
            icon={<MagnifyingGlass size={14} />}
            onClick={openSearch}
          />
        )}
      </PaneHeading>
      <OutlineRows
        handle={rows}
        lines={lines}
        selection={selection}
        playing={playing}
        busy={busy}
        markOf={search.markOf}
        onClick={onRowClick}
        onDoubleClick={onRowDoubleClick}
      />
      {editor.edited && (
        <Suspense fallback={null}>
          <LineEditor line={editor.edited} onClose={editor.closeEditor} onSave={editor.saveLine} />
        </Suspense>
      )}
    </div>
  );
}
