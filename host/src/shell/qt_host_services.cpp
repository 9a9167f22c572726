/*
 * Implements the host services on Qt: file access, dialogs, message boxes, external commands,
 * windows, credentials and a small key-value store kept between runs. Every scoped file path goes
 * through scopedPath. scopedPath resolves the path against a base folder and admits it through the
 * file scope in HostScopes, or through m_privateFolders for entries of a private folder made this
 * run. Dialogs open window-modally and are awaited as coroutines, and a path chosen in one is
 * granted on the scopes so later file calls admit it. The storage map is loaded once in the
 * constructor and rewritten whole on each set. Secrets go through QtKeychain jobs that are awaited
 * until they finish.
 */
#include "shell/qt_host_services.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#include "formats/json_text.h"
#include "formats/unicode_text.h"
#include "media/clip_cut.h"
#include "platform/atomic_write.h"
#include "platform/export_files.h"
#include "platform/read_file.h"
#include "platform/same_file.h"
#include "platform/tool_process.h"
#include "platform/utf8_path.h"
#include "services/app_identity.h"
#include "services/errors.h"
#include "shell/asset_scheme.h"
#include "shell/dialog_result.h"
#include "shell/host_scopes.h"
#include "shell/qt_text.h"
#include "shell/show_in_folder.h"
#include "shell/web_window.h"
#include "shell/window_manager.h"

