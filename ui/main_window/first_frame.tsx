import { renderToString } from 'react-dom/server';
import { Bridge } from '../bridge/client';
import { BridgeContext } from '../bridge/use_bridge';
import type { EditorViewState } from './editor_view_state';
import { MainWindow } from './MainWindow';

/**
 * What the window shows before its controller answers: no video, no command to offer yet, and the
 * footer's mark for no selection, so that nothing moves when the answer comes.
 */
const BEFORE_CONNECT: Partial<EditorViewState> = { mode: 'EMPTY', durationText: '--' };

/**
 * The main window as it looks before its controller answers, as HTML. The build writes it into the
 * page, so the first paint waits for no script; the views draw over it once they are in.
 */
export function firstFrameHtml(): string {
  const unconnected = new Bridge({ call: () => {}, toPage: { connect: () => {} } });
  unconnected.state.applySnapshot(BEFORE_CONNECT, -1);
  return renderToString(
    <BridgeContext.Provider value={unconnected}>
      <MainWindow />
    </BridgeContext.Provider>,
  );
}
