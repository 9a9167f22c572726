import { Button, Checkbox, InputGroup, ProgressBar, Radio, RadioGroup, Spinner, Tag } from '@blueprintjs/core';
import { CaretDown, CaretUp } from '@phosphor-icons/react';
import classNames from 'classnames';
import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { useClipThumbnail, type ThumbnailClip } from '../kit/clip_thumbnail';
import { Pictogram } from '../kit/pictograms';
import { useWindowTheme } from '../kit/theme';
import { showSuccessToast } from '../kit/toasts';
import type { SortOrder } from '../main_window/editor_view_state';
import { useAction, useViewState, type ReportKind } from './export_view_state';
import { AppClasses } from '../kit/class_names';

const SORTS: { label: string; up: boolean; value: SortOrder }[] = [
  { label: 'Start ', up: true, value: 'START_END_ASC' },
  { label: 'Start ', up: false, value: 'START_END_DESC' },
  { label: 'Duration ', up: true, value: 'DURATION_ASC' },
  { label: 'Duration ', up: false, value: 'DURATION_DESC' },
];

const REPORTS = [
  { kind: 'TEXT', label: 'Save as Text' },
  { kind: 'JSON', label: 'Save as JSON' },
  { kind: 'CSV', label: 'Save as CSV' },
] as const;

function useExportState() {
  return {
    list: useViewState((s) => s.list),
    rows: useViewState((s) => s.rows),
    sortOrder: useViewState((s) => s.sortOrder),
    selectedIds: useViewState((s) => s.selectedIds),
    selectAll: useViewState((s) => s.selectAll),
    exporting: useViewState((s) => s.exporting),
    joining: useViewState((s) => s.joining),
    processingId: useViewState((s) => s.processingId),
    processingPercent: useViewState((s) => s.processingPercent),
    batchTotal: useViewState((s) => s.batchTotal),
    completedIds: useViewState((s) => s.completedIds),
    failedIds: useViewState((s) => s.failedIds),
    reencodedIds: useViewState((s) => s.reencodedIds),
    outputDir: useViewState((s) => s.appConfig?.outputDir ?? ''),
    writeSubtitles: useViewState((s) => s.appConfig?.writeSubtitles === true),
    videoPath: useViewState((s) => s.videoPath),
  };
}

/** A clip's first frame, once the host has made it. */
function ClipThumbnail({ video, clip }: { video: string; clip: ThumbnailClip }) {
  const call = useAction();
  const request = useCallback((clipId: string) => call('clipThumbnail', { clipId }), [call]);
  const url = useClipThumbnail(video, clip, request);
  return url ? <img className={AppClasses.THUMBNAIL} src={url} alt="" /> : <span className={AppClasses.THUMBNAIL} />;
}

type RowStatus = 'completed' | 'failed' | 'processing' | 'ready' | 'none';

interface StatusView {
  processingId: string | null;
  /** A join takes every selected clip at once. */
  joining?: boolean;
  completedIds: string[];
  failedIds: Record<string, string>;
}

/** The first status that holds for a row. */
export function rowStatus(id: string, selected: boolean, view: StatusView): RowStatus {
  if (view.completedIds.includes(id)) return 'completed';
  if (id in view.failedIds) return 'failed';
  if (id === view.processingId || (selected && view.joining)) return 'processing';
  return selected ? 'ready' : 'none';
}

/** What a row's status tag says when pointed at: why its cut failed, or why it was re-encoded whole. */
export function statusNote(
  id: string,
  view: { failedIds: Record<string, string>; reencodedIds: Record<string, string> },
): string | undefined {
  if (id in view.failedIds) return view.failedIds[id];
  if (id in view.reencodedIds) return `Re-encoded in full: ${view.reencodedIds[id]}`;
  return undefined;
}