namespace vantelo::host {
namespace {

using services::HostError;
namespace fs = std::filesystem;

// Maps a message kind to a box icon; Info, and any value outside the listed kinds, ends at
// Information.
QMessageBox::Icon iconFor(services::MessageKind kind)
{
    switch (kind) {
    case services::MessageKind::Warning:
        return QMessageBox::Warning;
    case services::MessageKind::Error:
        return QMessageBox::Critical;
    case services::MessageKind::Plain:
        return QMessageBox::NoIcon;
    case services::MessageKind::Info:
        break;
    }
    return QMessageBox::Information;
}

// Builds Qt's name-filter string: each filter becomes "Name (*.a *.b)" and filters are joined by
// ";;". For example, Video with mp4 and mkv plus Audio with wav gives "Video (*.mp4 *.mkv);;Audio
// (*.wav)". A filter with no extensions yields "Name ()".
QString nameFilters(const std::vector<services::FileFilter>& filters)
{
    QStringList list;
    for (const auto& filter : filters) {
        QStringList patterns;
        for (const auto& extension : filter.extensions)
            patterns << QStringLiteral("*.") + QString::fromStdString(extension);
        list << QString::fromStdString(filter.name) + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
                + QStringLiteral(")");
    }
    return list.join(QStringLiteral(";;"));
}

// Reads errno at the throw, so it must be called right after the failing call, before anything
// else can change errno.
[[noreturn]] void failWithSystemError(const std::string& what, const std::string& path)
{
    throw HostError("failed to " + what + " " + path + ": " + std::strerror(errno));
}

/**
 * Opens a dialog window-modally and waits for its result while the event loop runs. The dialog
 * must outlive the wait: the awaiter resumes through a queued call that a deleted sender drops.
 */
QCoro::Task<int> awaitDialog(QDialog* dialog)
{
    // Created before open() so no result the dialog reports is missed; the coroutine resumes on
    // its ready signal with the dialog's result code.
    auto* firstResult = new DialogResult(dialog);
    dialog->open();
    co_return co_await qCoro(firstResult, &DialogResult::ready);
}

// Native dialogs are used only when XDG_CURRENT_DESKTOP is set; chosenPath turns this answer into
// the DontUseNativeDialog option.
bool useNativeDialogs()
{
    // Without a desktop's dialog service Qt's own dialog is the one that can be shown.
    return !qEnvironmentVariableIsEmpty("XDG_CURRENT_DESKTOP");
}

/** Runs a keychain job to its end; answers its error. */
QCoro::Task<QKeychain::Error> finished(QKeychain::Job& job)
{
    // Auto-delete is off because callers create the job as a local in their coroutine frame; a job
    // deleting itself after finishing would leave the caller reading a destroyed object.
    job.setAutoDelete(false);
    job.start();
    // Resumes only on the job's finished signal, so error() below reflects the completed job.
    co_await qCoro(&job, &QKeychain::Job::finished);
    co_return job.error();
}

void throwCredentialError(const QKeychain::Job& job)
{
    // NoBackendAvailable becomes the distinct CredentialStoreUnavailable type; every other
    // keychain error is a plain HostError with the same message.
    const std::string message = "credential store: " + job.errorString().toStdString();
    if (job.error() == QKeychain::NoBackendAvailable)
        throw services::CredentialStoreUnavailable(message);
    throw HostError(message);
}

} // namespace

// The storage file is appData joined with storage.json through filesystem paths, so the separator
// is the platform's.
QtHostServices::QtHostServices(WindowManager& windows, HostScopes& scopes, platform::AppPaths paths)
    : m_windows(windows)
    , m_scopes(scopes)
    , m_paths(std::move(paths))
    , m_storageFile(platform::utf8Of(platform::pathFromUtf8(m_paths.appData.toStdString()) / "storage.json"))
{
    // The shared key-value store outlives the run; a file that cannot be read counts as empty.
    const core::Json stored = [this] {
        try {
            // A missing file is parsed as empty text; anything parseOutsideJson rejects with
            // invalid_argument becomes a null Json, and a null Json leaves the store empty.
            return formats::parseOutsideJson(platform::readWholeFile(m_storageFile).value_or(""));
        } catch (const std::invalid_argument&) {
            return core::Json();
        }
    }();
    // Only string values of a top-level object are loaded: {"a":"x","b":2} keeps just a, and a
    // top-level array loads nothing.
    if (stored.is_object())
        for (const auto& [key, value] : stored.items())
            if (value.is_string())
                m_storage[key] = value.get<std::string>();
}

std::string QtHostServices::scopedPath(const std::string& path, services::BaseFolder base) const
{
    std::string resolved = path;
    // Relative paths with a base are appended to the config or videos folder by plain
    // concatenation, so those folder strings must end in a separator. For example, clip.mp4 with
    // videos /home/u/Videos/ gives /home/u/Videos/clip.mp4. Absolute paths, and any path with
    // BaseFolder::None, are taken as given.
    if (!platform::pathFromUtf8(path).is_absolute() && base != services::BaseFolder::None)
        resolved = (base == services::BaseFolder::AppConfig ? m_paths.config : m_paths.videos).toStdString() + path;
    // Entries of a private folder bypass the file scope and come back canonical; anything else
    // must pass the scope, which answers the admitted form or nothing.
    if (inPrivateFolder(resolved))
        return scopes::canonicalPath(resolved);
    auto admitted = m_scopes.files.admitted(resolved);
    if (!admitted)
        throw HostError("path not allowed on the configured scope: " + resolved);
    return std::move(*admitted);
}

bool QtHostServices::inPrivateFolder(const std::string& path) const
{
    // Compares the canonical path's direct parent with the private-folder keys, so only immediate
    // children count. If F is a private folder, F/a is in, but F/sub/a is not, and neither is F
    // itself.
    const std::string entry = scopes::canonicalPath(path);
    return m_privateFolders.contains(platform::utf8Of(platform::pathFromUtf8(entry).parent_path()));
}

bool QtHostServices::isPrivateFolderOutput(const std::string& path) const
{
    const std::string target = scopes::canonicalPath(path);
    // Linear scan comparing the canonical target with each recorded output and with that output's
    // subtitle path from clipSubtitlesPath.
    for (const auto& [folder, output] : m_privateFolders)
        if (target == output || target == media::clipSubtitlesPath(output))
            return true;
    return false;
}

QCoro::Task<std::string> QtHostServices::readBytes(std::string path, services::BaseFolder base)
{
    // The scope is checked before any read; a read that answers nothing throws with errno's
    // message for the resolved path.
    const std::string file = scopedPath(path, base);
    auto bytes = platform::readWholeFile(file);
    if (!bytes)
        failWithSystemError("read", file);
    co_return std::move(*bytes);
}

QCoro::Task<std::string> QtHostServices::readText(std::string path, services::BaseFolder base)
{
    // Reads through readBytes, so the same scope check and errors apply, then passes the bytes
    // through toValidUtf8.
    co_return formats::toValidUtf8(co_await readBytes(std::move(path), base));
}

QCoro::Task<> QtHostServices::writeBytes(std::string path, std::string bytes, services::BaseFolder base)
{
    const std::string file = scopedPath(path, base);
    // New files in the config folder are created owner-only, and everywhere else shared; the write
    // goes through writeFileAtomically.
    const platform::NewFileAccess access = base == services::BaseFolder::AppConfig ? platform::NewFileAccess::OwnerOnly
                                                                                   : platform::NewFileAccess::Shared;
    services::asHostRequest([&] { platform::writeFileAtomically(file, bytes, access); });
    co_return;
}

QCoro::Task<> QtHostServices::writeText(std::string path, std::string text, services::BaseFolder base)
{
    // Text is written as its bytes with no conversion, so it follows the same scope and access
    // rules as writeBytes.
    co_await writeBytes(std::move(path), std::move(text), base);
}

QCoro::Task<> QtHostServices::createFolder(std::string path, services::BaseFolder base, bool recursive)
{
    const std::string folder = scopedPath(path, base);
    // Errors come through error_code; creating a folder that already exists reports no error, so
    // it succeeds.
    std::error_code error;
    if (recursive)
        fs::create_directories(platform::pathFromUtf8(folder), error);
    else
        fs::create_directory(platform::pathFromUtf8(folder), error);
    if (error)
        throw HostError("failed to create folder " + folder + ": " + error.message());
    co_return;
}

QCoro::Task<> QtHostServices::deleteFile(std::string path, services::BaseFolder base)
{
    const std::string file = scopedPath(path, base);
    std::error_code kind;
    // Folders are refused first, so remove cannot take away an empty directory. The error_code
    // from this check is ignored, and a failed check counts as not a folder.
    if (fs::is_directory(platform::pathFromUtf8(file), kind))
        throw HostError("failed to delete " + file + ": it is a folder");
    std::error_code error;
    // remove answers false with no error when nothing was there; that case is reported as No such
    // file or directory.
    if (!fs::remove(platform::pathFromUtf8(file), error) || error)
        throw HostError(
            "failed to delete " + file + ": " + (error ? error.message() : std::string("No such file or directory")));
    co_return;
}

QCoro::Task<> QtHostServices::renameFile(std::string from, std::string to)
{
    // Both ends use BaseFolder::None, so relative paths reach the scope unchanged; the source may
    // be a private-folder entry, which scopedPath admits without the file scope.
    const std::string source = scopedPath(from, services::BaseFolder::None);
    // A file saved through a dialog is granted alone: what its private folder was made for may land beside it.
    const std::string target
        = isPrivateFolderOutput(to) ? scopes::canonicalPath(to) : scopedPath(to, services::BaseFolder::None);
    services::asHostRequest([&] { platform::moveReplacingLinks(source, target); });
    co_return;
}

QCoro::Task<std::string> QtHostServices::makePrivateFolderBeside(std::string output)
{
    // Only where the output itself may be written, as a file the user chose to save is.
    const std::string target = scopedPath(output, services::BaseFolder::None);
    std::string folder = services::asHostRequest([&] { return platform::makePrivateFolderBeside(target); });
    // Recording the canonical folder with its checked output lets inPrivateFolder admit the
    // folder's entries and lets renameFile move them onto that output.
    m_privateFolders.emplace(scopes::canonicalPath(folder), target);
    co_return folder;
}

QCoro::Task<> QtHostServices::removePrivateFolder(std::string folder)
{
    const std::string made = scopes::canonicalPath(folder);
    // Only folders recorded by makePrivateFolderBeside can be removed, compared in canonical form.
    // The record is erased only after removal succeeds, so a failed removal keeps the folder's
    // entries admitted.
    if (!m_privateFolders.contains(made))
        throw HostError("not a private folder of this run: " + folder);
    services::asHostRequest([&] { platform::removePrivateFolder(made); });
    m_privateFolders.erase(made);
    co_return;
}

QCoro::Task<bool> QtHostServices::isRegularFile(std::string path)
{
    // Answers for any path without going through scopedPath; a missing path or a filesystem error
    // gives false.
    std::error_code error;
    co_return fs::is_regular_file(platform::pathFromUtf8(path), error);
}

QCoro::Task<bool> QtHostServices::sameFile(std::string first, std::string second)
{
    co_return platform::namesSameFile(first, second);
}

QCoro::Task<bool> QtHostServices::exists(std::string path, services::BaseFolder base)
{
    std::error_code error;
    // Unlike isRegularFile, the path is scoped first, so a path outside the scope throws instead
    // of answering false.
    co_return fs::exists(platform::pathFromUtf8(scopedPath(path, base)), error);
}

std::string QtHostServices::videoFolder() const
{
    return m_paths.videos.toStdString();
}

std::string QtHostServices::cacheFolder() const
{
    return m_paths.cache.toStdString();
}

QCoro::Task<std::optional<std::string>> QtHostServices::openDialog(services::OpenDialogOptions options)
{
    // Parented to the main window when find answers it; find can answer null, and the dialog is
    // then top-level.
    auto* dialog = new QFileDialog(m_windows.find(QStringLiteral("main")), QString::fromStdString(options.title));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(options.directory ? QFileDialog::Directory : QFileDialog::ExistingFile);
    // Filters apply only when picking a file; folder mode ignores them.
    if (!options.directory && !options.filters.empty())
        dialog->setNameFilter(nameFilters(options.filters));
    co_return co_await chosenPath(dialog);
}

QCoro::Task<std::optional<std::string>> QtHostServices::saveDialog(
    std::string title, std::vector<services::FileFilter> filters)
{
    auto* dialog = new QFileDialog(m_windows.find(QStringLiteral("main")), QString::fromStdString(title));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!filters.empty())
        dialog->setNameFilter(nameFilters(filters));
    // A name typed without an extension gets the first filter's.
    if (!filters.empty() && !filters.front().extensions.empty())
        dialog->setDefaultSuffix(QString::fromStdString(filters.front().extensions.front()));
    co_return co_await chosenPath(dialog);
}

