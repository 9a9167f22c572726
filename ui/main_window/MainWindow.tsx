import { useBridgeState } from '../bridge/use_bridge';

/** Placeholder until the window's views are built; shows that the controller answered. */
export function MainWindow() {
  const { state } = useBridgeState();
  return <div class="window-view" data-window="main" data-connected={state ? 'yes' : 'no'} />;
}
