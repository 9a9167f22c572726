import { Suspense, useCallback, useEffect } from 'react';
import { useBridgeEvent, useConnected } from '../bridge/use_bridge';
import { bindKeys } from '../kit/key_map';
import { useWindowTheme } from '../kit/theme';
import { showSuccessToast, type ToastRequest } from '../kit/toasts';
import { ClipPanel } from './ClipPanel';
import { type EditorMode, mode, useAction, useViewState } from './editor_view_state';
import { LinePlayer } from './LinePlayer';
import { mainWindowKeys } from './main_keys';
import { StatusFooter } from './StatusFooter';
import { Toolbar } from './Toolbar';
import { VideoSourceBar } from './VideoSourceBar';
import classNames from 'classnames';
import { AppClasses } from '../kit/class_names';
import { lazyView } from '../kit/lazy_view';

// Dialogs load with their first opening, and the panes with the first video: a start shows neither.
const ClipPreviewDialog = lazyView(() => import('./ClipPreviewDialog'), 'ClipPreviewDialog');
const LoadContentPane = lazyView(() => import('./LoadContentPane'), 'LoadContentPane');
const OutlineList = lazyView(() => import('./OutlineList'), 'OutlineList');
const VideoPane = lazyView(() => import('./VideoPane'), 'VideoPane');

type PaneCase = 'none' | 'load' | 'lines';

function paneCase(current: EditorMode): PaneCase {
  if (current === 'EMPTY') return 'none';
  return current === 'EMPTY_VIDEO_LOADED' ? 'load' : 'lines';
}

/** What the primary pane shows; its content is made anew only when the case changes. */
function PrimaryPane() {
  const shown = paneCase(useViewState(mode));
  return (
    <div className={AppClasses.PRIMARY} key={shown}>
      <Suspense fallback={null}>
        {shown === 'load' && <LoadContentPane />}
        {shown === 'lines' && <OutlineList />}
      </Suspense>
    </div>
  );
}

/** The video over the lines, once a video is loaded, unless the View menu hid it. */
function PrimaryColumn() {
  const videoShown = useViewState((s) => s.mode !== 'EMPTY' && s.appConfig?.showVideo !== false);
  return (
    <div className={AppClasses.PRIMARY_COLUMN}>
      {videoShown && (
        <Suspense fallback={null}>
          <VideoPane />
        </Suspense>
      )}
      <PrimaryPane />
    </div>
  );
}

/** The main window: toolbar, video source, clips beside lines, footer, and the hidden line player. */
export function MainWindow() {
  const call = useAction();
  const connected = useConnected();
  const previewOpen = useViewState((s) => s.isModalPreviewOpen);
  useWindowTheme();
  useEffect(() => bindKeys(document, mainWindowKeys(call), async () => String(await call('osType'))), [call]);
  useEffect(() => {
    // The page's own context menu would offer reload and inspect; the clip menu is drawn by the view.
    const suppress = (event: Event) => event.preventDefault();
    document.addEventListener('contextmenu', suppress);
    return () => document.removeEventListener('contextmenu', suppress);
  }, []);
  useBridgeEvent('toast', useCallback((payload) => void showSuccessToast('top-right', payload as ToastRequest), []));
  useBridgeEvent(
    'file_drop',
    useCallback((payload) => {
      const [path] = (payload as { paths: string[] }).paths;
      if (path) void call('openFile', { path });
    }, [call]),
  );
  return (
    <div className={classNames(AppClasses.WINDOW_VIEW, AppClasses.MAIN_WINDOW)} data-window="main" data-connected={connected ? 'yes' : 'no'}>
      <Toolbar />
      <VideoSourceBar />
      <div className={AppClasses.MAIN}>
        <div className={AppClasses.SIDE}>
          <ClipPanel />
        </div>
        <PrimaryColumn />
      </div>
      <StatusFooter />
      {previewOpen && (
        <Suspense fallback={null}>
          <ClipPreviewDialog />
        </Suspense>
      )}
      <LinePlayer />
    </div>
  );
}