QCoro::Task<std::optional<std::string>> QtHostServices::chosenPath(QFileDialog* dialog)
{
    // The dialog may be deleted while the coroutine waits, so after the wait it is reached only
    // through this QPointer.
    QPointer<QFileDialog> guard(dialog);
    dialog->setOption(QFileDialog::DontUseNativeDialog, !useNativeDialogs());
    const int result = co_await awaitDialog(dialog);
    std::optional<std::string> chosen;
    // Only the first selected path is taken, and it is granted on the scopes so later scopedPath
    // calls admit it. A cancelled or emptied dialog answers nullopt.
    if (guard && result == QDialog::Accepted && !guard->selectedFiles().isEmpty()) {
        chosen = guard->selectedFiles().front().toStdString();
        m_scopes.grant(*chosen);
    }
    // The dialog is released with deleteLater whether it was accepted or not.
    if (guard)
        guard->deleteLater();
    co_return chosen;
}

QCoro::Task<int> QtHostServices::messageBox(
    std::string text, std::string title, services::MessageKind kind, QMessageBox::StandardButtons buttons)
{
    auto* box = new QMessageBox(iconFor(kind), QString::fromStdString(title), QString::fromStdString(text), buttons,
        m_windows.find(QStringLiteral("main")));
    // When Yes is among the buttons it becomes the default, so Enter confirms in ask.
    if (buttons.testFlag(QMessageBox::Yes))
        box->setDefaultButton(QMessageBox::Yes);
    // The box is read only through the guard after the wait, because it may be gone by then.
    QPointer<QMessageBox> guard(box);
    const int answer = co_await awaitDialog(box);
    if (guard)
        guard->deleteLater();
    co_return answer;
}

