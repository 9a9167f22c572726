/*
 * Builds the JSON answers the video pane needs, turning file paths into media addresses with the
 * host. videoPaneSource reports whether a proxy is cached, prepareVideoProxy makes one with
 * progress, and clipThumbnailUrl makes a clip's first frame. The making is left to the media
 * functions. A failure comes back as an error field or a null answer, never as an exception.
 */
#include "core/video_pane.h"

#include <exception>

#include "core/error_dialog.h"
#include "media/media_tool.h"

namespace vantelo::core {

QCoro::Task<Json> videoPaneSource(services::HostServices& host, std::string video)
{
    Json source;
    // Without a video the answer is a null Json.
    if (video.empty())
        co_return source;
    // proxyUrl stays null until the proxy file exists.
    source = Json{{"url", host.toMediaUrl(video)}, {"proxyUrl", nullptr}};
    const std::string proxy = media::videoProxyPath(host, video);
    const bool cached = co_await host.exists(proxy);
    if (cached)
        source["proxyUrl"] = host.toMediaUrl(proxy);
    co_return source;
}

QCoro::Task<Json> prepareVideoProxy(
    services::HostServices& host, std::string video, double seconds, std::function<void(int)> onPercent)
{
    Json answer;
    try {
        // The media function reports a fraction of 100 as a double, and it is truncated: 42.9
        // reaches onPercent as 42.
        std::function<void(double)> percent = [onPercent](double done) { onPercent(static_cast<int>(done)); };
        const std::string path = co_await media::videoProxy(host, std::move(video), seconds, std::move(percent));
        answer = Json{{"url", host.toMediaUrl(path)}};
    } catch (const std::exception&) {
        // The pane shows the same text the error dialog would, built from the exception in flight.
        answer = Json{{"error", errorDialogText(std::current_exception())}};
    }
    co_return answer;
}

QCoro::Task<Json> clipThumbnailUrl(services::HostServices& host, std::string video, formats::Clip clip)
{
    // The answer stays null when the thumbnail cannot be made.
    Json answer;
    try {
        const std::string path = co_await media::clipThumbnail(host, std::move(video), std::move(clip));
        answer = Json{{"url", host.toMediaUrl(path)}};
    } catch (const std::exception&) {
        // A row without its picture is shown as such; nothing to report.
    }
    co_return answer;
}

} // namespace vantelo::core
