#pragma once

#include <QString>

namespace vantelo::platform {

/** The per-user folders, named after the identifier; every path ends with a separator. */
struct AppPaths {
    QString config;
    QString appData;
    QString cache;
    QString videos;

    /** The folders of the current user, from the operating system's known locations. */
    static AppPaths forCurrentUser();
};

#ifdef Q_OS_WIN
/** The user's roaming application data folder, from the shell's known-folder registry. */
QString roamingAppDataFolder();
#endif

} // namespace vantelo::platform
