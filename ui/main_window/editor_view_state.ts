import type { SharedActions, SharedViewState } from '../bridge/shared_view';
import { useMemo } from 'react';
import { viewHooks } from '../bridge/use_bridge';

// The main window's state as its controller publishes it (field names are the controller's).

export type EditorMode =
  | 'EMPTY'
  | 'EMPTY_VIDEO_LOADED'
  | 'READY'
  | 'PENDING_END_SELECT'
  | 'PENDING_END_MARK'
  | 'RANGE_SELECTED_NO_CLIP'
  | 'CLIP_SELECTED'
  | 'CLIP_EDITING';

export type SortOrder = 'START_END_ASC' | 'START_END_DESC' | 'DURATION_ASC' | 'DURATION_DESC';

export interface SubtitleLine {
  id: number | string;
  startTime: string;
  startSeconds: number;
  endTime: string;
  endSeconds: number;
  text: string;
}

export interface Clip {
  id: string;
  text: string;
  startIndex: number;
  endIndex: number;
  start: number;
  end: number;
  duration: number;
  title: string | null;
}

/** Command ids (the menu's, plus `clear` for Cancel) and whether each can be used now. */
export type EnabledCommands = Record<string, boolean>;

/** A listed clip's range and duration texts, by clip id. */
export type ClipTexts = Record<string, { range: string; duration: string }>;

export type PreviewType = 'AUDIO' | 'VIDEO';

/** The main window's state as its controller publishes it, with the fields it derives. */
export interface EditorViewState extends SharedViewState {
  inputVideoPath: string;
  srtArray: SubtitleLine[];
  clips: Clip[];
  projectFilePath: string | null;
  sortClip: SortOrder;
  mode: EditorMode;
  startIndex: number | null;
  endIndex: number | null;
  cursorIndex: number | null;
  markStartIndex: number | null;
  selectedClip: Clip | null;
  visibleStartIndex: number;
  inputAudioSrc: string | null;
  isAudioPreviewPlaying: boolean;
  exportingClipId: string | null;
  exportPercent: number;
  savingProject: boolean;
  isModalTranscribeOpen: boolean;
  isModalPreviewOpen: boolean;
  modalPreviewType: PreviewType | null;
  enabledCommands: EnabledCommands;
  clipTexts: ClipTexts;
  durationText: string;
}

/** The main window's actions, by name, with their named arguments. */
export interface EditorActions extends SharedActions {
  newVideo: undefined;
  openProject: undefined;
  saveProject: undefined;
  openFile: { path: string };
  undo: undefined;
  redo: undefined;
  clear: undefined;
  clearAll: undefined;
  createClip: undefined;
  editClip: undefined;
  markLine: { which: 'start' | 'end' };
  handleArrowUp: undefined;
  handleArrowDown: undefined;
  handleArrowLeft: undefined;
  handleArrowRight: undefined;
  handleSpace: undefined;
  deleteSelectedClip: undefined;
  deleteClip: { clipId: string; clearSelection: boolean };
  onClickRowOutline: { index: number; shift: boolean };
  onClickClip: { clipId: string };
  saveEditTitleClip: { title: string; index: number };
  applyChangeLineContent: { text: string; index: number };
  clipEveryMatch: { indices: number[] };
  changeSortClip: { order: SortOrder };
  registerOutline: { registered: boolean };
  setVisibleOutlineIndex: { index: number };
  previewLine: { index: number };
  toggleAudioPlayer: { playing: boolean };
  previewClip: { type: PreviewType };
  prepareClipPreview: undefined;
  prepareClipVideoPreview: undefined;
  closeModal: { kind: 'PREVIEW' | 'GENERATE_SRT' };
  exportClip: { clipId: string };
  cancelExportClip: undefined;
  saveAsSRT: undefined;
  loadSrtFromComputer: undefined;
  requestAutoTranscribe: undefined;
  transcribe: { lang: string };
  openExportWindow: undefined;
  openSettingsWindow: undefined;
  appMenuClick: { id: string };
  videoPaneSource: undefined;
  prepareVideoProxy: { seconds: number };
  clipThumbnail: { clipId: string };
  setShowVideo: { shown: boolean };
}

export const { useViewState, useAction, useStateReader } = viewHooks<EditorViewState, EditorActions>();

const NO_CLIPS: Clip[] = [];
const NO_TEXTS: ClipTexts = {};
const NO_COMMANDS: EnabledCommands = {};

export const mode = (state: EditorViewState) => state.mode;
export const enabledCommands = (state: EditorViewState) => state.enabledCommands ?? NO_COMMANDS;
export const savingProject = (state: EditorViewState) => state.savingProject;
export const inputVideoPath = (state: EditorViewState) => state.inputVideoPath;
export const inputAudioSrc = (state: EditorViewState) => state.inputAudioSrc;
export const appConfig = (state: EditorViewState) => state.appConfig;
export const sortClip = (state: EditorViewState) => state.sortClip;
export const durationText = (state: EditorViewState) => state.durationText;
export const clips = (state: EditorViewState) => state.clips ?? NO_CLIPS;
export const clipTexts = (state: EditorViewState) => state.clipTexts ?? NO_TEXTS;
export const selectedClipId = (state: EditorViewState) => state.selectedClip?.id ?? null;
export const exportingClipId = (state: EditorViewState) => state.exportingClipId;

/** The selection as the line list and the video pane read it. */
export interface Selection {
  mode: EditorMode;
  startIndex: number | null;
  endIndex: number | null;
  markStartIndex: number | null;
  selectedClip: Clip | null;
}

export function useSelection(): Selection {
  const current = useViewState(mode);
  const startIndex = useViewState((s) => s.startIndex);
  const endIndex = useViewState((s) => s.endIndex);
  const markStartIndex = useViewState((s) => s.markStartIndex);
  const selectedClip = useViewState((s) => s.selectedClip);
  return useMemo(
    () => ({ mode: current, startIndex, endIndex, markStartIndex, selectedClip }),
    [current, startIndex, endIndex, markStartIndex, selectedClip],
  );
}
