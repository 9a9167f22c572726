import { Button, Spinner, Tag } from '@blueprintjs/core';
import { Play, SpeakerHigh } from '@phosphor-icons/react';
import classNames from 'classnames';
import { memo, type MouseEvent } from 'react';
import { keepFocusOnClick } from '../kit/mouse_focus';
import type { SubtitleLine } from './editor_view_state';
import type { PlayButtonShow } from './outline_rows';
import { AppClasses, playCellClass } from '../kit/class_names';

export const OUTLINE_ROW_HEIGHT = 26;

export interface OutlineRowProps {
  index: number;
  line: SubtitleLine;
  /** The row's classes from `rowClasses`. */
  classes: string;
  play: PlayButtonShow;
  /** The row is the "Mark start" line. */
  marked: boolean;
  /** The line player is playing this row's line. */
  speaking: boolean;
  /** Its audio is being made. */
  busy: boolean;
  /** Search marks: a match, and the match the search stands on. */
  match: 'none' | 'match' | 'current';
  onClick: (index: number, event: MouseEvent) => void;
  onDoubleClick: (index: number) => void;
}

/** One subtitle line: play button, number, text, mark tag and times. */
export const OutlineRow = memo(function OutlineRow(props: OutlineRowProps) {
  const { index, line, classes, marked, play, speaking, busy, match } = props;
  return (
    <div
      className={classNames(classes, { [AppClasses.SEARCH_MATCH]: match !== 'none', [AppClasses.SEARCH_CURRENT]: match === 'current' })}
      data-index={index}
      style={{ transform: `translateY(${index * OUTLINE_ROW_HEIGHT}px)` }}
      onClick={(event) => props.onClick(index, event)}
      onDoubleClick={() => props.onDoubleClick(index)}
    >
      <span className={classNames(AppClasses.PLAY_CELL, playCellClass(play))}>
        {busy ? (
          <Spinner size={14} className={AppClasses.LINE_BUSY} />
        ) : (
          <Button
            variant="minimal"
            size="small"
            className={AppClasses.BTN_SPEAKER}
            aria-label="Play line"
            tabIndex={-1}
            onMouseDown={keepFocusOnClick}
            icon={speaking ? <SpeakerHigh size={15} weight="fill" /> : <Play size={15} weight="fill" />}
            onDoubleClick={(event) => event.stopPropagation()}
          />
        )}
      </span>
      <span className={AppClasses.NUMBER}>{index + 1}</span>
      <span className={AppClasses.TEXT}>{line.text.replace(/\r?\n/g, ' ')}</span>
      <span className={AppClasses.MARK}>{marked && <Tag intent="danger">Start</Tag>}</span>
      <span className={AppClasses.TIME}>{line.startTime}</span>
      <span className={AppClasses.TIME}>{line.endTime}</span>
    </div>
  );
});
