import type { SharedActions, SharedViewState } from '../bridge/shared_view';
import { viewHooks } from '../bridge/use_bridge';
import type { Clip, SortOrder } from '../main_window/editor_view_state';

/** A listed clip's texts, as the Export window's controller writes them. */
export interface RowTexts {
  title: string;
  start: string;
  end: string;
  duration: string;
}

/** The Export window's state as its controller publishes it. */
export interface ExportViewState extends SharedViewState {
  list: Clip[];
  rows: Record<string, RowTexts>;
  sortOrder: SortOrder;
  selectedIds: string[];
  selectAll: boolean;
  videoPath: string;
  exporting: boolean;
  joining: boolean;
  processingId: string | null;
  processingPercent: number;
  batchTotal: number;
  completedIds: string[];
  /** Why each failed clip failed, by clip id. */
  failedIds: Record<string, string>;
  /** Why each clip cut in full was not cut smart, by clip id. */
  reencodedIds: Record<string, string>;
}

export type ReportKind = 'TEXT' | 'JSON' | 'CSV';

export interface ExportActions extends SharedActions {
  saveReport: { kind: ReportKind };
  joinSelection: undefined;
  exportSelection: undefined;
  cancelExport: undefined;
  clearStatus: undefined;
  revealOutputFolder: undefined;
  setSortOrder: { order: SortOrder };
  setWriteSubtitles: { on: boolean };
  selectAll: { checked: boolean };
  toggleClip: { clipId: string };
  clipThumbnail: { clipId: string };
}

export const { useViewState, useAction } = viewHooks<ExportViewState, ExportActions>();
