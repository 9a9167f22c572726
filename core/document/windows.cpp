// The windows the main window opens: Settings, Export and the About message, and its own title.
#include "core/editor_store.h"
#include "formats/json_text.h"
#include "formats/naming.h"
#include "services/errors.h"

namespace vantelo::core {
namespace {

// Windows are created hidden and shown by openAuxiliaryWindow after a delay; each caller changes
// only what differs, such as staying on top or width.
services::WindowOptions auxiliaryWindow(std::string label, std::string title, std::string url)
{
    services::WindowOptions options;
    options.label = std::move(label);
    options.title = std::move(title);
    options.url = std::move(url);
    options.visible = false;
    options.contentProtected = true;
    options.skipTaskbar = true;
    options.focus = true;
    options.resizable = true;
    options.minimizable = false;
    return options;
}

} // namespace

void EditorStore::updateWindowTitle(const std::string& projectPath)
{
    // An empty path gives the bare title; otherwise the file's name and extension, joined by a
    // dot, follow the title and a dash.
    const formats::PathParts parts = formats::splitPath(projectPath);
    m_host.setWindowTitle("main", projectPath.empty() ? "Vantelo" : "Vantelo - " + parts.file + "." + parts.extension);
}

QCoro::Task<> EditorStore::openAuxiliaryWindow(services::WindowOptions options)
{
    // Copied before options is moved into createWindow, since the label is still needed to show
    // the window.
    const std::string label = options.label;
    try {
        co_await m_host.createWindow(std::move(options));
    } catch (const services::HostError&) {
        // The window is open already: a label is taken once.
        co_return;
    }
    // Half a second after creation the window is shown, and only if it still exists, so one closed
    // meanwhile is not touched.
    co_await m_settings.wait(std::chrono::milliseconds(500));
    if (m_host.hasWindow(label))
        m_host.showWindow(label);
}

QCoro::Task<> EditorStore::openSettingsWindow()
{
    services::WindowOptions options = auxiliaryWindow("win_settings", "Settings", "/win-settings.html");
    options.alwaysOnTop = true;
    co_await openAuxiliaryWindow(std::move(options));
}

QCoro::Task<> EditorStore::openExportWindow()
{
    // Written to storage before the window opens, for the Export window to read its clips and
    // video path.
    m_host.storageSet("clips", formats::jsonText(toJson(state().clips)));
    m_host.storageSet("videoPath", state().inputVideoPath);
    // The lines too, for the subtitle files the Export window can write beside the clips.
    m_host.storageSet("srtArray", formats::jsonText(formats::toJson(state().srtArray)));
    services::WindowOptions options = auxiliaryWindow("win_export", "Export", "/win-export.html");
    options.alwaysOnTop = false;
    options.maximizable = true;
    options.width = 1000;
    co_await openAuxiliaryWindow(std::move(options));
}

QCoro::Task<> EditorStore::about()
{
    // The message has an empty title and shows only the version.
    const std::string text = "Version " + m_host.appVersion();
    co_await m_host.message(text, std::string(), services::MessageKind::Plain);
}

} // namespace vantelo::core
