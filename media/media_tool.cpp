#include "media/media_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <openssl/sha.h>

#include "formats/json_text.h"
#include "formats/naming.h"
#include "services/errors.h"

namespace vantelo::media {
namespace {

using services::BaseFolder;

const std::string kCutTool = "../bin/ffmpeg";
const std::string kExtractTool = "../bin//ffmpeg";
const std::string kPreviewTool = ".././bin/ffmpeg";
const std::string kProxyTool = "../bin/./ffmpeg";
const std::string kVideoProxyTool = "ffmpeg_video_proxy";
const std::string kThumbnailTool = "ffmpeg_thumbnail";

std::string sha256Hex(const std::string& text)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    std::string hex;
    char pair[3];
    for (unsigned char byte : digest) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        hex += pair;
    }
    return hex;
}

/**
 * Runs a tool whose last argument is the file it writes, `output`. It writes under the partial
 * name, renamed only after a clean exit, so that a crash or kill never leaves a file the cache
 * would serve as done; a failed run removes what it left.
 */
QCoro::Task<> runWritingTool(services::HostServices& host, std::string tool, std::vector<std::string> args,
    std::string output, services::RunWatch watch = {})
{
    const std::string partial = formats::partialPathOf(output);
    args.push_back(partial);
    co_await host.createFolder(host.cacheFolder(), BaseFolder::None, true);
    const services::RunResult result = co_await host.runCommand(tool, args, true, std::string(), std::move(watch));
    if (result.code == 0) {
        co_await host.renameFile(partial, output);
        co_return;
    }
    try {
        if (co_await host.exists(partial))
            co_await host.deleteFile(partial);
    } catch (const services::HostError&) {
        // The tool's own failure is the one to report.
    }
    throw services::AppError(joinedLines(result.stderrLines));
}

/** Clip ids name cache files, so only the id format (decimal digits) may reach a file name. */
const std::string& checkedClipId(const formats::Clip& clip)
{
    if (clip.id.empty() || clip.id.find_first_not_of("0123456789") != std::string::npos)
        throw services::AppError("Invalid clip id: " + clip.id);
    return clip.id;
}

std::vector<std::string> previewArguments(const std::string& video, const std::string& start, const std::string& end)
{
    auto args = seekedInput(start, end, video);
    for (const char* fixed : {"-vn", "-acodec", "libmp3lame", "-q:a", "4", "-y"})
        args.emplace_back(fixed);
    return args;
}

} // namespace

std::string toolInputOf(const std::string& video)
{
    if (!formats::isAbsolutePath(video))
        throw services::AppError("The video path is not an absolute file path: " + video);
    return "file:" + video;
}

std::string toolOutputOf(const std::string& path)
{
    if (!formats::isAbsolutePath(path))
        throw services::AppError("The output is not an absolute file path: " + path);
    return "file:" + path;
}

std::string missingVideoMessage(const std::string& video)
{
    return "The video file cannot be found: " + video;
}

QCoro::Task<std::string> videoInput(services::ToolServices& host, std::string video)
{
    std::string input = toolInputOf(video);
    if (!co_await host.isRegularFile(video))
        throw services::AppError(missingVideoMessage(video));
    co_return input;
}

std::vector<std::string> seekedInput(const std::string& start, const std::string& end, const std::string& input)
{
    return {"-ss", start, "-to", end, "-i", input};
}

std::string cacheFilePath(
    const services::HostServices& host, const std::string& videoPath, const std::optional<std::string>& extension)
{
    if (videoPath.empty())
        throw services::AppError("Video path cannot be empty!");
    const std::string base = host.cacheFolder() + sha256Hex(videoPath);
    return extension ? base + "." + *extension : base;
}

std::string joinedLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i ? "\n" : "") + lines[i];
    return text;
}

QCoro::Task<> extractAudio(services::HostServices& host, std::string video, std::string output)
{
    const std::string input = co_await videoInput(host, video);
    std::vector<std::string> args{"-i", input, "-y", "-loglevel", "16", "-vn", "-acodec", "libmp3lame", "-b:a", "64k"};
    co_await runWritingTool(host, kExtractTool, std::move(args), output);
}

QCoro::Task<> renderLineAudio(
    services::HostServices& host, std::string video, std::string output, formats::SubtitleLine line)
{
    const std::string input = co_await videoInput(host, video);
    auto args = previewArguments(input, formats::numberText(line.startSeconds), formats::numberText(line.endSeconds));
    co_await runWritingTool(host, kPreviewTool, std::move(args), output);
}

QCoro::Task<> renderClipAudio(
    services::HostServices& host, std::string video, std::string output, std::string start, std::string end)
{
    const std::string input = co_await videoInput(host, video);
    auto args = previewArguments(input, start, end);
    co_await runWritingTool(host, kPreviewTool, std::move(args), output);
}

std::optional<double> progressPercent(const std::string& line, double seconds)
{
    if (line == "progress=end")
        return 100.0;
    constexpr std::string_view kTime = "out_time_us=";
    if (!line.starts_with(kTime) || seconds <= 0)
        return std::nullopt;
    try {
        const double done = std::stod(line.substr(kTime.size())) / 1e6;
        return std::clamp(done / seconds * 100, 0.0, 100.0);
    } catch (const std::exception&) {
        // "N/A" before the first frame.
        return std::nullopt;
    }
}

