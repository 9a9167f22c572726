#pragma once

#include <QByteArray>
#include <QString>
#include <QWebEngineUrlSchemeHandler>

#include "content/content_server.h"

namespace vantelo::host {

/** The scheme under which the compiled-in pages are served, and the local-media scheme. */
inline const QByteArray kContentScheme = QByteArrayLiteral("vantelo");
inline const QByteArray kAssetScheme = QByteArrayLiteral("asset");

/** Must run before the QApplication exists. */
void registerSchemes();

/** The address of a page of the content table, e.g. "index.html" or "/win-export.html". */
QUrl contentUrl(const QString& page);

/** Answers the content scheme from the compiled-in table. */
class ContentSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    explicit ContentSchemeHandler(content::ContentServer::BodyClasses bodyClasses = {}, QObject* parent = nullptr);
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    content::ContentServer m_server;
};

} // namespace vantelo::host