function StatusCells({ status, note, percent }: { status: RowStatus; note?: string; percent: number }) {
  const cells: Record<RowStatus, [ReactNode, ReactNode]> = {
    completed: [<Tag intent="success">Completed</Tag>, <Pictogram name="tick" size={15} className={AppClasses.STATUS_DONE} />],
    failed: [<Tag intent="danger">Failed</Tag>, <Pictogram name="cross" size={15} className={AppClasses.STATUS_FAILED} />],
    // The spinner fills with the percent instead of turning: a turning one repaints the window every
    // frame for the whole batch, time the cuts need.
    processing: [<Tag intent="danger">Processing {percent}%</Tag>, <Spinner intent="danger" size={15} value={percent / 100} />],
    ready: [<Tag>Ready</Tag>, null],
    none: [null, null],
  };
  const [tag, pictogram] = cells[status];
  return (
    <>
      <span className={AppClasses.CELL} title={note}>
        {tag}
      </span>
      <span className={classNames(AppClasses.CELL, AppClasses.LAST)}>{pictogram}</span>
    </>
  );
}

/** Clips done of the batch (or what runs, when `label` says), with an estimate of the time left from the pace so far. */
function BatchProgress({ done, total, percent, label }: { done: number; total: number; percent: number; label?: string }) {
  const started = useRef(Date.now());
  const [, tick] = useState(0);
  useEffect(() => {
    const timer = setInterval(() => tick((n) => n + 1), 1000);
    return () => clearInterval(timer);
  }, []);
  const fraction = total ? Math.min(1, (done + percent / 100) / total) : 0;
  const elapsed = (Date.now() - started.current) / 1000;
  const left = fraction > 0.02 ? Math.round((elapsed / fraction) * (1 - fraction)) : null;
  return (
    <span className={AppClasses.BATCH_PROGRESS}>
      <ProgressBar intent="primary" value={fraction} stripes={false} />
      <span className={AppClasses.BATCH_TEXT}>
        {label ?? `${done} / ${total}`}
        {left !== null && ` · about ${left < 60 ? `${left} s` : `${Math.ceil(left / 60)} min`} left`}
      </span>
    </span>
  );
}

