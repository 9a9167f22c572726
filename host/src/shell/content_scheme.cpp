/*
 * Serves the program's compiled-in pages under its own URL scheme. registerSchemes declares the
 * content and asset schemes with the same syntax and flags. contentUrl builds a localhost address
 * for a page. The handler asks a ContentServer for each request's path and replies with the body
 * and MIME type, or fails the job as not found.
 */
#include "shell/content_scheme.h"

#include <iostream>

#include <QBuffer>
#include <QUrl>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "shell/slot_guard.h"

namespace vantelo::host {
namespace {

void registerScheme(const QByteArray& name)
{
    QWebEngineUrlScheme scheme(name);
    // Host syntax makes each URL carry a host, which contentUrl sets to localhost.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Without LocalScheme the asset handler is never asked (media error 4).
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme
        | QWebEngineUrlScheme::LocalAccessAllowed | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

} // namespace

void registerSchemes()
{
    registerScheme(kContentScheme);
    registerScheme(kAssetScheme);
}

QUrl contentUrl(const QString& page)
{
    QString path = page;
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    QUrl url;
    url.setScheme(QString::fromLatin1(kContentScheme));
    url.setHost(QStringLiteral("localhost"));
    url.setPath(QLatin1Char('/') + path);
    return url;
}

ContentSchemeHandler::ContentSchemeHandler(content::ContentServer::BodyClasses bodyClasses, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent)
    , m_server(
          content::contentTable(), [](const std::string& line) { std::cerr << line << std::endl; },
          std::move(bodyClasses))
{
}

void ContentSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    // The path is passed in its percent-encoded form, so the server receives the escapes exactly
    // as they appear in the URL.
    const QByteArray path = job->requestUrl().path(QUrl::FullyEncoded).toUtf8();
    std::optional<content::ContentResponse> response;
    guardedSlot("content request",
        [&] { response = m_server.serve(std::string_view(path.constData(), static_cast<size_t>(path.size()))); });
    // Without a response, the page load fails with UrlNotFound and no body is sent.
    if (!response) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The buffer is parented to the job, so it is freed along with the job.
    auto* body = new QBuffer(job);
    body->setData(QByteArray::fromStdString(response->body));
    job->reply(QByteArray::fromStdString(response->mimeType), body);
}

} // namespace vantelo::host
