import { useWindowTheme } from '../kit/theme';

/** The settings window's frame; its form comes with the window's own views. */
export function SettingsWindow() {
  useWindowTheme();
  return <div className="window-view" data-window="settings" data-connected="yes" />;
}
