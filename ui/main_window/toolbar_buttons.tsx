import type { ReactNode } from 'react';
import type { CallAction } from '../bridge/use_bridge';
import type { PictogramName } from '../kit/pictograms';
import type { EditorActions } from './editor_view_state';

type NoArgumentAction = { [Name in keyof EditorActions]: EditorActions[Name] extends undefined ? Name : never }[keyof EditorActions];

/** What a button calls: an action without arguments, or one of the few that take some. */
type ButtonAction =
  | { action: NoArgumentAction; args?: undefined }
  | { action: 'previewClip'; args: EditorActions['previewClip'] }
  | { action: 'markLine'; args: EditorActions['markLine'] };

/** Calls the button's action with its arguments. */
export function callButtonAction(call: CallAction<EditorActions>, button: ButtonAction): Promise<unknown> {
  if (button.action === 'previewClip') return call(button.action, button.args);
  if (button.action === 'markLine') return call(button.action, button.args);
  return call(button.action);
}

export type ToolbarButtonSpec = ButtonAction & {
  /** Button group, left to right; `right` is the block on the right. */
  group: number | 'right';
  label: ReactNode;
  title: string;
  className: string;
  pictogram: PictogramName;
  /** The command id whose availability enables the button (the menu id of the same action). */
  command: string;
};

/** The toolbar, in order. The C and S underlined are the keys of the key map. */
export const TOOLBAR_BUTTONS: ToolbarButtonSpec[] = [
  { group: 1, label: 'New', title: 'New project', className: 'new', pictogram: 'note-blank', command: 'new', action: 'newVideo' },
  { group: 1, label: 'Open', title: 'Open existing project', className: 'open', pictogram: 'folder-open', command: 'open', action: 'openProject' },
  { group: 1, label: 'Save', title: 'Save project', className: 'save', pictogram: 'floppy-disk', command: 'save', action: 'saveProject' },
  { group: 2, label: 'Undo', title: 'Undo', className: 'undo', pictogram: 'arrow-back', command: 'undo', action: 'undo' },
  { group: 2, label: 'Redo', title: 'Redo', className: 'redo', pictogram: 'arrow-forward', command: 'redo', action: 'redo' },
  { group: 3, label: <><u>C</u>lip</>, title: 'Make clip based on current selection', className: 'clip', pictogram: 'film-slate', command: 'clip', action: 'createClip' },
  { group: 4, label: 'Preview', title: 'Preview (Space)', className: 'play', pictogram: 'speaker', command: 'clip_preview', action: 'previewClip', args: { type: 'AUDIO' } },
  { group: 4, label: <><u>S</u>elect</>, title: 'Edit selection', className: 'edit', pictogram: 'note-pencil', command: 'clip_edit', action: 'editClip' },
  { group: 4, label: 'Delete', title: 'Remove selected clip', className: 'delete', pictogram: 'cross', command: 'clip_delete', action: 'deleteSelectedClip' },
  { group: 5, label: 'Export', title: 'Export', className: 'export', pictogram: 'package', command: 'export', action: 'openExportWindow' },
  { group: 5, label: 'SRT', title: 'Save as SRT file', className: 'srt', pictogram: 'scroll', command: 'save_srt', action: 'saveAsSRT' },
  { group: 6, label: 'Start', title: 'Mark start', className: 'mark-start', pictogram: 'bookmark', command: 'mark_start', action: 'markLine', args: { which: 'start' } },
  { group: 6, label: 'End', title: 'Mark end', className: 'mark-end', pictogram: 'bookmarks', command: 'mark_end', action: 'markLine', args: { which: 'end' } },
  { group: 7, label: 'Settings', title: 'Settings', className: 'settings', pictogram: 'gear', command: 'settings', action: 'openSettingsWindow' },
  { group: 'right', label: 'Cancel', title: 'Cancel operation (Esc)', className: 'cancel', pictogram: 'prohibit', command: 'clear', action: 'clear' },
];
