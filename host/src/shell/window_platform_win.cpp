/*
 * On Windows, hides a content-protected window from screen capture and gives a skipTaskbar window
 * the tool-window extended style, so it gets no taskbar button.
 */
#include "shell/web_window.h"

#include <windows.h>

namespace vantelo::host {

void applyPlatformWindowOptions(QWidget& window, const services::WindowOptions& options)
{
    const auto handle = reinterpret_cast<HWND>(window.winId());
    if (options.contentProtected)
        SetWindowDisplayAffinity(handle, WDA_EXCLUDEFROMCAPTURE);
    if (options.skipTaskbar)
        SetWindowLongPtrW(handle, GWL_EXSTYLE, GetWindowLongPtrW(handle, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
}

} // namespace vantelo::host
