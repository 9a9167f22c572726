#pragma once

#include <QWebEngineUrlSchemeHandler>

namespace vantelo::host::scopes {
class PathScope;
}

namespace vantelo::host {

/** The address of a local file under the asset scheme: the whole path percent-encoded. */
QString mediaUrl(const QString& path);

/** Serves local files that the media scope admits, seekably, so players can seek. */
class AssetSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    AssetSchemeHandler(const scopes::PathScope& media, QObject* parent = nullptr);
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    const scopes::PathScope& m_media;
};

} // namespace vantelo::host
