import { FocusStyleManager } from '@blueprintjs/core';
import type { ComponentType } from 'react';
import { createRoot } from 'react-dom/client';
import type { Bridge } from '../bridge/client';
import { BridgeContext } from '../bridge/use_bridge';

/** Renders a window's view into the page's mount element; the first render has the whole state. */
export function renderWindow(mountId: string, bridge: Bridge, View: ComponentType): void {
  FocusStyleManager.onlyShowFocusOnTabs();
  const element = document.getElementById(mountId);
  if (!element) throw new Error(`the page has no #${mountId}`);
  createRoot(element).render(
    <BridgeContext.Provider value={bridge}>
      <View />
    </BridgeContext.Provider>,
  );
}
