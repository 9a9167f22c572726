/*
 * Keeps the open windows in a map keyed by label, building each one with a controller from the
 * injected factory plus the shared profile and drop handler. A window's closing signal moves its
 * controller into the retired list so that pending work can still resume. Its destroyed signal
 * erases the map entry, and emptying the map emits lastWindowClosed. Lookups either return null or
 * throw HostError, and show, close and setTitle use the throwing form.
 */
#include "shell/window_manager.h"

#include "services/errors.h"
#include "shell/bridge.h"
#include "shell/slot_guard.h"
#include "shell/web_window.h"

namespace vantelo::host {

WindowManager::WindowManager(
    QWebEngineProfile* profile, ControllerFactory controllers, DropHandler onDrop, QObject* parent)
    : QObject(parent)
    , m_profile(profile)
    , m_controllers(std::move(controllers))
    , m_onDrop(std::move(onDrop))
{
}

WebWindow* WindowManager::create(const services::WindowOptions& options)
{
    const QString label = QString::fromStdString(options.label);
    // Labels are unique: a repeated label throws before any controller or window is made.
    if (m_windows.contains(label))
        throw services::HostError("a window with label `" + options.label + "` already exists");
    auto* window = new WebWindow(options, m_controllers(options), m_profile, m_onDrop);
    m_windows.emplace(label, window);
    connect(window, &WebWindow::closing, this, [this, window] { m_retired.push_back(window->releaseController()); });
    // The label is captured by value because destroyed fires from the QObject destructor, after
    // the WebWindow part is already gone.
    connect(window, &QObject::destroyed, this, [this, label] {
        m_windows.erase(label);
        if (m_windows.empty())
            emit lastWindowClosed();
    });
    // The controller starts before the window is shown; a window created with visible false stays
    // in the map and can be shown later by label.
    window->controller().start();
    if (options.visible)
        window->present();
    return window;
}

WebWindow* WindowManager::find(const QString& label) const
{
    const auto window = m_windows.find(label);
    return window == m_windows.end() ? nullptr : window->second.data();
}

WebWindow* WindowManager::existing(const QString& label) const
{
    WebWindow* window = find(label);
    if (!window)
        throw services::HostError("window not found: " + label.toStdString());
    return window;
}

void WindowManager::broadcast(const std::string& name, const core::Json& payload)
{
    // One window failing on an event must not keep it from the others.
    for (const auto& [label, window] : m_windows)
        if (window)
            guardedSlot("broadcast", [&, window = window.data()] {
                window->controller().onBroadcast(name, payload);
                window->bridge().sendEvent(name, payload);
            });
}

void WindowManager::show(const QString& label)
{
    existing(label)->present();
}

void WindowManager::close(const QString& label)
{
    existing(label)->close();
}

void WindowManager::setTitle(const QString& label, const QString& title)
{
    existing(label)->setWindowTitle(title);
}

} // namespace vantelo::host