namespace {

// Written out rather than as one helper taking a task-making lambda: GCC 12 miscompiles that form.

/** Whether the cached file is missing; `beforeMaking` hears of it first. */
QCoro::Task<bool> mustMake(services::HostServices& host, std::string path, std::function<void()> beforeMaking)
{
    // Awaited into a local: GCC 12 leaks the frame of a coroutine that opens with `if (co_await …)`.
    const bool made = co_await host.exists(path);
    if (made)
        co_return false;
    if (beforeMaking)
        beforeMaking();
    co_return true;
}

} // namespace

QCoro::Task<std::string> lineAudio(services::HostServices& host, std::string video, long long row,
    formats::SubtitleLine line, std::function<void()> beforeMaking)
{
    const std::string path = cacheFilePath(host, video) + "_" + std::to_string(row) + ".mp3";
    if (co_await mustMake(host, path, std::move(beforeMaking)))
        co_await renderLineAudio(host, video, path, line);
    co_return path;
}

QCoro::Task<std::string> clipAudio(
    services::HostServices& host, std::string video, formats::Clip clip, std::function<void()> beforeMaking)
{
    const std::string path = cacheFilePath(host, video) + "_clip_" + checkedClipId(clip) + ".mp3";
    // Arguments are built before the co_await: GCC 12 mishandles temporaries inside one.
    std::string start = formats::numberText(clip.start);
    std::string end = formats::numberText(clip.end);
    if (co_await mustMake(host, path, std::move(beforeMaking)))
        co_await renderClipAudio(host, video, path, std::move(start), std::move(end));
    co_return path;
}

QCoro::Task<> renderClipVideo(
    services::HostServices& host, std::string video, std::string output, std::string start, std::string end)
{
    const std::string input = co_await videoInput(host, video);
    auto args = seekedInput(start, end, input);
    for (const char* fixed : {"-vf", "scale=-2:360", "-c:v", "libx264", "-preset", "veryfast", "-crf", "28", "-c:a",
             "aac", "-b:a", "96k", "-movflags", "+faststart", "-y"})
        args.emplace_back(fixed);
    co_await runWritingTool(host, kProxyTool, std::move(args), output);
}

QCoro::Task<std::string> clipVideo(
    services::HostServices& host, std::string video, formats::Clip clip, std::function<void()> beforeMaking)
{
    const std::string path = cacheFilePath(host, video) + "_clip_" + checkedClipId(clip) + ".mp4";
    std::string start = formats::numberText(clip.start);
    std::string end = formats::numberText(clip.end);
    if (co_await mustMake(host, path, std::move(beforeMaking)))
        co_await renderClipVideo(host, video, path, std::move(start), std::move(end));
    co_return path;
}

QCoro::Task<> renderVideoProxy(services::HostServices& host, std::string video, std::string output, double seconds,
    std::function<void(double)> onPercent)
{
    const std::string input = co_await videoInput(host, video);
    std::vector<std::string> args{"-i", input};
    // A keyframe every 48 frames keeps seeking in the proxy quick.
    for (const char* fixed : {"-vf", "scale=-2:360", "-c:v", "libx264", "-preset", "veryfast", "-crf", "28", "-g", "48",
             "-c:a", "aac", "-b:a", "96k", "-movflags", "+faststart", "-progress", "pipe:1", "-nostats", "-y"})
        args.emplace_back(fixed);
    services::RunWatch watch{[onPercent, seconds](const std::string& line) {
                                 if (const std::optional<double> percent = progressPercent(line, seconds);
                                     percent && onPercent)
                                     onPercent(*percent);
                             },
        nullptr};
    co_await runWritingTool(host, kVideoProxyTool, std::move(args), output, std::move(watch));
}

std::string videoProxyPath(const services::HostServices& host, const std::string& video)
{
    return cacheFilePath(host, video) + "_proxy.mp4";
}

QCoro::Task<std::string> videoProxy(
    services::HostServices& host, std::string video, double seconds, std::function<void(double)> onPercent)
{
    const std::string path = videoProxyPath(host, video);
    if (co_await mustMake(host, path, {}))
        co_await renderVideoProxy(host, video, path, seconds, std::move(onPercent));
    co_return path;
}

QCoro::Task<std::string> clipThumbnail(services::HostServices& host, std::string video, formats::Clip clip)
{
    // The start is part of the name, so a clip whose times change gets a new picture.
    const auto startMillis = static_cast<long long>(std::llround(clip.start * 1000));
    const std::string path
        = cacheFilePath(host, video) + "_thumb_" + checkedClipId(clip) + "_" + std::to_string(startMillis) + ".jpg";
    if (co_await mustMake(host, path, {})) {
        const std::string input = co_await videoInput(host, video);
        char position[32];
        std::snprintf(position, sizeof position, "%.3f", std::max(clip.start, 0.0));
        std::vector<std::string> args{"-ss", position, "-i", input};
        for (const char* fixed : {"-frames:v", "1", "-vf", "scale=-2:96", "-q:v", "5", "-loglevel", "16", "-y"})
            args.emplace_back(fixed);
        co_await runWritingTool(host, kThumbnailTool, std::move(args), path);
    }
    co_return path;
}

} // namespace vantelo::media
