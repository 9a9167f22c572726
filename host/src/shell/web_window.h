#pragma once

#include <functional>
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
    using DropHandler = std::function<void(const QString& path)>;

    WebWindow(const services::WindowOptions& options, std::unique_ptr<core::WindowController> controller,
        QWebEngineProfile* profile, DropHandler onDrop = {});
    ~WebWindow() override;

    const QString& label() const { return m_label; }
    QWebEngineView* view() const { return m_view; }
    Bridge& bridge() const { return *m_bridge; }
    core::WindowController& controller() const { return *m_controller; }

    /** Shows the window as its options ask (normal or full screen, focused or not). */
    void present();

    /** Detaches the controller from the closing window; actions it still awaits may finish later. */
    std::unique_ptr<core::WindowController> releaseController();

signals:
    /** The window is going away; its controller can still be released. */
    void closing();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyOptions(const services::WindowOptions& options);
    bool takeDrop(QEvent* event);

    QString m_label;
    bool m_fullscreen = false;
    bool m_focus = true;
    bool m_fileDrop = true;
    DropHandler m_onDrop;
    std::unique_ptr<core::WindowController> m_controller;
    QWebEngineView* m_view = nullptr;
    Bridge* m_bridge = nullptr;
};

/** Platform-only window traits (content protection, taskbar); nothing where none exists. */
void applyPlatformWindowOptions(QWidget& window, const services::WindowOptions& options);

} // namespace vantelo::host
