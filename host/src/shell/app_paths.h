#pragma once

#include <QString>

namespace vantelo::host {

/** The per-user folders, named after the identifier; every path ends with a separator. */
struct AppPaths {
    QString config;
    QString appData;
    QString cache;
    QString videos;

    /** The folders of the current user, from the operating system's known locations. */
    static AppPaths forCurrentUser();
};

} // namespace vantelo::host
