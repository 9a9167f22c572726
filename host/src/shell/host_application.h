#pragma once

#include <memory>

#include <QObject>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include "core/window_controller.h"
#include "platform/app_paths.h"
#include "services/window_options.h"

class QWebEngineProfile;

namespace vantelo::host {

class AssetSchemeHandler;
class ContentSchemeHandler;
class GrantKeeper;
class QtHostServices;
class WindowManager;
struct HostScopes;

/** The running host: the web profile with its schemes, the windows and their controllers. */
class HostApplication : public QObject {
    Q_OBJECT
public:
    explicit HostApplication(platform::AppPaths paths, QObject* parent = nullptr);
    ~HostApplication() override;

    /** Opens the main window. */
    void start();

    /**
     * Files given from outside (the command line, a later start of the program) open as dropped
     * files do, one after another; the main window comes to the front, with the desktop's
     * `activationToken` of the later start where it gave one (Wayland lets a window raise itself
     * only with one).
     */
    QCoro::Task<> openFiles(QStringList files, QString activationToken = {});

    WindowManager& windows() { return *m_windows; }

private:
    std::unique_ptr<core::WindowController> controllerFor(const services::WindowOptions& options);

    platform::AppPaths m_paths;
    QWebEngineProfile* m_profile = nullptr;
    ContentSchemeHandler* m_contentHandler = nullptr;
    std::unique_ptr<HostScopes> m_scopes;
    std::unique_ptr<GrantKeeper> m_grants;
    AssetSchemeHandler* m_assetHandler = nullptr;
    WindowManager* m_windows = nullptr;
    std::unique_ptr<QtHostServices> m_services;
};

} // namespace vantelo::host
