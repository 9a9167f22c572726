#pragma once

#include <map>

#include "platform/app_paths.h"
#include "services/host_services.h"

#include <QMessageBox>

class QFileDialog;

namespace vantelo::host {

class WindowManager;
struct HostScopes;

/** HostServices on Qt, with every scope check: files, dialogs, commands, windows, credentials. */
class QtHostServices : public services::HostServices {
public:
    QtHostServices(WindowManager& windows, HostScopes& scopes, platform::AppPaths paths);

    QCoro::Task<std::string> readBytes(std::string path, services::BaseFolder base) override;
    QCoro::Task<std::string> readText(std::string path, services::BaseFolder base) override;
    QCoro::Task<> writeBytes(std::string path, std::string bytes, services::BaseFolder base) override;
    QCoro::Task<> writeText(std::string path, std::string text, services::BaseFolder base) override;
    QCoro::Task<> createFolder(std::string path, services::BaseFolder base, bool recursive) override;
    QCoro::Task<> deleteFile(std::string path, services::BaseFolder base) override;
    QCoro::Task<> renameFile(std::string from, std::string to) override;
    QCoro::Task<bool> isRegularFile(std::string path) override;
    QCoro::Task<bool> exists(std::string path, services::BaseFolder base) override;
    QCoro::Task<bool> sameFile(std::string first, std::string second) override;
    QCoro::Task<std::string> makePrivateFolderBeside(std::string output) override;
    QCoro::Task<> removePrivateFolder(std::string folder) override;

    std::string videoFolder() const override;
    std::string cacheFolder() const override;

    QCoro::Task<std::optional<std::string>> openDialog(services::OpenDialogOptions options) override;
    QCoro::Task<std::optional<std::string>> saveDialog(
        std::string title, std::vector<services::FileFilter> filters) override;
    QCoro::Task<> message(std::string text, std::string title, services::MessageKind kind) override;
    QCoro::Task<bool> ask(std::string text, std::string title, services::MessageKind kind) override;

    QCoro::Task<services::RunResult> runCommand(std::string name, std::vector<std::string> args, bool localTool,
        std::string input, services::RunWatch watch) override;
    QCoro::Task<> openUrl(std::string address) override;
    QCoro::Task<> showInFolder(std::string path) override;

    QCoro::Task<> createWindow(services::WindowOptions options) override;
    bool hasWindow(const std::string& label) const override;
    void showWindow(const std::string& label) override;
    void closeWindow(const std::string& label) override;
    void setWindowTitle(const std::string& label, const std::string& title) override;

    void emitEvent(const std::string& name, const nlohmann::ordered_json& payload) override;

    services::SystemInfo systemInfo() const override;
    std::string appVersion() const override;
    std::string toMediaUrl(const std::string& path) const override;

    QCoro::Task<std::optional<std::string>> readSecret(std::string service, std::string account) override;
    QCoro::Task<> writeSecret(std::string service, std::string account, std::string secret) override;
    QCoro::Task<> deleteSecret(std::string service, std::string account) override;

    std::optional<std::string> storageGet(const std::string& key) const override;
    void storageSet(const std::string& key, const std::string& value) override;

private:
    /** Shows a message box over the main window and answers the button that closed it. */
    QCoro::Task<int> messageBox(
        std::string text, std::string title, services::MessageKind kind, QMessageBox::StandardButtons buttons);
    /** Shows a file dialog and grants the path chosen in it. */
    QCoro::Task<std::optional<std::string>> chosenPath(QFileDialog* dialog);
    /** The path taken inside the base folder, checked against the file scope and the private folders. */
    std::string scopedPath(const std::string& path, services::BaseFolder base) const;
    /** Whether `path` is an entry of a private folder made for an output this run. */
    bool inPrivateFolder(const std::string& path) const;
    /** Whether `path` is what a private folder was made for: its output, or the output's subtitles beside it. */
    bool isPrivateFolderOutput(const std::string& path) const;

    WindowManager& m_windows;
    HostScopes& m_scopes;
    platform::AppPaths m_paths;
    std::string m_storageFile;
    std::map<std::string, std::string> m_storage;
    /** Canonical paths of the private folders made and not yet removed, with the output each is for. */
    std::map<std::string, std::string> m_privateFolders;
};

} // namespace vantelo::host
