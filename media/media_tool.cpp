/*
 * Builds FFmpeg command lines for audio extracts, clip stretches, whole-video proxies and
 * thumbnails, and runs them through HostServices, caching results under names made from the
 * SHA-256 of the video path. Each operation first plans a ToolJob as data: a tool key, arguments
 * without the output, and an optional progress watch. runJob then checks the video is a regular
 * file, makes the cache folder, appends a partial output name and runs the tool. It renames the
 * partial on exit code 0, or removes it and throws the tool's stderr. The cached variants go
 * through cachedOutput, which returns an existing file untouched and otherwise calls beforeMaking
 * and then runJob.
 */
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

// Hashes the raw bytes of the text and spells the 32-byte digest as 64 lowercase hex digits, two
// per byte.
std::string sha256Hex(const std::string& text)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    std::string hex;
    // Room for two hex digits plus the terminator snprintf always writes.
    char pair[3];
    for (unsigned char byte : digest) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        hex += pair;
    }
    return hex;
}

/** Clip ids name cache files, so only the id format (decimal digits) may reach a file name. */
const std::string& checkedClipId(const formats::Clip& clip)
{
    // An empty id or any non-digit (for example "../../x") throws before a cache path is built, so
    // no run starts.
    if (clip.id.empty() || clip.id.find_first_not_of("0123456789") != std::string::npos)
        throw services::AppError("Invalid clip id: " + clip.id);
    return clip.id;
}

// The fixed flags go after the given arguments; runJob appends the output path later, so it always
// ends the list.
ToolCall withFixed(std::string tool, std::vector<std::string> args, std::initializer_list<const char*> fixed)
{
    for (const char* text : fixed)
        args.emplace_back(text);
    return {std::move(tool), std::move(args)};
}

ToolCall extractAudioCall(const std::string& input)
{
    return withFixed(tool_key::kExtractAudio, {"-i", input},
        {"-y", "-loglevel", "16", "-vn", "-acodec", "libmp3lame", "-b:a", "64k"});
}

// The stretch is cut by seeking on the input, then re-encoded to MP3 at VBR quality 4 with the
// video dropped.
ToolCall audioStretchCall(const std::string& input, const std::string& start, const std::string& end)
{
    return withFixed(
        tool_key::kPreviewAudio, seekedInput(start, end, input), {"-vn", "-acodec", "libmp3lame", "-q:a", "4", "-y"});
}

// Start and end seconds become text through numberText, e.g. 83.456 and 90 give "83.456" and "90".
ToolCall lineAudioCall(const std::string& input, const formats::SubtitleLine& line)
{
    return audioStretchCall(input, formats::numberText(line.startSeconds), formats::numberText(line.endSeconds));
}

ToolCall videoStretchCall(const std::string& input, const std::string& start, const std::string& end)
{
    return withFixed(tool_key::kPreviewVideo, seekedInput(start, end, input),
        {"-vf", "scale=-2:360", "-c:v", "libx264", "-preset", "veryfast", "-crf", "28", "-c:a", "aac", "-b:a", "96k",
            "-movflags", "+faststart", "-y"});
}

ToolCall videoProxyCall(const std::string& input)
{
    // A keyframe every 48 frames keeps seeking in the proxy quick.
    return withFixed(tool_key::kVideoProxy, {"-i", input},
        {"-vf", "scale=-2:360", "-c:v", "libx264", "-preset", "veryfast", "-crf", "28", "-g", "48", "-c:a", "aac",
            "-b:a", "96k", "-movflags", "+faststart", "-progress", "pipe:1", "-nostats", "-y"});
}

// Seeking before "-i" and taking one frame gives the picture at the clip's start, scaled to 96 px
// high.
ToolCall thumbnailCall(const std::string& input, double start)
{
    char position[32];
    // A negative start is clamped to 0; 83.4567 is written as "83.457".
    std::snprintf(position, sizeof position, "%.3f", std::max(start, 0.0));
    return withFixed(tool_key::kThumbnail, {"-ss", position, "-i", input},
        {"-frames:v", "1", "-vf", "scale=-2:96", "-q:v", "5", "-loglevel", "16", "-y"});
}

