/*
 * Reveals a file in the platform's file browser, chosen at compile time. On Linux it makes a D-Bus
 * ShowItems call, on Windows it runs explorer /select, on macOS it runs open -R, and elsewhere it
 * opens the parent folder. The native command first checks its JSON arguments, then takes the same
 * path as revealInFileBrowser. Nothing waits for the browser.
 */
#include "shell/show_in_folder.h"

#include <stdexcept>

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#ifdef Q_OS_LINUX
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

namespace vantelo::host {
namespace {

// Both failures throw std::invalid_argument before any browser is started.
QString requiredPath(const core::Json& args)
{
    const auto path = args.find("path");
    if (path == args.end())
        throw std::invalid_argument(
            "invalid args `path` for command `show_in_folder`: command show_in_folder missing required key path");
    if (!path->is_string())
        throw std::invalid_argument("invalid args `path` for command `show_in_folder`: expected a text");
    return QString::fromStdString(path->get<std::string>());
}

void openContainingFolder(const QString& path)
{
    // Opens the absolute folder that holds path; the item itself is not selected.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

#ifdef Q_OS_LINUX
// The desktop's file manager selects the item; without one, open the folder that holds it.
void reveal(const QString& path)
{
    auto message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItems"));
    // ShowItems takes a list of file URIs and a startup id, which is sent empty here.
    message << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // The call is asynchronous, and the lambda copies path so it outlives this function. On an
    // error reply the containing folder is opened instead. The watcher deletes itself in its
    // handler.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [path](QDBusPendingCallWatcher* call) {
        if (call->isError())
            openContainingFolder(path);
        call->deleteLater();
    });
}
#elif defined(Q_OS_WIN)
void reveal(const QString& path)
{
    // A false result from startDetached becomes a runtime_error; whether the browser then finds
    // the file is not observed.
    if (!QProcess::startDetached(QStringLiteral("explorer"), {QStringLiteral("/select,"), path}))
        throw std::runtime_error("failed to start the file browser");
}
#elif defined(Q_OS_MACOS)
void reveal(const QString& path)
{
    if (!QProcess::startDetached(QStringLiteral("open"), {QStringLiteral("-R"), path}))
        throw std::runtime_error("failed to start the file browser");
}
#else
void reveal(const QString& path)
{
    openContainingFolder(path);
}
#endif

} // namespace

void revealInFileBrowser(const QString& path)
{
    reveal(path);
}

void showInFolder(const core::Json& args)
{
    reveal(requiredPath(args));
}

} // namespace vantelo::host
