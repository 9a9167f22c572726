import { useBridgeState } from '../bridge/use_bridge';

/** Placeholder until the window's views are built; shows that the controller answered. */
export function ExportWindow() {
  const { state } = useBridgeState();
  return <div class="window-view" data-window="export" data-connected={state ? 'yes' : 'no'} />;
}
