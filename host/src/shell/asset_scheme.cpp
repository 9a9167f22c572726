#include "shell/asset_scheme.h"

#include <QFile>
#include <QMimeDatabase>
#include <QUrl>
#include <QWebEngineUrlRequestJob>

#include "content/content_server.h"
#include "scopes/path_scope.h"
#include "shell/content_scheme.h"

namespace vantelo::host {

QString mediaUrl(const QString& path)
{
    return QString::fromLatin1(kAssetScheme) + QStringLiteral("://localhost/")
        + QString::fromLatin1(QUrl::toPercentEncoding(path));
}

AssetSchemeHandler::AssetSchemeHandler(const scopes::PathScope& media, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent)
    , m_media(media)
{
}

void AssetSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    QString encoded = job->requestUrl().path(QUrl::FullyEncoded);
    if (encoded.startsWith(QLatin1Char('/')))
        encoded.remove(0, 1);
    const std::string path = content::percentDecode(encoded.toStdString());
    if (!m_media.admits(path)) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    auto* file = new QFile(QString::fromStdString(scopes::canonicalPath(path)), job);
    if (!file->open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    const QString mime = QMimeDatabase().mimeTypeForFile(file->fileName()).name();
    job->reply(mime.toUtf8(), file);
}

} // namespace vantelo::host
