#include "shell/qt_host_services.h"

#include <QMessageBox>
#include <QPointer>

#include <qcoro/qcorosignal.h>

#include "shell/web_window.h"
#include "shell/window_manager.h"

namespace vantelo::host {
namespace {

QMessageBox::Icon iconFor(services::MessageKind kind)
{
    switch (kind) {
    case services::MessageKind::Warning:
        return QMessageBox::Warning;
    case services::MessageKind::Error:
        return QMessageBox::Critical;
    case services::MessageKind::Info:
        break;
    }
    return QMessageBox::Information;
}

} // namespace

QtHostServices::QtHostServices(WindowManager& windows)
    : m_windows(windows)
{
}

QCoro::Task<> QtHostServices::message(std::string text, std::string title, services::MessageKind kind)
{
    // Window-modal and awaited, so the event loop keeps running while the box is open.
    QPointer<QMessageBox> box = new QMessageBox(iconFor(kind), QString::fromStdString(title),
                                                QString::fromStdString(text), QMessageBox::Ok,
                                                m_windows.find(QStringLiteral("main")));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    co_await qCoro(box.data(), &QMessageBox::finished);
}

void QtHostServices::emitEvent(const std::string& name, const nlohmann::ordered_json& payload)
{
    m_windows.broadcast(name, payload);
}

} // namespace vantelo::host
