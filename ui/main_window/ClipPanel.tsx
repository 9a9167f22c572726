import { useMemo } from 'react';
import { PaneHeading } from '../kit/PaneHeading';
import { showSuccessToast } from '../kit/toasts';
import { ClipListItem, type ClipRowActions } from './ClipListItem';
import {
  clips,
  clipTexts,
  exportingClipId,
  inputVideoPath,
  mode,
  selectedClipId,
  useAction,
  useViewState,
} from './editor_view_state';
import { AppClasses } from '../kit/class_names';

/** The side panel's list of clips. */
export function ClipPanel() {
  const call = useAction();
  const current = useViewState(mode);
  const list = useViewState(clips);
  const texts = useViewState(clipTexts);
  const selectedId = useViewState(selectedClipId);
  const exportingId = useViewState(exportingClipId);
  const exportPercent = useViewState((s) => s.exportPercent ?? 0);
  const video = useViewState(inputVideoPath);

  const actions = useMemo<ClipRowActions>(
    () => ({
      select: (clip) => void call('onClickClip', { clipId: clip.id }),
      rename: (title, index) => void call('saveEditTitleClip', { title, index }),
      editSelection: () => void call('editClip'),
      audioPreview: () => void call('previewClip', { type: 'AUDIO' }),
      videoPreview: () => void call('previewClip', { type: 'VIDEO' }),
      quickExport: async (clip) => {
        const path = await call('exportClip', { clipId: clip.id });
        if (typeof path !== 'string') return;
        await showSuccessToast('top-right', {
          message: 'Clip export complete.',
          action: { text: 'Show File', onClick: () => void call('show_in_folder', { path }) },
        });
      },
      remove: (clip) => void call('deleteClip', { clipId: clip.id, clearSelection: false }),
      cancelExport: () => void call('cancelExportClip'),
      thumbnail: (clipId) => call('clipThumbnail', { clipId }),
    }),
    [call],
  );

  if (current === 'EMPTY') return null;
  return (
    <>
      <PaneHeading>Clips</PaneHeading>
      <div
        className={AppClasses.CLIPS}
        onClick={(event) => {
          if (event.target === event.currentTarget) void call('clearAll');
        }}
      >
        {list.length === 0 && <div className={AppClasses.EMPTY}>No clip available.</div>}
        {list.map((clip, index) => (
          <ClipListItem
            key={clip.id}
            clip={clip}
            index={index}
            selected={clip.id === selectedId}
            exporting={clip.id === exportingId}
            anyExporting={exportingId !== null}
            exportPercent={exportPercent}
            texts={texts[clip.id]}
            video={video}
            actions={actions}
          />
        ))}
      </div>
    </>
  );
}
