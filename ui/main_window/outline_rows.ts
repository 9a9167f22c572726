import classNames from 'classnames';
import type { EditorMode } from './editor_view_state';
import { AppClasses } from '../kit/class_names';

/** What a row's look depends on. */
export interface SelectionView {
  mode: EditorMode;
  startIndex: number | null;
  endIndex: number | null;
  markStartIndex: number | null;
}

/** Whether a range of lines is selected (its first line before its last). */
export function hasRange(view: SelectionView): boolean {
  return view.startIndex !== null && view.endIndex !== null && view.endIndex > view.startIndex;
}

/** The row's classes, in their fixed order. */
export function rowClasses(i: number, view: SelectionView): string {
  const { startIndex, endIndex, markStartIndex } = view;
  const range = hasRange(view);
  const marking =
    markStartIndex !== null &&
    startIndex !== null &&
    i > Math.min(markStartIndex, startIndex) &&
    i < Math.max(markStartIndex, startIndex);
  return classNames(
    AppClasses.ROW,
    i % 2 ? AppClasses.ODD : AppClasses.EVEN,
    i === startIndex && [AppClasses.SELECTED, AppClasses.START],
    i !== startIndex && i === endIndex && [AppClasses.SELECTED, AppClasses.END],
    { [AppClasses.MARK_START]: i === markStartIndex },
    { [AppClasses.SELECTION]: range && i >= startIndex! && i <= endIndex! },
    { [AppClasses.MARKING_SELECTION]: marking },
  );
}

/** When a row's play button shows: under the pointer, always (the pending line), or never (a range's ends). */
export type PlayButtonShow = 'hover' | 'always' | 'never';

export function playButtonShow(i: number, view: SelectionView): PlayButtonShow {
  if (hasRange(view)) return i === view.startIndex || i === view.endIndex ? 'never' : 'hover';
  return i === view.startIndex ? 'always' : 'hover';
}