QCoro::Task<> QtHostServices::message(std::string text, std::string title, services::MessageKind kind)
{
    co_await messageBox(std::move(text), std::move(title), kind, QMessageBox::Ok);
}

QCoro::Task<bool> QtHostServices::ask(std::string text, std::string title, services::MessageKind kind)
{
    const QMessageBox::StandardButtons yesNo = QMessageBox::Yes | QMessageBox::No;
    // True only when Yes closed the box; any other answer gives false.
    co_return co_await messageBox(std::move(text), std::move(title), kind, yesNo) == QMessageBox::Yes;
}

QCoro::Task<services::RunResult> QtHostServices::runCommand(
    std::string name, std::vector<std::string> args, bool localTool, std::string input, services::RunWatch watch)
{
    scopes::ResolvedCommand command;
    try {
        // The command scope answers the program and arguments to run; its invalid_argument
        // refusals become HostError.
        command = m_scopes.commands.resolve(name, args, localTool);
    } catch (const std::invalid_argument& refusal) {
        throw HostError(refusal.what());
    }
    QString program;
    // Local tools are taken from the application's own folder, with .exe added on Windows. Other
    // programs are searched on PATH, and a miss throws before any process starts.
    if (command.localTool) {
#ifdef Q_OS_WIN
        command.program += ".exe";
#endif
        program = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QString::fromStdString(command.program);
    } else {
        program = QStandardPaths::findExecutable(QString::fromStdString(command.program));
        if (program.isEmpty())
            throw HostError(command.program + " is missing: Vantelo looks for it on the search path (PATH). "
                + "Install it, then try again.");
    }
    QStringList arguments;
    for (const auto& argument : command.arguments)
        arguments << QString::fromStdString(argument);
    co_return co_await platform::runProcess(program, arguments, std::move(input), std::move(watch));
}

