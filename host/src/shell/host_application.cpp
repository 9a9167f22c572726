#include "shell/host_application.h"

#include <QCoreApplication>
#include <QWebEngineProfile>

#include "services/window_options.h"
#include "shell/content_scheme.h"
#include "shell/window_manager.h"

namespace vantelo::host {
namespace {

std::unique_ptr<core::WindowController> controllerFor(const services::WindowOptions&)
{
    return std::make_unique<core::WindowController>();
}

} // namespace

HostApplication::HostApplication(AppPaths paths, QObject* parent)
    : QObject(parent)
    , m_paths(std::move(paths))
{
    m_profile = new QWebEngineProfile(QStringLiteral("vantelo"), this);
    m_profile->setPersistentStoragePath(m_paths.appData + QStringLiteral("webview"));
    m_profile->setCachePath(m_paths.cache + QStringLiteral("webview"));
    m_contentHandler = new ContentSchemeHandler(this);
    m_profile->installUrlSchemeHandler(kContentScheme, m_contentHandler);
    m_windows = new WindowManager(m_profile, controllerFor, this);
    connect(m_windows, &WindowManager::lastWindowClosed, QCoreApplication::instance(), &QCoreApplication::quit);
}

HostApplication::~HostApplication() = default;

void HostApplication::start()
{
    m_windows->create(services::mainWindowOptions());
}

} // namespace vantelo::host
