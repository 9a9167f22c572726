import type { Bridge } from '../bridge/client';
import { renderWindow } from '../kit/render_window';
import { SettingsWindow } from './SettingsWindow';

export const mount = (bridge: Bridge) => renderWindow('modal-settings', bridge, SettingsWindow);