QCoro::Task<> QtHostServices::openUrl(std::string address)
{
    try {
        // The address must pass checkOpenerAddress before the desktop is asked to open it.
        scopes::checkOpenerAddress(address);
    } catch (const std::invalid_argument& refusal) {
        throw HostError(refusal.what());
    }
    QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
    co_return;
}

QCoro::Task<> QtHostServices::showInFolder(std::string path)
{
    // Returns at once; the file browser is started without being waited for.
    revealInFileBrowser(QString::fromStdString(path));
    co_return;
}

QCoro::Task<> QtHostServices::createWindow(services::WindowOptions options)
{
    m_windows.create(options);
    co_return;
}

bool QtHostServices::hasWindow(const std::string& label) const
{
    return m_windows.find(QString::fromStdString(label)) != nullptr;
}

void QtHostServices::showWindow(const std::string& label)
{
    m_windows.show(QString::fromStdString(label));
}

void QtHostServices::closeWindow(const std::string& label)
{
    m_windows.close(QString::fromStdString(label));
}

void QtHostServices::setWindowTitle(const std::string& label, const std::string& title)
{
    m_windows.setTitle(QString::fromStdString(label), QString::fromStdString(title));
}

void QtHostServices::emitEvent(const std::string& name, const nlohmann::ordered_json& payload)
{
    m_windows.broadcast(name, payload);
}

services::SystemInfo QtHostServices::systemInfo() const
{
#if defined(Q_OS_WIN)
    const std::string type = "Windows_NT", platform = "win32";
#elif defined(Q_OS_MACOS)
    const std::string type = "Darwin", platform = "darwin";
#else
    const std::string type = "Linux", platform = "linux";
#endif
    // The OS names are fixed at compile time; the version falls back to the kernel version when Qt
    // reports the product version as unknown.
    const QString version = QSysInfo::productVersion() == QStringLiteral("unknown") ? QSysInfo::kernelVersion()
                                                                                    : QSysInfo::productVersion();
    return {type, QSysInfo::currentCpuArchitecture().toStdString(), version.toStdString(), platform};
}

std::string QtHostServices::appVersion() const
{
    return std::string(services::kAppIdentity.version);
}

std::string QtHostServices::toMediaUrl(const std::string& path) const
{
    return mediaUrl(QString::fromStdString(path)).toStdString();
}

QCoro::Task<std::optional<std::string>> QtHostServices::readSecret(std::string service, std::string account)
{
    // The job lives in this frame, which is why finished turns off auto-delete.
    QKeychain::ReadPasswordJob job(QString::fromStdString(service));
    job.setKey(QString::fromStdString(account));
    const QKeychain::Error error = co_await finished(job);
    // A missing entry answers nullopt instead of throwing; any other failure goes through
    // throwCredentialError.
    if (error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (error != QKeychain::NoError)
        throwCredentialError(job);
    co_return job.textData().toStdString();
}

QCoro::Task<> QtHostServices::writeSecret(std::string service, std::string account, std::string secret)
{
    QKeychain::WritePasswordJob job(QString::fromStdString(service));
    job.setKey(QString::fromStdString(account));
    job.setTextData(QString::fromStdString(secret));
    // Any error, including a missing backend, throws after the job has finished.
    if (co_await finished(job) != QKeychain::NoError)
        throwCredentialError(job);
}

QCoro::Task<> QtHostServices::deleteSecret(std::string service, std::string account)
{
    QKeychain::DeletePasswordJob job(QString::fromStdString(service));
    job.setKey(QString::fromStdString(account));
    const QKeychain::Error error = co_await finished(job);
    // A missing entry is no error.
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
        throwCredentialError(job);
}

std::optional<std::string> QtHostServices::storageGet(const std::string& key) const
{
    // Reads only the in-memory map, which the constructor filled from the file.
    const auto found = m_storage.find(key);
    return found == m_storage.end() ? std::nullopt : std::optional(found->second);
}

void QtHostServices::storageSet(const std::string& key, const std::string& value)
{
    // The map changes first, so the value is visible in this run even when saving fails.
    m_storage[key] = value;
    try {
        fs::create_directories(platform::pathFromUtf8(m_storageFile).parent_path());
        // The whole map is written as one JSON object into an owner-only file. Invalid UTF-8 is
        // replaced instead of making dump throw.
        platform::writeFileAtomically(m_storageFile,
            nlohmann::json(m_storage).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
            platform::NewFileAccess::OwnerOnly);
    } catch (const std::exception&) {
        // The running windows share the value even when it cannot be kept for the next run.
    }
}

} // namespace vantelo::host
