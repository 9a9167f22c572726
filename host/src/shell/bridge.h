#pragma once

#include <functional>

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/window_controller.h"

namespace vantelo::host {

/**
 * One window's end of the page ⇄ C++ protocol, published to the page over QWebChannel as `bridge`.
 * The page calls `call(id, name, args)`; every answer, patch and event goes back through `toPage`,
 * one signal in emission order, so an action's patches reach the page before its answer.
 */
class Bridge : public QObject, public core::ViewChannel {
    Q_OBJECT
public:
    Bridge(core::WindowController& controller, QObject* parent = nullptr);

    Q_INVOKABLE void call(int id, const QString& name, const QString& args);

    void publishState(const core::Json& patch) override;
    /** Also hands every published patch to the host side of the window (its native menu). */
    void observeState(std::function<void(const core::Json& patch)> observer) { m_observer = std::move(observer); }
    void sendEvent(const std::string& name, const core::Json& payload) override;

signals:
    void toPage(const QString& message);

private:
    QCoro::Task<> answer(int id, std::string name, core::Json args);
    QCoro::Task<core::Json> run(const std::string& name, const core::Json& args);
    /** The answer to `connect`: the controller's whole state and the last patch number. */
    void replyConnect(int id);
    void reply(int id, const core::Json& result);
    void refuse(int id, const std::string& message);
    void post(const core::Json& message);

    core::WindowController& m_controller;
    long long m_seq = 0;
    std::function<void(const core::Json& patch)> m_observer;
};

} // namespace vantelo::host
