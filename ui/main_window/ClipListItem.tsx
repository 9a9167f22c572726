import { Spinner } from '@blueprintjs/core';
import classNames from 'classnames';
import { memo, Suspense, useState } from 'react';
import type { Json } from '../bridge/client';
import { useClipThumbnail } from '../kit/clip_thumbnail';
import { Pictogram } from '../kit/pictograms';
import type { MenuEntry } from './ClipMenu';
import { ClipTitleEditor } from './ClipTitleEditor';
import type { Clip } from './editor_view_state';
import { AppClasses } from '../kit/class_names';
import { lazyView } from '../kit/lazy_view';

// The menu's popover machinery is a large part of the window's code and no start needs it.
const ClipMenu = lazyView(() => import('./ClipMenu'), 'ClipMenu');

/** What the clip panel does for a row. */
export interface ClipRowActions {
  select: (clip: Clip) => void;
  rename: (title: string, index: number) => void;
  editSelection: () => void;
  audioPreview: () => void;
  videoPreview: () => void;
  quickExport: (clip: Clip) => void;
  remove: (clip: Clip) => void;
  cancelExport: () => void;
  /** Asks for the clip's first frame; answers its address. */
  thumbnail: (clipId: string) => Promise<Json>;
}

export interface ClipListItemProps {
  clip: Clip;
  /** The clip's position in the list, which renaming names. */
  index: number;
  selected: boolean;
  /** This clip is being quick-exported. */
  exporting: boolean;
  /** Some clip is being quick-exported. */
  anyExporting: boolean;
  /** The quick export's percent done, while this clip is exported. */
  exportPercent: number;
  /** Its 1-based line range and its duration text. */
  texts: { range: string; duration: string } | undefined;
  /** The video the clip is cut from, whose frames its picture shows. */
  video: string;
  actions: ClipRowActions;
}

/** One clip: its pictogram, title, line range and duration, renaming in place and its context menu. */
export const ClipListItem = memo(function ClipListItem(props: ClipListItemProps) {
  const { clip, index, selected, exporting, anyExporting, exportPercent, texts, video, actions } = props;
  const thumbnail = useClipThumbnail(video, clip, actions.thumbnail);
  const [editing, setEditing] = useState(false);
  const [menuAt, setMenuAt] = useState<{ left: number; top: number }>();
  const shown = clip.title || clip.text;
  const entries: MenuEntry[] = [
    { text: 'Edit Selection', pictogram: 'highlighter', run: actions.editSelection },
    { text: 'Audio Preview', pictogram: 'speaker', run: actions.audioPreview },
    { text: 'Video Preview', pictogram: 'film-strip', run: actions.videoPreview },
    { text: 'Quick Export', pictogram: 'share-out', run: () => actions.quickExport(clip), disabled: anyExporting },
    { text: 'Delete', pictogram: 'cross', run: () => actions.remove(clip), danger: true },
  ];
  // The clip being exported offers only to stop its export.
  const cancel: MenuEntry[] = [{ text: 'Cancel Export', pictogram: 'prohibit', run: actions.cancelExport, danger: true }];
  return (
    <div
      className={classNames(AppClasses.ITEM, { [AppClasses.SELECTED]: selected })}
      onContextMenu={(event) => {
        event.preventDefault();
        if (!exporting) actions.select(clip);
        setMenuAt({ left: event.clientX, top: event.clientY });
      }}
      onClick={(event) => {
        event.stopPropagation();
        // Clicks in the menu, drawn elsewhere in the page, reach here through React's tree: not a row click.
        if (event.currentTarget.contains(event.target as Node)) actions.select(clip);
      }}
      onDoubleClick={(event) => {
        if (event.currentTarget.contains(event.target as Node)) setEditing(true);
      }}
    >
      {exporting ? (
        // Filled with the percent, not turning: a turning spinner repaints the window every frame of the cut.
        <Spinner intent="danger" size={25} value={exportPercent / 100} className={AppClasses.ICON} />
      ) : thumbnail ? (
        <img className={AppClasses.THUMBNAIL} src={thumbnail} alt="" />
      ) : (
        <Pictogram name="clip-file" size={25} className={AppClasses.ICON} />
      )}
      <div className={AppClasses.DESC}>
        <div className={AppClasses.TEXT}>
          {editing ? (
            <ClipTitleEditor
              initialText={shown}
              onSave={(title) => actions.rename(title, index)}
              onClose={() => setEditing(false)}
            />
          ) : (
            shown
          )}
        </div>
        {exporting ? (
          <span className={AppClasses.EXPORTING}>Exporting... {exportPercent}%</span>
        ) : (
          <>
            <span className={AppClasses.DURATION}>{texts?.range}</span>
            <span className={AppClasses.DURATION}>{texts?.duration}</span>
          </>
        )}
      </div>
      {menuAt && (
        <Suspense fallback={null}>
          <ClipMenu entries={exporting ? cancel : entries} at={menuAt} onClose={() => setMenuAt(undefined)} />
        </Suspense>
      )}
    </div>
  );
});
