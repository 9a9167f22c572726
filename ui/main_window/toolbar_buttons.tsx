import type { ReactNode } from 'react';
import type { CallAction } from '../bridge/use_bridge';
import type { PictogramName } from '../kit/pictograms';
import type { EditorActions } from './editor_view_state';
import { AppClasses } from '../kit/class_names';

export interface ToolbarButtonSpec {
  /** Button group, left to right; `right` is the block on the right. */
  group: number | 'right';
  label: ReactNode;
  title: string;
  className: string;
  pictogram: PictogramName;
  /** The command id whose availability enables the button (the menu id of the same action). */
  command: string;
  /** What a click does. */
  run: (call: CallAction<EditorActions>) => Promise<unknown>;
}

/** The toolbar, in order. The C and S underlined are the keys of the key map. */
export const TOOLBAR_BUTTONS: ToolbarButtonSpec[] = [
  { group: 1, label: 'New', title: 'New project', className: AppClasses.NEW, pictogram: 'note-blank', command: 'new', run: (call) => call('newVideo') },
  { group: 1, label: 'Open', title: 'Open existing project', className: AppClasses.OPEN, pictogram: 'folder-open', command: 'open', run: (call) => call('openProject') },
  { group: 1, label: 'Save', title: 'Save project', className: AppClasses.SAVE, pictogram: 'floppy-disk', command: 'save', run: (call) => call('saveProject') },
  { group: 2, label: 'Undo', title: 'Undo', className: AppClasses.UNDO, pictogram: 'arrow-back', command: 'undo', run: (call) => call('undo') },
  { group: 2, label: 'Redo', title: 'Redo', className: AppClasses.REDO, pictogram: 'arrow-forward', command: 'redo', run: (call) => call('redo') },
  { group: 3, label: <><u>C</u>lip</>, title: 'Make clip based on current selection', className: AppClasses.CLIP, pictogram: 'film-slate', command: 'clip', run: (call) => call('createClip') },
  { group: 4, label: 'Preview', title: 'Preview (Space)', className: AppClasses.PLAY, pictogram: 'speaker', command: 'clip_preview', run: (call) => call('previewClip', { type: 'AUDIO' }) },
  { group: 4, label: <><u>S</u>elect</>, title: 'Edit selection', className: AppClasses.EDIT, pictogram: 'note-pencil', command: 'clip_edit', run: (call) => call('editClip') },
  { group: 4, label: 'Delete', title: 'Remove selected clip', className: AppClasses.DELETE, pictogram: 'cross', command: 'clip_delete', run: (call) => call('deleteSelectedClip') },
  { group: 5, label: 'Export', title: 'Export', className: AppClasses.EXPORT, pictogram: 'package', command: 'export', run: (call) => call('openExportWindow') },
  { group: 5, label: 'SRT', title: 'Save as SRT file', className: AppClasses.SRT, pictogram: 'scroll', command: 'save_srt', run: (call) => call('saveAsSRT') },
  { group: 6, label: 'Start', title: 'Mark start', className: AppClasses.MARK_START, pictogram: 'bookmark', command: 'mark_start', run: (call) => call('markLine', { which: 'start' }) },
  { group: 6, label: 'End', title: 'Mark end', className: AppClasses.MARK_END, pictogram: 'bookmarks', command: 'mark_end', run: (call) => call('markLine', { which: 'end' }) },
  { group: 7, label: 'Settings', title: 'Settings', className: AppClasses.SETTINGS, pictogram: 'gear', command: 'settings', run: (call) => call('openSettingsWindow') },
  { group: 'right', label: 'Cancel', title: 'Cancel operation (Esc)', className: AppClasses.CANCEL, pictogram: 'prohibit', command: 'clear', run: (call) => call('clear') },
];
