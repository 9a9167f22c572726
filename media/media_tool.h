#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <qcoro/qcorotask.h>

#include "formats/clip.h"
#include "formats/subtitle_line.h"
#include "media/tool_call.h"
#include "services/host_services.h"

namespace vantelo::media {

/**
 * The video as FFmpeg's input: only an absolute path, spelled with the "file:" protocol so that no
 * name can be read as another protocol or as an option. Throws AppError for any other path.
 */
std::string toolInputOf(const std::string& video);
/** A file a tool writes, as FFmpeg's output: only an absolute path, behind the "file:" protocol. */
std::string toolOutputOf(const std::string& path);
/** The error text for a video that is not a regular file. */
std::string missingVideoMessage(const std::string& video);
/** The video as FFmpeg's input (see toolInputOf), which must also be a regular file. */
QCoro::Task<std::string> videoInput(services::ToolServices& host, std::string video);
/** "-ss", start, "-to", end, "-i", input: seeking before the input keeps late stretches fast. */
std::vector<std::string> seekedInput(const std::string& start, const std::string& end, const std::string& input);

/** The cache base path of a video (the cache folder plus the SHA-256 of the path), plus "." + extension. */
std::string cacheFilePath(const services::HostServices& host, const std::string& videoPath,
    const std::optional<std::string>& extension = std::nullopt);

/** A run's output lines joined by "\n", without a final line break. */
std::string joinedLines(const std::vector<std::string>& lines);

/** The whole soundtrack as MP3 at 64 kbit/s. Fails with the tool's error text; no partial file is left. */
QCoro::Task<> extractAudio(services::HostServices& host, std::string video, std::string output);
/** One line's stretch of audio as MP3. */
QCoro::Task<> renderLineAudio(
    services::HostServices& host, std::string video, std::string output, formats::SubtitleLine line);
/** A stretch of audio given as seconds texts, as MP3. */
QCoro::Task<> renderClipAudio(
    services::HostServices& host, std::string video, std::string output, std::string start, std::string end);
/** The percent done that one of FFmpeg's progress lines tells, for a cut of `seconds`; nothing for other lines. */
std::optional<double> progressPercent(const std::string& line, double seconds);

/** The cached audio of a line, made when it is missing (after `beforeMaking`); answers its path. */
QCoro::Task<std::string> lineAudio(services::HostServices& host, std::string video, long long row,
    formats::SubtitleLine line, std::function<void()> beforeMaking = {});
/** The cached audio of a clip, made when it is missing (after `beforeMaking`); answers its path. */
QCoro::Task<std::string> clipAudio(
    services::HostServices& host, std::string video, formats::Clip clip, std::function<void()> beforeMaking = {});

/**
 * The cached video proxy of a clip (360 px high, H.264, fast to make), made when it is missing (after
 * `beforeMaking`); answers its path.
 */
QCoro::Task<std::string> clipVideo(
    services::HostServices& host, std::string video, formats::Clip clip, std::function<void()> beforeMaking = {});

/** Where the whole video's proxy is cached. */
std::string videoProxyPath(const services::HostServices& host, const std::string& video);
/**
 * The cached 360 px H.264 proxy of the whole video, for a web view that cannot decode the source, made
 * when it is missing; `onPercent` hears how far it is, out of `seconds` (the video's length; 0 when
 * unknown). Answers its path.
 */
QCoro::Task<std::string> videoProxy(
    services::HostServices& host, std::string video, double seconds, std::function<void(double)> onPercent);

/** A clip's first frame as a small JPEG, cached by video, clip id and start; answers its path. */
QCoro::Task<std::string> clipThumbnail(services::HostServices& host, std::string video, formats::Clip clip);

} // namespace vantelo::media
