import type { Bridge } from '../bridge/client';
import { renderWindow } from '../kit/render_window';
import { ExportWindow } from './ExportWindow';

export const mount = (bridge: Bridge) => renderWindow('modal-export', bridge, ExportWindow);
