#include "shell/app_paths.h"
#include "shell/web_window.h"

#include <knownfolders.h>
#include <shlobj.h>
#include <windows.h>

namespace vantelo::host {

QString roamingAppDataFolder()
{
    PWSTR path = nullptr;
    QString folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &path)))
        folder = QString::fromWCharArray(path);
    CoTaskMemFree(path);
    return folder;
}

void applyPlatformWindowOptions(QWidget& window, const services::WindowOptions& options)
{
    const auto handle = reinterpret_cast<HWND>(window.winId());
    if (options.contentProtected)
        SetWindowDisplayAffinity(handle, WDA_EXCLUDEFROMCAPTURE);
    if (options.skipTaskbar)
        SetWindowLongPtrW(handle, GWL_EXSTYLE, GetWindowLongPtrW(handle, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
}

} // namespace vantelo::host
