/*
 * Builds the current user's config, data, cache and videos folders from the operating system's
 * standard locations. The identifier is appended to the first three, and all four end in a native
 * separator. On Windows the config and data entries share one roaming folder found through the
 * shell.
 */
#include "platform/app_paths.h"

#include <QDir>
#include <QStandardPaths>

#include "services/app_identity.h"

#ifdef Q_OS_WIN
#include <knownfolders.h>
#include <shlobj.h>
#include <windows.h>
#endif

namespace vantelo::platform {
namespace {

/** Adds the trailing separator that callers rely on when they append names. */
QString withTrailingSeparator(const QString& folder)
{
    const QString native = QDir::toNativeSeparators(folder);
    // Checking the end first keeps a location that already ends in a separator from getting a
    // second one.
    return native.endsWith(QDir::separator()) ? native : native + QDir::separator();
}

QString identifierFolderIn(const QString& base)
{
    constexpr std::string_view kIdentifier = services::kAppIdentity.identifier;
    return withTrailingSeparator(
        base + QLatin1Char('/') + QString::fromUtf8(kIdentifier.data(), static_cast<qsizetype>(kIdentifier.size())));
}

QString knownFolder(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location);
}

} // namespace

#ifdef Q_OS_WIN
QString roamingAppDataFolder()
{
    PWSTR path = nullptr;
    QString folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &path)))
        folder = QString::fromWCharArray(path);
    // The shell buffer is freed whether or not the call succeeded; on failure the answer stays an
    // empty string.
    CoTaskMemFree(path);
    return folder;
}
#endif

AppPaths AppPaths::forCurrentUser()
{
#ifdef Q_OS_WIN
    // Configuration and application data roam; the cache stays in the local application data.
    const QString config = identifierFolderIn(roamingAppDataFolder());
    return {config, config, identifierFolderIn(knownFolder(QStandardPaths::GenericDataLocation)),
        withTrailingSeparator(knownFolder(QStandardPaths::MoviesLocation))};
#else
    return {identifierFolderIn(knownFolder(QStandardPaths::GenericConfigLocation)),
        identifierFolderIn(knownFolder(QStandardPaths::GenericDataLocation)),
        identifierFolderIn(knownFolder(QStandardPaths::GenericCacheLocation)),
        withTrailingSeparator(knownFolder(QStandardPaths::MoviesLocation))};
#endif
}

} // namespace vantelo::platform
