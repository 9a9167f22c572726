import { useWindowTheme } from '../kit/theme';

/** The export window's frame; its form comes with the window's own views. */
export function ExportWindow() {
  useWindowTheme();
  return <div className="window-view" data-window="export" data-connected="yes" />;
}
