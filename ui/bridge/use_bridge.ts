import { useEffect, useState } from 'preact/hooks';
import { hostBridge, type Bridge } from './client';
import type { State } from './state_mirror';

/** Connects the view to its controller and re-renders once per applied patch. */
export function useBridgeState(): { bridge: Bridge | null; state: State | null } {
  const [bridge, setBridge] = useState<Bridge | null>(null);
  const [state, setState] = useState<State | null>(null);
  useEffect(() => {
    let unsubscribe = () => {};
    hostBridge()
      .then(async (connected) => {
        unsubscribe = connected.state.subscribe(setState);
        setBridge(connected);
        await connected.connect();
      })
      .catch((error: unknown) => console.error(error));
    return () => unsubscribe();
  }, []);
  return { bridge, state };
}
