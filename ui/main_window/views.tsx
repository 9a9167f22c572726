import type { Bridge } from '../bridge/client';
import { renderWindow } from '../kit/render_window';
import { MainWindow } from './MainWindow';

export const mount = (bridge: Bridge) => renderWindow('root', bridge, MainWindow);
