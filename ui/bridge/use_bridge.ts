import { createContext, useCallback, useContext, useEffect, useSyncExternalStore } from 'react';
import type { Bridge, EventHandler, Json } from './client';
import type { State } from './state_mirror';

/** The window's bridge, connected before the first render. */
export const BridgeContext = createContext<Bridge | null>(null);

export function useBridge(): Bridge {
  const bridge = useContext(BridgeContext);
  if (!bridge) throw new Error('views render inside a BridgeContext');
  return bridge;
}

/**
 * One value read from the window's state. The component re-renders only when that value changes,
 * so the selector must answer a field (or something derived without new objects).
 */
export function useViewState<T>(select: (state: State) => T): T {
  const { state } = useBridge();
  const subscribe = useCallback((notify: () => void) => state.subscribe(notify), [state]);
  return useSyncExternalStore(subscribe, () => select(state.current));
}

/** Calls an action; its failures were shown by the action itself, so only a refusal is logged. */
export function useAction(): (name: string, args?: Record<string, Json>) => Promise<Json> {
  const bridge = useBridge();
  return useCallback(
    (name, args = {}) =>
      bridge.call(name, args).catch((error: unknown) => {
        console.error(`${name}:`, error);
        return null;
      }),
    [bridge],
  );
}

/** Listens to one event of the window's page while the component is mounted. */
export function useBridgeEvent(event: string, handler: EventHandler): void {
  const bridge = useBridge();
  useEffect(() => bridge.on(event, handler), [bridge, event, handler]);
}
