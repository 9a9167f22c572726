#pragma once

#include <memory>

#include <QObject>

#include "shell/app_paths.h"

class QWebEngineProfile;

namespace vantelo::host {

class ContentSchemeHandler;
class WindowManager;

/** The running host: the web profile with its schemes, the windows and their controllers. */
class HostApplication : public QObject {
    Q_OBJECT
public:
    explicit HostApplication(AppPaths paths, QObject* parent = nullptr);
    ~HostApplication() override;

    /** Opens the main window. */
    void start();

    WindowManager& windows() { return *m_windows; }

private:
    AppPaths m_paths;
    QWebEngineProfile* m_profile = nullptr;
    ContentSchemeHandler* m_contentHandler = nullptr;
    WindowManager* m_windows = nullptr;
};

} // namespace vantelo::host
