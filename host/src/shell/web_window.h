#pragma once

#include <memory>

#include <QWidget>

#include "core/window_controller.h"
#include "services/window_options.h"

class QWebEngineView;
class QWebEngineProfile;

namespace vantelo::host {

class Bridge;

/** A top-level window holding one web view, its controller and the bridge between them. */
class WebWindow : public QWidget {
    Q_OBJECT
public:
    WebWindow(const services::WindowOptions& options, std::unique_ptr<core::WindowController> controller,
              QWebEngineProfile* profile);
    ~WebWindow() override;

    const QString& label() const { return m_label; }
    QWebEngineView* view() const { return m_view; }
    Bridge& bridge() const { return *m_bridge; }
    core::WindowController& controller() const { return *m_controller; }

    /** Shows the window as its options ask (normal or full screen, focused or not). */
    void present();

private:
    void applyOptions(const services::WindowOptions& options);

    QString m_label;
    bool m_fullscreen = false;
    bool m_focus = true;
    std::unique_ptr<core::WindowController> m_controller;
    QWebEngineView* m_view = nullptr;
    Bridge* m_bridge = nullptr;
};

/** Platform-only window traits (content protection, taskbar); nothing where none exists. */
void applyPlatformWindowOptions(QWidget& window, const services::WindowOptions& options);

} // namespace vantelo::host