/** Cuts many clips in one run and saves reports of them. */
export function ExportWindow() {
  useWindowTheme();
  const call = useAction();
  const s = useExportState();
  const nothingToDo = s.selectedIds.length === 0 || s.exporting;

  const saveReport = async (kind: ReportKind) => {
    const path = await call('saveReport', { kind });
    if (typeof path !== 'string') return;
    await showSuccessToast('top', {
      message: 'Export completed successfully',
      timeout: 1500,
      action: { text: 'Show File', onClick: () => void call('show_in_folder', { path }) },
    });
  };

  const joinSelection = async () => {
    const path = await call('joinSelection');
    if (typeof path !== 'string') return;
    await showSuccessToast('top', {
      message: 'The clips were joined into one video',
      timeout: 3000,
      action: { text: 'Show File', onClick: () => void call('show_in_folder', { path }) },
    });
  };

  return (
    <div className={classNames(AppClasses.WINDOW, AppClasses.MODAL, AppClasses.EXPORT)} data-window="export" data-connected="yes">
      <div className={AppClasses.SORT}>
        <fieldset>
          <legend>Sort by</legend>
          <RadioGroup
            inline
            className={AppClasses.RADIO_GROUP}
            disabled={s.exporting}
            selectedValue={s.sortOrder}
            onChange={(event) => void call('setSortOrder', { order: event.currentTarget.value as SortOrder })}
          >
            {SORTS.map(({ label, up, value }) => (
              <Radio key={value} value={value} labelElement={<>{label}{up ? <CaretUp size={12} /> : <CaretDown size={12} />}</>} />
            ))}
          </RadioGroup>
        </fieldset>
        <fieldset className={AppClasses.OUTPUT}>
          <legend>Output Dir (Video)</legend>
          <InputGroup
            small
            readOnly
            fill
            value={s.outputDir}
            title="Click to open folder"
            onClick={() => void call('revealOutputFolder')}
          />
          <Checkbox
            inline
            className={AppClasses.WRITE_SUBTITLES}
            label="Write subtitles beside clips"
            checked={s.writeSubtitles}
            disabled={s.exporting}
            onChange={(event) => void call('setWriteSubtitles', { on: event.currentTarget.checked })}
          />
        </fieldset>
      </div>
      <div className={classNames(AppClasses.HEADER, AppClasses.GRID)}>
        <span className={classNames(AppClasses.CELL, AppClasses.FIRST)}>
          <Checkbox
            checked={s.selectAll}
            disabled={s.exporting}
            onChange={(event) => void call('selectAll', { checked: event.currentTarget.checked })}
          />
        </span>
        <span className={AppClasses.CELL}>Title</span>
        <span className={AppClasses.CELL}>Content</span>
        <span className={AppClasses.CELL}>Start</span>
        <span className={AppClasses.CELL}>End</span>
        <span className={AppClasses.CELL}>Duration</span>
        <span className={AppClasses.CELL}>Status</span>
        <span className={classNames(AppClasses.CELL, AppClasses.LAST)} />
      </div>
      <div className={AppClasses.CONTENT}>
        {s.list.map((clip, i) => {
          const selected = s.selectedIds.includes(clip.id);
          const texts = s.rows[clip.id];
          return (
            <div
              key={clip.id}
              className={classNames(AppClasses.LINE, AppClasses.GRID, { [AppClasses.EVEN]: i % 2 === 1, [AppClasses.SELECTED]: selected && !s.exporting })}
              onClick={() => !s.exporting && void call('toggleClip', { clipId: clip.id })}
            >
              <span className={classNames(AppClasses.CELL, AppClasses.FIRST)}>
                <Checkbox checked={selected} disabled={s.exporting} readOnly />
              </span>
              <span className={classNames(AppClasses.CELL, AppClasses.LEFT, AppClasses.TITLE_CELL)}>
                <ClipThumbnail video={s.videoPath} clip={clip} />
                {texts?.title}
              </span>
              <span className={classNames(AppClasses.CELL, AppClasses.LEFT, AppClasses.ELLIPSIS)}>{clip.text.replace(/\r?\n/g, ' ')}</span>
              <span className={AppClasses.CELL}>{texts?.start}</span>
              <span className={AppClasses.CELL}>{texts?.end}</span>
              <span className={classNames(AppClasses.CELL, AppClasses.ELLIPSIS)}>{texts?.duration}</span>
              <StatusCells
                status={rowStatus(clip.id, selected, s)}
                note={statusNote(clip.id, s)}
                percent={s.processingPercent}
              />
            </div>
          );
        })}
      </div>
      <div className={AppClasses.MODAL_FOOTER}>
        <div>
          <Button className={AppClasses.FOOTER_GAP} onClick={() => window.close()}>
            Close
          </Button>
          {s.completedIds.length + Object.keys(s.failedIds).length > 0 && !s.exporting && (
            <Button variant="outlined" className={AppClasses.FOOTER_GAP} onClick={() => void call('clearStatus')}>
              Clear Status
            </Button>
          )}
        </div>
        {s.exporting && (
          <BatchProgress
            done={s.completedIds.length + Object.keys(s.failedIds).length}
            total={s.batchTotal}
            percent={s.processingPercent}
            label={s.joining ? `Joining ${s.selectedIds.length} clips` : undefined}
          />
        )}
        <div className={AppClasses.FOOTER_RIGHT}>
          <span className={AppClasses.SELECTED_COUNT}>
            Selected: {s.selectedIds.length} / {s.list.length}
          </span>
          {REPORTS.map(({ kind, label }) => (
            <Button key={kind} disabled={nothingToDo} onClick={() => void saveReport(kind)}>
              {label}
            </Button>
          ))}
          <Button disabled={nothingToDo} onClick={() => void joinSelection()}>
            Join into one video…
          </Button>
          {s.exporting ? (
            <Button intent="danger" className={AppClasses.EXPORT_BUTTON} onClick={() => void call('cancelExport')}>
              Cancel
            </Button>
          ) : (
            <Button intent="primary" className={AppClasses.EXPORT_BUTTON} disabled={nothingToDo} onClick={() => void call('exportSelection')}>
              Export Clip
            </Button>
          )}
        </div>
      </div>
    </div>
  );
}
