import type { State } from '../bridge/state_mirror';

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

export interface AppConfig {
  outputDir?: string;
  openAIKey?: string | null;
  lang?: string;
  theme?: 'LIGHT' | 'DARK' | 'AUTO';
}

/** Command ids (the menu's, plus `clear` for Cancel) and whether each can be used now. */
export type EnabledCommands = Record<string, boolean>;

export const mode = (state: State) => state.mode as EditorMode;
export const enabledCommands = (state: State) => (state.enabledCommands ?? {}) as EnabledCommands;
export const savingProject = (state: State) => state.savingProject as boolean;
export const inputVideoPath = (state: State) => state.inputVideoPath as string;
export const inputAudioSrc = (state: State) => state.inputAudioSrc as string | null;
export const appConfig = (state: State) => state.appConfig as AppConfig | null;
export const sortClip = (state: State) => state.sortClip as SortOrder;
export const durationText = (state: State) => state.durationText as string;

/** A listed clip's range and duration texts, by clip id. */
export type ClipTexts = Record<string, { range: string; duration: string }>;

export const clips = (state: State) => (state.clips ?? []) as Clip[];
export const clipTexts = (state: State) => (state.clipTexts ?? {}) as ClipTexts;
export const selectedClipId = (state: State) => (state.selectedClip as Clip | null)?.id ?? null;
export const exportingClipId = (state: State) => state.exportingClipId as string | null;
