import { createContext, useCallback, useContext, useEffect, useSyncExternalStore } from 'react';
import type { Bridge, EventHandler, Json } from './client';
import type { State, StateMirror } from './state_mirror';

/** The window's bridge, connected before the first render. */
export const BridgeContext = createContext<Bridge | null>(null);

export function useBridge(): Bridge {
  const bridge = useContext(BridgeContext);
  if (!bridge) throw new Error('views render inside a BridgeContext');
  return bridge;
}

/** An action's named arguments, or none: `undefined` in an action table. */
type ArgumentsOf<Args> = Args extends undefined ? [] : [Args];

/** Calls one of the window's actions by name, with the arguments that action takes. */
export type CallAction<Actions> = <Name extends keyof Actions & string>(
  name: Name,
  ...args: ArgumentsOf<Actions[Name]>
) => Promise<Json>;

/** A value read from the window's state mirror, read again whenever the mirror changes. */
function useMirrorValue<T>(read: (mirror: StateMirror) => T): T {
  const { state } = useBridge();
  const subscribe = useCallback((notify: () => void) => state.subscribe(notify), [state]);
  const value = () => read(state);
  // The same reading draws the page's first frame at build time.
  return useSyncExternalStore(subscribe, value, value);
}

/**
 * One value read from the window's state. The component re-renders only when that value changes,
 * so the selector must answer a field (or something derived without new objects).
 */
function useStateValue<T>(select: (state: State) => T): T {
  return useMirrorValue((mirror) => select(mirror.current));
}

/** Whether the window's controller has answered; false in the page's first frame. */
export function useConnected(): boolean {
  return useMirrorValue((mirror) => mirror.connected);
}

/** Calls an action; its failures were shown by the action itself, so only a refusal is logged. */
function useCall(): (name: string, args?: Record<string, Json>) => Promise<Json> {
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

/** For event handlers: a function that reads the whole state as it is when called. */
function useStateReader(): () => State {
  const { state } = useBridge();
  return useCallback(() => state.current, [state]);
}

/**
 * The hooks of a window whose controller publishes the fields of `Published` and offers the
 * actions of `Actions` (name to named arguments), so that a misspelt field or action fails to compile.
 */
export function viewHooks<Published, Actions>() {
  return {
    useViewState: useStateValue as unknown as <T>(select: (state: Published) => T) => T,
    useAction: useCall as unknown as () => CallAction<Actions>,
    useStateReader: useStateReader as unknown as () => () => Published,
  };
}

/** Listens to one event of the window's page while the component is mounted. */
export function useBridgeEvent(event: string, handler: EventHandler): void {
  const bridge = useBridge();
  useEffect(() => bridge.on(event, handler), [bridge, event, handler]);
}
