import { hostBridge, type Bridge } from './client';

/** A window's views, loaded once the page has started its handshake. */
export interface WindowViews {
  mount: (bridge: Bridge) => void;
}

/**
 * A page's first module: it starts the handshake with the window's controller at once, while the
 * views (React, the widget kit) are still being fetched and compiled, and renders when both are in.
 */
export function startWindow(loadViews: () => Promise<WindowViews>): void {
  const connected = hostBridge().then(async (bridge) => {
    await bridge.connect();
    return bridge;
  });
  Promise.all([connected, loadViews()])
    .then(([bridge, views]) => views.mount(bridge))
    .catch((error: unknown) => console.error(error));
}
