#include "shell/host_application.h"

#include <QCoreApplication>
#include <QWebEngineProfile>

#include "core/main_window_controller.h"
#include "shell/content_scheme.h"
#include "shell/qt_host_services.h"
#include "shell/window_manager.h"

namespace vantelo::host {
HostApplication::HostApplication(AppPaths paths, QObject* parent)
    : QObject(parent)
    , m_paths(std::move(paths))
{
    m_profile = new QWebEngineProfile(QStringLiteral("vantelo"), this);
    m_profile->setPersistentStoragePath(m_paths.appData + QStringLiteral("webview"));
    m_profile->setCachePath(m_paths.cache + QStringLiteral("webview"));
    m_contentHandler = new ContentSchemeHandler(this);
    m_profile->installUrlSchemeHandler(kContentScheme, m_contentHandler);
    m_windows = new WindowManager(
        m_profile, [this](const services::WindowOptions& options) { return controllerFor(options); }, this);
    m_services = std::make_unique<QtHostServices>(*m_windows);
    connect(m_windows, &WindowManager::lastWindowClosed, QCoreApplication::instance(), &QCoreApplication::quit);
}

HostApplication::~HostApplication() = default;

std::unique_ptr<core::WindowController> HostApplication::controllerFor(const services::WindowOptions& options)
{
    if (options.label == "main")
        return std::make_unique<core::MainWindowController>(*m_services);
    return std::make_unique<core::WindowController>();
}

void HostApplication::start()
{
    m_windows->create(services::mainWindowOptions());
}

} // namespace vantelo::host