// With no callback the watch is left empty, so no output lines are parsed at all.
services::RunWatch percentWatch(double seconds, std::function<void(double)> onPercent)
{
    if (!onPercent)
        return {};
    // Each output line is parsed by progressPercent; lines that give no percent are dropped, and
    // only the first handler of the watch is set.
    return {[onPercent = std::move(onPercent), seconds](const std::string& line) {
                if (const std::optional<double> percent = progressPercent(line, seconds))
                    onPercent(*percent);
            },
        nullptr};
}

/** A run that writes one file of the video's: planned as data before anything runs. */
struct ToolJob {
    // The source path, checked again by runJob just before the run.
    std::string video;
    // Tool key and arguments, still without the output path.
    ToolCall call;
    services::RunWatch watch;
    /** Heard when a cached file is missing, before it is made. */
    std::function<void()> beforeMaking;
};

/**
 * Runs a job; the file it writes, `output`, goes last. It writes under the partial name, renamed
 * only after a clean exit, so that a crash or kill never leaves a file the cache would serve as done;
 * a failed run removes what it left.
 */
QCoro::Task<> runJob(services::HostServices& host, ToolJob job, std::string output)
{
    // Fails with AppError when the video is not a regular file, before any folder is made or tool
    // started.
    co_await videoInput(host, job.video);
    const std::string partial = formats::partialPathOf(output);
    // The partial name, not the final one, is what the tool writes.
    job.call.args.push_back(partial);
    // The cache folder is made even when `output` lies elsewhere, since the job does not inspect
    // where it writes.
    co_await host.createFolder(host.cacheFolder(), BaseFolder::None, true);
    const services::RunResult result
        = co_await host.runCommand(job.call.tool, std::move(job.call.args), true, std::string(), std::move(job.watch));
    // A run ended by a signal has no exit code, so it also takes the failure path.
    if (result.code == 0) {
        co_await host.renameFile(partial, output);
        co_return;
    }
    // Cleanup errors are swallowed so that the AppError below always carries the tool's message.
    try {
        if (co_await host.exists(partial))
            co_await host.deleteFile(partial);
    } catch (const services::HostError&) {
        // The tool's own failure is the one to report.
    }
    // Stderr lines joined by newlines, for example {"first error","second error"} gives "first
    // error\nsecond error"; empty when the tool wrote none.
    throw services::AppError(joinedLines(result.stderrLines));
}

/** The cached file at `path`, made by the job when it is missing. */
QCoro::Task<std::string> cachedOutput(services::HostServices& host, std::string path, ToolJob job)
{
    // Awaited into a local: GCC 12 leaks the frame of a coroutine that opens with `if (co_await …)`.
    const bool made = co_await host.exists(path);
    // A hit returns at once, so neither beforeMaking nor the tool runs.
    if (made)
        co_return path;
    if (job.beforeMaking)
        job.beforeMaking();
    co_await runJob(host, std::move(job), path);
    co_return path;
}

using StretchCall = ToolCall (*)(const std::string& input, const std::string& start, const std::string& end);

/** A clip's stretch of the video made by `plan`, cached under the clip's id. */
QCoro::Task<std::string> cachedClipStretch(services::HostServices& host, std::string video, formats::Clip clip,
    std::string extension, StretchCall plan, std::function<void()> beforeMaking)
{
    // For example "<cache><hash>_clip_1700000000000.mp4"; the id check may throw here, before the
    // job is planned.
    std::string path = cacheFilePath(host, video) + "_clip_" + checkedClipId(clip) + "." + extension;
    // The plan function picks audio or video; the job carries no progress watch.
    ToolJob job{video, plan(toolInputOf(video), formats::numberText(clip.start), formats::numberText(clip.end)), {},
        std::move(beforeMaking)};
    std::string made = co_await cachedOutput(host, std::move(path), std::move(job));
    co_return made;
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
    // The path is checked for being absolute before the file's existence is asked, so a malformed
    // path never reaches the host.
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
    // An empty path would hash to one shared key for every caller, so it is refused.
    if (videoPath.empty())
        throw services::AppError("Video path cannot be empty!");
    // The hash is appended straight onto the cache folder text, with no separator added here.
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
    ToolJob job{video, extractAudioCall(toolInputOf(video)), {}, {}};
    co_await runJob(host, std::move(job), std::move(output));
}

