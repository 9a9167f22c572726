import { useVirtualizer } from '@tanstack/react-virtual';
import classNames from 'classnames';
import { memo, useCallback, useEffect, useImperativeHandle, useMemo, useRef, type MouseEvent, type Ref } from 'react';
import { latestOnly } from '../bridge/latest_only';
import { useBridgeEvent } from '../bridge/use_bridge';
import { useAction, type SubtitleLine } from './editor_view_state';
import { OUTLINE_ROW_HEIGHT, OutlineRow } from './OutlineRow';
import { playButtonShow, rowClasses, type SelectionView } from './outline_rows';
import type { MatchMark } from './use_line_search';
import { usePlayingLine } from './video_playhead';
import { AppClasses } from '../kit/class_names';

/** What the rest of the pane may ask of the list. */
export interface OutlineRowsHandle {
  reveal: (index: number) => void;
}

export interface OutlineRowsProps {
  lines: SubtitleLine[];
  selection: SelectionView;
  /** The line player is playing the selected line. */
  playing: boolean;
  busy: ReadonlySet<number>;
  markOf: (index: number) => MatchMark;
  onClick: (index: number, event: MouseEvent) => void;
  onDoubleClick: (index: number) => void;
  handle: Ref<OutlineRowsHandle>;
}

/**
 * Rows are recycled: each of a fixed number of slots keeps its DOM nodes and shows the line whose index
 * falls on it, so scrolling changes text and position instead of creating and removing rows. The slot
 * count only grows, since a new count would recreate every row.
 */
function useSlotCount(shown: number): number {
  const slots = useRef(1);
  slots.current = Math.max(slots.current, shown);
  return slots.current;
}

/** The shown rows in slot order, so React never moves a row's nodes. */
function inSlotOrder<T extends { index: number }>(items: T[], slots: number): T[] {
  return [...items].sort((a, b) => (a.index % slots) - (b.index % slots));
}

/** The scrolled, virtualised rows: the only part of the pane that renders while it scrolls. */
export const OutlineRows = memo(function OutlineRows(props: OutlineRowsProps) {
  const { lines, selection, playing, busy, markOf } = props;
  const call = useAction();
  const scroller = useRef<HTMLDivElement>(null);
  const rows = useVirtualizer({
    count: lines.length,
    getScrollElement: () => scroller.current,
    estimateSize: () => OUTLINE_ROW_HEIGHT,
    overscan: 3,
  });
  const slots = useSlotCount(rows.getVirtualItems().length);
  useImperativeHandle(props.handle, () => ({ reveal: (index) => rows.scrollToIndex(index, { align: 'auto' }) }), [rows]);

  // Scrolling changes the top row far faster than the round trip: only the newest is worth sending.
  const reportTopRow = useMemo(() => latestOnly((index: number) => call('setVisibleOutlineIndex', { index })), [call]);
  const topRow = Math.floor((rows.scrollOffset ?? 0) / OUTLINE_ROW_HEIGHT);
  const reportedTop = useRef(-1);
  useEffect(() => {
    if (topRow === reportedTop.current) return;
    reportedTop.current = topRow;
    reportTopRow(topRow);
  }, [topRow, reportTopRow]);

  // The line the video pane is playing stays in view; the selection stays as it is.
  const playingLine = usePlayingLine();
  useEffect(() => {
    if (playingLine !== null && playingLine < lines.length) rows.scrollToIndex(playingLine, { align: 'auto' });
  }, [playingLine, lines.length, rows]);

  const { startIndex } = selection;
  useEffect(() => {
    if (startIndex !== null && startIndex < lines.length) rows.scrollToIndex(startIndex, { align: 'auto' });
    // Only a new start line (or a new list) brings the row into view, not every scroll.
  }, [startIndex, lines.length, rows]);

  useBridgeEvent('centreRow', useCallback((p) => rows.scrollToIndex((p as { index: number }).index, { align: 'center' }), [rows]));
  useBridgeEvent(
    'scrollOutlineTo',
    useCallback((p) => {
      if (scroller.current) scroller.current.scrollTop = OUTLINE_ROW_HEIGHT * (p as { index: number }).index;
    }, []),
  );

  return (
    <div ref={scroller} className={classNames(AppClasses.OUTLINE, { [AppClasses.CLIP]: selection.mode === 'CLIP_SELECTED' })}>
      <div className={AppClasses.OUTLINE_ROWS} style={{ height: rows.getTotalSize() }}>
        {inSlotOrder(rows.getVirtualItems(), slots).map(({ index }) => (
          <OutlineRow
            key={index % slots}
            index={index}
            line={lines[index]}
            classes={classNames(rowClasses(index, selection), { [AppClasses.PLAYING]: index === playingLine })}
            marked={index === selection.markStartIndex}
            play={playButtonShow(index, selection)}
            speaking={playing && index === selection.startIndex}
            busy={busy.has(index)}
            match={markOf(index)}
            onClick={props.onClick}
            onDoubleClick={props.onDoubleClick}
          />
        ))}
      </div>
    </div>
  );
});
