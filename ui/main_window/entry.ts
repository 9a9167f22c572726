// The page's first module: the stylesheet, then the handshake while the views load.
import '@blueprintjs/core/lib/css/blueprint.css';
import { startWindow } from '../bridge/start_window';
import '../pages/main.css';

startWindow(() => import('./views'));
