#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QObject>
#include <QPointer>

#include "core/window_controller.h"
#include "services/window_options.h"

class QWebEngineProfile;

namespace vantelo::host {

class WebWindow;

/** Owns the open windows by label; the application ends when the last one has closed. */
class WindowManager : public QObject {
    Q_OBJECT
public:
    using ControllerFactory = std::function<std::unique_ptr<core::WindowController>(const services::WindowOptions&)>;

    /** Called with each path dropped on a window. */
    using DropHandler = std::function<void(const QString& path)>;

    WindowManager(
        QWebEngineProfile* profile, ControllerFactory controllers, DropHandler onDrop, QObject* parent = nullptr);

    /** Creates a window; throws services::HostError when the label is taken. */
    WebWindow* create(const services::WindowOptions& options);
    WebWindow* find(const QString& label) const;
    /** Throws services::HostError when no window has the label. */
    void show(const QString& label);
    void close(const QString& label);
    void setTitle(const QString& label, const QString& title);

    std::size_t count() const { return m_windows.size(); }

    /** Sends an event to the page of every open window. */
    void broadcast(const std::string& name, const core::Json& payload);

signals:
    void lastWindowClosed();

private:
    WebWindow* existing(const QString& label) const;

    QWebEngineProfile* m_profile;
    ControllerFactory m_controllers;
    DropHandler m_onDrop;
    std::map<QString, QPointer<WebWindow>> m_windows;
    // Controllers of closed windows: an action may still await a dialog or a process and resume later.
    std::vector<std::unique_ptr<core::WindowController>> m_retired;
};

} // namespace vantelo::host
