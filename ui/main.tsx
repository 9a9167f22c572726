import { render } from 'preact';
import { enableKeyboardOnlyFocus } from './kit/focus_style';
import { MainWindow } from './main_window/MainWindow';
import { SettingsWindow } from './settings_window/SettingsWindow';
import { ExportWindow } from './export_window/ExportWindow';
import './pages/main.css';

const views = [
  { mount: 'root', View: MainWindow },
  { mount: 'modal-settings', View: SettingsWindow },
  { mount: 'modal-export', View: ExportWindow },
];

enableKeyboardOnlyFocus(document);
for (const { mount, View } of views) {
  const element = document.getElementById(mount);
  if (element) {
    // The static boot markup is only a stand-in until the view renders.
    element.replaceChildren();
    render(<View />, element);
  }
}
