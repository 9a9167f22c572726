import { FocusStyleManager } from '@blueprintjs/core';
import '@blueprintjs/core/lib/css/blueprint.css';
import type { ComponentType } from 'react';
import { createRoot } from 'react-dom/client';
import { hostBridge } from './bridge/client';
import { BridgeContext } from './bridge/use_bridge';
import { ExportWindow } from './export_window/ExportWindow';
import { MainWindow } from './main_window/MainWindow';
import './pages/main.css';
import { SettingsWindow } from './settings_window/SettingsWindow';

const views: { mount: string; View: ComponentType }[] = [
  { mount: 'root', View: MainWindow },
  { mount: 'modal-settings', View: SettingsWindow },
  { mount: 'modal-export', View: ExportWindow },
];

async function start(): Promise<void> {
  FocusStyleManager.onlyShowFocusOnTabs();
  const bridge = await hostBridge();
  // The first render has the whole state; until then the page's boot markup draws the frame.
  await bridge.connect();
  for (const { mount, View } of views) {
    const element = document.getElementById(mount);
    if (element)
      createRoot(element).render(
        <BridgeContext.Provider value={bridge}>
          <View />
        </BridgeContext.Provider>,
      );
  }
}

start().catch((error: unknown) => console.error(error));