QCoro::Task<> renderLineAudio(
    services::HostServices& host, std::string video, std::string output, formats::SubtitleLine line)
{
    ToolJob job{video, lineAudioCall(toolInputOf(video), line), {}, {}};
    co_await runJob(host, std::move(job), std::move(output));
}

QCoro::Task<> renderClipAudio(
    services::HostServices& host, std::string video, std::string output, std::string start, std::string end)
{
    ToolJob job{video, audioStretchCall(toolInputOf(video), start, end), {}, {}};
    co_await runJob(host, std::move(job), std::move(output));
}

// Reads FFmpeg's "-progress" key=value lines: "progress=end" means done; "out_time_us" carries the
// encoded time in microseconds.
std::optional<double> progressPercent(const std::string& line, double seconds)
{
    if (line == "progress=end")
        return 100.0;
    constexpr std::string_view kTime = "out_time_us=";
    // A zero or negative duration gives no percent rather than dividing by it.
    if (!line.starts_with(kTime) || seconds <= 0)
        return std::nullopt;
    try {
        // With seconds = 10, "out_time_us=2500000" gives 2.5 s done, which is 25 %.
        const double done = std::stod(line.substr(kTime.size())) / 1e6;
        // Clamped so that overshoot, such as 12 s of a 10 s cut, reports 100.
        return std::clamp(done / seconds * 100, 0.0, 100.0);
    } catch (const std::exception&) {
        // "N/A" before the first frame.
        return std::nullopt;
    }
}

QCoro::Task<std::string> lineAudio(services::HostServices& host, std::string video, long long row,
    formats::SubtitleLine line, std::function<void()> beforeMaking)
{
    // Keyed by row, not by times: row 0 gives "<cache><hash>_0.mp3", so changed times for a row
    // still hit the old file.
    std::string path = cacheFilePath(host, video) + "_" + std::to_string(row) + ".mp3";
    ToolJob job{video, lineAudioCall(toolInputOf(video), line), {}, std::move(beforeMaking)};
    std::string made = co_await cachedOutput(host, std::move(path), std::move(job));
    co_return made;
}

QCoro::Task<std::string> clipAudio(
    services::HostServices& host, std::string video, formats::Clip clip, std::function<void()> beforeMaking)
{
    return cachedClipStretch(host, std::move(video), std::move(clip), "mp3", audioStretchCall, std::move(beforeMaking));
}

QCoro::Task<std::string> clipVideo(
    services::HostServices& host, std::string video, formats::Clip clip, std::function<void()> beforeMaking)
{
    return cachedClipStretch(host, std::move(video), std::move(clip), "mp4", videoStretchCall, std::move(beforeMaking));
}

// The same name that videoProxy fills, so callers can locate the proxy without making it.
std::string videoProxyPath(const services::HostServices& host, const std::string& video)
{
    return cacheFilePath(host, video) + "_proxy.mp4";
}

QCoro::Task<std::string> videoProxy(
    services::HostServices& host, std::string video, double seconds, std::function<void(double)> onPercent)
{
    std::string path = videoProxyPath(host, video);
    // The progress watch is the only job here with one; the flags in videoProxyCall send progress
    // lines to standard output for it.
    ToolJob job{video, videoProxyCall(toolInputOf(video)), percentWatch(seconds, std::move(onPercent)), {}};
    std::string made = co_await cachedOutput(host, std::move(path), std::move(job));
    co_return made;
}

QCoro::Task<std::string> clipThumbnail(services::HostServices& host, std::string video, formats::Clip clip)
{
    // The start is part of the name, so a clip whose times change gets a new picture.
    const auto startMillis = static_cast<long long>(std::llround(clip.start * 1000));
    // For a start of 83.4567 the millis are llround(83456.7) = 83457, so the name ends
    // "_83457.jpg".
    std::string path
        = cacheFilePath(host, video) + "_thumb_" + checkedClipId(clip) + "_" + std::to_string(startMillis) + ".jpg";
    ToolJob job{video, thumbnailCall(toolInputOf(video), clip.start), {}, {}};
    std::string made = co_await cachedOutput(host, std::move(path), std::move(job));
    co_return made;
}

} // namespace vantelo::media
