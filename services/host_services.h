#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include "services/host_records.h"
#include "services/window_options.h"

namespace vantelo::services {

/**
 * What media work asks of its host: programs of the command table, and the files they read and
 * write. The program's host offers it as part of HostServices; vantelo-cli offers it alone.
 */
class ToolServices {
public:
    virtual ~ToolServices() = default;

    /** Replaces the file whole; a failed write leaves the old file intact. */
    virtual QCoro::Task<> writeText(std::string path, std::string text, BaseFolder base = BaseFolder::None) = 0;
    virtual QCoro::Task<> createFolder(std::string path, BaseFolder base, bool recursive) = 0;
    virtual QCoro::Task<> deleteFile(std::string path, BaseFolder base = BaseFolder::None) = 0;
    /**
     * Moves a file on one file system, replacing what `to` named: a link there is replaced itself,
     * never followed, and a link that another user made is refused.
     */
    virtual QCoro::Task<> renameFile(std::string from, std::string to) = 0;
    /** Whether `path` names a regular file (links followed); unscoped, it reveals nothing more. */
    virtual QCoro::Task<bool> isRegularFile(std::string path) = 0;
    /** A path outside the scope is an error, not false. */
    virtual QCoro::Task<bool> exists(std::string path, BaseFolder base = BaseFolder::None) = 0;
    /** Whether two paths name one file: the same file on disk, or one canonical path. */
    virtual QCoro::Task<bool> sameFile(std::string first, std::string second) = 0;
    /**
     * A new folder beside `output` that only the user may enter, to write `output` through: its
     * entries may be written and moved out while it lasts. `output` must be a path the caller may
     * write. Answers the folder's path with a trailing separator.
     */
    virtual QCoro::Task<std::string> makePrivateFolderBeside(std::string output) = 0;
    /** Removes a folder that makePrivateFolderBeside made, with what is left in it. */
    virtual QCoro::Task<> removePrivateFolder(std::string folder) = 0;

    /**
     * Starts a command of the command table and waits for its end; `input` goes to its standard input.
     * `watch` hears its output lines while it runs and may stop it.
     */
    virtual QCoro::Task<RunResult> runCommand(
        std::string name, std::vector<std::string> args, bool localTool, std::string input = {}, RunWatch watch = {})
        = 0;
};

/**
 * Every operation the host offers the C++ layers, each bounded by its scope. Async operations are
 * QCoro tasks; a refused or failed request throws HostError carrying the host's message text.
 */
class HostServices : public ToolServices {
public:
    // Files: a relative path is taken inside the base folder; paths outside the file scope are refused.
    virtual QCoro::Task<std::string> readBytes(std::string path, BaseFolder base = BaseFolder::None) = 0;
    /** The file decoded as UTF-8 (malformed sequences replaced). */
    virtual QCoro::Task<std::string> readText(std::string path, BaseFolder base = BaseFolder::None) = 0;
    /** Replaces the file whole; a failed write leaves the old file intact. */
    virtual QCoro::Task<> writeBytes(std::string path, std::string bytes, BaseFolder base = BaseFolder::None) = 0;

    // Paths, absolute with a trailing separator.
    virtual std::string videoFolder() const = 0;
    virtual std::string cacheFolder() const = 0;

    // Dialogs. A chosen path is granted to the file and media scopes.
    virtual QCoro::Task<std::optional<std::string>> openDialog(OpenDialogOptions options) = 0;
    virtual QCoro::Task<std::optional<std::string>> saveDialog(std::string title, std::vector<FileFilter> filters) = 0;
    /** A native message box; completes when the user closes it. An empty title shows none. */
    virtual QCoro::Task<> message(std::string text, std::string title, MessageKind kind) = 0;
    /** A Yes/No box: true for Yes. */
    virtual QCoro::Task<bool> ask(std::string text, std::string title, MessageKind kind) = 0;

    // Processes.
    /** Hands a mail, telephone or web address to the system's default handler. */
    virtual QCoro::Task<> openUrl(std::string address) = 0;
    /** Reveals a file or folder in the system file browser, without waiting for it. */
    virtual QCoro::Task<> showInFolder(std::string path) = 0;

    // Windows.
    /** Creates a window; a label in use is refused. */
    virtual QCoro::Task<> createWindow(WindowOptions options) = 0;
    virtual bool hasWindow(const std::string& label) const = 0;
    virtual void showWindow(const std::string& label) = 0;
    virtual void closeWindow(const std::string& label) = 0;
    virtual void setWindowTitle(const std::string& label, const std::string& title) = 0;

    // Events.
    /** Delivers an event to the listeners of that name in every open window. */
    virtual void emitEvent(const std::string& name, const nlohmann::ordered_json& payload) = 0;

    // System and application.
    virtual SystemInfo systemInfo() const = 0;
    virtual std::string appVersion() const = 0;
    /** The address under which the web view may load a local file the media scope admits. */
    virtual std::string toMediaUrl(const std::string& path) const = 0;

    // Credential store. Throws CredentialStoreUnavailable when the desktop offers none.
    virtual QCoro::Task<std::optional<std::string>> readSecret(std::string service, std::string account) = 0;
    virtual QCoro::Task<> writeSecret(std::string service, std::string account, std::string secret) = 0;
    virtual QCoro::Task<> deleteSecret(std::string service, std::string account) = 0;

    // The key-value store that every window shares.
    virtual std::optional<std::string> storageGet(const std::string& key) const = 0;
    virtual void storageSet(const std::string& key, const std::string& value) = 0;
};

} // namespace vantelo::services
