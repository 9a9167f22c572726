/*
 * Serves local media files to the web view under a custom URL scheme. mediaUrl builds the URL for
 * a path, and the handler decodes that path from a request, checks it against the media scope, and
 * replies with the file, honouring a Range header.
 */
#include "shell/asset_scheme.h"

#include <QFile>
#include <QMap>
#include <QMimeDatabase>
#include <QUrl>
#include <QWebEngineUrlRequestJob>

#include "content/byte_range.h"
#include "content/content_server.h"
#include "platform/open_regular.h"
#include "scopes/path_scope.h"
#include "shell/content_scheme.h"

namespace vantelo::host {

QString mediaUrl(const QString& path)
{
    // The whole path, separators included, is percent-encoded into the URL's path.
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
    const auto admitted = m_media.admitted(path);
    if (!admitted) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // The path served is the one checked; a link put in its place since then is refused.
    const int descriptor = platform::openRegularFileNoFollow(*admitted);
    // The file is parented to the job, which owns it from here, also on the failure paths below.
    auto* file = new QFile(QString::fromStdString(*admitted), job);
    if (descriptor < 0 || !file->open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    const QByteArray range = job->requestHeaders().value(QByteArrayLiteral("Range"));
    const content::RangeReply reply = content::rangeReply(range.toStdString(), file->size());
    if (reply.kind == content::RangeReply::Kind::Unsatisfiable) {
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    // For a range starting at an offset the reply is read from there; any other satisfiable kind
    // sends the file from its start.
    if (reply.kind == content::RangeReply::Kind::FromOffset)
        file->seek(reply.offset);
    const QString mime = QMimeDatabase().mimeTypeForFile(file->fileName()).name();
    job->reply(mime.toUtf8(), file);
}

} // namespace vantelo::host
