#include "shell/host_application.h"

#include <exception>
#include <stdexcept>

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QWebEngineProfile>

#include "core/app_config.h"
#include "core/config_window_controller.h"
#include "core/export_window_controller.h"
#include "core/main_window_controller.h"
#include "formats/app_conf.h"
#include "media/transcription.h"
#include "platform/read_file.h"
#include "platform/unfinished_files.h"
#include "shell/asset_scheme.h"
#include "shell/content_scheme.h"
#include "shell/host_scopes.h"
#include "shell/main_menu.h"
#include "shell/qt_host_services.h"
#include "shell/web_window.h"
#include "shell/window_manager.h"

namespace vantelo::host {
namespace {

/** The body classes of the theme saved in the configuration folder; none when it cannot be read. */
std::string savedThemeBodyClasses(const QString& configFolder)
{
    const auto text = platform::readWholeFile((configFolder + QString::fromLatin1(core::kAppConfigFile)).toStdString());
    try {
        return core::themeBodyClasses(text ? formats::parseAppConf(*text) : core::Json());
    } catch (const std::invalid_argument&) {
        // The views report a damaged file when they load it; until then the page has the light theme.
        return {};
    }
}

} // namespace

HostApplication::HostApplication(platform::AppPaths paths, QObject* parent)
    : QObject(parent)
    , m_paths(std::move(paths))
{
    m_profile = new QWebEngineProfile(QStringLiteral("vantelo"), this);
    m_profile->setPersistentStoragePath(m_paths.appData + QStringLiteral("webview"));
    m_profile->setCachePath(m_paths.cache + QStringLiteral("webview"));
    m_contentHandler
        = new ContentSchemeHandler([config = m_paths.config] { return savedThemeBodyClasses(config); }, this);
    m_profile->installUrlSchemeHandler(kContentScheme, m_contentHandler);
    m_scopes = std::make_unique<HostScopes>(m_paths, media::kTranscriptionEndpoint);
    // Grants come back before any window exists.
    m_grants = std::make_unique<GrantKeeper>(m_scopes->files, m_paths.appData.toStdString());
    m_assetHandler = new AssetSchemeHandler(m_scopes->media, this);
    m_profile->installUrlSchemeHandler(kAssetScheme, m_assetHandler);
    m_windows = new WindowManager(
        m_profile, [this](const services::WindowOptions& options) { return controllerFor(options); },
        [this](const QString& path) { m_scopes->grant(path.toStdString()); }, this);
    m_services = std::make_unique<QtHostServices>(*m_windows, *m_scopes, m_paths);
    connect(m_windows, &WindowManager::lastWindowClosed, QCoreApplication::instance(), &QCoreApplication::quit);
}

HostApplication::~HostApplication()
{
    // Windows and the controllers they leave behind go while the services they use still exist.
    delete m_windows;
}

std::unique_ptr<core::WindowController> HostApplication::controllerFor(const services::WindowOptions& options)
{
    if (options.label == "main")
        return std::make_unique<core::MainWindowController>(*m_services);
    if (options.label == "win_export")
        return std::make_unique<core::ExportWindowController>(*m_services);
    return std::make_unique<core::ConfigWindowController>(*m_services);
}

void HostApplication::start()
{
    // Previews and audio that a crash or kill interrupted are made again when next asked for.
    platform::removeUnfinishedFiles(m_paths.cache.toStdString());
    new MainMenu(*m_windows->create(services::mainWindowOptions()));
}

QCoro::Task<> HostApplication::openFiles(QStringList files, QString activationToken)
{
    QPointer<WebWindow> main = m_windows->find(QStringLiteral("main"));
    if (!main)
        co_return;
    // Qt's Wayland activation takes the token from the environment.
    if (!activationToken.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
    main->raise();
    main->activateWindow();
    for (const QString& file : files) {
        // As with a drop, the file itself is granted; only a regular file, never a folder.
        if (QFileInfo(file).isFile())
            m_scopes->grant(file.toStdString());
        const std::string action = "openFile";
        const core::Json args{{"path", file.toStdString()}};
        if (!main)
            co_return;
        try {
            co_await main->controller().dispatch(action, args);
        } catch (const std::exception&) {
            // The action has shown what went wrong; the next file still opens.
        }
    }
}

} // namespace vantelo::host
